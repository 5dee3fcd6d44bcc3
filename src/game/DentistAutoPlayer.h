#pragma once
// The automatic player's hand on the dentist screen (and on the hospital's mini-game button). It
// plays only through the pointer, as a person with a mouse does: it taps the mini-game button when
// the hospital offers one, taps the open-mouth button, then for each tool presses on it, moves it
// over the spots still to do (rubbing where the tool rubs), and lets go once the tool is done or
// has dropped itself on a spot. It reads the screen as a player sees it: where things are, which
// spots are still there, which tool is frozen or on its way home.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/DentistPopupPlayer.h"
#include "game/PointerHand.h"
#include "platform/Component.h"
#include "platform/GameObject.h"

namespace DentistGame {
class BonePartScript;
class HoldItemOverItem;
class LevelManager;
class SideTool;
class TapingItem;
}  // namespace DentistGame

class DentistAutoPlayer : public engine::Behaviour {
public:
    // Whether it also taps the hospital's mini-game button when it shows.
    bool takeMiniGames = true;
    // Whether it watches the video that unlocks a locked side tool (once a treatment).
    bool unlockVideoTools = true;
    // Seconds of game time the button has been shown before the hand goes for it.
    float buttonDelay = 0.6f;
    // One treatment in every `leaveEvery` (0: none) is left through the quit button and its
    // dialog, as a person called away leaves one: which treatment of each run of that many is
    // drawn from the run's seed (in a stream of its own, so the game's draws stay as they were),
    // and so is the moment, a few seconds into the work. A treatment that ends before the hand
    // gets out hands the leave on to the next one. The standalone dentist scenario never leaves.
    // The hospital's automatic player leaves kLeaveEvery; a hand set down by itself plays through.
    static constexpr int kLeaveEvery = 8;
    int leaveEvery = 0;

    // What the hand does now (tests, the log): "", "button", "mouth", "grab", "work", "wait", "popup",
    // "light", "tap", "close", "bone", "leave".
    const std::string& doing() const { return m_Doing; }
    const PointerHand& hand() const { return m_Hand; }

    void FixedUpdate() override;

private:
    void PlayTreatment(DentistGame::LevelManager& lm);
    void TapMiniGameButton();
    // Taps the object: move there, press, let go. True once the tap is done.
    bool Tap(engine::GameObject* go);
    DentistGame::HoldItemOverItem* NextTool(DentistGame::LevelManager& lm) const;
    // Whether the tool shows and has a spot it may work now.
    static bool HasWork(const DentistGame::HoldItemOverItem& tool);
    // One step with the tool: grab it when it rests, then work its spots (a frozen tool, or one on
    // its way home, is waited for).
    void UseTool(DentistGame::HoldItemOverItem& tool);
    void Work(DentistGame::HoldItemOverItem& tool);
    void LetGo();
    // The mouth-mirror panel while it shows: works each sub-tool's spots, moves the light onto
    // each bacterium in turn and taps it, then taps the panel's close button. False when no panel
    // shows.
    bool PlayMirrorPanel();
    // The X-ray tool's bone puzzle while it shows: carries each loose piece to the gap of its bone
    // index, then taps the close button once the puzzle is done. False when no puzzle shows.
    bool PlayBonePanel();
    // Counts a treatment when it first shows and draws whether the hand leaves it.
    void NoteTreatment(DentistGame::LevelManager& lm);
    // Leaving a treatment drawn for it, once its moment has come and nothing covers the quit
    // button: taps the button, then the dialog's confirm button. False when the hand plays on.
    bool LeaveTreatment(DentistGame::LevelManager& lm);
    // The character selection while it shows: steps the carousel with its arrows to the newest
    // unlocked patient and taps it. False when no selection shows.
    bool PlayCharacterSelect();
    // The side-tools bar and the video popups of a locked tool (DentistAutoPlayerSideTools.cpp):
    // answers an open video popup, waits while a side tool works, takes the water away when some
    // stands in the mouth, asks once a treatment for the video of a locked tool and uses an
    // unlocked one once. False when there is nothing to do there.
    bool PlaySideTools(DentistGame::LevelManager& lm);
    // Carries the side tool in hand onto its place.
    bool CarrySideTool(DentistGame::SideTool& side);
    // A dressing tool whose two tools before it are not finished yet: a drop would be refused.
    static bool WaitsForOthers(const DentistGame::HoldItemOverItem& tool);
    // The potion panel while it shows: drags the bottle of each open mission into the blender, then
    // taps the close button. False when no panel shows.
    bool PlayPotionPanel();
    // A tool that waits for its mini-game is tapped (that opens the game); false for any other.
    bool ChargeTool(DentistGame::HoldItemOverItem& tool);
    // The stitching panel while it shows: leads the needle from each thread's start point to its
    // end point, then taps the panel's close button. False when no panel shows.
    bool PlayNeedlePanel();
    // The group's taping tools once the held ones are done: carries each onto its spot, then taps
    // it until it is done. False when none is left to do.
    bool PlayTapingTools(DentistGame::LevelManager& lm);

    PointerHand m_Hand;
    DentistPopupPlayer m_Popups;
    std::string m_Doing;
    std::vector<DentistGame::SideTool*> m_Sides;  // the bar's tools, gathered each frame into kept memory
    engine::ObjectRef<DentistGame::HoldItemOverItem> m_Tool;
    engine::ObjectRef<engine::GameObject> m_Target;
    float m_TargetTime = 0.0f;
    float m_ButtonShown = 0.0f;
    int m_TapStep = 0;
    long m_LastFrame = -1;  // the frame the hand last moved in
    int m_Wiggle = 0;
    bool m_MovingLight = false;
    int m_LightWait = 0;
    engine::ObjectRef<DentistGame::BonePartScript> m_Bone;
    int m_BoneWait = 0;
    long m_BoneLetGo = -10;
    // The side tools: the one in hand, and what this treatment has done with them.
    engine::ObjectRef<DentistGame::SideTool> m_Side;
    float m_SideTime = 0.0f;
    engine::ObjectRef<DentistGame::LevelManager> m_SideTreatment;
    bool m_AskedVideo = false;
    int m_VideoTaps = 0;
    bool m_UsedLockedTool = false;
    bool m_CarryingBottle = false;
    int m_BottleWait = 0;
    int m_NeedleStep = 0;
    int m_NeedleWait = 0;
    engine::ObjectRef<engine::GameObject> m_NeedleThread;
    engine::ObjectRef<DentistGame::TapingItem> m_Taping;
    engine::ObjectRef<DentistGame::LevelManager> m_Treatment;
    std::mt19937_64 m_LeaveRandom;
    bool m_LeaveSeeded = false;
    int m_Treatments = 0;     // treatments seen in this run
    int m_LeaveAt = -1;       // the one of the current run of `leaveEvery` to leave
    bool m_LeavePending = false;
    float m_LeaveAfter = 0.0f;   // seconds of play with the mouth open before the hand leaves
    float m_LeaveClock = 0.0f;
    float m_LeaveTrying = 0.0f;  // seconds spent on the way out of this treatment
};
