/*
 * Builds and runs the panel that offers the looks for a room's level. Build creates two cells and
 * hands them their parts; Show fills one cell per data entry, scales the bars to the largest
 * values on offer and slides the panel in. A press goes from a cell's button through the cell's
 * callback to Check or Confirm, which know the cell by its index in m_Cells. That index matches
 * the entry in the data, and it is what onChoose and onConfirm receive.
 */
#include "hospital_ui/Panel_SpecialLevelup.h"

#include <algorithm>
#include <cstdio>

#include "ads/AdsManager.h"
#include "framework/UIButton.h"
#include "hospital_ui/PanelParts.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace PanelParts;

namespace {

// At x -225 and 225, cells 420 wide leave 30 units between them, or 14 between their highlight
// frames.
constexpr glm::vec2 kCellSize{420.0f, 280.0f};

// A row of the cell: its caption, the bar's track, the bar (growing from the track's left end)
// and the value over it.
engine::RectTransform* BarRow(engine::Transform* cell, const char* name, float y, const char* caption,
                              const glm::vec4& colour, engine::Text** value) {
    Label(name, cell, {-130, y}, {120, 48}, 24, kInk, caption);
    // The track runs from x -60 to 107.6. The value's box is 100 wide and centred at 157.6, so it
    // begins where the track ends and stops at 207.6, just inside the cell's half width of 210.
    const float left = -60.0f;
    Plate("Track", cell, {left + Panel_SpecialLevelupCell::kBarWidth * 0.5f, y},
          {Panel_SpecialLevelupCell::kBarWidth, Panel_SpecialLevelupCell::kBarHeight}, {0.82f, 0.85f, 0.9f, 1.0f}, 12);
    engine::Image* bar = Plate("Bar", cell, {left, y}, {0, Panel_SpecialLevelupCell::kBarHeight}, colour, 12);
    auto* rt = bar->rectTransform();
    // With the pivot on the left edge, a change of width in Init stretches the bar to the right
    // only. The position is then given for that edge instead of the centre.
    rt->set_pivot({0.0f, 0.5f});
    rt->set_anchoredPosition({left, y});
    *value = Label("Value", cell, {left + Panel_SpecialLevelupCell::kBarWidth + 50.0f, y}, {100, 48}, 30, kInk, "");
    (*value)->set_alignment(engine::TextAnchor::middleLeft);
    return rt;
}

// Shortest general form of a factor: 1.5 -> "1.5", 2 -> "2", 1.25 -> "1.25".
std::string Factor(float v) {
    char buf[32];
    // %g keeps six significant digits, which hides float noise: 1.1f widens to about 1.10000002
    // but prints as "1.1".
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

Panel_SpecialLevelupCell* BuildCell(engine::Transform* parent, const char* name, const glm::vec2& pos) {
    engine::GameObject* go = engine::CreateUIObject(name, parent);
    auto* rt = engine::RectTransform::Of(go);
    rt->set_sizeDelta(kCellSize);
    rt->set_anchoredPosition(pos);
    engine::Transform* t = go->transform();
    // The frame is 16 units larger than the background in both directions, so 8 units of it show
    // on each side as the highlight.
    engine::Image* frame = Plate("OnChoose", t, {0, 0}, kCellSize + glm::vec2(16.0f), kOrange, 30);
    // The background takes the press that highlights the cell.
    engine::Image* bg = Plate("BG", t, {0, 0}, kCellSize, glm::vec4(1.0f), 24);
    bg->set_raycastTarget(true);
    auto* check = bg->gameObject()->AddComponent<UIButton>();
    check->m_DownScale = 0.97f;
    engine::Image* icon = Plate("Icon", t, {0, 90}, {340, 64}, glm::vec4(1.0f), 16);
    engine::Text* lookName = Label("Name", t, {0, 90}, {340, 64}, 32, kWhite, "");
    auto* cell = go->AddComponent<Panel_SpecialLevelupCell>();
    cell->m_ExpImg = BarRow(t, "ExpCaption", 25, "EXP", {0.24f, 0.54f, 0.96f, 1.0f}, &cell->m_ExpText);
    cell->m_CashImg = BarRow(t, "CashCaption", -35, "Income", kGreen, &cell->m_CashText);
    // Both confirm buttons sit at the same place, each in a layer of its own. Init activates
    // exactly one of the two layers, depending on whether the look needs a video.
    engine::GameObject* common = engine::CreateUIObject("Common", t);
    cell->m_ConfirmBtn = Button("Confirm", common->transform(), {0, -100}, {300, 60}, kGreen, "Choose", 28);
    engine::GameObject* adsLayer = engine::CreateUIObject("Ads", t);
    cell->m_ConfirmBtnAds = Button("ConfirmAds", adsLayer->transform(), {0, -100}, {300, 60}, kOrange, "Watch video", 28);
    Plate("Ribbon", adsLayer->transform(), {160, 126}, {104, 36}, kRed, 18);
    Label("RibbonText", adsLayer->transform(), {160, 126}, {104, 36}, 20, kWhite, "VIDEO");
    cell->m_OnChoose = frame->rectTransform();
    cell->m_IconImg = icon;
    cell->m_NameText = lookName;
    cell->m_BG = bg;
    cell->m_CheckBtn = check;
    cell->m_CommonLayer = common;
    cell->m_AdsLayer = adsLayer;
    return cell;
}

}  // namespace

// --- the cell ---

void Panel_SpecialLevelupCell::Start() {
    // Hooked up in Start because BuildCell assigns the buttons only after it has added this
    // component. A slot of m_Clicks stays -1 when its button is missing.
    if (m_ConfirmBtn) m_Clicks[0] = m_ConfirmBtn->onClick.AddListener([this] { OnClickConfirm(); });
    if (m_ConfirmBtnAds) m_Clicks[1] = m_ConfirmBtnAds->onClick.AddListener([this] { OnClickConfirmAds(); });
    if (m_CheckBtn) m_Clicks[2] = m_CheckBtn->onClick.AddListener([this] { OnClickCheck(); });
}

void Panel_SpecialLevelupCell::OnDestroy() {
    // The order must match the slots filled in Start: confirm, confirm with video, check.
    UIButton* buttons[3] = {m_ConfirmBtn, m_ConfirmBtnAds, m_CheckBtn};
    for (int i = 0; i < 3; ++i)
        if (buttons[i] && m_Clicks[i] >= 0) buttons[i]->onClick.RemoveListener(m_Clicks[i]);
}

void Panel_SpecialLevelupCell::Init(const RoomSpecialData& data, const ModelRoom::SpecialLevelupPropertyDetail& detail,
                                    int maxExp, float maxCashTimes) {
    // Cells are reused from one Show to the next, so a highlight left from the last room is
    // cleared first.
    SetChoose(false);
    m_Ads = data.ads;
    if (m_IconImg) {
        m_IconImg->set_sprite(detail.icon);
        m_IconImg->set_color(detail.colour);
    }
    if (m_NameText) m_NameText->set_text(detail.name);
    if (m_ExpText) m_ExpText->set_text(engine::Format("+{0}", data.exp));
    // A maximum of zero or less gives an empty bar instead of a division by zero.
    if (m_ExpImg)
        m_ExpImg->set_sizeDelta({maxExp > 0 ? static_cast<float>(data.exp) * kBarWidth / static_cast<float>(maxExp) : 0.0f,
                                 kBarHeight});
    if (m_CashText) m_CashText->set_text(engine::Format("x{0}", Factor(data.cashGainTimes)));
    if (m_CashImg)
        m_CashImg->set_sizeDelta({maxCashTimes > 0 ? data.cashGainTimes * kBarWidth / maxCashTimes : 0.0f, kBarHeight});
    if (m_CommonLayer) m_CommonLayer->SetActive(!data.ads);
    if (m_AdsLayer) m_AdsLayer->SetActive(data.ads);
    if (m_BG) m_BG->set_color(data.ads ? m_BGSpriteAds : m_BGSprite);
}

void Panel_SpecialLevelupCell::SetChoose(bool choose) {
    m_IsChoose = choose;
    if (m_OnChoose) m_OnChoose->gameObject()->SetActive(choose);
}

void Panel_SpecialLevelupCell::OnClickCheck() {
    // This highlights only the pressed cell; the panel's Check, reached through onCheckBtn, turns
    // the other one off.
    SetChoose(true);
    if (onCheckBtn) onCheckBtn();
}

void Panel_SpecialLevelupCell::OnClickConfirm() {
    if (onConfirm) onConfirm();
}

void Panel_SpecialLevelupCell::OnClickConfirmAds() {
    AdsManager* ads = AdsManager::GetInstance();
    if (!ads) {
        engine::Log::Error("Panel_SpecialLevelupCell: there is no ads manager to play the video");
        return;
    }
    engine::ObjectRef<Panel_SpecialLevelupCell> self = this;
    // The look is taken from the video's callback, not from the press itself. The cell may be gone
    // by the time that runs, so it is held through an ObjectRef and checked.
    ads->PlayVideo([self] {
        if (self && self->onConfirm) self->onConfirm();
    });
}

// --- the panel ---

Panel_SpecialLevelup* Panel_SpecialLevelup::Build(engine::Transform* hud) {
    // Low on the screen over a light veil, so the room above shows the look being browsed.
    const Shell shell = PanelShell("Panel_SpecialLevelup", hud, {960, 400}, 76, "Level", 14.0f);
    shell.veil->set_color({0.02f, 0.03f, 0.06f, 0.18f});
    shell.layer->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    // The slide comes to rest at y 0, measured from the bottom anchor to this pivot. For a layer
    // 400 high, -0.03 leaves its lower edge 12 units above the screen's edge.
    shell.layer->set_pivot({0.5f, -0.03f});  // a little above the screen's bottom edge
    engine::Transform* t = shell.layer->transform();
    Label("Subtitle", t, {0, 142}, {700, 28}, 20, {0.86f, 0.92f, 1.0f, 1.0f}, "Choose the room's new look");

    auto* panel = shell.root->AddComponent<Panel_SpecialLevelup>();
    panel->m_PanelLayer = shell.layer;
    panel->m_PanelCanvasGroup = shell.group;
    panel->m_TitleText = shell.title;
    panel->m_Cells.push_back(BuildCell(t, "Cell0", {-225, -38}));
    panel->m_Cells.push_back(BuildCell(t, "Cell1", {225, -38}));
    return panel;
}

void Panel_SpecialLevelup::Awake() {
    m_Instance = this;
    set_current(this);
    Panel_Slide::Awake();
}

void Panel_SpecialLevelup::Start() {
    Panel_Slide::Start();
    for (std::size_t i = 0; i < m_Cells.size(); ++i) {
        Panel_SpecialLevelupCell* cell = m_Cells[i];
        if (!cell) continue;
        // The index is the position in m_Cells, and an empty slot is skipped without shifting the
        // later ones, so it still points at the right data entry.
        const int index = static_cast<int>(i);
        cell->onConfirm = [this, index] { Confirm(index); };
        cell->onCheckBtn = [this, index] { Check(index); };
    }
}

void Panel_SpecialLevelup::OnDestroy() {
    Panel_Slide::OnDestroy();
    // Another panel may have taken over m_Instance in its Awake; only the current holder clears
    // it.
    if (m_Instance == this) m_Instance = nullptr;
    clear_current(this);
}

void Panel_SpecialLevelup::Check(int index) {
    // Every cell is set, not just the pressed one, so exactly one highlight remains. The panel
    // stays open, and the player can go on comparing looks.
    for (std::size_t k = 0; k < m_Cells.size(); ++k)
        if (m_Cells[k]) m_Cells[k]->SetChoose(static_cast<int>(k) == index);
    if (onChoose) onChoose(index);
}

void Panel_SpecialLevelup::Confirm(int index) {
    // The callback is taken now: the panel may be shown again for another room before it has gone.
    std::function<void(int)> confirm = onConfirm;
    // Hide shuts off the panel's input at once, but the choice is reported only after the panel
    // has slid away.
    Hide([confirm, index] {
        if (confirm) confirm(index);
    });
}

void Panel_SpecialLevelup::Show(int roomLevel, ModelRoom*, const std::vector<RoomSpecialData>& data,
                                const std::vector<ModelRoom::SpecialLevelupPropertyDetail>& details) {
    // roomLevel counts from zero: 4 is shown as "Level 5".
    if (m_TitleText) m_TitleText->set_text(engine::Format("Level {0}", roomLevel + 1));
    int maxExp = 5;
    float maxCashTimes = 2.0f;
    if (!data.empty()) {
        int e = data.front().exp;
        float c = data.front().cashGainTimes;
        for (const RoomSpecialData& d : data) {
            e = std::max(e, d.exp);
            c = std::max(c, d.cashGainTimes);
        }
        // The margins keep the largest value from filling its track. Experience of 100 and 50
        // gives maxExp 105 and bars 159.6 and 79.8 wide out of 167.6; factors of 1.5 and 2 give
        // maxCashTimes 4 and bars of 62.9 and 83.8.
        maxExp = 5 + e;
        maxCashTimes = 2.0f + c;
    }
    m_ShownCells = 0;
    for (std::size_t i = 0; i < m_Cells.size(); ++i) {
        Panel_SpecialLevelupCell* cell = m_Cells[i];
        if (!cell) continue;
        // Cells without a data entry are switched off, and entries beyond the number of cells are
        // not displayed.
        const bool shown = i < data.size();
        cell->gameObject()->SetActive(shown);
        if (!shown) continue;
        // details may be shorter than data; a cell without its own entry gets a default one.
        const ModelRoom::SpecialLevelupPropertyDetail detail =
            i < details.size() ? details[i] : ModelRoom::SpecialLevelupPropertyDetail{};
        cell->Init(data[i], detail, maxExp, maxCashTimes);
        ++m_ShownCells;
    }
    // Init has just cleared the filled cells, so the first starts as the only highlighted one.
    // onChoose is not called for this preselection, only for a press.
    if (!m_Cells.empty() && m_Cells[0]) m_Cells[0]->SetChoose(true);
    Open();
}
