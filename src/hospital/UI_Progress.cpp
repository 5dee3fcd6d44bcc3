/*
 * Builds and drives a world-space progress bar that turns with the camera. The timed Show pops the
 * layer up, and when that tween ends StartDrain empties the fill over the given time, deriving the
 * percentage from it and calling the owner's callbacks. Tweens are targeted at the layer or the
 * fill image, so KillTweens can stop them before a new state begins. Being visible and running are
 * separate states: the plain Show opens the bar without a drain.
 */
#include "hospital/UI_Progress.h"

#include <cfenv>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/Camera.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

constexpr glm::vec2 kBarSize = UI_Progress::kSize;
constexpr glm::vec4 kBackColor{0.13f, 0.15f, 0.18f, 0.85f};
constexpr glm::vec4 kMiniGameBackColor{0.96f, 0.72f, 0.18f, 0.95f};

engine::Image* Rect(const char* name, engine::Transform* parent, const glm::vec2& size, const glm::vec4& color) {
    engine::GameObject* go = engine::CreateUIObject(name, parent);
    engine::RectTransform::Of(go)->set_sizeDelta(size);
    auto* image = go->AddComponent<engine::Image>();
    image->set_color(color);
    image->set_raycastTarget(false);
    return image;
}

}  // namespace

UI_Progress* UI_Progress::Build(engine::Transform* parent, const glm::vec3& localPosition) {
    return BuildOn<UI_Progress>(parent, localPosition);
}

engine::GameObject* UI_Progress::MakeCanvas(engine::Transform* parent, const glm::vec3& localPosition) {
    engine::GameObject* root = engine::CreateUIObject("UI_Progress", parent);
    root->transform()->set_localPosition(localPosition);
    root->transform()->set_localScale(glm::vec3(0.0f));
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::worldSpace;
    engine::RectTransform::Of(root)->set_sizeDelta(kBarSize);
    return root;
}

void UI_Progress::BuildLook() {
    UI_Progress* bar = this;
    engine::GameObject* layer = engine::CreateUIObject("Layer", transform());
    engine::RectTransform::Of(layer)->set_sizeDelta(kBarSize);
    bar->m_Layer = layer->transform();

    engine::Image* common = Rect("CommonBG", layer->transform(), kBarSize + glm::vec2(8.0f), kBackColor);
    common->set_cornerRadius(10.0f);
    bar->m_CommonBG = common->transform();
    // A golden frame and the mini-game's icon beside the bar mark a treatment that can be played.
    engine::Image* mini = Rect("MiniGameBG", layer->transform(), kBarSize + glm::vec2(8.0f), kMiniGameBackColor);
    mini->set_cornerRadius(10.0f);
    bar->m_MiniGameBG = mini->transform();
    engine::Image* icon = Rect("Icon", mini->transform(), {40.0f, 40.0f}, glm::vec4(1.0f));
    // With centred pivots, the 40-wide icon's right edge ends 6 units left of the bar, and 2 units
    // left of the frame, which reaches 4 units past the bar on each side.
    icon->transform()->set_localPosition({-kBarSize.x * 0.5f - 26.0f, 0.0f, 0.0f});
    bar->m_MiniGameIcon = icon;

    engine::Image* fill = Rect("Fill", layer->transform(), kBarSize, kStartColor);
    fill->set_type(engine::Image::Type::filled);
    fill->set_fillMethod(engine::Image::FillMethod::horizontal);
    fill->set_fillOrigin(0);
    fill->set_cornerRadius(8.0f);
    bar->m_ProgressIMG = fill;

    engine::GameObject* label = engine::CreateUIObject("Text", layer->transform());
    engine::RectTransform::Of(label)->Stretch();
    auto* text = label->AddComponent<engine::Text>();
    text->set_alignment(engine::TextAnchor::middleCenter);
    text->set_fontSize(26);
    text->set_raycastTarget(false);
    bar->m_ProgressText = text;

    // Both calls skip parts that are null, so they come after everything is built. The bar starts
    // hidden, empty and with the common frame.
    bar->set_isMiniGame(false);
    bar->Init();
}

void UI_Progress::SetLogOwner(RoomType room, std::function<bool()> logEnabled) {
    m_LogRoom = room;
    m_LogEnabled = std::move(logEnabled);
}

void UI_Progress::Log(const char* format) const {
    // The name and the text are put together only when the owner's switch and the log level both
    // allow the line.
    if (m_LogEnabled && m_LogEnabled() && engine::Log::Writes(engine::LogLevel::debug)) engine::Log::Debug(engine::Format(format, RoomTypeName(m_LogRoom)));
}

void UI_Progress::KillTweens() {
    if (m_ProgressIMG) engine::Tweens::Kill(m_ProgressIMG);
    if (m_Layer) engine::Tweens::Kill(m_Layer);
}

void UI_Progress::set_isMiniGame(bool value) {
    if (!m_MiniGameBG) return;
    // The frames are swapped by scale. The icon is a child of the mini-game frame, so it comes and
    // goes with it.
    m_MiniGameBG->set_localScale(glm::vec3(value ? 1.0f : 0.0f));
    if (m_CommonBG) m_CommonBG->set_localScale(glm::vec3(value ? 0.0f : 1.0f));
}

void UI_Progress::SetMiniGameSprite(const std::string& sprite) {
    if (m_MiniGameBG && m_MiniGameIcon) m_MiniGameIcon->set_sprite(sprite);
}

void UI_Progress::Init() {
    m_IsRunning = false;
    m_ProgressValue = 0.0f;
    if (m_ProgressIMG) m_ProgressIMG->set_fillAmount(0.0f);
    if (m_Layer) m_Layer->set_localScale(glm::vec3(0.0f));
    if (m_ProgressText) m_ProgressText->set_text("");
    KillTweens();
    m_IsHide = true;
}

namespace {

// Compares the stored bits, so a rotation counts as unchanged only when nothing in it differs.
bool SameBits(const glm::quat& a, const glm::quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

void UI_Progress::UpdateAngle() {
    // Turned like the camera, the bar's face is parallel to the screen.
    engine::Camera* cam = engine::Camera::main();
    if (!m_Layer || !cam) return;
    const glm::quat turn = cam->transform()->rotation();
    const engine::Transform* parent = m_Layer->parent();
    const glm::quat parentTurn = parent ? parent->rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // Skips the write when the layer, its parent and both rotations are those of the last turn.
    // The layer's local rotation is compared too, so a turn made by other code is noticed and put
    // right.
    if (m_Facing.layer == m_Layer && m_Facing.parent == parent && SameBits(m_Facing.camera, turn) &&
        SameBits(m_Facing.parentTurn, parentTurn) && SameBits(m_Facing.local, m_Layer->localRotation()))
        return;
    m_Layer->set_rotation(turn);
    // The local rotation is read back after the write, since it is that stored result the next
    // call compares with.
    m_Facing = {m_Layer, parent, turn, parentTurn, m_Layer->localRotation()};
}

// The fill runs against the progress: a full bar means nothing is done yet, so fill 1 goes with
// 0%.
void UI_Progress::InitData() {
    if (m_ProgressIMG) m_ProgressIMG->set_fillAmount(1.0f);
    if (m_ProgressText) m_ProgressText->set_text("0%");
    m_ProgressValue = 0.0f;
    if (m_ChangeColor) SetColor(kStartColor);
}

void UI_Progress::ResetState() {
    Log("Room {0}, ResetState ui progress");
    // Stops the drain and refills the bar; m_IsHide stays as it was.
    m_IsRunning = false;
    KillTweens();
    InitData();
}

void UI_Progress::SetColor(const glm::vec4& color) {
    if (m_ProgressIMG) m_ProgressIMG->set_color(color);
}

void UI_Progress::Show(float actionTime, bool forceUpdate) {
    // A call during a drain is ignored unless forced; a forced one kills the running tweens and
    // starts over.
    if (m_IsRunning && !forceUpdate) return;
    Log("Room {0}, Show ui progress");
    m_IsHide = false;
    m_IsRunning = true;
    KillTweens();
    // With m_Remeber set, the fill stays where it was and drains from there: from 0.4, progress
    // goes on from 0.6, and the rest still takes the full actionTime.
    if (!m_Remeber) {
        if (m_ProgressIMG) m_ProgressIMG->set_fillAmount(1.0f);
        if (m_ProgressText) m_ProgressText->set_text("0%");
        m_ProgressValue = 0.0f;
    }
    if (!m_Layer) return;
    m_Layer->set_localScale(glm::vec3(0.5f));
    if (m_ChangeColor) SetColor(kStartColor);
    // The drain starts only when the 0.25 opening has ended, so that time comes on top of
    // actionTime.
    engine::Tweens::Scale(m_Layer, 1.0f, 0.25f).SetEase(engine::Ease::outBack).OnComplete([this, actionTime] {
        StartDrain(actionTime);
    });
}

void UI_Progress::StartDrain(float actionTime) {
    engine::Image* image = m_ProgressIMG;
    if (!image) return;
    // Linear over the same duration as the fill, and with the same target, so KillTweens stops
    // both together.
    if (m_ChangeColor)
        engine::Tweens::To<glm::vec4>([image] { return image->color(); }, [image](const glm::vec4& c) { image->set_color(c); },
                                      kDoneColor, actionTime)
            .SetEase(engine::Ease::linear)
            .SetTarget(image)
            .SetLink(image);
    engine::Tweens::To<float>([image] { return image->fillAmount(); }, [image](float v) { image->set_fillAmount(v); }, 0.0f,
                              actionTime)
        .SetEase(engine::Ease::linear)
        .SetUpdate(engine::UpdateType::manual)
        .SetTarget(image)
        .SetLink(image)
        .OnUpdate([this, image] {
            m_ProgressValue = 1.0f - image->fillAmount();
            // Halves go to the even neighbour, as the percentage has always been rounded.
            const int percent = static_cast<int>(std::nearbyint(m_ProgressValue * 100.0f));
            if (m_ProgressText) m_ProgressText->set_text(std::to_string(percent) + "%");
            if (onProgress) onProgress(m_ProgressValue);
        })
        .OnComplete([this] {
            // Set outright, so that the final state does not depend on the last step's rounding.
            m_ProgressValue = 1.0f;
            if (m_ProgressText) m_ProgressText->set_text("100%");
            // Cleared first: the owner's completion may start the next drain at once.
            m_IsRunning = false;
            if (onComplete) onComplete();
        });
}

void UI_Progress::Hide() {
    Log("Room {0}, Hide ui progress");
    // The flag changes at once, while the layer still takes 0.15 to shrink.
    m_IsHide = true;
    m_IsRunning = false;
    KillTweens();
    if (m_Layer) engine::Tweens::Scale(m_Layer, 0.0f, 0.15f).SetEase(engine::Ease::inBack);
}

void UI_Progress::Show() {
    // m_IsRunning is left alone, so a timed Show can still start the drain afterwards. A treatment
    // spot uses this to show the bar over a lying patient before the work begins.
    m_IsHide = false;
    if (m_Layer) engine::Tweens::Scale(m_Layer, 1.0f, 0.25f).SetEase(engine::Ease::outBack);
}

const std::string& UI_Progress::text() const {
    // Static, so that the reference returned for a bar without a label stays valid after the call.
    static const std::string empty;
    return m_ProgressText ? m_ProgressText->text() : empty;
}

float UI_Progress::fillAmount() const { return m_ProgressIMG ? m_ProgressIMG->fillAmount() : 0.0f; }

glm::vec4 UI_Progress::fillColor() const { return m_ProgressIMG ? m_ProgressIMG->color() : glm::vec4(0.0f); }

float UI_Progress::layerScale() const { return m_Layer ? m_Layer->localScale().x : 0.0f; }

// Tween callbacks capture this component, so the tweens must end before it does.
void UI_Progress::OnDestroy() { KillTweens(); }
