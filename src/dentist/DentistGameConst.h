#pragma once
// The two bus messages between the hospital and a dentist treatment: the hospital's loading screen
// sends the first once the dentist scene is up, the treatment sends the second (through the
// loading screen, with its result) once the hospital is active again.
namespace DentistGame {

struct DentistGameConst {
    static constexpr const char* Message_StartGame = "StartDentist";
    static constexpr const char* Message_CloseGame = "RemoveDentist";
    // Sent by the treatment as it leaves, with [true] whatever the result.
    static constexpr const char* Message_Done = "DentistDone";
    static constexpr const char* SceneName = "Scene_Dentist";
};

}  // namespace DentistGame
