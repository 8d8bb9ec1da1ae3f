// The Unicode mapping of Type 0 fonts: the ToUnicode CMap, the "-UCS2" CMap of the Adobe
// character collections, the library's supplement "__toUnicodeSup" and the private-use
// fallback.
#include <cmath>
#include <cstdio>

#include "Common/UString.h"
#include "Common/Warning.h"
#include "PDF/Font/Encodings.h"
#include "PDF/Font/Private/Type0Font.h"
#include "PDF/Font/SupplementaryCodes.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Fnt {
namespace {

// Turns a character code into UTF-16 units and a single glyph value. MapToUnicode tries its
// sources in a fixed order and stops at the first answer: the supplement for surrogate-range
// codes, the collection's CMap by CID, the ToUnicode map by code, the supplement again, and last a
// made-up value returned with false. LoadUnicodeMaps opens the CMaps on first need, under the
// mutex taken by MapToUnicode.
constexpr const char* kFile = "PDF/Font/Type0Font";

// The collections whose "-UCS2" CMap is predefined.
bool HasUCS2CMap(const std::string& collection) {
    // Exact matches with the form built by ReadCharacterCollection.
    return collection == "Adobe-GB1" || collection == "Adobe-CNS1" ||
           collection == "Adobe-Japan1" || collection == "Adobe-Korea1";
}

bool IsLowSurrogateOrHighStart(std::uint16_t unit) {
    return (unit >= 0xDC00 && unit <= 0xDFFF) || (unit >= 0xD800 && unit <= 0xD8FF);
}

// Folds the first unit of an answer; a folded unit stands alone.
void FoldFirstUnit(std::uint16_t* out, std::int32_t capacity, std::int32_t& count) {
    if (count <= 0 || capacity <= 0) {
        return;
    }
    const std::uint16_t folded = FoldCorporateUse(out[0]);
    if (folded != out[0]) {
        out[0] = folded;
        // The units after the first are dropped from the answer.
        count = 1;
    }
}

}  // namespace

// Picks one value for a whole answer: 0x0066 0x0069 gives 0x0066. For 0xD840 0xDC0B both units are
// passed over and the character code comes back.
std::uint32_t GlyphValueOfUnits(const std::uint16_t* units, std::int32_t count,
                                std::uint32_t char_code) {
    if (count <= 0) {
        return char_code;
    }
    if (!IsLowSurrogateOrHighStart(units[0])) {
        return units[0];
    }
    for (std::int32_t i = 1; i < count; ++i) {
        if (!IsLowSurrogateOrHighStart(units[i])) {
            return units[i];
        }
    }
    return char_code;
}

// The caller holds m_mutex, which is not recursive, so it must not be locked here.
void Type0Font::LoadUnicodeMaps() {
    if (m_to_unicode_loaded) {
        return;
    }
    if (SDF::Obj* const to_unicode = m_font_dict->FindObj(SDF::Name("ToUnicode"))) {
        try {
            m_to_unicode = CMap::Create(to_unicode);
        } catch (const Common::Exception&) {
            Common::ReportWarning("false", 427, kFile, "MapToUnicode", "Bad CMap");
            // A bad CMap counts as none, which lets the collection's CMap be tried next.
            m_to_unicode.reset();
        }
    }
    if (m_to_unicode == nullptr && HasUCS2CMap(m_collection)) {
        try {
            m_ucs2_cmap = CMap::Create(StringRef(m_collection + "-UCS2"));
        } catch (const Common::Exception&) {
            m_ucs2_cmap.reset();
        }
    }
    // Set after failures too, so a bad CMap is parsed and reported once and not for every code.
    m_to_unicode_loaded = true;
}

bool Type0Font::MapBySupplement(std::uint32_t char_code, std::uint32_t& state, std::uint16_t* out,
                                std::int32_t capacity, std::int32_t& count) {
    const SDF::Obj* const supplement = m_font_dict->FindObj(SDF::Name("__toUnicodeSup"));
    if (supplement == nullptr || !supplement->IsDict()) {
        return false;
    }
    char key[16];
    // Keys have four hex digits, or eight from 0x10000 on: 0x41 becomes "0041", 0x20000 becomes
    // "00020000".
    std::snprintf(key, sizeof key, char_code < 0x10000 ? "%04X" : "%08X",
                  static_cast<unsigned>(char_code));
    const SDF::Obj* const value = supplement->FindObj(SDF::Name(key));
    if (value == nullptr) {
        return false;
    }
    UString text;
    if (value->IsNumber()) {
        const double rounded = std::round(value->GetNumber());
        // Written as a negation so that a NaN is refused as well.
        if (!(rounded >= 0 && rounded <= 0x10FFFF)) {
            return false;
        }
        text.AppendCodePoint(static_cast<std::uint32_t>(rounded));
    } else if (value->IsString()) {
        text = UString(StringRef(reinterpret_cast<const char*>(value->GetBuffer()), value->Size()));
    } else {
        return false;
    }
    const std::int32_t length = static_cast<std::int32_t>(text.GetLength());
    if (length < 1) {
        return false;
    }
    for (std::int32_t i = 0; i < length && i < capacity; ++i) {
        out[i] = static_cast<std::uint16_t>(text.GetAt(i));
    }
    // The full length is reported even when out was too small: five units with capacity 4 give
    // count 5 and four units written. Readers must limit themselves to the capacity, as the next
    // line does.
    count = length;
    state = GlyphValueOfUnits(out, length < capacity ? length : capacity, char_code);
    return true;
}

bool Type0Font::MapToUnicode(std::uint32_t char_code, std::uint32_t& state, std::uint16_t* out,
                             std::int32_t capacity, std::int32_t& count, std::uint8_t) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    // A code of the surrogate range is no UTF-16 character of its own: the supplement's character
    // above U+FFFF comes before the ToUnicode map, and is the glyph value too.
    if (IsSupplementaryCode(char_code) && MapBySupplement(char_code, state, out, capacity, count)) {
        if (count == 2 && capacity >= 2 && out[0] >= 0xD800 && out[0] <= 0xDBFF &&
            out[1] >= 0xDC00 && out[1] <= 0xDFFF) {
            // Joins the pair into one code point: 0xD840 0xDC0B gives 0x10000 + (0x40 << 10) +
            // 0x0B = 0x2000B.
            state = 0x10000 + ((static_cast<std::uint32_t>(out[0]) - 0xD800) << 10) +
                    (static_cast<std::uint32_t>(out[1]) - 0xDC00);
        }
        return true;
    }
    LoadUnicodeMaps();
    if (m_ucs2_cmap != nullptr) {
        // This CMap is keyed by CID, so the code goes through the encoding first, unlike the
        // ToUnicode map below.
        const std::uint32_t cid = MapToCID(char_code);
        if (m_ucs2_cmap->MapToUnicode(cid, out, capacity, count)) {
            FoldFirstUnit(out, capacity, count);
            state = GlyphValueOfUnits(out, count < capacity ? count : capacity, char_code);
            return true;
        }
    }
    if (m_to_unicode != nullptr && m_to_unicode->MapToUnicode(char_code, out, capacity, count)) {
        // A code mapped to no character still counts as answered, so callers must check count
        // before reading out.
        if (count == 0) {
            state = 0xFFFD;
        } else {
            FoldFirstUnit(out, capacity, count);
            state = GlyphValueOfUnits(out, count < capacity ? count : capacity, char_code);
        }
        return true;
    }
    if (MapBySupplement(char_code, state, out, capacity, count)) {
        return true;
    }
    count = 1;
    // Stays inside the private use area U+E000 to U+F8FF: code 65 gives U+E041, and the last code
    // taken, 6398, gives U+F8FE.
    const std::uint16_t fallback =
        char_code < 6399 ? static_cast<std::uint16_t>(0xE000 + char_code) : 0xFFFD;
    if (capacity > 0) {
        out[0] = fallback;
    }
    state = fallback;
    // False tells the caller that the value is made up, though out, count and state are filled.
    return false;
}

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
