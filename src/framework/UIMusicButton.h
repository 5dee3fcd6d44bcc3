#pragma once
// A toggle for the music volume beside a button: a click switches the music between full and off
// (stored), and the "on" or "off" picture shows which it is.
#include "platform/Component.h"
#include "platform/GameObject.h"

namespace engine {
class Button;
}

class UIMusicButton : public engine::Behaviour {
public:
    engine::ObjectRef<engine::GameObject> m_On;
    engine::ObjectRef<engine::GameObject> m_Off;

    void UpdateView();
    void OnClick();

    void OnEnable() override { UpdateView(); }
    void Start() override;
    void OnDestroy() override;

private:
    engine::ObjectRef<engine::Button> m_Button;
    int m_ClickListener = 0;
};
