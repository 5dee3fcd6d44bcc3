/*
 * Plays the part of an advert service with adverts drawn by the game's own UI. Requests mostly
 * just record state; Tick, hooked in after each frame's update, answers them: it reports
 * initialisation, finishes loads by a random draw against the fill rate and advances the open
 * card. There is one load slot per format and one card at a time. An open card stops game time and
 * pauses sounds, so its own timing uses real time, and each way of ending it must go through
 * ReleaseGame.
 */
#include "platform/AdNetworkHouse.h"

#include <algorithm>
#include <cmath>

#include "platform/AudioManager.h"
#include "platform/Engine.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine {
namespace {

// The house look: a warm card on a dimmed screen, the game's green, an orange ring.
const glm::vec4 kDim{0.02f, 0.03f, 0.06f, 0.78f};
const glm::vec4 kCard{0.98f, 0.97f, 0.94f, 1.0f};
const glm::vec4 kInk{0.10f, 0.14f, 0.20f, 1.0f};
const glm::vec4 kMuted{0.36f, 0.40f, 0.46f, 1.0f};
const glm::vec4 kGreen{0.20f, 0.64f, 0.42f, 1.0f};
const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kBadge{0.24f, 0.54f, 0.96f, 1.0f};
const glm::vec4 kRing{0.96f, 0.55f, 0.12f, 1.0f};
const glm::vec4 kRingTrack{0.88f, 0.86f, 0.82f, 1.0f};
const glm::vec4 kClose{0.16f, 0.19f, 0.25f, 1.0f};
const glm::vec4 kStrip{0.08f, 0.16f, 0.30f, 0.96f};

constexpr int kCardOrder = 32000;  // above every game canvas
// Below the card's order, so an open card and its dimmed screen cover the banner.
constexpr int kBannerOrder = 31000;
constexpr float kRewardLinger = 1.0f;       // "Reward earned!" stays this long before the card closes
const glm::vec2 kCardSize{1160.0f, 640.0f};  // of the 1280x720 canvas

// A rectangle placed from one anchor point.
RectTransform* Place(GameObject* go, const glm::vec2& anchor, const glm::vec2& pivot, const glm::vec2& pos,
                     const glm::vec2& size) {
    return RectTransform::Of(go, anchor, pivot, pos, size);
}

// A plain coloured rectangle centred on its position. It takes no presses, so one laid over a
// button leaves that button pressable.
Image* Plate(const char* name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, glm::vec4 color,
             float radius) {
    GameObject* go = CreateUIObject(name, parent);
    Place(go, anchor, {0.5f, 0.5f}, pos, size);
    auto* img = go->AddComponent<Image>();
    img->set_color(color);
    img->set_cornerRadius(radius);
    img->set_raycastTarget(false);
    return img;
}

// Rich text is off so that a message from the settings appears exactly as written. Long text wraps
// within the width and may run past the bottom of its box instead of being cut.
Text* Label(const char* name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, int fontSize,
            glm::vec4 color, bool bold, const std::string& text) {
    GameObject* go = CreateUIObject(name, parent);
    Place(go, anchor, {0.5f, 0.5f}, pos, size);
    auto* t = go->AddComponent<Text>();
    t->set_fontSize(fontSize);
    t->set_fontStyle(bold ? FontStyle::bold : FontStyle::normal);
    t->set_alignment(TextAnchor::middleCenter);
    t->set_color(color);
    t->set_supportRichText(false);
    t->horizontalOverflow = HorizontalWrapMode::wrap;
    t->verticalOverflow = VerticalWrapMode::overflow;
    t->set_raycastTarget(false);
    t->set_text(text);
    return t;
}

// The root survives scene loads, so an advert stays up while the game changes scene. Sizes in this
// code are in units of the 1280x720 reference, scaled to the real screen.
GameObject* MakeCanvasRoot(const char* name, int order) {
    GameObject* go = CreateUIObject(name);
    auto* canvas = go->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::screenSpaceOverlay;
    canvas->sortingOrder = order;
    canvas->uiScaleMode = ScaleMode::scaleWithScreenSize;
    canvas->referenceResolution = {1280.0f, 720.0f};
    canvas->matchWidthOrHeight = 0.5f;
    go->AddComponent<GraphicRaycaster>();
    GameObject::DontDestroyOnLoad(go);
    return go;
}

// The game's emblem on the cards: a green disc with a white cross.
void Emblem(Transform* parent, glm::vec2 pos, float size) {
    // The bars are children of the disc and proportional to it: a size of 190 gives a cross 117.8
    // long with arms 41.8 thick.
    Image* disc = Plate("Emblem", parent, {0.5f, 0.5f}, pos, {size, size}, kGreen, 0);
    disc->set_sprite("circle");
    Plate("CrossV", disc->transform(), {0.5f, 0.5f}, {0, 0}, {size * 0.22f, size * 0.62f}, kWhite, 4);
    Plate("CrossH", disc->transform(), {0.5f, 0.5f}, {0, 0}, {size * 0.62f, size * 0.22f}, kWhite, 4);
}

}  // namespace

// Reads the fields first and checks their values afterwards. Problems go to the reader, and the
// settings are returned either way, so the caller has to look at r.ok() before using them.
HouseAdSettings HouseAdSettings::Read(json::StrictReader& r, const json::Value& object, std::string_view path) {
    HouseAdSettings s;
    r.Read(object, path, "fillRate", s.fillRate);
    r.Read(object, path, "loadSeconds", s.loadSeconds);
    r.Read(object, path, "interstitialSeconds", s.interstitialSeconds);
    r.Read(object, path, "closableAfterSeconds", s.closableAfterSeconds);
    r.Read(object, path, "rewardedSeconds", s.rewardedSeconds);
    r.Read(object, path, "interstitialMessages", s.interstitialMessages);
    r.Read(object, path, "rewardedMessages", s.rewardedMessages);
    r.Read(object, path, "bannerMessages", s.bannerMessages);
    // With an error already recorded, the range checks are skipped, so they don't add complaints
    // about values that may not have been read.
    if (!r.ok()) return s;
    using R = json::StrictReader;
    // Written as "not within the range" so that a NaN, which fails every comparison, is refused as
    // well.
    if (!(s.fillRate >= 0.0f && s.fillRate <= 1.0f)) r.Fail(R::Join(path, "fillRate"), "expected a rate from 0 to 1");
    const std::pair<const char*, float> times[] = {{"loadSeconds", s.loadSeconds},
                                                   {"interstitialSeconds", s.interstitialSeconds},
                                                   {"closableAfterSeconds", s.closableAfterSeconds},
                                                   {"rewardedSeconds", s.rewardedSeconds}};
    // Zero is allowed and 3600 itself is not.
    for (const auto& [key, v] : times)
        if (!(v >= 0.0f && v < 3600.0f)) r.Fail(R::Join(path, key), "expected seconds from 0 to 3600");
    // With closing allowed after 8 s on a card of 5 s, the card would end before its close button
    // ever appeared. Equal values pass.
    if (s.interstitialSeconds < s.closableAfterSeconds)
        r.Fail(R::Join(path, "closableAfterSeconds"), "expected at most interstitialSeconds");
    // NextMessage takes an index modulo the list's size, so an empty list must not get through.
    const std::pair<const char*, const std::vector<std::string>*> lists[] = {
        {"interstitialMessages", &s.interstitialMessages},
        {"rewardedMessages", &s.rewardedMessages},
        {"bannerMessages", &s.bannerMessages}};
    for (const auto& [key, v] : lists)
        if (v->empty()) r.Fail(R::Join(path, key), "expected at least one message");
    r.WarnUnknown(object, path,
                  {"fillRate", "loadSeconds", "interstitialSeconds", "closableAfterSeconds", "rewardedSeconds",
                   "interstitialMessages", "rewardedMessages", "bannerMessages"});
    return s;
}

// The seed fixes the sequence of fill draws, so the same seed and the same order of finished loads
// give the same outcomes.
HouseAdNetwork::HouseAdNetwork(HouseAdSettings settings, std::uint64_t seed)
    : m_Settings(std::move(settings)), m_Rng(seed) {
    // Settings need not come from Read, so the lists are made non-empty here too; NextMessage
    // would otherwise divide by zero.
    if (m_Settings.interstitialMessages.empty()) m_Settings.interstitialMessages.push_back("Wardwalk");
    if (m_Settings.rewardedMessages.empty()) m_Settings.rewardedMessages.push_back("Wardwalk");
    if (m_Settings.bannerMessages.empty()) m_Settings.bannerMessages.push_back("Wardwalk");
    // The hook captures this object, which is why the destructor removes it before anything else.
    m_Hook = Engine::AddHook(FramePhase::afterUpdate, [this] { Tick(); });
}

HouseAdNetwork::~HouseAdNetwork() {
    Engine::RemoveHook(m_Hook);
    if (m_Card.showing) {
        // Without this, a network replaced while a card is open would leave the game frozen and
        // its sounds paused. No `hidden` is raised on this path.
        ReleaseGame();
        if (GameObject* go = m_Card.go.get()) GameObject::Destroy(go);
    }
    if (GameObject* go = m_Banner.go.get()) GameObject::Destroy(go);
}

// The house network has no account: the key is accepted and not kept.
void HouseAdNetwork::SetSdkKey(const std::string&) {}

void HouseAdNetwork::Initialize() {
    // Repeated calls before the next frame set the same flag, and later ones are ignored, so
    // `initialized` is raised once.
    if (m_Initialized) return;
    m_InitPending = true;  // answered on the next frame, as a service that starts up would
}

// Only records the request. The strip is built once the banner is both visible and loaded,
// whichever of the two comes last: Show handles one order, Tick the other.
void HouseAdNetwork::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    m_Banner.unit = adUnitId;
    m_Banner.position = position;
    m_Banner.created = true;
    UnitOf(AdFormat::banner).id = adUnitId;
}

void HouseAdNetwork::Load(AdFormat format, const std::string& adUnitId) {
    Unit& u = UnitOf(format);
    // This refusal is raised inside the call itself; loads that are accepted get their answer from
    // Tick.
    if (!m_Initialized || adUnitId.empty()) {
        Raise(AdEventKind::loadFailed, format, adUnitId, {-1, "the network is not initialised"});
        return;
    }
    // A different id takes over the format's slot and drops the load or advert the old id had
    // there.
    if (u.id != adUnitId) u = Unit{adUnitId};
    if (u.loading || u.ready) return;
    u.loading = true;
    // Real time keeps running while a card holds the game at time scale zero, so a load can finish
    // behind an open card. With loadSeconds 2, a load asked for at 10.0 is answered by the first
    // Tick at or after 12.0.
    u.loadDoneAt = Time::realtimeSinceStartupAsDouble() + m_Settings.loadSeconds;
}

bool HouseAdNetwork::IsReady(AdFormat format, const std::string& adUnitId) const {
    const Unit& u = m_Units[static_cast<int>(format)];
    // While a card is open no full-screen advert counts as ready, which keeps a second card from
    // opening over it. A loaded advert keeps its flag and is ready again once the card closes.
    return u.ready && u.id == adUnitId && !(format != AdFormat::banner && m_Card.showing);
}

void HouseAdNetwork::Show(AdFormat format, const std::string& adUnitId) {
    if (format == AdFormat::banner) {
        // A banner that was not created, or was created for another id, is ignored without an
        // event.
        if (!m_Banner.created || m_Banner.unit != adUnitId) return;
        m_Banner.visible = true;
        if (UnitOf(AdFormat::banner).ready) BuildBanner();
        return;
    }
    if (!IsReady(format, adUnitId)) {
        Raise(AdEventKind::displayFailed, format, adUnitId, {-2, "no advert ready"});
        return;
    }
    // The slot is emptied before any event goes out, so a handler can already ask for the next
    // Load; a slot still marked ready would ignore it.
    UnitOf(format).ready = false;
    OpenCard(format, adUnitId);
    Raise(AdEventKind::displayed, format, adUnitId);
}

void HouseAdNetwork::HideBanner(const std::string& adUnitId) {
    if (m_Banner.unit != adUnitId) return;
    // The strip and the loaded advert are kept, so a later Show only switches the strip on again.
    m_Banner.visible = false;
    if (GameObject* go = m_Banner.go.get()) go->SetActive(false);
}

void HouseAdNetwork::DestroyBanner(const std::string& adUnitId) {
    if (m_Banner.unit != adUnitId) return;
    if (GameObject* go = m_Banner.go.get()) GameObject::Destroy(go);
    // Resetting both records also forgets the creation and any load under way; the banner needs
    // CreateBanner and Load again.
    m_Banner = Strip{};
    UnitOf(AdFormat::banner) = Unit{};
}

float HouseAdNetwork::rewardedSecondsLeft() const {
    if (!m_Card.showing || m_Card.format != AdFormat::rewarded) return 0;
    // Held at zero during the moment the finished card lingers. Zero is also the answer when no
    // rewarded card is up, so it does not by itself mean a reward was earned.
    const double left = m_Settings.rewardedSeconds - (Time::realtimeSinceStartupAsDouble() - m_Card.shownAt);
    return static_cast<float>(std::max(0.0, left));
}

void HouseAdNetwork::PressClose() {
    if (!m_Card.showing) return;
    GameObject* close = m_Card.closeButton.get();
    // Follows what the player could do: while an interstitial's close button is still hidden, the
    // press does nothing.
    if (!close || !close->activeInHierarchy()) return;
    CloseCard();
}

const std::string& HouseAdNetwork::NextMessage(AdFormat format) {
    const auto& list = format == AdFormat::interstitial ? m_Settings.interstitialMessages
                       : format == AdFormat::rewarded   ? m_Settings.rewardedMessages
                                                        : m_Settings.bannerMessages;
    // Each format has its own counter, so they rotate independently. A list of three gives 0, 1, 2
    // and then 0 again.
    std::size_t& i = m_NextMessage[static_cast<int>(format)];
    const std::string& m = list[i % list.size()];
    ++i;
    return m;
}

void HouseAdNetwork::Tick() {
    const double now = Time::realtimeSinceStartupAsDouble();
    if (m_InitPending) {
        m_InitPending = false;
        // Set before the event, so that a handler can call Load straight from `initialized`
        // without being refused.
        m_Initialized = true;
        Raise(AdEventKind::initialized, AdFormat::banner, {});
    }
    for (int f = 0; f < 3; ++f) {
        Unit& u = m_Units[f];
        if (!u.loading || now < u.loadDoneAt) continue;
        // Cleared before the outcome is raised, so a handler may ask for a new load from within
        // `loadFailed`.
        u.loading = false;
        const auto format = static_cast<AdFormat>(f);
        // The draw lies in [0, 1) and the test is strictly less, so a rate of 1 fills each time
        // and a rate of 0 never does.
        if (std::uniform_real_distribution<double>(0.0, 1.0)(m_Rng) < m_Settings.fillRate) {
            u.ready = true;
            // The game asked for the banner before it had loaded; this is where it finally
            // appears.
            if (format == AdFormat::banner && m_Banner.visible) BuildBanner();
            Raise(AdEventKind::loaded, format, u.id);
        } else {
            Raise(AdEventKind::loadFailed, format, u.id, {204, "no fill"});
        }
    }
    if (m_Card.showing) StepCard(now);
}

// --- the cards ---

void HouseAdNetwork::OpenCard(AdFormat format, const std::string& unit) {
    // Every field of the previous card has to be reset here or in BuildCard, as the same record is
    // used again.
    m_Card.format = format;
    m_Card.unit = unit;
    m_Card.showing = true;
    m_Card.rewarded = false;
    m_Card.closeAt = -1;
    m_Card.shownAt = Time::realtimeSinceStartupAsDouble();
    BuildCard(format);
    HoldGame();
    // A first step at zero elapsed time fills in the footer, ring and number, which BuildCard
    // leaves blank, so the card is complete on its first frame.
    StepCard(m_Card.shownAt);
}

void HouseAdNetwork::BuildCard(AdFormat format) {
    // Parts are created from back to front, each drawn over the ones before it.
    GameObject* root = MakeCanvasRoot(kCardName, kCardOrder);
    m_Card.go = root;
    Transform* rt = root->transform();

    // The dimmed screen takes every press, so nothing behind the card can be touched.
    GameObject* dim = CreateUIObject("Dim", rt);
    RectTransform::Of(dim)->Stretch();
    auto* dimImg = dim->AddComponent<Image>();
    dimImg->set_color(kDim);

    // The card fills the screen but for a margin, as an advert does on a phone.
    GameObject* card = CreateUIObject("Card", rt);
    Place(card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, kCardSize);
    auto* cardImg = card->AddComponent<Image>();
    cardImg->set_color(kCard);
    cardImg->set_cornerRadius(36);
    auto* cardButton = card->AddComponent<Button>();
    // The whole card is one large button that reports a click; without a transition it does not
    // change its look when pressed.
    cardButton->transition = Selectable::Transition::none;
    cardButton->onClick.AddListener([this] {
        // The unit and format are read at the time of the press, and a press after the card has
        // closed is not reported.
        if (m_Card.showing) Raise(AdEventKind::clicked, m_Card.format, m_Card.unit);
    });
    Transform* ct = card->transform();

    Image* badge = Plate("Badge", ct, {0.0f, 1.0f}, {70, -48}, {84, 40}, kBadge, 10);
    Label("BadgeText", badge->transform(), {0.5f, 0.5f}, {0, 0}, {84, 40}, 22, kWhite, true, "Ad");
    Label("Title", ct, {0.5f, 1.0f}, {0, -66}, {700, 70}, 56, kInk, true, "Wardwalk");

    const std::string& message = NextMessage(format);
    if (format == AdFormat::interstitial) {
        Emblem(ct, {0, 96}, 190);
        Label("Message", ct, {0.5f, 0.5f}, {0, -96}, {960, 130}, 40, kInk, false, message);
        m_Card.ring = {};
        m_Card.seconds = {};
    } else {
        // The countdown: an orange ring over a pale track, the seconds left in its middle. The
        // disc sprite rounds the radial wipe.
        Image* track = Plate("RingTrack", ct, {0.5f, 0.5f}, {0, 96}, {220, 220}, kRingTrack, 0);
        track->set_sprite("circle");
        Image* ring = Plate("Ring", ct, {0.5f, 0.5f}, {0, 96}, {220, 220}, kRing, 0);
        ring->set_sprite("circle");
        ring->set_type(Image::Type::filled);
        ring->set_fillMethod(Image::FillMethod::radial360);
        ring->set_fillOrigin(2);
        ring->set_fillClockwise(true);
        m_Card.ring = ring;
        // A disc in the card's colour hides the middle of the ring: 168 inside 220 leaves a band
        // 26 wide. It has to come after the ring and before the number.
        Image* hole = Plate("RingHole", ct, {0.5f, 0.5f}, {0, 96}, {168, 168}, kCard, 0);
        hole->set_sprite("circle");
        m_Card.seconds = Label("Seconds", ct, {0.5f, 0.5f}, {0, 96}, {168, 90}, 64, kInk, true, "");
        Label("Message", ct, {0.5f, 0.5f}, {0, -96}, {960, 110}, 40, kInk, false, message);
    }
    // Left empty on purpose: StepCard takes an empty footer as the sign that the rewarded prompt
    // has not been written yet.
    m_Card.footer = Label("Footer", ct, {0.5f, 0.0f}, {0, 60}, {960, 44}, 28, kMuted, false, "");

    // The close button in the card's top-right corner.
    GameObject* close = CreateUIObject("CloseButton", ct);
    Place(close, {1.0f, 1.0f}, {0.5f, 0.5f}, {-52, -52}, {72, 72});
    auto* closeImg = close->AddComponent<Image>();
    closeImg->set_color(kClose);
    closeImg->set_cornerRadius(36);
    auto* closeButton = close->AddComponent<Button>();
    closeButton->onClick.AddListener([this] { CloseCard(); });
    Label("CloseText", close->transform(), {0.5f, 0.5f}, {0, 2}, {72, 72}, 42, kWhite, true, "\u00D7");
    m_Card.closeButton = close;
    // A rewarded card can be closed from the start, at the cost of the reward if time remains. An
    // interstitial's button stays hidden until StepCard finds it closable.
    close->SetActive(format == AdFormat::rewarded);
}

// Derives the card's whole state from the real time since it opened, so a long frame skips ahead
// instead of stretching the advert.
void HouseAdNetwork::StepCard(double now) {
    if (!m_Card.go) {
        // The card went with the world (a reset): nothing to report, only the game to let go.
        ReleaseGame();
        m_Card.showing = false;
        return;
    }
    const double elapsed = now - m_Card.shownAt;
    if (m_Card.format == AdFormat::interstitial) {
        // With closing allowed after 5 s, 3.2 s in leaves 1.8, shown as "2 s". The button and the
        // footer switch together when this reaches zero.
        const double untilClosable = m_Settings.closableAfterSeconds - elapsed;
        if (GameObject* close = m_Card.closeButton.get()) close->SetActive(untilClosable <= 0);
        if (Text* footer = m_Card.footer.get())
            footer->set_text(untilClosable > 0
                                 ? "You can close this in " + std::to_string(static_cast<int>(std::ceil(untilClosable))) + " s"
                                 : "Tap \u00D7 to go back to your hospital");
        // An interstitial ends by itself at this time, even if nobody presses close.
        if (elapsed >= m_Settings.interstitialSeconds) CloseCard();
        return;
    }
    // For a 15 s video, 4.3 s in leaves 10.7: the number reads 11 and the ring is about 71% full.
    // Rounding up keeps "1" on screen through the last second.
    const double left = std::max(0.0, m_Settings.rewardedSeconds - elapsed);
    // A video length of zero is allowed by the settings, hence the test before dividing.
    const float fraction =
        m_Settings.rewardedSeconds > 0 ? static_cast<float>(left / m_Settings.rewardedSeconds) : 0.0f;
    if (Image* ring = m_Card.ring.get()) ring->set_fillAmount(fraction);
    if (Text* seconds = m_Card.seconds.get()) {
        const std::string s = left > 0 ? std::to_string(static_cast<int>(std::ceil(left))) : "\u2713";
        // The step runs each frame, but the text is touched only when the displayed number
        // changes.
        if (seconds->text() != s) seconds->set_text(s);
    }
    if (!m_Card.rewarded && left <= 0) {
        // Set before the event so that the reward is given once per card.
        m_Card.rewarded = true;
        // A reward earned at 15.0 closes the card at the first step from 16.0 on, unless the
        // player closes it sooner.
        m_Card.closeAt = now + kRewardLinger;
        if (Text* footer = m_Card.footer.get()) footer->set_text("Reward earned!");
        Raise(AdEventKind::rewardReceived, AdFormat::rewarded, m_Card.unit);
        // The handler may have closed this card or opened another, so nothing more is read from it
        // in this step.
        return;
    }
    if (!m_Card.rewarded) {
        if (Text* footer = m_Card.footer.get())
            if (footer->text().empty()) footer->set_text("Watch to the end to earn your reward");
    }
    if (m_Card.rewarded && now >= m_Card.closeAt) CloseCard();
}

void HouseAdNetwork::CloseCard() {
    if (!m_Card.showing) return;
    // Cleared first, so a repeated call returns at the top and `hidden` is raised once.
    m_Card.showing = false;
    ReleaseGame();
    if (GameObject* go = m_Card.go.get()) GameObject::Destroy(go);
    m_Card.go = {};
    const AdFormat format = m_Card.format;
    const std::string unit = m_Card.unit;
    // Raised last, with the game running again and the card gone, so a handler may show the next
    // advert right away.
    Raise(AdEventKind::hidden, format, unit);
}

void HouseAdNetwork::HoldGame() {
    // If the game was already paused, zero is what gets saved, and it stays paused after the
    // advert.
    m_Card.heldTimeScale = Time::timeScale();
    Time::set_timeScale(0.0f);
    m_Card.heldVoices.clear();
    if (auto* audio = GameObject::FindObjectOfType<AudioController>()) {
        AudioBackend& backend = AudioController::Backend();
        // Only voices playing at this moment are paused and listed; a sound already stopped by the
        // game is not started again by ReleaseGame.
        for (AudioObject* o : audio->Playing())
            if (o->voice() != 0 && o->isPlaying()) {
                backend.PauseVoice(o->voice(), true);
                m_Card.heldVoices.push_back(o->voice());
            }
    }
}

void HouseAdNetwork::ReleaseGame() {
    // If something else set a time scale while the card was up, that newer value is left alone.
    if (Time::timeScale() == 0.0f) Time::set_timeScale(m_Card.heldTimeScale);
    AudioBackend& backend = AudioController::Backend();
    for (std::uint32_t v : m_Card.heldVoices) backend.PauseVoice(v, false);
    // Emptied so that a second release cannot resume these voices again.
    m_Card.heldVoices.clear();
}

// --- the banner ---

void HouseAdNetwork::BuildBanner() {
    // Can be called repeatedly: the strip is built if it does not exist, otherwise only its
    // visibility is brought up to date.
    GameObject* go = m_Banner.go.get();
    if (!go) {
        go = MakeCanvasRoot(kBannerName, kBannerOrder);
        m_Banner.go = go;
        const bool top = m_Banner.position == BannerPosition::topCenter;
        GameObject* strip = CreateUIObject("Strip", go->transform());
        RectTransform* rt = RectTransform::Of(strip);
        // Anchored from the left edge to the right, so the width delta of 0 below means the full
        // screen width. Anchor and pivot share the same edge, which keeps the strip's 64 units of
        // height on screen at the top or the bottom.
        rt->SetAnchors({0.0f, top ? 1.0f : 0.0f}, {1.0f, top ? 1.0f : 0.0f});
        rt->set_pivot({0.5f, top ? 1.0f : 0.0f});
        rt->set_sizeDelta({0, 64});
        rt->set_anchoredPosition({0, 0});
        auto* img = strip->AddComponent<Image>();
        img->set_color(kStrip);
        auto* button = strip->AddComponent<Button>();
        button->transition = Selectable::Transition::none;
        button->onClick.AddListener([this] { Raise(AdEventKind::clicked, AdFormat::banner, m_Banner.unit); });
        Image* badge = Plate("Badge", strip->transform(), {0.0f, 0.5f}, {52, 0}, {60, 30}, kBadge, 8);
        Label("BadgeText", badge->transform(), {0.5f, 0.5f}, {0, 0}, {60, 30}, 18, kWhite, true, "Ad");
        GameObject* label = CreateUIObject("Message", strip->transform());
        RectTransform* lr = RectTransform::Of(label);
        lr->Stretch();
        // 200 narrower than the strip, to keep the message off the badge, whose right edge lies at
        // 52 + 30 = 82.
        lr->set_sizeDelta({-200, 0});
        auto* text = label->AddComponent<Text>();
        text->set_fontSize(24);
        text->set_alignment(TextAnchor::middleCenter);
        text->set_color(kWhite);
        text->set_supportRichText(false);
        text->set_raycastTarget(false);
        text->set_text(NextMessage(AdFormat::banner));
        // Raised once per strip built, not each time it is shown again; the message is also chosen
        // only then.
        Raise(AdEventKind::revenuePaid, AdFormat::banner, m_Banner.unit);
    }
    // Uses the recorded wish, so a strip hidden by HideBanner comes back only through Show.
    go->SetActive(m_Banner.visible);
}

}  // namespace engine
