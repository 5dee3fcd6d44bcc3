/*
 * Fills and grows the hash table behind ComponentCast, storing types and offsets in two parallel
 * arrays that it owns.
 */
#include "platform/ComponentCast.h"

namespace engine::detail {

void CastMemo::Remember(const std::type_info* type, std::ptrdiff_t offset) {
    // With 16 slots, the ninth type doubles the table.
    if ((m_Size + 1) * 2 > m_Capacity) {
        // Half full at most, so a miss ends at an empty slot soon.
        const std::type_info** oldKeys = m_Keys;
        std::ptrdiff_t* oldOffsets = m_Offsets;
        const std::size_t oldCapacity = m_Capacity;
        m_Capacity = m_Capacity ? m_Capacity * 2 : 16;
        m_Keys = new const std::type_info*[m_Capacity]();
        m_Offsets = new std::ptrdiff_t[m_Capacity]();
        m_Size = 0;
        // Slots depend on the capacity, so entries are hashed afresh; these nested calls find room
        // and never grow again.
        for (std::size_t i = 0; i < oldCapacity; ++i)
            if (oldKeys[i]) Remember(oldKeys[i], oldOffsets[i]);
        delete[] oldKeys;
        delete[] oldOffsets;
    }
    std::size_t i = Slot(type);
    while (m_Keys[i] && m_Keys[i] != type) i = (i + 1) & (m_Capacity - 1);
    if (!m_Keys[i]) ++m_Size;
    m_Keys[i] = type;
    m_Offsets[i] = offset;
}

CastMemo::~CastMemo() {
    delete[] m_Keys;
    delete[] m_Offsets;
}

}  // namespace engine::detail
