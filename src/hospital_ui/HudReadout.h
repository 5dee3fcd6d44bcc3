#pragma once
// Where the HUD reads the player's numbers. The counters ask through here instead of reaching for
// the player themselves, so that they show nothing (rather than fail) while no player is in the
// scene, and so that tests can feed them numbers without a player.
#include <functional>
#include <optional>

class HudReadout {
public:
    struct Source {
        std::function<std::optional<int>()> cash;
        std::function<std::optional<int>()> exp;
    };

    // The player's cash and experience, or none while there is no player.
    static std::optional<int> PlayerCash();
    static std::optional<int> PlayerExp();

    // Replaces the source; a default-made one goes back to the player.
    static void SetSource(Source source);
};
