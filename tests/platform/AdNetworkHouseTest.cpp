// The house ad network: loads that take time and sometimes fail, cards that hold the game while
// they are up, rewards only for a video watched to the end.
#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "platform/AdNetworkHouse.h"
#include "platform/AudioClip.h"
#include "platform/AudioManager.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/Input.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/ui/EventSystem.h"

using namespace engine;

namespace {

// Runs the house ad network through loading, showing and closing, on a clock the tests step
// themselves. The settings built here fix every duration, and the fixture records each event the
// network sends, so a test clears the record, acts, lets time pass and compares the exact
// sequence. Waiting goes by real time, because a full-screen card stops game time. The last test
// needs no network: it breaks one settings field at a time and checks that the reader names it.
HouseAdSettings Settings(float fillRate) {
    HouseAdSettings s;
    s.fillRate = fillRate;
    // The waits in the tests are cut to these lengths: 1.9 and 2.1 s lie either side of the load,
    // 5.9 and 6.1 s either side of the interstitial. Changing a length here means changing those
    // waits too.
    s.loadSeconds = 2;
    s.interstitialSeconds = 6;
    s.closableAfterSeconds = 3;
    s.rewardedSeconds = 10;
    s.interstitialMessages = {"Hire a doctor and let them treat patients while you collect"};
    s.rewardedMessages = {"Watch to the end"};
    s.bannerMessages = {"Wardwalk"};
    return s;
}

class HouseAdNetworkTest : public testing_support::EngineTest {
protected:
    // Leaves the network initialised, with that event still in the record, so tests that compare
    // whole sequences clear it first. A test may call this again: the new network is built before
    // the old one is destroyed.
    void Make(float fillRate, std::uint64_t seed = 1) {
        net = std::make_unique<HouseAdNetwork>(Settings(fillRate), seed);
        net->SetEventHandler([this](const AdEvent& e) {
            events.push_back(e.kind);
            formats.push_back(e.format);
        });
        net->Initialize();
        Frames(1);
    }
    void TearDown() override {
        // The network goes before the engine does; left to the fixture's destructor, it would
        // outlive the engine's teardown.
        net.reset();
        testing_support::EngineTest::TearDown();
    }
    // Game time would not do here: it stands still while a card is up, and a wait measured by it
    // would never end.
    static double Now() { return Time::realtimeSinceStartupAsDouble(); }
    static void RunFor(double seconds) {
        // The small tolerance keeps a sum of steps that falls a hair short of the target from
        // costing one more frame.
        const double until = Now() + seconds;
        while (Now() < until - 1e-9) Frames(1, 0.05f);
    }
    int Count(AdEventKind k) const { return static_cast<int>(std::count(events.begin(), events.end(), k)); }
    // Needs a fill rate of 1, since a failed load would leave the unit not ready. The wait is just
    // over the 2 s a load takes.
    void LoadAndWait(AdFormat f, const std::string& unit) {
        net->Load(f, unit);
        RunFor(2.1);
        ASSERT_TRUE(net->IsReady(f, unit));
    }

    std::unique_ptr<HouseAdNetwork> net;
    std::vector<AdEventKind> events;
    std::vector<AdFormat> formats;
};

// Does without Make, which already runs the frame in question: the handler must hear nothing from
// inside Initialize itself.
TEST_F(HouseAdNetworkTest, InitialisesOnALaterFrame) {
    net = std::make_unique<HouseAdNetwork>(Settings(1), 1);
    net->SetEventHandler([this](const AdEvent& e) { events.push_back(e.kind); });
    net->Initialize();
    EXPECT_TRUE(events.empty());
    Frames(1);
    EXPECT_EQ(events, std::vector<AdEventKind>{AdEventKind::initialized});
}

TEST_F(HouseAdNetworkTest, ALoadTakesItsTimeAndIsFilledAtTheFillRate) {
    struct Case {
        float fillRate;
        AdEventKind answer;
    };
    // Rates of 1 and 0 settle the answer whatever the seed draws.
    for (const Case& c : {Case{1.0f, AdEventKind::loaded}, Case{0.0f, AdEventKind::loadFailed}}) {
        events.clear();
        Make(c.fillRate);
        events.clear();
        net->Load(AdFormat::interstitial, "u1");
        // Asked while the first load is still running; were it taken as a load of its own, the
        // record below would hold two answers instead of one.
        net->Load(AdFormat::interstitial, "u1");  // one load at a time
        RunFor(1.9);
        EXPECT_TRUE(events.empty());
        RunFor(0.2);
        EXPECT_EQ(events, std::vector<AdEventKind>{c.answer}) << c.fillRate;
        EXPECT_EQ(net->IsReady(AdFormat::interstitial, "u1"), c.answer == AdEventKind::loaded);
        // Readiness belongs to the unit, not to the format as a whole.
        EXPECT_FALSE(net->IsReady(AdFormat::interstitial, "other unit"));
    }
}

// 200 loads at 0.8 should fill about 160; the bounds accept 141 to 179. The fixed seed makes the
// count the same on each run.
TEST_F(HouseAdNetworkTest, AboutTheFillRateOfLoadsIsFilled) {
    Make(0.8f, 42);
    int filled = 0;
    for (int i = 0; i < 200; ++i) {
        events.clear();
        net->Load(AdFormat::rewarded, "v");
        RunFor(2.05);
        if (events == std::vector<AdEventKind>{AdEventKind::loaded}) {
            ++filled;
            // Showing uses up the loaded video, so the next round's load starts from nothing;
            // closing it takes the card away before then.
            net->Show(AdFormat::rewarded, "v");
            net->PressClose();
        }
    }
    EXPECT_GT(filled, 140);
    EXPECT_LT(filled, 180);
}

TEST_F(HouseAdNetworkTest, AnInterstitialHoldsTheGameBecomesClosableAndClosesByItself) {
    Make(1);
    LoadAndWait(AdFormat::interstitial, "i");
    events.clear();
    net->Show(AdFormat::interstitial, "i");
    EXPECT_EQ(events, std::vector<AdEventKind>{AdEventKind::displayed});
    ASSERT_NE(net->card(), nullptr);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // Read after the card is up, so any later difference would be time that leaked through while
    // the game is held.
    const double gameTime = Time::timeAsDouble();
    EXPECT_FALSE(net->IsReady(AdFormat::interstitial, "i"));

    RunFor(2.5);
    EXPECT_EQ(Time::timeAsDouble(), gameTime) << "game time stands still behind the card";
    // 2.5 s is short of the 3 s before closing is allowed, so this press is ignored; the next one
    // comes at 3.5 s and closes the card.
    net->PressClose();
    EXPECT_TRUE(net->showing()) << "not closable yet";
    RunFor(1.0);
    net->PressClose();
    EXPECT_FALSE(net->showing());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(events.back(), AdEventKind::hidden);

    // Left alone, it closes after its length.
    LoadAndWait(AdFormat::interstitial, "i");
    events.clear();
    net->Show(AdFormat::interstitial, "i");
    // 5.9 s leaves the card up and 0.2 s more takes it past its 6 s. The sequence then holds no
    // reward, as this is not a rewarded format.
    RunFor(5.9);
    EXPECT_TRUE(net->showing());
    RunFor(0.2);
    EXPECT_FALSE(net->showing());
    EXPECT_EQ(events, (std::vector<AdEventKind>{AdEventKind::displayed, AdEventKind::hidden}));
    // The card's object is looked for only after another frame, which gives its destruction time
    // to take effect.
    Frames(1);
    EXPECT_EQ(GameObject::Find(HouseAdNetwork::kCardName), nullptr);
}

TEST_F(HouseAdNetworkTest, ARewardedVideoPaysOnlyWhenItRunsToTheEnd) {
    Make(1);
    // Closed early: no reward.
    LoadAndWait(AdFormat::rewarded, "v");
    events.clear();
    net->Show(AdFormat::rewarded, "v");
    RunFor(9.0);
    // 10 s less the 9 s watched; the tolerance is a little more than one 0.05 s step. Closing with
    // even this second left forfeits the reward.
    EXPECT_NEAR(net->rewardedSecondsLeft(), 1.0f, 0.06f);
    net->PressClose();
    EXPECT_EQ(events, (std::vector<AdEventKind>{AdEventKind::displayed, AdEventKind::hidden}));
    EXPECT_EQ(Time::timeScale(), 1.0f);

    // Watched: the reward, then the card closes a moment later.
    LoadAndWait(AdFormat::rewarded, "v");
    events.clear();
    net->Show(AdFormat::rewarded, "v");
    // At 10.1 s the reward is in but the card is still up, so no hidden event yet; it follows
    // within the next 1.1 s. The reward therefore comes before the close, and a listener can rely
    // on that order.
    RunFor(10.1);
    EXPECT_EQ(events, (std::vector<AdEventKind>{AdEventKind::displayed, AdEventKind::rewardReceived}));
    RunFor(1.1);
    EXPECT_EQ(events, (std::vector<AdEventKind>{AdEventKind::displayed, AdEventKind::rewardReceived,
                                                AdEventKind::hidden}));
    EXPECT_FALSE(net->showing());
}

// Through the pointer, as a player would: the card takes every press, so nothing behind it can be
// touched; a press on it is a click on the advert; the close button works once it is shown.
TEST_F(HouseAdNetworkTest, TheCardTakesThePointerAndItsCloseButtonClosesIt) {
    // The pointer positions below are pixels on a screen of exactly this size.
    Screen::SetSize(1280, 720);
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    Make(1);
    LoadAndWait(AdFormat::interstitial, "i");
    net->Show(AdFormat::interstitial, "i");
    Frames(1);
    // A raycast returns whichever graphic lies on top, often a child, so the hit is traced to its
    // root object, whose name tells whether it belongs to the card.
    auto rootOf = [](const RaycastResult& r) {
        GameObject* go = r.gameObject.get();
        return go ? go->transform()->root()->gameObject()->name() : std::string("nothing");
    };
    // The centre and two opposite corners, 10 pixels in from the edges: the card must cover the
    // whole screen, not just its visible panel.
    for (glm::vec2 at : {glm::vec2(640, 360), glm::vec2(10, 10), glm::vec2(1270, 710)})
        EXPECT_EQ(rootOf(EventSystem::RaycastTop(at)), HouseAdNetwork::kCardName) << at.x << "," << at.y;

    // A full click takes three frames: the pointer arrives, the button goes down, the button comes
    // up. Beginning a new input frame after each keeps the down and up signals from lasting into
    // the next.
    auto click = [](glm::vec2 at) {
        auto& s = Input::Mutable();
        s.mouse = at;
        Frames(1);
        Input::BeginFrame();
        s.held[0] = true, s.down[0] = true;
        Frames(1);
        Input::BeginFrame();
        s.held[0] = false, s.up[0] = true;
        Frames(1);
        Input::BeginFrame();
    };
    // Comes to (1168, 628), in the upper right, measured from the screen's centre at (640, 360).
    // It has to follow the close button if the card's layout changes.
    const glm::vec2 closeAt{640 + 580 - 52, 360 + 320 - 52};
    events.clear();
    click(closeAt);
    EXPECT_TRUE(net->showing()) << "the close button is not there yet";
    EXPECT_EQ(events, std::vector<AdEventKind>{AdEventKind::clicked}) << "a press on the card is a click on the advert";
    RunFor(3.0);
    events.clear();
    // The same point as before, now past the 3 s: the button takes the press, so the record shows
    // hidden alone and no click on the advert.
    click(closeAt);
    EXPECT_FALSE(net->showing());
    EXPECT_EQ(events, std::vector<AdEventKind>{AdEventKind::hidden});
    // Input state is shared by the whole process, so it is put back before another test reads it.
    Input::Reset();
}

TEST_F(HouseAdNetworkTest, ShowingWithNothingReadyFailsTheDisplay) {
    Make(1);
    net->Show(AdFormat::rewarded, "v");
    // Only the last event is compared, because the initialised event is still in the record. A
    // failed show must leave neither a card nor a stopped clock behind.
    EXPECT_EQ(events.back(), AdEventKind::displayFailed);
    EXPECT_EQ(net->card(), nullptr);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(HouseAdNetworkTest, SoundIsHeldWhileACardIsUp) {
    auto backend = std::make_unique<SilentAudioBackend>();
    // The controller takes ownership on the next line; this pointer is good only until the backend
    // is replaced at the end of the test.
    SilentAudioBackend* silent = backend.get();
    AudioController::SetBackend(std::move(backend));
    GameObject* go = GameObject::Create("AudioController");
    auto* audio = go->AddComponent<AudioController>();
    AudioItem item;
    item.name = "tune";
    // Looped so that the music is still playing when the card has come and gone; a tune that ran
    // out would leave no voice to check.
    item.loop = AudioLoop::loopSubItem;
    item.subItems.push_back({AudioClip::FromSamples("tune", std::vector<float>(44100, 0.1f))});
    audio->GetOrCreateCategory("music")->AddItem(std::move(item));
    AudioObject* music = audio->PlayMusic("tune");
    ASSERT_NE(music, nullptr);

    Make(1);
    LoadAndWait(AdFormat::interstitial, "i");
    net->Show(AdFormat::interstitial, "i");
    // A paused voice can still be found but no longer counts as sounding, so the two checks
    // together tell a pause from a stop.
    EXPECT_TRUE(silent->Find(music->voice())->paused);
    EXPECT_TRUE(silent->Sounding().empty());
    RunFor(6.1);
    // The interstitial closed by itself at 6 s, and the same voice goes on; nothing in the test
    // resumes it.
    EXPECT_FALSE(silent->Find(music->voice())->paused);
    AudioController::SetBackend(nullptr);
}

TEST_F(HouseAdNetworkTest, TheBannerIsAStripAtTheBottom) {
    Make(1);
    net->CreateBanner("b", BannerPosition::bottomCenter);
    // Shown before it has loaded: there is no object yet, but the wish is remembered, and the
    // banner appears after the load without a second call.
    net->Show(AdFormat::banner, "b");
    EXPECT_EQ(net->banner(), nullptr) << "nothing to show before it loads";
    net->Load(AdFormat::banner, "b");
    RunFor(2.1);
    ASSERT_NE(net->banner(), nullptr);
    EXPECT_TRUE(net->banner()->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f) << "a banner does not stop the game";
    net->HideBanner("b");
    // Hiding only deactivates the strip and keeps its object; destroying it is what makes the
    // pointer null, checked a frame later.
    EXPECT_FALSE(net->banner()->activeSelf());
    net->DestroyBanner("b");
    Frames(1);
    EXPECT_EQ(net->banner(), nullptr);
}

TEST(HouseAdSettingsTest, EveryFaultNamesItsField) {
    const std::string good = R"({"fillRate":0.5,"loadSeconds":1,"interstitialSeconds":6,"closableAfterSeconds":3,
        "rewardedSeconds":15,"interstitialMessages":["a"],"rewardedMessages":["b"],"bannerMessages":["c"]})";
    struct Case {
        const char* from;
        const char* to;
        const char* field;
    };
    // Each row spoils one field of the good text: out of range, negative, longer than the 6 s
    // interstitial, an empty list, a missing field, a string where a list belongs.
    const Case cases[] = {
        {"\"fillRate\":0.5", "\"fillRate\":1.5", "house.fillRate"},
        {"\"loadSeconds\":1", "\"loadSeconds\":-1", "house.loadSeconds"},
        {"\"closableAfterSeconds\":3", "\"closableAfterSeconds\":7", "house.closableAfterSeconds"},
        {"\"rewardedMessages\":[\"b\"]", "\"rewardedMessages\":[]", "house.rewardedMessages"},
        {"\"rewardedSeconds\":15,", "", "house.rewardedSeconds"},
        {"\"bannerMessages\":[\"c\"]", "\"bannerMessages\":\"c\"", "house.bannerMessages"},
    };
    {
        // The unspoiled text is read first, so a failure in the loop can only come from the row's
        // own change.
        json::StrictReader r("Ads.json");
        HouseAdSettings::Read(r, *json::Parse(good), "house");
        EXPECT_TRUE(r.ok()) << r.error();
    }
    for (const Case& c : cases) {
        std::string text = good;
        // The row's text must occur in the good JSON letter for letter; if it is not found,
        // replace throws out_of_range.
        text.replace(text.find(c.from), std::string(c.from).size(), c.to);
        json::StrictReader r("Ads.json");
        HouseAdSettings::Read(r, *json::Parse(text), "house");
        EXPECT_FALSE(r.ok()) << c.field;
        // The message is built from the name given to the reader and the path passed to Read, as
        // in "Ads.json: house.fillRate".
        EXPECT_NE(r.error().find(std::string("Ads.json: ") + c.field), std::string::npos) << r.error();
    }
}

}  // namespace
