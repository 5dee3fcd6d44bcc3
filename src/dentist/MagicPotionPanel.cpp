/*
 * Assembles the potion panel as a tree of UI objects and hands the manager references to the parts
 * it works with later. Sizes, places, sprites and speeds come from the def, and back parts are
 * made before front ones, since later siblings are drawn over earlier ones. Bottles and kinds are
 * tied by index: place k in allPotions, place k in potionObjects and potionIndex k mean the same
 * potion. When a tool is given, it also gets its charged and empty pictures and a click handler
 * that knows the panel.
 */
#include "dentist/MagicPotionPanel.h"

#include <string>

#include "dentist/DentistSceneParts.h"
#include "dentist/HoldItemOverItem.h"
#include "dentist/ItemDragScript.h"
#include "dentist/LevelManager.h"
#include "dentist/MagicPotion.h"
#include "dentist/SmallTools.h"
#include "dentist/UIParticle.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasPhysics.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace DentistGame {

using namespace parts;
using engine::AnimatedProperty;
using engine::GameObject;

namespace {

// A burst of coloured drops (or bubbles, or the spoiled brew's puff) under `parent`.
GameObject* Drops(const std::string& name, engine::Transform* parent, glm::vec2 at, const std::string& sprite, int count, float size,
                  glm::vec4 tint) {
    GameObject* holder = Holder(name, parent, at);
    holder->AddComponent<UIParticle>();
    for (int i = 0; i < count; ++i) {
        engine::Image* bit = Picture("Bit" + std::to_string(i), holder->transform(), sprite, {0, 0}, {size, size}, false, tint);
        bit->gameObject()->SetActive(false);
    }
    return holder;
}

// Gives a bottle its three states. PotionPour and PotionAppear play once and name PotionIdle as
// the state to go on to, so a bottle needs no further call to come to rest. The values are offsets
// from the resting pose: a scale of zero means unchanged, not invisible.
void BottleAnimator(GameObject* go) {
    auto* a = go->AddComponent<engine::Animator>();
    using P = AnimatedProperty;
    a->AddState(Pose("PotionIdle", 1.0f, true, P::localScale, glm::vec3(0.0f)));
    // Tipped over the blender and back, the stream running while it is over.
    a->AddState(Pose("PotionPour", 1.2f, false, P::localEulerAngles, glm::vec3(0.0f), glm::vec3(0, 0, 115.0f), 0.5f, "PotionIdle"));
    engine::AnimatorState appear = Pose("PotionAppear", 0.35f, false, P::localScale, glm::vec3(0.0f), glm::vec3(0.2f, 0.2f, 0), 0.5f,
                                        "PotionIdle");
    // Pins the tilt at zero offset while the bottle pops in, so PotionAppear also sets the angle
    // that PotionPour changes.
    appear.channels.push_back({{}, P::localEulerAngles, glm::vec3(0.0f), glm::vec3(0.0f), 1.0f, 0.0f});
    a->AddState(std::move(appear));
    a->set_defaultState("PotionIdle");
}

// The scale offsets are added to the normal size of 1: idle swells to about 1.05, while a ticked
// potion shrinks to 0.8. MissionPotionUsed is given no state to follow it, unlike the bottle's
// one-shots.
void MissionAnimator(GameObject* go) {
    auto* a = go->AddComponent<engine::Animator>();
    using P = AnimatedProperty;
    a->AddState(Pose("MissionPotionIdle", 1.6f, true, P::localScale, glm::vec3(0.0f), glm::vec3(0.05f, 0.05f, 0)));
    // A ticked potion settles a little smaller under its tick.
    a->AddState(Pose("MissionPotionUsed", 0.3f, false, P::localScale, glm::vec3(0.0f), glm::vec3(-0.2f, -0.2f, 0), 0.25f));
    a->set_defaultState("MissionPotionIdle");
}

}  // namespace

GameObject* BuildMagicPotionPanel(const MagicPotionDef& def, const std::string& doneSprite, engine::Transform* parent,
                                  HoldItemOverItem* tool) {
    engine::Image* body = ModalPanel(def.panel, parent);
    GameObject* panel = body->transform()->parent()->gameObject();
    engine::Transform* bt = body->transform();
    auto* gm = panel->AddComponent<MagicPotionManager>();
    panel->AddComponent<ItemGame>();
    gm->item = tool;
    gm->potionsDraggingSpeed = def.draggingSpeed;
    gm->potionsReturningSpeed = def.returningSpeed;

    // The blender: the liquid in three layers behind its glass, bubbles and the spoiled brew's
    // puff above it. The bottles pour when they touch the glass ("BlenderImage").
    GameObject* blenderHolder = Holder("BlenderHolder", bt, def.blender.position, def.blender.size);
    const glm::vec2 bs = def.blender.size;
    const glm::vec4 clear{0.80f, 0.93f, 0.98f, 0.85f};
    engine::Image* liquids[3];
    // Three bands stacked from the bottom of the jar, each a little wider as the jar widens.
    const std::pair<glm::vec2, glm::vec2> layers[3] = {{{0, -bs.y * 0.164f}, {bs.x * 0.60f, bs.y * 0.186f}},
                                                       {{0, -bs.y * 0.018f}, {bs.x * 0.645f, bs.y * 0.107f}},
                                                       {{0, bs.y * 0.068f}, {bs.x * 0.665f, bs.y * 0.064f}}};
    // The bands meet without a visible gap: for a jar 1000 high they run from -257 to -71, from
    // about -71 to 36 and from 36 to 100, measured from its middle. Aspect is not kept, or each
    // sprite would shrink inside its flat band.
    for (int i = 0; i < 3; ++i) {
        liquids[i] = Picture("Liquid" + std::to_string(i + 1), blenderHolder->transform(), "blender_liquid", layers[i].first,
                             layers[i].second, false, clear);
        liquids[i]->preserveAspect = false;
    }
    engine::Image* glass = Picture(def.blender.name, blenderHolder->transform(), def.blender.sprite, {0, 0}, bs);
    glass->preserveAspect = false;
    GameObject* blender = glass->gameObject();
    blender->AddComponent<engine::RectCollider2D>()->sizeScale = {0.7f, 0.8f};
    // The bubbles sit at the top edge of the third band, 0.068 + 0.032 = 0.1 of the jar's height;
    // the puff sits at 0.45, just under the rim at 0.5.
    GameObject* bubbles = Drops("LiquidParticle", blenderHolder->transform(), {0, bs.y * 0.1f}, "bubble", 6, 18.0f, clear);
    GameObject* puff = Drops("PuffParticle", blenderHolder->transform(), {0, bs.y * 0.45f}, "puff", 8, 54.0f, glm::vec4(1.0f));
    gm->liquidImage1 = liquids[0];
    gm->liquidImage2 = liquids[1];
    gm->liquidImage3 = liquids[2];
    gm->liquidParticle = bubbles;
    gm->puffParticleHolder = puff;
    gm->blender = blender;
    // A child of the body rather than of the blender, so pourAt is measured from the body and the
    // blender's own position is not added to it.
    gm->potionPouringPosition = Holder("PotionPouringPosition", bt, def.pourAt, {2, 2});

    // The wanted potions on their cards, and the tick each takes once it is in the blender.
    GameObject* missions = Holder("MissionPotions", bt, {0, 0}, def.panel.size);
    {
        // The animator sits on the common holder, so the swap scales cards, potions and ticks
        // together; an offset of -0.9 leaves a tenth of their size at the turning point.
        auto* a = missions->AddComponent<engine::Animator>();
        using P = AnimatedProperty;
        a->AddState(Pose("MissionsRest", 1.0f, true, P::localScale, glm::vec3(0.0f)));
        a->AddState(Pose("SwapMissionPotions", 0.6f, false, P::localScale, glm::vec3(0.0f), glm::vec3(-0.9f, -0.9f, 0), 0.5f,
                         "MissionsRest"));
    }
    // Cards get a loop of their own before the potions, so no card is drawn over a neighbour's
    // potion.
    for (std::size_t i = 0; i < def.missions.size(); ++i)
        Picture("MissionCard" + std::to_string(i + 1), missions->transform(), def.missionSprite, def.missions[i], def.missionSize);
    for (std::size_t i = 0; i < def.missions.size(); ++i) {
        const glm::vec2 size = def.missionSize * 0.78f;
        // Each display begins with the first bottle's sprite; the check for an empty list keeps
        // element 0 from being read when there is none.
        engine::Image* m = Picture("Mission" + std::to_string(i + 1), missions->transform(),
                                   def.bottles.empty() ? std::string() : def.bottles[0].sprite, def.missions[i], size);
        MissionAnimator(m->gameObject());
        auto* p = m->gameObject()->AddComponent<PotionScript>();
        p->potion = false;
        engine::Image* tick = Picture("Tick", m->transform(), doneSprite, {size.x * 0.42f, -size.y * 0.36f}, {58, 58});
        tick->gameObject()->SetActive(false);
        p->tick = tick->gameObject();
        gm->missionItems.push_back(m->gameObject());
    }

    // The row of bottles, one per kind, by kind.
    GameObject* row = Holder("Bottles", bt, def.bottleRow, {def.bottleSpacing * 8.0f, def.bottleSize.y});
    for (std::size_t k = 0; k < def.bottles.size(); ++k) {
        const PotionBottleDef& b = def.bottles[k];
        gm->allPotions.push_back("dentist/" + b.sprite);
        // Centres the row on its holder whatever the count: eight bottles at a spacing of 100 run
        // from -350 to 350, and a single bottle lands on 0.
        const float x = (static_cast<float>(k) - (static_cast<float>(def.bottles.size()) - 1.0f) * 0.5f) * def.bottleSpacing;
        engine::Image* img = Picture("Bottle" + std::to_string(k + 1), row->transform(), b.sprite, {x, 0}, def.bottleSize, true);
        GameObject* go = img->gameObject();
        // The stream runs from the neck; it is the bottle's first child.
        Drops("Stream", go->transform(), {0, def.bottleSize.y * 0.42f}, "potion_drop", 7, 20.0f, b.colour);
        auto* drag = go->AddComponent<ItemDragScript>();
        drag->draggingSpeed = def.returningSpeed;
        auto* c = go->AddComponent<engine::RectCollider2D>();
        c->kind = engine::BodyKind::triggerBody;
        c->sizeScale = {0.6f, 0.6f};
        c->set_enabled(false);
        auto* p = go->AddComponent<PotionScript>();
        p->potion = true;
        p->potionIndex = static_cast<int>(k);
        p->streamColour = b.colour;
        BottleAnimator(go);
        gm->potionObjects.push_back(go);
    }

    // The automatic maker, with its badge; the area holding it goes once the game is won.
    GameObject* makerArea = Holder("MakePotionArea", bt, def.maker.position, def.maker.size);
    GameObject* makerFrame = Holder("MakePotionFrame", makerArea->transform(), {0, 0}, def.maker.size);
    // The area already stands at the maker's position, so the button's copy is moved to 0; left as
    // it was, the offset would count twice and a place of 300 would become 600.
    ButtonDef makerDef = def.maker;
    makerDef.position = {0, 0};
    engine::Button* maker = MakeButton(makerDef, makerFrame->transform());
    engine::Image* badge = Picture("PotionLock", maker->transform(), "lock", {def.maker.size.x * 0.36f, def.maker.size.y * 0.36f},
                                   {48, 48});
    gm->makePotionAutomaticallyButton = maker->gameObject();
    gm->potionLockImage = badge;
    gm->potionAutoUnlockedSprite = "dentist/sparkle";

    // The close button sits in the panel's top-right corner; its glow shows once the tool is charged.
    GameObject* closeHolder = engine::CreateUIObject("CloseButtonHolder", bt);
    engine::RectTransform::Of(closeHolder, {1.0f, 1.0f}, {0.5f, 0.5f}, {0, 0}, def.close.size);
    engine::Image* glow = Picture("CloseGlow", closeHolder->transform(), "indicator_ring", def.close.position, def.close.size * 1.35f);
    PopAnimator(glow->gameObject(), "ItemDoneAnimation");
    glow->gameObject()->SetActive(false);
    engine::Button* close = MakeButton(def.close, closeHolder->transform());
    engine::RectTransform::Of(close->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, def.close.position, def.close.size);
    gm->closeButton = close;
    gm->closeButtonFinishedAnimationHolder = glow->gameObject();

    // Added to the panel after the body and stretched over it, so when active it lies on top and
    // its fully transparent image catches the presses meant for the controls below.
    GameObject* blocker = engine::CreateUIObject("ClickBlocker", panel->transform());
    engine::RectTransform::Of(blocker)->Stretch();
    blocker->AddComponent<engine::Image>()->set_color(glm::vec4(0.0f));
    blocker->SetActive(false);
    gm->clickBlocker = blocker;

    // The listeners hold a checked reference, not the bare pointer, so a click after the manager
    // is gone does nothing.
    engine::ObjectRef<MagicPotionManager> game = gm;
    maker->onClick.AddListener([game] {
        if (MagicPotionManager* g = game.get()) g->WatchVideoForAutomaticalyCreatePotion();
    });
    close->onClick.AddListener([game] {
        if (MagicPotionManager* g = game.get()) g->OnMiniGameClosed();
    });

    // The tool waits for its potion: its empty picture shows, and a tap opens the panel.
    if (tool) {
        GameObject* t = tool->gameObject();
        auto* own = t->GetComponent<engine::Image>();
        const glm::vec2 size = own ? own->rectTransform()->sizeDelta() : glm::vec2(120.0f);
        std::string charged = own ? own->sprite() : std::string();
        // Picture is given bare names, so the eight characters of the folder prefix are cut:
        // "dentist/drill" becomes "drill".
        if (charged.rfind("dentist/", 0) == 0) charged = charged.substr(8);
        engine::Image* full = Picture("ChargedGraphics", t->transform(), charged, {0, 0}, size);
        engine::Image* empty = Picture("EmptyGraphics", t->transform(), def.emptySprite, {0, 0}, size);
        // Both pictures go below the tool's other children, charged first and empty second, so the
        // empty one covers the charged one while both are shown.
        full->transform()->SetSiblingIndex(0);
        empty->transform()->SetSiblingIndex(1);
        // The tool's own picture stays only to take the touches.
        if (own) own->set_color(glm::vec4(0.0f));
        auto* click = t->AddComponent<ClickItem>();
        click->actualItemGraphics = full->gameObject();
        click->miniGameNotPlayedGraphics = empty->gameObject();
        click->miniGamePanel = panel;
    }
    return panel;
}

}  // namespace DentistGame
