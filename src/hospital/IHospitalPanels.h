#pragma once
// The two screen panels the hospital's objects open: the cash box's offer and a treatment room's
// choice of special looks. The hospital UI's panels publish themselves here while they exist, so
// the rooms and the box never include the UI's layer. Without a panel (a hospital built without
// its HUD) the callers go on without asking: see Moneycase and TreatmentRoom.
#include <functional>
#include <vector>

#include "data/GameSettings.h"
#include "hospital/ModelRoom.h"

// The offer of the cash box: an amount for watching a rewarded video.
class ICashBoxPanel {
public:
    virtual ~ICashBoxPanel() = default;

    // Shows "$ <cash>"; a confirm plays a rewarded video and, once it paid out, adds the amount to
    // the player's cash, closes and then calls the confirm callback.
    virtual void Show(int cash) = 0;
    virtual void set_onConfirm(std::function<void()> onConfirm) = 0;
    virtual bool isShown() const = 0;

    static ICashBoxPanel* current() { return s_Current; }

protected:
    static void set_current(ICashBoxPanel* panel) { s_Current = panel; }
    static void clear_current(ICashBoxPanel* panel) {
        if (s_Current == panel) s_Current = nullptr;
    }

private:
    static inline ICashBoxPanel* s_Current = nullptr;
};

// The choice of a special level: one cell per look with its experience and income factor; a look
// marked `ads` is taken by watching a rewarded video. Only a confirmed choice closes it.
class ISpecialLevelupPanel {
public:
    virtual ~ISpecialLevelupPanel() = default;

    // Both take the choice's index; set by the room before Show.
    virtual void set_onChoose(std::function<void(int)> onChoose) = 0;
    virtual void set_onConfirm(std::function<void(int)> onConfirm) = 0;
    // `roomLevel` is the level reached (0 first; the title counts from 1).
    virtual void Show(int roomLevel, ModelRoom* room, const std::vector<RoomSpecialData>& data,
                      const std::vector<ModelRoom::SpecialLevelupPropertyDetail>& details) = 0;
    virtual bool isShown() const = 0;

    static ISpecialLevelupPanel* current() { return s_Current; }

protected:
    static void set_current(ISpecialLevelupPanel* panel) { s_Current = panel; }
    static void clear_current(ISpecialLevelupPanel* panel) {
        if (s_Current == panel) s_Current = nullptr;
    }

private:
    static inline ISpecialLevelupPanel* s_Current = nullptr;
};
