#pragma once
// Notices characters that have stopped getting anywhere. Once a game second it compares each
// character with what it was doing when it last made progress: a walk of a quarter metre, a change
// of its action state or of its animation counts as progress. A character with none for
// kStuckAfter game seconds is reported once: a warning, the counter "npcs_stuck", and an entry in
// the report's "stuck" section. Staff standing at their post with nowhere to walk are waiting for
// work, not stuck, and are left out; a customer always has somewhere to be.
//
// Why 600 s: the longest a healthy customer stands still is a wait for a bed in a full room
// behind the queue of the reception, plus the longest treatment (the mini-game's, 60 s), or a
// wait at the rest room's machines. With the automatic player and the whole hospital open, the
// longest stillness seen in a game day is about 310 s (the counter "npc_longest_still_seconds"
// shows it for each run), half the limit, while a character caught on a corner, waiting for a
// spot that never frees or for an errand nobody gives it, stays still for the rest of the run.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "data/AvatarType.h"
#include "platform/GameObject.h"
#include "platform/NodeRecycler.h"

class Avatar;

class AvatarWatchdog {
public:
    static constexpr double kCheckEvery = 1.0;
    static constexpr double kStuckAfter = 600.0;
    static constexpr float kProgressDistance = 0.25f;
    // The report lists at most this many; the counter counts them all.
    static constexpr std::size_t kListed = 50;

    struct Stuck {
        int avatarID = 0;
        AvatarType type = AvatarType::customer;
        std::string poolID;
        glm::vec3 position{0.0f};
        int actionState = 0;
        std::string action;
        double stillSince = 0;  // game time of its last progress
        double reportedAt = 0;
    };

    // The characters by id as the manager holds them; `now` is game time. Checks when one is due.
    void Step(double now, const std::map<int, engine::ObjectRef<Avatar>>& avatars);
    const std::vector<Stuck>& stuck() const { return m_Stuck; }
    // The longest any watched character has gone without progress so far.
    double longestStill() const { return m_LongestStill; }
    void Reset();

private:
    struct Track {
        glm::vec3 position{0.0f};
        int actionState = 0;
        std::string action;
        double since = 0;
        std::uint32_t seen = 0;  // the check that last found it alive
        bool reported = false;
    };
    void Report(const Avatar& avatar, const Track& track, double now);

    std::unordered_map<int, Track> m_Tracks;
    engine::NodeRecycler<std::unordered_map<int, Track>> m_TrackNodes;
    std::vector<Stuck> m_Stuck;
    double m_NextCheck = 0;
    double m_LongestStill = 0;
    std::uint32_t m_Check = 0;
};
