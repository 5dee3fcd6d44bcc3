#pragma once
// Working storage the UI walk reuses from frame to frame, so that a warmed-up frame allocates
// nothing: a buffer is cleared when taken, and keeps its capacity.
//
// The walk calls out to game code (raycast filters, event handlers, mesh builders) that may reach
// the same walk again; such a nested call finds the buffer taken and works in a fresh one of its
// own instead of clearing the one its caller is still reading.

namespace engine::detail {

template <typename Buffer> struct Scratch {
    Buffer buffer;
    bool taken = false;
};

template <typename Buffer> class ScratchUse {
public:
    explicit ScratchUse(Scratch<Buffer>& s) : m_Scratch(s), m_Own(!s.taken) {
        if (!m_Own) return;
        s.taken = true;
        s.buffer.clear();
    }
    ~ScratchUse() {
        if (m_Own) m_Scratch.taken = false;
    }
    ScratchUse(const ScratchUse&) = delete;
    ScratchUse& operator=(const ScratchUse&) = delete;

    Buffer& get() { return m_Own ? m_Scratch.buffer : m_Nested; }

private:
    Scratch<Buffer>& m_Scratch;
    bool m_Own;
    Buffer m_Nested;
};

}  // namespace engine::detail
