/*
 * Offers an amount of cash for watching a video and pays it out when the video reports back. Show
 * stores the amount and opens the panel, the confirm press starts the video, and OnVideoWatched
 * pays, announces the change and hides the panel before calling onConfirm. Build lays out the
 * panel and Start connects its buttons; OnDestroy undoes those connections and the shared
 * instance.
 */
#include "hospital_ui/Panel_CashBox.h"

#include "ads/AdsManager.h"
#include "avatars/PlayerManager.h"
#include "framework/GameConst.h"
#include "framework/MessageSystem.h"
#include "framework/UIButton.h"
#include "hospital/PlayerWallet.h"
#include "hospital_ui/PanelParts.h"
#include "platform/Counters.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace PanelParts;

Panel_CashBox* Panel_CashBox::Build(engine::Transform* hud) {
    const Shell shell = PanelShell("Panel_CashBox", hud, {620, 430}, 90, "Cash box");
    engine::Transform* t = shell.layer->transform();
    // The case of money: a brown case with a gold band and a bill peeking out.
    Plate("Case", t, {-170, 30}, {150, 104}, {0.55f, 0.33f, 0.16f, 1.0f}, 14);
    Plate("CaseBand", t, {-170, 30}, {156, 18}, kGold, 4);
    Plate("CaseLock", t, {-170, 30}, {30, 30}, {0.99f, 0.87f, 0.42f, 1.0f}, 6);
    Plate("CaseHandle", t, {-170, 92}, {56, 16}, {0.3f, 0.18f, 0.1f, 1.0f}, 8);
    engine::Text* amount = Label("Amount", t, {70, 40}, {340, 90}, 64, {0.18f, 0.55f, 0.24f, 1.0f}, "$ 0");
    Label("Hint", t, {70, -20}, {340, 40}, 24, kInk, "for watching a short video");
    UIButton* confirm = Button("Confirm", t, {0, -140}, {340, 84}, kGreen, "Watch video", 32);
    // Close: a red disc with a cross, on the header's right end.
    UIButton* close = Button("Close", t, {262, 170}, {64, 64}, kRed, "X", 32);

    // The component sits on the full-screen root, while the layer and its group are handed to the
    // sliding base as the part it works on.
    auto* panel = shell.root->AddComponent<Panel_CashBox>();
    panel->m_PanelLayer = shell.layer;
    panel->m_PanelCanvasGroup = shell.group;
    panel->m_CashText = amount;
    panel->m_ConfirmBtn = confirm;
    panel->m_CloseBtn = close;
    return panel;
}

void Panel_CashBox::Awake() {
    m_Instance = this;
    set_current(this);
    Panel_Slide::Awake();
}

void Panel_CashBox::Start() {
    Panel_Slide::Start();
    if (m_CloseBtn) m_CloseClick = m_CloseBtn->onClick.AddListener([this] { OnClickClose(); });
    if (m_ConfirmBtn) m_ConfirmClick = m_ConfirmBtn->onClick.AddListener([this] { OnClickConfirm(); });
}

void Panel_CashBox::OnDestroy() {
    // An id below zero means that Start never added the listener, so there is nothing to remove.
    if (m_CloseBtn && m_CloseClick >= 0) m_CloseBtn->onClick.RemoveListener(m_CloseClick);
    if (m_ConfirmBtn && m_ConfirmClick >= 0) m_ConfirmBtn->onClick.RemoveListener(m_ConfirmClick);
    Panel_Slide::OnDestroy();
    // Cleared only if it is still this panel, so a newer one keeps its place.
    if (m_Instance == this) m_Instance = nullptr;
    clear_current(this);
}

void Panel_CashBox::Show(int cash) {
    // Kept as a number because the payout reads it when the video ends, not when the button is
    // pressed.
    m_Cash = cash;
    // Short enough to stay inside the string itself: opening the box builds nothing on the heap.
    if (m_CashText) m_CashText->set_text("$ " + std::to_string(cash));
    Open();
}

void Panel_CashBox::OnClickClose() { Hide(nullptr); }

void Panel_CashBox::OnClickConfirm() {
    AdsManager* ads = AdsManager::GetInstance();
    if (!ads) {
        engine::Log::Error("Panel_CashBox: there is no ads manager to play the video");
        return;
    }
    // The video can outlast the panel. The reference turns null when the panel is destroyed, and
    // the callback then does nothing.
    engine::ObjectRef<Panel_CashBox> self = this;
    ads->PlayVideo([self] {
        if (self) self->OnVideoWatched();
    });
}

void Panel_CashBox::OnVideoWatched() {
    // The wallet is paid before the message goes out, so listeners that read the balance find the
    // new one.
    if (PlayerManager* player = PlayerManager::GetInstance()) PlayerWallet::Earn(*player, m_Cash);
    engine::Counters::Add("cash_earned", m_Cash);
    engine::Counters::Add("cash_box_paid", m_Cash);
    // Lives on this call's stack, so a listener must not keep the pointer.
    const MessageArgs args{m_Cash};
    MessageSystem::TriggerListener(GameConst::Message_Change_Cash(), &args);
    // The panel may also go away while it is hiding, so the callback checks the reference again,
    // and onConfirm may be unset.
    engine::ObjectRef<Panel_CashBox> self = this;
    Hide([self] {
        if (self && self->onConfirm) self->onConfirm();
    });
}
