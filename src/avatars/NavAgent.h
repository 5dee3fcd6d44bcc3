#pragma once
// The path-following mover on a character template. Characters step it themselves from their own
// per-frame step, so a paused hospital freezes them too; all of them walk on the one mesh of the
// scene, which the scene hands over when it is built.
#include "platform/Component.h"
#include "platform/NavMesh.h"
#include "platform/PathMover.h"

class NavAgent : public engine::Component {
public:
    engine::PathMover mover;

    // The walkable floor: the one set here (tests, benches), else the built hospital's, else an
    // empty mesh, on which walkers go straight.
    static void set_navMesh(const engine::NavMesh* mesh) { s_NavMesh = mesh; }
    static const engine::NavMesh& navMesh();

private:
    static inline const engine::NavMesh* s_NavMesh = nullptr;
};
