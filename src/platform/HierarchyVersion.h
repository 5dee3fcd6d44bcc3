#pragma once
// Counters that tell the UI's cached walks of the scene whether they are still good.
//
// hierarchy: raised when an object is created, reparented, reordered, (de)activated or destroyed,
//            and when a component is added, destroyed, enabled, disabled, woken or put to sleep.
// rect:      raised when a UI rectangle's anchors, pivot or size change.
// raycast:   raised when a canvas group's say over the pointer changes.
// raycastFilters: the live objects that filter where the pointer hits (while there is one, the
//            pointer's hit is found afresh every frame: what a filter accepts is its own business).
// Single-threaded like the rest of the scene; the values only ever grow (and wrap harmlessly).
namespace engine::detail {

inline unsigned g_HierarchyVersion = 0;
inline unsigned g_RectVersion = 0;

inline void TouchHierarchy() { ++g_HierarchyVersion; }
inline unsigned g_RaycastVersion = 0;
inline int g_RaycastFilters = 0;

inline void TouchRects() { ++g_RectVersion; }
inline void TouchRaycast() { ++g_RaycastVersion; }

}  // namespace engine::detail
