#pragma once
// A dentist menu or popup. Whether it is open is the animator's "IsOpen" flag: its open and closed
// states react to it (the popups pop in and shrink away).
#include <string_view>

#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/GameObject.h"

namespace DentistGame {

class Menu : public engine::Behaviour {
public:
    engine::ObjectRef<engine::Animator> animator;

    bool IsOpen() const;
    void set_IsOpen(bool open);
    // Hides its own object.
    void ResetObject();
    // Hides the scene object of that name when it is shown.
    void DisableObject(std::string_view name);

    // The animator's two states and their switch on "IsOpen", on `go` (builders).
    static Menu* AddTo(engine::GameObject* go);

    void Awake() override;
};

}  // namespace DentistGame
