// The reader of PostScript CMap text: the mapping sections (cidchar, cidrange, bfchar, bfrange),
// "usecmap" and the "def" of WMode and CMapName. Everything else, the codespace and notdef
// ranges included, is passed over.
#include <cstring>

#include "Common/Exception.h"
#include "Common/IntegerPart.h"
#include "PDF/Font/Private/CMapStm.h"
#include "SDF/Obj.h"
#include "SDF/Parser.h"

namespace qel {
namespace PDF {
namespace Fnt {
namespace {

constexpr const char* kFile = "PDF/Font/CMapParser";
constexpr const char* kFunction = "ParseCMap";

using Values = CMapStm::Values;

// A code operand: 1 to 4 bytes, big-endian.
struct Code {
    // The length is part of the code's identity: <41> and <0041> have the same value but go to
    // different maps.
    std::uint32_t value;
    std::uint32_t length;
};

// The range stored last for one code length: its start, its values as stored and its high code.
struct PendingRange {
    std::uint32_t start = 0;
    // Empty until a first range is stored, which is how StoreRange tells that there is nothing to
    // merge with; a start of 0 would not show it.
    Values values;
    // Inclusive.
    std::uint32_t end = 0;
};

bool KeywordIs(const char* keyword, const char* text) {
    return std::strcmp(keyword, text) == 0;
}

// Index 0 is the oldest operand on the parser's stack. One that is not there raises instead of
// being skipped.
SDF::Obj& Operand(SDF::Parser& parser, std::uint32_t index) {
    SDF::Obj* const obj = parser.GetObjAt(static_cast<std::int32_t>(index));
    if (obj == nullptr) {
        throw Common::FormatException("obj", 48, kFile, kFunction, "Invalid CMap");
    }
    return *obj;
}

Code ReadCode(const SDF::Obj& obj) {
    const std::uint8_t* const bytes = obj.GetBuffer();
    const std::uint32_t length = obj.Size();
    // This limit keeps the value within 32 bits and makes length - 1 a valid index into the four
    // pending ranges.
    if (length < 1 || length > 4) {
        throw Common::FormatException("length >= 1 && length <= 4", 56, kFile, kFunction,
                                      "Invalid CMap: invalid code size");
    }
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < length; ++i) {
        // The bytes 81 40 give the value 0x8140 with length 2.
        value = (value << 8) | bytes[i];
    }
    return Code{value, length};
}

// A range's high code, read with the low code's length from the high string's first bytes; a
// shorter high string counts as if padded with zero bytes.
std::uint32_t ReadHighCode(const SDF::Obj& obj, std::uint32_t length) {
    const std::uint8_t* const bytes = obj.GetBuffer();
    const std::uint32_t size = obj.Size();
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < length; ++i) {
        // With a low code of two bytes, a high string <FF> reads as 0xFF00, and of a three-byte
        // one the last byte is ignored.
        value = (value << 8) | (i < size ? bytes[i] : 0);
    }
    return value;
}

// The UTF-16 units of a destination string; a final odd byte is a unit of its own.
Values ReadUnits(const SDF::Obj& obj) {
    const std::uint8_t* const bytes = obj.GetBuffer();
    const std::uint32_t size = obj.Size();
    // Rounded up so that an odd last byte still counts: <004142> gives the two units 0x0041 and
    // 0x42. Only an empty string has no units, and it raises.
    const std::uint32_t units = (size + 1) / 2;
    if (units < 1) {
        throw Common::FormatException("uni_num >= 1", 84, kFile, kFunction, "Bad CMap");
    }
    Values values;
    values.reserve(units);
    for (std::uint32_t k = 0; k < units; ++k) {
        const std::uint32_t first = bytes[2 * k];
        values.push_back(
            static_cast<std::int32_t>(2 * k + 1 < size ? first * 256 + bytes[2 * k + 1] : first));
    }
    return values;
}

// Turns keywords into entries of one CMapStm. SkipToKeyword leaves the operands before a keyword
// on the parser's stack, where the handlers read them by index. Single codes go to the char maps
// and ranges to the range maps, one of each per code length, while the pending ranges carry over
// from section to section so that split or overlapping ranges can be merged.
class CMapReader {
public:
    CMapReader(SDF::Parser& parser, CMapStm& cmap, CMapChain& chain)
        : m_parser(parser), m_cmap(cmap), m_chain(chain) {}

    // Ends quietly at "endcmap" or when no keyword is left. Malformed sections leave by exception,
    // and what was stored before that stays in the CMap.
    void Run() {
        for (;;) {
            const char* const keyword = m_parser.SkipToKeyword();
            if (keyword == nullptr || *keyword == '\0' || KeywordIs(keyword, "endcmap")) {
                return;
            }
            if (KeywordIs(keyword, "beginbfrange")) {
                Section("endbfrange", "Invalid CMap: beginbfrange operand", "Invalid CMap", 3,
                        &CMapReader::BfRange);
            } else if (KeywordIs(keyword, "beginbfchar")) {
                Section("endbfchar", "Invalid CMap: beginbfchar operand",
                        "Invalid CMap: endbfchar expected", 2, &CMapReader::BfChar);
            } else if (KeywordIs(keyword, "begincidchar")) {
                Section("endcidchar", "Invalid CMap: begincidchar operand",
                        "Invalid CMap: endcidchar expected", 2, &CMapReader::CidChar);
            } else if (KeywordIs(keyword, "begincidrange")) {
                Section("endcidrange", "Invalid CMap: begincidrange operand",
                        "Invalid CMap: endcidrange expected", 3, &CMapReader::CidRange);
            } else if (KeywordIs(keyword, "usecmap")) {
                UseCMap();
            } else if (KeywordIs(keyword, "def")) {
                Def();
            }
        }
    }

private:
    using EntryReader = void (CMapReader::*)(std::uint32_t first);

    // One mapping section: the count operand, the entries up to the end keyword, in groups of
    // `group` operands from the oldest (an incomplete last group is left out).
    void Section(const char* end_keyword, const char* operand_message, const char* end_message,
                 std::uint32_t group, EntryReader read) {
        // The entry count must be present but its value is not used; the end keyword decides how
        // many entries there are.
        if (m_parser.GetStackSize() < 1) {
            throw Common::FormatException("GetStackSize() >= 1", 137, kFile, kFunction, "%s",
                                          operand_message);
        }
        // The next keyword has to be the section's own end. All entries are then on the stack
        // together.
        const char* const keyword = m_parser.SkipToKeyword();
        if (keyword == nullptr || !KeywordIs(keyword, end_keyword)) {
            throw Common::FormatException("false", 142, kFile, kFunction, "%s", end_message);
        }
        const std::uint32_t operands = m_parser.GetStackSize();
        // With groups of 3, a stack of 7 operands gives entries at 0 and 3, and the seventh is not
        // read.
        for (std::uint32_t first = 0; first + group <= operands; first += group) {
            (this->*read)(first);
        }
    }

    Code SourceCode(std::uint32_t index) {
        const Code code = ReadCode(Operand(m_parser, index));
        // One source code of two or more bytes is enough to end the CMap's single-byte state.
        // Doing it here covers the low codes of ranges too.
        if (code.length >= 2) {
            m_cmap.ClearSingleByte();
        }
        return code;
    }

    void BfChar(std::uint32_t first) {
        const Code src = SourceCode(first);
        const Values units = ReadUnits(Operand(m_parser, first + 1));
        // emplace does not replace an entry, so for a code given twice the first mapping stays.
        m_cmap.GetCharMap(src.length).emplace(src.value, units);
    }

    void CidChar(std::uint32_t first) {
        const Code src = SourceCode(first);
        const std::int32_t cid = IntegerPart(Operand(m_parser, first + 1).GetNumber());
        // A CID is stored as a list of one value, in the same map that holds the units of bfchar
        // text.
        m_cmap.GetCharMap(src.length).emplace(src.value, Values{cid});
    }

    void BfRange(std::uint32_t first) {
        const Code lo = SourceCode(first);
        const std::uint32_t hi = ReadHighCode(Operand(m_parser, first + 1), lo.length);
        SDF::Obj& dst = Operand(m_parser, first + 2);
        // With an array each code has its own text, so the codes are stored singly and the pending
        // range is left alone.
        if (dst.IsArray()) {
            CMapStm::CodeMap& chars = m_cmap.GetCharMap(lo.length);
            const std::uint32_t size = dst.Size();
            // Stops at the shorter of array and range: <20> <22> with two strings maps 0x20 and
            // 0x21 only. lo <= hi is tested first because the subtraction would wrap otherwise,
            // and counting offsets rather than codes lets the loop end even when hi is 0xFFFFFFFF.
            for (std::uint32_t i = 0; i < size && lo.value <= hi && i <= hi - lo.value; ++i) {
                chars.emplace(lo.value + i, ReadUnits(*dst.GetAt(i)));
            }
            return;
        }
        StoreRange(lo, hi, ReadUnits(dst));
    }

    void CidRange(std::uint32_t first) {
        const Code lo = SourceCode(first);
        const std::uint32_t hi = ReadHighCode(Operand(m_parser, first + 1), lo.length);
        const std::int32_t cid = IntegerPart(Operand(m_parser, first + 2).GetNumber());
        StoreRange(lo, hi, Values{cid});
    }

    // Stores lo..hi with `values`, merging it with the range stored last for its code length:
    // a range that continues that range's mapping extends it, one that overlaps it keeps only
    // its codes after it.
    void StoreRange(const Code& lo, std::uint32_t hi, const Values& values) {
        PendingRange& pending = m_pending[lo.length - 1];
        CMapStm::CodeMap& chars = m_cmap.GetCharMap(lo.length);
        CMapStm::CodeMap& ranges = m_cmap.GetRangeMap(lo.length);
        std::uint32_t cur_start = lo.value;
        Values cur = values;
        const auto adjust_last = [&cur](std::uint32_t delta, bool increase) {
            // Earlier values, such as the first half of a surrogate pair, stay as they are. The
            // arithmetic is unsigned because signed overflow would be undefined.
            if (!cur.empty() && cur.back() != CMapStm::kEndMarker) {
                const std::uint32_t last = static_cast<std::uint32_t>(cur.back());
                cur.back() = static_cast<std::int32_t>(increase ? last + delta : last - delta);
            }
        };
        if (!pending.values.empty()) {
            // A range of one code becomes a char entry, since its start and its end marker would
            // fall on the same key.
            if (lo.value == hi) {
                chars.emplace(lo.value, cur);
                return;
            }
            // True when the new start lies within the pending range, ends included. A range that
            // merely adjoins it does not qualify and is stored separately.
            if (!(pending.end < lo.value || lo.value < pending.start)) {
                // Moves the new mapping back to the pending start to compare the two. After
                // 0x20..0x2F from CID 100, the range 0x28..0x3F from CID 108 comes back to 100 at
                // 0x20 and so continues the same mapping.
                adjust_last(lo.value - pending.start, false);
                cur_start = pending.start;
                if (!(cur == pending.values)) {
                    // The mappings differ, so the earlier one keeps its codes. Had the new range
                    // begun at CID 500, it would be 492 at 0x20 and then 508 at 0x30, where its
                    // remaining part starts.
                    const std::uint32_t next = pending.end + 1;
                    adjust_last(next - cur_start, true);
                    cur_start = next;
                }
            }
        } else if (lo.value == hi) {
            chars.emplace(lo.value, cur);
            return;
        }
        // Trimming can leave a single code, which is again stored as a char.
        if (hi == cur_start) {
            chars.emplace(cur_start, cur);
            return;
        }
        // Nothing is left to store: the pending range already covers the new one, or the high code
        // lies below the low one.
        if (hi < cur_start) {
            return;
        }
        if (cur_start == pending.start && cur == pending.values && !ranges.empty()) {
            // The new range lies within the pending one and adds no codes.
            if (pending.end >= hi || cur_start == pending.end) {
                return;
            }
            // The range grows in place: its start entry stays and the old end marker must go, or
            // the range would still end there. In the example above the marker moves from 0x2F to
            // 0x3F.
            ranges.erase(pending.end);
        } else {
            ranges.emplace(cur_start, cur);
        }
        ranges[hi] = Values{CMapStm::kEndMarker};
        // Reached only when the range map has changed, so the pending range matches what was
        // stored last.
        pending.start = cur_start;
        pending.values = cur;
        pending.end = hi;
    }

    void UseCMap() {
        if (m_parser.GetStackSize() != 1) {
            throw Common::FormatException("GetStackSize() == 1", 240, kFile, kFunction,
                                          "Invalid CMap: usecmap operand");
        }
        // A CMap that already has a UseCMap entry ignores the operator.
        if (m_cmap.HasUseCMapEntry()) {
            return;
        }
        try {
            // Passing the reader's own chain is what lets a parent that leads back to this CMap be
            // detected. The exception raised then is caught below, like that of an unknown name.
            m_cmap.SetParent(CreateCMap(StringRef(m_parser.GetNameAt(0)), m_chain));
        } catch (const Common::Exception&) {
            // The CMap goes on without that parent.
        }
    }

    void Def() {
        // Only the plain form of a name and one value is of interest; definitions with other
        // operands are passed over.
        if (m_parser.GetStackSize() != 2 || !m_parser.IsNameAt(0)) {
            return;
        }
        const StringRef key(m_parser.GetNameAt(0));
        if (m_parser.IsNumberAt(1)) {
            // Only 1 has an effect. WMode 0 does not turn a CMap that is already vertical back to
            // horizontal.
            if (key == StringRef("WMode") && m_parser.GetNumberAt(1) == 1.0) {
                m_cmap.SetVertical();
            }
        } else if (m_parser.IsNameAt(1)) {
            // The first name wins, and one the CMap had before parsing is kept.
            if (m_cmap.GetName().empty() && key == StringRef("CMapName")) {
                m_cmap.SetName(m_parser.GetNameAt(1));
            }
        }
    }

    SDF::Parser& m_parser;
    CMapStm& m_cmap;
    CMapChain& m_chain;
    // Indexed by code length - 1 and shared by the bfrange and cidrange sections.
    PendingRange m_pending[4];
};

}  // namespace

// Gives true whenever it returns; malformed text is reported by exception.
bool ParseCMap(SDF::Parser& parser, CMapStm& cmap, CMapChain& chain) {
    CMapReader(parser, cmap, chain).Run();
    return true;
}

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
