// The automatic player's hand in the mouth-mirror panel: the held sub-tools over their spots, then
// the bacteria hunt under the light.
#include "game/DentistAutoPlayer.h"

#include "dentist/HoldItemOverItem.h"
#include "dentist/MouthBacteria.h"
#include "platform/Transform.h"

using DentistGame::Bacteria;
using DentistGame::HoldItemOverItem;
using DentistGame::MouthBacteriaItemGameManager;

namespace {
// Pixels the hand moves in one fixed step while it carries the light.
constexpr float kLightSpeed = 16.0f;
// How close (pixels) the light's centre comes to a bacterium before the hand lets it go.
constexpr float kLightReach = 8.0f;
// Fixed steps a press on the light may take to grab it before the hand tries again.
constexpr int kLightGrabPatience = 25;

engine::GameObject* FirstChild(engine::GameObject* go) {
    return go && go->transform()->childCount() > 0 ? go->transform()->GetChild(0)->gameObject() : nullptr;
}
}  // namespace

bool DentistAutoPlayer::PlayMirrorPanel() {
    MouthBacteriaItemGameManager* gm = MouthBacteriaItemGameManager::gameManager();
    if (!gm || !gm->gameObject()->activeInHierarchy()) {
        m_MovingLight = false;
        return false;
    }
    if (engine::GameObject* close = gm->closeButtonFinishedAnimationHolder.get(); close && close->activeInHierarchy()) {
        m_Tool = nullptr;
        m_Doing = "close";
        if (!m_MovingLight || !m_Hand.held()) Tap(close);
        else m_Hand.Release();
        m_MovingLight = false;
        return true;
    }
    // The sub-tools first, one after the other, as a person takes them from the panel's edge.
    HoldItemOverItem* sub = nullptr;
    for (HoldItemOverItem* t : {gm->item1.get(), gm->item2.get(), gm->item3.get()})
        if (!sub && t && HasWork(*t)) sub = t;
    if (sub) {
        m_MovingLight = false;
        if (m_Tool.get() != sub) {
            LetGo();
            m_Tool = sub;
            m_TapStep = 0;
            return true;
        }
        UseTool(*sub);
        return true;
    }
    if (m_Tool) LetGo();
    m_Tool = nullptr;
    engine::GameObject* root = gm->rootObjectsForBacterias.get();
    if (gm->completed() || !root || !gm->plays(3)) {
        m_Doing = "wait";
        return true;
    }
    Bacteria* next = nullptr;
    for (int i = 0; i < root->transform()->childCount() && !next; ++i)
        if (auto* b = root->transform()->GetChild(i)->gameObject()->GetComponent<Bacteria>(); b && !b->alreadySquashed) next = b;
    engine::GameObject* light = engine::GameObject::Find("BlacknessHolder");
    glm::vec2 at, lightAt;
    if (!next || !light || !PointerHand::ScreenCentre(FirstChild(next->gameObject()), at) ||
        !PointerHand::ScreenCentre(light, lightAt)) {
        m_Doing = "wait";
        return true;
    }
    if (next->visible() && !m_MovingLight) {
        m_Doing = "tap";
        Tap(FirstChild(next->gameObject()));
        return true;
    }
    m_Doing = "light";
    if (!m_MovingLight) {
        // Take the light by its middle.
        m_TapStep = 0;
        if (m_Hand.held()) m_Hand.Release();
        else if (m_Hand.MoveTowards(lightAt, kLightSpeed * 2.0f)) {
            m_Hand.Press();
            m_MovingLight = true;
        }
        return true;
    }
    // The press reaches the light at the next frame: only a light that is held is carried.
    auto* drag = light->GetComponent<DentistGame::BlacknesDragScript>();
    if (drag && !drag->isHoldingItem) {
        if (++m_LightWait > kLightGrabPatience) {
            m_LightWait = 0;
            m_Hand.Release();
            m_MovingLight = false;
        }
        return true;
    }
    m_LightWait = 0;
    m_Hand.MoveTowards(at, kLightSpeed);
    if (glm::distance(lightAt, at) < kLightReach && next->visible()) {
        m_Hand.Release();
        m_MovingLight = false;
    }
    return true;
}
