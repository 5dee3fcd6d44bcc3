#pragma once
// What the dentist animations call at their marked moments: sounds, the thermometer's reading,
// opening a popup, drawing above the neighbours, clearing a picture.
#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace DentistGame {

class AnimEvents : public engine::Behaviour {
public:
    double thermometerValue = 36.0;
    engine::ObjectRef<engine::Text> thermometerText;
    engine::ObjectRef<engine::Image> objectImage;
    std::string transparentSprite;

    void PlayButtonClickSound(bool play);
    void PlaySound(const std::string& name);
    void AddValueToThemometer();
    void SetOrderInLayer();
    void OpenPopup(int index);
    void SetImageToBeTransparent();
    void PlayBurgijaSound();
    void StopBurgijaSound();
    void PlayVadjenjeZuba();

    // The reading shown: one decimal place, ties to even, no trailing zero ("36.4", "37").
    static std::string ThermometerText(double value);
};

}  // namespace DentistGame
