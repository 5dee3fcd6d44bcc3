#pragma once
// A patient: walks in, queues, is treated, pays and leaves. Everything it does is an NPC's.
#include "avatars/NPC.h"

class Customer : public NPC {};
