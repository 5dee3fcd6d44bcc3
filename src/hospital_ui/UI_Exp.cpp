/*
 * Turns the player's total experience into a level, a text and a bar width. The messages
 * registered in Awake call Refresh, which reads the total and the thresholds, lets Compute work
 * out a View without touching the UI, and copies it to whichever widgets are set.
 */
#include "hospital_ui/UI_Exp.h"

#include "data/GameSettings.h"
#include "framework/GameConst.h"
#include "hospital_ui/HudReadout.h"
#include "platform/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

UI_Exp::View UI_Exp::Compute(int exp, const std::vector<int>& levelExps, const glm::vec2& barSize) {
    View v;
    int found = -1;
    // The first threshold above exp decides, so reaching one already counts as passing it. With
    // {10, 30} and widths 0 to 100, an exp of 10 gives level 2, "10/30" and a width of about 33.
    for (size_t i = 0; i < levelExps.size(); ++i) {
        if (exp < levelExps[i]) {
            found = static_cast<int>(i);
            break;
        }
    }
    if (found >= 0 && levelExps[static_cast<size_t>(found)] > 0) {
        v.level = found + 1;
        v.value = exp;
        v.maximum = levelExps[static_cast<size_t>(found)];
    } else {
        v.level = static_cast<int>(levelExps.size());
        // The value is pinned to the last threshold: with {10, 30} an exp of 45 reads "30/30".
        v.value = v.maximum = levelExps.empty() ? 0 : levelExps.back();
    }
    // A top threshold of 0 (or none at all) would make the share 0/0: such a counter is full.
    const float share = v.maximum > 0 ? static_cast<float>(v.value) / static_cast<float>(v.maximum) : 1.0f;
    v.barWidth = barSize.x + (barSize.y - barSize.x) * share;
    v.expText = std::to_string(v.value) + "/" + std::to_string(v.maximum);
    v.levelText = std::to_string(v.level);
    return v;
}

void UI_Exp::Awake() {
    const auto listener = MessageSystem::Listener::Bind(this, &UI_Exp::Refresh, "UI_Exp");
    MessageSystem::AddListener(GameConst::Message_Init(), listener);
    MessageSystem::AddListener(GameConst::Message_Change_Exp(), listener);
}

void UI_Exp::OnDestroy() {
    const auto listener = MessageSystem::Listener::Bind(this, &UI_Exp::Refresh, "UI_Exp");
    MessageSystem::RemoveListener(GameConst::Message_Init(), listener);
    MessageSystem::RemoveListener(GameConst::Message_Change_Exp(), listener);
}

void UI_Exp::Refresh(const MessageArgs*) {
    const std::optional<int> exp = HudReadout::PlayerExp();
    if (!exp) return;
    const std::vector<int>& levelExps = GameSettings::GetInstance().levelExps;
    // Reported but not fatal: Compute then yields level 0, "0/0" and a full bar.
    if (levelExps.empty()) engine::Log::Error("GameSettings: levelExps is empty");
    const View v = Compute(*exp, levelExps, m_BarSize);
    if (engine::Text* t = m_ExpTxt.get()) t->set_text(v.expText);
    if (engine::Text* t = m_LevelTxt.get()) t->set_text(v.levelText);
    if (engine::RectTransform* bar = m_Bar.get())
        bar->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::horizontal, v.barWidth);
}
