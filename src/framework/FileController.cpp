#include "framework/FileController.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/UrlFetch.h"

namespace fs = std::filesystem;

namespace Wren {
namespace {

// Paths written on one platform are read on another: a backslash always separates folders here,
// or a path like "save\\slot1.txt" would become one oddly named file in the working folder.
std::string Normalized(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

std::string ErrnoText(const std::string& path, int err) { return path + ": " + std::strerror(err); }

// Characters that may stand in a file URL's path as they are; everything else is %-escaped so
// that a folder name with a space, '#' or '?' still makes a valid URL.
bool UrlSafe(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/' || c == ':';
}

std::string FileUrl(const fs::path& folder) {
    std::error_code ec;
    fs::path absolute = fs::absolute(folder, ec);
    std::string path = Normalized((ec ? folder : absolute).generic_string());
    // "file:///" already carries the root slash; a second one would make "file:////...".
    const auto first = path.find_first_not_of('/');
    path.erase(0, first == std::string::npos ? path.size() : first);
    std::string out = "file:///";
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : path) {
        if (UrlSafe(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool RegularFileAt(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(fs::path(Normalized(path)), ec);
}

// Writes through a temporary file in the same folder and renames it over the target, so a failed
// or interrupted write leaves the earlier file whole instead of half overwritten.
bool WriteWhole(const std::string& path, std::string_view bytes, std::string* error) {
    const std::string part = path + ".part";
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) {
        *error = ErrnoText(path, errno);
        return false;
    }
    int err = 0;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) err = errno ? errno : EIO;
    if (!err && std::fflush(f) != 0) err = errno;
    if (!err && ::fsync(fileno(f)) != 0 && errno != EINVAL) err = errno;
    if (std::fclose(f) != 0 && !err) err = errno ? errno : EIO;
    const bool ok = err == 0;
    std::error_code ec;
    if (ok) {
        if (fs::is_regular_file(path, ec)) fs::permissions(part, fs::status(path, ec).permissions(), ec);
        fs::rename(part, path, ec);
        if (ec) {
            *error = path + ": " + ec.message();
            fs::remove(part, ec);
            return false;
        }
        return true;
    }
    fs::remove(part, ec);
    *error = ErrnoText(path, err);
    return false;
}

}  // namespace

FileController* FileController::m_Instance = nullptr;

FileController* FileController::GetInstance() {
    if (m_Instance && !m_Instance->destroyed() && !m_Instance->gameObject()->destroyed()) return m_Instance;
    m_Instance = nullptr;
    if (engine::GameObject* go = engine::GameObject::Find("FileController"))
        if (auto* found = go->GetComponent<FileController>()) {
            m_Instance = found;
            return found;
        }
    auto* made = engine::GameObject::Create("FileController")->AddComponent<FileController>();
    // While a scene is being built its objects wake later; hand out the new controller meanwhile.
    if (!m_Instance) m_Instance = made;
    return m_Instance;
}

void FileController::Awake() {
    m_Instance = this;
    engine::GameObject::DontDestroyOnLoad(gameObject());
}

void FileController::OnDestroy() {
    if (m_Instance == this) m_Instance = nullptr;
}

void FileController::LoadFile(const std::string& path, TextCallback onComplete) {
    GetInstance()->LoadFile(path, false, std::move(onComplete));
}

void FileController::CreateFile(const std::string& path, const std::string& data, DoneCallback onComplete) {
    GetInstance()->CreateTheFile(path, nullptr, data);
    if (onComplete) onComplete();
}

void FileController::CreateFile(const std::string& path, const std::vector<std::uint8_t>& datas,
                                DoneCallback onComplete) {
    GetInstance()->CreateTheFile(path, &datas, {});
    if (onComplete) onComplete();
}

bool FileController::IsPathExist(const std::string& path) { return GetInstance()->IsThePathExist(path); }

void FileController::LoadFile(const std::string& path, bool isWebData, TextCallback onComplete) {
    if (isWebData) {
        StartCoroutine(LoadDataFromWeb(path,
                                       [onComplete = std::move(onComplete)](std::vector<std::uint8_t> bytes) {
                                           if (onComplete) onComplete(std::string(bytes.begin(), bytes.end()));
                                       }),
                       "LoadDataFromWeb");
        return;
    }
    std::string text = LoadFileFromLocal(path);
    if (onComplete) onComplete(text);
}

std::string FileController::LoadFileFromLocal(const std::string& path) {
    if (!IsThePathExist(path)) {
        engine::Log::Error("错误 " + path + " 路径不存在");
        return {};
    }
    const std::string local = Normalized(path);
    std::FILE* f = std::fopen(local.c_str(), "rb");
    if (!f) {
        engine::Log::Error("错误: " + ErrnoText(path, errno));
        return {};
    }
    std::string text;
    char buffer[16 * 1024];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    const int err = std::ferror(f) ? errno : 0;
    std::fclose(f);
    if (err) {
        engine::Log::Error("错误: " + ErrnoText(path, err));
        return {};
    }
    // A text reader does not hand the byte-order mark on as a character.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    return text;
}

engine::Routine FileController::LoadDataFromWeb(std::string path, BytesCallback onComplete) {
    // A refused scheme fails here, before any request is made.
    engine::UrlFetch request(std::move(path));
    // An answer always comes on a later frame, even when a local server is quicker than the caller:
    // callers set up what the answer needs after they start the request. Refusals log at once.
    if (!request.isDone() || request.status() == engine::UrlFetch::Status::succeeded) {
        do {
            co_await engine::WaitForEndOfFrame{};
        } while (!request.isDone());
    }
    if (request.status() != engine::UrlFetch::Status::succeeded) {
        engine::Log::Error("错误 " + request.error());
        co_return;
    }
    std::vector<std::uint8_t> bytes = request.TakeData();
    if (onComplete) onComplete(std::move(bytes));
}

void FileController::FixFolder(const std::string& path) {
    if (IsThePathExist(path)) return;
    const std::string local = Normalized(path);
    const auto slash = local.rfind('/');
    if (slash == std::string::npos || slash == 0) return;
    std::error_code ec;
    fs::create_directories(fs::path(local.substr(0, slash)), ec);
    if (ec) engine::Log::Error("错误 " + local.substr(0, slash) + ": " + ec.message());
}

void FileController::CreateTheFile(const std::string& path, const std::vector<std::uint8_t>* datas,
                                   const std::string& data) {
    FixFolder(path);
    CreateFile(path, datas, data);
}

void FileController::CreateFile(const std::string& path, const std::vector<std::uint8_t>* datas,
                                const std::string& data) {
    // Nothing to write is a mistake by the caller; an existing file is left as it is.
    if (!datas && data.empty()) {
        engine::Log::Error("错误 no data to write to " + path);
        return;
    }
    if (path.empty()) {
        engine::Log::Error("错误 no path to write to");
        return;
    }
    const std::string_view bytes =
        datas ? std::string_view(reinterpret_cast<const char*>(datas->data()), datas->size()) : std::string_view(data);
    std::string error;
    if (!WriteWhole(Normalized(path), bytes, &error)) engine::Log::Error("错误 " + error);
}

bool FileController::IsThePathExist(const std::string& path) { return RegularFileAt(path); }

const std::string& FileController::url() {
    if (m_Url.empty()) m_Url = FileUrl(engine::Resources::AssetsRoot());
    return m_Url;
}

}  // namespace Wren
