/*
 * Builds the tools' popup screens in code, hangs them under the popups holder and hands them to
 * the tools whose definitions name them. BuildToolPopups drives the work: for a definition with a
 * matching live tool it copies the popup flags, finds or builds the named popups, and adds tooth
 * gaps and a video lock where the definition calls for them. The click and target handlers left
 * behind run long after building, so they hold ObjectRefs and test them before use. The pliers'
 * target spots must exist before the call, because the gaps are hung on them.
 */
#include "dentist/ToothGamesScene.h"

#include <cmath>
#include <vector>

#include "dentist/DentistSceneData.h"
#include "dentist/DentistSceneParts.h"
#include "dentist/HoldItemOverItem.h"
#include "dentist/LevelManager.h"
#include "dentist/Menu.h"
#include "dentist/OrchidMenuManager.h"
#include "dentist/SmallTools.h"
#include "dentist/ToothFillingGame.h"
#include "dentist/ToothPopup.h"
#include "dentist/VideoItem.h"
#include "platform/Animator.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasPhysics.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace DentistGame {

using namespace parts;
using engine::GameObject;
using engine::Transform;

namespace {

constexpr glm::vec4 kTitle{0.2f, 0.25f, 0.35f, 1.0f};

// A full-screen dim that takes every touch, with a panel on it.
engine::Image* PopupPanel(const std::string& name, Transform* popups, glm::vec2 size, const std::string& title) {
    // The nesting is popup, then Body, then the title and whatever the caller adds. Callers get
    // Body back and reach the popup as its parent, so no layer may be put between the two.
    GameObject* popup = engine::CreateUIObject(name, popups);
    engine::RectTransform::Of(popup)->Stretch();
    auto* dim = popup->AddComponent<engine::Image>();
    dim->set_color({0.0f, 0.0f, 0.0f, 0.45f});
    engine::Image* panel = Picture("Body", popup->transform(), "popup_panel", {0, 0}, size, true);
    panel->preserveAspect = false;
    panel->set_cornerRadius(ArtExists("popup_panel") ? 0.0f : 28.0f);
    // The title's centre lies 46 units below the panel's top edge: a panel 600 high has its edge
    // at 300, so the title sits at y = 254.
    Label("Title", panel->transform(), title, {0, size.y * 0.5f - 46.0f}, {size.x - 40, 56}, 34, kBandTitle);
    Menu::AddTo(popup);
    // The popup is hidden before the callers add their content, so a half-built screen does not
    // show.
    popup->SetActive(false);
    return panel;
}

// The six stars sit on a loop around the hole, traced clockwise from the top left.
const glm::vec2 kStars[6] = {{-110, 90}, {0, 130}, {110, 90}, {120, -40}, {0, -110}, {-120, -40}};

// The game component sits on the Finger picture, because its trigger handler must receive the
// touches of the finger's own collider. The result is the full-screen popup rather than the panel,
// since that is the object the close button hands to the menu.
GameObject* BuildFillingPopup(Transform* popups, HoldItemOverItem* tool) {
    engine::Image* panel = PopupPanel("MiniGameToothFilling", popups, {620, 600}, "Trace the stars in order");
    GameObject* popup = panel->transform()->parent()->gameObject();
    GameObject* board = Holder("Board", panel->transform(), {0, -20}, {560, 480});
    auto* game = board->AddComponent<ItemGame>();
    game->partOfPhase = true;
    Transform* bt = board->transform();
    Picture("Tooth", bt, "tooth_big", {0, 0}, {300, 340});
    engine::Image* hole = Picture("Hole", bt, "cavity", {0, 10}, {150, 128});
    engine::Image* filling = Picture("Filling", bt, "filling", {0, 10}, {150, 130});
    auto* fillAnim = filling->gameObject()->AddComponent<engine::Animator>();
    using P = engine::AnimatedProperty;
    fillAnim->AddState(Pose("Empty", 1.0f, true, P::localScale, glm::vec3(-1.0f, -1.0f, 0.0f)));
    // The paste wells up from the middle of the hole and settles with a little overshoot.
    fillAnim->AddState(Pose("Filling Animation", 0.6f, false, P::localScale, glm::vec3(-0.5f, -0.5f, 0.0f),
                            glm::vec3(0.6f, 0.6f, 0.0f), 0.5f, "Filled"));
    fillAnim->AddState(Pose("Filled", 1.0f, true, P::localScale, glm::vec3(0.0f)));
    // The filling starts in the Empty state and stays there until the game plays another one.
    fillAnim->set_defaultState("Empty");

    std::vector<engine::ObjectRef<GameObject>> trail;
    // The dots are made once, hidden, and reused. At the game's default spacing of 14 units, 40
    // dots cover about 560 units of path before the oldest one has to move.
    for (int i = 0; i < 40; ++i) {
        engine::Image* dot = Picture("Trail" + std::to_string(i), bt, "trail_dot", {0, 0}, {18, 18});
        dot->gameObject()->SetActive(false);
        trail.push_back(dot->gameObject());
    }
    std::vector<engine::ObjectRef<GameObject>> stars;
    // Names and numbers count from 1 while kStars counts from 0, so Star1 takes kStars[0]. The
    // stars vector keeps this order.
    for (int i = 0; i < 6; ++i) {
        engine::Image* star = Picture("Star" + std::to_string(i + 1), bt, "star", kStars[i], {70, 70});
        star->gameObject()->AddComponent<engine::CanvasGroup>();
        // The collider is smaller than the picture: 0.6 of 70 gives a 42-unit square, so the
        // finger has to come well inside a star to touch it.
        star->gameObject()->AddComponent<engine::RectCollider2D>()->sizeScale = {0.6f, 0.6f};
        Label("Number", star->transform(), std::to_string(i + 1), {0, -2}, {40, 40}, 24, kTitle);
        stars.push_back(star->gameObject());
    }
    engine::Image* finger = Picture("Finger", bt, "fingertip", {210, -160}, {56, 72});
    // The finger touches with its tip, the picture's centre.
    auto* tip = finger->gameObject()->AddComponent<engine::RectCollider2D>();
    tip->kind = engine::BodyKind::triggerBody;
    tip->sizeScale = {0.35f, 0.3f};
    auto* fg = finger->gameObject()->AddComponent<ToothFillingGame>();
    fg->stars = stars;
    fg->trailDots = trail;
    fg->fillingAnimationHolder = fillAnim;
    fg->holeInToothImageHolder = hole;
    // The game needs the tool to finish its current spot once the tooth is filled.
    fg->itemForThisGame = tool;

    ButtonDef closeDef;
    closeDef.name = "CloseButton";
    closeDef.sprite = "button_yes";
    closeDef.position = {0, -250};
    closeDef.size = {200, 76};
    closeDef.text = "Done";
    engine::Button* close = MakeButton(closeDef, panel->transform());
    // The check mark is centred on the button's upper right corner area: half of 200 and 0.4 of 76
    // give (100, 30.4). It is hidden until the game is won.
    engine::Image* glow = Picture("Finished", close->transform(), "check_mark", {closeDef.size.x * 0.5f, closeDef.size.y * 0.4f}, {56, 56});
    PopAnimator(glow->gameObject(), "FinishedShow");
    glow->gameObject()->SetActive(false);
    fg->closeFillingWindowButton = close;
    fg->closeButtonFinishedAnimationHolder = glow->gameObject();
    engine::ObjectRef<GameObject> self = popup;
    engine::ObjectRef<HoldItemOverItem> pen = tool;
    close->onClick.AddListener([self, pen] {
        if (OrchidMenuManager* menus = LevelManager::Menus()) menus->ClosePopUpMenu(self.get());
        // The tools froze when the popup opened; closing it, won or not, gives them back.
        if (HoldItemOverItem* t = pen.get()) t->EnableMovementForAllItems();
    });
    return popup;
}

struct Choice {
    const char* sprite;
    const char* name;
};
const Choice kChoices[3] = {{"tooth", "Pearl"}, {"tooth_silver", "Steel"}, {"tooth_gold", "Gold"}};

// Both replacement popups come from here and differ in name alone. The name has to reach the popup
// object unchanged, because ToothSelected reads it to decide which gap gets the tooth.
GameObject* BuildToothChoice(Transform* popups, const std::string& name, HoldItemOverItem* pliers) {
    engine::Image* panel = PopupPanel(name, popups, {620, 340}, "Pick the new tooth");
    GameObject* popup = panel->transform()->parent()->gameObject();
    GameObject* row = Holder("Choices", panel->transform(), {0, -30}, {560, 200});
    for (int i = 0; i < 3; ++i) {
        // The three choices stand 170 units apart around the middle: i = 0, 1, 2 gives x = -170,
        // 0, 170. The picture put on the button is also the one ToothSelected copies into the gap.
        engine::Image* img = Picture(kChoices[i].name, row->transform(), kChoices[i].sprite, {-170.0f + 170.0f * i, 10}, {110, 138}, true);
        auto* b = img->gameObject()->AddComponent<engine::Button>();
        b->set_targetGraphic(img);
        auto* tp = img->gameObject()->AddComponent<ToothPopup>();
        tp->clampItem = pliers;
        tp->popup = popup;
        engine::ObjectRef<ToothPopup> ref = tp;
        b->onClick.AddListener([ref] {
            if (ToothPopup* t = ref.get()) t->ToothSelected();
        });
    }
    return popup;
}

// Each rotten tooth's spot holds the gap the pliers leave (first child) with the new tooth in it
// (the gap's second child), shown once a tooth is chosen.
void BuildGaps(const DentistSceneData& d, HoldItemOverItem* pliers) {
    // Rotten teeth are paired with the pliers' spots by position: the first bad tooth in the data
    // belongs to allTargetItems[0], the second to [1]. Reordering either list makes the wrong
    // tooth vanish. A spot beyond the end of the bad teeth still gets a gap, but no tooth of the
    // patient is hidden for it.
    std::vector<std::string> badTeeth;
    for (const ToothDef& t : d.teeth)
        if (t.kind == ToothKind::bad) badTeeth.push_back(t.name);
    std::map<std::string, std::string> toothOf;
    for (std::size_t k = 0; k < pliers->allTargetItems.size(); ++k) {
        GameObject* spot = pliers->allTargetItems[k].get();
        if (!spot) continue;
        glm::vec2 size{62, 78};
        if (auto* rt = spot->GetComponent<engine::RectTransform>()) size = rt->sizeDelta();
        GameObject* gap = Holder("Gap", spot->transform(), {0, 0}, size);
        // ToothSelected looks for the gap as child 0 of the spot, so it must go in front of any
        // children the spot already has.
        gap->transform()->SetSiblingIndex(0);
        // Socket has to be added before NewTooth, which makes the new tooth child 1 of the gap,
        // where ToothSelected expects it.
        Picture("Socket", gap->transform(), "gap", {0, 0}, size);
        engine::Image* tooth = Picture("NewTooth", gap->transform(), "tooth", {0, 0}, size);
        // The new tooth's collider stays off until a tooth is chosen; ToothSelected switches it on
        // together with the picture.
        tooth->gameObject()->AddComponent<engine::RectCollider2D>()->set_enabled(false);
        tooth->gameObject()->SetActive(false);
        gap->SetActive(false);
        if (k < badTeeth.size()) toothOf[spot->name()] = badTeeth[k];
    }
    engine::ObjectRef<HoldItemOverItem> ref = pliers;
    // The index counts in targetItems while the pairs were made from allTargetItems, so the tooth
    // is looked up by the spot's name and not by the index. The map is captured by value because
    // the handler outlives this function.
    pliers->onTargetFinished = [ref, toothOf](int index) {
        HoldItemOverItem* p = ref.get();
        if (!p || index < 0 || static_cast<std::size_t>(index) >= p->targetItems.size()) return;
        GameObject* spot = p->targetItems[static_cast<std::size_t>(index)].get();
        if (!spot) return;
        Transform* gap = spot->transform()->Find("Gap");
        if (!gap || gap->gameObject()->activeSelf()) return;  // pulled before: the new tooth stays
        // The gap opens before the patient is looked up, so it shows even when there is no level
        // manager, no character or no paired tooth.
        gap->gameObject()->SetActive(true);
        // The patient's own tooth there, decayed and healthy picture both, is gone.
        auto it = toothOf.find(spot->name());
        LevelManager* lm = LevelManager::levelManager();
        GameObject* holder = lm ? lm->characterHolder.get() : nullptr;
        if (it == toothOf.end() || !holder) return;
        std::vector<engine::Image*> all;
        holder->GetComponentsInChildren(all, true);
        for (engine::Image* t : all)
            if (t->gameObject()->name() == it->second || t->gameObject()->name() == it->second + "Bad") t->gameObject()->SetActive(false);
    };
}

GameObject* FindPopup(Transform* popups, const std::string& name) {
    Transform* t = popups->Find(name);
    return t ? t->gameObject() : nullptr;
}

}  // namespace

// The popup flags are copied for each matched tool, even when it names no popup. A definition
// without a live tool is passed over.
void BuildToolPopups(const DentistSceneData& d, Transform* popups, const std::map<std::string, HoldItemOverItem*>& tools) {
    for (const ItemDef& item : d.items)
        for (const ToolDef& def : item.tools) {
            auto found = tools.find(def.name);
            if (found == tools.end()) continue;
            HoldItemOverItem* tool = found->second;
            const ToolFlags& f = def.flags;
            tool->opensPopup = f.opensPopup;
            tool->justOpensPopup = f.justOpensPopup;
            tool->opensAppropriatePanel = f.opensAppropriatePanel;
            tool->thisItemOpensMiniGame = f.thisItemOpensMiniGame;
            auto build = [&](const std::string& name) -> GameObject* {
                // A popup that already exists under the name is shared instead of built twice. It
                // stays wired to the tool it was first built for.
                if (GameObject* p = FindPopup(popups, name)) return p;
                if (name == "MiniGameToothFilling") return BuildFillingPopup(popups, tool);
                if (name == "Tooth1Select" || name == "Tooth2Select") return BuildToothChoice(popups, name, tool);
                engine::Log::Error(engine::Resources::FilePath(DentistSceneData::kResource).string() + ": " + def.name +
                                   ": no popup named \"" + name + "\"; the tool opens none");
                return nullptr;
            };
            if (!def.popup.empty()) tool->itemPopup = build(def.popup);
            if (!def.popups.empty()) {
                tool->popupItems.clear();
                // A name that builds nothing still adds a null entry, so positions in popupItems
                // keep matching those in the definition.
                for (const std::string& name : def.popups) tool->popupItems.push_back(build(name));
                // Gaps belong to the tool with exactly two popups of which the first is
                // Tooth1Select; any other list leaves the spots as they are.
                if (def.popups.size() == 2 && def.popups[0] == "Tooth1Select") BuildGaps(d, tool);
            }
            // A negative number means that no video is needed. Zero is a valid tool number.
            if (def.videoTool >= 0) {
                auto* video = tool->gameObject()->AddComponent<VideoItem>();
                video->toolIndex = def.videoTool;
                // The lock sits towards the tool's upper left: on a tool 100 by 100 its centre is
                // at (-30, 30).
                engine::Image* lock = Picture("VideoLock", tool->transform(), "lock", {-def.size.x * 0.3f, def.size.y * 0.3f}, {50, 50});
                lock->gameObject()->SetActive(false);
                video->videoItemLockedImage = lock->gameObject();
            }
        }
}

}  // namespace DentistGame
