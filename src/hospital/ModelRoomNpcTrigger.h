#pragma once
// A marker on the object whose volume stands for a room's doctor post; it does nothing and nothing
// reads it. Kept so a scene can tag that volume without a behaviour of its own.
#include "platform/Component.h"

class ModelRoomNpcTrigger : public engine::Behaviour {};
