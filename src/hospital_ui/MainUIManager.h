#pragma once
// The hospital HUD's switchboard, on the main scene's controller: it hides or shows the whole HUD
// (while the dentist game runs), and puts up floating tips, each on its own pooled object, under
// the screen-space canvas.
#include <string>

#include "framework/MessageSystem.h"
#include "hospital/IHospitalHud.h"
#include "platform/Component.h"
#include "platform/GameObject.h"

namespace engine {
class Canvas;
}

class MainUIManager : public engine::Behaviour, public IHospitalHud {
public:
    static MainUIManager* GetInstance() { return m_Instance; }

    static constexpr const char* kTipTemplate = "UI_Tip";
    static constexpr const char* kNotEnoughMoney = "Not enough money !";

    engine::ObjectRef<engine::Canvas> m_OverlayCanvas;  // the screen-space HUD
    engine::ObjectRef<engine::Canvas> m_CameraCanvas;   // the HUD seen through the camera
    std::string m_PoolID = "UI";

    // Fades both canvases in or out and lets them take the pointer or not. A canvas without a
    // canvas group is left as it is.
    void set_showAll(bool value);

    void ShowTip(const std::string& tip) override;
    // Bus handler of "message.not enough.cash".
    void NotEnoughMoney(const MessageArgs* message);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static inline MainUIManager* m_Instance = nullptr;
};
