#include "hospital_ui/HudReadout.h"

#include <utility>

#include "avatars/PlayerManager.h"

namespace {

HudReadout::Source& Custom() {
    static HudReadout::Source s;
    return s;
}

// Nothing to show while the player is not in the scene (before it wakes, after it is gone).
std::optional<int> PlayerValue(bool cash) {
    const PlayerManager* player = PlayerManager::GetInstance();
    if (!player) return std::nullopt;
    return cash ? player->cash() : player->exp();
}

}  // namespace

std::optional<int> HudReadout::PlayerCash() { return Custom().cash ? Custom().cash() : PlayerValue(true); }
std::optional<int> HudReadout::PlayerExp() { return Custom().exp ? Custom().exp() : PlayerValue(false); }
void HudReadout::SetSource(Source source) { Custom() = std::move(source); }
