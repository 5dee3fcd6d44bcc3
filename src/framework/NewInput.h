#pragma once
// First-touch queries over the touch screen: where the first finger is, whether it went down or up
// this frame or is held, and what UI lies under it. All false or zero without a touch screen.
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/EventData.h"

class NewInput {
public:
    static glm::vec2 mousePosition();
    static bool leftMouseButtonDown();
    static bool leftMouseButtonUp();
    static bool leftMouseButtonHode();
    // Every UI element under mousePosition, top-most first; none without an event system.
    static std::vector<engine::RaycastResult> GetOnPointerUI();
    static bool IsOnPointerUI();
};
