#include "avatars/NavAgent.h"

#include "avatars/IAvatarWorld.h"

const engine::NavMesh& NavAgent::navMesh() {
    static const engine::NavMesh empty;
    if (s_NavMesh) return *s_NavMesh;
    // The built hospital's floor; asked each time, so a hospital that went is never walked on.
    if (IAvatarWorld* world = IAvatarWorld::current()) return world->navMesh();
    return empty;
}
