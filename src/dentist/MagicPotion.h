#pragma once
// The magic-potion panel that charges a tool before its first use. Three wanted potions (the
// missions, three different kinds of the eight) are shown above a row of eight bottles, one per
// kind; the player drags bottles into the blender. A bottle that matches an open mission ticks it;
// any other bottle (also one whose mission is already ticked) spoils the brew, and all three
// missions are drawn anew. While a bottle pours, every bottle is locked and the close button too.
// With all three ticked the tool swaps to its charged graphics and works as any other; the
// automatic-maker button pours the missing kinds by itself.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/ui/EventData.h"

namespace engine {
class Button;
class Image;
class RectCollider2D;
}  // namespace engine

namespace DentistGame {

class HoldItemOverItem;
class ItemDragScript;

class MagicPotionManager : public engine::Behaviour {
public:
    static constexpr int kKinds = 8;

    std::vector<engine::ObjectRef<engine::GameObject>> missionItems;
    std::vector<std::string> allPotions;  // sprite names, by potion kind
    std::vector<engine::ObjectRef<engine::GameObject>> potionObjects;
    std::vector<int> indices, usedIndices;
    float potionsDraggingSpeed = 14.0f, potionsReturningSpeed = 10.0f;
    bool firstTimeStarted = false;
    bool pouringSequenceStarted = false;
    engine::ObjectRef<engine::Image> liquidImage1, liquidImage2, liquidImage3;
    engine::ObjectRef<engine::GameObject> liquidParticle, puffParticleHolder;
    engine::ObjectRef<engine::GameObject> potionPouringPosition;
    bool gameStarted = false;
    engine::ObjectRef<engine::Button> closeButton;
    engine::ObjectRef<HoldItemOverItem> item;
    engine::ObjectRef<engine::GameObject> clickBlocker;
    engine::ObjectRef<engine::GameObject> blender;
    engine::ObjectRef<engine::GameObject> closeButtonFinishedAnimationHolder;
    bool makingPotionAutomatically = false;
    bool gameFinished = false;
    engine::ObjectRef<engine::GameObject> makePotionAutomaticallyButton;
    engine::ObjectRef<engine::Image> potionLockImage;
    std::string potionAutoUnlockedSprite;

    // The running game (the panel opened last), or null.
    static MagicPotionManager* magicPotionManager() { return s_Manager.get(); }

    // The set-up: bottles prepared, the first missions drawn (after a short settle).
    void StartGame();
    // A bottle of kind `index` has been poured.
    void CheckIfPotionIsMission(int index);
    void CheckIfGameIsFinished();
    // The first missions, or after a spoiled brew the puff and three new ones.
    void RestartMissionPotions();
    void ChangeLiquidColor(const glm::vec4& c);
    void GameCompleted();
    void MakePotionAutomatically();
    // True when no bottle is pouring.
    bool CheckIfAtLeastOnePotionIsPouring() const;
    // The controls of the panel.
    void WatchVideoForAutomaticalyCreatePotion();
    void OnMiniGameClosed();
    void BlockClicks();
    void UnblockClicks();
    void SetCloseInteractable(bool on);

    void OnEnable() override;
    void OnDestroy() override;

private:
    void DrawMissions();
    engine::Routine SetUpRoutine();
    engine::Routine SpoiledBrewRoutine();
    engine::Routine ColourRoutine(glm::vec4 c);
    engine::Routine MakerRoutine();
    engine::Routine CompletionRoutine();

    static inline engine::ObjectRef<MagicPotionManager> s_Manager;
};

// A bottle (potion true) or a mission display (potion false).
class PotionScript : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    int potionIndex = 0;
    bool potion = true;
    bool potionUsed = false;
    glm::vec3 startPosition{0.0f};
    bool holdingThisPotion = false;
    float startSpeed = 0.0f;
    bool pouring = false;
    // The start colour of the bottle's stream: the blender takes it on when the bottle pours.
    glm::vec4 streamColour{1.0f};
    // A mission display's tick, shown once its potion is in the blender.
    engine::ObjectRef<engine::GameObject> tick;

    // Carries the bottle to the blender's pouring place and pours it.
    void GoToPouringPositionAndPour();
    // A mission display: ticked (or not), with its look.
    void SetUsed(bool used, bool atOnce = false);
    // The bottle lets go and flies back to its place.
    void Release();
    // Whether a drag may take the bottle now: no pour and no automatic maker running.
    static bool BottlesFree();

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    void OnTriggerEnter(engine::GameObject* other) override;
    void OnEnable() override;
    void Start() override;

    ItemDragScript* drag() const;
    engine::RectCollider2D* body() const;

private:
    engine::Routine PourRoutine();
    bool m_Started = false;
};

}  // namespace DentistGame
