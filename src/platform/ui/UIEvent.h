#pragma once
// A list of listeners that a UI control raises (a click, a press, a value change).
//
// Invoking calls the listeners present when the call began, in the order they were added; a
// listener removed by an earlier one during the same call is skipped, one added is not called until
// the next time.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class UIEvent {
public:
    using Fn = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Fn fn) {
        const int id = m_NextId++;
        // During a call the list stays as it is (a listener running must not be moved), so a new
        // one waits beside it until the call is over.
        (m_Depth > 0 ? m_Added : m_Listeners).push_back({id, std::move(fn)});
        return id;
    }
    void RemoveListener(int id) {
        std::erase_if(m_Added, [id](const Entry& e) { return e.id == id; });
        if (m_Depth > 0) {
            // Marked, not erased: the listener may be the one running.
            for (Entry& e : m_Listeners)
                if (e.id == id) e.id = kRemoved;
            return;
        }
        std::erase_if(m_Listeners, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() {
        m_Added.clear();
        if (m_Depth > 0) {
            for (Entry& e : m_Listeners) e.id = kRemoved;
            return;
        }
        m_Listeners.clear();
    }
    int listenerCount() const {
        const auto live = std::count_if(m_Listeners.begin(), m_Listeners.end(), [](const Entry& e) { return e.id != kRemoved; });
        return static_cast<int>(live + static_cast<std::ptrdiff_t>(m_Added.size()));
    }

    // Walks the list in place, with no copy: a click allocates nothing.
    void Invoke(Args... args) const {
        if (m_Listeners.empty()) return;
        struct Depth {
            const UIEvent& event;
            explicit Depth(const UIEvent& e) : event(e) { ++event.m_Depth; }
            ~Depth() {
                if (--event.m_Depth == 0) event.Settle();
            }
        } depth(*this);
        const std::size_t count = m_Listeners.size();
        for (std::size_t i = 0; i < count; ++i) {
            const Entry& e = m_Listeners[i];
            if (e.id == kRemoved || !e.fn) continue;
            e.fn(args...);
        }
    }

private:
    static constexpr int kRemoved = 0;  // ids start at 1
    struct Entry {
        int id;
        Fn fn;
    };
    // After the outermost call: the marked ones go, the ones added during it join the end.
    void Settle() const {
        std::erase_if(m_Listeners, [](const Entry& e) { return e.id == kRemoved; });
        for (Entry& e : m_Added) m_Listeners.push_back(std::move(e));
        m_Added.clear();
    }
    // Mutable: Invoke is const for its callers, but a listener may add or remove listeners while
    // it runs, and those changes are settled when the call ends.
    mutable std::vector<Entry> m_Listeners;
    mutable std::vector<Entry> m_Added;
    mutable int m_Depth = 0;
    int m_NextId = 1;
};

}  // namespace engine
