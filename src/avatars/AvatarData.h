#pragma once
// A marker on character templates; it carries nothing and does nothing.
#include "platform/Component.h"

class AvatarData : public engine::Behaviour {};
