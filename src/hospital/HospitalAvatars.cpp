/*
 * Registers the avatar templates with the hospital's scene, then matches the layout's way-point
 * names against the objects under the hospital's "WayPoints" group, so the hospital must already
 * be built from the same layout when this runs.
 */
#include "hospital/HospitalAvatars.h"

#include <string>

#include "avatars/AvatarManager.h"
#include "avatars/AvatarTemplates.h"
#include "avatars/WaitLine.h"
#include "avatars/WaitLineManager.h"
#include "avatars/WayPointManager.h"
#include "hospital/HospitalLayout.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"

namespace {

void BuildWayPoints(engine::Transform* group, const HospitalLayout& layout) {
    auto* registry = group->gameObject()->AddComponent<WayPointManager>();
    // A name with no object in the group is left out of the registry.
    for (const HospitalLayout::NamedWayPoint& w : layout.wayPoints())
        if (engine::Transform* point = group->Find(w.name)) registry->m_WayPoints.push_back({w.name, point});
}

}  // namespace

void BuildHospitalAvatars(engine::GameObject* hospital, const HospitalLayout& layout) {
    if (!hospital) return;
    AvatarTemplates::Register(hospital->scene());
    if (engine::Transform* group = hospital->transform()->Find("WayPoints")) BuildWayPoints(group, layout);
}
