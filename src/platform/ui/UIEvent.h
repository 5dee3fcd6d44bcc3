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
        m_Listeners.push_back({id, std::move(fn)});
        return id;
    }
    void RemoveListener(int id) {
        m_Listeners.erase(std::remove_if(m_Listeners.begin(), m_Listeners.end(),
                                         [id](const Entry& e) { return e.id == id; }),
                          m_Listeners.end());
    }
    void RemoveAllListeners() { m_Listeners.clear(); }
    int listenerCount() const { return static_cast<int>(m_Listeners.size()); }

    void Invoke(Args... args) const {
        if (m_Listeners.empty()) return;
        const std::vector<Entry> snapshot = m_Listeners;
        for (const Entry& e : snapshot) {
            if (!Has(e.id) || !e.fn) continue;
            e.fn(args...);
        }
    }

private:
    struct Entry {
        int id;
        Fn fn;
    };
    bool Has(int id) const {
        return std::any_of(m_Listeners.begin(), m_Listeners.end(), [id](const Entry& e) { return e.id == id; });
    }
    std::vector<Entry> m_Listeners;
    int m_NextId = 1;
};

}  // namespace engine
