#pragma once
// The row of points a queue stands on, laid out in the scene. Point 0 is the front, where the
// customer is served; the last point is the tail, where newcomers join.
#include <vector>

#include "platform/Component.h"

namespace engine {
class Transform;
}

class WaitLineManager : public engine::Behaviour {
public:
    // Scene data: the points in queue order.
    std::vector<engine::Transform*> m_Line;
    // Scene data kept with the row; nothing reads it.
    bool m_InLine = false;

    const std::vector<engine::Transform*>& line() const { return m_Line; }
};
