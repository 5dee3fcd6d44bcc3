#pragma once
// Holds the text of a path table that the hospital keeps with its scene. Nothing reads the table
// yet; an empty one is reported when the scene starts, since it means the scene data was lost.
#include <string>

#include "platform/Component.h"

class UnicomLineManager : public engine::Behaviour {
public:
    std::string m_Data;

    void Start() override;
};
