#pragma once
// A toggle for one stored volume beside a button: a click switches the volume between full and off
// (stored), and the "on" or "off" picture shows which it is. UIMusicButton and UISoundButton only
// say which volume they switch.
#include "platform/Component.h"
#include "platform/GameObject.h"

namespace engine {
class Button;
}

class VolumeToggleButton : public engine::Behaviour {
public:
    engine::ObjectRef<engine::GameObject> m_On;
    engine::ObjectRef<engine::GameObject> m_Off;

    void UpdateView();
    void OnClick();

    void OnEnable() override { UpdateView(); }
    void Start() override;
    void OnDestroy() override;

protected:
    virtual float volume() const = 0;
    virtual void set_volume(float v) = 0;

private:
    engine::ObjectRef<engine::Button> m_Button;
    int m_ClickListener = 0;
};
