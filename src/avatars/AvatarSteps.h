#pragma once
// The pure per-frame steps of a walking character in one place: the walk toward a point and the
// sight test (AvatarMoveStep), and the turn toward the way it walks (AvatarRotateStep). They work
// on values only, so a thousand characters can be stepped in a tight loop without allocating.
#include "avatars/AvatarMoveStep.h"
#include "avatars/AvatarRotateStep.h"
