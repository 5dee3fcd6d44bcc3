#pragma once
// How a pay pad looks and where it hears the player: a flat plate on the floor with a world-space
// canvas lying on it that carries the price, "LV.n" or a padlock, a frame per level look, and the
// radial fill that sweeps round while the player stands on it. The numbers are the floor plan's
// ("payPad" in assets/layouts/hospital.json); the defaults here are those of a plain pad.
#include <vector>

#include <glm/glm.hpp>

class ModelChangeTrigger;

struct PayPadLook {
    glm::vec2 size{1.8f, 1.8f};                 // metres across (x) and deep (z); also the trigger
    glm::vec4 plateColour{0.16f, 0.2f, 0.26f, 1.0f};
    glm::vec4 fillColour{0.36f, 0.85f, 0.45f, 0.85f};
    glm::vec4 textColour{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 lockColour{1.0f, 0.8f, 0.25f, 1.0f};
    // The frame of the pad for level i (the pad offers level i); the last repeats past the end.
    std::vector<glm::vec4> levelColours{{0.55f, 0.8f, 1.0f, 1.0f}, {0.45f, 0.9f, 0.55f, 1.0f},
                                        {1.0f, 0.75f, 0.3f, 1.0f}, {0.95f, 0.45f, 0.85f, 1.0f}};
    int levelLooks = 4;  // how many level looks the pad carries (levels 0 .. levelLooks - 1)
};

// Gives `pad` (on its own object, posed on the floor) its plate, canvas, texts, lock, level looks,
// fill bar and trigger volume, and wires the pad's fields to them.
void BuildPayPad(ModelChangeTrigger* pad, const PayPadLook& look = {});
