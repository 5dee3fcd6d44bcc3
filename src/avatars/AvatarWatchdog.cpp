/*
 * Measures, about once a game second, how long each active character has gone without progress,
 * and reports those that reach the limit. Step keeps one track per character id with the place,
 * state and animation of its last progress; a difference from these restarts the clock. Tracks the
 * current check did not stamp are erased, so a character that goes inactive and returns starts
 * afresh.
 */
#include "avatars/AvatarWatchdog.h"

#include <algorithm>
#include <cmath>

#include "avatars/Avatar.h"
#include "avatars/NPC.h"
#include "platform/Counters.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/RunReport.h"
#include "platform/Transform.h"

namespace {

// Staff at their post: no points to walk and no path being followed.
bool WaitingForWork(const Avatar& avatar) {
    // A customer never counts as waiting. Other staff that are not an NPC have no walk to look at
    // and count as waiting.
    if (avatar.avatarType == AvatarType::customer) return false;
    const auto* npc = dynamic_cast<const NPC*>(&avatar);
    return !npc || (npc->line().empty() && !npc->isAIMove());
}

std::string Round1(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

}  // namespace

void AvatarWatchdog::Step(double now, const std::map<int, engine::ObjectRef<Avatar>>& avatars) {
    // The tolerance lets a check run when the game time lands a hair short of the due time through
    // rounding.
    if (now + 1e-9 < m_NextCheck) return;
    m_NextCheck = now + kCheckEvery;
    ++m_Check;
    for (const auto& [id, ref] : avatars) {
        const Avatar* avatar = ref.get();
        if (!avatar || !avatar->gameObject()->activeInHierarchy()) continue;
        const glm::vec3 at = avatar->transform()->position();
        const int state = static_cast<int>(avatar->actionState);
        auto [it, added] = m_TrackNodes.TryEmplace(m_Tracks, id);
        Track& t = it->second;
        t.seen = m_Check;
        // Measured from the place of the last progress, not the last check, so slow walking adds
        // up: at 0.1 m a check, the third check sees 0.3 and passes 0.25.
        const bool moved = glm::length(at - t.position) >= kProgressDistance;
        if (added || moved || state != t.actionState || avatar->currentAction() != t.action || WaitingForWork(*avatar)) {
            t.position = at;
            t.actionState = state;
            if (avatar->currentAction() != t.action) t.action = avatar->currentAction();
            t.since = now;
            continue;
        }
        const double still = now - t.since;
        m_LongestStill = std::max(m_LongestStill, still);
        // With `since` at 100, the report comes at the first check from 700 on. Progress does not
        // clear the flag, so one track gives one report.
        if (!t.reported && still >= kStuckAfter) {
            t.reported = true;
            Report(*avatar, t, now);
        }
    }
    // Characters that have gone since the last check.
    m_TrackNodes.EraseIf(m_Tracks, [this](const auto& entry) { return entry.second.seen != m_Check; });
    static const std::string kLongest = "npc_longest_still_seconds";
    engine::Counters::Max(kLongest, static_cast<std::int64_t>(m_LongestStill));
}

void AvatarWatchdog::Report(const Avatar& avatar, const Track& track, double now) {
    engine::Counters::Add("npcs_stuck");
    const std::string type(AvatarTypeName(avatar.avatarType));
    engine::Log::Warning("character " + std::to_string(avatar.avatarID) + " (" + type + ", " + avatar.poolID +
                         ") has made no progress for " + Round1(now - track.since) + " s at (" +
                         Round1(track.position.x) + ", " + Round1(track.position.z) + "), state " +
                         std::to_string(track.actionState) + ", animation \"" + track.action + "\"");
    // Counter and warning come before this limit, so a 51st character still reaches both.
    if (m_Stuck.size() >= kListed) return;
    m_Stuck.push_back({avatar.avatarID, avatar.avatarType, avatar.poolID, track.position, track.actionState,
                       track.action, track.since, now});
    engine::json::Value list = engine::json::Value::array();
    for (const Stuck& s : m_Stuck)
        list.push_back({{"id", s.avatarID},
                        {"type", std::string(AvatarTypeName(s.type))},
                        {"template", s.poolID},
                        {"position", {s.position.x, s.position.y, s.position.z}},
                        {"action_state", s.actionState},
                        {"animation", s.action},
                        {"still_since", s.stillSince},
                        {"reported_at", s.reportedAt}});
    engine::RunReport::SetSection("stuck", std::move(list));
}

void AvatarWatchdog::Reset() {
    m_Tracks.clear();
    m_Stuck.clear();
    // Makes the next Step check at once, even when game time starts again from 0.
    m_NextCheck = 0;
    m_LongestStill = 0;
    m_Check = 0;
}
