#include "dentist/BonePuzzlePanel.h"

#include <algorithm>

#include "dentist/BonePuzzle.h"
#include "dentist/DentistSceneParts.h"
#include "dentist/HoldItemOverItem.h"
#include "dentist/ItemDragScript.h"
#include "dentist/LevelManager.h"
#include "dentist/OrchidMenuManager.h"
#include "dentist/SideTools.h"
#include "dentist/SmallTools.h"
#include "platform/Animator.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasPhysics.h"
#include "platform/ui/ClipRect.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace DentistGame {

using namespace parts;
using engine::AnimatedProperty;
using engine::GameObject;
using engine::Transform;

namespace {

// A piece and its place wear the same coloured dot, so the eye can pair them; by bone index.
constexpr glm::vec4 kDots[] = {{0.95f, 0.76f, 0.31f, 1.0f}, {0.18f, 0.71f, 0.66f, 1.0f}, {0.88f, 0.47f, 0.53f, 1.0f},
                               {0.55f, 0.62f, 0.95f, 1.0f}};
constexpr glm::vec4 kTitle{0.86f, 0.91f, 0.95f, 1.0f};

glm::vec4 DotColour(int index) { return kDots[static_cast<std::size_t>(index) % std::size(kDots)]; }

engine::GameObject* Dot(Transform* parent, int index, glm::vec2 size) {
    const float d = std::min(size.x, size.y) * 0.22f;
    return Picture("Dot", parent, "bone_dot", {0, 0}, {d, d}, false, DotColour(index))->gameObject();
}

engine::AnimatorChannel Channel(GameObject* target, glm::vec3 offset, glm::vec3 amplitude = glm::vec3(0.0f), float cycles = 1.0f) {
    return {target, AnimatedProperty::localScale, offset, amplitude, cycles, 0.0f};
}

// The broken tooth: its crack over it, and the glow it gets when it heals. "ToothFixed" shrinks the
// crack away while the glow grows in; then the tooth stays healed.
engine::Animator* BuildTooth(const BonePuzzleDef& def, Transform* board) {
    GameObject* tooth = Holder("BrokenTooth", board, def.tooth.position, def.tooth.size);
    GameObject* glow = Picture("Healed", tooth->transform(), def.healedSprite, {0, 0}, def.tooth.size * 1.12f)->gameObject();
    Picture("Tooth", tooth->transform(), def.tooth.sprite, {0, 0}, def.tooth.size);
    GameObject* crack = Picture("Crack", tooth->transform(), def.crackSprite, {0, 0}, def.tooth.size)->gameObject();
    const glm::vec3 gone(-1.0f, -1.0f, 0.0f);
    auto* a = tooth->AddComponent<engine::Animator>();
    engine::AnimatorState broken{"ToothBroken", 1.0f, true, "", {Channel(crack, glm::vec3(0.0f)), Channel(glow, gone)}};
    engine::AnimatorState fixed{"ToothFixed", 0.6f, false, "ToothHealed",
                                {Channel(crack, glm::vec3(0.0f), gone, 0.25f), Channel(glow, gone, -gone, 0.25f)}};
    engine::AnimatorState healed{"ToothHealed", 2.0f, true, "",
                                 {Channel(crack, gone), Channel(glow, glm::vec3(0.0f), glm::vec3(0.04f, 0.04f, 0.0f))}};
    a->AddState(broken);
    a->AddState(fixed);
    a->AddState(healed);
    a->set_defaultState("ToothBroken");
    return a;
}

void BuildPlace(const BonePartDef& def, Transform* board) {
    engine::Image* img = Picture(def.name, board, def.sprite, def.position, def.size);
    GameObject* go = img->gameObject();
    Dot(go->transform(), def.index, def.size);
    // A piece fits once its middle is well over the gap.
    go->AddComponent<engine::RectCollider2D>()->sizeScale = {0.5f, 0.5f};
    auto* a = go->AddComponent<engine::Animator>();
    a->AddState(Pose("BonesRest", 1.0f, true, AnimatedProperty::localScale, glm::vec3(0.0f)));
    a->AddState(Pose("BonesSuccess", 0.4f, false, AnimatedProperty::localScale, glm::vec3(0.0f), glm::vec3(0.16f, 0.16f, 0.0f),
                     0.5f, "BonesRest"));
    auto* place = go->AddComponent<BonePartScript>();
    place->boneIndex = def.index;
    place->part = false;
}

GameObject* BuildPiece(const BonePartDef& def, const BonePuzzleDef& puzzle, Transform* board) {
    engine::Image* img = Picture(def.name, board, def.sprite, def.position, def.size, true);
    GameObject* go = img->gameObject();
    // The drag comes first: the press finds the piece held before the piece reacts to it.
    auto* drag = go->AddComponent<ItemDragScript>();
    drag->draggingSpeed = puzzle.draggingSpeed;
    // The piece flies back on its own path (BonePartScript), not the tools' glide.
    drag->returnToStartPosition = false;
    drag->scaleWhenGrabbed = true;
    drag->scaleVector = glm::vec3(1.0f);
    auto* body = go->AddComponent<engine::RectCollider2D>();
    body->kind = engine::BodyKind::triggerBody;
    body->sizeScale = {0.5f, 0.5f};
    body->set_enabled(false);
    auto* piece = go->AddComponent<BonePartScript>();
    piece->boneIndex = def.index;
    piece->part = true;
    piece->smallImageObject = Dot(go->transform(), def.index, def.size);
    return go;
}

// The X-ray tool as the viewer frame: a window (clipped to its rectangle) holding the X-ray picture
// of the teeth, kept over the mouth by the Rendgen, and the rim drawn over the window's edge.
void DressViewer(const DentistSceneData& d, const BonePuzzleDef& def, HoldItemOverItem* xray) {
    GameObject* go = xray->gameObject();
    // Only what lies behind the window shows: the clip keeps inside the rim's rounded corners, which
    // a square clip the rim's size would leave showing.
    const glm::vec2 inset(std::min(def.window.size.x, def.window.size.y) * 0.13f);
    GameObject* window = Holder("Window", go->transform(), def.window.position, def.window.size - 2.0f * inset);
    window->AddComponent<engine::ClipRect>();
    GameObject* bones = Holder("Bones", window->transform(), {0, 0}, def.viewer.size);
    // The Rendgen keeps the bones holder on the bar's centre plus the window's place: the picture
    // sits from there on the open mouth.
    const glm::vec2 mouth = d.face.position + d.mouthOpen.position - d.itemBar.position;
    Picture("XRay", bones->transform(), def.viewer.sprite, mouth - def.window.position + def.viewer.position, def.viewer.size);
    Picture("Rim", go->transform(), def.window.sprite, def.window.position, def.window.size);
    auto* viewer = go->AddComponent<Rendgen>();
    viewer->bonesImage = bones;
}

}  // namespace

GameObject* BuildBonePuzzle(const DentistSceneData& d, Transform* popups, const std::map<std::string, HoldItemOverItem*>& tools) {
    if (!d.bonePuzzle) return nullptr;
    const BonePuzzleDef& def = *d.bonePuzzle;
    HoldItemOverItem* xray = nullptr;
    for (const ItemDef& item : d.items)
        for (const ToolDef& t : item.tools)
            if (t.popup == def.panel.name)
                if (auto it = tools.find(t.name); it != tools.end()) xray = it->second;

    engine::Image* body = ModalPanel(def.panel, popups);
    GameObject* panel = body->transform()->parent()->gameObject();
    Transform* bt = body->transform();
    if (!def.title.empty())
        Label("Title", bt, def.title, {0, def.panel.size.y * 0.5f - 58.0f}, {def.panel.size.x - 200.0f, 56}, 32, kTitle);

    // Places first, so a piece is drawn over its gap.
    GameObject* board = Holder("Board", bt, {0, 0}, def.panel.size);
    engine::Animator* tooth = BuildTooth(def, board->transform());
    for (const BonePartDef& p : def.places) BuildPlace(p, board->transform());
    std::vector<engine::ObjectRef<GameObject>> pieces;
    for (const BonePartDef& p : def.pieces) pieces.push_back(BuildPiece(p, def, board->transform()));

    // The close button sits in the panel's top-right corner; a check mark pops on it when the
    // puzzle is done.
    GameObject* closeHolder = engine::CreateUIObject("CloseButtonHolder", bt);
    engine::RectTransform::Of(closeHolder, {1.0f, 1.0f}, {0.5f, 0.5f}, {0, 0}, def.close.size);
    engine::Button* close = MakeButton(def.close, closeHolder->transform());
    engine::RectTransform::Of(close->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, def.close.position, def.close.size);
    engine::Image* done = Picture("Finished", close->transform(), d.doneSprite, {def.close.size.x * 0.3f, def.close.size.y * 0.3f},
                                  {56, 56});
    PopAnimator(done->gameObject(), "FinishedShow");
    done->gameObject()->SetActive(false);
    engine::ObjectRef<GameObject> panelRef = panel;
    engine::ObjectRef<HoldItemOverItem> xrayRef = xray;
    close->onClick.AddListener([panelRef, xrayRef] {
        if (OrchidMenuManager* menus = LevelManager::Menus()) menus->ClosePopUpMenu(panelRef.get());
        // The tools froze when the panel opened; closing it, done or not, gives them back.
        if (HoldItemOverItem* t = xrayRef.get()) t->EnableMovementForAllItems();
    });

    auto* game = panel->AddComponent<ItemGame>();
    game->partOfPhase = true;
    auto* gm = panel->AddComponent<BonePuzzleManager>();
    gm->boneParts = pieces;
    gm->bonePartsReturningSpeed = def.returningSpeed;
    gm->bonePartsDraggingSpeed = def.draggingSpeed;
    gm->maxPoints = def.maxPoints;
    gm->rendgenItem = xray;
    gm->closeButtonFinishedAnimationHolder = done->gameObject();
    gm->closeButton = close;
    gm->brokenToothAnimator = tooth;
    if (xray) DressViewer(d, def, xray);
    return panel;
}

}  // namespace DentistGame
