#include "Morvat/mvd/iptexttofile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Morvat/global/geometry.h"
#include "Morvat/global/mvtBuffer.h"
#include "Morvat/mvd/MvtFont.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ipfarray.h"
#include "Morvat/mvd/ipfobject.h"
#include "Morvat/mvd/ipfont.h"
#include "Morvat/mvd/ipobj.h"
#include "Morvat/mvd/ippage.h"
#include "Morvat/mvd/ipstring.h"
#include "Morvat/mvd/iptextcolour.h"
#include "Morvat/mvd/iptextline.h"
#include "Morvat/mvd/ipvis.h"
#include "Morvat/mvd/mvd.h"

namespace qel {
namespace {

constexpr float kSmall = 0.0005f;
constexpr float kGapTolerance = 0.01f;
// An adjustment is written in hundredths of a unit, the tolerance of a gap: finer digits hold
// only the noise of glyph positions kept in single precision (1000 came out as 999.99994).
constexpr float kAdjustmentSteps = 100.0f;
constexpr float kAngleTolerance = 0.025f;
constexpr float kBaselineTolerance = 0.41f;
constexpr float kLargestAdjustment = 32767.0f;
// The pieces one adjustment is split into at the most.
constexpr int kMaxAdjustmentPieces = 64;
constexpr std::uint32_t kTJPoolBlock = 2048;
constexpr std::uint16_t kNoBreakSpace = 160;
constexpr std::int32_t kFontType3 = 4;
constexpr std::int32_t kFontTrueType = 5;

IPVisText* NextText(IPVis* o) {
    IPVis* next = o ? o->next : nullptr;
    return next && next->kind == IPVIS_TEXT ? reinterpret_cast<IPVisText*>(next) : nullptr;
}

std::uint16_t FirstCode(const IPVisText* t) {
    return ipCharGlyphCount(t) > 0 ? ipCharGlyphCode(t, 0) : 0;
}

// Whether the object shows a lone no-break space, or a space after one, in codes the font does
// not know as plain characters.
bool IsStrayNoBreakSpace(const IPVisText* t) {
    const std::int32_t n = ipCharGlyphCount(t);
    const std::uint16_t first = FirstCode(t);
    if (first < 256 && t->font && ipMvtFontGetClassOfCode(t->font, first) == 1) {
        return false;
    }
    return (n == 1 && first == kNoBreakSpace) ||
           (n == 2 && first == kNoBreakSpace && ipCharGlyphCode(t, 1) == 32);
}

bool DictsDiffer(const SDF::Obj* a, const SDF::Obj* b) {
    return a != b && ipPdfDictsDiffer(a, b) != 0;
}

bool StacksDiffer(const IPVis* a, const IPVis* b) {
    if (a->gstateTop != b->gstateTop) {
        return true;
    }
    for (std::int32_t i = 0; i <= a->gstateTop; ++i) {
        if (!a->gstateStack || !b->gstateStack || a->gstateStack[i] != b->gstateStack[i]) {
            return true;
        }
    }
    return false;
}

bool Differ(float a, float b) {
    return std::fabs(a - b) >= kSmall;
}

// Whether the quads' baselines differ in angle, or in height once each is turned back.
bool BaselinesDiffer(const MvtQuad& a, const MvtQuad& b) {
    const float angle_a = quadAngle(&a);
    const float angle_b = quadAngle(&b);
    if (std::fabs(angle_a - angle_b) > kAngleTolerance) {
        return true;
    }
    MvtQuad ta = a;
    MvtQuad tb = b;
    quadRotate(&ta, -angle_a, 0.0f, 0.0f);
    quadRotate(&tb, -angle_b, 0.0f, 0.0f);
    return std::fabs(ta.p[0].y - tb.p[0].y) > kBaselineTolerance;
}

bool ColoursDiffer(const IPColourRef& a, const IPColourRef& b) {
    const IPColour* ca = ipColourRefGet(&a);
    const IPColour* cb = ipColourRefGet(&b);
    if (!ca || !cb) {
        return ca != cb;
    }
    return ipColourDiffer(ca, cb) != 0;
}

// Whether the sibling continues first's run.
bool Continues(const IPVisText* first, const IPVisText* s) {
    const std::uint8_t mode = first->render & 0x0F;
    if (IsStrayNoBreakSpace(s) || first->textFlags != s->textFlags ||
        DictsDiffer(first->attributes, s->attributes) || StacksDiffer(&first->vis, &s->vis) ||
        ipCharGetRunBreak(s) || FirstCode(s) == kIPSyntheticSpace) {
        return false;
    }
    if (!ipCharIsBreakMarkerGlyph(s, 0) &&
        (ipCharIsUnicodeText(first) || ipCharIsUnicodeText(s) ||
         first->markedCharId != s->markedCharId || DictsDiffer(first->vis.style, s->vis.style))) {
        return false;
    }
    if (ipVisIsEditLocked(first->vis.parent) != ipVisIsEditLocked(s->vis.parent) ||
        Differ(first->textRise, s->textRise) ||
        Differ(ipCharGlyphRunY(first), ipCharGlyphRunY(s)) || first->font != s->font) {
        return false;
    }
    const IPMatrix& m = first->matrix;
    const IPMatrix& n = s->matrix;
    if (Differ(m.a, n.a) || Differ(m.b, n.b) || Differ(m.c, n.c) || Differ(m.d, n.d) ||
        !ipDecorationEqual(first->decoration, s->decoration) ||
        BaselinesDiffer(first->vis.quad, s->vis.quad) || Differ(first->fontSize, s->fontSize) ||
        mode != (s->render & 0x0F)) {
        return false;
    }
    const bool fills = mode == 0 || mode == 2 || mode == 6;
    const bool strokes = mode == 1 || mode == 2 || mode == 6;
    if ((fills && ColoursDiffer(first->fill, s->fill)) ||
        (strokes && ColoursDiffer(first->stroke, s->stroke))) {
        return false;
    }
    return ipFontGetType(first->font, 0) != kFontType3 && ipFontGetType(s->font, 0) != kFontType3;
}

// Whether a marked-content begin or end of the page's content lies between the two content
// positions (in either order); characters made by editing (no position) separate nothing.
bool MarkedContentBetween(const IPPage* page, std::int32_t a, std::int32_t b) {
    if (!page || !page->markedPositions || a <= 0 || b <= 0 || a == b) {
        return false;
    }
    const auto* first = reinterpret_cast<const std::int32_t*>(mvtBufferData(page->markedPositions));
    const auto* last =
        first + mvtBufferLength(page->markedPositions) / std::int32_t(sizeof(std::int32_t));
    const std::int32_t low = std::min(a, b);
    const std::int32_t* above = std::upper_bound(first, last, low);
    return above != last && *above < std::max(a, b);
}

// Whether a code below 256 is written as one byte in the font.
bool OneByte(const PDF::MvtFont* font) {
    const char* encoding = ipPdfGetName(ipPdfGet(ipMvtFontDict(font), "Encoding"));
    if (encoding) {
        return !std::strstr(encoding, "Identity") || ipFontGetType(font, 1) == kFontTrueType;
    }
    return ipMvtFontIsSimple(font);
}

// Appends the code's bytes, high byte first: as many as a composite font's CMap reads it from
// (a predefined CMap mixes one- and two-byte codes, and one of two-byte codes writes 0x43 as
// 00 43); else, and for a code the CMap does not read back, two for a code of 256 or more or
// where codes below 256 are not single bytes, one otherwise.
void AppendCode(const PDF::MvtFont* font, bool one_byte, std::uint32_t code,
                std::vector<std::uint8_t>& bytes) {
    std::int32_t length = ipMvtFontCodeLength(font, code);
    if (length == 0) {
        length = code >= 256 || !one_byte ? 2 : 1;
    }
    for (std::int32_t i = length - 1; i >= 0; --i) {
        bytes.push_back(static_cast<std::uint8_t>(code >> (8 * i)));
    }
}

// Appends the glyphs' bytes as a string; false when it cannot be added.
bool AppendString(IPFArray* array, MvtChain* pool, const std::vector<std::uint8_t>& bytes) {
    IPByteString* string =
        ipByteStringCreate(pool, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    if (!string) {
        return false;
    }
    IPFObject value{};
    return ipArrayAppend(array, ipObjMakeString(string, &value)) == 0;
}

bool AppendReal(IPFArray* array, float number) {
    IPFObject value{};
    return ipArrayAppend(array, ipObjMakeReal(number, &value)) == 0;
}

// Appends the adjustment, in pieces of at most 32767 under the large-adjustment switch. Gaps come
// from the page's positions: one no number can write (not finite) is no adjustment, and after
// kMaxAdjustmentPieces pieces the rest goes in one number, so that no gap makes unbounded work.
bool AppendAdjustment(IPFArray* array, float adjustment) {
    if (!std::isfinite(adjustment)) {
        adjustment = 0;
    }
    if (ipGlobalSwitch(IP_SWITCH_LARGE_ADJUST)) {
        for (int pieces = 0; pieces < kMaxAdjustmentPieces &&
                             (adjustment < -kLargestAdjustment || adjustment > kLargestAdjustment);
             ++pieces) {
            const float piece = adjustment < 0 ? -kLargestAdjustment : kLargestAdjustment;
            if (!AppendReal(array, piece)) {
                return false;
            }
            adjustment -= piece;
        }
    }
    return AppendReal(array, adjustment);
}

}  // namespace

std::vector<std::uint8_t> ipTextCodeBytes(const PDF::MvtFont* font, const std::uint16_t* codes,
                                          std::size_t count) {
    std::vector<std::uint8_t> bytes;
    if (!font || !codes) {
        return bytes;
    }
    const bool one_byte = OneByte(font);
    for (std::size_t i = 0; i < count; ++i) {
        AppendCode(font, one_byte, codes[i], bytes);
    }
    return bytes;
}

float ipTextMatrixSize(const IPVisText* text) {
    return text && std::isfinite(text->fontSize) && std::fabs(text->fontSize) >= kSmall
               ? text->fontSize
               : 1.0f;
}

IPVis* ipTextMergeRuns(IPPage* writer, IPVisText* first, IPString** out) {
    if (out) {
        *out = nullptr;
    }
    if (!first) {
        return nullptr;
    }
    // The objects of the run first, then their glyphs in one string: adding them one at a time
    // would copy the run so far for each object.
    std::vector<const IPString*> parts{first->glyphs};
    std::uint64_t total = first->glyphs ? first->glyphs->count : 0;
    IPVisText* last = first;
    // The last character of the run that was read from the content: typed ones have no place,
    // so a marked-content boundary is looked for from the character read before them.
    std::int32_t placed = first->vis.sourceStream;
    for (IPVisText* s = NextText(&first->vis);
         s && Continues(first, s) && !MarkedContentBetween(writer, placed, s->vis.sourceStream);
         s = NextText(&s->vis)) {
        if (s->glyphs) {
            parts.push_back(s->glyphs);
            total += s->glyphs->count;
        }
        if (s->vis.sourceStream > 0) {
            placed = s->vis.sourceStream;
        }
        last = s;
    }
    if (out && first->glyphs && total <= UINT32_MAX) {
        if (IPString* merged =
                ipStringNew(nullptr, static_cast<std::uint32_t>(total), "ipTextMergeRuns")) {
            IPGlyph* cells = ipstringGlyphs(merged);
            std::uint32_t kept = 0;
            for (const IPString* part : parts) {
                const IPGlyph* glyphs = ipstringGlyphs(part);
                for (std::uint32_t i = 0; i < part->count; ++i) {
                    if (glyphs[i].code2 != kIPSyntheticSpace) {
                        cells[kept++] = glyphs[i];
                    }
                }
            }
            merged->count = kept;
            *out = merged;
        }
    }
    return last->vis.next;
}

IPFArray* ipTextBuildTJ(IPPage* writer, IPVisText* first, MvtChain* pool, const IPString* glyphs,
                        const IPMatrix* inverse) {
    if (!first || !glyphs || !inverse) {
        return nullptr;
    }
    IPDoc* doc = writer ? writer->document : nullptr;
    MvtChain* previous = doc ? doc->objectPool : nullptr;
    if (doc) {
        doc->objectPool = pool;
    }
    IPFArray* array = ipArrayCreate(doc, 0);
    const PDF::MvtFont* font = first->font;
    const float scale =
        font && std::fabs(font->fontMatrix[0]) > 1e-9f ? font->fontMatrix[0] : 0.001f;
    const bool one_byte = OneByte(font);
    const float expected = first->charSpacing / ipTextMatrixSize(first) / scale;
    // Break markers carry no position and write no byte.
    std::vector<const IPGlyph*> cells;
    for (std::uint32_t k = 0; k < glyphs->count; ++k) {
        const IPGlyph& g = ipstringGlyphs(glyphs)[k];
        if (!(g.x0 == 99 && g.y0 == 98 && g.x1 == 97 && g.y1 == 96)) {
            cells.push_back(&g);
        }
    }
    std::vector<std::uint8_t> bytes;
    for (std::size_t k = 0; array && k < cells.size(); ++k) {
        const IPGlyph& g = *cells[k];
        AppendCode(font, one_byte, g.code, bytes);
        const bool last = k + 1 == cells.size();
        float gap = expected;
        if (!last) {
            float end_x = 0;
            float end_y = 0;
            float start_x = 0;
            float start_y = 0;
            ipMatrixTransformPoint(&end_x, &end_y, inverse, g.x1, g.y1);
            ipMatrixTransformPoint(&start_x, &start_y, inverse, cells[k + 1]->x0, cells[k + 1]->y0);
            gap = (start_x - end_x) / scale;
        }
        if (!last && std::fabs(gap - expected) <= kGapTolerance) {
            continue;
        }
        if (!AppendString(array, pool, bytes)) {
            break;
        }
        bytes.clear();
        const float adjustment = std::round((expected - gap) * kAdjustmentSteps) / kAdjustmentSteps;
        if (!last && std::fabs(adjustment) >= kSmall && !AppendAdjustment(array, adjustment)) {
            break;
        }
    }
    if (doc) {
        doc->objectPool = previous;
    }
    return array;
}

SDF::Obj* ipTextTJObject(IPPage* writer, IPVisText* first, std::int32_t* count) {
    if (count) {
        *count = 0;
    }
    if (!writer || !first) {
        return nullptr;
    }
    IPString* merged = nullptr;
    const IPVis* stop = ipTextMergeRuns(writer, first, &merged);
    std::int32_t covered = 0;
    for (const IPVis* o = &first->vis; o && o != stop; o = o->next) {
        ++covered;
    }
    MvtChain* pool = mvtChainCreate(kTJPoolBlock);
    if (!pool) {
        ipStringFree(merged);
        return nullptr;
    }
    SDF::Obj* result = nullptr;
    IPMatrix inverse{};
    if (merged && calcInverseMatrix(&inverse, &first->matrix) == 0) {
        if (IPFArray* array = ipTextBuildTJ(writer, first, pool, merged, &inverse)) {
            IPFObject value{};
            result = ipObjToScratch(writer->document, "TJ Array", ipObjMakeArray(array, &value));
        }
    }
    ipStringFree(merged);
    mvtChainFree(pool);
    if (result && count) {
        *count = covered;
    }
    return result;
}

std::int32_t ipIntArraysDiffer(const std::int32_t* a, std::int32_t na, const std::int32_t* b,
                               std::int32_t nb) {
    if (!a && !b) {
        return 0;
    }
    if (!a || !b || na != nb) {
        return 1;
    }
    for (std::int32_t i = 0; i < na; ++i) {
        if (a[i] != b[i]) {
            return 1;
        }
    }
    return 0;
}

}  // namespace qel
