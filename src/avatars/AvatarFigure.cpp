/*
 * Places and animates the transform of a character's body, killing the tweens on it first so that
 * one left from earlier use can't overwrite the new values.
 */
#include "avatars/AvatarFigure.h"

#include "framework/Pool.h"
#include "platform/Transform.h"
#include "platform/Tween.h"

using engine::Ease;
using engine::Tweens;

void AvatarFigure::Init() {
    engine::Transform* t = transform();
    Tweens::Kill(t);
    t->set_localScale(glm::vec3(kScale));
    t->set_localRotation(glm::quat(1, 0, 0, 0));
    t->set_localPosition(glm::vec3(0.0f));
}

void AvatarFigure::AnimationShow(std::function<void()> onComplete) {
    engine::Transform* t = transform();
    Tweens::Kill(t);
    t->set_localScale(glm::vec3(0.0f, 0.5f, 0.0f));
    // The outBack ease overshoots before it settles, so the figure briefly grows past 0.8; the
    // move below does the same past its origin.
    auto scale = Tweens::Scale(t, kScale, kShowTime).SetEase(Ease::outBack);
    if (onComplete) scale.OnComplete(std::move(onComplete));
    t->set_localPosition(glm::vec3(0.0f, -1.0f, 0.0f));
    Tweens::LocalMove(t, glm::vec3(0.0f), kShowTime).SetEase(Ease::outBack);
}

void AvatarFigure::Remove() { Pool::Remove(gameObject()); }
