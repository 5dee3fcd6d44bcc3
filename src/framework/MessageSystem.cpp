/*
 * Keeps listeners in lists by key and calls them, in the order they were added, when a message of
 * that key is triggered. All state sits in one Registry: the lists, the log switch and the
 * argument lists that ArgsLease lends to TriggerListenerWith. Everything runs at once on the
 * caller's stack and without locks, so a listener may trigger further messages before the first
 * dispatch has ended.
 */
#include "framework/MessageSystem.h"

#include <algorithm>

#include "platform/Format.h"
#include "platform/Log.h"

MessageSystem::Registry& MessageSystem::Get() {
    static Registry r;
    return r;
}

// Takes the list for the current depth, making it on first need. A first message uses argLists[0];
// a listener that sends another during it gets argLists[1], so the outer values stay intact. The
// lists are held by pointer, so growing argLists doesn't move one that is in use.
MessageSystem::ArgsLease::ArgsLease() {
    Registry& r = Get();
    if (r.argDepth == r.argLists.size()) r.argLists.push_back(std::make_unique<MessageArgs>());
    m_Args = r.argLists[r.argDepth++].get();
    m_Args->clear();
}

MessageSystem::ArgsLease::~ArgsLease() {
    m_Args->clear();  // no string kept alive between messages
    // Leases must end in the reverse order of their start, which their use as local variables
    // ensures.
    --Get().argDepth;
}

bool MessageSystem::log() { return Get().log; }
void MessageSystem::set_log(bool on) { Get().log = on; }

// Stores a copy of the listener, so the caller's may go away. The receiving object is held as a
// bare pointer and has to unregister before it dies.
void MessageSystem::AddListener(const std::string& key, const Listener& bindEvent) {
    auto& list = Get().m_Messages[key];
    if (std::any_of(list.begin(), list.end(), [&](const auto& l) { return *l == bindEvent; })) return;
    list.push_back(std::make_shared<const Listener>(bindEvent));
    if (Get().log && engine::Log::Writes(engine::LogLevel::debug)) engine::Log::Debug(engine::Format("[MessageSystem] 绑定{0}事件{1}", key, bindEvent.label()));
}

void MessageSystem::RemoveListener(const std::string& key, const Listener& bindEvent) {
    auto it = Get().m_Messages.find(key);
    if (it == Get().m_Messages.end()) return;
    auto& list = it->second;
    // At most one entry can match, because AddListener turns equal ones away.
    auto found = std::find_if(list.begin(), list.end(), [&](const auto& l) { return *l == bindEvent; });
    if (found != list.end()) list.erase(found);
    if (Get().log && engine::Log::Writes(engine::LogLevel::debug)) engine::Log::Debug(engine::Format("[MessageSystem] 移除{0}事件{1}", key, bindEvent.label()));
}

void MessageSystem::RemoveAllListeners(const std::string& key) {
    auto it = Get().m_Messages.find(key);
    if (it == Get().m_Messages.end()) return;
    // Empties the list but keeps the key, so IsRegistered still says true while ListenerCount
    // gives 0.
    it->second.clear();
    if (Get().log && engine::Log::Writes(engine::LogLevel::debug)) engine::Log::Debug("[MessageSystem] 移除" + key + "事件的所有绑定");
}

void MessageSystem::Clear() {
    Get().m_Messages.clear();
    if (Get().log) engine::Log::Debug("[MessageSystem] 清空所有事件");
}

void MessageSystem::TriggerListener(const std::string& key, const MessageArgs* values) {
    auto it = Get().m_Messages.find(key);
    if (it == Get().m_Messages.end()) return;
    // std::map nodes are stable, so the list stays valid while listeners add and remove.
    auto& list = it->second;
    const int count = values ? static_cast<int>(values->size()) : 0;
    // With listeners A, B and C, if A removes itself at index 0 then B moves to 0 and the next
    // step, index 1, calls C; B misses this message.
    for (size_t i = 0; i < list.size(); ++i) {
        // Held: the listener may remove itself (or others) while it runs.
        const std::shared_ptr<const Listener> listener = list[i];
        (*listener)(values);
        if (Get().log && engine::Log::Writes(engine::LogLevel::debug)) engine::Log::Debug(engine::Format("[MessageSystem] 激活{0}事件,传递{1}个参数", key, count));
    }
}

bool MessageSystem::IsRegistered(const std::string& key) { return Get().m_Messages.count(key) != 0; }

int MessageSystem::ListenerCount(const std::string& key) {
    auto it = Get().m_Messages.find(key);
    return it == Get().m_Messages.end() ? 0 : static_cast<int>(it->second.size());
}
