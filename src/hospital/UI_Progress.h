#pragma once
// The small world-space bar above every place where someone works for a while (a room's action
// spot, a work spot). When work starts it pops up, then drains over the work time while its
// percentage counts from 0% to 100% and its fill fades from red to green; at 100% it tells its
// owner. The drain runs on the hospital's manual clock, so pausing the hospital (a mini-game)
// freezes the percentage; the colour fade runs on the normal clock and goes on.
//
// The bar's own object is a world-space canvas (scale 0.01 while its owner is shown, 0 while
// hidden); `m_Layer` below it holds the visuals, is scaled 0..1 to pop in and out and turned to
// face the camera. Build makes the whole look; the owner drives it:
//   start of work   InitData(), Show(workTime, true)
//   work stopped    ResetState()
//   work done       ResetState(), Hide()
//   someone waits   InitData(), Show()  (an empty bar)      nobody waits any more   Hide()
#include <functional>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "data/RoomType.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Tween.h"

namespace engine {
class Image;
class Text;
class Transform;
class GameObject;
}  // namespace engine

class UI_Progress : public engine::Behaviour {
public:
    static constexpr glm::vec4 kStartColor{1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr glm::vec4 kDoneColor{0.0f, 1.0f, 0.0f, 1.0f};
    // The world-space canvas's scale while the owner is shown.
    static constexpr float kCanvasScale = 0.01f;
    // The bar's size in canvas units (the canvas is 0.01 m per unit).
    static constexpr glm::vec2 kSize{160.0f, 34.0f};

    // Scene data (Build fills them).
    bool m_Remeber = true;     // Show keeps the fill and text it finds; false starts from full and "0%"
    bool m_ChangeColor = true; // red at the start, fading to green over the work time
    engine::Transform* m_Layer = nullptr;
    engine::Image* m_ProgressIMG = nullptr;
    engine::Transform* m_MiniGameBG = nullptr;  // may be absent
    engine::Image* m_MiniGameIcon = nullptr;    // the picture inside m_MiniGameBG; may be absent
    engine::Transform* m_CommonBG = nullptr;
    engine::Text* m_ProgressText = nullptr;

    std::function<void()> onComplete;
    std::function<void(float)> onProgress;

    // A bar under `parent` at local `position`, with the whole look: background, fill, percentage
    // and the mini-game background. Hidden and empty (Init) until its owner shows it.
    static UI_Progress* Build(engine::Transform* parent, const glm::vec3& localPosition);

    // Which room's log the bar writes to, while that room's `log` flag says so.
    void SetLogOwner(RoomType room, std::function<bool()> logEnabled);

    virtual void set_isMiniGame(bool value);
    virtual void SetMiniGameSprite(const std::string& sprite);
    virtual void Init();
    virtual void UpdateAngle();
    virtual void InitData();
    virtual void ResetState();
    virtual void SetColor(const glm::vec4& color);
    virtual void Show(float actionTime, bool forceUpdate);
    virtual void OutSight() {}
    virtual void InSight() {}
    virtual void Hide();
    virtual void Show();

    bool isHide() const { return m_IsHide; }
    bool isRunning() const { return m_IsRunning; }
    float progress() const { return m_ProgressValue; }
    // The shown percentage ("0%" ... "100%", empty before any data).
    const std::string& text() const;
    float fillAmount() const;
    glm::vec4 fillColor() const;
    // The visuals' pop scale (0 hidden, 1 shown).
    float layerScale() const;

    void OnDestroy() override;

protected:
    // A bar of kind `Bar` with the whole look, for the kinds that add to it.
    template <typename Bar>
    static Bar* BuildOn(engine::Transform* parent, const glm::vec3& localPosition) {
        auto* bar = MakeCanvas(parent, localPosition)->AddComponent<Bar>();
        bar->BuildLook();
        return bar;
    }
    float m_ProgressValue = 0.0f;

private:
    static engine::GameObject* MakeCanvas(engine::Transform* parent, const glm::vec3& localPosition);
    void BuildLook();
    void Log(const char* format) const;
    void KillTweens();
    void StartDrain(float actionTime);

    bool m_IsHide = true;
    bool m_IsRunning = false;
    // What the layer's turn was last worked out from. Turning it like the camera gives the very same
    // local turn while the camera's turn, the parent's turn and the layer's own are as they were,
    // which is most frames: then there is nothing to do.
    struct Facing {
        const engine::Transform* layer = nullptr;
        const engine::Transform* parent = nullptr;
        glm::quat camera{1.0f, 0.0f, 0.0f, 0.0f};
        glm::quat parentTurn{1.0f, 0.0f, 0.0f, 0.0f};
        glm::quat local{1.0f, 0.0f, 0.0f, 0.0f};
    } m_Facing;
    RoomType m_LogRoom = RoomType::nil;
    std::function<bool()> m_LogEnabled;
};
