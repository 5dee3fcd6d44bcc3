#pragma once
// The choice of a treatment room's special level: one cell per look, each with the look's swatch
// and name, its experience ("+100", with a bar) and its income factor ("x1.5", with a bar). A
// press on a cell highlights it alone and shows that look in the room; its button takes it, at
// once for a plain look, after a paid-out rewarded video for a video look. Only a taken look
// closes the panel.
#include <functional>
#include <string>
#include <vector>

#include "hospital/IHospitalPanels.h"
#include "hospital_ui/Panel_Slide.h"
#include "platform/Component.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine
class UIButton;

class Panel_SpecialLevelupCell : public engine::Behaviour {
public:
    static constexpr float kBarWidth = 167.6067f;
    static constexpr float kBarHeight = 48.0f;

    engine::RectTransform* m_OnChoose = nullptr;  // the highlight frame
    engine::Image* m_IconImg = nullptr;
    engine::Text* m_NameText = nullptr;
    engine::Text* m_ExpText = nullptr;
    engine::RectTransform* m_ExpImg = nullptr;
    engine::Text* m_CashText = nullptr;
    engine::RectTransform* m_CashImg = nullptr;
    engine::Image* m_BG = nullptr;
    UIButton* m_CheckBtn = nullptr;
    engine::GameObject* m_CommonLayer = nullptr;
    glm::vec4 m_BGSprite{0.9f, 0.94f, 0.98f, 1.0f};  // background of a plain look
    UIButton* m_ConfirmBtn = nullptr;
    engine::GameObject* m_AdsLayer = nullptr;
    glm::vec4 m_BGSpriteAds{1.0f, 0.93f, 0.78f, 1.0f};  // background of a video look
    UIButton* m_ConfirmBtnAds = nullptr;
    std::function<void()> onCheckBtn;
    std::function<void()> onConfirm;

    bool isChoose() const { return m_IsChoose; }
    bool ads() const { return m_Ads; }
    // Fills the cell: the bars are `exp` / `maxExp` and `cashGainTimes` / `maxCashTimes` of the
    // full bar width.
    void Init(const RoomSpecialData& data, const ModelRoom::SpecialLevelupPropertyDetail& detail, int maxExp,
              float maxCashTimes);
    void SetChoose(bool choose);

    void OnClickCheck();
    void OnClickConfirm();
    void OnClickConfirmAds();

    void Start() override;
    void OnDestroy() override;

private:
    bool m_IsChoose = false;
    bool m_Ads = false;
    int m_Clicks[3] = {-1, -1, -1};
};

class Panel_SpecialLevelup : public Panel_Slide, public ISpecialLevelupPanel {
public:
    std::vector<Panel_SpecialLevelupCell*> m_Cells;  // in display order
    engine::Text* m_TitleText = nullptr;
    std::function<void(int)> onChoose;
    std::function<void(int)> onConfirm;

    static Panel_SpecialLevelup* GetInstance() { return m_Instance; }
    // The panel with two cells, hidden, over the whole of `hud`.
    static Panel_SpecialLevelup* Build(engine::Transform* hud);

    void set_onChoose(std::function<void(int)> callback) override { onChoose = std::move(callback); }
    void set_onConfirm(std::function<void(int)> callback) override { onConfirm = std::move(callback); }
    using Panel_Slide::Show;  // the panel framework's own Show stays callable beside this one
    void Show(int roomLevel, ModelRoom* room, const std::vector<RoomSpecialData>& data,
              const std::vector<ModelRoom::SpecialLevelupPropertyDetail>& details) override;
    bool isShown() const override { return isOpen(); }
    // The cells filled by the last Show.
    int shownCells() const { return m_ShownCells; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Check(int index);
    void Confirm(int index);

    static inline Panel_SpecialLevelup* m_Instance = nullptr;
    int m_ShownCells = 0;
};
