#pragma once
// The choice buttons of the treatment's popups. A replacement-tooth button (in "Tooth1Select" or
// "Tooth2Select") puts its tooth where the pliers pulled a rotten one; once both gaps are filled
// the complaint is done. A tool popup's choice (a colour, a sticker, a brace, a thermometer)
// applies itself to the tool and then starts the tool's wait or ends its turn.
#include <string>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace DentistGame {

class HoldItemOverItem;

class ToothPopup : public engine::Behaviour {
public:
    engine::ObjectRef<HoldItemOverItem> clampItem;  // the pliers
    engine::ObjectRef<engine::GameObject> popup;    // "Tooth1Select" or "Tooth2Select"

    // Bound to the button's click.
    void ToothSelected();
    // A popup shown again takes a choice again.
    void OnEnable() override;
};

class PopupItem : public engine::Behaviour {
public:
    engine::ObjectRef<engine::GameObject> itemForThisPopup;
    std::string popupItemSprite, popupItemSprite2;
    glm::vec4 popupItemColor{1.0f};
    bool needsWaitTime = false;
    float timeWait = 0.0f;
    engine::ObjectRef<engine::GameObject> popup;

    // Bound to the button's click.
    void PopupItemClicked();
    // Every choice is open to the player: the watch-a-video badge goes.
    void Awake() override;
};

}  // namespace DentistGame
