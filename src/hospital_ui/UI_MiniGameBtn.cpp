/*
 * Offers a mini-game for a running treatment through a round button that slides into place. Show
 * stores the spot and starts the slide, Update copies the treatment's progress to the ring,
 * OnClick hands over to the launcher, and OnResult completes the treatment after a win. The spot
 * is held both as a plain pointer for calls and as a reference that empties when its object goes,
 * so the reference is tested before the pointer is used.
 */
#include "hospital_ui/UI_MiniGameBtn.h"

#include "framework/UIButton.h"
#include "hospital/ModelRoom.h"
#include "hospital/ModelRoomAction.h"
#include "hospital_ui/IMiniGameLauncher.h"
#include "hospital_ui/PanelParts.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using PanelParts::Plate;

UI_MiniGameBtn* UI_MiniGameBtn::Build(engine::Transform* hud) {
    engine::GameObject* root = engine::CreateUIObject("UI_MiniGameBtn", hud);
    auto* rootRt = engine::RectTransform::Of(root);
    rootRt->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    rootRt->set_pivot({0.0f, 0.5f});
    rootRt->set_sizeDelta({180.0f, 180.0f});
    rootRt->set_anchoredPosition({24.0f, 0.0f});

    // The layer slides; the plate on it takes the press.
    engine::GameObject* layer = engine::CreateUIObject("Layer", root->transform());
    // Sliding a child leaves the root's own offset alone: the layer's shown position is simply {0,
    // 0}.
    auto* layerRt = engine::RectTransform::Of(layer);
    layerRt->set_sizeDelta({150.0f, 150.0f});
    auto* plate = layer->AddComponent<engine::Image>();
    plate->set_color({0.96f, 0.72f, 0.18f, 1.0f});
    plate->set_cornerRadius(75.0f);
    auto* button = layer->AddComponent<UIButton>();

    // The face drawn over it is 118 across against 150, so only a rim 16 units wide shows the
    // progress.
    engine::Image* ring = Plate("Progress", layer->transform(), {0, 0}, {150, 150}, {0.2f, 0.8f, 0.35f, 0.9f}, 75.0f);
    ring->set_type(engine::Image::Type::filled);
    ring->set_fillMethod(engine::Image::FillMethod::radial360);
    ring->set_fillAmount(0.0f);
    Plate("Face", layer->transform(), {0, 0}, {118, 118}, {1.0f, 0.96f, 0.86f, 1.0f}, 59.0f);
    engine::Image* icon = Plate("Icon", layer->transform(), {0, 0}, {84, 84}, glm::vec4(1.0f), 0.0f);
    // A pointing hand: a palm and a finger, fading in once the button has slid in.
    engine::GameObject* hand = engine::CreateUIObject("Hand", layer->transform());
    engine::RectTransform::Of(hand)->set_anchoredPosition({52.0f, -52.0f});
    Plate("Palm", hand->transform(), {0, 0}, {34, 34}, {1.0f, 0.86f, 0.7f, 1.0f}, 12.0f);
    Plate("Finger", hand->transform(), {-14, 22}, {12, 30}, {1.0f, 0.86f, 0.7f, 1.0f}, 6.0f);
    auto* handGroup = hand->AddComponent<engine::CanvasGroup>();

    // The parts are assigned after the component is added; Start needs them to hook up the press
    // and put the layer away.
    auto* btn = root->AddComponent<UI_MiniGameBtn>();
    btn->m_Icon = icon;
    btn->m_Progress = ring;
    btn->m_Hand = handGroup;
    btn->m_Layer = layerRt;
    btn->m_Button = button;
    return btn;
}

void UI_MiniGameBtn::Awake() {
    m_Instance = this;
    set_current(this);
}

void UI_MiniGameBtn::Start() {
    // For a button set up without Build; inactive children are searched too.
    if (!m_Button) m_Button = gameObject()->GetComponentInChildren<engine::Button>(true);
    // The handle is kept because OnDestroy needs it to remove this listener.
    if (engine::Button* b = m_Button.get()) m_Click = b->onClick.AddListener([this] { OnClick(); });
    m_IsShown = false;
    if (m_Hand) m_Hand->set_alpha(0.0f);
    if (m_Layer) m_Layer->set_anchoredPosition({kHiddenX, 0.0f});
}

void UI_MiniGameBtn::OnDestroy() {
    if (engine::Button* b = m_Button.get()) b->onClick.RemoveListener(m_Click);
    // The slide's callbacks hold plain pointers to the layer and the hand, so it must not outlive
    // the button.
    if (m_Layer) engine::Tweens::Kill(m_Layer);
    if (m_Instance == this) m_Instance = nullptr;
    clear_current(this);
}

void UI_MiniGameBtn::Show(const std::string& icon, ModelRoomAction* action) {
    // While the button is up, a second call is ignored even for another spot; Hide has to come
    // first.
    if (m_IsShown) return;
    m_Action = action;
    m_ActionRef = action;
    m_IsShown = true;
    if (m_Hand) m_Hand->set_alpha(0.0f);
    if (m_Icon) m_Icon->set_sprite(icon);
    if (!m_Layer) return;
    // Ends a slide out that is still under way, so that two tweens don't pull at the layer. The
    // new one starts from wherever the layer stands.
    engine::Tweens::Kill(m_Layer);
    engine::RectTransform* layer = m_Layer;
    engine::CanvasGroup* hand = m_Hand;
    engine::Tweens::To<glm::vec2>([layer] { return layer->anchoredPosition(); },
                                  [layer](const glm::vec2& v) { layer->set_anchoredPosition(v); }, glm::vec2(0.0f), kSlideTime)
        .SetEase(engine::Ease::outBack)
        .SetTarget(layer)
        .SetLink(layer)
        .OnComplete([hand] {
            // The hand appears only once the layer has arrived; it may be unset, hence the test.
            if (hand) hand->set_alpha(1.0f);
        });
}

void UI_MiniGameBtn::Hide() {
    if (!m_IsShown) return;
    engine::Log::Debug("Hide minigame btn");
    // Forgets the spot at once, before the slide ends, so a press on the departing button finds no
    // action and does nothing.
    m_Action = nullptr;
    m_ActionRef = {};
    if (m_Hand) m_Hand->set_alpha(0.0f);
    m_IsShown = false;
    if (!m_Layer) return;
    engine::Tweens::Kill(m_Layer);
    engine::RectTransform* layer = m_Layer;
    engine::Tweens::To<glm::vec2>([layer] { return layer->anchoredPosition(); },
                                  [layer](const glm::vec2& v) { layer->set_anchoredPosition(v); },
                                  glm::vec2(kHiddenX, 0.0f), kSlideTime)
        .SetEase(engine::Ease::outBack)
        .SetTarget(layer)
        .SetLink(layer);
}

void UI_MiniGameBtn::set_progress(float value) {
    if (m_Progress) m_Progress->set_fillAmount(value);
}

void UI_MiniGameBtn::Update() {
    // The one per-frame hook of the button: a mirror of the treatment's bar, nothing of the game.
    if (!m_IsShown || !m_Action) return;
    if (!m_ActionRef) {
        // The spot went with its scene.
        m_Action = nullptr;
        return;
    }
    set_progress(m_Action->progress());
}

void UI_MiniGameBtn::OnClick() {
    // The button can be pressed before Update has noticed that the spot is gone, so the reference
    // is tested here as well.
    ModelRoomAction* action = m_ActionRef ? m_Action : nullptr;
    if (!action || !action->room() || !action->room()->roomDataProperty()) return;
    IMiniGameLauncher* launcher = IMiniGameLauncher::current();
    if (!launcher) {
        engine::Log::Warning("UI_MiniGameBtn: no main scene to start the mini-game");
        return;
    }
    // The result may come after the button or the spot has been destroyed. Both are captured as
    // references and tested, and the result is dropped if either has gone; the plain pointer is
    // safe to follow only after that test.
    engine::ObjectRef<engine::Component> spot = action;
    engine::ObjectRef<UI_MiniGameBtn> self = this;
    launcher->StartMiniGame(action->room()->roomDataProperty()->miniGame.gameType, [self, action, spot](bool success) {
        if (self && spot) self->OnResult(action, success);
    });
}

void UI_MiniGameBtn::OnResult(ModelRoomAction* action, bool success) {
    // A lost game changes nothing: the treatment runs on and the button stays up for another try.
    if (!success) return;
    // Only a running treatment can be finished at once. One that stopped before the game began
    // (its worker stepped off the spot) would be completed without its patient's turn, and the bed
    // would stay taken by a patient nobody treats.
    if (action->runStep() != ModelRoomAction::RunStep::running) {
        engine::Log::Info("The mini-game was won, but its treatment was no longer running; the bed goes on as it was");
        return;
    }
    // Works on the spot the game was started for, passed in by the callback, since m_Action may
    // have been cleared or replaced in the meantime.
    action->MackActionDone();
    Hide();
}
