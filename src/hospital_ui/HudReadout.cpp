#include "hospital_ui/HudReadout.h"

#include <utility>

namespace {

HudReadout::Source& Custom() {
    static HudReadout::Source s;
    return s;
}

// The player is not in the scene yet: nothing to show.
std::optional<int> PlayerValue(bool /*cash*/) { return std::nullopt; }

}  // namespace

std::optional<int> HudReadout::PlayerCash() { return Custom().cash ? Custom().cash() : PlayerValue(true); }
std::optional<int> HudReadout::PlayerExp() { return Custom().exp ? Custom().exp() : PlayerValue(false); }
void HudReadout::SetSource(Source source) { Custom() = std::move(source); }
