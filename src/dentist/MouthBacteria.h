#pragma once
// The mouth-mirror panel ("NailPanel1"): the mirror tool opens it, and it runs its sub-games:
// all of them, or one chosen once per treatment, as its content says. The sub-game every content
// has is the bacteria hunt: the inside of the mouth is dark, a light the player drags about shows
// the bacteria hiding there, and the player taps each one it shows to squash it. A bacterium
// outside the light cannot be tapped (it is not drawn and takes no touch). The other sub-games are
// held tools of their own (sub-items 10025-10027) with spots inside the panel, worked like the
// tools of the item bar; each reports the complaint when its spots are done.
//
// Squashing the last bacterium finishes the hunt: its check mark pops and the complaint is
// reported done. The hunt stands in the panel as a sub-tool too (`subitem`, no drag), so that
// whichever sub-game ends last finishes the mirror tool itself and shows the panel's close
// button. The treatment still waits for the panel to be closed.
#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "dentist/HoldItemOverItem.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/ui/EventData.h"

namespace engine {
class Text;
}

namespace DentistGame {

class MouthBacteriaItemGameManager : public engine::Behaviour {
public:
    static constexpr int kSubItemIds[3] = {10025, 10026, 10027};
    // What chosen() reads when the panel plays every sub-game.
    static constexpr int kAllSubGames = 4;

    engine::ObjectRef<engine::GameObject> rootObjectsForBacterias;
    float pointsForLevelComplete = 5.0f;
    engine::ObjectRef<HoldItemOverItem> parentItem;
    // The tool standing for the bacteria hunt inside the panel; none when the hunt is the panel's
    // only sub-game (then it counts as done once the hunt is).
    engine::ObjectRef<HoldItemOverItem> subitem;
    engine::ObjectRef<engine::Text> bacteriasNumberHolder;
    engine::ObjectRef<engine::GameObject> checkMark;
    engine::ObjectRef<engine::GameObject> closeButtonFinishedAnimationHolder;
    engine::ObjectRef<HoldItemOverItem> item1, item2, item3;
    engine::ObjectRef<engine::GameObject> item4;
    std::array<std::vector<engine::ObjectRef<engine::GameObject>>, 4> itemItems;
    std::array<engine::ObjectRef<engine::GameObject>, 4> itemDone;
    // Every sub-game is played (the panel is done when all are) instead of one drawn for the
    // treatment.
    bool allSubGames = false;

    static float points() { return s_Points; }
    static MouthBacteriaItemGameManager* gameManager() { return s_GameManager; }
    bool inited() const { return m_IsInited; }
    // The sub-game chosen at the first activation (0-2 a sub-tool, 3 the hunt, kAllSubGames all of
    // them), or -1; plays(k): whether sub-game k is played.
    int chosen() const { return m_Chosen; }
    bool plays(int k) const;
    bool completed() const { return m_Completed; }

    // A squash has reached the goal: the sub-game finishes (once).
    void GameCompleted();
    void StartGame() {}

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    friend class Bacteria;
    void ChooseSubGame();
    void AwakeSubGame(engine::GameObject* game, int k);
    void ShowRemaining();
    engine::Routine CompletionRoutine();

    static inline float s_Points = 0.0f;
    static inline MouthBacteriaItemGameManager* s_GameManager = nullptr;
    bool m_IsInited = false;
    bool m_Completed = false;
    int m_Chosen = -1;
};

// One bacterium: shown and tappable only while the light is over it.
class Bacteria : public engine::Behaviour, public engine::IPointerDownHandler {
public:
    bool alreadySquashed = false;
    bool visible() const { return m_Visible; }
    void set_visible(bool v);

    // A squash attempt (a press on the bacterium).
    void BacteriaClicked();

    void Awake() override;
    void OnTriggerEnter(engine::GameObject* other) override;
    void OnTriggerExit(engine::GameObject* other) override;
    void OnPointerDown(engine::PointerEventData& data) override;

private:
    bool m_Visible = false;
};

// The light: follows the pointer while held (never above the screen's top limit line) and glides
// back to where it rested when the panel opened.
class BlacknesDragScript : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    float draggingSpeed = 10.0f;
    bool isHoldingItem = false;
    glm::vec3 startPosition{0.0f};
    glm::vec3 offsetVector{0.0f};
    bool scaleWhenGrabbed = false;
    glm::vec3 scaleVector{1.0f};
    bool returnToStartPosition = false;
    bool returningToStartPosition = false;
    glm::vec2 topLimit{0.0f, 1e9f};

    void ItemDragAwake();
    void Drop();

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData&) override { Drop(); }
    void OnApplicationPause(bool) override { Drop(); }
    void Start() override;
    void Update() override;
};

// Something in the throat that can be tapped only while the light shows it: the box collider of
// its first child is on only then.
class ThroatObject : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::GameObject* other) override;
    void OnTriggerExit(engine::GameObject* other) override;
};

}  // namespace DentistGame
