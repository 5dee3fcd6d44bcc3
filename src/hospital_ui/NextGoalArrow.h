#pragma once
// Keeps the next goal in sight once the tutorial is over: an arrow on the floor beside the player
// points the way to it (see hospital/NextGoal.h for what the goal is), and while the goal is off
// the screen a marker at the screen's edge points towards it too. Both go when there is no goal
// or the player stands at it. The goal is chosen again a few times a second, and at once when
// it goes (a pad bought, a stack collected).
#include <vector>

#include <glm/glm.hpp>

#include "hospital/NextGoal.h"
#include "platform/Component.h"
#include "platform/GameObject.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

class NextGoalArrow : public engine::Behaviour {
public:
    static constexpr float kChooseEvery = 0.25f;  // seconds
    static constexpr float kArrowOut = 1.3f;      // metres from the player
    static constexpr float kNear = 1.8f;          // metres: at the goal, nothing to point at
    static constexpr float kEdgeMargin = 56.0f;   // canvas units from the screen's edge to the marker's middle

    engine::ObjectRef<engine::GameObject> m_FloorArrow;
    engine::ObjectRef<engine::RectTransform> m_EdgeMarker;

    // The goal now, or none.
    engine::Transform* goal() const;
    bool floorArrowShown() const { return m_FloorShown; }
    bool edgeMarkerShown() const { return m_EdgeShown; }

    // For a goal at screen point `screen` (pixels, origin bottom left, z its distance; behind the
    // camera when below 0) on a `size` screen: false when it is on the screen; otherwise the point
    // on the edge, `margin` in, on the way from the centre to it, and that way's angle (degrees,
    // 0 to the right, counter-clockwise).
    static bool EdgePoint(const glm::vec3& screen, const glm::vec2& size, float margin, glm::vec2& edge, float& angle);

    // The floor arrow in the world and the edge marker under the HUD's screen canvas `hud`.
    static NextGoalArrow* Build(engine::Transform* hud);

    void Update() override;

private:
    void ShowFloor(bool shown);
    void ShowEdge(bool shown);

    engine::ObjectRef<engine::GameObject> m_Goal;
    float m_ChooseIn = 0.0f;
    bool m_TutorialOver = false;
    bool m_FloorShown = true;
    bool m_EdgeShown = true;
    std::vector<NextGoal::Candidate> m_Candidates;
    std::vector<ModelRoom*> m_Rooms;
};
