#include "avatars/NavAgent.h"

#include "hospital/HospitalWorld.h"

const engine::NavMesh& NavAgent::navMesh() {
    static const engine::NavMesh empty;
    if (s_NavMesh) return *s_NavMesh;
    // The built hospital's floor; asked each time, so a hospital that went is never walked on.
    if (const engine::NavMesh* hospital = HospitalWorld::nav()) return *hospital;
    return empty;
}
