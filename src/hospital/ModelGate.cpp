/*
 * Keeps every avatar inside the trigger in one list, duplicates included, and fires an animator
 * trigger only when m_IsOpen flips.
 */
#include "hospital/ModelGate.h"

#include <algorithm>

#include "platform/Animator.h"

void ModelGate::Start() {
    ModelCore::Start();
    m_IsOpen = false;
    m_Animator = GetComponent<engine::Animator>();
}

void ModelGate::EnterByAvatar(Avatar* avatar) {
    m_InAreanAvatar.push_back(avatar);
    if (m_IsOpen) return;
    m_IsOpen = true;
    if (m_Animator) m_Animator->SetTrigger(kOpenTrigger);
}

void ModelGate::ExitByAvatar(Avatar* avatar) {
    auto it = std::find(m_InAreanAvatar.begin(), m_InAreanAvatar.end(), avatar);
    // Removes a single entry, so an avatar listed twice still holds the door open.
    if (it != m_InAreanAvatar.end()) m_InAreanAvatar.erase(it);
    if (!m_IsOpen || !m_InAreanAvatar.empty()) return;
    m_IsOpen = false;
    if (m_Animator) m_Animator->SetTrigger(kCloseTrigger);
}

void ModelGate::DoUpdate(float) { CheckIsInPlayerSight(); }
