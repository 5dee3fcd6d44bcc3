#pragma once
// The frame-time display: the smoothed frame time and rate in red, in the bottom right corner of
// the screen, in screen pixels (h = 2% of the screen height) over everything else. It carries its
// own overlay canvas, so it shows in every scene and goes with its object.
#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace engine {
class Text;
}

class FPSIndicator : public engine::Behaviour {
public:
    float deltaTime = 0.0f;

    // "{0:0.0} ms ({1:0.} FPS)" filled from the smoothed frame time.
    static std::string Text(float deltaTime);
    // The label's height in pixels for a screen height: 2% of it, in whole pixels.
    static int LabelHeight(int screenHeight) { return screenHeight * 2 / 100; }

    engine::Text* label() const { return m_Label.get(); }

    void Awake() override;
    void Update() override;

private:
    void Layout();
    engine::ObjectRef<engine::Text> m_Label;
    int m_LaidOutWidth = -1;
    int m_LaidOutHeight = -1;
};
