#pragma once
// Small world tips at the touch point ("+100", "Full!"): each one pops up, drifts upwards and
// fades out, and its cell goes back to a free list for the next tip.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/GameObject.h"

namespace engine {
class Camera;
}

namespace Wren {

class TipCellWorld;

class TipManager {
public:
    // Idle cells, oldest first.
    static inline std::vector<engine::ObjectRef<TipCellWorld>> m_Cells;

    // A tip of `size` (canvas units) saying `context` at the pointer, seen through `camera` (the
    // main camera when none).
    static void Show(const glm::vec2& size, const std::string& context, engine::Camera* camera = nullptr);
};

}  // namespace Wren
