/*
 * Picks a goal for the player and points two markers at it, one lying on the floor and one at the
 * screen's edge. Update does the work each frame: it waits for the tutorial to end, renews the
 * goal from the gathered candidates, turns the floor arrow, then asks EdgePoint whether the goal
 * is out of view. Both markers are hidden by scaling them to zero through ShowFloor and ShowEdge,
 * which remember the last state and touch the transform only on a change. Build creates both
 * markers and must hand them over before it hides them, since the two methods do nothing without
 * their object.
 */
#include "hospital_ui/NextGoalArrow.h"

#include <cmath>

#include "avatars/PlayerManager.h"
#include "hospital/GameEventManager.h"
#include "hospital/PlayerWallet.h"
#include "hospital/Tutorial.h"
#include "hospital_ui/PanelParts.h"
#include "platform/Camera.h"
#include "platform/MeshRenderer.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

using engine::GameObject;
using engine::RectTransform;

const glm::vec4 kGoalColour{1.0f, 0.84f, 0.16f, 1.0f};
const glm::vec4 kMarkerPlate{0.06f, 0.08f, 0.13f, 0.7f};

float DistanceXZ(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

void Piece(GameObject* parent, const char* name, const glm::vec3& at, float yaw, const glm::vec3& scale) {
    GameObject* go = GameObject::Create(name, parent->transform());
    go->transform()->set_localPosition(at);
    go->transform()->set_localEulerAngles({0.0f, yaw, 0.0f});
    go->transform()->set_localScale(scale);
    go->AddComponent<engine::MeshRenderer>(engine::Primitive::Box, kGoalColour);
}

// A flat arrow lying on the floor, pointing along its local +z.
GameObject* BuildFloorArrow() {
    // The head's bars are turned 45 degrees inwards so that their front ends meet near z = 0.5.
    // That tip on +z is what the yaw worked out in Update relies on.
    GameObject* root = GameObject::Create("NextGoalArrow");
    Piece(root, "Shaft", {0.0f, 0.03f, -0.22f}, 0.0f, {0.24f, 0.04f, 0.8f});
    Piece(root, "Left", {-0.19f, 0.03f, 0.29f}, 45.0f, {0.24f, 0.04f, 0.62f});
    Piece(root, "Right", {0.19f, 0.03f, 0.29f}, -45.0f, {0.24f, 0.04f, 0.62f});
    return root;
}

// A bar of the marker's chevron, turned by `angle` degrees.
void Bar(const char* name, engine::Transform* marker, const glm::vec2& pos, float angle) {
    PanelParts::Plate(name, marker, pos, {32.0f, 10.0f}, kGoalColour, 5.0f)
        ->transform()
        ->set_localEulerAngles({0.0f, 0.0f, angle});
}

}  // namespace

// A goal that is destroyed or switched off counts as none, which makes Update choose again in the
// same frame.
engine::Transform* NextGoalArrow::goal() const {
    GameObject* go = m_Goal.get();
    return go && go->activeInHierarchy() ? go->transform() : nullptr;
}

bool NextGoalArrow::EdgePoint(const glm::vec3& screen, const glm::vec2& size, float margin, glm::vec2& edge,
                              float& angle) {
    const glm::vec2 centre = size * 0.5f;
    glm::vec2 d = glm::vec2(screen) - centre;
    const bool behind = screen.z < 0.0f;
    if (behind) d = -d;  // the projection of a point behind the camera comes out mirrored
    // A point behind the camera can still project inside the screen's bounds, so only a point in
    // front may count as visible.
    if (!behind && screen.x >= 0.0f && screen.x <= size.x && screen.y >= 0.0f && screen.y <= size.y) return false;
    // A point straight behind the camera may land on the centre and give no direction; the marker
    // then points down.
    if (glm::length(d) < 1e-3f) d = {0.0f, -1.0f};
    // At least one pixel each way, so a window smaller than two margins doesn't turn the direction
    // round.
    const glm::vec2 half = glm::max(centre - glm::vec2(margin), glm::vec2(1.0f));
    // The side reached first sets the scale; a near-zero component never reaches its side. On
    // 1280x720 with margin 56, a goal at (2000, 360) gives d = (1360, 0), half = (584, 304) and t
    // = 584/1360, so the edge point is (1224, 360) at angle 0.
    const float t = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f,
                             std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f);
    edge = centre + d * t;
    angle = glm::degrees(std::atan2(d.y, d.x));
    return true;
}

void NextGoalArrow::ShowFloor(bool shown) {
    // The flag starts as true, so the first call with false from Build does reach the transform.
    if (shown == m_FloorShown || !m_FloorArrow) return;
    m_FloorShown = shown;
    m_FloorArrow->transform()->set_localScale(glm::vec3(shown ? 1.0f : 0.0f));
}

void NextGoalArrow::ShowEdge(bool shown) {
    if (shown == m_EdgeShown || !m_EdgeMarker) return;
    m_EdgeShown = shown;
    m_EdgeMarker->transform()->set_localScale(glm::vec3(shown ? 1.0f : 0.0f));
}

void NextGoalArrow::Update() {
    PlayerManager* player = PlayerManager::GetInstance();
    // Once seen complete, the event isn't asked about again.
    if (!m_TutorialOver) m_TutorialOver = GameEventManager::GetInstance()->IsEventComplete(Tutorial::kEvent);
    if (!player || !m_TutorialOver) {
        ShowFloor(false);
        ShowEdge(false);
        return;
    }
    const glm::vec3 at = player->transform()->position();
    // Unscaled time keeps the countdown running while the game is held still. Without a goal the
    // choice is made every frame, not at the interval.
    m_ChooseIn -= engine::Time::unscaledDeltaTime();
    if (m_ChooseIn <= 0.0f || !goal()) {
        m_ChooseIn = kChooseEvery;
        NextGoal::Gather(m_Candidates, m_Rooms);
        const int i = NextGoal::Choose(m_Candidates, PlayerWallet::Spendable(*player), at);
        // A negative index means that no candidate was chosen.
        m_Goal = i >= 0 ? m_Candidates[static_cast<std::size_t>(i)].at->gameObject() : nullptr;
    }
    engine::Transform* target = goal();
    // This also keeps the normalize below away from a zero-length vector.
    if (!target || DistanceXZ(target->position(), at) < kNear) {
        ShowFloor(false);
        ShowEdge(false);
        return;
    }
    const glm::vec3 to = target->position();
    const glm::vec2 way = glm::normalize(glm::vec2(to.x - at.x, to.z - at.z));
    if (GameObject* arrow = m_FloorArrow.get()) {
        arrow->transform()->set_position({at.x + way.x * kArrowOut, 0.0f, at.z + way.y * kArrowOut});
        // Yaw is measured from +z, hence x before z: a goal due +x gives 90 degrees.
        arrow->transform()->set_localEulerAngles({0.0f, glm::degrees(std::atan2(way.x, way.y)), 0.0f});
    }
    ShowFloor(true);

    engine::Camera* camera = engine::Camera::main();
    RectTransform* marker = m_EdgeMarker.get();
    RectTransform* parent = marker ? marker->parentRect() : nullptr;
    glm::vec2 edge(0.0f);
    float angle = 0.0f;
    const glm::vec2 screenSize(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
    glm::vec2 local(0.0f);
    // The margin is in canvas units, so the marker keeps clear of the edge at every size.
    const engine::Image* plate = marker ? marker->GetComponent<engine::Image>() : nullptr;
    // EdgePoint works in pixels: at a canvas scale of 1.5 the margin of 56 units becomes 84
    // pixels.
    const float scale = plate && plate->canvas() ? plate->canvas()->scaleFactor() : 1.0f;
    if (!camera || !parent ||
        !EdgePoint(camera->WorldToScreenPoint(to), screenSize, kEdgeMargin * scale, edge, angle) ||
        !RectTransform::ScreenPointToLocalPointInRectangle(parent, edge, nullptr, local)) {
        ShowEdge(false);
        return;
    }
    marker->set_anchoredPosition(local);
    marker->transform()->set_localEulerAngles({0.0f, 0.0f, angle});
    ShowEdge(true);
}

NextGoalArrow* NextGoalArrow::Build(engine::Transform* hud) {
    // A round plate with a chevron pointing along its local +x; the whole marker turns.
    GameObject* markerGo = engine::CreateUIObject("NextGoalMarker", hud);
    RectTransform* marker = RectTransform::Of(markerGo, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {76.0f, 76.0f});
    auto* plate = markerGo->AddComponent<engine::Image>();
    plate->set_color(kMarkerPlate);
    plate->set_cornerRadius(38.0f);
    plate->set_raycastTarget(false);
    Bar("Upper", markerGo->transform(), {4.0f, 9.0f}, -45.0f);
    Bar("Lower", markerGo->transform(), {4.0f, -9.0f}, 45.0f);

    auto* arrow = GameObject::Create("NextGoal")->AddComponent<NextGoalArrow>();
    arrow->m_FloorArrow = BuildFloorArrow();
    arrow->m_EdgeMarker = marker;
    arrow->ShowFloor(false);
    arrow->ShowEdge(false);
    return arrow;
}
