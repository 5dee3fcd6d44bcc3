#pragma once
// ComponentCast<T>(c): dynamic_cast<T*>(c), remembered per concrete type.
//
// Looking a component up by type is the scene's most common question (every GetComponent, the UI's
// walks, the event handlers), and a failing dynamic_cast compares type names string by string all
// the way up the class tree. Whether an object of a given concrete class is a T, and where the T
// sits inside it, is the same for every object of that class, so the answer is worked out once per
// (T, class) and kept. Components are always held through the same Component subobject (the one
// the object was added as), so the offset found once holds for every later object of that class.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "platform/Component.h"

namespace engine {
namespace detail {

// A small open-addressed table from concrete class to the offset of its T (or "not a T"). A game
// has some hundreds of component classes; the table grows as new ones are asked about.
class CastMemo {
public:
    static constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
    // The remembered offset for `type`, or false when it has not been asked about yet.
    bool Find(const std::type_info* type, std::ptrdiff_t& offset) const {
        if (m_Size == 0) return false;
        for (std::size_t i = Slot(type);; i = (i + 1) & (m_Capacity - 1)) {
            if (m_Keys[i] == type) {
                offset = m_Offsets[i];
                return true;
            }
            if (m_Keys[i] == nullptr) return false;
        }
    }
    void Remember(const std::type_info* type, std::ptrdiff_t offset);
    ~CastMemo();

private:
    std::size_t Slot(const std::type_info* type) const {
        return (reinterpret_cast<std::uintptr_t>(type) >> 4) * 0x9e3779b97f4a7c15ull >> 40 & (m_Capacity - 1);
    }
    const std::type_info** m_Keys = nullptr;
    std::ptrdiff_t* m_Offsets = nullptr;
    std::size_t m_Capacity = 0;
    std::size_t m_Size = 0;
};

}  // namespace detail

template <typename T> T* ComponentCast(Component* c) {
    if (!c) return nullptr;
    if constexpr (std::is_base_of_v<T, Component>) {
        return c;
    } else {
        // One table per T and thread: the scene is single-threaded, but nothing here needs it to be.
        static thread_local detail::CastMemo memo;
        const std::type_info* type = &typeid(*c);
        std::ptrdiff_t offset;
        if (!memo.Find(type, offset)) {
            T* t = dynamic_cast<T*>(c);
            offset = t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : detail::CastMemo::kNotA;
            memo.Remember(type, offset);
            return t;
        }
        return offset == detail::CastMemo::kNotA ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
    }
}

}  // namespace engine
