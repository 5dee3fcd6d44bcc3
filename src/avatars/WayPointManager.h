#pragma once
// The scene's registry of named points: where the player starts, where customers come in and go
// out, where the reception spawns its arrivals. Names are unique within a scene.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"

namespace engine {
class Transform;
}

struct WayPointProperty {
    std::string name;
    engine::Transform* point = nullptr;
};

class WayPointManager : public engine::Behaviour {
public:
    // Scene data, moved into the registry when the object wakes.
    std::vector<WayPointProperty> m_WayPoints;

    static WayPointManager* GetInstance() { return m_Instance; }

    // Registers the scene's points. A second point under a name already taken is refused with an
    // error (the first one stays), so a mistake in the layout cannot silently move a spawn point.
    void Init();
    // The point of that name, or none. When found with a point and a `target` is given, the target
    // is moved to the point's x and z and keeps its own height.
    const WayPointProperty* GetProperty(std::string_view pointID, engine::Transform* target = nullptr) const;

    const std::map<std::string, WayPointProperty, std::less<>>& points() const { return m_Data; }

    void Awake() override;
    void OnDestroy() override;

private:
    static inline WayPointManager* m_Instance = nullptr;
    std::map<std::string, WayPointProperty, std::less<>> m_Data;
};
