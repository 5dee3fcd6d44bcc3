#pragma once
// Places the active children of its object in a grid of equal cells, row by row (or column by
// column), from the upper left. Sizes are in the canvas's units. A fixed column or row count
// makes a single row (rows = 1) or column (columns = 1) list, as carousels use.
//
// The layout runs in Canvas::UpdateLayout (every frame before the UI is drawn or hit); each child's
// anchors and pivot become the upper-left corner, its size the cell size.
#include <glm/glm.hpp>

#include "platform/Component.h"

namespace engine {

class RectTransform;

class GridLayoutGroup : public Behaviour {
public:
    enum class Constraint { flexible, fixedColumnCount, fixedRowCount };
    enum class Axis { horizontal, vertical };  // which way cells fill first

    glm::vec2 cellSize{100.0f, 100.0f};
    glm::vec2 spacing{0.0f, 0.0f};
    // Left, right, top, bottom inner margins.
    glm::vec4 padding{0.0f};
    Axis startAxis = Axis::horizontal;
    Constraint constraint = Constraint::flexible;
    int constraintCount = 2;
    // Children keep their own pivot (placed so that their cell is the same): a carousel scales its
    // cells about their centres. Off, every child's pivot becomes its upper-left corner.
    bool keepChildPivots = false;

    // Places the children now.
    void SetLayout();
    // Columns and rows the present children take.
    glm::ivec2 GridSize() const;

private:
    int ActiveChildCount() const;
};

}  // namespace engine
