#pragma once
// Runs the routines that behaviours start. Internal to the engine layer: game code uses
// Behaviour::StartCoroutine and friends.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Routine.h"

namespace engine {

class RoutineScheduler {
public:
    static RoutineScheduler& Get();

    Coroutine Start(Behaviour* owner, Routine routine, std::string name);
    void Stop(Behaviour* owner, const std::string& name);  // every routine of that name
    void Stop(Behaviour* owner, Coroutine c);
    void StopAll(Behaviour* owner);
    bool IsRunning(Coroutine c) const;
    int CountFor(const Behaviour* owner) const;
    // When the earliest wait on real time ends (on the real-time clock); infinity when none waits.
    // A paced frame loop wakes for it rather than round the wait up to its next frame.
    double NextRealtimeResume() const;

    // Frame phases, called by the engine loop.
    void RunAfterUpdate();
    void RunEndOfFrame();

    void Clear();

private:
    struct Entry {
        std::uint64_t id;
        Behaviour* owner;
        std::string name;
        detail::RoutineHandle handle;  // the outermost routine
        std::uint64_t suspendedSerial;
        long suspendedFrame;
        bool alive;
    };
    bool Advance(size_t index);  // resumes the innermost routine; false when the entry ended
    bool Ready(const Entry& e, bool endOfFramePhase, std::uint64_t phaseSerial) const;
    void Destroy(Entry& e);
    void Compact();
    void RunPhase(bool endOfFrame);

    std::vector<Entry> m_Entries;
    std::uint64_t m_NextId = 1;
    std::uint64_t m_Serial = 1;
    int m_Depth = 0;
    std::uint64_t m_RunningId = 0;
};

}  // namespace engine
