#include "hospital_ui/UI_Cash.h"

#include <cmath>
#include <cstdio>

#include "framework/GameConst.h"
#include "hospital_ui/HudReadout.h"
#include "platform/ui/Text.h"

namespace {

// One decimal, halves away from zero, of an amount scaled in single precision as the counter has
// always done it (so 999999 shows as "1000.0K", not "1.0M").
std::string OneDecimal(float scaled, const char* unit) {
    const double tenths = std::round(static_cast<double>(scaled) * 10.0);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.1f%s", tenths / 10.0, unit);
    return buf;
}

}  // namespace

std::string UI_Cash::CashText(int cash) {
    if (cash < 1000) return std::to_string(cash);
    if (cash < 1000000) return OneDecimal(static_cast<float>(cash) * 0.001f, "K");
    return OneDecimal(static_cast<float>(cash) * 0.000001f, "M");
}

void UI_Cash::Awake() {
    const auto listener = MessageSystem::Listener::Bind(this, &UI_Cash::Refresh, "UI_Cash");
    MessageSystem::AddListener(GameConst::Message_Init(), listener);
    MessageSystem::AddListener(GameConst::Message_Change_Cash(), listener);
}

void UI_Cash::OnDestroy() {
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
