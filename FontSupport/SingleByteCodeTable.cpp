/*
 * The constructor turns the built-in entries of an id into two views: an array indexed by code,
 * and a list sorted by character for binary search. Lookups only read them afterwards.
 */
#include "FontSupport/SingleByteCodeTable.h"

#include <algorithm>

#include "FontSupport/Private/SingleByteCodeData.h"

namespace qel {
namespace FontSupport {

// Value-initialising m_forward sets all 256 codes to 0, the mark of a code without a character,
// also when the id is out of range.
SingleByteCodeTable::SingleByteCodeTable(std::uint32_t id) : m_id(id), m_forward() {
    if (id >= SingleByteCodeData::kSlotCount) {
        return;
    }
    const SingleByteCodeData::Slot& slot = SingleByteCodeData::kSlots[id];
    m_reverse.reserve(slot.count);
    for (std::uint32_t i = 0; i < slot.count; ++i) {
        const SingleByteCodeData::Entry& entry = slot.entries[i];
        m_reverse.push_back(Entry{entry.unicode, entry.code});
        // Only the first entry of a code sets its character; later ones are still in m_reverse and
        // map back to the code.
        if (m_forward[entry.code] == 0) {
            m_forward[entry.code] = entry.unicode;
        }
    }
    // FindCode's binary search relies on this order.
    std::sort(m_reverse.begin(), m_reverse.end(),
              [](const Entry& a, const Entry& b) { return a.unicode < b.unicode; });
}

const char* SingleByteCodeTable::GetName() const {
    return m_id < SingleByteCodeData::kSlotCount ? SingleByteCodeData::kSlots[m_id].name
                                                 : "Invalid";
}

bool SingleByteCodeTable::FindCode(std::uint32_t unicode, std::uint8_t& code) const {
    const auto found = std::lower_bound(
        m_reverse.begin(), m_reverse.end(), unicode,
        [](const Entry& entry, std::uint32_t value) { return entry.unicode < value; });
    // The search stops at the first entry not below the character, which may be a greater one, so
    // equality is checked; on a miss `code` stays untouched.
    if (found == m_reverse.end() || found->unicode != unicode) {
        return false;
    }
    code = found->code;
    return true;
}

}  // namespace FontSupport
}  // namespace qel
