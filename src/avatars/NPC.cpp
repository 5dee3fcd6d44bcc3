/*
 * Walks a character in one of two ways: straight along a list of points, or with the path mover. A
 * MoveTo or MoveToByAI call picks the way and ends the other, OnUpdate advances it, and arrival
 * sets the character idle before the listeners run, so they can send it on at once. After the
 * step, OnUpdate syncs the trigger body and then takes or returns the figure by distance to the
 * player. Init and Remove both clear the errand, since characters are pooled.
 */
#include "avatars/NPC.h"

#include <utility>

#include "avatars/AvatarFigure.h"
#include "avatars/AvatarManager.h"
#include "avatars/AvatarMoveStep.h"
#include "avatars/AvatarTriggerBody.h"
#include "avatars/NavAgent.h"
#include "avatars/PlayerManager.h"
#include "data/GameSettings.h"
#include "framework/Pool.h"
#include "platform/GameObject.h"
#include "platform/PathMover.h"
#include "platform/Transform.h"

// Forgets the room as well, so a room has to be set after Init, not before.
void NPC::Init() {
    m_OnArrive.RemoveAllListeners();
    Avatar::Init();
    m_Show = true;
    m_WorkingInAction = -1;
    m_IsAIMove = false;
    m_Room = nullptr;
    auto* agent = GetComponent<NavAgent>();
    m_Ai = agent ? &agent->mover : nullptr;
    m_TriggerBody = GetComponent<AvatarTriggerBody>();
    const float sight = GameSettings::GetInstance().playerSightDistance;
    // Squared once here for the sight test: 22 gives 484, the field's default.
    m_PlayerSightDistance = sight * sight;
}

float NPC::moveSpeed() const {
    if (m_Room)
        if (const NPCLevelupData* level = m_Room->currentNPCLevelup()) return level->moveSpeed;
    return Avatar::moveSpeed();
}

// Changes the character's own speed, which moveSpeed() does not read while the room supplies a
// level record.
void NPC::set_moveSpeed(float value) { Avatar::set_moveSpeed(value); }

float NPC::actionTime() const {
    if (m_Room)
        if (const NPCLevelupData* level = m_Room->currentNPCLevelup()) return level->actionTime;
    return Avatar::actionTime();
}

void NPC::set_actionTime(float value) { Avatar::set_actionTime(value); }

void NPC::MoveTo(const glm::vec3& poisiton) {
    m_IsAIMove = false;
    actionState = AvatarActionState::move;
    FigureMove();
    // A set `m_HasLine` means at least one point is left, which front() below relies on. Points
    // wait while the state is anything but move.
    if (!m_HasLine) {
        m_Line.clear();
        m_HasLine = true;
    }
    // Added to a walk under way, the point goes last and onArrive fires only after it; otherwise
    // it starts a new list.
    m_Line.push_back(poisiton);
}

void NPC::MoveTo(const std::vector<glm::vec3>& line) {
    if (line.empty()) return;
    m_IsAIMove = false;
    // Copied into the list's own memory, which is kept from errand to errand.
    m_Line.assign(line.begin(), line.end());
    m_HasLine = true;
    actionState = AvatarActionState::move;
    FigureMove();
}

void NPC::MoveToByAI(const glm::vec3& poisiton) {
    m_HasLine = false;
    m_Line.clear();
    if (!m_Ai) return;
    m_Ai->set_enabled(true);
    m_IsAIMove = true;
    m_Ai->set_isStopped(false);
    m_Ai->set_canSearch(true);
    // The mover is given its speed once per errand, while a walk along points asks moveSpeed()
    // each frame.
    m_Ai->set_speed(moveSpeed());
    m_Ai->set_destination(poisiton);
    actionState = AvatarActionState::move;
    FigureMove();
}

void NPC::AIReachedDestination() {
    if (m_Ai) {
        m_Ai->set_isStopped(true);
        m_Ai->set_canSearch(false);
    }
    m_IsAIMove = false;
    if (m_Ai) m_Ai->set_enabled(false);
    actionState = AvatarActionState::idle;
    FigureIdle();
    // Must stay last: a listener may call MoveToByAI, and stopping the mover after that would
    // cancel the new errand.
    m_OnArrive.Invoke();
}

void NPC::SetIdle() {
    actionState = AvatarActionState::idle;
    FigureIdle();
}

void NPC::DOShow() {
    // Set even when no figure can be made, so UpdateSight does not try again each frame but only
    // after the character has been out of sight.
    m_Show = true;
    if (figure || figureID.empty()) return;
    engine::GameObject* go = Pool::Spawn(figureID, AvatarManager::poolID, transform());
    if (!go) return;
    figure = go->GetComponent<AvatarFigure>();
    if (!figure) {
        // A template without a figure behaviour cannot be animated; give it straight back.
        Pool::Remove(go);
        return;
    }
    figure->Init();
    FigureIdle();
}

void NPC::DOHide() {
    m_Show = false;
    if (!figure) return;
    Pool::Remove(figure->gameObject());
    figure = {};
}

void NPC::AnimationShow(std::function<void()> onComplete) {
    actionState = AvatarActionState::action;
    if (!figure) {
        // Idle is set before the callback on both paths, so a move ordered in it keeps its state.
        actionState = AvatarActionState::idle;
        if (onComplete) onComplete();
        return;
    }
    figure->AnimationShow([this, done = std::move(onComplete)] {
        actionState = AvatarActionState::idle;
        if (done) done();
    });
}

void NPC::Remove() {
    if (m_Ai) {
        m_Ai->set_isStopped(true);
        m_Ai->set_canSearch(false);
        m_Ai->set_enabled(false);
    }
    // The sender of this errand must not hear the arrivals of the next one.
    m_OnArrive.RemoveAllListeners();
    m_IsAIMove = false;
    // A pooled character comes back for a new errand: it must not walk the rest of this one.
    m_HasLine = false;
    m_Line.clear();
    Avatar::Remove();
}

void NPC::OnUpdate(float deltaTime) {
    engine::Transform* t = transform();

    if (m_HasLine && actionState == AvatarActionState::move) {
        glm::vec3 out;
        bool arrive = false;
        AvatarMoveStep::DO(t->position(), m_Line.front(), deltaTime, moveSpeed(), out, arrive);
        t->set_position(out);
        if (arrive) {
            m_Line.erase(m_Line.begin());
            if (m_Line.empty()) {
                m_HasLine = false;
                actionState = AvatarActionState::idle;
                FigureIdle();
                // A listener that calls MoveToByAI here gets the mover's first step in this same
                // update.
                m_OnArrive.Invoke();
            }
        }
    }

    if (m_Ai) {
        if (m_IsAIMove) {
            // The mover walks here, inside the hospital's step, so pausing the hospital stops it.
            glm::vec3 p = t->position();
            const glm::vec3 before = p;
            m_Ai->Step(NavAgent::navMesh(), p, deltaTime);
            if (p != before) t->set_position(p);
            // Arrival leaves the move state, so one trip reports once.
            if (actionState == AvatarActionState::move && m_Ai->reachedDestination()) AIReachedDestination();
        } else if (m_Ai->enabled()) {
            // Reached when MoveTo took over from a path walk, which clears only the flag and
            // leaves the mover on.
            m_Ai->set_enabled(false);
        }
    }

    // Wherever the step put the character (a queue, the path finder, a room placing it), the
    // rooms' volumes hear it from there.
    if (m_TriggerBody) m_TriggerBody->Sync();
    UpdateSight();
}

void NPC::UpdateSight() {
    engine::Transform* anchor = s_SightAnchor;
    if (!anchor)
        if (PlayerManager* player = PlayerManager::GetInstance()) anchor = player->transform();
    bool inSight = true;
    if (anchor) AvatarMoveStep::DOInSight(anchor->position(), transform()->position(), m_PlayerSightDistance, inSight);
    // Acts only when sight changes, so a figure is spawned or returned once per crossing.
    if (inSight && !m_Show) DOShow();
    else if (!inSight && m_Show) DOHide();
}
