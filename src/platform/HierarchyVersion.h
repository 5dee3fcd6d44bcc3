#pragma once
// What tells the UI's kept walks of the scene whether they still hold.
//
// Every change the walks care about is noted at the object it happens on: an object created,
// reparented, reordered among its siblings, (de)activated or destroyed; a component added,
// destroyed, enabled, disabled, woken or put to sleep; a UI rectangle's anchors, pivot or size.
// The object takes the next change stamp, and it and each of its ancestors remember it as the
// latest change at or under them. So a canvas knows from two numbers whether anything it depends on
// moved: its own subtree stamp (something inside it changed) and the newest change stamp on the way
// from it up to the root (something above it changed, or it was moved). A change elsewhere in the
// scene touches neither, and a cash stack spawned or a character's parts switched on leave every
// canvas as it was.
//
// The scene-wide counters stay for what depends on the whole scene:
// hierarchy: raised with every change above.
// rect:      raised when a UI rectangle's anchors, pivot or size change.
// raycast:   raised when a canvas group's say over the pointer changes.
// raycastFilters: the live objects that filter where the pointer hits (while there is one, the
//            pointer's hit is found afresh every frame: what a filter accepts is its own business).
// Single-threaded like the rest of the scene. The stamps only ever grow (64 bits do not wrap); the
// counters grow and wrap harmlessly.
#include <cstdint>

namespace engine {
class GameObject;
}

namespace engine::detail {

inline unsigned g_HierarchyVersion = 0;
inline unsigned g_RectVersion = 0;
inline unsigned g_RaycastVersion = 0;
inline int g_RaycastFilters = 0;
// The last change stamp handed out: equal to a kept copy, nothing anywhere has changed since.
inline std::uint64_t g_ChangeStamp = 0;

// A change that concerns the whole scene (it is being emptied).
inline void TouchHierarchy() {
    ++g_HierarchyVersion;
    ++g_ChangeStamp;
}
// A change at `go` (see above).
void NoteChangeAt(GameObject* go);
// A change of the rectangle on `go`.
inline void NoteRectChangeAt(GameObject* go) {
    ++g_RectVersion;
    NoteChangeAt(go);
}
inline void TouchRaycast() { ++g_RaycastVersion; }

// The newest change stamp on `go` and its ancestors. Whatever changes what lies above an object
// changes an object on that way: a move stamps the object moved (which stays on the way), a
// component added, enabled, disabled or destroyed stamps its object. So while this stands, the
// way up and what sits on it are as they were.
std::uint64_t NewestChangeOnTheWayUp(const GameObject* go);

// That, kept: while nothing changed anywhere, the walk up is left out.
struct PathStamp {
    std::uint64_t stamp = 0;
    std::uint64_t checkedAt = 0;
    bool known = false;
    std::uint64_t Of(const GameObject* go) {
        if (known && checkedAt == g_ChangeStamp) return stamp;
        stamp = NewestChangeOnTheWayUp(go);
        checkedAt = g_ChangeStamp;
        known = true;
        return stamp;
    }
};

}  // namespace engine::detail
