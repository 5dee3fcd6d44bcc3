// The automatic player's hand in the X-ray tool's bone puzzle: each loose piece pressed, carried
// to the gap of its own bone index until it snaps in, and let go; then the close button.
#include "dentist/BonePuzzle.h"
#include "dentist/HoldItemOverItem.h"
#include "game/DentistAutoPlayer.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"

using DentistGame::BonePartScript;
using DentistGame::BonePuzzleManager;

namespace {
// Pixels the hand moves in one fixed step while it carries a piece.
constexpr float kBoneSpeed = 18.0f;
// Fixed steps a press on a piece may take to reach it before the hand tries again.
constexpr int kGrabPatience = 25;

// The gap a piece goes to: a place of its bone index beside it.
BonePartScript* PlaceFor(const BonePartScript& piece) {
    engine::Transform* board = piece.transform()->parent();
    if (!board) return nullptr;
    for (int i = 0; i < board->childCount(); ++i)
        if (auto* p = board->GetChild(i)->gameObject()->GetComponent<BonePartScript>(); p && !p->part && p->boneIndex == piece.boneIndex)
            return p;
    return nullptr;
}
}  // namespace

bool DentistAutoPlayer::PlayBonePanel() {
    BonePuzzleManager* gm = BonePuzzleManager::bonePuzzleManager();
    if (!gm || !gm->gameObject()->activeInHierarchy()) {
        m_Bone = nullptr;
        return false;
    }
    m_Tool = nullptr;
    auto letGo = [this] {
        m_Hand.Release();
        m_BoneLetGo = engine::Time::frameCount();
    };
    if (gm->completed()) {
        m_Bone = nullptr;
        engine::Button* close = gm->closeButton.get();
        m_Doing = close && close->interactable() ? "close" : "wait";
        if (m_Doing == "close") Tap(close->gameObject());
        else if (m_Hand.held()) letGo();
        return true;
    }
    BonePartScript* piece = m_Bone.get();
    if (piece && piece->boneMatched) {
        // In its gap: the finger comes up.
        if (m_Hand.held()) letGo();
        m_Bone = piece = nullptr;
    }
    if (!piece) {
        m_Doing = "wait";
        // The press that brought the X-ray tool here is let go first.
        if (m_Hand.held()) {
            letGo();
            return true;
        }
        if (!gm->gameStarted) return true;
        for (auto& ref : gm->boneParts)
            if (engine::GameObject* go = ref.get())
                if (auto* p = go->GetComponent<BonePartScript>(); p && !p->boneMatched && !p->moving()) {
                    piece = p;
                    break;
                }
        if (!piece) return true;
        m_Bone = piece;
        m_BoneWait = 0;
    }
    BonePartScript* place = PlaceFor(*piece);
    glm::vec2 pieceAt, placeAt;
    if (!place || !PointerHand::ScreenCentre(piece->gameObject(), pieceAt) || !PointerHand::ScreenCentre(place->gameObject(), placeAt)) {
        m_Doing = "wait";
        return true;
    }
    m_Doing = "bone";
    if (!m_Hand.held()) {
        // A finger is up for a frame at least before it presses again: the panel must see the
        // press in its frame, and several fixed steps can fall in one.
        if (m_Hand.MoveTowards(pieceAt, kBoneSpeed * 2.0f) && engine::Time::frameCount() > m_BoneLetGo + 1) m_Hand.Press();
        return true;
    }
    if (!piece->holdingThisPart) {
        // The press reaches the piece at the next frame; one that never takes is tried again.
        if (++m_BoneWait > kGrabPatience) {
            letGo();
            m_Bone = nullptr;
        }
        return true;
    }
    m_BoneWait = 0;
    // Steer by the piece, not the pointer: the piece trails the pointer.
    const glm::vec2 miss = placeAt - pieceAt;
    const float len = glm::length(miss);
    m_Hand.Nudge(len > kBoneSpeed ? miss * (kBoneSpeed / len) : miss * 0.5f);
    return true;
}
