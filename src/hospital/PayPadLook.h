#pragma once
// How a pay pad looks and where it hears the player: a flat plate on the floor with a world-space
// canvas lying on it that carries the price, "LV.n" or a padlock, a frame per level look, and the
// radial fill that sweeps round while the player stands on it. The look is the floor plan's.
#include "hospital/EconomyLooks.h"

class ModelChangeTrigger;

// Gives `pad` (on its own object, posed on the floor) its plate, canvas, texts, lock, level looks,
// fill bar and trigger volume, and wires the pad's fields to them.
void BuildPayPad(ModelChangeTrigger* pad, const PayPadLook& look = {});
