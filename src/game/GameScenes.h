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

// Forgets every process-wide piece of game state a run leaves behind (the world and its objects,
// the messages, the managers of characters, rooms, events, progress and saves, the queue
// scenario, the counters, the templates and the registered scenes), so that the next boot in the
// same process starts as a fresh process would. Input and the automatic player are left as they
// are: a caller may have set them up for the boot to come.
void ForgetTheGame();

}  // namespace wardwalk
