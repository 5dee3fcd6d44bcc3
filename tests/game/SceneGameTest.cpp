/*
 * Checks how Scene_Game drives the hospital: the init, update and save messages it broadcasts,
 * what a pause stops, and how a mini-game pauses the scene and hands back its result. A listener
 * bound to the three messages counts what arrives, while a recording mini-game holds the callbacks
 * it is given, so a test decides when the game is entered and closed. The listener is bound before
 * the scene is created, so the single init message cannot be missed.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "framework/GameConst.h"
#include "framework/MessageSystem.h"
#include "game/Scene_Game.h"
#include "platform/GameObject.h"
#include "platform/Tween.h"

using namespace engine;

namespace {

struct Listener {
    int updates = 0, inits = 0, saves = 0;
    float lastDt = 0;
    void OnUpdate(const MessageArgs* v) {
        // The frame time travels as the message's first argument.
        ++updates;
        lastDt = MessageArg<float>(v, 0);
    }
    void OnInit(const MessageArgs*) { ++inits; }
    void OnSave(const MessageArgs*) { ++saves; }
};

// Holds back the entry callback, so a test can look at the scene between the start and the entry.
struct RecordingMiniGame : IMiniGameManager {
    CloseCallback close;
    int starts = 0;
    std::function<void()> into;
    void Init(MiniGameType, CloseCallback onClose) override { close = std::move(onClose); }
    void StartMiniGame(std::function<void()> cb) override {
        ++starts;
        into = std::move(cb);
    }
};

class HospitalLoop : public testing_support::EngineTest {
protected:
    Listener l;
    Scene_Game* game = nullptr;
    RecordingMiniGame* mini = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        MessageSystem::AddListener(GameConst::Message_Update(), MessageSystem::Listener::Bind(&l, &Listener::OnUpdate));
        MessageSystem::AddListener(GameConst::Message_Init(), MessageSystem::Listener::Bind(&l, &Listener::OnInit));
        MessageSystem::AddListener(GameConst::Message_Save(), MessageSystem::Listener::Bind(&l, &Listener::OnSave));
        game = GameObject::Create("Scene_Game")->AddComponent<Scene_Game>();
        auto m = std::make_unique<RecordingMiniGame>();
        mini = m.get();
        game->RegisterMiniGame(MiniGameType::dentist, std::move(m));
    }
    void TearDown() override {
        // The bus still points into l, a member of this fixture, so it is emptied before anything
        // goes away.
        MessageSystem::Clear();
        EngineTest::TearDown();
    }
};

TEST_F(HospitalLoop, InitOnceThenOneUpdatePerUnpausedFrame) {
    Frames(3);
    EXPECT_EQ(l.inits, 1);
    EXPECT_EQ(l.updates, 3);
    EXPECT_FLOAT_EQ(l.lastDt, 1.0f / 60.0f);
    EXPECT_FALSE(MessageSystem::log()) << "the hospital switches the bus log off";
    ASSERT_TRUE(mini->close) << "registered mini-games are initialised";
}

TEST_F(HospitalLoop, PauseFreezesUpdatesAndManualTweensWithoutCatchingUp) {
    float value = 0;
    Frames(1);
    // Linear from 0 to 1 in one second, so the value equals the seconds the tween has been given.
    Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f)
        .SetEase(Ease::linear)
        .SetUpdate(UpdateType::manual);
    game->set_pause(true);
    Frames(30);
    EXPECT_EQ(l.updates, 1);
    EXPECT_FLOAT_EQ(value, 0.0f);
    game->set_pause(false);
    // Had the 30 paused frames been saved up, their 0.5 s would make the value 0.75 instead of
    // 0.25.
    Frames(1, 0.25f);
    EXPECT_EQ(l.updates, 2);
    EXPECT_NEAR(value, 0.25f, 1e-4) << "only the next frame's time counts";
}

TEST_F(HospitalLoop, MiniGameRoundTrip) {
    Frames(1);
    std::vector<bool> results;
    game->StartMiniGame(MiniGameType::dentist, [&](bool ok) { results.push_back(ok); });
    EXPECT_TRUE(game->pause());
    EXPECT_EQ(mini->starts, 1);
    // Entering the mini-game does not lift the pause; only closing it does.
    mini->into();
    EXPECT_TRUE(game->pause());
    const MessageArgs failed{false};
    mini->close(MiniGameType::dentist, &failed);
    EXPECT_EQ(results, (std::vector<bool>{false}));
    EXPECT_FALSE(game->pause());
    // The stored callback is dropped once it has reported, so one start gives one result.
    EXPECT_FALSE(game->onMiniGameComplete);
}

TEST_F(HospitalLoop, MissingMiniGameWarnsAndDoesNotFreezeTheHospital) {
    Scene_Game* bare = GameObject::Create("bare")->AddComponent<Scene_Game>();
    // A controller comes with the dentist game registered; this one has it taken away.
    bare->RegisterMiniGame(MiniGameType::dentist, nullptr);
    Frames(1);
    std::vector<bool> results;
    // The failure is reported within the call itself, so the caller is not left waiting for a
    // close that cannot come.
    bare->StartMiniGame(MiniGameType::dentist, [&](bool ok) { results.push_back(ok); });
    EXPECT_TRUE(Log::Contains("没有dentist小游戏", LogLevel::warning));
    EXPECT_FALSE(bare->pause());
    EXPECT_EQ(results, (std::vector<bool>{false}));
}

TEST_F(HospitalLoop, SaveBroadcasts) {
    Frames(1);
    game->Save();
    EXPECT_EQ(l.saves, 1);
}

}  // namespace
