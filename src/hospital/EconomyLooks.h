#pragma once
// How the economy's things look, as the floor plan gives them ("payPad" and "money" in
// assets/layouts/hospital.json): the pay pads on the floor and the bills of the money stacks.
// The defaults are those of a plain pad and a plain bill.
#include <vector>

#include <glm/glm.hpp>

struct PayPadLook {
    glm::vec2 size{1.8f, 1.8f};  // metres across (x) and deep (z); also the trigger's footprint
    glm::vec4 plateColour{0.16f, 0.2f, 0.26f, 1.0f};
    glm::vec4 fillColour{0.36f, 0.85f, 0.45f, 0.85f};
    glm::vec4 textColour{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 lockColour{1.0f, 0.8f, 0.25f, 1.0f};
    // The frame of the pad while it offers level i; one look per level the pads can offer.
    std::vector<glm::vec4> levelColours{{0.55f, 0.8f, 1.0f, 1.0f}, {0.45f, 0.9f, 0.55f, 1.0f},
                                        {1.0f, 0.75f, 0.3f, 1.0f}, {0.95f, 0.45f, 0.85f, 1.0f}};
};

// A flat box standing in a stack place, before the stack stretches its height by 2.5.
struct MoneyLook {
    glm::vec3 size{0.5f, 0.05f, 0.3f};  // metres: the long side along the bill's x
    glm::vec4 colour{0.38f, 0.74f, 0.4f, 1.0f};
    glm::vec4 bandColour{0.93f, 0.96f, 0.85f, 1.0f};  // the paper band round its middle
};
