#pragma once
// The drag behaviour of every dentist tool: it follows the pointer while held (never above the
// screen's top limit line), and flies back to its resting place when released. The tool
// behaviours only read and set its flags, and freeze it by disabling it.
//
// A pointer that leaves the screen while a tool is held lets the tool go (it flies home) with a
// log line: nothing can be worked off the screen, and a release there may never arrive.
#include <string>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/ui/EventData.h"

namespace engine {
class Image;
class Transform;
}  // namespace engine

namespace DentistGame {

// The screen's canvas scale at `go` (canvas units to pixels).
float CanvasScaleOf(engine::GameObject* go);
// Moves `t` the `fraction` of the way to the pointer (plus `offset` in canvas units), never above
// the screen height `topY`.
void FollowPointer(engine::Transform* t, const glm::vec3& offset, float topY, float fraction);
// Moves `t`'s local position the `fraction` of the way to `goal`; once within 0.2 it is put there
// and the answer is true.
bool GlideTo(engine::Transform* t, const glm::vec3& goal, float fraction);

class ItemDragScript : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    float draggingSpeed = 12.0f;
    bool isHoldingItem = false;
    glm::vec3 startPosition{0.0f};
    glm::vec3 offsetVector{0.0f};
    bool scaleWhenGrabbed = false;
    glm::vec3 scaleVector{1.0f};
    bool returnToStartPosition = true;
    bool returningToStartPosition = false;
    bool selectorType = false;
    float selectorTimeDelay = 0.3f;
    std::string selectedSprite;
    engine::ObjectRef<engine::GameObject> selectorPopup;
    float selectorStartTime = 0.0f;
    engine::ObjectRef<engine::Image> selectorImage;
    glm::vec2 topLimit{0.0f, 1e9f};

    const glm::vec3& originalScale() const { return m_OriginalScale; }
    void set_originalScale(const glm::vec3& s) { m_OriginalScale = s; }
    int index() const { return m_Index; }
    void set_index(int i) { m_Index = i; }

    // Records the resting place and scale (placement, sub-tools and games call it).
    void ItemDragAwake();
    // Lets go: not held, scale restored, flies back.
    void Drop();

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    void OnApplicationPause(bool) override { Drop(); }
    void Start() override;
    void Update() override;

private:
    void FindTopLimit();
    glm::vec3 m_OriginalScale{1.0f};
    bool m_LeftScreen = false;
    int m_Index = 0;
};

}  // namespace DentistGame
