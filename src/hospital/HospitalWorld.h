#pragma once
// The built hospital, as the characters and rooms reach it: the navigation mesh made from the
// floor plan, the physics world on the floor plane that holds the walls and furniture as solids,
// the layout itself, and look-ups of its named points and rows.
//
// It sits on the "Hospital" object that HospitalLayout::Build makes and lives as long as that object
// (the hospital scene stays loaded for the whole run). While it exists GetInstance() answers it, so
// helpers that have no scene reference reach the hospital through the static accessors below; they
// answer null when no hospital is built.
//
// Physics: every wall piece and obstacle piece is a solid body whose user value is its GameObject*
// (reinterpret_cast<std::uintptr_t>), so a point query tells which piece it hit. Trigger volumes and
// characters are added by their owners with their GameObject as user value too; the world is
// stepped on every fixed step and its trigger changes reach both objects' behaviours
// (engine::TriggerDispatcher).
#include <memory>
#include <string_view>
#include <vector>

#include "avatars/IAvatarWorld.h"
#include "hospital/HospitalLayout.h"
#include "platform/Component.h"
#include "platform/NavMesh.h"
#include "platform/Physics.h"
#include "platform/TriggerDispatcher.h"

class HospitalWorld : public engine::Behaviour, public IAvatarWorld {
public:
    explicit HospitalWorld(HospitalLayout layout);
    ~HospitalWorld() override;

    static HospitalWorld* GetInstance() { return m_Instance; }
    static engine::NavMesh* nav();
    static engine::PhysicsWorld* physics();

    // A named point or row below "Hospital" by its path ("WayPoints/顾客出生点",
    // "dentalRoom1/Queue"); null when there is none.
    static engine::Transform* FindPoint(std::string_view path);
    // The children of a row in order (a queue's places front first); empty when there is none.
    static std::vector<engine::Transform*> FindRow(std::string_view path);

    const HospitalLayout& layout() const { return m_Layout; }
    engine::NavMesh& navMesh() override { return m_Nav; }
    engine::PhysicsWorld& physicsWorld() override { return *m_Physics; }
    const engine::Component* worldOwner() const override { return this; }
    // How long the nav mesh took to build, for the start-up report.
    double navBuildMilliseconds() const { return m_NavBuildMs; }

private:
    friend class HospitalLayout;
    static inline HospitalWorld* m_Instance = nullptr;

    HospitalLayout m_Layout;
    engine::NavMesh m_Nav;
    std::unique_ptr<engine::PhysicsWorld> m_Physics;
    std::unique_ptr<engine::TriggerDispatcher> m_Triggers;
    double m_NavBuildMs = 0.0;
};
