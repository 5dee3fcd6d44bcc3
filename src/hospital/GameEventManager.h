#pragma once
// The hospital's milestones: a room or a doctor unlocked or raised to level 2 or 3, the tutorial
// finished. The manager keeps the events completed so far (in completion order, each once), saves
// them as "G.GameEvent", answers whether an event or a list of events is complete, and when an
// event completes for the first time reports it to analytics under its English name (when it has
// one) and sends "message.event.unlock" with [eventID], so rooms waiting for it offer their next
// pad. The list only grows.
//
// Event ids come from the settings' ladders (`eventID`, `lockEventID`) and from the tutorial
// ("教学"); they are Chinese: the room or staff kind and number, 房 (room) or 人 (doctor), then
// _锁 (unlocked) or _Lv2 / _Lv3.
#include <string>
#include <string_view>
#include <vector>

class GameEventManager {
public:
    static constexpr std::string_view kSaveID = "G.GameEvent";

    // Created empty on the first call; lives for the whole run.
    static GameEventManager* GetInstance();

    std::string_view m_SaveID() const { return kSaveID; }
    const std::vector<std::string>& completeEvents() const { return m_CompleteEvents; }

    // Reads "G.GameEvent" and appends what it holds (the list is not cleared; ids it holds
    // already are skipped). A record that cannot be read, wholly or in part, is logged as an
    // error naming the key and its text is kept under "G.GameEvent.corrupt"; what could be read
    // stays.
    void Init();
    // True for an empty id and for a completed one.
    bool IsEventComplete(std::string_view eventID) const;
    // True when every id is empty or complete (so for an empty list).
    bool IsEventsComplete(const std::vector<std::string>& eventIDs) const;
    // The first completion of a non-empty id: analytics (when the id has a name), append, save,
    // then "message.event.unlock" with [eventID]. Later completions do nothing.
    void SetEventComplete(std::string_view eventID);
    // Writes {"m_CompleteEvents":[...]} under "G.GameEvent" while the settings' save switch is on.
    void Save() const;

    // The analytics name of an event id, or empty for an id that is not reported ("教学", the
    // first dental room's unlock).
    static std::string_view AnalyticsName(std::string_view eventID);
    // Every event id that is reported, in table order (25).
    static std::vector<std::string_view> ReportedEventIDs();

    // Tests: forget the instance, so the next GetInstance starts empty.
    static void ResetForTests();

private:
    std::vector<std::string> m_CompleteEvents;
};
