#pragma once
// Counters that tell the UI's cached walks of the scene whether they are still good.
//
// hierarchy: raised when an object is created, reparented, reordered, (de)activated or destroyed,
//            and when a component is added, destroyed, enabled, disabled, woken or put to sleep.
// rect:      raised when a UI rectangle's anchors, pivot or size change.
// Single-threaded like the rest of the scene; the values only ever grow (and wrap harmlessly).
namespace engine::detail {

inline unsigned g_HierarchyVersion = 0;
inline unsigned g_RectVersion = 0;

inline void TouchHierarchy() { ++g_HierarchyVersion; }
inline void TouchRects() { ++g_RectVersion; }

}  // namespace engine::detail
