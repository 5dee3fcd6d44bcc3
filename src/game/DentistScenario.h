#pragma once
// `--scenario dentist [--complaint N]`: straight into a dentist treatment from the hospital's
// first frame, without walking to a treatment room. The treatment runs as it does from a bed
// (loading screen both ways, the hospital paused underneath); when the hospital is back the run
// ends, and the report says how the treatment went (`dentist_result`).
#include <optional>

#include "platform/Component.h"

class DentistScenario : public engine::Behaviour {
public:
    static bool enabled() { return s_Enabled; }
    static void set_enabled(bool on) { s_Enabled = on; }
    // The treatment's result once it has come back; nothing before.
    static std::optional<bool> result() { return s_Result; }
    static void ResetForTests();

    // Seconds the hospital shows again before the run ends.
    float quitDelay = 0.5f;

    void Update() override;

private:
    static inline bool s_Enabled = false;
    static inline std::optional<bool> s_Result;
    bool m_Started = false;
    float m_Back = -1.0f;
};
