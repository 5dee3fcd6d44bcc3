#pragma once
// The visible body of a character: a template from the "Avatar" pool, put under the character's
// root, with an animator whose states carry the animation names the characters ask for ("work",
// "walk", "idle", "carry", "carryIdle", "drink", "laydown").
#include <functional>

#include "platform/Component.h"

namespace engine {
class Animator;
}

class AvatarFigure : public engine::Behaviour {
public:
    engine::Animator* animator = nullptr;  // set by the template

    // Stops the figure's tweens and puts it at the character's origin, unturned, at scale 0.8.
    void Init();
    // The pop-in of a figure that just appeared: it grows from flat and rises from below the floor
    // over 0.35 s; `onComplete` (when given) runs when the growth ends.
    void AnimationShow(std::function<void()> onComplete);
    // Gives the figure back to its pool.
    void Remove();

    static constexpr float kScale = 0.8f;
    static constexpr float kShowTime = 0.35f;
};
