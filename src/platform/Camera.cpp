#include "platform/Camera.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/GameObject.h"
#include "platform/Screen.h"

namespace engine {
namespace {
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> c;
    return c;
}
// The world is left-handed; a right-handed view looks down -Z, so the view mirrors Z.
const glm::mat4 kMirrorZ = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1));
}  // namespace

void Camera::OnEnable() {
    auto& c = Cameras();
    if (std::find(c.begin(), c.end(), this) == c.end()) c.push_back(this);
    std::stable_sort(c.begin(), c.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
}
void Camera::OnDisable() {
    auto& c = Cameras();
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

const std::vector<Camera*>& Camera::allCameras() { return Cameras(); }

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : Cameras()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->name() == "Main Camera") return c;
        if (!first) first = c;
    }
    return first;
}

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

namespace {
template <std::size_t N> bool SameBits(const float (&a)[N], const float (&b)[N]) {
    return std::memcmp(a, b, sizeof a) == 0;
}
}  // namespace

const glm::mat4& Camera::KeptView() const {
    // Unscaled camera pose: position and rotation only.
    const Transform* t = transform();
    const glm::vec3 p = t->position();
    const glm::quat q = t->rotation();
    const ViewKey key{{p.x, p.y, p.z, q.w, q.x, q.y, q.z}};
    if (!m_HasView || !SameBits(key.values, m_ViewKey.values)) {
        const glm::mat4 pose = glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(q);
        m_View = kMirrorZ * glm::inverse(pose);
        m_ViewKey = key;
        m_HasView = true;
        m_HasInverse = false;
    }
    return m_View;
}

const glm::mat4& Camera::KeptProjection() const {
    const Rect r = pixelRect();
    const ProjectionKey key{{fieldOfView, nearClipPlane, farClipPlane, orthographicSize, r.width, r.height},
                            orthographic};
    if (!m_HasProjection || !SameBits(key.values, m_ProjectionKey.values) ||
        key.orthographic != m_ProjectionKey.orthographic) {
        const float aspect = r.height > 0 ? r.width / r.height : 1.0f;
        m_Projection = orthographic ? glm::ortho(-orthographicSize * aspect, orthographicSize * aspect,
                                                 -orthographicSize, orthographicSize, nearClipPlane, farClipPlane)
                                    : glm::perspective(glm::radians(fieldOfView), aspect, nearClipPlane, farClipPlane);
        m_ProjectionKey = key;
        m_HasProjection = true;
        m_HasInverse = false;
    }
    return m_Projection;
}

const glm::mat4& Camera::KeptInverseViewProjection() const {
    // Both keys are checked first: either one moving drops the kept inverse.
    const glm::mat4& projection = KeptProjection();
    const glm::mat4& view = KeptView();
    if (!m_HasInverse) {
        m_InverseViewProjection = glm::inverse(projection * view);
        m_HasInverse = true;
    }
    return m_InverseViewProjection;
}

glm::mat4 Camera::viewMatrix() const { return KeptView(); }

glm::mat4 Camera::projectionMatrix() const { return KeptProjection(); }

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 view = KeptView() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = KeptProjection() * view;
    if (std::abs(clip.w) < 1e-9f) return {0, 0, -view.z};
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, -view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 v = WorldToViewportPoint(world);
    const Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const Rect r = pixelRect();
    const float nx = r.width > 0 ? (screen.x - r.x) / r.width * 2 - 1 : 0;
    const float ny = r.height > 0 ? (screen.y - r.y) / r.height * 2 - 1 : 0;
    const glm::mat4& inv = KeptInverseViewProjection();
    // Points on the near and far planes through the pixel; pick the one at distance z.
    glm::vec4 a = inv * glm::vec4(nx, ny, -1, 1);
    glm::vec4 b = inv * glm::vec4(nx, ny, 1, 1);
    const glm::vec3 pa = glm::vec3(a) / a.w, pb = glm::vec3(b) / b.w;
    const glm::vec3 fwd = transform()->forward();
    const glm::vec3 cam = transform()->position();
    const float da = glm::dot(pa - cam, fwd), db = glm::dot(pb - cam, fwd);
    const float t = (db - da) != 0 ? (screen.z - da) / (db - da) : 0;
    return pa + (pb - pa) * t;
}

void Camera::ScreenPointToRay(const glm::vec2& screen, glm::vec3& origin, glm::vec3& direction) const {
    origin = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    const glm::vec3 far = ScreenToWorldPoint({screen.x, screen.y, farClipPlane});
    direction = glm::normalize(far - origin);
}

}  // namespace engine
