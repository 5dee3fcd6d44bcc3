#pragma once
// The room's own pay pad: its unlock and its levels.
#include "hospital/ModelChangeTrigger.h"

class ModelRoomChangeTrigger : public ModelChangeTrigger {};
