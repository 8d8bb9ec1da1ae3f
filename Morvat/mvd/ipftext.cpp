/*
 * Turns a glyph string into a text object on the page and computes where its glyphs lie.
 * ipTextIntake copies the font, colours and spacing from the graphics state, places the glyphs
 * along the baseline, derives the quad and effective size, may insert synthetic spaces, and
 * finally appends the object. It relies on state->textToPage being current and uses up counters
 * that the document gathered for the next run. ipTextPlaceGlyphs repeats the placement from the
 * object's own fields after a change, as ipTextMoveBy does.
 */
#include "Morvat/mvd/ipftext.h"

#include <cmath>
#include <cstring>

#include "Common/IntegerPart.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtTrace.h"
#include "Morvat/mvd/MvtFont.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ipfont.h"
#include "Morvat/mvd/ipgroup.h"
#include "Morvat/mvd/ipgstate.h"
#include "Morvat/mvd/ipobj.h"
#include "Morvat/mvd/ippage.h"
#include "Morvat/mvd/ipstring.h"
#include "Morvat/mvd/iptextline.h"
#include "Morvat/mvd/ipvis.h"

namespace qel {
namespace {

constexpr float kSmall = 0.0005f;
// Space width in thousandths of the text size, for fonts that give no usable width of their own.
constexpr float kNoSpaceWidth = 270.0f;

// Both points go through the same matrix, so its translation cancels out and only scale, rotation
// and skew affect the result.
float Distance(const IPMatrix& m, float x0, float y0, float x1, float y1) {
    float ax = 0;
    float ay = 0;
    float bx = 0;
    float by = 0;
    ipMatrixTransformPoint(&ax, &ay, &m, x0, y0);
    ipMatrixTransformPoint(&bx, &by, &m, x1, y1);
    return std::hypot(bx - ax, by - ay);
}

// Places the glyphs from text-space x = 0 through the matrix; gives the total advance.
float Place(IPVisText* text, const IPMatrix& m, bool wide) {
    PDF::MvtFont* font = text->font;
    const float fmx = font ? font->fontMatrix[0] : 0.001f;
    const float size = text->fontSize;
    const float word = wide ? 0.0f : text->wordSpacing;
    // Widths add up in glyph units and spacing in unscaled text units. Each start is computed
    // afresh from the two sums, so rounding to float does not build up along the run.
    double widths = 0;
    double spacing = 0;
    IPGlyph* glyphs = text->glyphs ? ipstringGlyphs(text->glyphs) : nullptr;
    const std::uint32_t count = text->glyphs ? text->glyphs->count : 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        IPGlyph& g = glyphs[i];
        std::int32_t flag = 0;
        const float w = font ? ipFontWidthByChar(font, g.code, &flag) : 0.0f;
        // The matrix already contains the font size, so spacing is divided by it first. With width
        // 500, factor 0.001, size 10 and character spacing 1, the second glyph starts at 0.5 + 0.1
        // = 0.6, which the matrix scales to 6. Size 0 leaves spacing out.
        const double start = fmx * widths + (size != 0.0f ? spacing / size : 0.0);
        ipMatrixTransformPoint(&g.x0, &g.y0, &m, float(start), 0.0f);
        // The end leaves out the spacing, so the space between one glyph's x1 and the next one's
        // x0 is exactly the added spacing. InsertSpacingGlyphs uses that gap.
        ipMatrixTransformPoint(&g.x1, &g.y1, &m, float(start + double(fmx) * w), 0.0f);
        widths += w;
        spacing += text->charSpacing + (g.code == 32 || g.code == kIPSyntheticSpace ? word : 0.0f);
    }
    return float(fmx * widths + (size != 0.0f ? spacing / size : 0.0));
}

// The quad of the advance X between the font box's bottom and the top.
void Outline(IPVisText* text, const IPMatrix& m, float advance) {
    PDF::MvtFont* font = text->font;
    const float fmy = font ? font->fontMatrix[3] : 0.001f;
    const PDF::Fnt::FontRect box = font ? ipMvtFontBox(font) : PDF::Fnt::FontRect{};
    const float bottom = float(fmy * box.y1);
    // One em above the baseline, whatever the size of the font's glyph space.
    const float top = fmy < 0.9f ? 1.0f : float(fmy * box.y2);
    // The corners run bottom left, top left, top right, bottom right. The quad follows the text's
    // rotation, and the bounds are the upright box around it.
    const MvtQuad local{{{0, bottom}, {0, top}, {advance, top}, {advance, bottom}}};
    ipQuadTransform(&text->vis.quad, &m, &local);
    quadBounds(&text->vis.bounds, &text->vis.quad);
}

// Whether the glyph stands for a space.
bool IsSpace(PDF::MvtFont* font, std::uint16_t code) {
    // The font's mapping decides, so a font may have its space at a code other than 32. Without a
    // font the code itself is compared.
    const std::int32_t u = font ? ipFontCodeToUnicode(font, code) : code;
    return u == 0x20 || u == kIPSyntheticSpace;
}

// Inserts a synthetic space after every glyph whose spacing exceeds the space's width.
void InsertSpacingGlyphs(IPPage* page, IPVisText* text, bool wide) {
    PDF::MvtFont* font = text->font;
    IPString* glyphs = text->glyphs;
    if (!font || text->renderSize == 0.0f || glyphs->count < 2) {
        return;
    }
    float space = kNoSpaceWidth;
    const std::int32_t space_code = ipFontUnicodeToCode(font, 0x20, 0);
    if (space_code >= 0 && space_code != kIPSyntheticSpace) {
        std::int32_t flag = 0;
        const float w = ipFontWidthByChar(font, static_cast<std::uint32_t>(space_code), &flag);
        // A width of 0 or one with the flag set is not used; with a threshold of 0 the slightest
        // spacing would produce a space.
        if (!flag && w != 0.0f) {
            space = w;
        }
    }
    if (std::fabs(page->gstate.fontSize) < kSmall) {
        page->gstate.fontSize = 0.1f;
    }
    // Keeps the divisions below away from zero.
    const float size = std::fabs(text->fontSize) < kSmall ? 0.1f : text->fontSize;
    const float word = wide ? 0.0f : text->wordSpacing;
    // Spacing in thousandths of the text size, comparable with the space width. Character spacing
    // 3 at size 10 gives 300, which exceeds the default of 270 and so yields a space. The second
    // value adds word spacing and applies after code 32.
    const std::int32_t z = IntegerPart(1000.0 * text->charSpacing / size);
    const std::int32_t j = IntegerPart(1000.0 * (text->charSpacing + word) / size);
    const IPGlyph* cells = ipstringGlyphs(glyphs);
    // The first pass counts the insertions so that the new string has exactly the room needed. The
    // second pass must use the same condition, or it would write past the end or leave glyphs
    // unset.
    std::uint32_t extra = 0;
    for (std::uint32_t i = 0; i + 1 < glyphs->count; ++i) {
        const std::int32_t spacing = cells[i].code == 32 ? j : z;
        if (spacing > space && !IsSpace(font, cells[i].code) && !IsSpace(font, cells[i + 1].code)) {
            ++extra;
        }
    }
    // A run that would grow beyond the limit keeps its old string, as it does when the allocation
    // fails.
    if (extra == 0 || glyphs->count + extra > kIPMaxRunGlyphs) {
        return;
    }
    IPString* grown = ipStringNew(page->chain, glyphs->count + extra, "ipTextIntake");
    if (!grown) {
        return;
    }
    IPGlyph* out = ipstringGlyphs(grown);
    std::uint32_t n = 0;
    for (std::uint32_t i = 0; i < glyphs->count; ++i) {
        out[n++] = cells[i];
        const std::int32_t spacing = cells[i].code == 32 ? j : z;
        if (i + 1 < glyphs->count && spacing > space && !IsSpace(font, cells[i].code) &&
            !IsSpace(font, cells[i + 1].code)) {
            // The new glyph fills the gap between its neighbours, whose positions stay as they
            // are. This needs glyphs that have already been placed.
            IPGlyph gap = cells[i];
            gap.code = kIPSpacingGlyph;
            gap.code2 = kIPSpacingGlyph;
            gap.x0 = cells[i].x1;
            gap.y0 = cells[i].y1;
            gap.x1 = cells[i + 1].x0;
            gap.y1 = cells[i + 1].y0;
            out[n++] = gap;
        }
    }
    text->glyphs = grown;
}

}  // namespace

std::int32_t ipTextIntake(IPPage* page, IPString* glyphs, std::int32_t trim, std::int32_t wide) {
    if (!glyphs || !page) {
        return 0;
    }
    IPDoc* doc = page->document;
    IPGState* state = &page->gstate;
    auto* text = reinterpret_cast<IPVisText*>(
        ipVisNew(page->chain, IPVIS_TEXT, ipParserCurrentOC(page->parser)));
    if (!text) {
        return mvtGetError();
    }
    ipVisSetStreams(&text->vis, page->currentStream);
    // Stays -1 until ipTextSetEndPosition gives the run an end.
    text->textEnd = -1;
    text->font = state->font;
    text->render = state->renderMode;
    text->textObjectStart = 0;
    if (page->textSpans && page->textSpans->length >= 8) {
        const auto* spans = reinterpret_cast<const std::int32_t*>(page->textSpans->data);
        // The data is read as 32-bit integers and the second to last one is taken: 16 bytes hold
        // four, so it is index 2. The length check above ensures that there are two.
        text->textObjectStart = spans[page->textSpans->length / 4 - 2];
    }
    const std::int32_t status = ipGStateAttachExtGStates(page, &text->vis);
    if (status != 0) {
        return status;
    }
    // Local copies, so that the borrowed family and count reach only this text object and not the
    // graphics state.
    IPColour fill = state->fill;
    IPColour stroke = state->stroke;
    if (state->fill.family == 0) {
        fill.family = state->stroke.family;
        fill.count = state->stroke.count;
    }
    if (state->stroke.family == 0) {
        stroke.family = state->fill.family;
        stroke.count = state->fill.count;
    }
    if (ipDocInternColour(&text->fill, doc, &fill) != 0 ||
        ipDocInternColour(&text->stroke, doc, &stroke) != 0) {
        return MVT_ERR_MEMORY;
    }
    text->lineWidth = state->lineWidth;
    text->lineCap = state->lineCap;
    text->lineJoin = state->lineJoin;
    text->charSpacing = state->charSpacing;
    text->textRise = state->textRise;
    text->matrix = state->textToPage;
    text->paragraphId = doc ? doc->currentParagraph : -1;
    if (doc) {
        text->markedFontSize = doc->markedFontSize;
        text->markedWordSpacing = doc->markedWordSpacing;
        text->markedCharId = doc->markedCharId;
        text->pendingFlags = doc->pendingFlags;
        text->tabCount = doc->tabCount;
        // Tabs and breaks belong to the run that follows them, so both counters are cleared once
        // read and do not count again for the next run.
        doc->tabCount = 0;
        // The object keeps the count in 8 bits, so 256 would be stored as 0.
        if (doc->breakCount > 255) {
            mvtSetError("ipftext", 206, MVT_ERR_TOO_LONG, "Parse Info lineBreakCount %u > 255",
                        doc->breakCount);
            // Cleared, so that one refused run does not refuse every later one.
            doc->breakCount = 0;
            return MVT_ERR_TOO_LONG;
        }
        text->breakCount = static_cast<std::uint8_t>(doc->breakCount);
        doc->breakCount = 0;
        if (doc->currentAttributes) {
            text->attributes = doc->currentAttributes;
            SDF::Obj* unicode = ipPdfGet(doc->currentAttributes, "TextIsUnicode");
            if (ipPdfKind(unicode) == IPF_BOOL) {
                text->textFlags |= 1u << 9;
                mvtTrace("ipftext", 220, "ipTextIntake",
                         "Undefined chars (unicode) detected in existing text\n");
            }
        }
    }
    text->glyphs = glyphs;
    // Stored as 0 for wide runs, because ipTextPlaceGlyphs has no such argument and would
    // otherwise add word spacing when it places the run again.
    text->wordSpacing = wide ? 0.0f : state->wordSpacing;
    text->fontSize = state->fontSize;
    text->horizontalScaling = state->horizontalScaling;

    // Place must run first, since the quad, the page's text position and the inserted spaces all
    // depend on its advance or its glyph positions.
    const float advance = Place(text, text->matrix, wide != 0);
    Outline(text, text->matrix, advance);
    // The end of the advance on the baseline, in page space. The object gets a copy of it at the
    // end.
    ipMatrixTransformPoint(&page->textPosition.x, &page->textPosition.y, &text->matrix, advance,
                           0.0f);
    // The length of one vertical text unit on the page, which is the effective font size.
    float r = Distance(text->matrix, 0, 0, 0, 1);
    // A tiny size can come from a font with large glyph units. At scale 0.01 a font box 1000 high
    // measures 10, and 10 becomes the size; at 0.05 it measures 50, which is too much, and 0.05
    // stays.
    if (r < 1.0f && text->font) {
        const PDF::Fnt::FontRect box = ipMvtFontBox(text->font);
        const float height = Distance(text->matrix, 0, 0, 0, float(box.y2 - box.y1));
        if (height < 40.0f) {
            r = height;
        }
    }
    page->effectiveSize = r;
    text->renderSize = r;

    // The low four bits hold the PDF render mode, where 3 is invisible text; such runs are left
    // without synthetic spaces. An empty string ends here only when trim is set.
    if ((text->render & 0x0F) != 3 && trim) {
        if (glyphs->count == 0) {
            mvtTrace("ipftext", 247, "ipTextIntake", "*** adjustText reduced string to NULL\n");
            return 0;
        }
        InsertSpacingGlyphs(page, text, wide != 0);
    }
    if (doc) {
        // Happens after the return for an empty string, so in that case the flags remain for the
        // next run.
        doc->pendingFlags = 0;
    }
    // Mode 7 adds text to the clip. A group is opened only if the current clip is not text
    // already, so successive clipping runs share one, and it must be open before the run is
    // appended.
    if ((text->render & 0x0F) == 7) {
        if (!state->clip || state->clip->kind != IPVIS_TEXT) {
            const std::int32_t opened = ipGroupBegin(page, 1, IPGROUP_TEXT_CLIP, nullptr);
            if (opened != 0) {
                return opened;
            }
        }
        state->clip = &text->vis;
    }
    ipPageAppendObject(page, &text->vis);
    text->textPosition = page->textPosition;
    return 0;
}

void ipTextPlaceGlyphs(IPVisText* text, IPMatrix* out) {
    if (!text) {
        return;
    }
    // A copy: the shift for the rise is not written back, so repeated calls do not move the text
    // further each time.
    IPMatrix m = text->matrix;
    if (std::fabs(text->textRise) >= kSmall) {
        // Along the matrix's rotated vertical.
        const float length = std::hypot(m.c, m.d);
        if (length > 0.0f) {
            m.e += m.c / length * text->textRise * text->renderSize;
            m.f += m.d / length * text->textRise * text->renderSize;
        }
    }
    PDF::MvtFont* font = text->font;
    const float fmx = font ? font->fontMatrix[0] : 0.001f;
    const float fmy = font ? font->fontMatrix[3] : 0.001f;
    const float size = text->fontSize;
    const bool unicodeText = ipCharIsUnicodeText(text) != 0;
    bool tab = ipCharIsTab(text) != 0;
    double widths = 0;
    double spacing = 0;
    IPGlyph* glyphs = text->glyphs ? ipstringGlyphs(text->glyphs) : nullptr;
    const std::uint32_t count = text->glyphs ? text->glyphs->count : 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        IPGlyph& g = glyphs[i];
        // A break marker takes no width, and its stored positions are not updated.
        if (g.code == kIPBreakMarker) {
            continue;
        }
        std::uint32_t code = g.code;
        if (unicodeText && font) {
            // The string holds Unicode values here, while widths go by font code. A character that
            // the font cannot map keeps its own value.
            const std::int32_t mapped = ipFontUnicodeToCode(font, g.code, 0);
            code = mapped >= 0 ? std::uint32_t(mapped) : g.code;
        }
        std::int32_t flag = 0;
        float w = font ? ipFontWidthByChar(font, code, &flag) : 0.0f;
        if (tab) {
            // A tab's first glyph spans the tab's width.
            w = fmy != 0.0f ? text->tabWidth / fmy : 0.0f;
            tab = false;
        }
        const double start = fmx * widths + (size != 0.0f ? spacing / size : 0.0);
        ipMatrixTransformPoint(&g.x0, &g.y0, &m, float(start), 0.0f);
        ipMatrixTransformPoint(&g.x1, &g.y1, &m, float(start + double(fmx) * w), 0.0f);
        widths += w;
        const bool space = code == 32 || code == kIPSyntheticSpace;
        spacing += text->charSpacing + (space ? text->wordSpacing : 0.0f);
    }
    const float advance = float(fmx * widths + (size != 0.0f ? spacing / size : 0.0));
    const PDF::Fnt::FontRect box = font ? ipMvtFontBox(font) : PDF::Fnt::FontRect{};
    const float bottom = float(fmy * box.y1);
    // One em for the usual factor of 0.001. Type 3 fonts define their own glyph space, so there
    // the font box gives the height, or one unit if the box is no higher than that.
    float top = 1000.0f * fmy;
    if (ipMvtFontKind(font) == IPMVTFONT_TYPE3) {
        const float height = float(box.y2 - box.y1);
        top = height > 1.0f ? height * fmy : fmy;
    }
    const MvtQuad local{{{0, bottom}, {0, top}, {advance, top}, {advance, bottom}}};
    ipQuadTransform(&text->vis.quad, &m, &local);
    quadBounds(&text->vis.bounds, &text->vis.quad);
    // Only the translation of the caller's matrix is set, to the end of the baseline; the other
    // four entries stay.
    if (out) {
        ipMatrixTransformPoint(&out->e, &out->f, &m, advance, 0.0f);
    }
}

// The shift is in page units, as it changes the matrix's translation directly. Glyph positions,
// quad and bounds are then derived again from the matrix, so they cannot drift apart from it.
void ipTextMoveBy(IPVisText* text, float dx, float dy) {
    if (!text) {
        return;
    }
    text->matrix.e += dx;
    text->matrix.f += dy;
    ipTextPlaceGlyphs(text, nullptr);
}

void ipTextSetEndPosition(IPVisText* text, std::int32_t position) {
    if (text) {
        text->textEnd = position;
    }
}

}  // namespace qel
