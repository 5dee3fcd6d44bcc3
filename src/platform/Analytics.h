#pragma once
// Where the game reports named events (unlocks, advert outcomes, milestones). A real analytics
// service is one more implementation; the game ships a local log (AnalyticsLog.h).
//
// Contract:
//   CheckAndFixDependenciesAsync starts the service's readiness check and calls `done` exactly
//   once with the outcome, later (a later frame at the earliest for the shipped log) and possibly
//   on another thread: the caller hands it to the main thread. Only after `available` may the
//   caller take DefaultApp() and log events; LogEvent is called on the main thread.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class DependencyStatus { available, unavailableDisabled, unavailableInvalid, unavailableOther };
const char* DependencyStatusName(DependencyStatus status);

// The handle the game keeps once the service is ready.
struct AnalyticsApp {
    std::string name;
};

class AnalyticsService {
public:
    // The service's own name for the start of a session.
    static constexpr const char* kEventLogin = "login";

    virtual ~AnalyticsService() = default;
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
    virtual const AnalyticsApp* DefaultApp() = 0;
    virtual void LogEvent(std::string_view name) = 0;

    // The service the game uses: a NullAnalytics until one is set; nullptr puts a fresh one back.
    static AnalyticsService& Current();
    static void SetCurrent(std::unique_ptr<AnalyticsService> service);
};

// Ready at once, keeps nothing. What runs when no service was set up.
class NullAnalytics final : public AnalyticsService {
public:
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    const AnalyticsApp* DefaultApp() override { return &m_App; }
    void LogEvent(std::string_view) override {}

private:
    AnalyticsApp m_App{"null"};
};

// Switched off by the player: never ready, writes nothing.
class DisabledAnalytics final : public AnalyticsService {
public:
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    const AnalyticsApp* DefaultApp() override { return nullptr; }
    void LogEvent(std::string_view) override {}
};

// Keeps every event in memory (tests). The check answers `status` when Complete() is called,
// on the thread that calls it, so a test decides when and where the answer arrives.
class RecordingAnalytics final : public AnalyticsService {
public:
    DependencyStatus status = DependencyStatus::available;

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    const AnalyticsApp* DefaultApp() override { return &m_App; }
    void LogEvent(std::string_view name) override;

    bool checkStarted() const;
    // Answers the pending check (if any) on the calling thread.
    void Complete();
    std::vector<std::string> events() const;
    int Count(std::string_view name) const;
    void ClearEvents();

private:
    mutable std::mutex m_Mutex;
    AnalyticsApp m_App{"recording"};
    std::function<void(DependencyStatus)> m_Pending;
    bool m_Started = false;
    std::vector<std::string> m_Events;
};

}  // namespace engine
