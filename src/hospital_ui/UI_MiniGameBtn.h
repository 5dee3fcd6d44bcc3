#pragma once
// The button that slides in from the left while the player stands in a treatment room whose
// current treatment can be played as a mini-game. It mirrors the treatment's progress, and a
// press starts the room's mini-game through the main scene; winning finishes the treatment at once
// (the spot's MackActionDone) and hides the button, losing leaves the treatment draining and the
// button on screen.
#include <string>

#include "hospital/IMiniGameButton.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/ui/UIEvent.h"

class ModelRoomAction;

namespace engine {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
class Transform;
}  // namespace engine

class UI_MiniGameBtn : public engine::Behaviour, public IMiniGameButton {
public:
    static constexpr float kHiddenX = -200.0f;
    static constexpr float kSlideTime = 0.25f;

    static UI_MiniGameBtn* GetInstance() { return m_Instance; }
    // The button, its icon, its progress ring and the hand hint, at the left edge of `hud`.
    static UI_MiniGameBtn* Build(engine::Transform* hud);

    engine::Image* m_Icon = nullptr;
    engine::Image* m_Progress = nullptr;
    engine::CanvasGroup* m_Hand = nullptr;
    engine::RectTransform* m_Layer = nullptr;

    void Show(const std::string& icon, ModelRoomAction* action) override;
    void Hide() override;
    bool isShown() const override { return m_IsShown; }
    ModelRoomAction* action() const { return m_Action; }
    void set_progress(float value);

    // The press: starts the action's room's mini-game.
    void OnClick();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnResult(ModelRoomAction* action, bool success);

    static inline UI_MiniGameBtn* m_Instance = nullptr;
    ModelRoomAction* m_Action = nullptr;
    engine::ObjectRef<engine::Component> m_ActionRef;
    bool m_IsShown = false;
    int m_Click = 0;
    engine::ObjectRef<engine::Button> m_Button;
};
