/*
 * Passes a panel's show, hide and remove requests on to its Panel_CoreUtils, which Init must
 * supply first; without one they do nothing and onComplete isn't called.
 */
#include "framework/Panel_Core.h"

#include "framework/Panel_CoreUtils.h"
#include "framework/UIButton.h"

void Panel_Core::Init(engine::CanvasGroup* canvasGroup, UIButton* closeBtn, Panel_CoreUtils* utils) {
    m_CanvasGroup = canvasGroup;
    m_Tools = utils;
    // Calls the virtual handler, so a derived panel can change what closing does.
    if (closeBtn) closeBtn->onClick.AddListener([this] { OnClickCloseBtn(); });
}

void Panel_Core::OnClickCloseBtn() { Hide(nullptr); }

void Panel_Core::Hide(std::function<void()> onComplete) {
    if (m_Tools) m_Tools->Hide(std::move(onComplete));
}

void Panel_Core::Show(std::function<void()> onComplete, const std::vector<std::any>& /*values*/) {
    if (m_Tools) m_Tools->Show(std::move(onComplete));
}

void Panel_Core::Remove() {
    if (m_Tools) m_Tools->Remove();
}
