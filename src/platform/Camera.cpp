#include "platform/Camera.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/GameObject.h"
#include "platform/HierarchyVersion.h"
#include "platform/Screen.h"

namespace engine {
namespace {
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> c;
    return c;
}
// The world is left-handed; a right-handed view looks down -Z, so the view mirrors Z.
const glm::mat4 kMirrorZ = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1));
// The camera found last, and what the search stood on: the list of cameras, every change of the
// scene (an object or component switched on or off, made, moved or destroyed) and every rename.
// While none of them changed, the search would find the same camera, so it is not made again;
// a camera that goes leaves the list first, so the one kept is never a gone one.
unsigned g_CameraListChanges = 0;
struct MainCameraSeen {
    Camera* camera = nullptr;
    unsigned cameraList = 0;
    std::uint64_t sceneChange = 0;
    unsigned renames = 0;
    bool known = false;
} g_MainSeen;
}  // namespace

void Camera::OnEnable() {
    auto& c = Cameras();
    if (std::find(c.begin(), c.end(), this) == c.end()) c.push_back(this);
    std::stable_sort(c.begin(), c.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    ++g_CameraListChanges;
}
void Camera::OnDisable() {
    auto& c = Cameras();
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
    ++g_CameraListChanges;
}

const std::vector<Camera*>& Camera::allCameras() { return Cameras(); }

Camera* Camera::main() {
    MainCameraSeen& seen = g_MainSeen;
    if (seen.known && seen.cameraList == g_CameraListChanges && seen.sceneChange == detail::g_ChangeStamp &&
        seen.renames == detail::g_Renames)
        return seen.camera;
    Camera* found = nullptr;
    for (Camera* c : Cameras()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->name() == "Main Camera") {
            found = c;
            break;
        }
        if (!found) found = c;
    }
    seen = {found, g_CameraListChanges, detail::g_ChangeStamp, detail::g_Renames, true};
    return found;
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
