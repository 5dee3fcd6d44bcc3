#pragma once
// The base of the hospital's model objects: rooms, action spots, pay pads, money stacks, gates,
// work spots. It draws the object only while the player is within the settings' sight distance:
// every model object starts hidden and is shown by the first sight check that finds the player
// near. Owners call CheckIsInPlayerSight from their own per-frame step (a room for its parts), so
// the hospital's one pause flag freezes this too; the renderers are touched only when the shown
// state changes.
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace engine {
class Transform;
}

class ModelCore : public engine::Behaviour {
public:
    // The start hook: gathers the renderers (once), squares the sight distance, hides the object.
    void Start() override;

    virtual void DOShow();
    virtual void DOHide();
    virtual void CheckIsInPlayerSight();

    bool isShown() const { return m_Show; }
    float playerSightDistance() const { return m_PlayerSightDistance; }

    // Where the player stands for the sight test; the scene's player unless set (tests, benches).
    // With neither, every model object counts as in sight.
    static void set_sightAnchor(engine::Transform* anchor) { s_SightAnchor = anchor; }
    static engine::Transform* sightAnchor();

protected:
    // Every mesh and sprite renderer of the object and all its children, inactive ones included.
    // The start hook runs it unless a subclass gathered them earlier (a room does, at creation).
    void GatherRenderers();
    void SetRenderersEnabled(bool enabled);

    float m_PlayerSightDistance = 0.0f;
    bool m_Show = false;
    std::vector<engine::ObjectRef<engine::Behaviour>> m_Renderers;
    bool m_RenderersGathered = false;

private:
    static inline engine::Transform* s_SightAnchor = nullptr;
    // The last sight test's answer and what it stood on: the player's and this object's transform
    // versions (any move of either, or of anything above them, raises them for good) and the sight
    // distance. While all stand, the distance is the same and is not worked out again.
    const engine::Transform* m_SightSeenAnchor = nullptr;
    std::uint64_t m_SightSeenAnchorVersion = 0;
    std::uint64_t m_SightSeenVersion = 0;
    float m_SightSeenDistance = -1.0f;
    bool m_SightSeenInSight = false;
};
