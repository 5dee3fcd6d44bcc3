/*
 * Offers the HUD to the rest of the hospital: it publishes itself as the current HUD, shows or
 * hides both canvases together and turns tip texts into pooled UI_Tip objects. The message about
 * missing cash comes in through a listener, added in Start and removed in OnDestroy, and ends in
 * ShowTip like any other tip.
 */
#include "hospital_ui/MainUIManager.h"

#include "framework/GameConst.h"
#include "framework/Pool.h"
#include "hospital_ui/UI_Tip.h"
#include "platform/Log.h"
#include "platform/Camera.h"  // before the canvas, which holds a camera reference
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"

namespace {

// Used for adding and for removing, so that both calls describe the same binding.
MessageSystem::Listener NotEnoughListener(MainUIManager* self) {
    return MessageSystem::Listener::Bind(self, &MainUIManager::NotEnoughMoney, "MainUIManager");
}

}  // namespace

void MainUIManager::Awake() {
    m_Instance = this;
    IHospitalHud::set_current(this);
}

void MainUIManager::Start() {
    MessageSystem::AddListener(GameConst::Message_NotEnough_Cash(), NotEnoughListener(this));
}

void MainUIManager::OnDestroy() {
    MessageSystem::RemoveListener(GameConst::Message_NotEnough_Cash(), NotEnoughListener(this));
    if (m_Instance == this) m_Instance = nullptr;
    IHospitalHud::clear_current(this);
}

// Alpha alone would leave unseen buttons that still take taps, so input is switched along with it.
// The objects stay active.
void MainUIManager::set_showAll(bool value) {
    for (engine::Canvas* canvas : {m_OverlayCanvas.get(), m_CameraCanvas.get()}) {
        if (!canvas) continue;
        auto* group = canvas->GetComponent<engine::CanvasGroup>();
        if (!group) continue;
        group->set_alpha(value ? 1.0f : 0.0f);
        group->set_interactable(value);
        group->set_blocksRaycasts(value);
    }
}

void MainUIManager::ShowTip(const std::string& tip) {
    engine::Canvas* overlay = m_OverlayCanvas.get();
    engine::GameObject* go = Pool::Spawn(kTipTemplate, m_PoolID, overlay ? overlay->transform() : nullptr);
    if (!go) return;  // the pool front has logged it
    auto* cell = go->GetComponent<UI_Tip>();
    if (!cell) {
        engine::Log::Error("MainUIManager: the tip template has no UI_Tip");
        Pool::Remove(go);
        return;
    }
    go->transform()->SetAsLastSibling();  // the newest tip on top
    // The tip's object may be gone by the time the callback runs, so it holds a checked reference
    // instead of the bare pointer.
    engine::ObjectRef<engine::GameObject> ref(go);
    cell->Show(tip, [ref] {
        if (engine::GameObject* g = ref.get()) Pool::Remove(g);
    });
}

void MainUIManager::NotEnoughMoney(const MessageArgs*) { ShowTip(kNotEnoughMoney); }
