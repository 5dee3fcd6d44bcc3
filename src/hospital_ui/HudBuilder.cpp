/*
 * Makes the hospital HUD in code. Small helpers create a rectangle, a plate, a label or a canvas;
 * the Build functions compose the counters and the sound button from them and hand each component
 * the texts and rectangles it drives; BuildHospitalHud joins it all and returns pointers to the
 * main parts. Order counts in two places: templates are registered before the pools look them up,
 * and on the overlay canvas later siblings draw over earlier ones, which is why the tutorial and
 * the offer panels come last.
 */
#include "hospital_ui/HudBuilder.h"

#include <glm/glm.hpp>

#include "framework/PoolContainer.h"
#include "framework/UIButton.h"
#include "hospital_ui/UI_MiniGameBtn.h"
#include "hospital_ui/CameraManager.h"
#include "hospital_ui/MainUIManager.h"
#include "hospital_ui/NextGoalArrow.h"
#include "hospital_ui/PanelParts.h"
#include "hospital_ui/Panel_CashBox.h"
#include "hospital_ui/Panel_SpecialLevelup.h"
#include "hospital_ui/Panel_Settings.h"
#include "hospital_ui/ParticleManager.h"
#include "hospital_ui/UI_Cash.h"
#include "hospital_ui/UI_Exp.h"
#include "hospital_ui/UI_Sound.h"
#include "hospital_ui/TutorialManager.h"
#include "hospital_ui/UI_Tip.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Prefab.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using engine::GameObject;
using engine::RectTransform;

// The HUD's palette: dark translucent plates that read over the bright floor, warm accents.
const glm::vec4 kPlate{0.06f, 0.08f, 0.13f, 0.55f};
using PanelParts::kWhite;
const glm::vec4 kBill{0.33f, 0.74f, 0.36f, 1.0f};
const glm::vec4 kBillDark{0.16f, 0.45f, 0.2f, 1.0f};
const glm::vec4 kBadge{0.24f, 0.54f, 0.96f, 1.0f};
const glm::vec4 kBarFill{0.95f, 0.52f, 0.1f, 1.0f};  // deep enough for the white count over it
const glm::vec4 kOffMark{0.93f, 0.25f, 0.22f, 1.0f};

// A rectangle placed from one anchor point.
RectTransform* Place(GameObject* go, const glm::vec2& anchor, const glm::vec2& pivot, const glm::vec2& pos,
                     const glm::vec2& size) {
    return RectTransform::Of(go, anchor, pivot, pos, size);
}

// A plain coloured rectangle that lets the pointer through, so decoration never takes a tap meant
// for what lies under it. A radius of half the height gives round ends, as with the cash plate: 64
// high, radius 32.
engine::Image* Panel(const char* name, engine::Transform* parent, const glm::vec2& anchor, const glm::vec2& pivot,
                     const glm::vec2& pos, const glm::vec2& size, const glm::vec4& color, float radius) {
    GameObject* go = engine::CreateUIObject(name, parent);
    Place(go, anchor, pivot, pos, size);
    auto* img = go->AddComponent<engine::Image>();
    img->set_color(color);
    img->set_cornerRadius(radius);
    img->set_raycastTarget(false);
    return img;
}

// The label fills its parent, so its place is set by the parent's rectangle and the alignment.
// Horizontal overflow keeps a growing number on one line instead of wrapping it.
engine::Text* Label(const char* name, engine::Transform* parent, int fontSize, engine::TextAnchor alignment) {
    GameObject* go = engine::CreateUIObject(name, parent);
    RectTransform::Of(go)->Stretch();
    auto* text = go->AddComponent<engine::Text>();
    text->set_fontSize(fontSize);
    text->set_fontStyle(engine::FontStyle::bold);
    text->set_alignment(alignment);
    text->set_color(kWhite);
    text->horizontalOverflow = engine::HorizontalWrapMode::overflow;
    text->set_raycastTarget(false);
    return text;
}

// A root canvas with what the HUD needs on it: the raycaster lets its buttons receive the pointer,
// and the CanvasGroup is what MainUIManager::set_showAll fades and blocks; a canvas without one is
// skipped there. The match of 0.5 gives width and height equal weight on screens that are not
// 16:9.
engine::Canvas* MakeCanvas(const char* name, engine::RenderMode mode, int order) {
    GameObject* go = engine::CreateUIObject(name);
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->renderMode = mode;
    canvas->sortingOrder = order;
    canvas->uiScaleMode = engine::ScaleMode::scaleWithScreenSize;
    canvas->referenceResolution = {1280.0f, 720.0f};
    canvas->matchWidthOrHeight = 0.5f;
    go->AddComponent<engine::GraphicRaycaster>();
    go->AddComponent<engine::CanvasGroup>();
    return canvas;
}

// Anchors run from 0 to 1 with y upwards, so an element hung from a top corner needs a negative y
// to move down into the screen.
const glm::vec2 kTopLeft{0.0f, 1.0f};
const glm::vec2 kTopRight{1.0f, 1.0f};
const glm::vec2 kLeftMiddle{0.0f, 0.5f};
const glm::vec2 kCentre{0.5f, 0.5f};

UI_Cash* BuildCash(engine::Transform* hud) {
    engine::Image* plate = Panel("Cash", hud, kTopLeft, kTopLeft, {24, -20}, {260, 64}, kPlate, 32);
    engine::Transform* t = plate->transform();
    // A banknote: a green bill with a darker band and a "$".
    engine::Image* bill = Panel("Icon", t, kLeftMiddle, kLeftMiddle, {14, 0}, {50, 34}, kBill, 6);
    Panel("Band", bill->transform(), kCentre, kCentre, {0, 0}, {22, 34}, kBillDark, 0);
    Label("Sign", bill->transform(), 24, engine::TextAnchor::middleCenter)->set_text("$");
    GameObject* textBox = engine::CreateUIObject("Text", t);
    RectTransform* box = RectTransform::Of(textBox);
    // With the anchors stretched over the plate, sizeDelta is added to the plate's size: 260 - 86
    // = 174 wide. The right pivot at -10 puts the box from 76 to 250, which leaves 12 units after
    // the bill, whose right edge is at 14 + 50 = 64. Changing the icon or the plate means working
    // these out again.
    box->SetAnchors({0, 0}, {1, 1});
    box->set_sizeDelta({-86, 0});  // from the icon's right edge to the plate's
    box->set_pivot({1.0f, 0.5f});
    box->set_anchoredPosition({-10, 0});
    engine::Text* amount = Label("Amount", textBox->transform(), 36, engine::TextAnchor::middleLeft);
    amount->set_text("0");
    auto* cash = plate->gameObject()->AddComponent<UI_Cash>();
    cash->m_CashTxt = amount;
    return cash;
}

UI_Exp* BuildExp(engine::Transform* hud) {
    GameObject* root = engine::CreateUIObject("Exp", hud);
    // The cash plate ends 20 + 64 = 84 units below the top, so -96 leaves a gap of 12. The width
    // of 320 is the bar's offset of 40 plus its 280.
    Place(root, kTopLeft, kTopLeft, {24, -96}, {320, 60});
    engine::Transform* t = root->transform();
    // The bar first, so that the badge overlaps its left end.
    engine::Image* back = Panel("Bar", t, kLeftMiddle, kLeftMiddle, {40, 0}, {280, 36}, kPlate, 18);
    const float inset = 5;
    // Both numbers are widths: x for an empty bar, y for a full one, here 280 - 30 - 5 = 245. The
    // fill starts 30 units into the bar, so when full it ends at 275, one inset short of the bar's
    // end. The badge covers the first 20 units of the bar, so even the empty pill stays in sight.
    const glm::vec2 barSize{26.0f, 280.0f - 30.0f - inset};  // empty: a small pill; full: to the end
    engine::Image* fill =
        Panel("Fill", back->transform(), kLeftMiddle, kLeftMiddle, {30, 0}, {barSize.x, 26}, kBarFill, 13);
    engine::Text* expText = Label("ExpText", back->transform(), 22, engine::TextAnchor::middleCenter);
    // Moved right because the badge hides the bar's left end, which would make a centred count
    // look off to the left.
    RectTransform::Of(expText->gameObject())->set_anchoredPosition({14, 0});
    expText->set_text("0/0");
    engine::Image* badge = Panel("Level", t, kLeftMiddle, kLeftMiddle, {0, 0}, {60, 60}, kBadge, 30);
    Panel("Ring", badge->transform(), kCentre, kCentre, {0, 0}, {48, 48}, glm::vec4(1, 1, 1, 0.18f), 24);
    engine::Text* level = Label("LevelText", badge->transform(), 30, engine::TextAnchor::middleCenter);
    level->set_text("1");

    auto* exp = root->AddComponent<UI_Exp>();
    exp->m_ExpTxt = expText;
    exp->m_LevelTxt = level;
    exp->m_Bar = fill->rectTransform();
    exp->m_BarSize = barSize;
    return exp;
}

UI_Sound* BuildSound(engine::Transform* hud) {
    GameObject* go = engine::CreateUIObject("Sound", hud);
    Place(go, kTopRight, kTopRight, {-24, -20}, {72, 72});
    // Not made with Panel, because that turns raycastTarget off and the button needs a graphic
    // that the pointer can hit. The loudspeaker shapes do come from Panel, so a tap on them
    // reaches this plate.
    auto* plate = go->AddComponent<engine::Image>();
    plate->set_color(kPlate);
    plate->set_cornerRadius(36);  // the plate takes the taps
    go->AddComponent<UIButton>();
    engine::Transform* t = go->transform();
    // A loudspeaker: body, cone and two waves.
    Panel("Body", t, kCentre, kCentre, {-13, 0}, {10, 16}, kWhite, 2);
    Panel("Cone", t, kCentre, kCentre, {-4, 0}, {9, 32}, kWhite, 3);
    Panel("Wave1", t, kCentre, kCentre, {8, 0}, {4, 14}, kWhite, 2);
    Panel("Wave2", t, kCentre, kCentre, {16, 0}, {4, 26}, kWhite, 2);
    engine::Image* off = Panel("Off", t, kCentre, kCentre, {0, 0}, {7, 58}, kOffMark, 0);
    // Turned by 45 degrees, the 58-unit bar becomes a diagonal stroke about 41 units across and 41
    // high, well inside the 72-unit plate.
    off->transform()->set_localEulerAngles({0, 0, 45});
    auto* sound = go->AddComponent<UI_Sound>();
    sound->m_Off = off->rectTransform();
    return sound;
}

// The templates have to be registered first, since Find looks them up by id for the pool items.
// The pool names are the keys for spawning: "UI" must stay equal to the m_PoolID given to
// MainUIManager below, or ShowTip would ask for another pool.
void DeclarePools() {
    UI_Tip::RegisterTemplate();
    ParticleManager::RegisterTemplates();
    auto* tips = GameObject::Create("UIPool")->AddComponent<Wren::PoolContainer>();
    tips->m_PoolName = "UI";
    tips->m_Items.emplace_back(engine::Prefabs::Find(MainUIManager::kTipTemplate), 3);
    auto* effects = GameObject::Create("ParticlePool")->AddComponent<Wren::PoolContainer>();
    effects->m_PoolName = "Particle";
    for (const char* id : {ParticleManager::kCastCash, ParticleManager::kMoneyParticle, ParticleManager::kHeal})
        effects->m_Items.emplace_back(engine::Prefabs::Find(id), 4);
}

}  // namespace

HudObjects BuildHospitalHud(GameObject* controller, GameObject* hospitalCamera) {
    HudObjects out;
    DeclarePools();

    engine::Canvas* overlay = MakeCanvas("HUD", engine::RenderMode::screenSpaceOverlay, 10);
    engine::Transform* hud = overlay->transform();
    out.cash = BuildCash(hud);
    out.exp = BuildExp(hud);
    out.sound = BuildSound(hud);
    // The gear beside it opens the settings panel (also Esc).
    out.settings = Panel_Settings::Build(hud, out.sound);
    // Slides in while the player stands in a room whose treatment can be played.
    UI_MiniGameBtn::Build(hud);
    // The way to the next goal, and the tutorial over the rest of the HUD.
    NextGoalArrow::Build(hud);
    TutorialManager::Build(hud);
    // The offer panels, hidden, over the rest of the HUD.
    Panel_CashBox::Build(hud);
    Panel_SpecialLevelup::Build(hud);
    out.overlayCanvas = overlay;

    // The camera-space HUD, for elements that sit in the hospital's view rather than on the glass.
    engine::Canvas* cameraCanvas = MakeCanvas("HUD Camera", engine::RenderMode::screenSpaceCamera, 0);
    cameraCanvas->planeDistance = 5.0f;
    out.cameraCanvas = cameraCanvas;

    // An event system already in the scene is kept, so that there are not two of them handling
    // input.
    if (!engine::EventSystem::current()) GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();

    out.particles = GameObject::Create("ParticleManager")->AddComponent<ParticleManager>();

    if (controller) {
        // The fields are filled after the component is added, which is fine because its Awake and
        // Start do not read them; ShowTip and set_showAll do.
        out.ui = controller->AddComponent<MainUIManager>();
        out.ui->m_OverlayCanvas = overlay;
        out.ui->m_CameraCanvas = cameraCanvas;
        out.ui->m_PoolID = "UI";
    } else {
        engine::Log::Error("HUD: no controller object for the HUD manager");
    }

    if (hospitalCamera) {
        // Without a Camera component the canvas gets no world camera, yet the camera manager below
        // is still added.
        if (auto* cam = hospitalCamera->GetComponent<engine::Camera>()) cameraCanvas->set_worldCamera(cam);
        out.camera = hospitalCamera->GetComponent<CameraManager>();
        // A manager already on the object is reused; a second one would take over the static
        // instance and the current follow and room camera in its Awake.
        if (!out.camera) out.camera = hospitalCamera->AddComponent<CameraManager>();
    } else {
        engine::Log::Error("HUD: no hospital camera for the camera manager");
    }
    // ui and camera are null here when their object was not given, so callers have to check them.
    return out;
}
