/*
 * Keeps a HUD label in step with the player's cash: both messages registered in Awake lead to
 * Refresh, which reads the amount anew and takes nothing from the message.
 */
#include "hospital_ui/UI_Cash.h"

#include "framework/GameConst.h"
#include "framework/UtilsExtra.h"
#include "hospital_ui/HudReadout.h"
#include "platform/ui/Text.h"

std::string UI_Cash::CashText(int cash) { return UtilsExtra::ToCashText(cash); }

void UI_Cash::Awake() {
    const auto listener = MessageSystem::Listener::Bind(this, &UI_Cash::Refresh, "UI_Cash");
    MessageSystem::AddListener(GameConst::Message_Init(), listener);
    MessageSystem::AddListener(GameConst::Message_Change_Cash(), listener);
}

void UI_Cash::OnDestroy() {
    // Bound from the same object, method and name as in Awake, so that it matches the listener
    // added there.
    const auto listener = MessageSystem::Listener::Bind(this, &UI_Cash::Refresh, "UI_Cash");
    MessageSystem::RemoveListener(GameConst::Message_Init(), listener);
    MessageSystem::RemoveListener(GameConst::Message_Change_Cash(), listener);
}

void UI_Cash::Refresh(const MessageArgs*) {
    const std::optional<int> cash = HudReadout::PlayerCash();
    engine::Text* label = m_CashTxt.get();
    if (!cash || !label) return;
    label->set_text(CashText(*cash));
}
