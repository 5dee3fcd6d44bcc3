#pragma once
// Money changing hands with the player: what a pad may take, paying it, and earning.
//
// A cash buff raises what the player's cash reads while it runs (Avatar::cash() adds it), but the
// bonus is no money: it is never paid out and never stored. So every payment and every earning
// moves the stored cash by exactly the amount that changed hands, a payment takes at most the
// stored cash, and when the buff ends the player holds exactly what was earned minus what was
// paid. (Writing `set_cash(cash() - price)` instead would store the bonus for good.)
class Avatar;

namespace PlayerWallet {

// What the player can pay now: the stored cash, never below 0 (a buff's bonus not included).
int Spendable(const Avatar& avatar);
// Takes `amount` (at most Spendable; nothing for 0 or less) from the stored cash and answers
// what was taken.
int Pay(Avatar& avatar, int amount);
// Adds `amount` (nothing for 0 or less) to the stored cash; the sum stops at the largest int
// rather than wrapping round.
void Earn(Avatar& avatar, int amount);

}  // namespace PlayerWallet
