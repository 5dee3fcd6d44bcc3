/*
 * Checks the file controller against real files in a temporary folder and a small HTTP server on
 * the loopback address. Local reads and writes finish inside the call, so their results are
 * checked at once. Web fetches run on another thread and deliver their result during a later
 * frame, so those tests step frames until a condition holds. The two paths report failure
 * differently: a failed local operation logs an error and still calls back, while a failed fetch
 * logs an error and never calls back.
 */
#include "framework/FileController.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "EngineFixture.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "support/TinyHttpServer.h"

using namespace engine;
using Wren::FileController;
using testing_support::TinyHttpServer;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Gives each test its own temporary folder, so tests can create, block and overwrite paths without
// meeting each other's files.
class FileControllerTest : public testing_support::EngineTest {
protected:
    fs::path dir;

    void SetUp() override {
        EngineTest::SetUp();
        std::string tmpl = (fs::temp_directory_path() / "wardwalk-files-XXXXXX").string();
        // mkdtemp replaces the X characters in the string itself, so dir is taken from it only
        // afterwards. If it fails, the assertion leaves SetUp early and dir stays empty.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        EngineTest::TearDown();
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        fs::remove_all(dir, ec);
    }

    std::string Path(const std::string& relative) const { return (dir / relative).string(); }

    // Reads the raw bytes without going through the controller, so tests can tell what is on disk
    // from what LoadFile makes of it. A file that can't be opened gives an empty string.
    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static void Put(const fs::path& p, const std::string& bytes) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the bytes are on disk when Put returns.
        std::ofstream(p, std::ios::binary) << bytes;
    }

    // The fetch runs on its own thread in real time, so frames alone may outrun it: step frames
    // with a short sleep until the condition holds (bounded, so a broken fetch fails, not hangs).
    static bool FramesUntilReal(const std::function<bool()>& pred) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < end) {
            if (pred()) return true;
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // One last check, in case the condition came true during the final frame or sleep before
        // the deadline.
        return pred();
    }
    static bool ErrorLogged(std::string_view fragment) { return Log::Contains(fragment, LogLevel::error); }
};

// ------------------------------------------------------------------ the controller object

TEST_F(FileControllerTest, GetInstanceMakesOnePersistentControllerAndKeepsItAcrossSceneLoads) {
    // The other scene has no controller of its own, so the one found after the load can only be
    // the one that survived it.
    SceneManager::RegisterScene("Scene_Other", [] { GameObject::Create("thing"); });
    FileController* fc = FileController::GetInstance();
    ASSERT_NE(fc, nullptr);
    EXPECT_EQ(fc->gameObject()->name(), "FileController");
    EXPECT_EQ(FileController::GetInstance(), fc);

    SceneManager::LoadScene("Scene_Other");
    Frames(2);
    EXPECT_EQ(FileController::GetInstance(), fc);
    EXPECT_EQ(GameObject::Find("FileController"), fc->gameObject());

    // Destruction completes at the end of the frame, so for the rest of this frame the old and new
    // controllers both exist. GetInstance must already pass over the old one.
    GameObject::Destroy(fc->gameObject());
    FileController* fresh = FileController::GetInstance();  // the old one is on its way out
    EXPECT_NE(fresh, fc);
    Frames(1);
    EXPECT_EQ(FileController::GetInstance(), fresh) << "the old one's destruction must not unpublish the new";
}

// A controller placed in the scene is adopted through its object's name, and no second one is made
// beside it.
TEST_F(FileControllerTest, GetInstanceTakesTheControllerOfASceneObjectNamedFileController) {
    GameObject* go = GameObject::Create("FileController");
    auto* placed = go->AddComponent<FileController>();
    EXPECT_EQ(FileController::GetInstance(), placed);
}

// ------------------------------------------------------------------ local files

TEST_F(FileControllerTest, LoadFileOfAMissingFileCallsBackEmptyAndLogsThePath) {
    for (const std::string& missing : {Path("nope.txt"), dir.string() /* a folder is not a file */}) {
        Log::ClearCapture();
        int calls = 0;
        // Starting from a value no load would give separates a callback that passed empty text
        // from a callback that never ran.
        std::string got = "unset";
        FileController::LoadFile(missing, [&](const std::string& text) {
            ++calls;
            got = text;
        });
        EXPECT_EQ(calls, 1) << missing;
        EXPECT_EQ(got, "") << missing;
        // The expected message is the word for "error", the path exactly as it was passed in, and
        // "path does not exist".
        EXPECT_TRUE(ErrorLogged("错误 " + missing + " 路径不存在")) << missing;
    }
}

// Each row is written through the controller, compared byte for byte on disk, then read back
// through the controller. The path written, the path read and the path on disk are separate
// columns because backslashes and slashes must lead to the same file.
TEST_F(FileControllerTest, WritesAndReadsBack) {
    struct Case {
        const char* name;
        std::string writePath;  // relative to the temp folder
        std::string readPath;
        bool asBytes;
        std::string content;
        std::string onDisk;  // file below the temp folder, with slashes
        std::string readBack;
    };
    // The length is given because the text holds a zero byte. Without it the string would stop
    // after "a" and the row would no longer test binary content.
    const std::string binary("a\0b\xff\xfe\x80z", 7);
    const Case cases[] = {
        {"folders made first", "new/deeper/still/a.txt", "new/deeper/still/a.txt", false, "hello", "new/deeper/still/a.txt", "hello"},
        {"backslashes separate folders", "win\\sub\\b.txt", "win\\sub\\b.txt", false, "back", "win/sub/b.txt", "back"},
        {"slash and backslash name one file", "mix\\c.txt", "mix/c.txt", false, "same", "mix/c.txt", "same"},
        {"bytes kept exactly", "bin/d.dat", "bin/d.dat", true, binary, "bin/d.dat", binary},
        {"an empty byte array is an empty file", "e.dat", "e.dat", true, "", "e.dat", ""},
        {"utf-8 text", "zh/病人.txt", "zh/病人.txt", false, "错误 医院", "zh/病人.txt", "错误 医院"},
        {"the byte-order mark is not text", "bom.txt", "bom.txt", false, "\xEF\xBB\xBFtext", "bom.txt", "text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::ClearCapture();
        const std::string target = Path(c.writePath);
        bool existedAtCallback = false;
        int calls = 0;
        auto done = [&] {
            ++calls;
            // Looks at the disk from inside the callback, because a check made after CreateFile
            // returns could not show which came first.
            existedAtCallback = fs::is_regular_file(dir / c.onDisk);
        };
        // The two overloads treat empty content differently: an empty byte array writes an empty
        // file, while empty text is refused with an error.
        if (c.asBytes)
            FileController::CreateFile(target, Bytes(c.content.begin(), c.content.end()), done);
        else
            FileController::CreateFile(target, c.content, done);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(existedAtCallback) << "the file is written before the callback";
        // The disk must hold the content unchanged, even a byte-order mark. In that row 7 bytes
        // are stored, and only reading drops the first 3 to give "text".
        EXPECT_EQ(Slurp(dir / c.onDisk), c.content);
        EXPECT_TRUE(FileController::IsPathExist(Path(c.readPath)));
        std::string got = "unset";
        FileController::LoadFile(Path(c.readPath), [&](const std::string& t) { got = t; });
        EXPECT_EQ(got, c.readBack);
        EXPECT_TRUE(Log::Captured().empty()) << Log::Captured().front().text;
    }
    // Nothing strays outside the folders asked for, and no temporary file is left behind.
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        // On Linux a backslash is an ordinary file name character, so a path that wasn't converted
        // would show up here as a single file called "win\sub\b.txt".
        EXPECT_EQ(e.path().filename().string().find('\\'), std::string::npos) << e.path();
        EXPECT_NE(e.path().extension(), ".part") << e.path();
    }
}

TEST_F(FileControllerTest, OverwritingReplacesTheWholeFile) {
    const std::string p = Path("over.txt");
    FileController::CreateFile(p, std::string("a much longer first text"));
    // The second text is shorter on purpose. Writing over the first without truncating would leave
    // "shorth longer first text".
    FileController::CreateFile(p, std::string("short"));
    EXPECT_EQ(Slurp(p), "short");
}

TEST_F(FileControllerTest, NoBytesAndEmptyTextLogsStillCallsBackAndKeepsTheOldFile) {
    const std::string kept = Path("kept.txt");
    Put(kept, "precious");
    // The same refusal is tried on a file that already has content and on one whose folder doesn't
    // exist, since the first must stay intact and the second must not appear.
    for (const std::string& p : {kept, Path("absent/never.txt")}) {
        Log::ClearCapture();
        int calls = 0;
        FileController::CreateFile(p, std::string(), [&] { ++calls; });
        EXPECT_EQ(calls, 1) << p;
        EXPECT_TRUE(ErrorLogged("错误 ")) << p;
    }
    EXPECT_EQ(Slurp(kept), "precious");
    // Only the file is checked; whether its folder gets made is left open.
    EXPECT_FALSE(fs::exists(dir / "absent" / "never.txt"));
}

TEST_F(FileControllerTest, AWriteThatCannotHappenLogsCallsBackAndLosesNothing) {
    Put(dir / "plain.txt", "a file, not a folder");
    fs::create_directories(dir / "folder" / "inside");
    const std::string cases[] = {
        Path("plain.txt/child.txt"),  // a file stands where a folder is needed
        Path("folder"),               // a folder stands where the file should go
    };
    for (const std::string& p : cases) {
        Log::ClearCapture();
        int calls = 0;
        FileController::CreateFile(p, std::string("data"), [&] { ++calls; });
        EXPECT_EQ(calls, 1) << p;
        EXPECT_TRUE(ErrorLogged("错误 ")) << p;
    }
    // Both obstacles must survive: the plain file keeps its text and the folder keeps what is
    // inside it.
    EXPECT_EQ(Slurp(dir / "plain.txt"), "a file, not a folder");
    EXPECT_TRUE(fs::is_directory(dir / "folder" / "inside"));
}

TEST_F(FileControllerTest, AReadErrorLogsTheMessageAndGivesEmptyText) {
    // Reading this process's memory from address 0 fails with an I/O error, even for root.
    const std::string unreadable = "/proc/self/mem";
    // The path is a regular file that opens but can't be read from the start, which is what
    // separates this case from a missing file. Where it doesn't exist the test is skipped.
    if (!fs::is_regular_file(unreadable)) GTEST_SKIP() << "needs Linux /proc";
    FileController* fc = FileController::GetInstance();
    EXPECT_EQ(fc->LoadFileFromLocal(unreadable), "");
    EXPECT_TRUE(ErrorLogged("错误: " + unreadable + ": "));
}

TEST_F(FileControllerTest, FixFolderMakesOnlyTheFolderPart) {
    FileController* fc = FileController::GetInstance();
    // The part after the last separator is taken as the file name, so this makes x and x/y but
    // nothing called z.txt.
    fc->FixFolder(Path("x\\y\\z.txt"));
    EXPECT_TRUE(fs::is_directory(dir / "x" / "y"));
    EXPECT_FALSE(fs::exists(dir / "x" / "y" / "z.txt"));
    // A bare name has no folder to make, and it must not be turned into a folder in the working
    // directory either.
    fc->FixFolder("no-folder-part.txt");
    EXPECT_FALSE(fs::exists("no-folder-part.txt"));
}

// ------------------------------------------------------------------ fetching URLs

TEST_F(FileControllerTest, FetchFromALocalServerCallsBackOnceWithTheBytesAfterSomeFrames) {
    // Nine bytes with a zero first and 0xff last. Handling the body as a C string would give
    // nothing, and handling it as text could alter the last byte.
    const std::string body("\x00\x01 body \xff", 9);
    // The second route redirects to the first, so both targets must end with the same bytes.
    TinyHttpServer server({{"/data.bin", {200, "OK", body, {}, false}},
                           {"/moved", {302, "Found", "", {"Location: /data.bin"}, false}}});
    ASSERT_TRUE(server.ok());
    for (const char* target : {"/data.bin", "/moved"}) {
        SCOPED_TRACE(target);
        FileController* fc = FileController::GetInstance();
        int calls = 0;
        Bytes got;
        const long frameBefore = Time::frameCount();
        long frameAtCallback = -1;
        fc->StartCoroutine(fc->LoadDataFromWeb(server.Url(target),
                                               [&](Bytes b) {
                                                   ++calls;
                                                   got = std::move(b);
                                                   frameAtCallback = Time::frameCount();
                                               }),
                           "LoadDataFromWeb");
        // StartCoroutine may begin the request but must not finish it. The frame counter checked
        // further down shows that the callback came in a later frame.
        EXPECT_EQ(calls, 0) << "the request is waited for across frames";
        ASSERT_TRUE(FramesUntilReal([&] { return calls > 0; }));
        EXPECT_GT(frameAtCallback, frameBefore);
        // The extra frames give a second callback the chance to appear before the count is
        // checked.
        Frames(5);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(got, Bytes(body.begin(), body.end()));
    }
    EXPECT_FALSE(ErrorLogged("错误"));
}

TEST_F(FileControllerTest, LoadFileFromTheWebGivesUtf8Text) {
    TinyHttpServer server({{"/t.json", {200, "OK", "{\"名\":\"牙医\"}", {}, false}}});
    ASSERT_TRUE(server.ok());
    std::string got;
    // The true argument selects the web path. The callback receives the body as text, so names
    // outside ASCII must come through unchanged.
    FileController::GetInstance()->LoadFile(server.Url("/t.json"), true, [&](const std::string& t) { got = t; });
    EXPECT_EQ(got, "");
    ASSERT_TRUE(FramesUntilReal([&] { return !got.empty(); }));
    EXPECT_EQ(got, "{\"名\":\"牙医\"}");
}

TEST_F(FileControllerTest, FailedFetchesLogAndDoNotCallBack) {
    Put(dir / "secret.txt", "local secret");
    const std::string fileUrl = "file://" + Path("secret.txt");
    TinyHttpServer server({
        {"/gone", {404, "Not Found", "error page", {}, false}},
        {"/broken", {500, "Internal Server Error", "error page", {}, false}},
        {"/to-file", {302, "Found", "", {"Location: " + fileUrl}, false}},
        {"/to-ftp", {302, "Found", "", {"Location: ftp://127.0.0.1/x"}, false}},
    });
    ASSERT_TRUE(server.ok());
    // A port with nothing listening makes the connection itself fail, so no HTTP status exists to
    // report.
    const int closed = testing_support::ClosedLoopbackPort();
    ASSERT_NE(closed, 0);
    struct Case {
        std::string url;
        std::string logged;
    };
    // The HTTP errors must log the full status line. The other failures have no such line, so just
    // the leading word for "error" is required.
    const Case cases[] = {
        {server.Url("/gone"), "错误 HTTP/1.1 404 Not Found"},
        {server.Url("/broken"), "错误 HTTP/1.1 500 Internal Server Error"},
        {"http://127.0.0.1:" + std::to_string(closed) + "/x", "错误 "},
        {server.Url("/to-file"), "错误 "},  // a server may not send us to read local files
        {server.Url("/to-ftp"), "错误 "},
        {"file://" + Path("missing.txt"), "错误 "},
        {"file://" + dir.string(), "错误 "},  // a folder is not data
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // The wait below ends at the first error in the log, so an entry left from the previous
        // address would end it too early.
        Log::ClearCapture();
        FileController* fc = FileController::GetInstance();
        int calls = 0;
        fc->LoadFile(c.url, true, [&](const std::string&) { ++calls; });
        ASSERT_TRUE(FramesUntilReal([&] { return ErrorLogged("错误 "); }));
        EXPECT_TRUE(ErrorLogged(c.logged)) << (Log::Captured().empty() ? "" : Log::Captured().back().text);
        // The error may be logged before the coroutine has ended, so a few more frames run before
        // the callback count is trusted.
        Frames(3);
        EXPECT_EQ(calls, 0);
    }
}

TEST_F(FileControllerTest, OtherSchemesAreRefusedWithoutARequest) {
    // The server has no routes and is here to count connections: a refused address must not even
    // open one.
    TinyHttpServer server({});
    ASSERT_TRUE(server.ok());
    const std::string hostPort = "127.0.0.1:" + std::to_string(server.port());
    const std::string urls[] = {
        "ftp://" + hostPort + "/x",
        "FTP://" + hostPort + "/x",
        "gopher://" + hostPort + "/1",
        "dict://" + hostPort + "/d:word",
        "telnet://" + hostPort,
        hostPort + "/no-scheme",  // would otherwise be guessed to be http
        " http://" + hostPort + "/",
        "",
    };
    for (const std::string& u : urls) {
        SCOPED_TRACE(u);
        Log::ClearCapture();
        FileController* fc = FileController::GetInstance();
        int calls = 0;
        fc->LoadFile(u, true, [&](const std::string&) { ++calls; });
        // No frame has run since LoadFile, so the scheme must be checked inside the call and not
        // in the fetch.
        EXPECT_TRUE(ErrorLogged("错误 ")) << "refused at once, before any frame";
        Frames(3);
        EXPECT_EQ(calls, 0);
    }
    // Real time has to pass here, because a connection started by mistake on another thread could
    // otherwise arrive after the count was read.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(server.connections(), 0);
}

TEST_F(FileControllerTest, FileUrlsOfLocalFilesWork) {
    Put(dir / "plain.txt", "from disk");
    std::string got;
    FileController::GetInstance()->LoadFile("file://" + Path("plain.txt"), true, [&](const std::string& t) { got = t; });
    ASSERT_TRUE(FramesUntilReal([&] { return !got.empty(); }));
    EXPECT_EQ(got, "from disk");
}

TEST_F(FileControllerTest, UrlIsTheAssetsFolderAsAFileUrlThatCanBeFetched) {
    const fs::path saved = Resources::AssetsRoot();
    // The space and the # both need escaping in a URL. A bare # would begin a fragment and cut the
    // path off there.
    const fs::path root = dir / "streaming assets#1";
    fs::create_directories(root);
    Put(root / "level.json", "[1,2]");
    Resources::SetAssetsRoot(root);
    FileController* fc = FileController::GetInstance();
    const std::string url = fc->url();
    // The root is put back before any assertion, so a failure can't leave it changed. It also
    // means the later call to url() gives the same text only if the first result was kept.
    Resources::SetAssetsRoot(saved);

    std::string expected = root.string();
    expected = "file:///" + expected.substr(1);  // absolute: drop the root slash, "file:///" has it
    expected.replace(expected.find(" "), 1, "%20");
    expected.replace(expected.find("#"), 1, "%23");
    EXPECT_EQ(url, expected);
    EXPECT_EQ(fc->url(), url) << "computed once";

    std::string got;
    fc->LoadFile(url + "/level.json", true, [&](const std::string& t) { got = t; });
    ASSERT_TRUE(FramesUntilReal([&] { return !got.empty(); }));
    EXPECT_EQ(got, "[1,2]");
}

TEST_F(FileControllerTest, DestroyingTheControllerCancelsAHangingFetch) {
    // The last field of the route makes the server hold the request open without finishing it, for
    // up to 60 seconds.
    TinyHttpServer server({{"/hang", {200, "OK", "", {}, true}}}, std::chrono::seconds(60));
    ASSERT_TRUE(server.ok());
    FileController* fc = FileController::GetInstance();
    int calls = 0;
    fc->LoadFile(server.Url("/hang"), true, [&](const std::string&) { ++calls; });
    // Waits until the server has seen the request, so the controller is destroyed in the middle of
    // a transfer and not before it starts.
    ASSERT_TRUE(FramesUntilReal([&] { return server.targets().size() == 1; }));
    const auto before = std::chrono::steady_clock::now();
    GameObject::Destroy(fc->gameObject());
    Frames(3);
    // Without a way to cut the transfer short this would sit until the server gives up (60 s).
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
    EXPECT_EQ(calls, 0);
    // Looks the object up by name, since GetInstance would create a new controller and hide the
    // result.
    EXPECT_EQ(GameObject::Find("FileController"), nullptr);
}

}  // namespace
