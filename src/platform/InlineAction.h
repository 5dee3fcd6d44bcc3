#pragma once
// A callback without arguments, like std::function<void()>, that keeps a callable of up to
// `Capacity` bytes inside itself instead of on the heap. Tween callbacks capture a few handles and
// often a further callback; std::function keeps only two words in place, so each of those cost an
// allocation. A larger callable still works: it goes to the heap. Move-only.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <std::size_t Capacity>
class InlineAction {
public:
    InlineAction() = default;
    InlineAction(std::nullptr_t) {}  // NOLINT: as std::function
    template <typename F, typename D = std::decay_t<F>,
              typename = std::enable_if_t<!std::is_same_v<D, InlineAction> && std::is_invocable_r_v<void, D&>>>
    InlineAction(F&& f) {  // NOLINT: implicit, as std::function
        if constexpr (std::is_constructible_v<bool, const D&>) {
            if (!static_cast<bool>(f)) return;  // an empty std::function or a null pointer
        }
        if constexpr (kFits<D>) {
            ::new (static_cast<void*>(m_Storage)) D(std::forward<F>(f));
            m_Ops = &kLocal<D>;
        } else {
            *reinterpret_cast<D**>(m_Storage) = new D(std::forward<F>(f));
            m_Ops = &kHeap<D>;
        }
    }
    InlineAction(InlineAction&& o) noexcept { Take(o); }
    InlineAction& operator=(InlineAction&& o) noexcept {
        if (this != &o) {
            Reset();
            Take(o);
        }
        return *this;
    }
    InlineAction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    InlineAction(const InlineAction&) = delete;
    InlineAction& operator=(const InlineAction&) = delete;
    ~InlineAction() { Reset(); }

    explicit operator bool() const { return m_Ops != nullptr; }
    void operator()() { m_Ops->call(m_Storage); }

private:
    struct Ops {
        void (*call)(void*);
        void (*move)(void* to, void* from) noexcept;  // leaves `from` destroyed
        void (*destroy)(void*) noexcept;
    };
    template <typename D>
    static constexpr bool kFits = sizeof(D) <= Capacity && alignof(D) <= alignof(std::max_align_t) &&
                                  std::is_nothrow_move_constructible_v<D>;
    template <typename D>
    static constexpr Ops kLocal{
        [](void* p) { (*static_cast<D*>(p))(); },
        [](void* to, void* from) noexcept {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](void* p) noexcept { static_cast<D*>(p)->~D(); },
    };
    template <typename D>
    static constexpr Ops kHeap{
        [](void* p) { (**static_cast<D**>(p))(); },
        [](void* to, void* from) noexcept { *static_cast<D**>(to) = *static_cast<D**>(from); },
        [](void* p) noexcept { delete *static_cast<D**>(p); },
    };

    void Take(InlineAction& o) noexcept {
        if (!o.m_Ops) return;
        o.m_Ops->move(m_Storage, o.m_Storage);
        m_Ops = std::exchange(o.m_Ops, nullptr);
    }
    void Reset() noexcept {
        if (const Ops* ops = std::exchange(m_Ops, nullptr)) ops->destroy(m_Storage);
    }

    alignas(std::max_align_t) unsigned char m_Storage[Capacity];
    const Ops* m_Ops = nullptr;
};

}  // namespace engine
