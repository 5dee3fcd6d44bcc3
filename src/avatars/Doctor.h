#pragma once
// A room's worker: sent to its action spot and back like any NPC.
#include "avatars/NPC.h"

class Doctor : public NPC {};
