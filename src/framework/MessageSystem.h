#pragma once
// The process-wide, string-keyed publish/subscribe bus.
//
// Dispatch walks a key's list by index and re-reads its length at every step, so a listener added
// during a dispatch is called in that same dispatch and a removal shifts the ones behind it.
// A listener is identified by (receiving object, handler): registering an equal pair again is a
// no-op, and a freshly made equal listener unregisters the first.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <variant>
#include <vector>

using MessageValue = std::variant<bool, std::int32_t, float, std::string>;
using MessageArgs = std::vector<MessageValue>;

class MessageSystem {
public:
    class Listener {
    public:
        using Fn = std::function<void(const MessageArgs*)>;

        // A member function of an object: the usual way to listen.
        template <typename T>
        static Listener Bind(T* object, void (T::*handler)(const MessageArgs*), std::string label = {}) {
            Listener l;
            l.m_Object = object;
            l.m_Type = &typeid(T);
            static_assert(sizeof(handler) <= sizeof(l.m_Handler));
            std::memcpy(l.m_Handler.data(), &handler, sizeof(handler));
            l.m_Fn = [object, handler](const MessageArgs* v) { (object->*handler)(v); };
            l.m_Label = label.empty() ? std::string(typeid(T).name()) : std::move(label);
            return l;
        }
        // A free callable with an explicit identity (object, tag), for receivers without a class.
        static Listener Make(const void* object, int tag, Fn fn, std::string label = {}) {
            Listener l;
            l.m_Object = object;
            l.m_Type = &typeid(void);
            std::memcpy(l.m_Handler.data(), &tag, sizeof(tag));
            l.m_Fn = std::move(fn);
            l.m_Label = label.empty() ? "listener" : std::move(label);
            return l;
        }

        bool operator==(const Listener& o) const {
            return m_Object == o.m_Object && *m_Type == *o.m_Type && m_Handler == o.m_Handler;
        }
        void operator()(const MessageArgs* v) const { m_Fn(v); }
        const std::string& label() const { return m_Label; }

    private:
        const void* m_Object = nullptr;
        const std::type_info* m_Type = &typeid(void);
        std::array<unsigned char, 2 * sizeof(void*)> m_Handler{};
        Fn m_Fn;
        std::string m_Label;
    };

    static void AddListener(const std::string& key, const Listener& bindEvent);
    static void RemoveListener(const std::string& key, const Listener& bindEvent);
    static void RemoveAllListeners(const std::string& key);
    static void Clear();
    // `values` may be absent (nullptr).
    static void TriggerListener(const std::string& key, const MessageArgs* values);
    static void TriggerListener(const std::string& key, const MessageArgs& values) { TriggerListener(key, &values); }
    // Dispatches these values in an argument list the bus keeps from call to call (one per depth of
    // dispatches within dispatches), so a message sent every frame allocates nothing. Listeners
    // must not keep the list beyond their call, as with any dispatch.
    template <typename... V> static void TriggerListenerWith(const std::string& key, V&&... values) {
        ArgsLease lease;
        MessageArgs& args = lease.args();
        (args.emplace_back(std::forward<V>(values)), ...);
        TriggerListener(key, &args);
    }

    static bool log();
    static void set_log(bool on);

    // For tests and diagnostics.
    static bool IsRegistered(const std::string& key);
    static int ListenerCount(const std::string& key);

private:
    class ArgsLease {
    public:
        ArgsLease();
        ~ArgsLease();
        ArgsLease(const ArgsLease&) = delete;
        ArgsLease& operator=(const ArgsLease&) = delete;
        MessageArgs& args() { return *m_Args; }

    private:
        MessageArgs* m_Args;
    };
    struct Registry {
        // Shared so that a listener removed while it runs stays alive until it returns.
        std::map<std::string, std::vector<std::shared_ptr<const Listener>>> m_Messages;
        bool log = true;
        std::vector<std::unique_ptr<MessageArgs>> argLists;  // by dispatch depth
        size_t argDepth = 0;
    };
    static Registry& Get();
};

// Reading arguments by position and type; a wrong or missing value reads as the fallback.
template <typename T>
T MessageArg(const MessageArgs* values, size_t index, T fallback = T{}) {
    if (!values || index >= values->size()) return fallback;
    if (const T* v = std::get_if<T>(&(*values)[index])) return *v;
    return fallback;
}
