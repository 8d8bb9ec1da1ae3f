// The 8-bit code tables of the symbol fonts and of a set of code pages: each code to its Unicode
// character and Unicode characters back to codes.
#pragma once

#include <cstdint>
#include <vector>

namespace qel {
namespace FontSupport {

// The ids of the built-in tables; the ids between them (0, 3 to 12) are empty "Invalid" slots.
enum SingleByteCodeTableId : std::uint32_t {
    e_wingdings3 = 1,
    e_webdings = 2,
    e_symbol = 13,
    e_wingdings1 = 14,
    e_wingdings2 = 15,
    e_ibm850 = 16,
    e_code_page_874 = 17,
    e_code_page_1250 = 18,  // 1250 to 1258 follow in order, up to 26
    e_code_page_1252 = 20,
    e_macintosh = 27,  // Mac OS Roman
    e_adobe_standard = 28,
};

// One table built from the built-in data. A code may be listed with several characters: the
// first gives the code's character, the others only map back to it.
class SingleByteCodeTable {
public:
    struct Entry {
        std::uint32_t unicode;
        std::uint8_t code;
    };

    // The table of the id; an id without data (or outside the slots) gives an empty table.
    explicit SingleByteCodeTable(std::uint32_t id);

    std::uint32_t GetId() const { return m_id; }
    // The name of the table's slot ("Symbol", "1252", ...; "Invalid" for an empty slot).
    const char* GetName() const;
    // The character of a code; 0 for a code without entries.
    std::uint32_t GetUnicode(std::uint8_t code) const { return m_forward[code]; }
    // Whether a code maps back to the character; the code goes to `code` then.
    bool FindCode(std::uint32_t unicode, std::uint8_t& code) const;
    // Every entry, ascending by character.
    const std::vector<Entry>& GetReverseEntries() const { return m_reverse; }

private:
    std::uint32_t m_id;
    std::uint32_t m_forward[256];
    std::vector<Entry> m_reverse;
};

}  // namespace FontSupport
}  // namespace qel
