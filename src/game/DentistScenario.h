#pragma once
// `--scenario dentist [--complaint N]`: the standalone dentist game over the paused, hidden
// hospital. It opens on the character selection ("CharacterSelect"); the chosen patient's treatment
// runs as it does from a bed (loading screen both ways). After a finished treatment the selection
// comes back with its next-patient button, which unlocks the next character when the newest one was
// treated; after a treatment that was left it comes back as it was. With the automatic player the
// run ends once the first treatment is back, and the report says how it went (`dentist_result`).
#include <optional>

#include "platform/Component.h"

namespace DentistGame {
class LevelSelectManager;
}

class DentistScenario : public engine::Behaviour {
public:
    static bool enabled() { return s_Enabled; }
    static void set_enabled(bool on) { s_Enabled = on; }
    // The last treatment's result once it has come back; nothing before.
    static std::optional<bool> result() { return s_Result; }
    static void ResetForTests();

    // Seconds the hospital shows again before the run ends (or the selection comes back).
    float quitDelay = 0.5f;
    // Whether the run ends with the first treatment (set when the automatic player plays).
    bool quitAfterTreatment = false;

    void Awake() override;
    void Update() override;

private:
    // Opens the selection; with `finished`, showing the next-patient button first.
    void OpenSelection(bool finished);
    void Wire(DentistGame::LevelSelectManager& lsm);
    void CloseSelection();
    void Chosen(int character);

    static inline bool s_Enabled = false;
    static inline std::optional<bool> s_Result;
    bool m_Started = false;
    bool m_Loading = false;     // the selection's scene is on its way
    bool m_ShowDone = false;    // show the next-patient panel once it is there
    bool m_Open = false;        // the selection's scene is loaded (or loading)
    bool m_Reopen = false;      // open it again once the last one has gone
    bool m_InTreatment = false;
    float m_Back = -1.0f;
};
