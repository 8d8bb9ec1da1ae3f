/*
 * Splits text into consecutive pieces by who can draw them: kind 1 for code points in the given
 * coverage, 2 for symbols outside it, 0 for the rest. Spaces and a few code points that coverage
 * leaves out stay with the piece before them.
 */
#include "Layout/FlowDocument/Text/Private/CoverageSegments.h"

#include "FontSupport/CodePointSet.h"
#include "Layout/FlowDocument/Text/TextSpans.h"

namespace qel {
namespace Layout {
namespace {

struct Range {
    std::uint32_t m_first;
    std::uint32_t m_last;
};

// Both ends of a range belong to it.
constexpr Range kSymbolRanges[] = {
    {0x2190, 0x21FF}, {0x2400, 0x243F},   {0x2500, 0x27BF},   {0x27F0, 0x27FF},   {0x2900, 0x297F},
    {0x2B00, 0x2BFF}, {0x1F000, 0x1F0FF}, {0x1F300, 0x1FAFF}, {0x1FB00, 0x1FBFF},
};

}  // namespace

bool IsSymbolCharacter(std::uint32_t c) {
    for (const Range& range : kSymbolRanges) {
        if (c >= range.m_first && c <= range.m_last) {
            return true;
        }
    }
    return false;
}

namespace {

// A space or a code point that coverage leaves out.
bool JoinsPieceBefore(std::uint32_t c) {
    return c == 0x20 || c <= 0x1F || c == 0x200B || c == 0xF8FF || c == 0xFEFF;
}

}  // namespace

// The pieces follow each other without gaps and together make up the whole text; empty text yields
// none.
std::vector<CoverageSegment> SegmentByCoverage(StringRef text,
                                               const FontSupport::CodePointSet* coverage) {
    std::vector<CoverageSegment> pieces;
    std::uint32_t start = 0;
    std::int32_t kind = -1;
    for (std::uint32_t offset = 0; offset < text.Length();) {
        const DecodedCodePoint decoded = DecodeCodePointAt(text, offset);
        const std::uint32_t c = decoded.m_code_point;
        std::int32_t own = 0;
        // Coverage is asked first, so a covered symbol gets kind 1. With null coverage just 0 and
        // 2 occur.
        if (coverage != nullptr && coverage->Covers(c)) {
            own = 1;
        } else if (IsSymbolCharacter(c)) {
            own = 2;
        }
        if (kind < 0) {
            // The first code point sets the kind even if it is a space, as there is no piece
            // before it to join.
            kind = own;
        } else if (own != kind && !JoinsPieceBefore(c)) {
            pieces.push_back({kind, text.Substr(static_cast<std::int32_t>(start), offset - start)});
            start = offset;
            kind = own;
        }
        offset += decoded.m_length;
    }
    if (kind >= 0) {
        pieces.push_back(
            {kind, text.Substr(static_cast<std::int32_t>(start), text.Length() - start)});
    }
    return pieces;
}

}  // namespace Layout
}  // namespace qel
