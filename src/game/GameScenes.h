#pragma once
// Registers the game's scenes and templates with the engine: the start scene, "Scene_Splash",
// "Scene_Game" and "Scene_Dentist". Call once at start-up (and in tests that boot the game).
#include <string>

namespace wardwalk {

inline constexpr const char* kStartScene = "Scene_Start";
inline constexpr const char* kGameScene = "Scene_Game";

void RegisterGameContent();

// Loads every asset the game cannot run without. On failure returns false with an error that
// names the file (and the field where there is one).
bool LoadGameAssets(std::string* error);

}  // namespace wardwalk
