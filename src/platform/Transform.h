#pragma once
// Position, rotation and scale of a scene object, in a parent/child hierarchy.
//
// The world is left-handed with +Y up and +Z forward, as the game was authored: a rotation of +90
// degrees about Y turns +Z towards +X. Euler angles are degrees, applied Z first, then X, then Y.
// Only the renderer cares about handedness; it mirrors the view.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

// Quaternion helpers with the engine's conventions.
glm::quat QuatFromEuler(const glm::vec3& degrees);
glm::vec3 EulerFromQuat(const glm::quat& q);  // each angle in [0, 360)
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));
// LookRotation(forward) with the default up, for a caller that asks over and over with nearly the
// same direction (a walking character, every frame): the answer depends on the direction only once
// it is normalised, and most frames it normalises to the very bits of the frame before, so the last
// answer is given again without the rest of the work. Always exactly what LookRotation gives.
class LookRotationMemo {
public:
    glm::quat operator()(const glm::vec3& forward);

private:
    glm::vec3 m_Unit{0.0f};  // no normalised direction has these bits
    glm::quat m_Answer{1.0f, 0.0f, 0.0f, 0.0f};
};
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);  // t clamped to [0, 1]
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
float Angle(const glm::quat& a, const glm::quat& b);  // degrees

class Transform {
public:
    explicit Transform(GameObject* owner) : m_GameObject(owner), m_Version(++s_LastStamp) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return m_GameObject; }
    const std::string& name() const;

    // Hierarchy
    Transform* parent() const { return m_Parent; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    void set_parent(Transform* parent) { SetParent(parent, true); }
    int childCount() const { return static_cast<int>(m_Children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return m_Children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    Transform* root();
    // Finds a descendant by a path of names ("Canvas/Cash/Text"), inactive ones included.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;

    // Local space
    const glm::vec3& localPosition() const { return m_LocalPosition; }
    void set_localPosition(const glm::vec3& p);
    const glm::quat& localRotation() const { return m_LocalRotation; }
    void set_localRotation(const glm::quat& q);
    glm::vec3 localEulerAngles() const { return EulerFromQuat(m_LocalRotation); }
    void set_localEulerAngles(const glm::vec3& degrees) { set_localRotation(QuatFromEuler(degrees)); }
    const glm::vec3& localScale() const { return m_LocalScale; }
    void set_localScale(const glm::vec3& s);

    // World space
    glm::vec3 position() const;
    void set_position(const glm::vec3& p);
    glm::quat rotation() const;
    void set_rotation(const glm::quat& q);
    glm::vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
    void set_eulerAngles(const glm::vec3& degrees) { set_rotation(QuatFromEuler(degrees)); }
    glm::vec3 lossyScale() const;
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    void set_forward(const glm::vec3& f) { set_rotation(LookRotation(f)); }
    void LookAt(const glm::vec3& worldPoint, const glm::vec3& up = glm::vec3(0, 1, 0));
    void Translate(const glm::vec3& worldDelta) { set_position(position() + worldDelta); }

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const { return rotation() * d; }
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }

    // Moves on every change of this transform or an ancestor's, and of which ancestors it has (UI
    // layout, the pointer and the renderer keep answers on it). Each change takes a stamp from one
    // counter shared by all transforms, and the version is the newest stamp on the way up, so it
    // only ever grows and never comes back to a value it had: a sum along the chain would, since a
    // move under a parent whose sum is one less than the old one's cancels out.
    std::uint64_t version() const;

private:
    friend class GameObject;
    friend class World;
    void Detach();
    template <typename T> void Store(T& field, const T& value);
    void Touch() {
        m_Version = ++s_LastStamp;
        Invalidate();
    }
    // The world matrix, its inverse, position, rotation and version are kept from the last time they were asked for, and
    // thrown away here for this transform and everything under it. A stale transform's descendants
    // are always stale too (a cache is filled only after its parent's), so the walk stops at the
    // first one already stale and a burst of changes to one object walks its subtree once.
    void Invalidate() {
        if (m_Stale == kAllStale) return;
        m_Stale = kAllStale;
        for (Transform* c : m_Children) c->Invalidate();
    }
    enum : unsigned char {
        kMatrixStale = 1,
        kRotationStale = 2,
        kVersionStale = 4,
        kPositionStale = 8,
        kInverseStale = 16,
        kAllStale = 31
    };

    GameObject* m_GameObject;
    Transform* m_Parent = nullptr;
    std::vector<Transform*> m_Children;
    glm::vec3 m_LocalPosition{0.0f};
    glm::quat m_LocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_LocalScale{1.0f};
    inline static std::uint64_t s_LastStamp = 0;  // the game's objects live on one thread
    std::uint64_t m_Version;
    mutable unsigned char m_Stale = kAllStale;
    mutable std::uint64_t m_WorldVersion = 0;
    mutable glm::quat m_WorldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Raised whenever m_WorldRotation is worked out again: while it stands still, the world
    // rotation has not changed.
    mutable unsigned m_RotationEpoch = 0;
    // The world rotation set_rotation was last given, with the parent's rotation epoch and this
    // transform's own version right after: asked for again while both stand, it would store the
    // very same local rotation, so it is not worked out again (a bar turned like the camera every
    // frame). Any change of this transform (its version) or of the parent's rotation forgets it.
    unsigned m_AskedParentEpoch = 0;
    std::uint64_t m_AskedVersion = ~std::uint64_t(0);
    glm::quat m_AskedRotation{0.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::mat4 m_WorldMatrix{1.0f};
    // Asked for by every model each frame (is the player near?) and by a child's set_position.
    mutable glm::vec3 m_WorldPosition{0.0f};
    mutable glm::mat4 m_InverseWorldMatrix{1.0f};
};

}  // namespace engine
