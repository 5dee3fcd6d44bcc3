// What a save costs: SaveManager::Save re-prints the whole document on every change (an avatar
// with a running buff saves every frame), and a preferences flush writes, syncs and renames it.
// Both on a document of 50 entries shaped like the hospital's records.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/SaveManager.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

namespace fs = std::filesystem;
using engine::PlayerPrefs;

namespace {

fs::path MakeTempDir() {
    std::string templ = (fs::temp_directory_path() / "wardwalk-bench-save-XXXXXX").string();
    if (!::mkdtemp(templ.data())) std::abort();
    return templ;
}

std::string AvatarRecord(int id, int cash) {
    return "{\"avatarID\":" + std::to_string(id) +
           ",\"avatarName\":\"\",\"poolID\":\"Avatar\",\"figureID\":\"customer_b\",\"avatarType\":0,"
           "\"propertyID\":\"customer_normal\",\"bag\":[{\"id\":\"item_coffee\",\"num\":2}],"
           "\"buff\":[{\"effectType\":3,\"type\":0,\"activeLeftTime\":12.5,\"value\":-0.5}],"
           "\"currentProperty\":{\"cash\":" +
           std::to_string(cash) + ",\"exp\":120,\"star\":0,\"moveSpeed\":0,\"actionSpeed\":0}}";
}

std::string RoomRecord(int level) {
    return "{\"roomData\":\"{\\\"unlock\\\":true,\\\"level\\\":" + std::to_string(level) +
           ",\\\"leftCash\\\":0,\\\"special\\\":-1}\",\"npcData\":\"{\\\"unlock\\\":true,\\\"level\\\":1,"
           "\\\"leftCash\\\":40,\\\"special\\\":-1}\",\"cashInStack\":30,\"waitNum\":2}";
}

// 50 entries: rooms, avatars, tutorial steps and the event list.
void FillDocument() {
    const char* rooms[] = {"receptionDesk", "dentalRoom1", "dentalRoom2", "surgicalRoom1", "surgicalRoom2", "restroom"};
    for (const char* r : rooms) SaveManager::Save(std::string("G.room.") + r, RoomRecord(2));
    SaveManager::Save("G.GameEvent", R"({"m_CompleteEvents":["牙1房_锁","教学","牙1人_锁","外1房_锁","休房_锁"]})");
    for (int i = 1; i <= 3; ++i) SaveManager::Save("G.Tutorial." + std::to_string(i), "1");
    for (int i = 0; i < 40; ++i) SaveManager::Save("G.Avatar." + std::to_string(i), AvatarRecord(i, 100 + i));
}

struct Fixture {
    fs::path dir = MakeTempDir();
    Fixture() {
        engine::Log::SetConsole(false);
        PlayerPrefs::Open(dir);
        SaveManager::ResetForTests();
        FillDocument();
        PlayerPrefs::Save();
    }
    ~Fixture() {
        SaveManager::ResetForTests();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void BM_SaveManagerSave_50Entries(benchmark::State& state) {
    Fixture f;
    const std::string a = AvatarRecord(0, 500), b = AvatarRecord(0, 501);
    bool flip = false;
    for (auto _ : state) {
        SaveManager::Save("G.Avatar.0", (flip = !flip) ? a : b);
    }
    state.counters["document_bytes"] = static_cast<double>(PlayerPrefs::GetString("G.save").size());
}
BENCHMARK(BM_SaveManagerSave_50Entries);

void BM_PlayerPrefsFlush_50Entries(benchmark::State& state) {
    Fixture f;
    int tick = 0;
    for (auto _ : state) {
        PlayerPrefs::SetInt("bench.tick", ++tick);  // a change, or the flush would skip the write
        if (!PlayerPrefs::Save()) state.SkipWithError("flush failed");
    }
    std::error_code ec;
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(f.dir / "prefs.json", ec));
}
// The time goes to waiting on the disk, which CPU time does not count.
BENCHMARK(BM_PlayerPrefsFlush_50Entries)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_PlayerPrefsFlush_Unchanged(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::Save());
}
BENCHMARK(BM_PlayerPrefsFlush_Unchanged);

}  // namespace

BENCHMARK_MAIN();
