/*
 * Builds the mouth-mirror panel as one object tree and wires it to its manager. The hunt comes
 * first (dark picture, light, throat, bacteria), then the counter, check mark and close button,
 * and only then the manager component that holds references to them. The sub-tools come last
 * because they copy the close button from the manager and add their spots to its lists. At play
 * time the pieces meet through colliders: the light's trigger overlaps the bacteria and the
 * throat, whose own components react.
 */
#include "dentist/MouthBacteriaPanel.h"

#include <map>
#include <string>

#include "dentist/HoldItemOverItem.h"
#include "dentist/LevelManager.h"
#include "dentist/MouthBacteria.h"
#include "dentist/OrchidMenuManager.h"
#include "dentist/DentistSceneParts.h"
#include "dentist/ItemDragScript.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasPhysics.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace DentistGame {

using namespace parts;
using engine::AnimatedProperty;
using engine::GameObject;

namespace {

// The scale poses are offsets from the resting scale: 0.45 swells the body, and -1 brings a body
// of scale 1 down to nothing.
void BacteriumAnimator(GameObject* body) {
    auto* a = body->AddComponent<engine::Animator>();
    a->AddState(Pose("BacteriaIdle", 1.1f, true, AnimatedProperty::localEulerAngles, glm::vec3(0.0f), glm::vec3(0, 0, 9.0f)));
    // A squash swells the bacterium and then it is gone.
    a->AddState(Pose("ExplosionAnimation", 0.25f, false, AnimatedProperty::localScale, glm::vec3(0.0f), glm::vec3(0.45f, 0.45f, 0),
                     0.5f, "BacteriaGone"));
    // The explosion names this state as its follow-up, so a squashed body stays vanished instead
    // of returning to its idle sway.
    a->AddState(Pose("BacteriaGone", 1.0f, true, AnimatedProperty::localScale, glm::vec3(-1.0f, -1.0f, 0.0f)));
    a->AddState(Pose("MouthBacteriaSquashed", 1.0f, true, AnimatedProperty::localScale, glm::vec3(-1.0f, -1.0f, 0.0f)));
    a->set_defaultState("BacteriaIdle");
}

// The held sub-tools over their spots in the dark mouth, and the hunt's stand-in beside them: the
// sub-tools are siblings, so the last one done (or the hunt) finds the panel finished.
void BuildSubTools(const DentistSceneData& d, engine::Transform* body, glm::vec2 mouthAt, HoldItemOverItem* mirror,
                   MouthBacteriaItemGameManager* gm) {
    const MouthBacteriaDef& def = *d.mouthBacteria;
    GameObject* spots = Holder("SubToolSpots", body, mouthAt, def.darkMouth.size);
    BuiltTargets built = BuildTargets(d, def.targets, spots->transform());
    GameObject* holder = Holder("SubTools", body, {0, 0}, def.panel.size);
    ItemDef group;
    group.item = LevelManager::T_Window;
    std::map<std::string, HoldItemOverItem*> tools;
    std::map<std::string, GameObject*> objects;
    // Sub-game k takes slot k, so the order of the tools in the content decides which is item1,
    // item2 or item3. Tools past the third are not built.
    engine::ObjectRef<HoldItemOverItem>* slots[3] = {&gm->item1, &gm->item2, &gm->item3};
    for (std::size_t k = 0; k < def.tools.size() && k < 3; ++k) {
        const ToolDef& t = def.tools[k];
        BuildTool(d, group, t, holder->transform(), built, k, tools, objects);
        HoldItemOverItem* tool = tools[t.name];
        // A tool that was not made leaves its slot empty and the later ones keep their numbers:
        // without the second, the third still goes to item3.
        if (!tool) continue;
        tool->subItem = true;
        tool->parentItem = mirror;
        tool->panelCloseButton = gm->closeButtonFinishedAnimationHolder;
        for (const std::string& name : t.targets)
            if (auto it = built.byName.find(name); it != built.byName.end()) gm->itemItems[k].push_back(it->second);
        // A sub-tool draws its spots as it is made; it rests where the panel shows it first.
        tool->SetItemAwake();
        if (auto* drag = tool->gameObject()->GetComponent<ItemDragScript>()) drag->ItemDragAwake();
        *slots[k] = tool;
    }
    GameObject* hunt = Holder("BacteriaSubItem", holder->transform());
    GameObject* huntSpot = Holder("HuntSpot", hunt->transform());
    auto* stand = hunt->AddComponent<HoldItemOverItem>();
    stand->subItem = true;
    stand->parentItem = mirror;
    stand->panelCloseButton = gm->closeButtonFinishedAnimationHolder;
    stand->allTargetItems.push_back(huntSpot);
    stand->SetItemAwake();
    gm->subitem = stand;
    gm->itemItems[3].push_back(hunt);
}

}  // namespace

// Needs a scene that describes a mouth panel, since the description is dereferenced at once.
// Returns the outer panel, the parent of the body that holds the contents.
GameObject* BuildMouthBacteriaPanel(const DentistSceneData& d, engine::Transform* parent, HoldItemOverItem* mirror) {
    const MouthBacteriaDef& def = *d.mouthBacteria;
    const std::string& doneSprite = d.doneSprite;
    engine::Image* body = ModalPanel(def.panel, parent);
    GameObject* panel = body->transform()->parent()->gameObject();
    engine::Transform* bt = body->transform();

    // The hunt: the dark mouth, the light over it, and the bacteria drawn above the light (so a
    // press on a lit bacterium reaches it, and one on the light's glow grabs the light).
    GameObject* game = Holder("BacteriaGame", bt, {0.0f, 10.5f}, def.darkMouth.size);
    engine::Image* dark = Picture("DarkMouth", game->transform(), def.darkMouth.sprite, def.darkMouth.position, def.darkMouth.size);
    dark->preserveAspect = false;

    engine::Image* lightImg = Picture(def.light.name, game->transform(), def.light.sprite, def.light.position, def.light.size, true);
    GameObject* light = lightImg->gameObject();
    auto* lightBody = light->AddComponent<engine::RectCollider2D>();
    // The light is the moving trigger; the bacteria and the throat learn of it through
    // OnTriggerEnter and OnTriggerExit.
    lightBody->kind = engine::BodyKind::triggerBody;
    lightBody->shape = engine::RectCollider2D::Shape::circle;
    // The bright middle of the pool: a bacterium shows once it is well inside.
    lightBody->sizeScale = {0.6f, 0.6f};
    auto* drag = light->AddComponent<BlacknesDragScript>();
    drag->draggingSpeed = def.lightSpeed;
    drag->returnToStartPosition = false;

    // Two colliders share the work: the throat's own stays on to notice the light, while the
    // spot's starts off and is switched by ThroatObject. The spot must remain the throat's first
    // child, as that is where ThroatObject looks.
    GameObject* throat = Holder(def.throat.name, game->transform(), def.throat.position, def.throat.size);
    {
        engine::Image* spot = Picture("ThroatSpot", throat->transform(), def.throat.sprite, {0, 0}, def.throat.size);
        auto* box = spot->gameObject()->AddComponent<engine::RectCollider2D>();
        box->set_enabled(false);
        throat->AddComponent<engine::RectCollider2D>();
        throat->AddComponent<ThroatObject>();
    }

    GameObject* root = Holder("Bacterias", game->transform(), {0, 0}, def.darkMouth.size);
    for (std::size_t i = 0; i < def.bacteria.size(); ++i) {
        // The holder keeps the collider and the script while the picture below it is animated, so
        // swelling or shrinking the body leaves the touch area unchanged.
        GameObject* b = Holder("Bacteria" + std::to_string(i + 1), root->transform(), def.bacteria[i], def.bacteriumSize);
        engine::Image* pic = Picture("Body", b->transform(), def.bacteriumSprite, {0, 0}, def.bacteriumSize);
        BacteriumAnimator(pic->gameObject());
        auto* c = b->AddComponent<engine::RectCollider2D>();
        c->shape = engine::RectCollider2D::Shape::circle;
        // With a light 300 wide and a bacterium 100 wide, the circles are 180 and 40 across and
        // meet when their centres are 110 apart.
        c->sizeScale = {0.4f, 0.4f};
        b->AddComponent<Bacteria>();
    }

    // How many are left, beside a bacterium.
    GameObject* counter = Holder("BacteriaCounter", bt, def.counter.position, def.counter.size);
    // The icon is centred on the left half and the number on the right: a 200 by 60 counter puts a
    // 60-unit icon at x -50 and a 100-wide label at x 40.
    Picture("Icon", counter->transform(), def.bacteriumSprite, {-def.counter.size.x * 0.25f, 0},
            {def.counter.size.y, def.counter.size.y});
    engine::Text* count = Label("Count", counter->transform(), "", {def.counter.size.x * 0.2f, 0},
                                {def.counter.size.x * 0.5f, def.counter.size.y}, 44, {0.17f, 0.29f, 0.40f, 1.0f});

    // Bottom-right corner, 70 units in from both edges: a 900 by 700 panel puts the mark at (380,
    // -280).
    engine::Image* mark = Picture("CheckMark", bt, doneSprite, {def.panel.size.x * 0.5f - 70.0f, -def.panel.size.y * 0.5f + 70.0f},
                                  {84, 84});
    PopAnimator(mark->gameObject(), "ItemDoneAnimation");
    mark->gameObject()->SetActive(false);

    // The close button sits in the panel's top-right corner and shows once the panel is done.
    engine::Button* close = PanelCloseButton(def.close, bt, panel);

    auto* gm = panel->AddComponent<MouthBacteriaItemGameManager>();
    gm->allSubGames = def.allSubGames;
    gm->rootObjectsForBacterias = root;
    gm->pointsForLevelComplete = static_cast<float>(def.pointsForLevelComplete);
    gm->parentItem = mirror;
    gm->bacteriasNumberHolder = count;
    gm->checkMark = mark->gameObject();
    gm->closeButtonFinishedAnimationHolder = close->gameObject();
    gm->item4 = game;
    gm->itemItems[3] = {dark->gameObject(), light, root, counter};
    // The spots hang from the body, not from the game holder, so the holder's offset is added
    // again here and must match the one given to BacteriaGame. A dark mouth at (0, 20) puts them
    // at (0, 30.5).
    BuildSubTools(d, bt, glm::vec2(0.0f, 10.5f) + def.darkMouth.position, mirror, gm);
    return panel;
}

}  // namespace DentistGame
