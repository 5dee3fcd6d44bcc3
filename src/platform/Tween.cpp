/*
 * Runs tweens that move a plain value, a pair of get and set functions or a transform property
 * from a start to an end over time. The Tweens functions take a record from a shared pool and hand
 * out a handle of index and generation, through which the Tween methods find it again. Once a
 * frame, or when ManualUpdate is called, Step walks the active list and Advance counts down the
 * delay, takes the start value, eases, writes and calls back. A tween that ends is only marked as
 * killed. Compact returns it to the pool once no step or callback is running, so a callback may
 * create, complete or kill tweens at will.
 */
#include "platform/Tween.h"

#include <cmath>
#include <deque>
#include <vector>

#include "platform/CatmullRom.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/World.h"

namespace engine {

namespace {

// Selects the branch that Read and Write take. MakeTransform receives it as an int and casts it
// back.
enum class Access : std::uint8_t { pointer, functions, position, localPosition, localScale, rotation, localRotation };

// One pooled tween. Handles name it by index and generation; the generation moves on when the
// record goes back to the pool, so old handles miss.
struct TweenRecord {
    // Starts at 1 and skips 0 when it wraps, so a handle with generation 0 finds nothing.
    std::uint32_t generation = 1;
    bool inUse = false;
    // A killed record stays in use, and in the active list, until Compact releases it.
    bool killed = false;
    bool started = false;     // the delay is over and the start value taken
    bool paused = false;
    bool completing = false;  // Complete has begun: no second completion
    // Set by From: StartUp then keeps start instead of reading the current value.
    bool hasFrom = false;
    bool ignoreTimeScale = false;
    int kind = 0;             // Tweens::Kind
    Access access = Access::pointer;
    int axis = -1;            // transform position tweens on one axis
    UpdateType updateType = UpdateType::normal;
    Ease ease = kDefaultEase;
    float duration = 0.0f;
    float elapsed = 0.0f;
    float delay = 0.0f;
    // Counts down to zero, while delay keeps the length that was asked for.
    float delayLeft = 0.0f;
    glm::vec4 start{0.0f};
    glm::vec4 end{0.0f};
    void* pointer = nullptr;
    Transform* transform = nullptr;
    // Only compared by address, to find tweens for Kill and IsTweening; it does not decide what is
    // written.
    const void* target = nullptr;
    // Zero means that no object is watched; the same holds for link.
    std::uint64_t owner = 0;  // instance id of the transform's object
    std::uint64_t link = 0;   // instance id of the object or component given to SetLink
    std::function<glm::vec4()> get;
    std::function<void(const glm::vec4&)> set;
    Tween::Callback onUpdate;
    Tween::Callback onComplete;
    CatmullRomPath path;
};

struct TweenState {
    // A deque keeps records in place while callbacks create more tweens mid-step.
    std::deque<TweenRecord> records;
    // Used as a stack: the record released last is handed out first.
    std::vector<std::uint32_t> free;
    std::vector<std::uint32_t> active;  // in creation order
    std::vector<std::uint32_t> dying;   // scratch for Compact
    int depth = 0;                      // > 0 while stepping or delivering callbacks
    // Lets Compact return at once when there is nothing to remove.
    int killedPending = 0;              // killed records still in `active`
    int worldEpoch = -1;
    int hook = 0;
};

// Built on first use, so a tween made during static initialisation still finds its store.
TweenState& TweenStore() {
    static TweenState s;
    return s;
}

// These must keep the numbering of Tweens::Kind: the Make functions store that enum cast to int,
// and the code here compares it with these.
constexpr int kFloat = 0, kVec2 = 1, kVec3 = 2, kVec4 = 3, kQuat = 4, kPath = 5;

// The vector holds x, y, z, w, but this glm constructor takes w first.
glm::quat ToQuat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }
glm::vec4 FromQuat(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }

// Spherical interpolation the short way round that, unlike the engine's Slerp, also runs past the
// ends, so back easings overshoot rotations as they overshoot positions.
glm::quat SlerpUnclamped(const glm::quat& a, glm::quat b, float t) {
    // q and -q are the same rotation, so a negative dot product means that b lies the long way
    // round; negating it gives the short way.
    float d = glm::dot(a, b);
    if (d < 0.0f) {
        b = -b;
        d = -d;
    }
    // Close to parallel, sin(theta) nears zero and the division below would blow up, and a dot
    // product rounded above 1 would make acos return NaN. A normalised straight blend is close
    // enough there: 0.9995 is about 3.6 degrees of rotation.
    if (d > 0.9995f) return glm::normalize(a + (b - a) * t);
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    // For d = 0 and t = 1.1, theta is 90 degrees and the weights are sin(-9) = -0.156 and sin(99)
    // = 0.988: still a unit quaternion, a tenth past b.
    return (a * (std::sin((1.0f - t) * theta) / s)) + (b * (std::sin(t * theta) / s));
}

// A tween on one axis carries its number in x, whichever axis it is. With axis 1, (3, 5, 7) is
// read as 5.
glm::vec4 ReadVec3(const glm::vec3& v, int axis) { return axis >= 0 ? glm::vec4(v[axis], 0, 0, 0) : glm::vec4(v, 0); }
// Replaces one axis and keeps the other two as they are now. With axis 1, writing 6 into (3, 5, 7)
// gives (3, 6, 7), so something else may move x and z meanwhile.
glm::vec3 WriteVec3(glm::vec3 current, const glm::vec4& v, int axis) {
    if (axis < 0) return glm::vec3(v);
    current[axis] = v.x;
    return current;
}

glm::vec4 Read(const TweenRecord& r) {
    switch (r.access) {
        case Access::pointer:
            switch (r.kind) {
                case kFloat: return {*static_cast<float*>(r.pointer), 0, 0, 0};
                case kVec2: return {*static_cast<glm::vec2*>(r.pointer), 0, 0};
                case kVec3: return {*static_cast<glm::vec3*>(r.pointer), 0};
                case kVec4: return *static_cast<glm::vec4*>(r.pointer);
                default: return FromQuat(*static_cast<glm::quat*>(r.pointer));
            }
        // Without a getter the tween starts from zero.
        case Access::functions: return r.get ? r.get() : glm::vec4(0.0f);
        case Access::position: return ReadVec3(r.transform->position(), r.axis);
        case Access::localPosition: return ReadVec3(r.transform->localPosition(), r.axis);
        case Access::localScale: return ReadVec3(r.transform->localScale(), r.axis);
        case Access::rotation: return FromQuat(r.transform->rotation());
        case Access::localRotation: return FromQuat(r.transform->localRotation());
    }
    return glm::vec4(0.0f);
}

// The counterpart of Read and must pair with it case by case. The transform cases dereference a
// raw pointer, so callers check TargetGone first.
void Write(TweenRecord& r, const glm::vec4& v) {
    switch (r.access) {
        case Access::pointer:
            switch (r.kind) {
                case kFloat: *static_cast<float*>(r.pointer) = v.x; break;
                case kVec2: *static_cast<glm::vec2*>(r.pointer) = glm::vec2(v); break;
                case kVec3: *static_cast<glm::vec3*>(r.pointer) = glm::vec3(v); break;
                case kVec4: *static_cast<glm::vec4*>(r.pointer) = v; break;
                default: *static_cast<glm::quat*>(r.pointer) = ToQuat(v); break;
            }
            break;
        case Access::functions:
            if (r.set) r.set(v);
            break;
        case Access::position: r.transform->set_position(WriteVec3(r.transform->position(), v, r.axis)); break;
        case Access::localPosition:
            r.transform->set_localPosition(WriteVec3(r.transform->localPosition(), v, r.axis));
            break;
        case Access::localScale: r.transform->set_localScale(WriteVec3(r.transform->localScale(), v, r.axis)); break;
        case Access::rotation: r.transform->set_rotation(ToQuat(v)); break;
        case Access::localRotation: r.transform->set_localRotation(ToQuat(v)); break;
    }
}

// The value `e` of the way along (e is the eased time: 0 start, 1 end, beyond for overshoots).
glm::vec4 ValueAt(const TweenRecord& r, float e) {
    // A path takes its value from the curve alone; start and end play no part.
    if (r.kind == kPath) return glm::vec4(r.path.PointAt(e), 0.0f);
    if (r.kind == kQuat) return FromQuat(SlerpUnclamped(ToQuat(r.start), ToQuat(r.end), e));
    // e is not clamped: from 10 to 20, an e of 1.1 gives 21.
    return r.start + (r.end - r.start) * e;
}

// Taken as stored rather than from ValueAt(r, 1), where start + (end - start) can miss the end by
// a rounding error.
glm::vec4 EndValue(const TweenRecord& r) {
    if (r.kind == kPath) return glm::vec4(r.path.points().back(), 0.0f);
    return r.end;
}

// Resets a record for its next user. Its index joins the free list last, because destroying the
// old callbacks can start tweens, and those must not be given this record while it is being reset.
void Release(std::uint32_t index) {
    TweenRecord& r = TweenStore().records[index];
    const std::uint32_t generation = r.generation + 1;
    CatmullRomPath path = std::move(r.path);  // keep the path's storage for the next user
    path.Clear();
    r = TweenRecord{};
    r.path = std::move(path);
    // Carried across the reset and raised by one, which is what makes old handles miss.
    r.generation = generation == 0 ? 1 : generation;
    TweenStore().free.push_back(index);
}

// Releases killed records, but only at depth 0: deeper down, a caller may be walking the active
// list or running a function stored in one of the records.
void Compact() {
    TweenState& s = TweenStore();
    if (s.depth > 0 || s.killedPending == 0) return;
    // Take the dead out of the list first, then free them: freeing runs the destructors of whatever
    // the callbacks captured, and those may start tweens of their own.
    s.dying.clear();
    size_t w = 0;
    // Closes the gaps in place and keeps creation order: 4, 7, 9 with 7 killed becomes 4, 9, and 7
    // goes to dying.
    for (std::uint32_t idx : s.active) {
        if (s.records[idx].killed) s.dying.push_back(idx);
        else s.active[w++] = idx;
    }
    s.active.resize(w);
    // Cleared before the release, so that tweens killed by the destructors it runs are counted
    // afresh and wait for a later Compact.
    s.killedPending = 0;
    // Held above zero by hand, so that a nested Compact cannot touch dying while it is being
    // walked.
    ++s.depth;
    for (std::uint32_t idx : s.dying) Release(idx);
    --s.depth;
    s.dying.clear();
}

// Counts a record once however often it is killed, so killedPending agrees with the list. The
// record itself stays intact for whoever is still using it.
void MarkKilled(TweenRecord& r) {
    if (r.killed) return;
    r.killed = true;
    ++TweenStore().killedPending;
}

// A world reset takes every object with it; tweens on them (or on anything they owned) must go too,
// without callbacks that would reach into the old world.
void CheckWorld() {
    TweenState& s = TweenStore();
    const int epoch = World::Get().persistentScene;
    if (epoch == s.worldEpoch) return;
    s.worldEpoch = epoch;
    // During a step or callback these are only marked, since Compact then returns early; the
    // outermost Depth releases them.
    for (std::uint32_t idx : s.active) MarkKilled(s.records[idx]);
    Compact();
}

// Goes by instance id, so it can be asked after the object is gone, and must be asked before the
// transform pointer is used.
bool TargetGone(const TweenRecord& r) {
    return (r.owner != 0 && !IsAlive(r.owner)) || (r.link != 0 && !IsAlive(r.link));
}

// Scope guard for code that walks the active list or runs callbacks. The outermost one to close
// compacts, so nested steps and completions release nothing early.
struct Depth {
    Depth() { ++TweenStore().depth; }
    ~Depth() {
        if (--TweenStore().depth == 0) Compact();
    }
};

// Reads the start when the motion begins, not when the tween is made: if the object moves from 0
// to 3 during the delay, the tween starts from 3.
void StartUp(TweenRecord& r) {
    r.started = true;
    if (!r.hasFrom && r.kind != kPath) r.start = Read(r);
}

// Writes the end value and delivers the callbacks. The record is referenced by index throughout:
// callbacks may create tweens, never move records (see TweenState).
void CompleteRecord(TweenRecord& r) {
    if (r.killed || r.completing) return;
    if (TargetGone(r)) {
        MarkKilled(r);
        return;
    }
    // Held until after the last line, so the record cannot be reset while its own callbacks run.
    Depth depth;
    // Raised before the write and the callbacks, so a Kill or Complete from inside them does
    // nothing, and IsTweening no longer counts this tween when onComplete asks.
    r.completing = true;
    if (!r.started) StartUp(r);
    r.delayLeft = 0.0f;
    // Lets callbacks that ask for elapsed see the full duration, also when Complete cut the tween
    // short.
    r.elapsed = r.duration;
    Write(r, EndValue(r));
    if (r.onUpdate) r.onUpdate();
    // Kill passes over a completing tween, so the flag can be up here only because a check during
    // onUpdate found the world or the target gone.
    if (!r.killed && r.onComplete) r.onComplete();
    MarkKilled(r);
}

void Advance(TweenRecord& r, float dt) {
    // Comes before any read or write, since the transform of a gone object must not be touched. No
    // callback is delivered.
    if (TargetGone(r)) {
        MarkKilled(r);
        return;
    }
    // Written as a negation so that a NaN is treated like zero time.
    if (!(dt > 0.0f)) {
        // A frame without time moves nothing, except that a zero-length tween past its delay ends.
        if (!(r.delayLeft <= 0.0f && r.duration <= 0.0f)) return;
        dt = 0.0f;
    }
    if (r.delayLeft > 0.0f) {
        // With 0.010 s of delay left and a frame of 0.016 s this becomes -0.006, and the motion
        // gets the remaining 0.006 s.
        r.delayLeft -= dt;
        if (r.delayLeft > 0.0f) return;
        dt = -r.delayLeft;  // the rest of the frame goes into the motion
        r.delayLeft = 0.0f;
    }
    if (!r.started) StartUp(r);
    r.elapsed += dt;
    // Also takes every zero duration, so the division below has a divisor above zero.
    if (r.elapsed >= r.duration) {
        CompleteRecord(r);
        return;
    }
    Write(r, ValueAt(r, EaseValue(r.ease, r.elapsed / r.duration)));
    if (r.onUpdate) r.onUpdate();
}

void Step(UpdateType type, float dt, float unscaledDt) {
    // Comes before the Depth guard, so that tweens of an old world can be released at once.
    CheckWorld();
    TweenState& s = TweenStore();
    Depth depth;
    // Tweens created during the step wait for the next one.
    const size_t n = s.active.size();
    // By index, because a callback that makes a tween can reallocate the list. The first n entries
    // stay put, as Compact does not run while depth is held.
    for (size_t i = 0; i < n; ++i) {
        TweenRecord& r = s.records[s.active[i]];
        // Checks killed again here because a tween earlier in this step may have killed this one.
        if (r.killed || r.paused || r.updateType != type) continue;
        Advance(r, r.ignoreTimeScale ? unscaledDt : dt);
    }
}

}  // namespace

// ---------------------------------------------------------------- records behind handles

namespace {

// Also finds killed records that are not yet released, so the getters still answer inside a
// tween's own callbacks.
TweenRecord* Find(std::uint32_t index, std::uint32_t generation) {
    TweenState& s = TweenStore();
    if (generation == 0 || index >= s.records.size()) return nullptr;
    TweenRecord& r = s.records[index];
    if (!r.inUse || r.generation != generation) return nullptr;
    return &r;
}

// Used by whatever changes a tween: on a killed one the call does nothing.
TweenRecord* FindLive(std::uint32_t index, std::uint32_t generation) {
    TweenRecord* r = Find(index, generation);
    return r && !r->killed ? r : nullptr;
}

// Negative, NaN and infinite times become 0. Delays go through it too.
float SafeDuration(float d) { return d > 0.0f && std::isfinite(d) ? d : 0.0f; }

}  // namespace

// ---------------------------------------------------------------- Tween

bool Tween::IsActive() const { return FindLive(m_Index, m_Generation) != nullptr; }

// Also true while the delay is running.
bool Tween::IsPlaying() const {
    const TweenRecord* r = FindLive(m_Index, m_Generation);
    return r && !r->paused && !r->completing;
}

// True only while the completion is being delivered. Afterwards the record is killed and this is
// false again, so it cannot be polled to learn that a tween has finished.
bool Tween::IsComplete() const {
    const TweenRecord* r = FindLive(m_Index, m_Generation);
    return r && r->completing;
}

float Tween::duration() const {
    const TweenRecord* r = Find(m_Index, m_Generation);
    return r ? r->duration : 0.0f;
}
float Tween::elapsed() const {
    const TweenRecord* r = Find(m_Index, m_Generation);
    return r ? r->elapsed : 0.0f;
}
float Tween::delay() const {
    const TweenRecord* r = Find(m_Index, m_Generation);
    return r ? r->delay : 0.0f;
}
Ease Tween::ease() const {
    const TweenRecord* r = Find(m_Index, m_Generation);
    return r ? r->ease : kDefaultEase;
}
UpdateType Tween::updateType() const {
    const TweenRecord* r = Find(m_Index, m_Generation);
    return r ? r->updateType : UpdateType::normal;
}
const void* Tween::target() const {
    const TweenRecord* r = Find(m_Index, m_Generation);
    return r ? r->target : nullptr;
}

// Elapsed time is kept, so changing the ease midway makes the value jump to the new curve at the
// next step.
Tween& Tween::SetEase(Ease ease) {
    if (TweenRecord* r = FindLive(m_Index, m_Generation)) r->ease = ease;
    return *this;
}

// Has no effect once the motion has begun.
Tween& Tween::SetDelay(float seconds) {
    if (TweenRecord* r = FindLive(m_Index, m_Generation))
        if (!r->started) r->delay = r->delayLeft = SafeDuration(seconds);
    return *this;
}

Tween& Tween::SetUpdate(UpdateType type, bool ignoreTimeScale) {
    if (TweenRecord* r = FindLive(m_Index, m_Generation)) {
        r->updateType = type;
        r->ignoreTimeScale = ignoreTimeScale;
    }
    return *this;
}

// Leaves the update type as it was.
Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    if (TweenRecord* r = FindLive(m_Index, m_Generation)) r->ignoreTimeScale = ignoreTimeScale;
    return *this;
}

Tween& Tween::SetTarget(const void* target) {
    if (TweenRecord* r = FindLive(m_Index, m_Generation)) r->target = target;
    return *this;
}

// Keeps the id, not the pointer. One link is held at a time: a later call replaces it, and null
// removes it.
Tween& Tween::SetLink(const GameObject* go) {
    if (TweenRecord* r = FindLive(m_Index, m_Generation)) r->link = go ? go->instanceId() : 0;
    return *this;
}

Tween& Tween::SetLink(const Component* c) {
    if (TweenRecord* r = FindLive(m_Index, m_Generation)) r->link = c ? c->instanceId() : 0;
    return *this;
}

// Replaces an earlier callback. It also runs for the final write, before onComplete.
Tween& Tween::OnUpdate(Callback fn) {
    if (TweenRecord* r = FindLive(m_Index, m_Generation)) r->onUpdate = std::move(fn);
    return *this;
}

// Not called when the tween is killed without completing or its target is gone.
Tween& Tween::OnComplete(Callback fn) {
    if (TweenRecord* r = FindLive(m_Index, m_Generation)) r->onComplete = std::move(fn);
    return *this;
}

namespace {

// A mismatch is logged and the call ignored, since the packed numbers would be read as another
// type.
bool KindMatches(const TweenRecord& r, int kind, const char* what) {
    if (r.kind == kind) return true;
    Log::Error(std::string("Tween: ") + what +
               (r.kind == kPath ? " does not apply to a path tween; ignored"
                                : " with a value of another type than the tween's; ignored"));
    return false;
}

void SetFrom(std::uint32_t index, std::uint32_t generation, const glm::vec4& v, int kind) {
    TweenRecord* r = FindLive(index, generation);
    if (!r || !KindMatches(*r, kind, "From")) return;
    if (TargetGone(*r)) {
        MarkKilled(*r);
        return;
    }
    // Written at once, even while a delay is still running, so the object waits at the start
    // value.
    r->start = v;
    r->hasFrom = true;
    Write(*r, v);
}

void ChangeEnd(std::uint32_t index, std::uint32_t generation, const glm::vec4& v, int kind, float newDuration,
               bool restartFromCurrent) {
    TweenRecord* r = FindLive(index, generation);
    if (!r || r->completing || !KindMatches(*r, kind, "ChangeEndValue")) return;
    if (TargetGone(*r)) {
        MarkKilled(*r);
        return;
    }
    r->end = v;
    // A negative duration keeps the old one. If the new one is shorter than the time already
    // elapsed, say 0.5 s after 0.8 s, the next step completes the tween.
    if (newDuration >= 0.0f) r->duration = SafeDuration(newDuration);
    if (restartFromCurrent) {
        // Without this restart, start and elapsed stay, so the value jumps to the line towards the
        // new end.
        r->elapsed = 0.0f;
        if (r->started) r->start = Read(*r);
        else r->hasFrom = false;  // taken when the delay ends, as for a new tween
    }
}

}  // namespace

// The overload picks the kind, which must match the tween's: MoveY takes a float here, Move a
// vec3.
Tween& Tween::From(float value) {
    SetFrom(m_Index, m_Generation, Tweens::Pack(value), kFloat);
    return *this;
}
Tween& Tween::From(const glm::vec2& value) {
    SetFrom(m_Index, m_Generation, Tweens::Pack(value), kVec2);
    return *this;
}
Tween& Tween::From(const glm::vec3& value) {
    SetFrom(m_Index, m_Generation, Tweens::Pack(value), kVec3);
    return *this;
}
Tween& Tween::From(const glm::vec4& value) {
    SetFrom(m_Index, m_Generation, Tweens::Pack(value), kVec4);
    return *this;
}
Tween& Tween::From(const glm::quat& value) {
    SetFrom(m_Index, m_Generation, Tweens::Pack(value), kQuat);
    return *this;
}

Tween& Tween::ChangeEndValue(float newEnd, float newDuration, bool restartFromCurrent) {
    ChangeEnd(m_Index, m_Generation, Tweens::Pack(newEnd), kFloat, newDuration, restartFromCurrent);
    return *this;
}
Tween& Tween::ChangeEndValue(const glm::vec2& newEnd, float newDuration, bool restartFromCurrent) {
    ChangeEnd(m_Index, m_Generation, Tweens::Pack(newEnd), kVec2, newDuration, restartFromCurrent);
    return *this;
}
Tween& Tween::ChangeEndValue(const glm::vec3& newEnd, float newDuration, bool restartFromCurrent) {
    ChangeEnd(m_Index, m_Generation, Tweens::Pack(newEnd), kVec3, newDuration, restartFromCurrent);
    return *this;
}
Tween& Tween::ChangeEndValue(const glm::vec4& newEnd, float newDuration, bool restartFromCurrent) {
    ChangeEnd(m_Index, m_Generation, Tweens::Pack(newEnd), kVec4, newDuration, restartFromCurrent);
    return *this;
}
Tween& Tween::ChangeEndValue(const glm::quat& newEnd, float newDuration, bool restartFromCurrent) {
    ChangeEnd(m_Index, m_Generation, Tweens::Pack(newEnd), kQuat, newDuration, restartFromCurrent);
    return *this;
}

void Tween::Pause() {
    if (TweenRecord* r = FindLive(m_Index, m_Generation)) r->paused = true;
}

void Tween::Play() {
    if (TweenRecord* r = FindLive(m_Index, m_Generation)) r->paused = false;
}

// Also finishes a tween that is paused or still in its delay.
void Tween::Complete() {
    if (TweenRecord* r = FindLive(m_Index, m_Generation)) CompleteRecord(*r);
    // Needed when the target was gone: the record was then marked without a Depth guard that would
    // release it.
    Compact();
}

void Tween::Kill(bool complete) {
    // A tween delivering its completion is finishing anyway; killing it then would only cut the
    // completion short.
    if (TweenRecord* r = FindLive(m_Index, m_Generation); r && !r->completing) {
        if (complete) CompleteRecord(*r);
        MarkKilled(*r);
    }
    // Does nothing inside a callback; the outermost Depth compacts when it closes.
    Compact();
}

// ---------------------------------------------------------------- Tweens

Tween Tweens::MakePointer(void* value, const glm::vec4& end, Kind kind, float duration) {
    if (!value) {
        Log::Error("Tween: no value to move (null pointer); no tween made");
        return {};
    }
    const std::uint32_t index = Acquire();
    TweenRecord& r = TweenStore().records[index];
    r.access = Access::pointer;
    // Nothing here watches the value's lifetime, so it must outlive the tween or be covered by
    // SetLink.
    r.pointer = value;
    // The address doubles as the target, so Kill(&value) finds the tween.
    r.target = value;
    r.kind = static_cast<int>(kind);
    r.end = end;
    r.duration = SafeDuration(duration);
    return {index, r.generation};
}

// Sets no target, so Kill and IsTweening find such a tween by target only after SetTarget.
Tween Tweens::MakeFunctions(std::function<glm::vec4()> get, std::function<void(const glm::vec4&)> set,
                            const glm::vec4& end, Kind kind, float duration) {
    const std::uint32_t index = Acquire();
    TweenRecord& r = TweenStore().records[index];
    r.access = Access::functions;
    r.get = std::move(get);
    r.set = std::move(set);
    r.kind = static_cast<int>(kind);
    r.end = end;
    r.duration = SafeDuration(duration);
    return {index, r.generation};
}

std::uint32_t Tweens::Acquire() {
    CheckWorld();
    TweenState& st = TweenStore();
    // Engine hooks outlive world resets, so one registration serves the whole process.
    if (st.hook == 0) st.hook = Engine::AddHook(FramePhase::afterUpdate, [] { StepNormal(); });
    TweenState& s = TweenStore();
    // Reuses dead records before the pool grows; during a step it cannot, and a new record is
    // added.
    if (s.free.empty()) Compact();
    std::uint32_t index;
    if (!s.free.empty()) {
        index = s.free.back();
        s.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(s.records.size());
        s.records.emplace_back();
    }
    TweenRecord& r = s.records[index];
    r.inUse = true;
    // Appended at the end, beyond the count that a running step took, so that step leaves it
    // alone.
    s.active.push_back(index);
    return index;
}

Tween Tweens::MakeTransform(Transform* t, int access, int axis, Kind kind, const glm::vec4& end, float duration,
                            const char* what) {
    if (!t) {
        Log::Error(std::string("Tween: ") + what + " of no transform (null); no tween made");
        return {};
    }
    const std::uint32_t index = Acquire();
    TweenRecord& r = TweenStore().records[index];
    r.access = static_cast<Access>(access);
    r.axis = axis;
    r.transform = t;
    r.target = t;
    // Zero for a transform without an object, which is then not watched.
    r.owner = t->gameObject() ? t->gameObject()->instanceId() : 0;
    r.kind = static_cast<int>(kind);
    r.end = end;
    r.duration = SafeDuration(duration);
    return {index, r.generation};
}

Tween Tweens::Move(Transform* t, const glm::vec3& end, float duration) {
    return MakeTransform(t, int(Access::position), -1, Kind::vec3Value, Pack(end), duration, "Move");
}
Tween Tweens::MoveY(Transform* t, float endY, float duration) {
    return MakeTransform(t, int(Access::position), 1, Kind::floatValue, Pack(endY), duration, "MoveY");
}
Tween Tweens::LocalMove(Transform* t, const glm::vec3& end, float duration) {
    return MakeTransform(t, int(Access::localPosition), -1, Kind::vec3Value, Pack(end), duration, "LocalMove");
}
Tween Tweens::LocalMoveY(Transform* t, float endY, float duration) {
    return MakeTransform(t, int(Access::localPosition), 1, Kind::floatValue, Pack(endY), duration, "LocalMoveY");
}
Tween Tweens::Scale(Transform* t, const glm::vec3& end, float duration) {
    return MakeTransform(t, int(Access::localScale), -1, Kind::vec3Value, Pack(end), duration, "Scale");
}
Tween Tweens::Scale(Transform* t, float end, float duration) { return Scale(t, glm::vec3(end), duration); }
Tween Tweens::Rotate(Transform* t, const glm::quat& end, float duration) {
    return MakeTransform(t, int(Access::rotation), -1, Kind::quatValue, Pack(end), duration, "Rotate");
}
// The angles become a quaternion, so the turn takes the short way: from 0 to 270 degrees about Y
// it goes back by 90, and to 360 it does not move.
Tween Tweens::Rotate(Transform* t, const glm::vec3& endEulerDegrees, float duration) {
    return Rotate(t, QuatFromEuler(endEulerDegrees), duration);
}
Tween Tweens::LocalRotate(Transform* t, const glm::quat& end, float duration) {
    return MakeTransform(t, int(Access::localRotation), -1, Kind::quatValue, Pack(end), duration, "LocalRotate");
}
Tween Tweens::LocalRotate(Transform* t, const glm::vec3& endEulerDegrees, float duration) {
    return LocalRotate(t, QuatFromEuler(endEulerDegrees), duration);
}

Tween Tweens::Path(Transform* t, std::span<const glm::vec3> points, float duration, int samplesPerSegment) {
    if (points.size() < 2) {
        Log::Error("Tween: a path needs at least two points; no tween made");
        return {};
    }
    Tween tween = MakeTransform(t, int(Access::position), -1, Kind::path, glm::vec4(points.back(), 0.0f), duration,
                                "Path");
    // Looked up through the handle because MakeTransform gives an empty one for a null transform.
    if (TweenRecord* r = FindLive(tween.m_Index, tween.m_Generation)) r->path.Build(points, samplesPerSegment);
    return tween;
}

// Returns how many tweens it ended. A null target matches tweens made from functions that were
// never given one.
int Tweens::Kill(const void* target, bool complete) {
    CheckWorld();
    TweenState& s = TweenStore();
    int killed = 0;
    {
        // Without it, the first completion would compact and shift the list under this loop.
        Depth depth;
        // Completion callbacks may add tweens; those are not this call's business.
        const size_t n = s.active.size();
        for (size_t i = 0; i < n; ++i) {
            TweenRecord& r = s.records[s.active[i]];
            if (r.killed || r.completing || r.target != target) continue;
            if (complete) CompleteRecord(r);
            MarkKilled(r);
            ++killed;
        }
    }
    return killed;
}

int Tweens::KillAll(bool complete) {
    CheckWorld();
    TweenState& s = TweenStore();
    int killed = 0;
    {
        // Keeps the list still during the loop, as in Kill.
        Depth depth;
        const size_t n = s.active.size();
        for (size_t i = 0; i < n; ++i) {
            TweenRecord& r = s.records[s.active[i]];
            if (r.killed || r.completing) continue;
            if (complete) CompleteRecord(r);
            MarkKilled(r);
            ++killed;
        }
    }
    return killed;
}

// Paused and delayed tweens count. Those whose target is gone are passed over but left for the
// next step to kill.
bool Tweens::IsTweening(const void* target) {
    CheckWorld();
    TweenState& s = TweenStore();
    for (std::uint32_t idx : s.active) {
        const TweenRecord& r = s.records[idx];
        if (!r.killed && !r.completing && r.target == target && !TargetGone(r)) return true;
    }
    return false;
}

int Tweens::activeCount() {
    CheckWorld();
    TweenState& s = TweenStore();
    int n = 0;
    for (std::uint32_t idx : s.active) {
        const TweenRecord& r = s.records[idx];
        if (!r.killed && !r.completing && !TargetGone(r)) ++n;
    }
    return n;
}

// The only driver of tweens set to UpdateType::manual; without this call they stand still.
void Tweens::ManualUpdate(float deltaTime, float unscaledDeltaTime) {
    Step(UpdateType::manual, deltaTime, unscaledDeltaTime);
}

// Called by the afterUpdate hook that the first Acquire registers.
void Tweens::StepNormal() { Step(UpdateType::normal, Time::deltaTime(), Time::unscaledDeltaTime()); }

}  // namespace engine
