#pragma once
// The ad network that ships: the game's own house adverts, drawn with the UI kit over everything.
//
//   interstitial  a full-screen card with a message about the game; its close button appears after
//                 `closableAfterSeconds`, and the card closes by itself after `interstitialSeconds`
//   rewarded      a card with a countdown ring over `rewardedSeconds`; the reward is granted only
//                 when the ring runs out (then the card closes a moment later); closing it early
//                 (the button is there from the start) grants nothing
//   banner        a strip along the bottom of the screen
//
// Loads behave like a real network's: each takes `loadSeconds` of real time and is filled with the
// chance `fillRate`, else it fails ("no fill"), so the game's retry and back-off run for real.
// While a card is up the game behind it stands still: the time scale is held at 0 (game time,
// fixed steps and game-time tweens stop) and every sound playing is paused, as when the game goes
// to the background; both come back when the card closes, before `hidden` is raised. The cards
// count on real time, which a headless run advances by its frame time, so there an advert
// completes after its length in frames of game time.
//
// Events are raised on the main thread, from the frame hook (`afterUpdate`) and from Show.
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AdNetwork.h"
#include "platform/GameObject.h"
#include "platform/Json.h"

namespace engine {

class Button;
class Image;
class Text;

struct HouseAdSettings {
    float fillRate = 0.85f;           // 0..1: the chance that a load is filled
    float loadSeconds = 2.0f;         // real time a load takes
    float interstitialSeconds = 6.0f; // the interstitial closes by itself after this
    float closableAfterSeconds = 3.0f;
    float rewardedSeconds = 15.0f;    // the countdown that earns the reward
    std::vector<std::string> interstitialMessages;
    std::vector<std::string> rewardedMessages;
    std::vector<std::string> bannerMessages;

    // Reads every field of `object` (at `path` in the reader's file): a missing field, a rate
    // outside 0..1, a negative time or an empty message list is a fault naming the field.
    static HouseAdSettings Read(json::StrictReader& reader, const json::Value& object, std::string_view path);
};

class HouseAdNetwork final : public AdNetwork {
public:
    // `seed` drives the fill draws (its own stream: adverts never disturb the game's random numbers).
    HouseAdNetwork(HouseAdSettings settings, std::uint64_t seed);
    ~HouseAdNetwork() override;

    void SetSdkKey(const std::string& key) override;
    void Initialize() override;
    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void Load(AdFormat format, const std::string& adUnitId) override;
    bool IsReady(AdFormat format, const std::string& adUnitId) const override;
    void Show(AdFormat format, const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void DestroyBanner(const std::string& adUnitId) override;

    const HouseAdSettings& settings() const { return m_Settings; }
    // The card on screen (interstitial or rewarded), or none; the banner's strip.
    GameObject* card() const { return m_Card.go.get(); }
    GameObject* banner() const { return m_Banner.go.get(); }
    bool showing() const { return m_Card.showing; }
    AdFormat showingFormat() const { return m_Card.format; }
    // Seconds left on the rewarded countdown (0 when none runs).
    float rewardedSecondsLeft() const;
    // Presses the card's close button, as the player would (tests and the automatic player).
    void PressClose();
    // Cards and strip by name: "HouseAd" (its root), "HouseAdBanner".
    static constexpr const char* kCardName = "HouseAd";
    static constexpr const char* kBannerName = "HouseAdBanner";

private:
    struct Unit {
        std::string id;
        bool loading = false;
        bool ready = false;
        double loadDoneAt = 0;
    };
    struct Card {
        ObjectRef<GameObject> go;
        ObjectRef<Image> ring;
        ObjectRef<Text> seconds;
        ObjectRef<Text> footer;
        ObjectRef<GameObject> closeButton;
        bool showing = false;
        AdFormat format = AdFormat::interstitial;
        std::string unit;
        double shownAt = 0;
        double closeAt = -1;  // set once the reward is granted
        bool rewarded = false;
        float heldTimeScale = 1;
        std::vector<std::uint32_t> heldVoices;
    };
    struct Strip {
        ObjectRef<GameObject> go;
        std::string unit;
        BannerPosition position = BannerPosition::bottomCenter;
        bool created = false;
        bool visible = false;
    };

    void Tick();
    Unit& UnitOf(AdFormat format) { return m_Units[static_cast<int>(format)]; }
    const std::string& NextMessage(AdFormat format);
    void OpenCard(AdFormat format, const std::string& unit);
    void BuildCard(AdFormat format);
    void StepCard(double now);
    void CloseCard();
    void HoldGame();
    void ReleaseGame();
    void BuildBanner();

    HouseAdSettings m_Settings;
    std::mt19937_64 m_Rng;
    int m_Hook = 0;
    bool m_InitPending = false;
    bool m_Initialized = false;
    Unit m_Units[3];
    std::size_t m_NextMessage[3] = {0, 0, 0};
    Card m_Card;
    Strip m_Banner;
};

}  // namespace engine
