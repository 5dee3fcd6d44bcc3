#pragma once
// Lays its children out in one column (or row) of equal items, and sizes itself to hold them:
// `itemSpacing` between the items and at both ends, each item as tall (or wide) as the first child
// is at scale 1. It waits for the end of the frame first, so children added this frame count.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"

namespace DentistGame {

class DynamicContentSize : public engine::Behaviour {
public:
    bool isVertical = true;
    float itemSpacing = 10.0f;
    float itemSize = 0.0f;  // found from the first child

    // Starts the layout (a timed routine: it runs at the end of this frame).
    void SetSizeAndChildern();
    // The layout itself, at once.
    void Layout();

private:
    engine::Routine LayoutAtEndOfFrame();
};

// Swaps the pictures of a tree from one set of sprites to another: wherever an image shows the
// i-th sprite of the old set, it gets the i-th of the new one (a screen re-dressed for a season).
class TestisZaMenjanjeSprajtova : public engine::Behaviour {
public:
    // The two sets, by sprite name ("dentist/x"), parallel.
    std::vector<std::string> oldSprites;
    std::vector<std::string> newSprites;

    void Start() override { SetujSprajt(gameObject()); }
    // Swaps in `obj` and then in each of its children, depth first.
    void SetujSprajt(engine::GameObject* obj);
};

}  // namespace DentistGame
