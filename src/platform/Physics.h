#pragma once
// Trigger volumes, solid obstacles and character movement on a plane, for one world of the game.
//
// The hospital keeps one world on its floor plane (plane x, y = scene x, z; units are metres); the
// dentist game keeps another in canvas units. Nothing falls and nothing pushes anything: the world
// only tells who overlaps whom, stops characters at solids, and answers point and pair queries.
//
// Kinds of body:
// - solid: a wall or piece of furniture. It stops characters and is found by OverlapPoint, but it
//   never takes part in trigger events.
// - sensor: a trigger volume, still or teleported by its owner (SetPosition / SetTransform).
// - triggerBody: a moving thing whose overlaps with sensors (and with other trigger bodies) must be
//   reported; its owner teleports it every frame.
// - character: a trigger body that moves with MoveCharacter, sliding along solids.
// Two sensors, or a sensor and a solid, never report anything: at least one side of an event is a
// trigger body or a character.
//
// Trigger events are collected by Step. Each event says that the overlap of a pair of bodies began
// (enter) or ended (exit), once per change: a body with several shapes touching another body enters
// when its first shape starts touching and exits when its last shape stops. Overlaps are sampled at
// the positions bodies have when Step runs; a body that jumps across a sensor between two steps
// enters nothing. Removing or disabling a body that overlaps others ends those overlaps: their exit
// events come first in the list of the next Step, so an owner that returns an object to a pool still
// hears that it left every volume it stood in. Clear() reports nothing.
//
// Angles are radians, counter-clockwise from the plane's +x towards its +y. On the hospital floor a
// scene yaw of d degrees (which turns +Z towards +X) is the plane angle -d * pi / 180.
//
// Not thread-safe. No operation may be called from inside Step (none calls back into the owner).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

using BodyId = std::uint32_t;  // 0 is no body; ids are never reused within a world

enum class BodyKind { solid, sensor, triggerBody, character };

// Which pairs may report: a pair reports when (a.layer & b.mask) and (b.layer & a.mask) are both
// non-zero. Solids ignore it.
struct TriggerFilter {
    std::uint16_t layer = 0x0001;
    std::uint16_t mask = 0xFFFF;
};

enum class TriggerEventType { enter, exit };

// bodyA is the trigger body or character; when both are, bodyA is the one with the smaller id.
// The users are the values given at creation, reported even when the body has been removed since.
struct TriggerEvent {
    TriggerEventType type = TriggerEventType::enter;
    BodyId bodyA = 0;
    BodyId bodyB = 0;
    std::uintptr_t userA = 0;
    std::uintptr_t userB = 0;
};

class PhysicsWorld {
public:
    // unitsPerMetre: how many of the caller's units make one metre of the simulation, so that
    // objects of a few units to a few hundred units all land in the range the solver is built for.
    // A value that is not a positive finite number falls back to 1 with a warning.
    explicit PhysicsWorld(float unitsPerMetre = 1.0f);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    float unitsPerMetre() const;

    // Bodies. A new body has no shape until AddBox / AddCircle; a character is made only by
    // AddCharacter, with its one circle.
    // Bad input (non-finite numbers, non-positive sizes, unknown ids) logs a warning and returns
    // 0 / false, leaving the world unchanged.
    BodyId AddBody(BodyKind kind, glm::vec2 position, float angle, std::uintptr_t user,
                   TriggerFilter filter = {});
    BodyId AddCharacter(glm::vec2 position, float radius, std::uintptr_t user, TriggerFilter filter = {});
    // Shapes in the body's own frame: centre, half extents and rotation relative to the body.
    bool AddBox(BodyId id, glm::vec2 centre, glm::vec2 halfExtents, float angle = 0.0f);
    bool AddCircle(BodyId id, glm::vec2 centre, float radius);
    // Takes every shape off a body (not a character's circle) so that new ones can be added, as an
    // owner does when what the body stands for changes size. Its overlaps are not ended by this:
    // the next Step compares them with the new shapes, so a pair that still touches hears nothing
    // and one that no longer does hears its exit then. False if unknown or a character.
    bool ClearShapes(BodyId id);
    // Ends the body's overlaps (exits reported at the next Step) and forgets it. False if unknown.
    bool Remove(BodyId id);
    void Clear();  // removes every body and drops all events without reporting them

    bool Exists(BodyId id) const;
    std::size_t bodyPagesKept() const;  // storage of the id table, in pages (tests)
    BodyKind Kind(BodyId id) const;          // solid for an unknown id
    std::uintptr_t User(BodyId id) const;    // 0 for an unknown id
    // A disabled body overlaps nothing, blocks nothing and is found by no query. Disabling ends its
    // overlaps (exits at the next Step); enabling starts them again at the next Step.
    bool SetEnabled(BodyId id, bool enabled);
    bool Enabled(BodyId id) const;

    glm::vec2 Position(BodyId id) const;     // (0, 0) for an unknown id
    float Angle(BodyId id) const;
    // Teleports: no sweep, no sliding. Works on every kind (a character placed inside a solid is
    // pushed out by its next MoveCharacter).
    bool SetPosition(BodyId id, glm::vec2 position);
    bool SetTransform(BodyId id, glm::vec2 position, float angle);

    // Moves a character by desiredDelta at once, stopping at enabled solids and sliding along them,
    // and returns the position reached. The path is swept, so no speed carries it through a wall.
    // A character that starts inside a solid is first pushed out along the shortest way. A disabled
    // character, or an id that is not a character, does not move (its position is returned).
    glm::vec2 MoveCharacter(BodyId id, glm::vec2 desiredDelta);
    float CharacterRadius(BodyId id) const;  // 0 when not a character

    // Runs one fixed step: brings every overlap up to date with the bodies' current positions.
    // dt is accepted for symmetry with the frame loop; nothing here depends on it.
    void Step(float dt);
    // The events of the last Step: first the exits caused by Remove / SetEnabled since the Step
    // before, then those found by the Step itself. Valid until the next Step or Clear.
    const std::vector<TriggerEvent>& Events() const;

    // Queries on the bodies' current positions, whatever their kind and whether a Step ran since
    // they moved. Disabled bodies are never found.
    // User values of every enabled body with a shape containing the point (edges included), one
    // per body, in creation order.
    std::vector<std::uintptr_t> OverlapPoint(glm::vec2 point) const;
    // Whether any shape of a overlaps any shape of b (touching counts). False when either is
    // unknown, disabled or the same body.
    bool Overlaps(BodyId a, BodyId b) const;
    // The bodies in a reported overlap with this one: entered and not exited yet (what a "stay"
    // handler walks every step), in creation order.
    std::vector<BodyId> Touching(BodyId id) const;

    std::size_t BodyCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace engine
