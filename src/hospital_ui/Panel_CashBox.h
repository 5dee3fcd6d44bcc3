#pragma once
// The cash box's offer: "$ <amount>" with a close button and a button that plays a rewarded
// video. A video that paid out adds the amount to the player's cash, closes the panel and then
// tells the box (onConfirm); a video closed early changes nothing and leaves the panel open;
// closing the panel drops the offer without telling the box.
#include <functional>

#include "hospital/IHospitalPanels.h"
#include "hospital_ui/Panel_Slide.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine
class UIButton;

class Panel_CashBox : public Panel_Slide, public ICashBoxPanel {
public:
    UIButton* m_CloseBtn = nullptr;
    UIButton* m_ConfirmBtn = nullptr;
    engine::Text* m_CashText = nullptr;
    int m_Cash = 0;
    std::function<void()> onConfirm;
    float m_HideTime = 0.0f;  // shown in the editor; nothing reads it

    static Panel_CashBox* GetInstance() { return m_Instance; }
    // The panel, hidden, over the whole of `hud`.
    static Panel_CashBox* Build(engine::Transform* hud);

    using Panel_Slide::Show;  // the panel framework's own Show stays callable beside this one
    void Show(int cash) override;
    void set_onConfirm(std::function<void()> callback) override { onConfirm = std::move(callback); }
    bool isShown() const override { return isOpen(); }

    // The two presses (the buttons call them).
    void OnClickClose();
    void OnClickConfirm();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnVideoWatched();

    static inline Panel_CashBox* m_Instance = nullptr;
    int m_CloseClick = -1;
    int m_ConfirmClick = -1;
};
