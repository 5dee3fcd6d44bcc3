#pragma once
// Builds character figures out of low-poly primitives: a jointed body (hips, torso, head with eyes
// and hair, two arms, two legs), dressed by its look (casual clothes, a doctor's white coat, the
// owner's scrubs and cap), with an animator that gives every animation name a visible pose or
// motion:
//   idle       a slow breath and a slight arm sway
//   walk       legs and arms swing in opposition, the body bobs
//   carry      the walk with both arms held out in front (holding the buckets)
//   carryIdle  standing with both arms held out
//   work       both arms forward, working up and down in turn, leaning in
//   drink      one hand at the mouth, head tipped back
//   laydown    lying on the back
// Each figure template's animator answers the trigger of the same name.
//
// The figure's root is left for the figure behaviour's own scale and pop-in; the animator moves only
// the joints below it, so the two never fight.
#include <string>
#include <string_view>

#include "data/GameSettings.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class AvatarFigureBuilder {
public:
    // Joint names below the figure's root.
    static constexpr const char* kBody = "Body";
    static constexpr const char* kHead = "Body/Head";
    static constexpr const char* kArmL = "Body/ArmL";
    static constexpr const char* kArmR = "Body/ArmR";
    static constexpr const char* kLegL = "Body/LegL";
    static constexpr const char* kLegR = "Body/LegR";

    // A figure with that look, named by the look's id, under `parent`.
    static engine::GameObject* Build(const AvatarFigureProperty& look, engine::Transform* parent);
    // The settings' look of that id, or a look made up from the id (stable for the same id).
    static AvatarFigureProperty LookFor(std::string_view figureID);
    // Registers a template for every figure id the settings name (the player's, the customers',
    // the doctors'). A template already held by a pool is left as it is.
    static void RegisterTemplates();
};
