#include "dentist/NeedleStitchingPanel.h"

#include <cmath>
#include <string>

#include "dentist/BloodPressureGenerator.h"
#include "dentist/DentistSceneParts.h"
#include "dentist/HoldItemOverItem.h"
#include "dentist/NeedleControls.h"
#include "dentist/SmallTools.h"
#include "dentist/TapingItem.h"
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

// The wound draws together a little with every stitch.
void WoundAnimator(GameObject* wound) {
    auto* a = wound->AddComponent<engine::Animator>();
    a->AddState(Pose("Empty", 1.0f, true, AnimatedProperty::localScale, glm::vec3(0.0f)));
    const char* states[] = {"FirstStich", "SecondStich", "ThirdStich"};
    for (int i = 0; i < 3; ++i)
        a->AddState(Slide(states[i], 0.25f, AnimatedProperty::localScale, glm::vec3(0, -0.25f * i, 0), glm::vec3(0, -0.25f, 0)));
    a->set_defaultState("Empty");
}

GameObject* BuildThread(const NeedleStitchingDef& def, std::size_t i, engine::Transform* parent) {
    const NeedleStitchingDef::Thread& t = def.threads[i];
    const glm::vec2 along = t.to - t.from;
    const float length = glm::length(along);
    const std::string number = std::to_string(i + 1);
    // The thread lies along its own x axis, from its start point on the left to its end point.
    GameObject* thread = Holder("Thread" + number, parent, (t.from + t.to) * 0.5f, {length, def.pointSize});
    thread->transform()->set_localEulerAngles(glm::vec3(0, 0, glm::degrees(std::atan2(along.y, along.x))));
    Picture("Marks", thread->transform(), def.threadSprite, {0, 0}, {length + def.pointSize, def.pointSize});
    engine::Image* stitch = Picture("Stitch", thread->transform(), def.stitchSprite, {0, 0}, {length, def.pointSize * 0.7f});
    stitch->set_enabled(false);
    for (const char point : {'1', '2'}) {
        GameObject* c = Holder("Collider" + number + point, thread->transform(),
                               {point == '1' ? -length * 0.5f : length * 0.5f, 0}, {def.pointSize, def.pointSize});
        c->AddComponent<engine::RectCollider2D>()->shape = engine::RectCollider2D::Shape::circle;
    }
    auto* a = thread->AddComponent<engine::Animator>();
    a->AddState(Pose("Empty", 1.0f, true, AnimatedProperty::localScale, glm::vec3(0.0f)));
    a->AddState(Pose("Stiched", 0.3f, false, AnimatedProperty::localScale, glm::vec3(0.0f), glm::vec3(0, 0.3f, 0), 0.5f, "Sewn"));
    a->AddState(Pose("Sewn", 1.0f, true, AnimatedProperty::localScale, glm::vec3(0.0f)));
    a->set_defaultState("Empty");
    return thread;
}

// The needle is held by its point: its object is the point (with the collider that sews), and the
// picture hangs from it, so the point is where the finger leads it.
GameObject* BuildNeedle(const NeedleStitchingDef& def, engine::Transform* parent) {
    const float point = def.pointSize * 0.3f;
    GameObject* needle = Holder(def.needle.name, parent, def.needle.position, {point, point});
    // The picture's point is its top-right corner.
    Picture("Picture", needle->transform(), def.needle.sprite, -def.needle.size * 0.42f, def.needle.size);
    auto* body = needle->AddComponent<engine::RectCollider2D>();
    body->kind = engine::BodyKind::triggerBody;
    needle->AddComponent<NeedleScript>();
    return needle;
}

// The wound each spot becomes once the lancet has opened it: under the spot's own picture, open
// and then stitched.
void AddWoundLooks(const NeedleStitchingDef& def, HoldItemOverItem* needleTool) {
    if (!needleTool) return;
    for (auto& ref : needleTool->allTargetItems) {
        GameObject* spot = ref.get();
        if (!spot || spot->transform()->Find("WoundLooks")) continue;
        GameObject* looks = Holder("WoundLooks", spot->transform(), {0, 0}, def.spotSize);
        looks->transform()->SetSiblingIndex(0);
        Picture("Open", looks->transform(), def.spotOpenSprite, {0, 0}, def.spotSize);
        Picture("Stitched", looks->transform(), def.spotStitchedSprite, {0, 0}, def.spotSize)->set_enabled(false);
    }
}

}  // namespace

GameObject* BuildNeedleStitchingPanel(const NeedleStitchingDef& def, engine::Transform* parent, HoldItemOverItem* needleTool) {
    // A press anywhere on the panel (its card or the dim round it) leads the needle.
    engine::Transform* bt = ModalPanel(def.panel, parent)->transform();
    GameObject* panel = bt->parent()->gameObject();

    // The wound and its threads turn together to the wound's angle.
    GameObject* group = Holder("WoundGroup", bt, def.wound.position, def.wound.size);
    engine::Image* wound = Picture("Wound", group->transform(), def.wound.sprite, {0, 0}, def.wound.size);
    WoundAnimator(wound->gameObject());
    std::vector<engine::ObjectRef<GameObject>> threads;
    for (std::size_t i = 0; i < def.threads.size(); ++i) threads.push_back(BuildThread(def, i, group->transform()));
    GameObject* needle = BuildNeedle(def, bt);

    // The close button shows once the wound is closed.
    engine::Button* close = PanelCloseButton(def.close, bt, panel);

    panel->AddComponent<ItemGame>();
    auto* controls = panel->AddComponent<NeedleControls>();
    controls->needleMovementSpeed = def.needleSpeed;
    controls->needleReach = def.needleReach;
    controls->threads = threads;
    controls->needle = needle;
    controls->needleStartPosition = glm::vec3(def.needle.position, 0.0f);
    controls->woundAnimationHolder = wound->gameObject();
    controls->closeButtonFinishedAnimationHolder = close->gameObject();
    controls->needleItem = needleTool;
    AddWoundLooks(def, needleTool);
    return panel;
}

void BuildBloodPressureReadout(const BloodPressureDef& def, GameObject* meter) {
    auto* taping = meter ? meter->GetComponent<TapingItem>() : nullptr;
    if (!taping) return;
    if (def.reachedScale != 1.0f) {
        taping->setItemScaleWhenTargetReached = true;
        taping->itemReachedScale = glm::vec3(def.reachedScale, def.reachedScale, 1.0f);
    }
    // The meter's own screen: three short lines, dark on its light display.
    engine::Text* text = Label("Readout", meter->transform(), "---\n--\n--", def.readout.position, def.readout.size, def.fontSize,
                               {0.11f, 0.26f, 0.24f, 1.0f});
    text->verticalOverflow = engine::VerticalWrapMode::overflow;
    text->lineSpacing = 0.9f;
    auto* bp = meter->AddComponent<BloodPressureGenerator>();
    bp->bloodPressureText = text;
    // The arm it goes on is the patient's, in the patient's skin, with the gown's sleeve over it.
    for (auto& ref : taping->allTargetItems) {
        GameObject* arm = ref.get();
        engine::Transform* look = arm ? arm->transform()->Find("AnimationHolder") : nullptr;
        if (!look) continue;
        look->gameObject()->AddComponent<PatientSkin>();
        if (!def.sleeve.sprite.empty()) Picture("Sleeve", look, def.sleeve.sprite, def.sleeve.position, def.sleeve.size);
    }
}

}  // namespace DentistGame
