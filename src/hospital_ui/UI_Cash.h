#pragma once
// The HUD's cash counter. It refreshes when the hospital has initialised and whenever the player's
// cash changes, showing small amounts in full and large ones in thousands or millions.
#include <string>

#include "framework/MessageSystem.h"
#include "platform/Component.h"
#include "platform/GameObject.h"

namespace engine {
class Text;
}

class UI_Cash : public engine::Behaviour {
public:
    engine::ObjectRef<engine::Text> m_CashTxt;

    // 999 -> "999", 1500 -> "1.5K", 999999 -> "1000.0K", 2500000 -> "2.5M"; below 1000 (negative
    // amounts included) the plain number.
    static std::string CashText(int cash);

    void Refresh(const MessageArgs* values);

    void Awake() override;
    void OnDestroy() override;
};
