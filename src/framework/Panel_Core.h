#pragma once
// A panel of the game's UI. With a Panel_CoreUtils beside it, showing pops the panel in with a
// fade, hiding shrinks it away, and its close button hides it.
#include <any>
#include <functional>
#include <vector>

#include "platform/Component.h"

namespace engine {
class CanvasGroup;
}
class Panel_CoreUtils;
class UIButton;

class Panel_Core : public engine::Behaviour {
public:
    Panel_CoreUtils* m_Tools = nullptr;
    engine::CanvasGroup* m_CanvasGroup = nullptr;

    // Called by the utils when they are created.
    virtual void Init(engine::CanvasGroup* canvasGroup, UIButton* closeBtn, Panel_CoreUtils* utils);

    virtual void OnClickCloseBtn();
    virtual void Hide(std::function<void()> onComplete);
    // `values` are for panels that fill themselves when shown; the plain panel ignores them.
    virtual void Show(std::function<void()> onComplete, const std::vector<std::any>& values = {});
    virtual void Remove();
};
