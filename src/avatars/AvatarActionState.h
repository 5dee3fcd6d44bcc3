#pragma once
// What a character is doing, and the four screen directions. Stored as their numbers.

enum class AvatarActionState : int {
    idle = 0,
    move = 1,
    inLine = 2,
    action = 3,
    // Playing a one-off animation counts as being busy with an action.
    showAnimation = 3,
};

// Kept beside the states for the records that name it; no character logic reads it.
enum class AvatarDirection : int {
    left = 0,
    right = 1,
    up = 2,
    down = 3,
};
