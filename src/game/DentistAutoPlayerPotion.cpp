// The automatic player's hand at the potion panel: it reads the wanted potions off their cards and
// carries the bottle of each into the blender, as a person would, then closes the panel.
#include "game/DentistAutoPlayer.h"

#include "dentist/HoldItemOverItem.h"
#include "dentist/ItemDragScript.h"
#include "dentist/MagicPotion.h"
#include "dentist/Menu.h"
#include "dentist/SmallTools.h"
#include "platform/ui/Button.h"

using DentistGame::MagicPotionManager;
using DentistGame::PotionScript;

namespace {
// Pixels the hand moves in one fixed step while it carries a bottle.
constexpr float kBottleSpeed = 18.0f;
// Fixed steps a press on a bottle may take to grab it before the hand tries again.
constexpr int kBottleGrabPatience = 25;
}  // namespace

bool DentistAutoPlayer::ChargeTool(DentistGame::HoldItemOverItem& tool) {
    auto* click = tool.gameObject()->GetComponent<DentistGame::ClickItem>();
    if (!click || !click->enabled() || click->miniGameCompleted) return false;
    m_Doing = "charge";
    Tap(tool.gameObject());
    return true;
}

bool DentistAutoPlayer::PlayPotionPanel() {
    MagicPotionManager* gm = MagicPotionManager::magicPotionManager();
    if (!gm || !gm->gameObject()->activeInHierarchy()) {
        m_CarryingBottle = false;
        return false;
    }
    m_Tool = nullptr;
    // A panel on its way out is left to close.
    if (auto* menu = gm->GetComponent<DentistGame::Menu>(); menu && !menu->IsOpen()) {
        m_Doing = "wait";
        if (m_Hand.held()) m_Hand.Release();
        m_CarryingBottle = false;
        return true;
    }
    if (gm->gameFinished) {
        m_Doing = "close";
        engine::Button* close = gm->closeButton.get();
        if (m_CarryingBottle || !close || !close->interactable()) {
            if (m_Hand.held()) m_Hand.Release();
            m_CarryingBottle = false;
            m_TapStep = 0;
            return true;
        }
        Tap(close->gameObject());
        return true;
    }
    // While a bottle pours (or the brew is spoiled and new missions come) the bottles are locked.
    if (!gm->gameStarted || gm->pouringSequenceStarted || gm->makingPotionAutomatically) {
        m_Doing = "wait";
        if (m_Hand.held()) m_Hand.Release();
        m_CarryingBottle = false;
        return true;
    }
    PotionScript* wanted = nullptr;
    for (auto& m : gm->missionItems)
        if (engine::GameObject* go = m.get())
            if (auto* p = go->GetComponent<PotionScript>(); p && !p->potionUsed && !wanted) wanted = p;
    const int kind = wanted ? wanted->potionIndex : -1;
    engine::GameObject* bottle =
        kind >= 0 && kind < static_cast<int>(gm->potionObjects.size()) ? gm->potionObjects[static_cast<std::size_t>(kind)].get() : nullptr;
    auto* potion = bottle ? bottle->GetComponent<PotionScript>() : nullptr;
    auto* drag = bottle ? bottle->GetComponent<DentistGame::ItemDragScript>() : nullptr;
    glm::vec2 bottleAt, blenderAt;
    if (!potion || !drag || !PointerHand::ScreenCentre(bottle, bottleAt) || !PointerHand::ScreenCentre(gm->blender.get(), blenderAt)) {
        m_Doing = "wait";
        return true;
    }
    m_Doing = "potion";
    if (!m_CarryingBottle) {
        m_TapStep = 0;
        // The bottle is taken from its place on the shelf, not on its way back there.
        if (m_Hand.held()) m_Hand.Release();
        else if (!drag->returningToStartPosition && m_Hand.MoveTowards(bottleAt, kBottleSpeed * 2.0f)) {
            m_Hand.Press();
            m_CarryingBottle = true;
            m_BottleWait = 0;
        }
        return true;
    }
    // The press reaches the bottle at the next frame: only a bottle that is held is carried.
    if (!drag->isHoldingItem || !potion->holdingThisPotion) {
        if (++m_BottleWait > kBottleGrabPatience) {
            m_Hand.Release();
            m_CarryingBottle = false;
        }
        return true;
    }
    m_BottleWait = 0;
    m_Hand.MoveTowards(blenderAt, kBottleSpeed);
    return true;
}
