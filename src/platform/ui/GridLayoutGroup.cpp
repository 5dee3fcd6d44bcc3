/*
 * Sizes a grid for the active children of a transform, then writes each child's anchors, pivot,
 * size and anchored position to match. SetLayout takes columns and rows from GridSize, which
 * counts through ActiveChildCount, so the count and the placing loop must skip the same children.
 * Nothing is kept between calls: each works from the children and rectangle as they stand.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/ui/RectTransform.h"

namespace engine {

int GridLayoutGroup::ActiveChildCount() const {
    int n = 0;
    for (Transform* c : transform()->children())
        if (c->gameObject()->activeSelf() && !c->gameObject()->destroyed()) ++n;
    return n;
}

glm::ivec2 GridLayoutGroup::GridSize() const {
    const int n = ActiveChildCount();
    if (n == 0) return {0, 0};
    // A count below 1 becomes 1, which keeps the divisions below valid. The other dimension rounds
    // up: 7 children in 3 columns take (7 + 2) / 3 = 3 rows.
    const int count = std::max(1, constraintCount);
    int cols = 1;
    int rows = 1;
    switch (constraint) {
        case Constraint::fixedColumnCount:
            cols = std::min(count, n);
            rows = (n + count - 1) / count;
            break;
        case Constraint::fixedRowCount:
            rows = std::min(count, n);
            cols = (n + count - 1) / count;
            break;
        case Constraint::flexible: {
            // As many cells as fit across the rectangle's width (at least one).
            const RectTransform* rt = GetComponent<RectTransform>();
            const float width = rt ? rt->size().x - padding.x - padding.y : 0.0f;
            const float step = cellSize.x + spacing.x;
            // A row of cells has one gap fewer than cells, so one spacing is added to the width:
            // 320 wide with cells of 100 and spacing 10 gives 330 / 110 = 3. The 0.001 keeps an
            // exact fit from rounding down to one column less.
            const int fit = step > 0 ? static_cast<int>(std::floor((width + spacing.x + 0.001f) / step)) : 1;
            cols = std::clamp(fit, 1, n);
            rows = (n + cols - 1) / cols;
            break;
        }
    }
    return {cols, rows};
}

void GridLayoutGroup::SetLayout() {
    RectTransform* self = GetComponent<RectTransform>();
    if (!self) return;
    const glm::ivec2 grid = GridSize();
    if (grid.x == 0) return;
    const Rect r = self->rect();
    int index = 0;
    for (Transform* c : transform()->children()) {
        GameObject* go = c->gameObject();
        if (!go->activeSelf() || go->destroyed()) continue;
        RectTransform* child = RectTransform::Of(go);
        const int col = startAxis == Axis::horizontal ? index % grid.x : index / grid.y;
        const int row = startAxis == Axis::horizontal ? index / grid.x : index % grid.y;
        // Advances only for placed children, so an inactive one leaves no empty cell.
        ++index;
        // Children hang from the parent's upper-left corner, positions measured from the parent's
        // pivot so that anchors need no parent size.
        const glm::vec2 topLeft(r.x + padding.x + static_cast<float>(col) * (cellSize.x + spacing.x),
                                r.y + r.height - padding.z - static_cast<float>(row) * (cellSize.y + spacing.y));
        if (child->anchorMin() != glm::vec2(0.0f, 1.0f) || child->anchorMax() != glm::vec2(0.0f, 1.0f))
            child->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        if (!keepChildPivots && child->pivot() != glm::vec2(0.0f, 1.0f)) child->set_pivot({0.0f, 1.0f});
        // With both anchors on one point, the size delta is the size itself.
        child->set_sizeDelta(cellSize);
        // Anchored to the upper-left corner: the anchored position is the offset from it (to the
        // child's pivot, which sits that far into the cell).
        const glm::vec2 corner(r.x, r.y + r.height);
        const glm::vec2 pivot = child->pivot();
        // A centred pivot in a 100 by 50 cell adds (50, -25), as y runs upward.
        const glm::vec2 anchored = topLeft - corner + glm::vec2(pivot.x * cellSize.x, (pivot.y - 1.0f) * cellSize.y);
        if (child->anchoredPosition() != anchored) child->set_anchoredPosition(anchored);
    }
}

}  // namespace engine
