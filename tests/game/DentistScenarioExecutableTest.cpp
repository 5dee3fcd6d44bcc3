// `wardwalk --scenario dentist --complaint N --autoplay` on the executable: the automatic player
// finishes the treatment headless and the report says so; a number that is no complaint,
// or --complaint without the scenario, is a bad command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/GameRun.h"
#include "dentist/DentistSceneData.h"

namespace {

// The complaints the shipped screen can treat now (the list its issues widen).
std::vector<int> Built() {
    const DentistGame::DentistSceneData* d = DentistGame::DentistSceneData::GetInstance();
    return d ? d->builtItems : std::vector<int>{};
}

using testing_support::ReadJsonFile;
using testing_support::RunWardwalk;

TEST(DentistScenarioExecutable, EachBuiltComplaintIsFinishedAndReported) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("wardwalk-dentist-" + std::to_string(::getpid()));
    const std::vector<int> built = Built();
    ASSERT_FALSE(built.empty());
    for (int complaint : built) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const std::filesystem::path report = dir / "report.json";
        const auto run = RunWardwalk("--headless --no-analytics --seed 4 --seconds 120 --scenario dentist --complaint " +
                                     std::to_string(complaint) + " --autoplay --data-dir " + dir.string() + " --report " +
                                     report.string());
        ASSERT_EQ(run.status, 0) << complaint << ": " << run.output;
        const auto r = ReadJsonFile(report);
        EXPECT_EQ(r.value("dentist_result", nlohmann::json()), nlohmann::json(true)) << complaint;
        // It ends when the hospital is back, long before the time given.
        EXPECT_LT(r.value("game_seconds", 999.0), 60.0) << complaint;
        EXPECT_EQ(r["counters"].value("dentist_games_won", 0), 1) << complaint;
    }
    std::filesystem::remove_all(dir);
}

// Complaint 1 leaves water in the mouth twice (after the drill and after the scaler): the player
// takes it away each time, and dresses the patient last.
TEST(DentistScenarioExecutable, TheTartarTreatmentUsesTheWaterToolAndEndsDressed) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("wardwalk-dentist-side-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path report = dir / "report.json";
    const auto run = RunWardwalk("--headless --no-analytics --seed 4 --seconds 120 --scenario dentist --complaint 1 --autoplay --data-dir " +
                                 dir.string() + " --report " + report.string());
    ASSERT_EQ(run.status, 0) << run.output;
    const auto r = ReadJsonFile(report);
    EXPECT_EQ(r.value("dentist_result", nlohmann::json()), nlohmann::json(true));
    EXPECT_GE(r["counters"].value("dentist_side_tools_used", 0), 2);
    EXPECT_EQ(r["counters"].value("dentist_patients_dressed", 0), 1);
    std::filesystem::remove_all(dir);
}

TEST(DentistScenarioExecutable, ANumberThatIsNoComplaintIsABadCommandLine) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("wardwalk-dentist-bad-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto run = RunWardwalk("--headless --no-analytics --frames 2 --scenario dentist --complaint 7 --data-dir " + dir.string());
    EXPECT_EQ(run.status, 2);
    std::string known;
    for (int c : Built()) known += (known.empty() ? "" : ", ") + std::to_string(c);
    EXPECT_NE(run.output.find("complaint 7 is not a complaint (known: " + known + ")"), std::string::npos) << run.output;
    run = RunWardwalk("--headless --no-analytics --frames 2 --complaint 4");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("--complaint goes with --scenario dentist"), std::string::npos) << run.output;
    std::filesystem::remove_all(dir);
}

}  // namespace
