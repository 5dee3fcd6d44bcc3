#pragma once
// The small behaviours beside the tools and the mini-game panels: a mini-game's phase report, a
// tool that needs its mini-game played first, the sticker and tooth-colour tools with their
// choices, and an animation-event receiver that removes objects.
#include <string>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/ui/EventData.h"

namespace engine {
class Image;
}

namespace DentistGame {

class ItemGame : public engine::Behaviour {
public:
    bool partOfPhase = false;
    // A mini-game has ended: the phase counts it, and the patient is pleased.
    void GameFinished();
};

class ClickItem : public engine::Behaviour, public engine::IPointerDownHandler {
public:
    engine::ObjectRef<engine::GameObject> actualItemGraphics;
    engine::ObjectRef<engine::GameObject> miniGameNotPlayedGraphics;
    bool miniGameCompleted = false;
    engine::ObjectRef<engine::GameObject> miniGamePanel;

    void SwapGraphicsWhenMiniGameIsCompleted();
    void OnPointerDown(engine::PointerEventData& data) override;
    void Start() override;
};

class StickerTool : public engine::Behaviour {
public:
    bool isStickerTool = false;
    glm::vec4 toothColor{1.0f};
    engine::ObjectRef<engine::Image> stickerImageHolder;

    void Start() override;
    void OnTriggerEnter(engine::GameObject* other) override;
};

class ColorStickerSelector : public engine::Behaviour {
public:
    bool isSticker = false;
    std::string stickerSprite;
    engine::ObjectRef<engine::GameObject> tool;
    void SetStickerOrColor();
};

class ObjectEvents : public engine::Behaviour {
public:
    void DestroyParent();
    void DestroyObject();
};

}  // namespace DentistGame
