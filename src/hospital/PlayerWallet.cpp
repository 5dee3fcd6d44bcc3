/*
 * Reads and writes the stored cash in currentProperty for both payments and earnings, so a buff's
 * bonus never gets into the sums.
 */
#include "hospital/PlayerWallet.h"

#include <algorithm>
#include <limits>

#include "avatars/Avatar.h"

namespace PlayerWallet {

int Spendable(const Avatar& avatar) { return std::max(0, avatar.currentProperty.cash()); }

int Pay(Avatar& avatar, int amount) {
    const int taken = std::clamp(amount, 0, Spendable(avatar));
    if (taken > 0) avatar.set_cash(avatar.currentProperty.cash() - taken);
    return taken;
}

void Earn(Avatar& avatar, int amount) {
    if (amount <= 0) return;
    // Added in 64 bits, because an int sum could overflow before the cap applies.
    const long long sum = static_cast<long long>(avatar.currentProperty.cash()) + amount;
    avatar.set_cash(static_cast<int>(std::min<long long>(sum, std::numeric_limits<int>::max())));
}

}  // namespace PlayerWallet
