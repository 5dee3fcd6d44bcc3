/*
 * Turns the bare objects that the layout's Build leaves in the scene into working rooms, by
 * looking each one up by path and adding sensors, triggers, queues and room components to it.
 * BuildHospitalRooms registers the shared bill and bucket templates first, then picks a builder
 * for each planned room by its type. A builder makes the action spots and the wait line, lets
 * BuildRoom add what all rooms share, and then hands the room its pointers to them. A point that
 * is not found mostly leads to a null pointer or a skipped part, so the rest of the room still
 * gets built.
 */
#include "hospital/HospitalRooms.h"

#include <string>

#include "avatars/WaitLineManager.h"
#include "hospital/HospitalLayout.h"
#include "hospital/ModelGate.h"
#include "hospital/ModelMoney.h"
#include "hospital/ModelMoneyStack.h"
#include "hospital/ModelNpcChangeTrigger.h"
#include "hospital/ModelRoomChangeTrigger.h"
#include "hospital/ModelSensor.h"
#include "hospital/Moneycase.h"
#include "hospital/PayPadLook.h"
#include "hospital/QueueScenario.h"
#include "hospital/ReceptionDesk.h"
#include "hospital/RestRoom.h"
#include "hospital/TreatmentRoom.h"
#include "hospital/UI_Progress.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/ObjectPool.h"
#include "platform/Log.h"
#include "platform/Transform.h"

namespace {

using engine::GameObject;
using engine::Transform;

// Passes a null parent through as null, so a lookup below an absent object needs no check of its
// own; the result still has to be tested before use.
Transform* Child(Transform* t, const std::string& path) { return t ? t->Find(path) : nullptr; }

// Line is the component to add, WaitLine or a class derived from it. The result comes back as the
// base type, so a caller that needs the derived members has to cast it.
template <typename Line>
WaitLine* BuildWaitLine(Transform* row) {
    if (!row) return nullptr;
    auto* points = row->gameObject()->AddComponent<WaitLineManager>();
    // The line's order is the child order of the row, so the row's children must stand front
    // first.
    for (Transform* place : row->children()) points->m_Line.push_back(place);
    auto* line = row->gameObject()->AddComponent<Line>();
    line->m_WaitLineManager = points;
    return line;
}

// The door's two leaves swing open about their hinges at the door's sides.
ModelGate* BuildGate(Transform* gate, const HospitalLayout::Gate& g, const HospitalLayout::ModelLooks& look) {
    if (!gate) return nullptr;
    // The two resting states frame the two swings: each swing lasts gateOpenTime and names the
    // resting state that follows it. Closed gets no channels, while the other three get one for
    // each leaf found.
    engine::AnimatorState closed{"Closed", 1.0f, true, "", {}};
    engine::AnimatorState opened{"Opened", 1.0f, true, "", {}};
    // A quarter sine wave: the swing starts briskly and settles.
    engine::AnimatorState open{ModelGate::kOpenTrigger, look.gateOpenTime, false, "Opened", {}};
    engine::AnimatorState close{ModelGate::kCloseTrigger, look.gateOpenTime, false, "Closed", {}};
    for (int side = 0; side < 2; ++side) {
        Transform* leaf = Child(gate, side == 0 ? "Left" : "Right");
        // A door with one leaf still works: the other leaf gets its hinge and channels, and the
        // gate its animator and sensor.
        if (!leaf) continue;
        GameObject* hinge = GameObject::Create(side == 0 ? "LeftHinge" : "RightHinge", gate);
        // Half the opening to either side of the door's middle: a width of 2 puts the hinges at x
        // = -1 and x = +1. Turning a hinge there swings the leaf about its outer edge instead of
        // its own middle.
        hinge->transform()->set_localPosition({(side == 0 ? -0.5f : 0.5f) * g.width, 0.0f, 0.0f});
        // From here on the leaf's path is LeftHinge/Left or RightHinge/Right below the gate, so a
        // lookup of Gate/Left has to come before this step.
        leaf->SetParent(hinge->transform(), true);
        // Both leaves swing inwards, into the room (+z of the door).
        const glm::vec3 swing(0.0f, (side == 0 ? -1.0f : 1.0f) * look.gateOpenAngle, 0.0f);
        // A zero amplitude holds the hinge at the full swing for as long as the door stays open.
        opened.channels.push_back({hinge, engine::AnimatedProperty::localEulerAngles, swing, glm::vec3(0.0f), 1.0f, 0.0f});
        open.channels.push_back({hinge, engine::AnimatedProperty::localEulerAngles, glm::vec3(0.0f), swing, 0.25f, 0.0f});
        // The same wave as for opening, started a quarter cycle later: with an angle of 80 it runs
        // from 80 (the sine's peak) down to 0, so closing begins where the open state holds the
        // leaf.
        close.channels.push_back({hinge, engine::AnimatedProperty::localEulerAngles, glm::vec3(0.0f), swing, 0.25f, 0.25f});
    }
    auto* animator = gate->gameObject()->AddComponent<engine::Animator>();
    // The states are handed over only now, after the loop has filled their channels.
    animator->AddState(closed);
    animator->AddState(opened);
    animator->AddState(open);
    animator->AddState(close);
    // The trigger's name is also the name of the state it starts, so the two must stay the same
    // here and in the states above.
    animator->AddTransition({"", ModelGate::kOpenTrigger, ModelGate::kOpenTrigger, "", true});
    animator->AddTransition({"", ModelGate::kCloseTrigger, ModelGate::kCloseTrigger, "", true});
    auto* sensor = gate->gameObject()->AddComponent<ModelSensor>();
    // Only the width is halved, since gateDepth already counts from the door to one side: width 2
    // and depth 1.6 give a volume 2 wide and 3.2 deep.
    sensor->halfExtents = {g.width * 0.5f, look.gateDepth};
    return gate->gameObject()->AddComponent<ModelGate>();
}

// Adds an Action, its sensor and its progress bar to each action spot of the plan. Bar lets a room
// bring its own kind of bar, as the restroom does.
template <typename Action, typename Bar = UI_Progress>
std::vector<Action*> BuildSpots(Transform* room, const HospitalLayout::Room& plan, const HospitalLayout::ModelLooks& look) {
    std::vector<Action*> spots;
    for (std::size_t i = 0; i < plan.actionSpots.size(); ++i) {
        Transform* at = Child(room, "ActionSpots/" + std::to_string(i));
        // Callers pair the returned list with beds and machines by index, which relies on every
        // planned spot having its object.
        if (!at) continue;
        auto* sensor = at->gameObject()->AddComponent<ModelSensor>();
        sensor->halfExtents = look.actionSpotSize * 0.5f;
        auto* action = at->gameObject()->AddComponent<Action>();
        action->m_Progress = Bar::Build(at, {0.0f, look.progressHeight, 0.0f});
        action->m_ActionNPCAngle = {0.0f, plan.actionSpots[i].yaw, 0.0f};
        spots.push_back(action);
    }
    return spots;
}

// Adds what all room kinds share and returns the new component. The pads, the cash stack and the
// gate are made first so that their pointers can be set on it; the wait line and the actions are
// left to the caller. `t` must not be null.
template <typename Room>
Room* BuildRoom(Transform* t, const HospitalLayout::Room& plan, const HospitalLayout& layout) {
    const HospitalLayout::ModelLooks& look = layout.models();
    GameObject* go = t->gameObject();
    // The room's volume is its area: the player inside is framed by the room's camera.
    auto* sensor = go->AddComponent<ModelSensor>();
    // The room object stands at the centre of its area, so half the area's size reaches its edges:
    // an area of 8 by 6 gives 4 and 3.
    sensor->halfExtents = (plan.areaMax - plan.areaMin) * 0.5f;

    ModelRoomChangeTrigger* roomPad = nullptr;
    if (Transform* p = Child(t, "RoomPad")) {
        roomPad = p->gameObject()->AddComponent<ModelRoomChangeTrigger>();
        BuildPayPad(roomPad, layout.payPad());
    }
    ModelNpcChangeTrigger* npcPad = nullptr;
    if (Transform* p = Child(t, "DoctorPad")) {
        npcPad = p->gameObject()->AddComponent<ModelNpcChangeTrigger>();
        BuildPayPad(npcPad, layout.payPad());
        // Spawn is optional in the plan; without it the field is left as it was, and the pad
        // itself is meant as the place.
        if (Transform* spawn = Child(p, "Spawn")) npcPad->m_NpcSpawnPoint = spawn->gameObject();
    }
    ModelMoneyStack* stack = nullptr;
    if (Transform* s = Child(t, "MoneyStack")) {
        auto* stackSensor = s->gameObject()->AddComponent<ModelSensor>();
        stackSensor->halfExtents = look.moneyStackSize * 0.5f;
        stack = s->gameObject()->AddComponent<ModelMoneyStack>();
    }
    ModelGate* gate = plan.gate ? BuildGate(Child(t, "Gate"), *plan.gate, look) : nullptr;

    auto* room = go->AddComponent<Room>();
    room->m_RoomType = plan.type;
    room->m_LockShowLayer = Child(t, "LockShow") ? Child(t, "LockShow")->gameObject() : nullptr;
    room->m_UnLockShowLayer = Child(t, "UnlockShow") ? Child(t, "UnlockShow")->gameObject() : nullptr;
    room->m_RoomChangeTrigger = roomPad;
    room->m_NPCChangeTrigger = npcPad;
    room->m_CashStack = stack;
    room->m_Gate = gate;
    // Without a planned camera all three fields keep their defaults.
    if (plan.camera) {
        room->m_CameraStack = true;
        room->m_CameraPosition = plan.camera->position;
        room->m_CameraAngle = plan.camera->angles;
    }
    return room;
}

void BuildReception(Transform* t, const HospitalLayout::Room& plan, const HospitalLayout& layout) {
    const HospitalLayout::ModelLooks& look = layout.models();
    auto spots = BuildSpots<ReceptionDesk_Action>(t, plan, look);
    ReceptionDesk_NPC::RegisterTemplate(t->gameObject()->scene());
    // The cast is sound because BuildWaitLine has just created exactly this type; a missing queue
    // stays null through it.
    auto* line = static_cast<ReceptionDesk_WaitLine*>(BuildWaitLine<ReceptionDesk_WaitLine>(Child(t, "Queue")));
    if (line) line->m_SpawnPointID = plan.arrivalWayPoint;
    auto* room = BuildRoom<ReceptionDesk_Room>(t, plan, layout);
    room->m_WaitLine = line;
    room->m_RoomActions.assign(spots.begin(), spots.end());
    // The scenario object is made beside the room, under the same parent, and only when the
    // scenario is switched on.
    if (QueueScenario::enabled()) {
        auto* scenario = GameObject::Create("QueueScenario", t->parent())->AddComponent<QueueScenario>();
        scenario->m_Queue = line;
    }
}

// The room's special looks as the plan built them: "SpecialCommon" and "Specials/<level>/<choice>",
// each choice named and coloured by the plan's choice list for the choice panel.
void BuildSpecialLooks(Transform* t, const HospitalLayout& layout, TreatmentRoom& room) {
    if (Transform* common = Child(t, "SpecialCommon")) room.m_SpecialLevelupCommon = common->gameObject();
    Transform* specials = Child(t, "Specials");
    if (!specials) return;
    for (int i = 0; i < specials->childCount(); ++i) {
        Transform* level = specials->GetChild(i);
        TreatmentRoom::SpecialLevelupProperty entry;
        // The level is read from the object's name and not from its position, so gaps are fine:
        // children "1" and "3" give levels 1 and 3. The name must start with a number, or
        // std::stoi throws.
        entry.level = std::stoi(level->gameObject()->name());
        // Choices are counted up from 0 until one is not found, so their names must run without a
        // gap.
        for (int c = 0;; ++c) {
            Transform* choice = Child(level, std::to_string(c));
            if (!choice) break;
            TreatmentRoom::SpecialLevelupPropertyDetail detail;
            detail.layer = choice->gameObject();
            const auto& names = layout.specialChoices();
            if (c < static_cast<int>(names.size())) {
                detail.name = names[static_cast<std::size_t>(c)].name;
                detail.colour = names[static_cast<std::size_t>(c)].colour;
            } else {
                // A look beyond the end of the choice list still gets a name, counted from 1:
                // choice 2 becomes "Look 3", with the default colour.
                detail.name = "Look " + std::to_string(c + 1);
            }
            entry.details.push_back(detail);
        }
        room.m_SpecialLevelups.push_back(std::move(entry));
    }
}

void BuildTreatmentRoom(Transform* t, const HospitalLayout::Room& plan, const HospitalLayout& layout) {
    const HospitalLayout::ModelLooks& look = layout.models();
    auto spots = BuildSpots<TreatmentRoom_Action>(t, plan, look);
    // Spot i works bed i, so the patient's walking target and lying place are looked up with the
    // spot's own index.
    for (std::size_t i = 0; i < spots.size(); ++i) {
        spots[i]->m_CustomerTargetPoint = Child(t, "CustomerPoints/" + std::to_string(i));
        spots[i]->m_CustomerLieDownLayer = Child(t, "Beds/" + std::to_string(i));
    }
    WaitLine* line = BuildWaitLine<WaitLine>(Child(t, "Queue"));
    auto* room = BuildRoom<TreatmentRoom>(t, plan, layout);
    room->m_WaitLine = line;
    room->m_RoomActions.assign(spots.begin(), spots.end());
    BuildSpecialLooks(t, layout, *room);
}

// The machines with their tops and supply places, the queue, the porter's template and wait point.
RestRoom* BuildRestRoom(Transform* t, const HospitalLayout::Room& plan, const HospitalLayout& layout) {
    auto spots = BuildSpots<RestRoom_Action, RestRoom_Progress>(t, plan, layout.models());
    for (std::size_t i = 0; i < spots.size(); ++i) {
        const std::string machine = "WaterMachines/" + std::to_string(i);
        spots[i]->m_MachinePosition = Child(t, machine);
        // The plan gives the number of supply places, and a spot without a planned machine gets
        // none. Going through them by number keeps the buckets in filling order.
        const std::size_t places = i < plan.waterMachines.size() ? plan.waterMachines[i].supply.size() : 0;
        for (std::size_t j = 0; j < places; ++j)
            if (Transform* place = Child(t, machine + "/Supply/" + std::to_string(j))) spots[i]->m_BucketPositions.push_back(place);
    }
    Restroom_NPC::RegisterTemplate(t->gameObject()->scene());
    WaitLine* line = BuildWaitLine<WaitLine>(Child(t, "Queue"));
    auto* room = BuildRoom<RestRoom>(t, plan, layout);
    room->m_WaitLine = line;
    room->m_RoomActions.assign(spots.begin(), spots.end());
    room->waitPoint = Child(t, "WaitPoint");
    return room;
}

RestRoom_Store* BuildRestRoomStore(Transform* t, const HospitalLayout::Room& plan, const HospitalLayout& layout) {
    // The first spot in this list is the pick-up point, so the order of the plan has to be kept.
    // The store has no queue, and so no wait line is built.
    auto spots = BuildSpots<RestRoom_StoreAction>(t, plan, layout.models());
    auto* store = BuildRoom<RestRoom_Store>(t, plan, layout);
    store->m_RoomActions.assign(spots.begin(), spots.end());
    store->waitPoint = Child(t, "WaitPoint");
    return store;
}

}  // namespace

// Needs the hierarchy that the layout's Build makes, with the rooms as children named by
// RoomTypeName; a null hospital does nothing.
void BuildHospitalRooms(GameObject* hospital, const HospitalLayout& layout) {
    if (!hospital) return;
    // The bills' pool lives with the hospital's scene (made here first: during the load the active
    // scene is still the start scene, which goes away).
    if (!engine::ObjectPools::Find(std::string(ModelMoney::kPoolID)))
        engine::ObjectPools::Create(std::string(ModelMoney::kPoolID), hospital->scene());
    ModelMoney::RegisterTemplate(layout.money());
    RestRoomBuckets::RegisterTemplate(hospital->scene());
    // Both are kept until the loop is over, because the restroom needs a pointer to the store,
    // which may be built after it.
    RestRoom* restRoom = nullptr;
    RestRoom_Store* store = nullptr;
    for (const HospitalLayout::Room& plan : layout.rooms()) {
        Transform* t = hospital->transform()->Find(RoomTypeName(plan.type));
        // A planned room without its object is logged and passed over, and the remaining rooms are
        // still built.
        if (!t) {
            engine::Log::Error(std::string("Hospital: the built plan has no room ") + std::string(RoomTypeName(plan.type)));
            continue;
        }
        switch (plan.type) {
            case RoomType::receptionDesk: BuildReception(t, plan, layout); break;
            case RoomType::dentalRoom1:
            case RoomType::dentalRoom2:
            case RoomType::surgicalRoom1:
            case RoomType::surgicalRoom2: BuildTreatmentRoom(t, plan, layout); break;
            case RoomType::restroom: restRoom = BuildRestRoom(t, plan, layout); break;
            case RoomType::restroomStore: store = BuildRestRoomStore(t, plan, layout); break;
            default: break;
        }
    }
    // The cash box in the hall, hidden until the first surgical room is open.
    Moneycase::Build(hospital, layout);
    // The store may be null here when its room was not built.
    if (restRoom) restRoom->m_StoreRoom = store;
}
