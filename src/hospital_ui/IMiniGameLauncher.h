#pragma once
// Starting a mini-game from the hospital. The main scene (the top layer) publishes itself here:
// it pauses the hospital, runs the game and calls back with the result (true: won). Without a
// launcher nothing starts.
#include <functional>

#include "data/MiniGameType.h"

class IMiniGameLauncher {
public:
    virtual ~IMiniGameLauncher() = default;

    virtual void StartMiniGame(MiniGameType type, std::function<void(bool)> onComplete) = 0;

    static IMiniGameLauncher* current() { return s_Current; }

protected:
    static void set_current(IMiniGameLauncher* launcher) { s_Current = launcher; }
    static void clear_current(IMiniGameLauncher* launcher) {
        if (s_Current == launcher) s_Current = nullptr;
    }

private:
    static inline IMiniGameLauncher* s_Current = nullptr;
};
