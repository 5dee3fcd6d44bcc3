#pragma once
// The screen button that offers the current treatment as a mini-game. The treatment rooms show it
// for a bed whose treatment can be played while the player is inside, and hide it when the player
// leaves or no bed holds such a treatment any more. The hospital UI's button publishes itself here
// while it exists, so the rooms never include the UI's layer.
#include <string>

class ModelRoomAction;

class IMiniGameButton {
public:
    virtual ~IMiniGameButton() = default;

    // Ignored while shown (the first action is kept).
    virtual void Show(const std::string& icon, ModelRoomAction* action) = 0;
    // Ignored while hidden.
    virtual void Hide() = 0;
    virtual bool isShown() const = 0;

    static IMiniGameButton* current() { return s_Current; }

protected:
    static void set_current(IMiniGameButton* button) { s_Current = button; }
    static void clear_current(IMiniGameButton* button) {
        if (s_Current == button) s_Current = nullptr;
    }

private:
    static inline IMiniGameButton* s_Current = nullptr;
};
