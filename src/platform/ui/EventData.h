#pragma once
// What the UI event system tells the objects under the pointer, and the interfaces they implement
// to hear it. A component (usually a behaviour) derives from the handler interfaces it wants; an
// event goes to the object hit, or to its nearest parent with a handler of that kind, and there to
// every enabled handler of that kind on that object.
#include <vector>

#include <glm/glm.hpp>

#include "platform/GameObject.h"

namespace engine {

class Camera;
class Canvas;
class Graphic;

struct RaycastResult {
    ObjectRef<GameObject> gameObject;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;       // the canvas whose order applies
    Camera* eventCamera = nullptr;  // none for overlays
    glm::vec2 screenPosition{0.0f};
    glm::vec3 worldPosition{0.0f};  // the hit on the graphic's plane (overlays: screen pixels)
    float distance = 0.0f;          // from the camera (overlays: 0)
    int sortingOrder = 0;
    int depth = 0;                  // draw order within its canvas
    bool isValid() const { return gameObject.get() != nullptr; }
};

enum class InputButton { left, right, middle };

struct PointerEventData {
    int pointerId = -1;  // -1 the mouse, else the finger id
    InputButton button = InputButton::left;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};  // since the previous frame
    glm::vec2 pressPosition{0.0f};
    ObjectRef<GameObject> pointerEnter;     // the object the pointer is over
    ObjectRef<GameObject> pointerPress;     // the object that took the press
    ObjectRef<GameObject> rawPointerPress;  // the object hit at the press, handler or not
    ObjectRef<GameObject> lastPress;
    ObjectRef<GameObject> pointerDrag;      // the object being (or about to be) dragged
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<ObjectRef<GameObject>> hovered;  // the pointer's object and its parents
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0.0f;  // unscaled time of the last press
    bool used = false;

    void Use() { used = true; }
    Camera* enterEventCamera() const { return pointerCurrentRaycast.eventCamera; }
    Camera* pressEventCamera() const { return pointerPressRaycast.eventCamera; }
    bool IsPointerMoving() const { return delta.x != 0.0f || delta.y != 0.0f; }
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
// A click is a press and a release over the same handler.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
// At the press, on the object that may be dragged (a scroll view stops its glide here).
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
// A drag begins once the held pointer has moved the event system's threshold from the press.
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
// On the object under the pointer when a drag is released over it.
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};

}  // namespace engine
