/*
 * Builds the mesh of a picture: a full quad, a strip cut from one side, or a fan swept around the
 * centre. The setters store a value and mark the vertices dirty only when it really changes; the
 * base class's mesh() then clears the old mesh and calls OnPopulateMesh at the next request.
 * Texture coordinates follow the cut, so a partial fill crops the picture instead of squeezing it.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/SpriteArt.h"
#include "platform/ui/RectTransform.h"

namespace engine {

void Image::set_sprite(std::string name) {
    if (name == m_Sprite) return;
    m_Sprite = std::move(name);
    // Headless runs draw nothing, but a missing or broken picture is still said at once.
    if (SpriteArt::IsArtName(m_Sprite)) SpriteArt::NativeSize(m_Sprite);
    SetVerticesDirty();
}

// Returns false and leaves the rectangle alone when the sprite has no known size.
bool Image::SetNativeSize() {
    const auto size = SpriteArt::NativeSize(m_Sprite);
    if (!size) return false;
    RectTransform* rt = rectTransform();
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::horizontal, size->x);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::vertical, size->y);
    SetVerticesDirty();
    return true;
}
void Image::set_type(Type t) {
    if (t == m_Type) return;
    m_Type = t;
    SetVerticesDirty();
}
void Image::set_fillMethod(FillMethod m) {
    if (m == m_FillMethod) return;
    m_FillMethod = m;
    SetVerticesDirty();
}
void Image::set_fillOrigin(int origin) {
    if (origin == m_FillOrigin) return;
    m_FillOrigin = origin;
    SetVerticesDirty();
}
void Image::set_fillAmount(float amount) {
    // Clamped before the comparison, so setting 1.2 on a full image rebuilds nothing.
    const float a = std::clamp(amount, 0.0f, 1.0f);
    if (a == m_FillAmount) return;
    m_FillAmount = a;
    // Other types ignore the amount, so no rebuild is due; set_type marks the mesh dirty on a
    // switch, which picks up the value stored here.
    if (m_Type == Type::filled) SetVerticesDirty();
}
void Image::set_fillClockwise(bool clockwise) {
    if (clockwise == m_FillClockwise) return;
    m_FillClockwise = clockwise;
    SetVerticesDirty();
}
void Image::set_cornerRadius(float r) {
    const float v = std::max(0.0f, r);
    if (v == m_CornerRadius) return;
    m_CornerRadius = v;
    SetVerticesDirty();
}

namespace {

// The point where a ray from the centre of the square [-1, 1]² at `degrees` leaves the square.
glm::vec2 SquareEdge(float degrees) {
    const float rad = glm::radians(degrees);
    const glm::vec2 d(std::cos(rad), std::sin(rad));
    // Dividing by the larger component puts that one on ±1: 45° gives the corner (1, 1), 30° about
    // (1, 0.577). Sine and cosine are never both zero, so the division holds.
    const float m = std::max(std::abs(d.x), std::abs(d.y));
    return d / m;
}

}  // namespace

void Image::OnPopulateMesh(VertexHelper& vh) {
    Rect r = rectTransform()->rect();
    const Color32 c = ToColor32(color());
    if (preserveAspect && r.width > 0.0f && r.height > 0.0f) {
        if (const auto native = SpriteArt::NativeSize(m_Sprite)) {
            // The smaller ratio fits both sides: a 50 by 50 picture in a 200 by 100 rectangle
            // scales by 2 to 100 by 100, and is centred with 50 free on the left and right.
            const float s = std::min(r.width / native->x, r.height / native->y);
            const glm::vec2 fit = *native * s;
            r = Rect{r.x + (r.width - fit.x) * 0.5f, r.y + (r.height - fit.y) * 0.5f, fit.x, fit.y};
        }
    }
    if (m_Type == Type::simple || m_FillAmount >= 1.0f) {
        vh.AddQuad(r.min(), r.max(), c);
        return;
    }
    if (m_FillAmount <= 0.0f) return;
    const float f = m_FillAmount;
    switch (m_FillMethod) {
        case FillMethod::horizontal: {
            // Origin 1 fills from the right, any other value from the left: at 0.25 the strip runs
            // from 0.75 to 1, or from 0 to 0.25.
            const float lo = m_FillOrigin == 1 ? 1.0f - f : 0.0f;
            const float hi = m_FillOrigin == 1 ? 1.0f : f;
            vh.AddQuad({r.x + r.width * lo, r.y}, {r.x + r.width * hi, r.y + r.height}, c, {lo, 0.0f}, {hi, 1.0f});
            return;
        }
        case FillMethod::vertical: {
            const float lo = m_FillOrigin == 1 ? 1.0f - f : 0.0f;
            const float hi = m_FillOrigin == 1 ? 1.0f : f;
            vh.AddQuad({r.x, r.y + r.height * lo}, {r.x + r.width, r.y + r.height * hi}, c, {0.0f, lo}, {1.0f, hi});
            return;
        }
        case FillMethod::radial360: {
            static constexpr float kOriginAngle[4] = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
            const float start = kOriginAngle[std::clamp(m_FillOrigin, 0, 3)];
            const float dir = m_FillClockwise ? -1.0f : 1.0f;  // y up: clockwise turns the angle down
            const float sweep = f * 360.0f;
            std::vector<float> steps{0.0f};
            for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
                // Turn from the start to this corner, in the fill direction. Adding 720 keeps the
                // value positive, since fmod keeps the sign of its input. From the bottom,
                // clockwise at 0.25, the sweep is 90 and only the corner at 225° falls inside, at
                // 45. Without these extra points the fan would slice off the square's corners.
                const float delta = std::fmod((corner - start) * dir + 720.0f, 360.0f);
                if (delta > 0.0f && delta < sweep) steps.push_back(delta);
            }
            std::sort(steps.begin(), steps.end());
            steps.push_back(sweep);
            auto emit = [&](const glm::vec2& n) {
                const glm::vec2 uv = (n + 1.0f) * 0.5f;
                vh.AddVert({r.x + uv.x * r.width, r.y + uv.y * r.height, 0.0f}, c, uv);
            };
            emit({0.0f, 0.0f});
            for (float s : steps) emit(SquareEdge(start + dir * s));
            // The fan shares vertex 0, the centre, so it relies on the mesh being empty on entry.
            // Steps 0, 45 and 90 give four vertices and two triangles.
            for (int i = 1; i + 1 < vh.currentVertCount(); ++i) vh.AddTriangle(0, i, i + 1);
            return;
        }
    }
}

}  // namespace engine
