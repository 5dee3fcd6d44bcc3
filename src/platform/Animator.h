#pragma once
// A small state machine of named animation states on a scene object.
//
// A state has a length in seconds and may loop. While it plays it can drive a few channels: a
// pose or a periodic motion of a target transform's local position, Euler angles or scale, or of
// the alpha of the mesh renderers under a target. A channel's value is
//     rest + offset + amplitude * sin(2 pi * (cycles * normalizedTime + phase))
// where `rest` is what the target had when the animator first touched it, so a state that only
// sets an offset holds a pose and one with an amplitude bobs. Leaving a state puts its targets back
// at rest before the next state applies its own channels.
//
// Parameters are triggers and bools. Transitions leave a given state (or any state) when their
// trigger is set, or when a bool has the wanted value; a trigger is used up by the transition that
// takes it. A state that does not loop can go on to another state when it ends.
//
// The animator advances in its Update by the scaled frame time times `speed`; Step(dt) advances it
// by hand (tests, previews). Play jumps at once. Transitions are looked at before time advances, so
// a trigger set during a frame shows in the current state at the animator's next update.
//
// A picture-only animator (a character's figure: nothing in play reads its arms and legs) keeps
// its state and time as any other, but writes its joints only when a picture is about to be drawn
// (PoseForPicture, called by the renderer). A headless run then spends nothing on them, and a
// window draws exactly the pose that writing them on every step would have left.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace engine {

class MeshRenderer;

enum class AnimatedProperty : std::uint8_t { localPosition, localEulerAngles, localScale, alpha };

struct AnimatorChannel {
    ObjectRef<GameObject> target;  // the animator's own object when none
    AnimatedProperty property = AnimatedProperty::localPosition;
    glm::vec3 offset{0.0f};     // alpha uses x
    glm::vec3 amplitude{0.0f};  // alpha uses x
    float cycles = 1.0f;        // full waves per state length
    float phase = 0.0f;         // in waves

    // offset + amplitude * sin(2 pi (cycles * t / length + phase)) on `target`'s property.
    static AnimatorChannel Wave(GameObject* target, AnimatedProperty property, glm::vec3 offset,
                                glm::vec3 amplitude = {}, float cycles = 1.0f, float phase = 0.0f) {
        AnimatorChannel c;
        c.target = target;
        c.property = property;
        c.offset = offset;
        c.amplitude = amplitude;
        c.cycles = cycles;
        c.phase = phase;
        return c;
    }
};

struct AnimatorState {
    std::string name;
    float length = 1.0f;  // seconds; at least a tiny positive value
    bool loop = true;
    std::string next;  // a non-looping state goes on to this one when it ends (none when empty)
    std::vector<AnimatorChannel> channels;
};

struct AnimatorTransition {
    std::string from;     // empty: from any state (but not into the state it is already in)
    std::string to;
    std::string trigger;  // the trigger that takes it; empty: decided by the bool alone
    std::string boolName; // empty: no bool condition
    bool boolValue = true;
};

class Animator : public Behaviour {
public:
    float speed = 1.0f;

    Animator() = default;
    ~Animator() override;

    // --- building (before or while playing) ---
    // Adds a state, or replaces the one of that name. The first state added is the default.
    AnimatorState& AddState(AnimatorState state);
    void AddTransition(AnimatorTransition transition);
    // Adds, for every state, a transition from any state taken by the trigger of the state's name.
    void AddTriggerForEveryState();
    void set_defaultState(std::string_view name);
    const std::string& defaultState() const { return m_Default; }
    bool HasState(std::string_view name) const { return FindState(name) >= 0; }
    const std::vector<AnimatorState>& states() const { return m_States; }

    // --- parameters ---
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void ResetAllTriggers();
    bool IsTriggerSet(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;  // false when never set

    // --- playing ---
    // Jumps to the state at once (normalized time in 0..1 of its length). Unknown names log a
    // warning and change nothing.
    void Play(std::string_view name, float normalizedTime = 0.0f);
    // The current state's name; empty before the animator has a state.
    const std::string& currentStateName() const;
    bool IsInState(std::string_view name) const { return currentStateName() == name; }
    // Time in the state divided by its length: past 1 for a looping state that went round (its
    // whole part counts the loops), held at 1 for a finished state that does not loop.
    float normalizedTime() const;
    float stateTime() const { return m_Time; }
    // States entered so far (tests, diagnostics).
    std::uint32_t stateChanges() const { return m_Changes; }

    // Takes due transitions, then advances time and applies the channels.
    void Step(float dt);
    // Puts every target back at rest and starts the default state again.
    void Rebind();

    // --- posing for the picture ---
    bool pictureOnly() const { return m_PictureOnly; }
    // Turning it off writes a pose still owed at once.
    void set_pictureOnly(bool value);
    // Writes the pose each picture-only animator owes since its last steps, for the picture about
    // to be drawn, or for a test or tool that looks at such an animator's joints.
    static void PoseForPicture();
    // Picture-only animators that owe a pose, and the length of their list with its holes (tests).
    static std::size_t posesOwed();
    static std::size_t owedListLength();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    struct Rest {
        ObjectRef<GameObject> target;
        AnimatedProperty property;
        glm::vec3 value{0.0f};
        // alpha: the mesh renderers under the target and their resting alphas, in order
        std::vector<ObjectRef<MeshRenderer>> renderers;
        std::vector<float> alphas;
    };
    // A transition with its names resolved: state indices, parameter indices (-1: none).
    struct Resolved {
        int to = -1;
        int trigger = -1;
        int boolParam = -1;
        bool boolValue = true;
    };
    // A channel of the current state bound to the rest it writes, found when the state is entered,
    // with what a step needs copied in: a crowd's animators then read one short list each frame
    // instead of chasing states, channels and rests.
    struct Binding {
        ObjectRef<GameObject> target;
        AnimatedProperty property;
        glm::vec3 rest{0.0f};
        glm::vec3 offset{0.0f};
        glm::vec3 amplitude{0.0f};
        float cycles = 1.0f;
        float phase = 0.0f;
        // No amplitude (and no offset of -0): the channel holds rest + offset, whatever the wave,
        // so its sine is not taken (a door held open, a pose held).
        bool still = false;
        int restIndex = -1;
        // The angles last written and the rotation they gave: a pose that holds still (or comes
        // round to the same angles) is not converted again while the bone still holds it.
        glm::vec3 writtenAngles{0.0f};
        glm::quat writtenRotation{0.0f, 0.0f, 0.0f, 0.0f};
    };
    int FindState(std::string_view name) const;
    GameObject* TargetOf(const AnimatorChannel& c) const;
    void Enter(int state, float normalizedTime);
    void Bind(int state);
    bool TakeTransition();
    void Apply();
    // Apply for an animator that writes at once; a picture-only one notes that it owes a pose.
    void Pose();
    void Unlist();
    void RestoreCurrent();
    // The current state's length, looping, name and whether a bool can lead out of it, kept beside
    // the state index (set on entering, and when states or transitions change).
    void CacheCurrent();
    void WriteBinding(Binding& b, const glm::vec3& value);
    int RestFor(GameObject* target, AnimatedProperty property);
    void Write(Rest& rest, const glm::vec3& value);
    // Names are looked up when states and transitions change, not per frame.
    void Resolve();
    static int ParamIndex(std::vector<std::string>& names, std::vector<char>& values, std::string_view name);
    static int FindParam(const std::vector<std::string>& names, std::string_view name);

    std::vector<AnimatorState> m_States;
    std::vector<AnimatorTransition> m_Transitions;
    // Parameters: triggers set and not used up yet, and bools, by index.
    std::vector<std::string> m_TriggerNames;
    std::vector<char> m_TriggerSet;
    int m_TriggersSet = 0;
    std::vector<std::string> m_BoolNames;
    std::vector<char> m_BoolValues;
    // Per state: the transitions that can leave it, in the order they were added, and its next state.
    std::vector<std::vector<Resolved>> m_Leaving;
    std::vector<int> m_Next;
    bool m_Resolved = false;
    std::vector<Rest> m_Rests;
    std::vector<Binding> m_Bindings;
    std::string m_Default;
    int m_Current = -1;
    std::string m_CurrentName;
    float m_CurrentLength = 1.0f;
    bool m_CurrentLoops = true;
    bool m_CurrentHasBoolExit = true;
    float m_Time = 0.0f;
    std::uint32_t m_Changes = 0;
    bool m_PictureOnly = false;
    // The targets hold the current state's channels (written since the last restore); a
    // picture-only animator that was never drawn has nothing to put back.
    bool m_Posed = false;
    int m_OwedIndex = -1;  // place in the list of poses owed, -1 when not listed
};

}  // namespace engine
