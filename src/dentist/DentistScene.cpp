/*
 * Builds the dentist treatment screen from the scene asset, and holds the small builders in
 * `parts` that other dentist screens share. BuildDentistScene works from back to front: patient
 * holder and spots, tool bar, buttons, popups, and finally LevelManager, which receives references
 * to what was built and runs the treatment. Names tie the pieces together: the spots are
 * registered before the tools that look them up, a group's tools before their chains, and the
 * panels before the popups that search for them. The maps `tools` and `objects` carry the built
 * tools through these steps. The treatment's buttons reach the running manager when pressed.
 */
#include "dentist/DentistScene.h"

#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

#include "dentist/BonePuzzlePanel.h"
#include "dentist/DentistGameConst.h"
#include "dentist/DentistSceneData.h"
#include "dentist/DentistSceneParts.h"
#include "dentist/HoldItemOverItem.h"
#include "dentist/ItemDragScript.h"
#include "dentist/TapingItem.h"
#include "dentist/LevelManager.h"
#include "dentist/MagicPotionPanel.h"
#include "dentist/Menu.h"
#include "dentist/MouthBacteriaPanel.h"
#include "dentist/NeedleStitchingPanel.h"
#include "dentist/OrchidGlobalVariables.h"
#include "dentist/OrchidMenuManager.h"
#include "dentist/OrchidSoundManager.h"
#include "dentist/PatientMarks.h"
#include "dentist/QuitDialog.h"
#include "dentist/SideTools.h"
#include "dentist/SideToolsBar.h"
#include "dentist/ToothGamesScene.h"
#include "dentist/UIParticle.h"
#include "platform/Animator.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasPhysics.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace DentistGame {

// The scene's building blocks; the screens of the tools' small games build with them too
// (DentistSceneParts.h).
namespace parts {

using engine::GameObject;
using engine::RectTransform;
using engine::Transform;

// Until a picture is drawn, its object shows as a flat patch of the colour it will mostly have,
// so the screen stays readable while art is missing.
glm::vec4 StandIn(const std::string& sprite) {
    // The first matching prefix wins, so a longer name must stand before a shorter one it begins
    // with: "tooth_bad" comes before "tooth" and "tool_bar" before "tool". In the other order a
    // decayed tooth would get the colour of a healthy one.
    struct Pair {
        const char* prefix;
        glm::vec4 colour;
    };
    static const Pair kColours[] = {
        {"background", {0.81f, 0.91f, 0.95f, 1}}, {"face", {0.96f, 0.82f, 0.70f, 1}},  {"hair", {0.35f, 0.22f, 0.15f, 1}},
        {"mouth_closed", {0.75f, 0.30f, 0.33f, 1}}, {"mouth_open", {0.45f, 0.10f, 0.15f, 1}}, {"gums", {0.93f, 0.52f, 0.58f, 1}},
        {"tooth_bad", {0.55f, 0.45f, 0.30f, 1}},   {"tooth", {0.98f, 0.98f, 0.95f, 1}},    {"crumb", {0.62f, 0.42f, 0.20f, 1}},
        {"plaque", {0.85f, 0.80f, 0.35f, 1}},      {"breath", {0.55f, 0.75f, 0.35f, 0.8f}}, {"tartar", {0.72f, 0.66f, 0.45f, 1}},
        {"pustule", {0.98f, 0.90f, 0.55f, 1}},     {"braces", {0.70f, 0.75f, 0.80f, 0.4f}}, {"tool_bar", {0.25f, 0.45f, 0.65f, 1}},
        {"tool", {0.80f, 0.86f, 0.92f, 1}},        {"button", {0.30f, 0.70f, 0.40f, 1}},   {"hand", {1.0f, 0.85f, 0.70f, 1}},
        {"popup", {1.0f, 1.0f, 1.0f, 1}},          {"indicator", {1.0f, 1.0f, 1.0f, 0.7f}}, {"check", {0.30f, 0.80f, 0.35f, 1}},
        {"clock", {1.0f, 1.0f, 1.0f, 1}},          {"sparkle", {1.0f, 0.95f, 0.5f, 1}},    {"foam", {1.0f, 1.0f, 1.0f, 0.9f}},
        {"water", {0.55f, 0.80f, 1.0f, 0.9f}},
    };
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // starts-with test.
    for (const Pair& p : kColours)
        if (sprite.rfind(p.prefix, 0) == 0) return p.colour;
    // White for an unknown name, so that multiplying by the caller's tint leaves just the tint.
    return glm::vec4(1.0f);
}

// Asks the file system on each call and keeps no result. With the error code passed in, a failing
// lookup counts as missing art instead of throwing.
bool ArtExists(const std::string& sprite) {
    std::error_code ec;
    return std::filesystem::exists(engine::Resources::FilePath("dentist/art/" + sprite + ".svg"), ec);
}

// Places an image by its centre, with `pos` counted from the middle of the parent. Only images
// made with `hit` set take touches, so decoration lets a press through to what lies under it.
engine::Image* Picture(const std::string& name, Transform* parent, const std::string& sprite, glm::vec2 pos, glm::vec2 size,
                       bool hit, glm::vec4 tint) {
    GameObject* go = engine::CreateUIObject(name, parent);
    RectTransform::Of(go, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    auto* img = go->AddComponent<engine::Image>();
    // Without a sprite name neither a picture nor a colour is set, so the tint is ignored too.
    if (!sprite.empty()) {
        img->set_sprite("dentist/" + sprite);
        img->set_color(ArtExists(sprite) ? tint : StandIn(sprite) * tint);
    }
    // The picture keeps its proportions inside the given size. Callers whose panel or bar must
    // fill its whole rectangle turn this off again.
    img->preserveAspect = true;
    img->set_raycastTarget(hit);
    return img;
}

// Returns the body and not the panel itself: callers put their content on the body and reach the
// full-screen panel through the body's parent.
engine::Image* ModalPanel(const PlacedDef& def, Transform* parent) {
    GameObject* panel = engine::CreateUIObject(def.name, parent);
    // Switched off before anything is put on it, so the panel stays out of sight while it is being
    // filled and until something opens it.
    panel->SetActive(false);
    RectTransform::Of(panel)->Stretch();
    auto* dim = panel->AddComponent<engine::Image>();
    dim->set_color({0.0f, 0.0f, 0.0f, 0.55f});
    Menu::AddTo(panel);
    engine::Image* body = Picture("Body", panel->transform(), def.sprite, def.position, def.size, true);
    body->preserveAspect = false;
    return body;
}

// An empty rectangle with nothing to draw, used to group children or to give them a common origin.
// Positions are taken from the parent's middle, as in Picture.
GameObject* Holder(const std::string& name, Transform* parent, glm::vec2 pos, glm::vec2 size) {
    GameObject* go = engine::CreateUIObject(name, parent);
    RectTransform::Of(go, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    return go;
}

engine::Text* Label(const std::string& name, Transform* parent, const std::string& text, glm::vec2 pos, glm::vec2 size, int fontSize,
                    glm::vec4 colour) {
    GameObject* go = engine::CreateUIObject(name, parent);
    RectTransform::Of(go, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    auto* t = go->AddComponent<engine::Text>();
    t->set_text(text);
    t->set_fontSize(fontSize);
    t->set_fontStyle(engine::FontStyle::bold);
    t->set_alignment(engine::TextAnchor::middleCenter);
    t->set_color(colour);
    // Text lets touches through; otherwise the caption of a button would catch the press meant for
    // the button under it.
    t->set_raycastTarget(false);
    return t;
}

engine::Button* MakeButton(const ButtonDef& def, Transform* parent) {
    engine::Image* img = Picture(def.name, parent, def.sprite, def.position, def.size, true);
    // Picture anchors to the middle, so any other anchor needs the rectangle set again. With
    // anchor {1, 1} and position {-60, -60} the button's centre lies 60 left of and 60 below the
    // parent's top-right corner.
    if (def.anchor != glm::vec2(0.5f)) RectTransform::Of(img->gameObject(), def.anchor, {0.5f, 0.5f}, def.position, def.size);
    img->set_cornerRadius(ArtExists(def.sprite) ? 0.0f : def.size.y * 0.3f);
    auto* b = img->gameObject()->AddComponent<engine::Button>();
    b->set_targetGraphic(img);
    if (!def.text.empty()) Label("Text", img->transform(), def.text, {0, 0}, def.size, 30, glm::vec4(1.0f));
    // The click sound is part of each button made here; callers add their own action as a further
    // listener.
    b->onClick.AddListener([] { OrchidSoundManager::PlaySound("ButtonClick"); });
    return b;
}

GameObject* Dialog(const PopupDef& def, Transform* popups, std::map<std::string, engine::Button*>& buttons) {
    // A dimmed screen behind the dialog takes every touch meant for the treatment.
    GameObject* dialog = engine::CreateUIObject(def.name, popups);
    // The dialog fills its parent, so the popup holder has to span the screen for the dimming to
    // reach the edges.
    RectTransform::Of(dialog)->Stretch();
    auto* dim = dialog->AddComponent<engine::Image>();
    dim->set_color({0.0f, 0.0f, 0.0f, 0.45f});
    engine::Image* panel = Picture("Body", dialog->transform(), def.sprite, {0, 0}, def.size, true);
    panel->preserveAspect = false;
    panel->set_cornerRadius(ArtExists(def.sprite) ? 0.0f : 28.0f);
    // The title sits in the card's band, the text in its body above the buttons.
    Label("Title", panel->transform(), def.title, {0, def.size.y * 0.5f - 44.0f}, {def.size.x - 40, 56}, 34, kBandTitle);
    // Heights count from the card's middle: on a card 400 high the title sits at 200 - 44 = 156
    // and this text at 40.
    Label("Text", panel->transform(), def.text, {0, def.size.y * 0.1f}, {def.size.x - 40, 90}, 26, {0.3f, 0.35f, 0.45f, 1});
    Menu::AddTo(dialog);
    // The caller finds its buttons in the map by their names from the asset. If two share a name,
    // both are drawn but the map keeps the later one.
    for (const ButtonDef& b : def.buttons) buttons[b.name] = MakeButton(b, panel->transform());
    return dialog;
}

// A state that holds a pose (offset from rest) or moves around it.
engine::AnimatorState Pose(std::string name, float length, bool loop, engine::AnimatedProperty p, glm::vec3 offset,
                           glm::vec3 amplitude, float cycles, std::string next) {
    // The value is rest + offset + amplitude * sin(cycles * full turn). Half a cycle goes out and
    // back once, a whole one swings to both sides, and both end at the offset, so the next state
    // can take over without a jump. A scale offset of -1 shrinks an object of scale 1 to nothing.
    engine::AnimatorState s{std::move(name), length, loop, std::move(next), {}};
    s.channels.push_back({{}, p, offset, amplitude, cycles, 0.0f});
    return s;
}

// A slide of `by` that eases out and holds at its end: rest + from + by * sin(quarter turn).
engine::AnimatorState Slide(std::string name, float length, engine::AnimatedProperty p, glm::vec3 from, glm::vec3 by,
                            float phase, float cycles) {
    // There is no next state, so the object stays where the slide ends. Mind the order: this
    // function takes phase before cycles, while the channel takes cycles before phase.
    engine::AnimatorState s{std::move(name), length, false, {}, {}};
    s.channels.push_back({{}, p, from, by, cycles, phase});
    return s;
}

// The cog opens a strip under it holding the turn-hand button, and closes it again. The strip is
// the holder's first child, as the treatment looks its animator up there.
GameObject* BuildSettings(const DentistSceneData& d, Transform* parent, engine::Button*& cog, engine::Button*& turnHand,
                          engine::Animator*& handIcon) {
    GameObject* holder = Holder("SettingsButtonHolder", parent, d.settings.position, d.settings.size);
    // Set again with the asset's anchor, since Holder places from the middle of the parent.
    RectTransform::Of(holder, d.settings.anchor, {0.5f, 0.5f}, d.settings.position, d.settings.size);
    // Made before the cog, so it is also drawn behind it, which hides the hand button while the
    // strip is closed.
    GameObject* strip = Holder("SettingsStrip", holder->transform(), {0, 0}, d.settings.size);
    using P = engine::AnimatedProperty;
    // Half of each button plus a gap of 16: a cog 100 high and a hand 80 high give 50 + 40 + 16 =
    // 106. Without a hand button the drop is 0 and the opening and closing slides move nothing.
    const float drop = d.turnHand.name.empty() ? 0.0f : d.settings.size.y * 0.5f + d.turnHand.size.y * 0.5f + 16.0f;
    auto* slide = strip->AddComponent<engine::Animator>();
    slide->AddState(Slide("SettingsClosed", 0.01f, P::localPosition, glm::vec3(0.0f), glm::vec3(0.0f)));
    slide->AddState(Slide("OpenSettings", 0.3f, P::localPosition, glm::vec3(0.0f), glm::vec3(0, -drop, 0)));
    // Starts at -drop, where the opening slide ended, and adds drop again, which brings the strip
    // back to 0.
    slide->AddState(Slide("CloseSettings", 0.3f, P::localPosition, glm::vec3(0, -drop, 0), glm::vec3(0, drop, 0)));
    // Both outputs are cleared first, so the caller can test them for null when the asset has no
    // turn-hand button.
    turnHand = nullptr;
    handIcon = nullptr;
    if (!d.turnHand.name.empty()) {
        ButtonDef at = d.turnHand;
        at.position = {0, 0};  // tucked under the cog until the strip slides down
        turnHand = MakeButton(at, strip->transform());
        // The icon turns over: front to back is the width running from 1 down to -1, and back.
        handIcon = turnHand->gameObject()->AddComponent<engine::Animator>();
        // Phase 0.25 starts the sine at 1 and half a cycle takes it to -1. From a rest width of 1
        // that gives 1 - 1 - 1 = -1 at the start and 1 - 1 + 1 = 1 at the end. The other turn has
        // the opposite sign and runs from 1 to -1.
        handIcon->AddState(Slide("BackToFrontTurn", 0.3f, P::localScale, glm::vec3(-1, 0, 0), glm::vec3(-1, 0, 0), 0.25f, 0.5f));
        handIcon->AddState(Slide("FrontToBackTurn", 0.3f, P::localScale, glm::vec3(-1, 0, 0), glm::vec3(1, 0, 0), 0.25f, 0.5f));
        // Started at its very end, so the icon shows its front at once without turning first.
        handIcon->Play("BackToFrontTurn", 1.0f);
    }
    ButtonDef c = d.settings;
    // The holder already stands at the cog's place and anchor. Keeping them in this copy would
    // shift the button a second time.
    c.position = {0, 0};
    c.anchor = {0.5f, 0.5f};
    cog = MakeButton(c, holder->transform());
    return holder;
}

// Every tool plays its own "<name>Idle", its work animation, the blink that points at a tool that
// must come first, and the wobble of a tool that waits in the hand.
void ToolAnimator(GameObject* go, const ToolDef& def, HoldItemOverItem* tool) {
    auto* a = go->AddComponent<engine::Animator>();
    using P = engine::AnimatedProperty;
    // The state name is built from the tool's name, and the blink and the default state below name
    // it again; all three must match.
    a->AddState(Pose(def.name + "Idle", 1.0f, true, P::localScale, glm::vec3(0.0f)));
    if (!def.animationName.empty())
        a->AddState(Pose(def.animationName, 0.3f, true, P::localEulerAngles, glm::vec3(0.0f), glm::vec3(0, 0, 12.0f)));
    // Two cycles of 0.18 in 0.6 s: the tool swells to 1.18 and shrinks to 0.82 twice, then returns
    // to its idle state.
    a->AddState(Pose("ItemBlinking", 0.6f, false, P::localScale, glm::vec3(0.0f), glm::vec3(0.18f, 0.18f, 0.0f), 2.0f,
                     def.name + "Idle"));
    a->AddState(Pose("JustDragIsTrueAnimation", 0.4f, true, P::localEulerAngles, glm::vec3(0.0f), glm::vec3(0, 0, 8.0f)));
    a->set_defaultState(def.name + "Idle");
    tool->anim = a;
}

// Makes a fixed set of pictures once, all in the middle of the holder and all switched off, for
// the UIParticle on the holder.
GameObject* Particles(Transform* parent, const std::string& sprite, int count, float size) {
    GameObject* holder = Holder("ParticleHolder", parent);
    holder->AddComponent<UIParticle>();
    for (int i = 0; i < count; ++i) {
        engine::Image* bit = Picture("Bit" + std::to_string(i), holder->transform(), sprite, {0, 0}, {size, size});
        bit->gameObject()->SetActive(false);
    }
    return holder;
}

void PopAnimator(GameObject* go, const char* state) {
    auto* a = go->AddComponent<engine::Animator>();
    using P = engine::AnimatedProperty;
    // An offset of -1 in width and height gives scale 0, so the object is invisible in this state
    // even while it is active.
    a->AddState(Pose("Hidden", 1.0f, true, P::localScale, glm::vec3(-1.0f, -1.0f, 0.0f)));
    // The pop begins at full size, peaks at 1.35 halfway and comes back to 1, where "Shown" holds
    // it.
    a->AddState(Pose(state, 0.35f, false, P::localScale, glm::vec3(0.0f), glm::vec3(0.35f, 0.35f, 0.0f), 0.5f, "Shown"));
    a->AddState(Pose("Shown", 1.0f, true, P::localScale, glm::vec3(0.0f)));
}

engine::Button* PanelCloseButton(const ButtonDef& def, Transform* body, GameObject* panel) {
    GameObject* holder = engine::CreateUIObject("CloseButtonHolder", body);
    // The holder's centre sits exactly on the body's top-right corner, so the button's position in
    // the asset is an offset from that corner.
    RectTransform::Of(holder, {1.0f, 1.0f}, {0.5f, 0.5f}, {0, 0}, def.size);
    engine::Button* close = MakeButton(def, holder->transform());
    // MakeButton may have used the asset's anchor. Here the position must count from the holder's
    // middle, so the anchor is set back to the centre.
    RectTransform::Of(close->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, def.position, def.size);
    // The button starts hidden and is handed back to the caller, which decides when to show it.
    close->gameObject()->SetActive(false);
    engine::ObjectRef<GameObject> ref = panel;
    close->onClick.AddListener([ref] {
        if (OrchidMenuManager* menus = LevelManager::Menus()) menus->ClosePopUpMenu(ref.get());
    });
    return close;
}

// Builds the spots the tools work on and returns them by name, together with their rings and
// fading pictures. A name must be unique: with a duplicate both spots are built, but the maps keep
// only the later one.
BuiltTargets BuildTargets(const DentistSceneData& d, const std::vector<TargetDef>& spots, Transform* injuries) {
    BuiltTargets out;
    for (const TargetDef& t : spots) {
        GameObject* go = Holder(t.name, injuries, t.position, t.size);
        go->AddComponent<TargetItem>();
        // The collider keeps its full size here, while a tool's is halved, so the tool has to be
        // well placed but the spot is easy to reach.
        go->AddComponent<engine::RectCollider2D>();
        // The spot's picture, faded or shrunk as it is worked.
        engine::Image* pic = Picture("AnimationHolder", go->transform(), t.sprite, {0, 0}, t.size);
        // Only spots marked in the asset enter this map; BuildTool later uses it to pair pictures
        // with spots.
        if (t.fadeImage) out.fadeImages[t.name] = pic;
        // A quarter larger than the spot, so the ring stands out around it: a spot 80 wide gets a
        // ring 100 wide. It starts hidden.
        engine::Image* ring = Picture("Indicator", go->transform(), d.indicatorSprite, {0, 0}, t.size * 1.25f);
        ring->gameObject()->SetActive(false);
        out.indicators[t.name] = ring->gameObject();
        Particles(go->transform(), "sparkle", 6, 18.0f);
        out.byName[t.name] = go;
    }
    return out;
}

// A tool's check mark in the bar, on its upper right, hidden until all its spots are finished.
GameObject* DoneMark(const DentistSceneData& d, const ToolDef& def, GameObject* go) {
    // Offsets count from the tool's middle, so 0.35 puts the mark near the corner: 35 right and 35
    // up on a tool of 100 by 100.
    engine::Image* mark = Picture("DoneMark", go->transform(), d.doneSprite, {def.size.x * 0.35f, def.size.y * 0.35f}, {54, 54});
    PopAnimator(mark->gameObject(), "ItemDoneAnimation");
    mark->gameObject()->SetActive(false);
    return mark->gameObject();
}

// A taping tool: its hint board (its own picture on a card) and the tap hint over it.
void BuildTapingTool(const DentistSceneData& d, const ItemDef& item, const ToolDef& def, GameObject* go, BuiltTargets& targets) {
    // A taping tool has its own component and its own animator states, and BuildTool returns right
    // after this call. It is therefore found in `objects` but not in `tools`, so code that goes
    // through `tools` has to allow for its absence.
    auto* tool = go->AddComponent<TapingItem>();
    tool->groupItem = item.item;
    tool->targetItemsCountMin = def.countMin;
    tool->targetItemsCountMax = def.countMax;
    tool->tapsNeeded = def.tapsNeeded;
    tool->animationName = def.animationName;
    tool->itemSound = def.sound;
    tool->thisItemMakesCharacterSad = def.flags.thisItemMakesCharacterSad;
    tool->playFinishedItemUsingParticle = def.flags.playFinishedItemUsingParticle;
    tool->hideTargetGraphics = def.flags.hideTargetGraphics;
    auto* a = go->AddComponent<engine::Animator>();
    using P = engine::AnimatedProperty;
    a->AddState(Pose(def.name + "Idle", 1.0f, true, P::localScale, glm::vec3(0.0f)));
    // With no animation named in the asset, the state is called "<name>Tap". The tool's
    // animationName gets the same fallback below; if the two differed, the tool would ask for a
    // state that does not exist.
    a->AddState(Pose(def.animationName.empty() ? def.name + "Tap" : def.animationName, 0.35f, false, P::localEulerAngles,
                     glm::vec3(0.0f), glm::vec3(0, 0, 18.0f), 1.0f, def.name + "Idle"));
    // Two swings in size between 1.15 and 0.85, then back to idle.
    a->AddState(Pose(def.name + "TapingFinal", 0.6f, false, P::localScale, glm::vec3(0.0f), glm::vec3(0.15f, 0.15f, 0.0f), 2.0f,
                     def.name + "Idle"));
    a->AddState(Pose("ItemBlinking", 0.6f, false, P::localScale, glm::vec3(0.0f), glm::vec3(0.18f, 0.18f, 0.0f), 2.0f,
                     def.name + "Idle"));
    a->set_defaultState(def.name + "Idle");
    if (def.animationName.empty()) tool->animationName = def.name + "Tap";
    tool->anim = a;
    // Just above the tool's middle by 55% of its height, which puts the hint's centre slightly
    // over the top edge.
    engine::Image* hint = Picture("TapHint", go->transform(), d.indicatorSprite, {0, def.size.y * 0.55f}, {70, 70});
    hint->gameObject()->SetActive(false);
    tool->tappingAnimationHolder = hint->gameObject();
    engine::Image* board = Picture("HintBoard", go->transform(), d.indicatorSprite, {def.size.x * 0.9f, def.size.y * 0.6f}, {96, 96});
    engine::Image* pic = Picture("HintPicture", board->transform(), def.sprite, {0, 0}, {70, 70});
    board->gameObject()->SetActive(false);
    tool->tutorialObjectHolder = board->gameObject();
    tool->tutorialImageHolder = pic;
    // Taken from the picture just made, so it already has the "dentist/" prefix that Picture adds
    // to the name.
    tool->thisItemTutorialImage = pic->sprite();
    tool->finishedUsingItemMarkHolder = DoneMark(d, def, go);
    for (const std::string& name : def.targets)
        if (auto it = targets.byName.find(name); it != targets.byName.end()) {
            // Spots and rings are added in pairs, so the same index in both lists means the same
            // spot. An unknown name adds to neither list and the pairing holds.
            tool->allTargetItems.push_back(it->second);
            tool->allIndicatorImagesObjectHolders.push_back(targets.indicators[name]);
        } else {
            engine::Log::Error(engine::Resources::FilePath(DentistSceneData::kResource).string() + ": " + def.name +
                               ": no target named \"" + name + "\"; it works without it");
        }
}

// Builds one tool from its description and registers it for the later steps: `objects` receives
// each tool built here, `tools` only those with a HoldItemOverItem. The spots must already be in
// `targets`, since they are looked up by name at once. The order in which components are added to
// the object matters and should be kept.
void BuildTool(const DentistSceneData& d, const ItemDef& item, const ToolDef& def, Transform* parent, BuiltTargets& targets,
               std::size_t toolIndex, std::map<std::string, HoldItemOverItem*>& tools, std::map<std::string, GameObject*>& objects) {
    engine::Image* img = Picture(def.name, parent, def.sprite, def.offset, def.size, true);
    GameObject* go = img->gameObject();
    go->AddComponent<engine::CanvasGroup>();
    // The drag comes first: a press must find the tool held before the tool reacts to it.
    auto* drag = go->AddComponent<ItemDragScript>();
    drag->draggingSpeed = def.draggingSpeed;
    drag->offsetVector = glm::vec3(def.offsetVector, 0.0f);
    drag->scaleVector = glm::vec3(def.scaleVector, 1.0f);
    // A scale of exactly {1, 1} means no change of size in the hand, so the scaling is switched
    // off.
    drag->scaleWhenGrabbed = def.scaleVector != glm::vec2(1.0f);
    // Registered before the branch for taping tools, so both kinds can be found by name.
    objects[def.name] = go;
    auto* collider = go->AddComponent<engine::RectCollider2D>();
    collider->kind = engine::BodyKind::triggerBody;
    // The working end of a tool is its upper half.
    collider->sizeScale = {0.5f, 0.5f};
    // Together with the halved size this lifts the touching box towards the tip. On a tool 200
    // high the box is 100 high with its middle at +40, so it reaches from -10 to 90 while the
    // picture reaches from -100 to 100.
    collider->offset = {0.0f, def.size.y * 0.2f};
    if (def.taping) {
        BuildTapingTool(d, item, def, go, targets);
        return;
    }
    // Before the tool: the dressing decides on a drop before the tool works it.
    if (def.dressing) go->AddComponent<DressingItem>();
    auto* tool = go->AddComponent<HoldItemOverItem>();
    tool->groupItem = item.item;
    tool->targetItemsCountMin = def.countMin;
    tool->targetItemsCountMax = def.countMax;
    tool->progressTime = def.progressTime;
    tool->itemsProgressSpeed = def.itemsProgressSpeed;
    tool->waitTime = def.waitTime;
    const ToolFlags& f = def.flags;
    tool->justDragToAppropriatePlace = f.justDragToAppropriatePlace;
    tool->needsWaitTime = f.needsWaitTime;
    tool->needsToShowClockAnimation = f.needsToShowClockAnimation;
    tool->graphicsDissappearWhenTargetReached = f.graphicsDissappearWhenTargetReached;
    tool->playFinishedItemUsingParticle = f.playFinishedItemUsingParticle;
    tool->hideTargetGraphics = f.hideTargetGraphics;
    // The flag counts only if an animation is named, because ToolAnimator adds the work state only
    // then.
    tool->itemAnimatedWhenOverItem = f.itemAnimatedWhenOverItem && !def.animationName.empty();
    tool->rub = f.rub;
    tool->fadeout = f.fadeout;
    tool->scale = f.scale;
    tool->itemParticlePlayWhenOverItem = f.itemParticlePlayWhenOverItem;
    tool->itemParticlePlayWhenGrabed = f.itemParticlePlayWhenGrabed;
    // Likewise, a tool without a sound name does not try to play one.
    tool->soundNeedsToPlayWhenOnTarget = f.soundNeedsToPlayWhenOnTarget && !def.sound.empty();
    tool->thisItemMakesCharacterSad = f.thisItemMakesCharacterSad;
    tool->animateWhenJustDragIsTrue = f.animateWhenJustDragIsTrue;
    tool->swapItemGraphics = f.swapItemGraphics;
    tool->animationName = def.animationName;
    tool->soundName = def.sound;
    tool->onTargetDone = def.onTargetDone;
    ToolAnimator(go, def, tool);
    for (std::size_t i = 0; i < def.targets.size(); ++i) {
        const std::string& name = def.targets[i];
        // Looked up with find, as indexing the map would quietly add an empty spot under a wrong
        // name.
        auto it = targets.byName.find(name);
        if (it == targets.byName.end()) {
            // A wrong name costs the tool one spot: it works with the others.
            // The mirror panel's sub-tools are a group outside the item list.
            std::string group = "mouthBacteria";
            // The group is recognised by its address, so `item` must be a reference into d.items
            // and not a copy. If none matches, the message keeps the mirror panel's name.
            for (std::size_t g = 0; g < d.items.size(); ++g)
                if (&d.items[g] == &item) group = "items[" + std::to_string(g) + "]";
            engine::Log::Error(engine::Resources::FilePath(DentistSceneData::kResource).string() + ": " + group + ".tools[" +
                               std::to_string(toolIndex) + "].targets[" + std::to_string(i) + "]: no target named \"" +
                               name + "\"; " + def.name + " works without it");
            continue;
        }
        // Spot and ring go in together to keep both lists in step. The picture is added only when
        // the spot has one, so that list may end up shorter, which the check after the loop deals
        // with.
        tool->allTargetItems.push_back(it->second);
        tool->allIndicatorImagesObjectHolders.push_back(targets.indicators[name]);
        if (auto f2 = targets.fadeImages.find(name); f2 != targets.fadeImages.end()) tool->allFadeoutImages.push_back(f2->second);
    }
    // A tool that fades or shrinks needs one picture per spot; without them it only works them.
    if ((tool->fadeout || tool->scale) && tool->allFadeoutImages.size() != tool->allTargetItems.size()) tool->allFadeoutImages.clear();
    if (!def.particle.empty()) Particles(go->transform(), def.particle, 8, 22.0f);
    tool->finishedUsingItemMarkHolder = DoneMark(d, def, go);
    // Registered only when the tool is complete; the chains and the panels pick it up from here.
    tools[def.name] = tool;
}

// An empty place for the patient, who is put in later through the function handed to LevelManager.
// The zoom sits on this holder, so it works the same for whichever patient stands in it.
GameObject* BuildCharacterHolder(const DentistSceneData& d, Transform* layer) {
    GameObject* holder = Holder("CharacterHolder", layer, d.face.position, d.face.size);
    auto* a = holder->AddComponent<engine::Animator>();
    using P = engine::AnimatedProperty;
    a->AddState(Pose("CharacterRest", 1.0f, true, P::localScale, glm::vec3(0.0f)));
    // The zoom peaks at 1.06 after 0.2 s and is back at rest after 0.4 s.
    a->AddState(Pose("CharacterZoomAnimation", 0.4f, false, P::localScale, glm::vec3(0.0f), glm::vec3(0.06f, 0.06f, 0.0f), 0.5f,
                     "CharacterRest"));
    return holder;
}

// A dentist screen's canvas: above the hospital's HUD, below the loading screen, scaled to the
// window from the asset's reference size like the HUD.
GameObject* ScreenCanvas(const DentistSceneData& d) {
    GameObject* root = engine::CreateUIObject("Canvas");
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::screenSpaceOverlay;
    canvas->sortingOrder = 500;
    canvas->uiScaleMode = engine::ScaleMode::scaleWithScreenSize;
    canvas->referenceResolution = d.referenceSize;
    // Halfway between fitting the width and fitting the height, so a window of another shape than
    // the reference is a compromise between the two.
    canvas->matchWidthOrHeight = 0.5f;
    return root;
}

engine::Image* Backdrop(const DentistSceneData& d, Transform* parent) {
    GameObject* back = engine::CreateUIObject("Background", parent);
    RectTransform::Of(back)->Stretch();
    auto* img = back->AddComponent<engine::Image>();
    img->set_sprite("dentist/" + d.backgroundSprite);
    img->set_color(ArtExists(d.backgroundSprite) ? glm::vec4(1.0f) : d.backgroundColour);
    // The backdrop takes the touches that miss everything, so none reaches the hospital below.
    img->set_raycastTarget(true);
    return img;
}

}  // namespace parts

using namespace parts;

// Builds the head with closed and open mouth, gums and teeth, and returns its root, or null when
// the asset has no characters. The same pieces serve each patient; face, skin and hair come from
// the character.
GameObject* BuildPatient(const DentistSceneData& d, int index, Transform* parent) {
    if (d.characters.empty()) return nullptr;
    // An index past the end wraps round: with three characters, index 4 gives the second one.
    const CharacterDef& c = d.characters[static_cast<std::size_t>(index) % d.characters.size()];
    GameObject* root = Holder(c.name, parent, {0, 0}, d.face.size);
    // The animator sits on this inner object, so swaying and shaking leave the root where the
    // caller put it.
    GameObject* body = Holder("Body", root->transform(), {0, 0}, d.face.size);
    auto* a = body->AddComponent<engine::Animator>();
    using P = engine::AnimatedProperty;
    a->AddState(Pose("CharacterIdle", 2.0f, true, P::localPosition, glm::vec3(0.0f), glm::vec3(0, 3.0f, 0)));
    a->AddState(Pose("CharacterSad", 0.5f, true, P::localEulerAngles, glm::vec3(0.0f), glm::vec3(0, 0, 1.5f), 2.0f));
    // Opening ends in the open-mouth idle state, while the closing state further down ends in
    // "CharacterIdle". Each ends on its rest pose, so the change of state is not visible.
    a->AddState(Pose("CharacterDNormalMouthOpen", 0.3f, false, P::localScale, glm::vec3(0.0f), glm::vec3(0.03f, 0.03f, 0), 0.5f,
                     "CharacterDNormalIdle"));
    a->AddState(Pose("CharacterDNormalIdle", 2.0f, true, P::localPosition, glm::vec3(0.0f), glm::vec3(0, 2.0f, 0)));
    a->AddState(Pose("CharacterDMouthOpenClosing", 0.5f, false, P::localScale, glm::vec3(0.0f), glm::vec3(0.04f, 0.04f, 0), 0.5f,
                     "CharacterIdle"));
    a->AddState(Pose("CharacterClothes", 0.5f, false, P::localEulerAngles, glm::vec3(0.0f), glm::vec3(0, 0, 3.0f), 1.0f, "CharacterIdle"));
    Transform* t = body->transform();
    Picture("Face", t, c.face, {0, 0}, d.face.size, false, c.skin);
    // The hair caps the head above the open mouth.
    Picture("Hair", t, c.hair, {0, d.face.size.y * 0.42f}, {d.face.size.x * 0.92f, d.face.size.y * 0.3f});
    Picture("MouthClosed", t, d.mouthClosed.sprite, d.mouthClosed.position, d.mouthClosed.size);
    engine::Image* open = Picture("MouthOpen", t, d.mouthOpen.sprite, d.mouthOpen.position, d.mouthOpen.size);
    // Gums and teeth are children of the open mouth, so switching this one object shows or hides
    // them all together.
    open->gameObject()->SetActive(false);
    for (const PlacedDef& g : d.gums) Picture(g.name, open->transform(), g.sprite, g.position, g.size);
    for (const ToothDef& tooth : d.teeth) {
        // A bad tooth puts the plain "tooth" picture here; its own sprite goes on the second image
        // laid over it.
        engine::Image* img = Picture(tooth.name, open->transform(), tooth.kind == ToothKind::bad ? "tooth" : tooth.sprite,
                                     tooth.position, tooth.size);
        switch (tooth.kind) {
            case ToothKind::good: img->gameObject()->AddComponent<ToothGood>(); break;
            case ToothKind::front: {
                img->gameObject()->AddComponent<ToothFront>();
                // Front teeth start out crooked by 14 degrees.
                img->transform()->set_localEulerAngles(glm::vec3(0, 0, 14.0f));
                break;
            }
            case ToothKind::bad: {
                // A decayed tooth over a healthy one: the treatment shows one of the two.
                img->gameObject()->AddComponent<ToothGood>();
                // Added after the healthy tooth at the same place and size, so it covers it
                // completely while both are active.
                engine::Image* bad = Picture(tooth.name + "Bad", open->transform(), tooth.sprite, tooth.position, tooth.size);
                bad->gameObject()->AddComponent<ToothBad>();
                break;
            }
        }
    }
    return root;
}

void BuildDentistScene() {
    const DentistSceneData* data = DentistSceneData::GetInstance();
    // Without the asset nothing is created, not even the LevelManager, so the buttons' lookups
    // have nothing to find.
    if (!data) {
        engine::Log::Error("Scene_Dentist: the dentist scene asset is not loaded; the screen is left empty");
        return;
    }
    BuildDentistScene(*data);
}

// Lays out the whole screen from the given data. Children made later are drawn over earlier ones,
// so the order of the calls is also the order of the layers: backdrop, treatment, buttons, popups.
void BuildDentistScene(const DentistSceneData& d) {
    GameObject* root = ScreenCanvas(d);
    auto* mask = root->AddComponent<engine::CanvasGroup>();
    root->AddComponent<engine::CanvasPhysics>();
    root->AddComponent<OrchidGlobalVariables>();
    auto* sounds = root->AddComponent<OrchidSoundManager>();
    sounds->sounds = d.sounds;
    auto* menus = root->AddComponent<OrchidMenuManager>();
    Transform* rt = root->transform();

    Backdrop(d, rt);

    // What hangs on this layer moves when the phase changes. The buttons and popups hang on the
    // canvas itself and so stay in place.
    GameObject* layer = Holder("LevelLayer", rt, {0, 0}, d.referenceSize);
    Transform* lt = layer->transform();
    Holder("TopLimit", lt, {0, d.topLimit}, {d.referenceSize.x, 2.0f});

    GameObject* characterHolder = BuildCharacterHolder(d, lt);
    // The mouth's position in the asset is relative to the face, but the spots hang on the layer,
    // so the two are added: a face at {0, 80} and a mouth at {0, -90} put the spots round {0,
    // -10}. Made after the patient's holder, they are drawn over the patient.
    GameObject* injuries = Holder("Injuries", lt, d.face.position + d.mouthOpen.position, d.mouthOpen.size);
    BuiltTargets targets = BuildTargets(d, d.targets, injuries->transform());

    engine::Image* bar = Picture("ItemsHolder", lt, d.itemBar.sprite, d.itemBar.position, d.itemBar.size);
    bar->preserveAspect = false;
    auto* barGroup = bar->gameObject()->AddComponent<engine::CanvasGroup>();
    auto* barAnim = bar->gameObject()->AddComponent<engine::Animator>();
    barAnim->AddState(Pose("ItemsRest", 1.0f, true, engine::AnimatedProperty::localScale, glm::vec3(0.0f)));
    // A small hop of the bar, 10 units up and back in 0.3 s.
    barAnim->AddState(Pose("ShowItems", 0.3f, false, engine::AnimatedProperty::localPosition, glm::vec3(0.0f),
                           glm::vec3(0, 10.0f, 0), 0.5f, "ItemsRest"));
    engine::Image* cover = Picture("ItemsCoverImage", bar->transform(), d.itemBar.sprite, {0, 0}, d.itemBar.size);
    cover->preserveAspect = false;
    cover->set_color(cover->color() * glm::vec4(0.6f, 0.6f, 0.6f, 1.0f));

    // The tools are children of the bar, so its group hides and locks them until the mouth opens.
    GameObject* inner = Holder("ItemsPositions", bar->transform(), d.itemBar.holderPosition - d.itemBar.position, {0, 0});
    std::map<std::string, HoldItemOverItem*> tools;
    std::map<std::string, GameObject*> objects;
    // One slot per item number, so the place in the list is the number itself. Slots without an
    // item stay empty and must be tested before use.
    std::vector<engine::ObjectRef<GameObject>> allItems(27);
    for (const ItemDef& item : d.items) {
        for (std::size_t k = 0; k < item.tools.size(); ++k)
            BuildTool(d, item, item.tools[k], inner->transform(), targets, k, tools, objects);
        const ToolDef& main = item.tools[item.mainTool];
        // Only the group's main tool stands for the item. A number outside 0 to 26 is left out of
        // the list, though its tools are still built.
        if (item.item >= 0 && item.item < static_cast<int>(allItems.size())) allItems[static_cast<std::size_t>(item.item)] = objects[main.name];
        // Chains, by name within the group (the loader checked both ends).
        for (const ToolDef& t : item.tools) {
            // A second pass over the group, because a tool may name a partner that comes later in
            // the list.
            auto found = tools.find(t.name);
            if (found == tools.end()) continue;  // a taping tool: in no chain
            HoldItemOverItem* tool = found->second;
            if (!t.chainedTool.empty()) {
                tool->itemDependsOnThisItem = true;
                // The partner is read by indexing, which relies on the loader's check that the
                // name exists in the group.
                tool->itemThatDependsOnThisItem = tools[t.chainedTool];
            }
            if (!t.requiredTool.empty()) {
                tool->itemNeedsToBeDoneBeforeThisOne = true;
                tool->itemThatNeedToBeDone = tools[t.requiredTool];
            }
        }
    }
    // Needs the tools of all groups, so it runs after the loop and not inside it.
    WireDressingTools(d, tools, objects);
    // Spots no tool names are never drawn; the treatment has no use for them.
    GameObject* clockHolder = Holder("ClockHolder", lt, {420, 160}, {140, 140});
    engine::Image* clock = Picture("Clock", clockHolder->transform(), d.clockSprite, {0, 0}, {140, 140});
    auto* clockAnim = clock->gameObject()->AddComponent<engine::Animator>();
    clockAnim->AddState(Pose("SmallClockActive", 1.3f, true, engine::AnimatedProperty::localEulerAngles, glm::vec3(0.0f),
                             glm::vec3(0, 0, 10.0f), 3.0f));
    // The animator keeps its state set up while the holder is off; showing the holder is all it
    // takes to bring up the clock.
    clockHolder->SetActive(false);
    GameObject* success = Particles(lt, "sparkle", 14, 36.0f);

    engine::Button* open = MakeButton(d.openMouth, rt);
    // Made after the open-mouth button, so the pointing hand lies over it. It takes no touches, so
    // a tap on the hand still reaches the button.
    engine::Image* hand = Picture(d.hand.name, rt, d.hand.sprite, d.hand.position, d.hand.size);
    auto* handAnim = hand->gameObject()->AddComponent<engine::Animator>();
    handAnim->AddState(Pose("HandTap", 0.8f, true, engine::AnimatedProperty::localPosition, glm::vec3(0.0f), glm::vec3(-8.0f, 8.0f, 0)));
    engine::Button* quit = MakeButton(d.quit, rt);
    quit->gameObject()->AddComponent<QuitButton>();
    engine::Button* cog = nullptr;
    engine::Button* turnHand = nullptr;
    engine::Animator* handIcon = nullptr;
    // In this asset an empty name means the button is left out, here and for the phase arrows
    // below. The three pointers above then stay null.
    GameObject* settings = d.settings.name.empty() ? nullptr : BuildSettings(d, rt, cog, turnHand, handIcon);
    // The level layer slides a screen width per phase; the phase arrows show only when a
    // treatment has more than one phase.
    auto* phases = layer->AddComponent<engine::Animator>();
    {
        using P = engine::AnimatedProperty;
        const float w = d.referenceSize.x;
        phases->AddState(Slide("Phase1", 0.01f, P::localPosition, glm::vec3(0.0f), glm::vec3(0.0f)));
        // Each pair holds the start and the distance. Phase n rests at -(n - 1) * w, so with w =
        // 1000, Phase2To3 starts at -1000 and moves by -1000 to -2000, and Phase3To2 starts at
        // -2000 and moves back by 1000. A move must start where the one before it ended, or the
        // layer jumps.
        const std::pair<const char*, glm::vec2> moves[] = {{"Phase1To2", {0, -w}},       {"Phase2To3", {-w, -w}},
                                                           {"Phase3To4", {-2 * w, -w}},  {"Phase3To2", {-2 * w, w}},
                                                           {"Phase2To1", {-w, w}}};
        for (const auto& [name, m] : moves)
            phases->AddState(Slide(name, 0.5f, P::localPosition, glm::vec3(m.x, 0, 0), glm::vec3(m.y, 0, 0)));
    }
    engine::Button* previousPhase = d.previousPhase.name.empty() ? nullptr : MakeButton(d.previousPhase, rt);
    engine::Button* nextPhase = d.nextPhase.name.empty() ? nullptr : MakeButton(d.nextPhase, rt);
    // The arrows may be null here, and the ones that exist start hidden.
    for (engine::Button* b : {previousPhase, nextPhase})
        if (b) b->gameObject()->SetActive(false);

    // The popups fill the whole screen, whatever its shape, so a panel's dim covers every edge and
    // the treatment's buttons (quit, settings) under it; the panels themselves sit round the middle.
    GameObject* popups = engine::CreateUIObject("PopUps", rt);
    RectTransform::Of(popups)->Stretch();
    // The asset may leave the dialog out; then nothing is built for it.
    if (const PopupDef* q = d.popup("QuitDialog")) {
        std::map<std::string, engine::Button*> buttons;
        GameObject* dialog = Dialog(*q, popups->transform(), buttons);
        auto* qd = dialog->AddComponent<QuitDialog>();
        // These names must match the asset's button names. A name that is not there yields null.
        qd->confirmBtn = buttons["ConfirmButton"];
        qd->cancelBtn = buttons["CancelButton"];
        // Called last, as it needs both buttons to be set.
        qd->Wire();
    }
    // The tool that opens a panel by its name (the panels are built before the tools' popups are
    // wired: a tool finds its panel by name).
    auto toolOpening = [&](const std::string& panel) -> HoldItemOverItem* {
        // The first tool naming the panel wins. With no such tool the result is null, and the
        // panel is still built.
        for (const ItemDef& item : d.items)
            for (const ToolDef& t : item.tools)
                if (t.popup == panel) return tools[t.name];
        return nullptr;
    };
    if (d.mouthBacteria)
        BuildMouthBacteriaPanel(d, popups->transform(), toolOpening(d.mouthBacteria->panel.name));
    if (d.needleStitching)
        BuildNeedleStitchingPanel(*d.needleStitching, popups->transform(), toolOpening(d.needleStitching->panel.name));
    // Looked up in `objects` and not in `tools`, since the readout hangs on the tool's object and
    // needs no HoldItemOverItem.
    if (d.bloodPressure) BuildBloodPressureReadout(*d.bloodPressure, objects[d.bloodPressure->tool]);
    // The X-ray tool's puzzle, before the popups are wired for the same reason.
    BuildBonePuzzle(d, popups->transform(), tools);
    if (d.magicPotion) {
        // The potion panel and the tool it charges (the loader checked that the tool is there).
        auto it = tools.find(d.magicPotion->tool);
        BuildMagicPotionPanel(*d.magicPotion, d.doneSprite, popups->transform(), it == tools.end() ? nullptr : it->second);
    }
    // Runs after all the panels above, because a panel built later would not be found by its name.
    BuildToolPopups(d, popups->transform(), tools);

    GameObject* es = GameObject::Create("DentistEventSystem");
    es->AddComponent<engine::EventSystem>();
    // Created switched off and handed to LevelManager below, which then has charge of it.
    es->SetActive(false);

    // The manager is an object of its own beside the canvas. It is made last so that the
    // references it gets point to finished objects.
    GameObject* lmGo = GameObject::Create("LevelManager");
    auto* lm = lmGo->AddComponent<LevelManager>();
    lm->treatmentTable = d.builtItems;
    lm->allItems = allItems;
    lm->innerItemsHolder = inner;
    lm->itemsHolder = bar->gameObject();
    lm->itemsHolderAnimator = barAnim;
    lm->characterHolder = characterHolder;
    lm->characterCount = static_cast<int>(d.characters.size());
    // The patients are built later, when `d` may be gone, as it is only a reference to the
    // caller's data. The function therefore shares ownership of a copy, which lives as long as the
    // function does.
    auto data = std::make_shared<const DentistSceneData>(d);
    lm->characters = [data](int index, Transform* parent) { return BuildPatient(*data, index, parent); };
    lm->successParticleHolder = success;
    lm->clockAnimationHolder = clockHolder;
    lm->injuriesHolder = injuries;
    lm->menuManager = menus;
    lm->startGameHandClickHolder = hand->gameObject();
    lm->m_EventSystem = es;
    lm->m_MainMask = mask;
    if (d.sideTools) {
        // Built on the layer and beside the bar, with access to the spots and the popups. Without
        // side tools in the asset, the manager's fields for them keep their defaults.
        lm->sidetoolsHolder = BuildSideToolsBar(*d.sideTools, d.indicatorSprite, lt, injuries->transform(), popups->transform(),
                                                bar->gameObject());
        lm->waterItems = d.sideTools->waterItems;
    }
    (void)barGroup;
    open->onClick.AddListener([] {
        if (LevelManager* l = LevelManager::levelManager()) l->OpenMouth();
    });
    lm->settingsButtonHolder = settings;
    lm->phasesAnimator = phases;
    // Set only when the button was built, as are the two arrows below, so the manager's fields
    // otherwise keep their defaults.
    if (handIcon) lm->handAnimator = handIcon;
    if (previousPhase) lm->previousPhaseButton = previousPhase->gameObject();
    if (nextPhase) lm->nextPhaseButton = nextPhase->gameObject();
    // The buttons reach the running treatment, not this one: a button outliving its treatment
    // would otherwise call into a freed one.
    auto on = [](engine::Button* b, void (LevelManager::*op)()) {
        // Takes a null button without complaint, so the optional buttons need no test at the calls
        // below. The member pointer says which action to run on the manager found at the press.
        if (b) b->onClick.AddListener([op] {
            if (LevelManager* l = LevelManager::levelManager()) (l->*op)();
        });
    };
    if (cog)
        cog->onClick.AddListener([] {
            LevelManager* l = LevelManager::levelManager();
            engine::GameObject* holder = l ? l->settingsButtonHolder.get() : nullptr;
            // Stops when no treatment is running, when it has no settings, or when the holder has
            // no strip to look at.
            if (!holder || holder->transform()->childCount() == 0) return;
            auto* a = holder->transform()->GetChild(0)->gameObject()->GetComponent<engine::Animator>();
            // An opening slide has no next state, so "OpenSettings" stays current for as long as
            // the strip is down, and also while it is still moving. In any other state, such as
            // the start or after closing, a press opens it.
            if (a && a->IsInState("OpenSettings")) l->CloseSettings();
            else l->OpenSettings();
        });
    on(turnHand, &LevelManager::ToggleTurnHandButton);
    on(previousPhase, &LevelManager::PreviousPhaseClicked);
    on(nextPhase, &LevelManager::NextPhaseClicked);
}

}  // namespace DentistGame
