/*
 * Shows or hides an object by its distance to an anchor, switching its renderers rather than the
 * object itself. Start gathers the renderers, squares the sight distance and hides; later sight
 * checks call DOShow or DOHide, which subclasses extend, when the answer changes.
 */
#include "hospital/ModelCore.h"

#include "avatars/PlayerManager.h"
#include "data/GameSettings.h"
#include "hospital/ModelCheckDistance.h"
#include "platform/MeshRenderer.h"
#include "platform/SpriteRenderer.h"
#include "platform/Transform.h"

engine::Transform* ModelCore::sightAnchor() {
    // An anchor set by hand wins over the scene's player.
    if (s_SightAnchor) return s_SightAnchor;
    if (PlayerManager* player = PlayerManager::GetInstance()) return player->transform();
    return nullptr;
}

void ModelCore::GatherRenderers() {
    m_Renderers.clear();
    std::vector<engine::MeshRenderer*> meshes;
    gameObject()->GetComponentsInChildren(meshes, true);
    std::vector<engine::SpriteRenderer*> sprites;
    gameObject()->GetComponentsInChildren(sprites, true);
    m_Renderers.reserve(meshes.size() + sprites.size());
    for (engine::MeshRenderer* r : meshes) m_Renderers.emplace_back(r);
    for (engine::SpriteRenderer* r : sprites) m_Renderers.emplace_back(r);
    m_RenderersGathered = true;
}

void ModelCore::SetRenderersEnabled(bool enabled) {
    for (const auto& r : m_Renderers)
        if (engine::Behaviour* b = r.get()) b->set_enabled(enabled);
}

void ModelCore::Start() {
    if (!m_RenderersGathered) GatherRenderers();
    const float sight = GameSettings::GetInstance().playerSightDistance;
    // Squared to match the squared distance it is compared with: a sight of 10 is kept as 100.
    m_PlayerSightDistance = sight * sight;
    DOHide();
}

void ModelCore::DOShow() {
    m_Show = true;
    SetRenderersEnabled(true);
}

void ModelCore::DOHide() {
    m_Show = false;
    SetRenderersEnabled(false);
}

void ModelCore::CheckIsInPlayerSight() {
    // Stays true when there is no anchor, so the object is shown.
    bool inSight = true;
    if (engine::Transform* anchor = sightAnchor()) {
        const std::uint64_t anchorVersion = anchor->version();
        const std::uint64_t version = transform()->version();
        // The stored answer holds only if anchor, both versions and sight distance all match; a
        // different anchor could happen to carry the same version number.
        if (anchor == m_SightSeenAnchor && anchorVersion == m_SightSeenAnchorVersion &&
            version == m_SightSeenVersion && m_PlayerSightDistance == m_SightSeenDistance) {
            inSight = m_SightSeenInSight;
        } else {
            ModelCheckDistance::DO(anchor->position(), transform()->position(), m_PlayerSightDistance, inSight);
            m_SightSeenAnchor = anchor;
            m_SightSeenAnchorVersion = anchorVersion;
            m_SightSeenVersion = version;
            m_SightSeenDistance = m_PlayerSightDistance;
            m_SightSeenInSight = inSight;
        }
    }
    if (inSight && !m_Show) DOShow();
    else if (!inSight && m_Show) DOHide();
}
