#pragma once
// What the rooms tell the player on the HUD: a short tip ("All Treatment rooms are fully booked !").
// The HUD publishes itself here while it exists, so the rooms never include the UI's layer;
// without a HUD the tip is dropped.
#include <string>

class IHospitalHud {
public:
    virtual ~IHospitalHud() = default;

    virtual void ShowTip(const std::string& tip) = 0;

    static IHospitalHud* current() { return s_Current; }

protected:
    static void set_current(IHospitalHud* hud) { s_Current = hud; }
    static void clear_current(IHospitalHud* hud) {
        if (s_Current == hud) s_Current = nullptr;
    }

private:
    static inline IHospitalHud* s_Current = nullptr;
};
