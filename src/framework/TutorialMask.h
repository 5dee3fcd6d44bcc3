#pragma once
// A dark (or tinted) overlay with a rectangular hole over a target: it draws its rectangle in its
// colour except for the hole, and lets touches through only inside the hole of a rectangle target.
// The target is a UI rectangle or a world sprite; the hole is worked out once, when the target is
// set, and does not follow a target that moves later. Without a target it is a plain overlay that
// takes every touch over it.
#include <glm/glm.hpp>

#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

class TutorialMask : public engine::Graphic, public engine::IRaycastFilter {
public:
    void SetTarget(engine::RectTransform* target);
    void SetTarget(engine::SpriteRenderer* target);

    bool IsRaycastLocationValid(const glm::vec2& screenPoint, const engine::Camera* eventCamera) override;
    // Only when the mask takes touches itself, or holds what could.
    bool mayBeAsked() const override;

    void Awake() override;

    // The hole in the mask's local coordinates; both (0, 0, 0) when there is none.
    const glm::vec3& targetMin() const { return _targetMin; }
    const glm::vec3& targetMax() const { return _targetMax; }

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    void _RefreshView();
    void _SetTarget(const glm::vec3& targetMin, const glm::vec3& targetMax);

    engine::ObjectRef<engine::RectTransform> _target;
    engine::ObjectRef<engine::SpriteRenderer> m_SpriteTarget;
    glm::vec3 _targetMin{0.0f};
    glm::vec3 _targetMax{0.0f};
    bool _canRefresh = true;
    engine::RectTransform* _cacheTrans = nullptr;
};
