// The CMaps read from CMap text: construction from a stream or a predefined CMap's text, and the
// lookups of codes in the single-code and range maps.
#include "PDF/Font/Private/CMapStm.h"

#include <algorithm>
#include <utility>

#include "Common/IntegerPart.h"
#include "Filters/Filter.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/Parser.h"

namespace qel {
namespace PDF {
namespace Fnt {
namespace {

// A code of U+10000 to U+10FFFF as its UTF-16 pair, high unit first.
std::uint32_t AsSurrogatePair(std::uint32_t code) {
    // Codes outside the supplementary range, those above U+10FFFF included, come back unchanged.
    if (code < 0x10000 || code > 0x10FFFF) {
        return code;
    }
    const std::uint32_t offset = code - 0x10000;
    // For U+1F600 the offset is 0xF600: its upper bits 0x3D give 0xD83D and its low ten bits 0x200
    // give 0xDE00, so the result is 0xD83DDE00.
    return ((0xD800 + (offset >> 10)) << 16) | (0xDC00 + (offset & 0x3FF));
}

}  // namespace

// The stream's address is kept and read again by HasUseCMapEntry and IsHorizontal, so the stream
// must outlive this object.
CMapStm::CMapStm(SDF::Obj& stream, CMapChain& chain) : CMap(true), m_stm(&stream) {
    Read(stream, chain);
    // Handled after the text is parsed, so a parent created from this entry replaces one set
    // earlier; a null result leaves the present parent in place.
    if (SDF::Obj* const use = stream.FindObj(SDF::Name("UseCMap"))) {
        SetParent(CreateCMap(use, chain));
    }
}

CMapStm::CMapStm(const std::string& name, SDF::Obj& stream, CMapChain& chain)
    : CMap(true), m_name(name) {
    Read(stream, chain);
}

void CMapStm::Read(SDF::Obj& stream, CMapChain& chain) {
    const std::unique_ptr<Filters::Filter> input = stream.GetDecodedStream();
    // The parser reads through the filter, which is declared first and so destroyed last.
    SDF::Parser parser(nullptr, input.get());
    ParseCMap(parser, *this, chain);
}

void CMapStm::SetParent(std::unique_ptr<CMap> parent) {
    if (parent == nullptr) {
        return;
    }
    // The flag is only ever cleared here, and it must be read from the parent before the move
    // empties the pointer.
    if (!parent->IsSingleByte()) {
        m_single_byte = false;
    }
    m_parent = std::move(parent);
}

bool CMapStm::HasUseCMapEntry() const {
    return m_stm != nullptr && m_stm->FindObj(SDF::Name("UseCMap")) != nullptr;
}

bool CMapStm::IsHorizontal() const {
    if (m_stm != nullptr) {
        // A numeric WMode in the stream dictionary takes precedence over m_horizontal.
        const SDF::Obj* const mode = m_stm->FindObj(SDF::Name("WMode"));
        if (mode != nullptr && mode->IsNumber()) {
            return IntegerPart(mode->GetNumber()) != 1;
        }
    }
    return m_horizontal;
}

// The length selects the map and must be 1 to 4. Single codes win over ranges, and values stays
// untouched when nothing matches.
bool CMapStm::Lookup(std::uint32_t code, std::uint32_t length, Values& values) const {
    const CodeMap& chars = m_char_maps[length - 1];
    const auto single = chars.find(code);
    if (single != chars.end()) {
        values = single->second;
        return true;
    }
    const CodeMap& ranges = m_range_maps[length - 1];
    auto pos = ranges.lower_bound(code);
    if (pos == ranges.end()) {
        return false;
    }
    // A range is stored as two entries: its values at the first code and kEndMarker at the last.
    // With {5} at 0x20 and the marker at 0x7E, code 0x41 finds the marker, steps back to 0x20 and
    // yields 5 + 0x21 = 38.
    if (!pos->second.empty() && pos->second.front() == kEndMarker) {
        if (pos == ranges.begin()) {
            return false;
        }
        --pos;
        values = pos->second;
        if (!values.empty()) {
            // Wraps like the unsigned arithmetic of the codes it follows.
            values.back() = static_cast<std::int32_t>(static_cast<std::uint32_t>(values.back()) +
                                                      (code - pos->first));
        }
        return true;
    }
    // The entry found is no end marker, so a smaller code lies in a gap before it; an equal one
    // takes the values without an offset.
    if (pos->first == code) {
        values = pos->second;
        return true;
    }
    return false;
}

bool CMapStm::LookupAnyLength(std::uint32_t code, Values& values) const {
    // Shorter lengths are tried first, so 0x41 matches a one-byte <41> before a two-byte <0041>.
    for (std::uint32_t length = 1; length <= 4; ++length) {
        if (Lookup(code, length, values)) {
            return true;
        }
    }
    return false;
}

std::uint32_t CMapStm::MapToCID(const std::uint8_t* bytes, std::int32_t count, std::uint32_t& code,
                                std::uint32_t& cid) const {
    Values values;
    std::uint32_t value = 0;
    for (std::int32_t length = 1; length <= 4; ++length) {
        // Bytes past count are read as zero.
        const std::uint32_t byte = bytes != nullptr && length <= count ? bytes[length - 1] : 0;
        value = (value << 8) | byte;
        if (!Lookup(value, static_cast<std::uint32_t>(length), values)) {
            continue;
        }
        code = value;
        // An entry without values still counts as a match and gives CID 0.
        cid = values.empty() ? 0 : static_cast<std::uint32_t>(values.front());
        const std::uint32_t high = value >> 16;
        const std::uint32_t low = value & 0xFFFF;
        if (length == 4 && high >= 0xD800 && high <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) {
            // Reverses AsSurrogatePair: 0xD83DDE00 gives 0x3D * 0x400 + 0x200 + 0x10000 = 0x1F600.
            code = (high - 0xD800) * 0x400 + (low - 0xDC00) + 0x10000;
        }
        return static_cast<std::uint32_t>(length);
    }
    // The parent starts again from the first byte, once all four lengths have failed here.
    if (m_parent != nullptr) {
        return m_parent->MapToCID(bytes, count, code, cid);
    }
    code = 0;
    cid = 0;
    // One byte is reported as consumed even without a match, so a caller stepping by the result
    // moves on.
    return 1;
}

std::uint32_t CMapStm::MapToCID(std::uint32_t code) const {
    Values values;
    if (LookupAnyLength(AsSurrogatePair(code), values)) {
        return values.empty() ? 0 : static_cast<std::uint32_t>(values.front());
    }
    // The parent receives the code as passed in, not its surrogate pair.
    return m_parent != nullptr ? m_parent->MapToCID(code) : 0;
}

bool CMapStm::MapToUnicode(std::uint32_t code, std::uint16_t* out, std::int32_t capacity,
                           std::int32_t& count) const {
    if (capacity < 1) {
        return false;
    }
    Values values;
    if (LookupAnyLength(AsSurrogatePair(code), values)) {
        // The count is the full number of values and can exceed capacity, so callers must clamp it
        // before reading out, as WriteToUnicodeCMap does with its 10 units.
        count = static_cast<std::int32_t>(values.size());
        const std::size_t written = std::min(values.size(), static_cast<std::size_t>(capacity));
        for (std::size_t i = 0; i < written; ++i) {
            out[i] = static_cast<std::uint16_t>(values[i] & 0xFFFF);
        }
        return true;
    }
    if (m_parent != nullptr) {
        return m_parent->MapToUnicode(code, out, capacity, count);
    }
    // The replacement character is stored although the result is false.
    count = 1;
    out[0] = 0xFFFD;
    return false;
}

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
