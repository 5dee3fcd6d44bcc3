#pragma once
// A room's table of named points (where a doctor stands at a bed, where a patient lies). Action
// spots look their target points up here by name; the look-up rules are those of the scene's
// global way-point table: unique names, and a found point can place a target on its x and z.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "avatars/WayPointManager.h"
#include "platform/Component.h"

class TreamentWayPoint : public engine::Behaviour {
public:
    // Scene data, moved into the table on the first look-up.
    std::vector<WayPointProperty> m_WayPoints;

    // The record of that name, or none. When found with a point and a `target` is given, the
    // target is moved to the point's x and z and keeps its own height.
    const WayPointProperty* GetProperty(std::string_view pointID, engine::Transform* target = nullptr);

private:
    std::map<std::string, WayPointProperty, std::less<>> m_Data;
    bool m_Built = false;
};
