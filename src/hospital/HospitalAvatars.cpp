#include "hospital/HospitalAvatars.h"

#include <string>

#include "avatars/AvatarManager.h"
#include "avatars/AvatarTemplates.h"
#include "avatars/WaitLine.h"
#include "avatars/WaitLineManager.h"
#include "avatars/WayPointManager.h"
#include "hospital/HospitalLayout.h"
#include "hospital/QueueScenario.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"

namespace {

void BuildWayPoints(engine::Transform* group, const HospitalLayout& layout) {
    auto* registry = group->gameObject()->AddComponent<WayPointManager>();
    for (const HospitalLayout::NamedWayPoint& w : layout.wayPoints())
        if (engine::Transform* point = group->Find(w.name)) registry->m_WayPoints.push_back({w.name, point});
}

void BuildQueueScenario(engine::GameObject* hospital, const HospitalLayout& layout) {
    const HospitalLayout::Room* reception = layout.room(RoomType::receptionDesk);
    engine::Transform* row = hospital->transform()->Find(std::string(RoomTypeName(RoomType::receptionDesk)) + "/Queue");
    if (!reception || !row) {
        engine::Log::Error("QueueScenario: the layout has no reception queue");
        return;
    }
    auto* points = row->gameObject()->AddComponent<WaitLineManager>();
    for (engine::Transform* place : row->children()) points->m_Line.push_back(place);
    auto* queue = row->gameObject()->AddComponent<WaitLine>();
    queue->m_WaitLineManager = points;

    engine::GameObject* driver = engine::GameObject::Create("QueueScenario", hospital->transform());
    auto* scenario = driver->AddComponent<QueueScenario>();
    scenario->m_Queue = queue;
    scenario->m_ArrivalPointID = reception->arrivalWayPoint;
}

}  // namespace

void BuildHospitalAvatars(engine::GameObject* hospital, const HospitalLayout& layout) {
    if (!hospital) return;
    AvatarTemplates::Register(hospital->scene());
    if (engine::Transform* group = hospital->transform()->Find("WayPoints")) BuildWayPoints(group, layout);
    if (QueueScenario::enabled()) BuildQueueScenario(hospital, layout);
}
