#pragma once
// The HUD's sound toggle: a click mutes or unmutes the whole game, and a cross over the speaker
// shows when it is muted.
#include "platform/Component.h"
#include "platform/GameObject.h"

namespace engine {
class Button;
class RectTransform;
}  // namespace engine

class UI_Sound : public engine::Behaviour {
public:
    engine::ObjectRef<engine::RectTransform> m_Off;  // the "sound is off" mark

    void Refresh();
    void OnClick();

    void Start() override;
    void OnDestroy() override;

private:
    engine::ObjectRef<engine::Button> m_Button;
    int m_ClickListener = 0;
};
