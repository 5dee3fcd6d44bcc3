#include "platform/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/GameObject.h"
#include "platform/HierarchyVersion.h"

namespace engine {
namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;

float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f - 1e-4f) a = 0.0f;
    return a;
}
}  // namespace

namespace {
// Half the angle's sine and cosine, as a turn about an axis takes them; none worked out for no
// turn at all, which most animated joints have on two of their three axes.
void HalfTurn(float degrees, float& s, float& c) {
    const float half = degrees * kDeg * 0.5f;
    if (half == 0.0f) {
        s = half;  // keeps the sign of a -0, as the sine would
        c = 1.0f;
        return;
    }
    s = std::sin(half);
    c = std::cos(half);
}
}  // namespace

// The turns about y, then x, then z (qy * qx * qz), multiplied out with the zero terms of the
// three single-axis turns left away; every remaining product and sum is taken in the order the
// general product takes it, so the result is the same to the bit.
glm::quat QuatFromEuler(const glm::vec3& d) {
    float sx, cx, sy, cy, sz, cz;
    HalfTurn(d.x, sx, cx);
    HalfTurn(d.y, sy, cy);
    HalfTurn(d.z, sz, cz);
    // qy * qx
    const float aw = cy * cx, ax = cy * sx, ay = sy * cx, az = -(sy * sx);
    // ... * qz
    return glm::quat(aw * cz - az * sz, ax * cz + ay * sz, ay * cz - ax * sz, aw * sz + az * cz);
}

glm::vec3 EulerFromQuat(const glm::quat& qIn) {
    // Inverse of R = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // glm is column-major: m[col][row]. With R = Ry Rx Rz, R[1][2] = -sin(x).
    float x, y, z;
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    x = std::asin(sx);
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(x / kDeg), Wrap360(y / kDeg), Wrap360(z / kDeg)};
}

namespace {
// The rest of LookRotation, from the forward direction already normalised.
glm::quat LookRotationOfUnit(const glm::vec3& f, const glm::vec3& upIn) {
    glm::vec3 r = glm::cross(upIn, f);
    if (glm::dot(r, r) < 1e-12f) {
        // Looking straight along the up axis: any right vector will do.
        r = glm::cross(glm::vec3(0, 0, 1), f);
        if (glm::dot(r, r) < 1e-12f) r = glm::vec3(1, 0, 0);
    }
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}
}  // namespace

glm::quat LookRotation(const glm::vec3& forwardIn, const glm::vec3& upIn) {
    if (glm::dot(forwardIn, forwardIn) < 1e-12f) return glm::quat(1, 0, 0, 0);
    return LookRotationOfUnit(glm::normalize(forwardIn), upIn);
}

glm::quat LookRotationMemo::operator()(const glm::vec3& forward) {
    if (glm::dot(forward, forward) < 1e-12f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 f = glm::normalize(forward);
    if (std::memcmp(&f, &m_Unit, sizeof f) != 0) {
        m_Answer = LookRotationOfUnit(f, glm::vec3(0, 1, 0));
        m_Unit = f;
    }
    return m_Answer;
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
    return glm::slerp(a, b, std::clamp(t, 0.0f, 1.0f));
}

float Angle(const glm::quat& a, const glm::quat& b) {
    const float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) / kDeg;
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle <= 1e-5f) return to;
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

const std::string& Transform::name() const { return m_GameObject->name(); }

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return m_Children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!m_Parent) return m_GameObject->RootIndex();
    const auto& c = m_Parent->m_Children;
    return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!m_Parent) return;
    auto& c = m_Parent->m_Children;
    c.erase(std::find(c.begin(), c.end(), this));
    index = std::clamp(index, 0, static_cast<int>(c.size()));
    c.insert(c.begin() + index, this);
    m_Parent->Touch();
    detail::NoteChangeAt(m_Parent->m_GameObject);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform* Transform::root() {
    Transform* t = this;
    while (t->m_Parent) t = t->m_Parent;
    return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->m_Parent)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->m_Children)
            if (!c->m_GameObject->destroyed() && c->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

void Transform::Detach() {
    if (m_Parent) {
        Transform* old = m_Parent;
        auto& c = m_Parent->m_Children;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
        m_Parent = nullptr;
        m_AskedVersion = ~std::uint64_t(0);  // what was asked was asked under the old parent
        Touch();  // a root now: its version must not fall back to its own older stamp
        detail::NoteChangeAt(old->m_GameObject);  // it lost a child
        detail::NoteChangeAt(m_GameObject);       // and this one its place
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_Parent) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    const glm::vec3 wp = position();
    const glm::quat wr = rotation();
    const glm::vec3 ws = lossyScale();
    const bool wasRoot = m_Parent == nullptr;
    Detach();
    m_Parent = parent;
    m_AskedVersion = ~std::uint64_t(0);
    Invalidate();
    if (parent) parent->m_Children.push_back(this);
    detail::NoteChangeAt(m_GameObject);
    m_GameObject->OnParentChanged(wasRoot);
    if (worldPositionStays) {
        set_position(wp);
        set_rotation(wr);
        const glm::vec3 ps = parent ? parent->lossyScale() : glm::vec3(1.0f);
        m_LocalScale = glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                 ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    Touch();
}

// Stores `value` and raises the version, unless it holds those very bits already: a behaviour that
// sets the same placement every frame (a bar turned like a camera that stood still) is not a
// change, and the caches that watch versions keep their answers. Bits, not ==: 0 and -0 differ
// further on (atan2), so a value that only compares equal is still stored.
template <typename T> void Transform::Store(T& field, const T& value) {
    if (std::memcmp(&field, &value, sizeof(T)) == 0) return;
    field = value;
    Touch();
}

void Transform::set_localPosition(const glm::vec3& p) { Store(m_LocalPosition, p); }
void Transform::set_localRotation(const glm::quat& q) { Store(m_LocalRotation, glm::normalize(q)); }
void Transform::set_localScale(const glm::vec3& s) { Store(m_LocalScale, s); }

glm::mat4 Transform::localToWorldMatrix() const {
    if (m_Stale & kMatrixStale) {
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), m_LocalPosition) * glm::mat4_cast(m_LocalRotation) *
                                glm::scale(glm::mat4(1.0f), m_LocalScale);
        m_WorldMatrix = m_Parent ? m_Parent->localToWorldMatrix() * local : local;
        m_Stale &= ~kMatrixStale;
    }
    return m_WorldMatrix;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    if (m_Stale & kInverseStale) {
        m_InverseWorldMatrix = glm::inverse(localToWorldMatrix());
        m_Stale &= ~kInverseStale;
    }
    return m_InverseWorldMatrix;
}

glm::vec3 Transform::position() const {
    if (!m_Parent) return m_LocalPosition;
    if (m_Stale & kPositionStale) {
        m_WorldPosition = glm::vec3(m_Parent->localToWorldMatrix() * glm::vec4(m_LocalPosition, 1.0f));
        m_Stale &= ~kPositionStale;
    }
    return m_WorldPosition;
}

void Transform::set_position(const glm::vec3& p) {
    Store(m_LocalPosition, m_Parent ? glm::vec3(m_Parent->worldToLocalMatrix() * glm::vec4(p, 1.0f)) : p);
}

glm::quat Transform::rotation() const {
    if (m_Stale & kRotationStale) {
        m_WorldRotation = m_Parent ? m_Parent->rotation() * m_LocalRotation : m_LocalRotation;
        m_Stale &= ~kRotationStale;
        ++m_RotationEpoch;
    }
    return m_WorldRotation;
}

void Transform::set_rotation(const glm::quat& q) {
    glm::quat parentRotation(1.0f, 0.0f, 0.0f, 0.0f);
    unsigned parentEpoch = 0;
    if (m_Parent) {
        parentRotation = m_Parent->rotation();  // brings the epoch up to date first
        parentEpoch = m_Parent->m_RotationEpoch;
    }
    if (m_Version == m_AskedVersion && parentEpoch == m_AskedParentEpoch &&
        std::memcmp(&q, &m_AskedRotation, sizeof q) == 0)
        return;
    Store(m_LocalRotation, glm::normalize(m_Parent ? glm::inverse(parentRotation) * q : q));
    m_AskedRotation = q;
    m_AskedParentEpoch = parentEpoch;
    m_AskedVersion = m_Version;
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    set_position(p);
    set_rotation(q);
}

glm::vec3 Transform::lossyScale() const {
    return m_Parent ? m_Parent->lossyScale() * m_LocalScale : m_LocalScale;
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& up) {
    set_rotation(LookRotation(worldPoint - position(), up));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}

std::uint64_t Transform::version() const {
    if (m_Stale & kVersionStale) {
        m_WorldVersion = m_Parent ? std::max(m_Version, m_Parent->version()) : m_Version;
        m_Stale &= ~kVersionStale;
    }
    return m_WorldVersion;
}

}  // namespace engine
