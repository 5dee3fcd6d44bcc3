#pragma once
// Tweens: a value moved from a start to an end over a duration along an easing curve.
//
//   Tweens::Scale(layer, 1.0f, 0.25f).SetEase(Ease::outBack).OnComplete([this] { ... });
//   Tweens::To(&m_Fill, 0.0f, actionTime).SetEase(Ease::linear).SetUpdate(UpdateType::manual);
//
// Two clocks. `normal` tweens advance once per frame after Update and the routines, by the scaled
// frame time (or the unscaled one with SetUpdate(true)), so a time scale of 0 stops them. `manual`
// tweens advance only in Tweens::ManualUpdate, which the hospital's main scene calls while it is not
// paused; that is how a pause freezes the progress bars.
//
// Timing of a tween: it waits out its delay, then takes its start value (the target's value at that
// moment, unless From gave one), then moves; the step that reaches the duration writes the end value
// exactly, runs the step callback, then the completion callback, once, and the tween is gone.
//
// A Tween is a small handle. Tween records are pooled and reused; a handle to a finished or killed
// tween is simply inactive, and every call on it does nothing. Tweens on a transform, or linked to
// an object or component with SetLink, die silently (no callbacks) once that object is destroyed, so
// nothing writes into freed memory. A world reset (tests) drops every tween.
//
// The target is an opaque key for Kill(target): the transform for transform tweens, the pointer for
// pointer tweens, whatever SetTarget names otherwise (a canvas group, a UI rectangle).
#include <cstdint>
#include <functional>
#include <span>
#include <type_traits>
#include <utility>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Ease.h"
#include "platform/InlineAction.h"

namespace engine {

class Component;
class GameObject;
class Transform;

enum class UpdateType { normal, manual };

template <typename T>
inline constexpr bool kTweenable = std::is_same_v<T, float> || std::is_same_v<T, glm::vec2> ||
                                   std::is_same_v<T, glm::vec3> || std::is_same_v<T, glm::vec4> ||
                                   std::is_same_v<T, glm::quat>;

class Tween {
public:
    Tween() = default;

    // Not killed and not yet finished (a tween still in its delay is active).
    bool IsActive() const;
    // Active, not paused and not finishing.
    bool IsPlaying() const;
    // True only while its completion is being delivered (inside the step and completion callbacks).
    bool IsComplete() const;
    explicit operator bool() const { return IsActive(); }

    float duration() const;
    float elapsed() const;  // seconds moved so far, delay not counted
    float delay() const;
    Ease ease() const;
    UpdateType updateType() const;
    const void* target() const;

    Tween& SetEase(Ease ease);
    // Only before the tween has started moving.
    Tween& SetDelay(float seconds);
    Tween& SetUpdate(UpdateType type, bool ignoreTimeScale = false);
    Tween& SetUpdate(bool ignoreTimeScale);
    Tween& SetTarget(const void* target);
    // The tween dies silently with that object or component.
    Tween& SetLink(const GameObject* go);
    Tween& SetLink(const Component* c);
    // A callback capturing up to 64 bytes (a few handles and a further std::function) is kept in
    // the tween itself: a bill's flight allocates nothing.
    using Callback = InlineAction<64>;
    Tween& OnUpdate(Callback fn);
    Tween& OnComplete(Callback fn);

    // Starts from `value` instead of the target's value, and puts the target there now.
    Tween& From(float value);
    Tween& From(const glm::vec2& value);
    Tween& From(const glm::vec3& value);
    Tween& From(const glm::vec4& value);
    Tween& From(const glm::quat& value);

    // Retargets a running tween. `newDuration` < 0 keeps the duration. With `restartFromCurrent` the
    // tween starts over from the target's present value (elapsed 0, the delay not repeated);
    // otherwise it keeps its start value and elapsed time. A value of another type than the tween's
    // is refused with an error line; path tweens cannot be retargeted.
    Tween& ChangeEndValue(float newEnd, float newDuration = -1.0f, bool restartFromCurrent = false);
    Tween& ChangeEndValue(const glm::vec2& newEnd, float newDuration = -1.0f, bool restartFromCurrent = false);
    Tween& ChangeEndValue(const glm::vec3& newEnd, float newDuration = -1.0f, bool restartFromCurrent = false);
    Tween& ChangeEndValue(const glm::vec4& newEnd, float newDuration = -1.0f, bool restartFromCurrent = false);
    Tween& ChangeEndValue(const glm::quat& newEnd, float newDuration = -1.0f, bool restartFromCurrent = false);

    void Pause();
    void Play();
    // Jumps to the end value and delivers the step and completion callbacks.
    void Complete();
    // Stops the tween where it is; with `complete`, Complete first.
    void Kill(bool complete = false);

    bool operator==(const Tween& other) const = default;

private:
    friend class Tweens;
    Tween(std::uint32_t index, std::uint32_t generation) : m_Index(index), m_Generation(generation) {}
    std::uint32_t m_Index = 0;
    std::uint32_t m_Generation = 0;  // 0: never valid
};

class Tweens {
public:
    // A value behind a pointer; the pointer is the target. The pointee must outlive the tween, or
    // the tween must be linked to (or killed with) whatever owns it.
    template <typename T>
    static Tween To(T* value, const std::type_identity_t<T>& end, float duration) {
        static_assert(kTweenable<T>, "tweens move float, vec2, vec3, vec4 or quat values");
        return MakePointer(value, Pack(end), KindOf<T>(), duration);
    }

    // A value behind a getter and a setter; the type of `end` decides the value type
    // (a quaternion is interpolated spherically).
    template <typename T, typename Get, typename Set>
    static Tween To(Get&& get, Set&& set, const T& end, float duration) {
        static_assert(kTweenable<T>, "tweens move float, vec2, vec3, vec4 or quat values");
        return MakeFunctions([g = std::forward<Get>(get)]() { return Pack(static_cast<T>(g())); },
                             [s = std::forward<Set>(set)](const glm::vec4& v) { s(Unpack<T>(v)); }, Pack(end),
                             KindOf<T>(), duration);
    }

    // Transforms: the transform is the target; the tween dies with its object.
    static Tween Move(Transform* t, const glm::vec3& end, float duration);  // world position
    static Tween MoveY(Transform* t, float endY, float duration);           // world y only
    static Tween LocalMove(Transform* t, const glm::vec3& end, float duration);
    static Tween LocalMoveY(Transform* t, float endY, float duration);
    static Tween Scale(Transform* t, const glm::vec3& end, float duration);  // local scale
    static Tween Scale(Transform* t, float end, float duration);             // all three axes
    // Rotations take the shortest way (spherical interpolation). Euler angles are degrees in the
    // engine's order and are turned into a rotation first.
    static Tween Rotate(Transform* t, const glm::quat& end, float duration);  // world rotation
    static Tween Rotate(Transform* t, const glm::vec3& endEulerDegrees, float duration);
    static Tween LocalRotate(Transform* t, const glm::quat& end, float duration);
    static Tween LocalRotate(Transform* t, const glm::vec3& endEulerDegrees, float duration);
    // Moves the world position along a Catmull-Rom curve through `points` (first to last, at
    // constant speed over the eased time; see CatmullRom.h). The tween does not add the transform's
    // present position to the points. Fewer than two points: an error line and no tween.
    static Tween Path(Transform* t, std::span<const glm::vec3> points, float duration, int samplesPerSegment = 10);

    // Kills every tween with that target (completing them first when asked); returns how many.
    static int Kill(const void* target, bool complete = false);
    static int KillAll(bool complete = false);
    static bool IsTweening(const void* target);
    // Tweens alive now (of both clocks).
    static int activeCount();

    // Advances the manual clock's tweens.
    static void ManualUpdate(float deltaTime, float unscaledDeltaTime);

private:
    friend class Tween;
    enum class Kind : std::uint8_t { floatValue, vec2Value, vec3Value, vec4Value, quatValue, path };

    template <typename T> static constexpr Kind KindOf() {
        if constexpr (std::is_same_v<T, float>) return Kind::floatValue;
        else if constexpr (std::is_same_v<T, glm::vec2>) return Kind::vec2Value;
        else if constexpr (std::is_same_v<T, glm::vec3>) return Kind::vec3Value;
        else if constexpr (std::is_same_v<T, glm::vec4>) return Kind::vec4Value;
        else return Kind::quatValue;
    }
    // Every value travels as a vec4 inside the manager; a quaternion as (x, y, z, w).
    static glm::vec4 Pack(float v) { return {v, 0.0f, 0.0f, 0.0f}; }
    static glm::vec4 Pack(const glm::vec2& v) { return {v, 0.0f, 0.0f}; }
    static glm::vec4 Pack(const glm::vec3& v) { return {v, 0.0f}; }
    static glm::vec4 Pack(const glm::vec4& v) { return v; }
    static glm::vec4 Pack(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
    template <typename T> static T Unpack(const glm::vec4& v) {
        if constexpr (std::is_same_v<T, float>) return v.x;
        else if constexpr (std::is_same_v<T, glm::vec2>) return glm::vec2(v);
        else if constexpr (std::is_same_v<T, glm::vec3>) return glm::vec3(v);
        else if constexpr (std::is_same_v<T, glm::vec4>) return v;
        else return glm::quat(v.w, v.x, v.y, v.z);
    }

    static std::uint32_t Acquire();
    static Tween MakeTransform(Transform* t, int access, int axis, Kind kind, const glm::vec4& end, float duration,
                               const char* what);
    static Tween MakePointer(void* value, const glm::vec4& end, Kind kind, float duration);
    static Tween MakeFunctions(std::function<glm::vec4()> get, std::function<void(const glm::vec4&)> set,
                               const glm::vec4& end, Kind kind, float duration);
    static void StepNormal();
};

}  // namespace engine
