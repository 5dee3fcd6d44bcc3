#pragma once
// An event without arguments (an NPC's arrival). Firing calls the listeners present when the call
// began, in the order they were added, even those that an earlier listener removed; a listener
// added during the call first runs on the next one. Listeners commonly remove every listener from
// inside themselves, so the ones being called are moved aside first and never destroyed while
// they run. In steady use (one listener added per errand) firing does not allocate.
#include <functional>
#include <utility>
#include <vector>

class AvatarEvent {
public:
    using Fn = std::function<void()>;

    void AddListener(Fn fn) {
        if (fn) m_Listeners.push_back(std::move(fn));
    }
    void RemoveAllListeners() {
        m_Listeners.clear();
        ++m_Clears;
    }
    int listenerCount() const { return static_cast<int>(m_Listeners.size()); }

    void Invoke() {
        if (m_Listeners.empty()) return;
        std::vector<Fn> firing;
        firing.swap(m_Listeners);
        m_Listeners.swap(m_Spare);  // keeps the capacity of earlier calls for listeners added now
        const unsigned clearsBefore = m_Clears;
        for (Fn& fn : firing) fn();
        if (m_Clears == clearsBefore) {
            // Nobody cleared the list: the ones just called stay, ahead of any added meanwhile.
            firing.insert(firing.end(), std::make_move_iterator(m_Listeners.begin()),
                          std::make_move_iterator(m_Listeners.end()));
            m_Listeners.clear();
            m_Listeners.swap(firing);
        }
        firing.clear();
        if (firing.capacity() > m_Spare.capacity()) m_Spare.swap(firing);
    }

private:
    std::vector<Fn> m_Listeners;
    std::vector<Fn> m_Spare;
    unsigned m_Clears = 0;
};
