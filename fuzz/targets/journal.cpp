// The replay journal: Read takes any file and either gives its contents or an error naming the
// file; the save a journal carries is then written out and opened as a replay would.
#include <string>

#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "platform/Journal.h"
#include "platform/PlayerPrefs.h"

WARDWALK_FUZZ_TARGET(journal) {
    fuzz::Quiet();
    const std::filesystem::path& dir = fuzz::FreshFolder();
    const std::filesystem::path file = dir / "run.journal";
    fuzz::WriteFile(file, fuzz::Text(data, size));
    std::string error;
    const auto contents = engine::Journal::Read(file, &error);
    if (!contents) {
        if (error.find(file.string()) == std::string::npos) fuzz::Abort("an error that does not name the journal: " + error);
        return 0;
    }
    const std::filesystem::path replayDir = dir / "replay";
    std::filesystem::create_directories(replayDir);
    if (engine::Journal::WriteStartingPrefs(contents->start, replayDir, &error)) engine::PlayerPrefs::Open(replayDir);
    return 0;
}
