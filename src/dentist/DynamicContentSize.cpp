/*
 * Sizes a container from its child count and the first child's extent, then places the children
 * from one end to the other. A separate recursive walk replaces the sprites of images by matching
 * two parallel lists. The two parts share no state.
 */
#include "dentist/DynamicContentSize.h"

#include <vector>

#include "platform/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace DentistGame {

using engine::RectTransform;

void DynamicContentSize::SetSizeAndChildern() { StartCoroutine(LayoutAtEndOfFrame()); }

engine::Routine DynamicContentSize::LayoutAtEndOfFrame() {
    co_await engine::WaitForEndOfFrame{};
    Layout();
}

void DynamicContentSize::Layout() {
    engine::Transform* t = transform();
    const int count = t->childCount();
    if (count == 0) return;
    RectTransform* self = RectTransform::Of(gameObject());
    const int axis = isVertical ? 1 : 0;
    glm::vec2 size = self->sizeDelta();
    size[axis] = 1.0f;
    self->set_sizeDelta(size);
    engine::Transform* first = t->GetChild(0);
    // Measured at scale 1 and with this rect 1 unit long, so neither an old child scale nor the
    // length of an earlier layout affects the result.
    first->set_localScale(glm::vec3(1.0f));
    itemSize = RectTransform::Of(first->gameObject())->size()[axis];
    const float n = static_cast<float>(count);
    // There is one more gap than items: three items of 100 with spacing 10 need 340, and their
    // centres fall at 110, 0 and -110.
    size[axis] = itemSpacing * (n + 1.0f) + itemSize * n;
    self->set_sizeDelta(size);
    const float across = self->size()[1 - axis];
    // Top to bottom, or left to right.
    float b = size[axis] * 0.5f - itemSpacing - itemSize * 0.5f;
    for (int i = 0; i < count; ++i) {
        engine::Transform* c = t->GetChild(i);
        c->set_localScale(glm::vec3(1.0f));
        RectTransform* rt = RectTransform::Of(c->gameObject());
        rt->set_sizeDelta(isVertical ? glm::vec2(across, itemSize) : glm::vec2(itemSize, across));
        c->set_localPosition(isVertical ? glm::vec3(0.0f, b, 0.0f) : glm::vec3(-b, 0.0f, 0.0f));
        b -= itemSpacing + itemSize;
    }
}

void TestisZaMenjanjeSprajtova::SetujSprajt(engine::GameObject* obj) {
    if (!obj) return;
    if (auto* img = obj->GetComponent<engine::Image>())
        for (std::size_t i = 0; i < oldSprites.size() && i < newSprites.size(); ++i)
            if (img->sprite() == oldSprites[i]) {
                img->set_sprite(newSprites[i]);
                // Stop at the first match, or an image changed from a to b would change again when
                // b is also a later old sprite.
                break;
            }
    // A copy of the children: nothing here reorders them, but the walk must not depend on it.
    std::vector<engine::Transform*> children(obj->transform()->children().begin(), obj->transform()->children().end());
    for (engine::Transform* c : children) SetujSprajt(c->gameObject());
}

}  // namespace DentistGame
