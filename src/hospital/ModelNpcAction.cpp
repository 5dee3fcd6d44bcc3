/*
 * Keeps order at a work spot: m_ActionAvatar is the one working, and m_InArean holds those waiting
 * behind, without the worker. Entering takes the free place or joins the queue; leaving promotes
 * the front of the queue when the worker's place falls empty. Save writes both as avatar ids and
 * Load looks the ids up again, so the avatars have to exist before Load runs.
 */
#include "hospital/ModelNpcAction.h"

#include <algorithm>

#include "avatars/Avatar.h"
#include "avatars/AvatarManager.h"
#include "avatars/PlayerManager.h"
#include "data/SaveManager.h"
#include "hospital/UI_Progress.h"
#include "platform/Format.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Transform.h"

// The object's name is the only part that varies, so spots need distinct names to keep separate
// records.
std::string ModelNpcAction::m_SaveID() const { return "G.ModelNpcAction" + gameObject()->name(); }

void ModelNpcAction::Start() {
    ModelCore::Start();
    if (m_Progress) {
        m_Progress->Init();
        // The callback captures this, so the bar must not report completion after the spot is
        // destroyed.
        m_Progress->onComplete = [this] { OnActionComplete(); };
    }
}

void ModelNpcAction::DOShow() {
    ModelCore::DOShow();
    if (m_Progress) m_Progress->UpdateAngle();
}

void ModelNpcAction::DOHide() { ModelCore::DOHide(); }

void ModelNpcAction::OnActionComplete() {
    if (!m_ActionAvatar) return;
    engine::Log::Debug("读条结束");
    if (m_Progress) m_Progress->InitData();
}

void ModelNpcAction::Load() {
    const auto text = SaveManager::Load(m_SaveID());
    if (!text || text->empty()) return;
    const auto json = engine::json::ParseObject(*text, m_SaveID());
    if (!json) return;
    AvatarManager* avatars = AvatarManager::GetInstance();
    // The player is fetched from PlayerManager; other ids that are zero or negative give null and
    // are dropped.
    auto byId = [avatars](int id) -> Avatar* {
        if (id == AvatarManager::GetPlayerID()) return PlayerManager::GetInstance();
        return id > 0 ? avatars->GetAvatar(id) : nullptr;
    };
    const int id = engine::json::GetInt(*json, "avatar", -1);
    if (id >= 0) m_ActionAvatar = byId(id);
    // Cleared only after the record has parsed, so a missing or unreadable one leaves the queue as
    // it was.
    m_InArean.clear();
    if (const auto* list = engine::json::GetArray(*json, "inArean"))
        for (const auto& v : *list)
            if (auto i = engine::json::AsInt(v))
                if (Avatar* a = byId(*i)) m_InArean.push_back(a);
    if (m_ActionAvatar && m_Progress) m_Progress->Show(m_ActionAvatar->actionTime(), false);
}

void ModelNpcAction::Save() {
    if (!GameSettings::GetInstance().useSave) return;
    engine::json::Value v = engine::json::Value::object();
    v["avatar"] = m_ActionAvatar ? m_ActionAvatar->avatarID : -1;
    engine::json::Value ids = engine::json::Value::array();
    for (Avatar* a : m_InArean) ids.push_back(a->avatarID);
    v["inArean"] = ids;
    SaveManager::Save(m_SaveID(), engine::json::Dump(v));
}

void ModelNpcAction::EnterByAvatar(Avatar* avatar) {
    if (!avatar) return;
    if (avatar->avatarID != AvatarManager::GetPlayerID() && avatar->avatarType != AvatarType::doctor) return;
    if (m_ActionAvatar) m_InArean.push_back(avatar);
    else m_ActionAvatar = avatar;
}

void ModelNpcAction::ExitByAvatar(Avatar* avatar) {
    if (!avatar) return;
    if (engine::Log::Writes(engine::LogLevel::debug)) engine::Log::Debug(engine::Format("角色离开{0}", avatar->avatarID));
    if (auto it = std::find(m_InArean.begin(), m_InArean.end(), avatar); it != m_InArean.end()) m_InArean.erase(it);
    if (m_ActionAvatar && m_ActionAvatar->avatarID == avatar->avatarID) m_ActionAvatar = nullptr;
    // If 7 works while 3 and 5 wait, 7 leaving makes 3 the worker and leaves 5 queued. The bar is
    // reset only when nobody remains.
    if (!m_ActionAvatar && !m_InArean.empty()) {
        m_ActionAvatar = m_InArean.front();
        m_InArean.erase(m_InArean.begin());
    }
    if (!m_ActionAvatar) {
        engine::Log::Debug("不存在执行角色，执行中断");
        if (m_Progress) m_Progress->ResetState();
    }
}

void ModelNpcAction::DoUpdate(float) { CheckIsInPlayerSight(); }
