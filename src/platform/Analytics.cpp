/*
 * Holds the analytics service currently in use and implements the simple services that touch no
 * disk. Two of them answer the readiness check inside the call itself, while the recording one
 * parks the callback until Complete() is called. Its pending callback, started flag and event list
 * share one mutex, so a test may drive it from several threads.
 */
#include "platform/Analytics.h"

#include <algorithm>

namespace engine {

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::available: return "Available";
        case DependencyStatus::unavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::unavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::unavailableOther: return "UnavailableOther";
    }
    return "?";
}

namespace {
// The slot is allocated once and never deleted, so Current() still works while other static
// objects are being destroyed. The service left in it at exit therefore never has its destructor
// run.
std::unique_ptr<AnalyticsService>& AnalyticsSlot() {
    static auto* slot = new std::unique_ptr<AnalyticsService>(std::make_unique<NullAnalytics>());
    return *slot;
}
}  // namespace

AnalyticsService& AnalyticsService::Current() { return *AnalyticsSlot(); }

// Replacing the service destroys the old one, so a reference kept from Current() dangles
// afterwards.
void AnalyticsService::SetCurrent(std::unique_ptr<AnalyticsService> service) {
    AnalyticsSlot() = service ? std::move(service) : std::make_unique<NullAnalytics>();
}

void NullAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    if (done) done(DependencyStatus::available);
}

void DisabledAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    if (done) done(DependencyStatus::unavailableDisabled);
}

void RecordingAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Started = true;
    m_Pending = std::move(done);
}

bool RecordingAnalytics::checkStarted() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Started;
}

void RecordingAnalytics::Complete() {
    std::function<void(DependencyStatus)> done;
    DependencyStatus s;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        done = std::move(m_Pending);
        // A moved-from std::function has an unspecified value; clearing it makes a second
        // Complete() do nothing.
        m_Pending = nullptr;
        s = status;
    }
    // Called after the lock is released, because the callback may log an event and the mutex is
    // not recursive.
    if (done) done(s);
}

void RecordingAnalytics::LogEvent(std::string_view name) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Events.emplace_back(name);
}

std::vector<std::string> RecordingAnalytics::events() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Events;
}

int RecordingAnalytics::Count(std::string_view name) const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return static_cast<int>(std::count(m_Events.begin(), m_Events.end(), name));
}

void RecordingAnalytics::ClearEvents() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Events.clear();
}

}  // namespace engine
