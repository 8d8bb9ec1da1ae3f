/*
 * Replaces the edited parts of a page's content while that content is written out again.
 * ipPagePrepareInjection gathers two lists into the page's ElementInjector: the content positions
 * to drop, ascending, and the groups of visual objects to put in, sorted by the position they are
 * anchored at. A caller going through the content in ascending positions asks IsRemoved and
 * Inject; both move cursors forward, so a second pass needs Rewind. Inject hands the current group
 * to ipEmitNext, which makes at most one builder element a call and keeps its progress in the
 * group. The text, path, image and marked-content emitters turn engine records into library
 * elements and take the builder's own transformation out of their placement.
 */
#include "Morvat/mvd/ipvisinjection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "Common/ColorComponents.h"
#include "Common/Matrix2D.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/mvd/MvtFont.h"
#include "Morvat/mvd/ipbinding.h"
#include "Morvat/mvd/ipcolor.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ipfont.h"
#include "Morvat/mvd/ipfontchoice.h"
#include "Morvat/mvd/ipfpath.h"
#include "Morvat/mvd/ipftext.h"
#include "Morvat/mvd/ipgroup.h"
#include "Morvat/mvd/ipimage.h"
#include "Morvat/mvd/ipobj.h"
#include "Morvat/mvd/ippage.h"
#include "Morvat/mvd/ippagecontent.h"
#include "Morvat/mvd/ipstyle.h"
#include "Morvat/mvd/iptextcolour.h"
#include "Morvat/mvd/iptextline.h"
#include "Morvat/mvd/iptexttofile.h"
#include "Morvat/mvd/ipvis.h"
#include "Morvat/mvd/mvd.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/GState.h"
#include "PDF/Content/PatternColor.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace {

constexpr std::uint32_t kPoolBlock = 512;
constexpr double kHighlightOpacity = 0.1;
constexpr double kMarkedOpacity = 0.5;

// Forms and galleys are both of this kind and differ in groupKind, so callers must test that
// before using the form or galley fields.
IPVisGroup* AsGroup(IPVis* o) {
    return o && o->kind == IPVIS_GROUP ? reinterpret_cast<IPVisGroup*>(o) : nullptr;
}

// Whether the galley's text is written again: it lies outside any form, or its form changed.
bool GalleyRewritten(IPVisGroup* galley) {
    // Not a pure query: ipContentChanged can set changed on the enclosing form when it finds an
    // edit.
    IPVisGroup* form = ipGroupEnclosingForm(&galley->vis);
    return !form || ipContentChanged(&form->vis, ipVisLastDescendant(&form->vis));
}

// Whether the object holds only controls and the engine's gap glyphs.
bool IsLayoutMarker(const IPVisText* text) {
    // Codes below 32 are the controls. Text without glyphs passes as a marker too, since the loop
    // then finds nothing against it.
    for (std::int32_t i = 0; i < ipCharGlyphCount(text); ++i) {
        const std::uint16_t code = ipCharGlyphCode(text, i);
        if (code >= 32 && code != kIPSyntheticSpace && code != kIPSpacingGlyph) {
            return false;
        }
    }
    return true;
}

// A character of a galley, with where its line's typed text goes (IPTextLine::unclippedAt).
struct GalleyChar {
    IPVisText* c;
    // Above 0 it is the content position the text goes in at; otherwise the character is placed by
    // its own source position.
    std::int32_t unclippedAt;
};

// The galley's characters in line order.
std::vector<GalleyChar> GalleyChars(IPVisGroup* galley) {
    std::vector<GalleyChar> chars;
    IPTextLine* first = galley->firstLine;
    // Text lines are linked across galleys, so the walk ends at the first line that belongs to
    // another one.
    for (IPTextLine* line = first; line && line->galley == galley; line = line->next) {
        for (std::int32_t i = 0; i < line->count; ++i) {
            if (line->chars[i]) {
                chars.push_back(GalleyChar{line->chars[i], line->unclippedAt});
            }
        }
        // The chain may lead back to its first line; without this test such a ring would be walked
        // forever.
        if (line->next == first) {
            break;
        }
    }
    return chars;
}

// Appends the raw bytes of the number, which lets the buffer be read back as an array of 32-bit
// integers. The result is 0 or the error status to pass on.
std::int32_t AddPosition(MvtBuffer* buffer, std::int32_t position) {
    return mvtBufferAdd(buffer, &position, sizeof position);
}

// The positions of 32-bit entries of the list, ascending.
std::vector<std::int32_t> Positions(const MvtBuffer* list) {
    if (!list) {
        return {};
    }
    // The buffer's length is in bytes: 12 bytes give three positions. The entries are copied, so
    // the vector stays valid when the buffer changes.
    const auto* first = reinterpret_cast<const std::int32_t*>(mvtBufferData(list));
    return std::vector<std::int32_t>(
        first, first + mvtBufferLength(list) / std::int32_t(sizeof(std::int32_t)));
}

// Adds the positions of every element of the text objects that begin at the starts (their
// begins, line moves, runs and ends), so that each goes out whole with the text written again.
std::int32_t AddTextObjects(const IPPage* page, std::vector<std::int32_t>* starts,
                            MvtBuffer* buffer) {
    // There is one start for every character read from the content, hence many repeats. The binary
    // search below needs them sorted; the caller's vector is changed in place.
    std::sort(starts->begin(), starts->end());
    starts->erase(std::unique(starts->begin(), starts->end()), starts->end());
    // The spans are pairs of begin and end. With spans 10, 20, 30, 0, elements 10, 12, 20, 30, 35
    // and the single start 10, the positions 10, 12 and 20 are added; with the start 30 they are
    // 30 and 35, because an end of 0 leaves the object open.
    const std::vector<std::int32_t> spans = Positions(page->textSpans);
    const std::vector<std::int32_t> elements = Positions(page->textPositions);
    for (std::size_t k = 0; k + 1 < spans.size(); k += 2) {
        if (!std::binary_search(starts->begin(), starts->end(), spans[k])) {
            continue;
        }
        // A text object that the content does not end runs to the end of the content.
        const std::int32_t end = spans[k + 1] > 0 ? spans[k + 1] : INT32_MAX;
        // Both ends count, so the text begin and the text end go out with what lies between them.
        // Positions that the buffer already holds may be added again; ipPagePrepareInjection
        // removes the repeats.
        for (auto it = std::lower_bound(elements.begin(), elements.end(), spans[k]);
             it != elements.end() && *it <= end; ++it) {
            if (const std::int32_t status = AddPosition(buffer, *it)) {
                return status;
            }
        }
    }
    return 0;
}

// The object's matrix followed by the inverse of the builder's transformation.
IPMatrix InBuilderSpace(const IPMatrix& m, PDF::ElementBuilder& builder) {
    // What is drawn later goes through the builder's transformation, so its inverse is put in
    // beforehand and the object lands where its own matrix says. Under a scale of 2, a shift by
    // 100 becomes a scale of 0.5 with a shift by 50, which the builder doubles back to 1 and 100.
    const Matrix2D& ctm = builder.GetImpl().GetCTM();
    if (ctm.IsIdentity()) {
        return m;
    }
    const IPMatrix inverse = ipMatrixFromLibrary(ctm.Inverse());
    IPMatrix out;
    ipMatrixMultiply(&out, &m, &inverse);
    return out;
}

void SetTextMatrix(PDF::ElementBuilder& builder, const IPMatrix& m) {
    builder.GetImpl().SetTextMatrix(m.a, m.b, m.c, m.d, m.e, m.f);
}

// The library's code of the engine's blend code; -1 for none or normal.
std::int32_t LibraryBlendMode(std::uint8_t code) {
    // The index in this table is the engine's blend code, so the order of the names must not
    // change: code 1 is Multiply, code 15 Exclusion.
    static const char* const kNames[] = {"Normal",     "Multiply",   "Darken",     "Screen",
                                         "Lighten",    "Overlay",    "SoftLight",  "HardLight",
                                         "ColorDodge", "ColorBurn",  "Difference", "Color",
                                         "Hue",        "Saturation", "Luminosity", "Exclusion"};
    // Codes from 16 up lie outside the table and are treated like 0. The caller takes -1 as a sign
    // to set no blend mode.
    if (code == 0 || code >= sizeof kNames / sizeof kNames[0]) {
        return -1;
    }
    return PDF::ElementBuilderImpl::GetBlendModeFromName(kNames[code]);
}

// The object's opacity and blend mode as content input kept them.
void ApplyTransparency(PDF::GState& state, const IPVis* o) {
    // The record holds one opacity for filling and stroking. Values outside the range are cut to
    // it: 1.5 becomes 1 and -0.2 becomes 0.
    const double opacity = std::clamp(double(o->opacity), 0.0, 1.0);
    state.SetFillOpacity(opacity);
    state.SetStrokeOpacity(opacity);
    const std::int32_t blend = LibraryBlendMode(o->blendCode);
    if (blend >= 0) {
        state.SetBlendMode(blend);
    }
}

// Expects three components from 0 to 1. The space is set before the colour because the numbers
// have their meaning in that space.
void SetFillRGB(PDF::GState& state, const float* rgb) {
    state.SetFillColorSpace(PDF::ColorSpace::CreateDeviceRGB());
    state.SetFillColor(ColorComponents(rgb[0], rgb[1], rgb[2], 0));
}

// A filled path of the quad's four corners in the colour at opacity 0.1.
void EmitHighlight(IPInjectionGroup* group, PDF::ElementBuilder& builder) {
    // The quad is in the builder's space already, as NoteFieldHighlight left it, so no
    // transformation is taken out here.
    const MvtQuad& q = group->highlightQuad;
    const double numbers[8] = {q.p[0].x, q.p[0].y, q.p[1].x, q.p[1].y,
                               q.p[2].x, q.p[2].y, q.p[3].x, q.p[3].y};
    // Move, three lines and a close, in the codes that MakePath uses; the close takes no numbers,
    // so four points make up the eight.
    const std::uint8_t codes[5] = {1, 2, 2, 2, 6};
    builder.CreatePath(numbers, 8, codes, 5);
    PDF::ElementBuilderImpl& e = builder.GetImpl();
    e.SetClipFlag(false);
    e.SetStrokeFlag(false);
    e.SetFillFlag(true);
    e.SetFillNonzero(true);
    PDF::GState& state = *e.GetGState();
    SetFillRGB(state, group->highlightColour);
    state.SetFillOpacity(kHighlightOpacity);
}

// Keeps the highlight of the form field the run's character belongs to, if any.
void NoteFieldHighlight(IPInjectionGroup* group, const IPVisText* text, const MvtRect& box,
                        PDF::ElementBuilder& builder) {
    // Cleared before the lookups, so that a run whose character has no field does not inherit the
    // highlight of the run before it.
    group->highlightPending = 0;
    SDF::Obj* fid = ipPdfGet(text->attributes, "FID");
    if (!fid) {
        return;
    }
    SDF::Obj* field = ipDocFindStyle(group->page->document, "Field", "ID", fid);
    if (!field) {
        return;
    }
    float rgb[3] = {0, 0, 0};
    SDF::Obj* colour = ipPdfGet(field, "Colour");
    // A field's own colour array of three or more entries is taken first; otherwise the colour is
    // derived from the field's number.
    if (ipPdfSize(colour) >= 3) {
        for (std::uint32_t i = 0; i < 3; ++i) {
            rgb[i] = ipPdfArrayGetReal(colour, i);
        }
    } else {
        IPColour numbered;
        ipColourHighlight(&numbered, ipPdfGetInt(ipPdfGet(field, "ID")));
        for (std::int32_t i = 0; i < 3; ++i) {
            rgb[i] = numbered.components[i];
        }
    }
    // Numbered colours are in the 0 to 255 scale, the builder's in 0 to 1.
    const bool bytes = rgb[0] > 1 || rgb[1] > 1 || rgb[2] > 1;
    // One component above 1 puts the whole triple in the byte scale: 255, 128, 0 becomes 1, 0.5,
    // 0, while 0.2, 0.5, 1 stays as it is. The clamp catches negative values and those above 255.
    for (float& c : rgb) {
        c = std::clamp(bytes ? c / 255.0f : c, 0.0f, 1.0f);
    }
    group->highlightFamily = IP_COLOUR_RGB;
    group->highlightCount = 3;
    std::memcpy(group->highlightColour, rgb, sizeof rgb);
    MvtQuad quad;
    quadFromRect(&quad, &box);
    // With the identity as the object's matrix, the result is the inverse of the builder's
    // transformation alone, which carries the page box into the builder's space.
    const IPMatrix space = InBuilderSpace(IPMatrix{1, 0, 0, 1, 0, 0}, builder);
    ipQuadTransform(&group->highlightQuad, &space, &quad);
    group->highlightPending = 1;
}

// Produces one run from the object at the cursor; false when that object gives no run (the
// cursor then moves past it).
bool EmitRun(IPInjectionGroup* group, PDF::ElementBuilder& builder, std::int32_t highlight) {
    // The object at the cursor must be text and the cursor below objectCount; ipEmitText checks
    // the latter. On either result the cursor has moved on by at least one object, which is what
    // ends the caller's loop.
    IPPage* page = group->page;
    IPDoc* doc = page->document;
    auto* text = reinterpret_cast<IPVisText*>(group->objects[group->cursor]);
    const bool show_invisible = ipGlobalShowInvisibleText() != 0;
    PDF::MvtFont* font = text->font;
    bool marked = false;
    if (font && font->synthetic) {
        // The placeholder font's controls and gaps (paragraph ends, breaks, tabs, synthetic
        // spaces) are the engine's layout, not the page's text: the text after them stands
        // where they leave it. What else it holds goes out in the default font, marked while
        // invisible text is shown.
        if (IsLayoutMarker(text)) {
            ++group->cursor;
            return false;
        }
        // While invisible text is not shown, the text still goes out in the default font but keeps
        // its own colours and render mode.
        font = ipDocDefaultFont(doc);
        marked = show_invisible;
    }
    // Tested again after the replacement above, as the default font can itself be missing or
    // synthetic.
    if (!font || font->synthetic || ipCharGlyphCount(text) == 0) {
        ++group->cursor;
        return false;
    }
    // Characters that their simple font cannot show (typed while no face had them) go out in a
    // font of the face providers that shows them, embedded, when one has them now.
    bool fallback = false;
    if (!marked && ipCharIsUnicodeText(text) && ipMvtFontIsSimple(font)) {
        // The codes are collected as a string closed by 0 for the font choice.
        std::vector<ichar> wanted;
        for (std::int32_t i = 0; i < ipCharGlyphCount(text); ++i) {
            wanted.push_back(static_cast<ichar>(ipCharGlyphCode(text, i)));
        }
        wanted.push_back(0);
        // Without a font that shows the text, the object's own font stays and the run is made as
        // usual.
        if (PDF::MvtFont* shows = ipChooseFontForText(doc, font, wanted.data())) {
            font = shows;
            fallback = true;
        }
    }
    PDF::ElementBuilderImpl& e = builder.GetImpl();
    e.ET();
    e.BT();
    PDF::GState& state = *e.GetGState();
    if (marked) {
        // When no colour is set for invisible text, magenta at half opacity stands in for it.
        const IPColour* colour = ipGlobalInvisibleTextColour();
        const float rgb[3] = {colour ? colour->components[0] : 1.0f,
                              colour ? colour->components[1] : 0.0f,
                              colour ? colour->components[2] : 1.0f};
        SetFillRGB(state, rgb);
        state.SetFillOpacity(kMarkedOpacity);
        // Fill mode is forced, since the object's own mode could leave the marked text unseen.
        state.SetTextRenderMode(0);
    } else {
        ipApplyColours(state, ipColourRefGet(&text->fill), ipColourRefGet(&text->stroke));
        const bool stroked = ipVisIsStroked(&text->vis) != 0;
        const bool filled = ipVisIsFilled(&text->vis) != 0;
        // The modes are those of PDF: 0 fills, 1 strokes, 2 does both and 3 draws nothing. Text
        // with neither colour thus stays on the page as invisible text.
        state.SetTextRenderMode(stroked && filled ? 2 : stroked ? 1 : filled ? 0 : 3);
        ApplyTransparency(state, &text->vis);
        if (stroked) {
            state.SetLineWidth(text->lineWidth);
        }
    }
    // The text shows at size 1 under a matrix that carries the size.
    state.SetTextRise(text->textRise / ipTextMatrixSize(text));
    // Like the rise, the spacing is divided by the size because the matrix multiplies it again: a
    // spacing of 2 at size 10 is set as 0.2 and shows as 2.
    state.SetCharSpacing(text->charSpacing / ipTextMatrixSize(text));
    state.SetWordSpacing(0);
    // Bit 0 makes the text invisible whatever its colours say, so this must come after the render
    // modes set above.
    if (text->textFlags & 1u) {
        state.SetTextRenderMode(3);
    }
    state.SetFont(*font, 1.0);

    // The cursor moves below; the first index is kept for the union of the bounds at the end.
    const std::int32_t start = group->cursor;
    bool made = false;
    // Every font's runs keep their gaps as TJ adjustments, a composite font of a predefined
    // CMap's too: its codes are written in the lengths its CMap reads them.
    if (!marked && !fallback) {
        // Receives how many objects, counted from this one, the array has merged.
        std::int32_t covered = 0;
        SDF::Obj* array = ipTextTJObject(page, text, &covered);
        // The array stands for the group's next objects only when they are the ones it merged.
        std::int32_t matched = 1;
        // Counts how many of the group's next objects are direct siblings in a row. If the array
        // covers 3 but the link breaks after 2, matched stays 2 and the array is refused, because
        // using it would write an object that the group does not hold at that place.
        while (matched < covered && group->cursor + matched < group->objectCount &&
               group->objects[group->cursor + matched] ==
                   group->objects[group->cursor + matched - 1]->next) {
            ++matched;
        }
        // An array of a single entry holds no adjustment between strings, so a plain run does the
        // same work.
        if (array && array->Size() > 1 && covered > 0 && matched == covered) {
            group->cursor = std::min(group->objectCount, group->cursor + covered);
            builder.CreateTextRunFromArray(array);
            // One array can yield several text elements; ipEmitText fetches the rest before it
            // does anything else.
            group->arrayPending = 1;
            made = true;
        }
    }
    if (!made) {
        // The objects that continue the run, as far as the group holds them in their order (a
        // later object of another line or font is a run of its own).
        std::int32_t last = group->cursor + 1;
        if (!marked) {
            // The first object that no longer belongs to the run. Marked text skips this and goes
            // out one object at a time.
            const IPVis* stop = ipTextMergeRuns(page, text, nullptr);
            while (last < group->objectCount && group->objects[last] != stop &&
                   group->objects[last] == group->objects[last - 1]->next) {
                ++last;
            }
        }
        std::vector<std::uint16_t> units;
        for (std::int32_t k = group->cursor; k < last; ++k) {
            const auto* t = reinterpret_cast<const IPVisText*>(group->objects[k]);
            const std::int32_t n = ipCharGlyphCount(t);
            // A tab that opens the run gives up its first code when others follow it; a tab with a
            // single code still contributes that code.
            const std::int32_t skip = k == group->cursor && n > 1 && ipCharIsTab(t) ? 1 : 0;
            for (std::int32_t i = skip; i < n; ++i) {
                units.push_back(ipCharGlyphCode(t, i));
            }
        }
        group->cursor = last;
        // A simple font takes one byte for a code, so each unit is narrowed to its low byte. For
        // other fonts ipTextCodeBytes decides the length of each code.
        const std::vector<std::uint8_t> bytes =
            ipMvtFontIsSimple(font) ? std::vector<std::uint8_t>(units.begin(), units.end())
                                    : ipTextCodeBytes(font, units.data(), units.size());
        builder.CreateTextRun(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    }
    // The matrix of the run's first object places the whole run; text still points to that object
    // although the cursor has moved on.
    SetTextMatrix(builder, InBuilderSpace(text->matrix, builder));
    if (highlight) {
        // The highlight covers everything the run took in, from the first object up to the cursor,
        // not just the character whose field is looked up.
        MvtRect box = group->objects[start]->bounds;
        for (std::int32_t k = start + 1; k < group->cursor; ++k) {
            rectUnion(&box, &box, &group->objects[k]->bounds);
        }
        NoteFieldHighlight(group, text, box, builder);
    } else {
        group->highlightPending = 0;
    }
    return true;
}

// The emitters of one object each: the object at the cursor, or 0 at the end.
IPVis* TakeNext(IPInjectionGroup* group) {
    // At the end the cursor stays where it is, so further calls keep giving none until Rewind sets
    // it back.
    if (!group || group->cursor >= group->objectCount) {
        return nullptr;
    }
    return group->objects[group->cursor++];
}

// Whether a path element was made from the path's segments.
bool MakePath(IPVisPath* path, PDF::ElementBuilder& builder) {
    // Numbers and codes grow side by side: a move to 10, 20, a line to 30, 40 and a close give the
    // numbers 10, 20, 30, 40 and the codes 1, 2, 6.
    MvtBuffer* numbers = mvtBufferCreateX("ipvisinjection", 402);
    MvtBuffer* codes = mvtBufferCreateX("ipvisinjection", 403);
    bool ok = numbers && codes;
    for (const IPPathSegment* s = path->segments; ok && s; s = s->next) {
        const float* f = ipPathSegFloats(s);
        const std::uint32_t n = ipPathSegCount(s);
        std::uint8_t code = 0;
        std::uint32_t wanted = 0;
        switch (ipPathSegOp(s)) {
            case IPPATH_MOVE:
                code = 1;
                wanted = 2;
                break;
            case IPPATH_LINE:
                code = 2;
                wanted = 2;
                break;
            case IPPATH_CURVE:
                code = 3;
                wanted = 6;
                break;
            case IPPATH_CLOSE:
                code = 6;
                break;
            default:
                break;
        }
        // A segment of unknown operation or with too few numbers is left out whole. Adding its
        // code without all its numbers would shift the points of every segment after it.
        if (code == 0 || n < wanted) {
            continue;
        }
        for (std::uint32_t i = 0; ok && i < wanted; ++i) {
            ok = mvtBufferAddDouble(numbers, double(f[i])) == 0;
        }
        ok = ok && mvtBufferAddByte(codes, code) == 0;
    }
    // After a failed allocation the count is 0, so no partial path is built and the caller goes on
    // to its next object.
    const std::int32_t code_count = ok ? mvtBufferLength(codes) : 0;
    if (code_count > 0) {
        builder.CreatePath(reinterpret_cast<const double*>(mvtBufferData(numbers)),
                           mvtBufferLength(numbers) / std::int32_t(sizeof(double)),
                           mvtBufferData(codes), code_count);
    }
    mvtBufferFree(numbers);
    mvtBufferFree(codes);
    return code_count > 0;
}

// All three flags are cleared first, so a paint code that is not listed leaves a path that neither
// paints nor clips. In each listed pair the lower code means the nonzero winding rule and the
// higher the even-odd rule, as with 5 and 6.
void PaintPath(const IPVisPath* path, PDF::ElementBuilderImpl& e) {
    e.SetClipFlag(false);
    e.SetStrokeFlag(false);
    e.SetFillFlag(false);
    const std::uint16_t code = ipPathPaintCode(path);
    switch (code) {
        case 1:
        case 3:
            e.SetFillFlag(true);
            e.SetStrokeFlag(true);
            e.SetFillNonzero(code == 1);
            break;
        case 5:
        case 6:
            e.SetFillFlag(true);
            e.SetFillNonzero(code == 5);
            break;
        case 15:
            e.SetStrokeFlag(true);
            break;
        case 18:
        case 19:
            e.SetClipFlag(true);
            e.SetClipNonzero(code == 18);
            break;
        default:
            break;
    }
}

// Whether the object is of a kind the groups of a form take.
bool Reinjected(const IPVis* o) {
    // Groups themselves are not taken, but the walk in AddFormContent still goes down to their
    // children.
    switch (o->kind) {
        case IPVIS_TEXT:
        case IPVIS_PATH:
        case IPVIS_IMAGE:
        case IPVIS_BMC:
        case IPVIS_MP:
        case IPVIS_DP:
        case IPVIS_EMC:
        case IPVIS_GSAVE:
        case IPVIS_GRESTORE:
            return true;
        default:
            return false;
    }
}

// The groups of the form's whole content at the form's position, between a save and a restore
// (dropping the form's position drops every element it draws).
void AddFormContent(IPPage* page, IPVisGroup* form, std::vector<IPInjectionGroup>* groups,
                    std::vector<std::vector<IPVis*>>* lists) {
    // The two markers are not linked into the page's tree; they exist to be emitted around the
    // form's objects, so that what these change in the graphics state ends with the form.
    IPVis* save = ipVisNew(page->chain, IPVIS_GSAVE, nullptr);
    IPVis* restore = ipVisNew(page->chain, IPVIS_GRESTORE, nullptr);
    // A form without children gets no groups, although its position remains among the dropped
    // ones.
    if (!save || !restore || !form->firstChild) {
        return;
    }
    // Lists and groups are matched by index. The lists are filled first from here on, and the loop
    // at the end adds one group for each.
    const std::size_t first = lists->size();
    lists->push_back({save});
    IPVis* last = ipVisLastDescendant(&form->vis);
    // The walk is stopped at the last descendant, because document order would otherwise lead on
    // to the objects after the form.
    for (IPVis* o = form->firstChild; o; o = o == last ? nullptr : ipVisNextInOrder(o)) {
        if (!Reinjected(o)) {
            continue;
        }
        std::vector<IPVis*>& current = lists->back();
        const IPVis* previous = current.back();
        // Neighbours of one kind share a list, since an emitter handles a single kind; text must
        // also be directly linked. Two paths, two linked characters and an image give five lists:
        // save, paths, text, image, restore. The list of the opening save takes no other object.
        if (previous->kind == o->kind && previous != save &&
            (o->kind != IPVIS_TEXT || previous->next == o)) {
            current.push_back(o);
        } else {
            lists->push_back({o});
        }
    }
    lists->push_back({restore});
    // All these groups have the same anchor. Their order is kept because ipInjectorSetGroups sorts
    // stably.
    for (std::size_t k = first; k < lists->size(); ++k) {
        IPInjectionGroup group{};
        group.anchor = form->vis.sourceStream;
        group.page = page;
        groups->push_back(group);
    }
}

// Every form whose position goes out comes back whole.
void AddFormGroups(IPPage* page, const std::vector<std::int32_t>& positions,
                   std::vector<IPInjectionGroup>* groups, std::vector<std::vector<IPVis*>>* lists) {
    // The positions must be ascending for the binary search.
    for (IPVis* o = page->root.firstChild; o;) {
        IPVisGroup* form = AsGroup(o);
        if (form && form->groupKind == IPGROUP_FORM && o->sourceStream != -1 &&
            std::binary_search(positions.begin(), positions.end(), o->sourceStream)) {
            AddFormContent(page, form, groups, lists);
            // Continues behind the whole form, so a form nested in it is not brought back a second
            // time by itself.
            o = ipVisNextInOrder(ipVisLastDescendant(o));
        } else {
            o = ipVisNextInOrder(o);
        }
    }
}

}  // namespace

// Either allocation can fail; ipPagePrepareInjection tests both members before it keeps the
// injector.
ElementInjector::ElementInjector(IPPage* servedPage)
    : pool(mvtChainCreate(kPoolBlock)),
      removed(mvtBufferCreateX("ipvisinjection", 470)),
      page(servedPage) {}

ElementInjector::~ElementInjector() {
    // The group records and their object arrays lie in this pool and go with it; the visual
    // objects belong to the page.
    mvtChainFree(pool);
    mvtBufferFree(removed);
}

std::int32_t ElementInjector::RemovedCount() const {
    return removed ? mvtBufferLength(removed) / std::int32_t(sizeof(std::int32_t)) : 0;
}

const std::int32_t* ElementInjector::Removed() const {
    return removed ? reinterpret_cast<const std::int32_t*>(mvtBufferData(removed)) : nullptr;
}

// Positions must be asked in ascending order. With 5 and 9 in the list, 5 gives true, however
// often it is asked, 7 moves the cursor to 9 and gives false, and 9 gives true. Asking for 5 after
// that gives false.
bool ElementInjector::IsRemoved(std::int32_t position) {
    const std::int32_t count = RemovedCount();
    const std::int32_t* list = Removed();
    if (count == 0 || removedCursor >= count) {
        return false;
    }
    if (position < list[removedCursor]) {
        return false;
    }
    while (removedCursor < count && list[removedCursor] < position) {
        ++removedCursor;
    }
    return removedCursor < count && list[removedCursor] == position;
}

// True means that one element was made; the caller repeats the call with the same position until
// it gets false. With anchors 5, 5 and 9, position 5 drains the first two groups in order and
// leaves the third waiting.
bool ElementInjector::Inject(std::int32_t position, PDF::ElementBuilder& builder) {
    while (groupCursor < groupCount) {
        IPInjectionGroup& group = groups[groupCursor];
        // A group whose anchor has been passed is given up for this pass, so every anchor must be
        // a position the caller really asks for.
        if (group.anchor < position) {
            ++groupCursor;
            continue;
        }
        if (group.anchor > position) {
            return false;
        }
        if (ipEmitNext(&group, builder, highlightFields)) {
            // Once something came in here, the cursor steps past this position and IsRemoved
            // answers false for it. Whether the old element is dropped has to be asked before the
            // first injected one.
            if (removedCursor < RemovedCount() && Removed()[removedCursor] == position) {
                ++removedCursor;
            }
            return true;
        }
        ++groupCursor;
    }
    return false;
}

void ElementInjector::Rewind() {
    // Both cursors otherwise just advance, so without this a second pass would find nothing to
    // drop or to put in.
    removedCursor = 0;
    groupCursor = 0;
    // Every group gives its objects again from the first, with no text object left open.
    for (std::int32_t i = 0; i < groupCount; ++i) {
        IPInjectionGroup& group = groups[i];
        group.cursor = 0;
        group.textOpen = 0;
        group.textClosePending = 0;
        group.arrayPending = 0;
        group.highlightPending = 0;
        group.reopenPending = 0;
    }
}

std::int32_t ipInjectorSetGroups(ElementInjector* injector, const IPInjectionGroup* groups,
                                 std::int32_t count) {
    if (!injector || !injector->pool) {
        return 0;
    }
    // The old groups are released before the new ones are copied, so the argument must not be the
    // injector's own array. The group records and their object arrays are copied; the visual
    // objects are shared and must outlive the injector's use of them.
    mvtChainReset(injector->pool);
    injector->groups = nullptr;
    injector->groupCount = 0;
    injector->groupCursor = 0;
    if (count <= 0) {
        return 0;
    }
    auto* copies = static_cast<IPInjectionGroup*>(mvtChainAlloc(
        injector->pool, sizeof(IPInjectionGroup) * std::size_t(count), "ipvisinjection", 537));
    if (!copies) {
        return mvtGetError();
    }
    for (std::int32_t i = 0; i < count; ++i) {
        copies[i] = groups[i];
        // At least one slot is asked for, so that a null result means a failed allocation even for
        // a group without objects.
        copies[i].objects = static_cast<IPVis**>(mvtChainAlloc(
            injector->pool, sizeof(IPVis*) * std::size_t(std::max(groups[i].objectCount, 1)),
            "ipvisinjection", 544));
        if (!copies[i].objects) {
            return mvtGetError();
        }
        std::copy(groups[i].objects, groups[i].objects + groups[i].objectCount, copies[i].objects);
    }
    // Stable, because several groups can share an anchor and must go out as they were added: a
    // form's save, its content, then its restore.
    std::stable_sort(
        copies, copies + count,
        [](const IPInjectionGroup& a, const IPInjectionGroup& b) { return a.anchor < b.anchor; });
    // Published when every copy is complete; a failure above leaves the injector with no groups
    // instead of half of them.
    injector->groups = copies;
    injector->groupCount = count;
    return 0;
}

// Looks through document order from first to last, both included, and stops at the first change.
// With no last object, or one that does not follow first, it runs to the end of the document
// order.
std::int32_t ipContentChanged(IPVis* first, IPVis* last) {
    if (!first) {
        return 0;
    }
    bool changed = false;
    for (IPVis* o = first; o && !changed; o = o == last ? nullptr : ipVisNextInOrder(o)) {
        if (o->rewrite) {
            continue;
        }
        if (IPVisGroup* group = AsGroup(o)) {
            // Text has no test of its own here: an edited character shows through the edit counter
            // of its galley.
            changed = (group->groupKind == IPGROUP_FORM && group->changed) ||
                      (group->groupKind == IPGROUP_GALLEY && group->galleyEdits != 0);
        } else if (o->kind == IPVIS_IMAGE || o->kind == IPVIS_INLINE_IMAGE) {
            changed = reinterpret_cast<IPVisImage*>(o)->imageChanged != 0;
        } else if (o->kind == IPVIS_PATH) {
            changed = reinterpret_cast<IPVisPath*>(o)->pathChanged != 0;
        }
    }
    IPVisGroup* form = AsGroup(first);
    // The finding is kept on the form, which lets a later call end at its first object, unless the
    // switch turns this off.
    if (changed && form && form->groupKind == IPGROUP_FORM &&
        !ipGlobalSwitch(IP_SWITCH_FORM_CHANGE)) {
        form->changed = 1;
    }
    return changed ? 1 : 0;
}

// Positions are appended in document order and may repeat. Only paths and images are collected;
// text is handled through the galleys by ipPagePrepareInjection.
std::int32_t ipPageCollectEdited(IPPage* page, MvtBuffer* buffer) {
    if (!page || !buffer) {
        return 0;
    }
    std::int32_t status = 0;
    for (IPVis* o = ipPageGetFirstObject(page, &status); o; o = ipVisNextInOrder(o)) {
        // The object was not read from the content, so there is nothing to drop for it. A group's
        // children are still visited.
        if (o->sourceStream == -1) {
            continue;
        }
        IPVisGroup* group = AsGroup(o);
        // An unchanged form is passed over as a whole: moving to its last descendant makes the
        // loop's own step lead behind it.
        if (group && group->groupKind == IPGROUP_FORM &&
            !ipContentChanged(o, ipVisLastDescendant(o))) {
            o = ipVisLastDescendant(o);
            continue;
        }
        if ((o->kind == IPVIS_PATH || o->kind == IPVIS_IMAGE) &&
            (ipVisNeedsRewrite(o) || o->rewrite)) {
            if (const std::int32_t added = AddPosition(buffer, o->sourceStream)) {
                return added;
            }
        }
    }
    return 0;
}

// Builds both lists anew on every call, in an order that matters: load the page, take the galleys'
// text, then whole text objects, edited paths and images, and removed objects; then sort the
// positions, add the forms they name, and hand everything over.
std::int32_t ipPagePrepareInjection(IPPage* page) {
    if (!page) {
        return 0;
    }
    // Loading the page drops every object, and with them an injector's groups.
    std::int32_t status = 0;
    ipPageGetFirstObject(page, &status);
    ElementInjector* injector = page->injector;
    if (!injector) {
        injector = new (std::nothrow) ElementInjector(page);
        if (!injector || !injector->pool || !injector->removed) {
            // Frees whichever of the two parts was made, since the constructor may have got one
            // and not the other.
            delete injector;
            mvtSetError("ipvisinjection", 629, MVT_ERR_MEMORY, "ipPagePrepareInjection");
            return MVT_ERR_MEMORY;
        }
        page->injector = injector;
    }
    MvtBuffer* buffer = mvtBufferCreateX("ipvisinjection", 634);
    if (!buffer) {
        return mvtGetError();
    }
    // The text and the edited objects go out; what replaces them comes in through the groups.
    std::vector<IPInjectionGroup> groups;
    // Entry k holds the objects of group k; every place that adds a list adds its group as well,
    // in the same order.
    std::vector<std::vector<IPVis*>> lists;
    std::vector<std::int32_t> rewritten;  // the starts of the text objects written again
    status = 0;
    for (IPVisGroup* galley = page->galleys; galley && status == 0; galley = galley->nextGalley) {
        if (!GalleyRewritten(galley)) {
            continue;
        }
        // A form's text comes back with the rest of the form, whose position goes out with it.
        std::vector<IPVisText*> chars;
        std::vector<std::int32_t> unclipped;  // of the characters
        std::int32_t anchor = -1;
        for (const auto& [c, unclippedAt] : GalleyChars(galley)) {
            const bool in_form = ipGroupEnclosingForm(&c->vis) != nullptr;
            // Content positions start at 1: a character made by editing (0, or -1) came from
            // no operator and gives neither a position to drop nor the galley's anchor.
            if (c->vis.sourceStream > 0) {
                status = status ? status : AddPosition(buffer, c->vis.sourceStream);
                if (!in_form) {
                    // The galley's anchor is the earliest text object one of its characters was
                    // read from: starts of 40 and 25 give 25.
                    anchor = anchor < 0 ? c->textObjectStart : std::min(anchor, c->textObjectStart);
                    rewritten.push_back(c->textObjectStart);
                }
            }
            // The placeholder font's layout markers are left out, as EmitRun would make nothing of
            // them. Their old positions, if they have one, were noted above all the same.
            if (!in_form && !(c->font && c->font->synthetic && IsLayoutMarker(c))) {
                chars.push_back(c);
                unclipped.push_back(unclippedAt);
            }
        }
        if (anchor < 0 && !chars.empty() && galley->firstTextObject > 0 &&
            !ipGroupEnclosingForm(&galley->vis)) {
            // Every character read from the content was replaced: the typed text takes the
            // place of the text object the galley was read from.
            anchor = galley->firstTextObject;
            rewritten.push_back(anchor);
        }
        // Galleys inside a form end here too: their characters gave positions to drop but no
        // anchor, and the form's own groups bring the text back.
        if (anchor < 0) {
            continue;
        }
        // One group for each run that the write-back merges, in line order, anchored where its
        // first character read from the content was (so that it comes back inside the marked
        // content it was in), else where the run before it is; the text of a new line that a
        // clip of the line before it would cut goes in before that clip.
        for (std::size_t i = 0; i < chars.size();) {
            // The run ends before this object; the conditions of the loop below can end it sooner.
            const IPVis* stop = ipTextMergeRuns(page, chars[i], nullptr);
            std::vector<IPVis*> run{&chars[i]->vis};
            const bool unclippedRun = unclipped[i] > 0;
            // The place before the clip wins, then the first character's own position; -1 leaves
            // it to a later character of the run or to the run before.
            std::int32_t at = unclippedRun                     ? unclipped[i]
                              : chars[i]->vis.sourceStream > 0 ? chars[i]->vis.sourceStream
                                                               : -1;
            std::size_t j = i + 1;
            // Characters stay together while they are direct siblings and share the same unclipped
            // place. A change of either needs a group of its own, as a group has a single anchor.
            while (j < chars.size() && &chars[j]->vis == run.back()->next &&
                   &chars[j]->vis != stop && unclipped[j] == unclipped[i]) {
                // For a typed character (0) followed by one read at 57, the run is anchored at 57.
                if (at < 0 && chars[j]->vis.sourceStream > 0) {
                    at = chars[j]->vis.sourceStream;
                }
                run.push_back(&chars[j++]->vis);
            }
            lists.push_back(std::move(run));
            IPInjectionGroup group{};
            group.anchor = at > 0 ? at : anchor;
            group.page = page;
            groups.push_back(group);
            // Text placed before a clip does not move the anchor. After a run at 57 and an
            // unclipped run at 30, a purely typed run goes in at 57, not at 30.
            anchor = unclippedRun ? anchor : group.anchor;
            i = j;
        }
    }
    if (status == 0) {
        status = AddTextObjects(page, &rewritten, buffer);
    }
    // Marks, in bytes, where the positions of paths and images begin, so that those of the text
    // before them are not matched against objects below.
    const std::int32_t before = mvtBufferLength(buffer);
    if (status == 0) {
        status = ipPageCollectEdited(page, buffer);
    }
    // Each edited path or image goes back in at its own position.
    if (status == 0) {
        // Taken after the collecting, since adding to the buffer may move its data.
        const auto* first = reinterpret_cast<const std::int32_t*>(mvtBufferData(buffer) + before);
        const std::int32_t count =
            (mvtBufferLength(buffer) - before) / std::int32_t(sizeof(std::int32_t));
        // Sorted, so that each object asks in logarithmic time.
        std::vector<std::int32_t> edited(first, first + count);
        std::sort(edited.begin(), edited.end());
        std::int32_t found = 0;
        // The count ends the walk early once as many objects are found as positions were
        // collected.
        for (IPVis* o = page->root.firstChild; o && found < count; o = ipVisNextInOrder(o)) {
            // The same conditions as in ipPageCollectEdited, except that objects inside a form get
            // no group here: they come back with the form's content.
            if ((o->kind == IPVIS_PATH || o->kind == IPVIS_IMAGE) && o->sourceStream != -1 &&
                (ipVisNeedsRewrite(o) || o->rewrite) && !ipGroupEnclosingForm(o) &&
                std::binary_search(edited.begin(), edited.end(), o->sourceStream)) {
                lists.push_back({o});
                IPInjectionGroup group{};
                group.anchor = o->sourceStream;
                group.page = page;
                groups.push_back(group);
                ++found;
            }
        }
    }
    // Objects that were unlinked have their positions dropped and no group put in their place.
    if (status == 0 && page->removedPositions) {
        status = mvtBufferAdd(buffer, mvtBufferData(page->removedPositions),
                              std::uint32_t(mvtBufferLength(page->removedPositions)));
    }
    std::vector<std::int32_t> positions;
    if (status == 0) {
        const auto* all = reinterpret_cast<const std::int32_t*>(mvtBufferData(buffer));
        // IsRemoved and AddFormGroups both rely on ascending positions, and each is wanted once:
        // 12, 5, 12 becomes 5, 12.
        positions.assign(all, all + mvtBufferLength(buffer) / std::int32_t(sizeof(std::int32_t)));
        std::sort(positions.begin(), positions.end());
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    }
    mvtBufferFree(buffer);
    if (status == 0) {
        // Must wait for the final list, because a form comes back if any of the steps above
        // dropped its position.
        AddFormGroups(page, positions, &groups, &lists);
    }
    mvtBufferReset(injector->removed);
    injector->removedCursor = 0;
    // After a failure the injector holds neither positions nor groups, so nothing is dropped
    // without its replacement.
    if (status != 0) {
        ipInjectorSetGroups(injector, nullptr, 0);
        return status;
    }
    if (!positions.empty()) {
        status = mvtBufferAdd(injector->removed, positions.data(),
                              std::uint32_t(positions.size() * sizeof(std::int32_t)));
    }
    // The pointers are set now that no list grows any more. They are needed until
    // ipInjectorSetGroups has copied the arrays; the local lists may then go.
    for (std::size_t k = 0; k < groups.size(); ++k) {
        groups[k].objects = lists[k].data();
        groups[k].objectCount = static_cast<std::int32_t>(lists[k].size());
    }
    const std::int32_t set =
        ipInjectorSetGroups(injector, groups.data(), std::int32_t(groups.size()));
    return status ? status : set;
}

void ipPageFreeInjector(IPPage* page) {
    if (!page) {
        return;
    }
    delete page->injector;
    // Cleared so that a later ipPagePrepareInjection makes a new injector.
    page->injector = nullptr;
}

std::int32_t ipEmitNext(IPInjectionGroup* group, PDF::ElementBuilder& builder,
                        std::int32_t highlight) {
    // A group whose first object carries the rewrite flag is written like any other: the flag
    // asks for the object (on a text character, the run that ends there) to be written again,
    // and its old content was removed, so skipping it would lose it from the page.
    if (!group || group->objectCount <= 0 || !group->objects[0]) {
        return 0;
    }
    // The first object decides for the whole group, so a group must hold objects that one emitter
    // can take. The result is 1 for an element made and 0 when the group is exhausted or of
    // another kind, upon which Inject goes on to the next group.
    switch (group->objects[0]->kind) {
        case IPVIS_TEXT:
            return ipEmitText(group, builder, highlight);
        case IPVIS_PATH:
            return ipEmitPath(group, builder);
        case IPVIS_IMAGE:
            return ipEmitImage(group, builder);
        case IPVIS_BMC:
            return ipEmitMarkedBegin(group, builder);
        case IPVIS_MP:
        case IPVIS_DP:
            return ipEmitMarkedPoint(group, builder);
        case IPVIS_EMC:
            return ipEmitMarkedEnd(group, builder);
        case IPVIS_GSAVE:
            return ipEmitSave(group, builder);
        case IPVIS_GRESTORE:
            return ipEmitRestore(group, builder);
        default:
            return 0;
    }
}

// Works as a state machine with one element a call. Two plain runs outside a text object give text
// begin, run, run, text end, then 0. With a highlight on both, the calls give begin, run, end,
// path, begin, run, end, path, then 0.
std::int32_t ipEmitText(IPInjectionGroup* group, PDF::ElementBuilder& builder,
                        std::int32_t highlight) {
    if (!group || !group->page) {
        return 0;
    }
    PDF::ElementBuilderImpl& e = builder.GetImpl();
    // The runs of a TJ array after its first come one by one as the builder prepares them.
    if (group->arrayPending) {
        // This comes before the highlight, so a highlight noted for an array is drawn after the
        // array's last run, not between its runs.
        e.PrepareNewElement();
        if (e.ElementReady() && e.GetType() == PDF::Element::e_text) {
            return 1;
        }
        group->arrayPending = 0;
    }
    if (group->highlightPending && highlight) {
        // A path cannot be drawn inside a text object: the object is closed first and opened
        // again for the next run.
        if (group->textOpen && e.IsInTextObject()) {
            // The highlight stays pending, so the next call finds the text object closed and draws
            // the path.
            builder.CreateTextEnd();
            return 1;
        }
        group->highlightPending = 0;
        EmitHighlight(group, builder);
        if (group->textOpen) {
            // With objects left, the text object is opened again for them. Otherwise it counts as
            // closed already, which keeps the end below from being written twice.
            if (group->cursor < group->objectCount) {
                group->reopenPending = 1;
            } else {
                group->textClosePending = 1;
            }
        }
        return 1;
    }
    if (group->reopenPending) {
        group->reopenPending = 0;
        builder.CreateTextBegin();
        return 1;
    }
    if (!group->textOpen && group->cursor < group->objectCount) {
        group->textOpen = 1;
        // Inside a text object that is already open, neither a begin nor an end is written: the
        // runs join it, and its own end closes it.
        group->textClosePending = e.IsInTextObject() ? 1 : 0;
        if (!group->textClosePending) {
            builder.CreateTextBegin();
            return 1;
        }
    }
    // Objects that give no run are passed over within the same call, as returning 0 for them would
    // end the group too soon.
    while (group->cursor < group->objectCount) {
        if (EmitRun(group, builder, highlight)) {
            return 1;
        }
    }
    if (!group->textOpen) {
        return 0;
    }
    // The text object needs no further end. The group is set back to its start, so another call
    // would give its text again; Inject avoids that by moving on after a 0.
    if (group->textClosePending) {
        e.PrepareNewElement();
        group->textOpen = 0;
        group->cursor = 0;
        return 0;
    }
    group->textClosePending = 1;
    builder.CreateTextEnd();
    return 1;
}

std::int32_t ipEmitPath(IPInjectionGroup* group, PDF::ElementBuilder& builder) {
    for (IPVis* o = TakeNext(group); o; o = TakeNext(group)) {
        auto* path = reinterpret_cast<IPVisPath*>(o);
        // A path without a usable segment gives no element, and the next object is tried in the
        // same call.
        if (!MakePath(path, builder)) {
            continue;
        }
        PDF::ElementBuilderImpl& e = builder.GetImpl();
        const Matrix2D ctm = e.GetCTM();
        // Cancels the builder's transformation in the element's graphics state, so that the
        // segments' numbers can go out as they are stored.
        if (!ctm.IsIdentity()) {
            e.GetGStateImpl().Concat(ctm.Inverse());
        }
        PaintPath(path, e);
        // A clip path paints nothing, so colours, opacity and line style do not concern it.
        if (!ipVisIsClipPath(o)) {
            PDF::GState& state = *e.GetGState();
            IPColour fill;
            IPColour stroke;
            ipPathColours(path, &fill, &stroke, 0);
            ipApplyColours(state, &fill, &stroke);
            ApplyTransparency(state, o);
            // Depends on the flags that PaintPath has just set.
            if (e.IsStroked()) {
                state.SetLineWidth(path->lineWidth);
                state.SetLineJoin(path->lineJoin);
                state.SetLineCap(path->lineCap);
                state.SetMiterLimit(path->miterLimit);
                std::vector<double> dashes;
                for (std::int32_t i = 0; path->dashValues && i < path->dashCount; ++i) {
                    dashes.push_back(path->dashValues[i]);
                }
                // An empty list sets a solid line, with the phase forced to 0.
                state.SetDash(dashes, dashes.empty() ? 0.0 : path->dashPhase);
            }
        }
        return 1;
    }
    return 0;
}

std::int32_t ipEmitImage(IPInjectionGroup* group, PDF::ElementBuilder& builder) {
    for (IPVis* o = TakeNext(group); o; o = TakeNext(group)) {
        auto* image = reinterpret_cast<IPVisImage*>(o);
        // An image without an XObject, such as an inline one, cannot be made this way and is
        // passed over.
        if (!image->xobject) {
            continue;
        }
        builder.CreateImage(image->xobject,
                            ipMatrixToLibrary(InBuilderSpace(image->matrix, builder)));
        return 1;
    }
    return 0;
}

std::int32_t ipEmitMarkedBegin(IPInjectionGroup* group, PDF::ElementBuilder& builder) {
    auto* marked = reinterpret_cast<IPVisMarked*>(TakeNext(group));
    if (!marked) {
        return 0;
    }
    const char* tag = ipPdfGetName(marked->tag);
    // An operator without a readable tag is still written, with an empty one, so that its end
    // keeps a partner.
    builder.CreateMarkedContentBegin(tag ? tag : "", marked->properties);
    return 1;
}

std::int32_t ipEmitMarkedPoint(IPInjectionGroup* group, PDF::ElementBuilder& builder) {
    auto* marked = reinterpret_cast<IPVisMarked*>(TakeNext(group));
    if (!marked) {
        return 0;
    }
    const char* tag = ipPdfGetName(marked->tag);
    // There are three ways out: a bare point, a "Para" point whose dictionary is stored in the
    // page's resources and referred to by name, and a point that carries a copy of its dictionary.
    if (!marked->properties) {
        builder.CreateMarkedContentPoint(tag ? tag : "");
        return 1;
    }
    PDF::PDFDoc* library = ipBindingDoc(group->page->document);
    if (tag && std::strcmp(tag, "Para") == 0 && library) {
        IPPage* page = group->page;
        // The library counts pages from 1 and pageIndex from 0: index 4 is page 5 when no library
        // number is known.
        const std::int32_t number =
            page->libraryPageNumber > 0 ? page->libraryPageNumber : page->pageIndex + 1;
        const PDF::Page library_page = library->GetPage(number);
        SDF::Obj* resources = library_page.GetResourceDict();
        if (!resources) {
            resources = ipPdfPutDict(library_page.GetSDFObj(), "Resources");
        }
        SDF::Obj* paras = ipPdfGet(resources, "Para");
        // An entry that is missing or not a dictionary is replaced by a new dictionary.
        if (ipPdfKind(paras) != IPF_DICT) {
            paras = ipPdfPutDict(resources, "Para");
        }
        // Of size + 1 candidates at least one is free.
        const std::int32_t size = static_cast<std::int32_t>(ipPdfSize(paras));
        char name[64] = {};
        // On page 3 with two entries the candidates are Para3-3, Para3-4 and Para3-5. Two entries
        // can occupy at most two of them, so the loop leaves a free name behind.
        for (std::int32_t counter = size + 1; counter <= 2 * size + 1; ++counter) {
            std::snprintf(name, sizeof name, "%s%d-%d", "Para", number, counter);
            if (!ipPdfGet(paras, name)) {
                break;
            }
        }
        // The properties are stored under the free name, and the point written below carries just
        // its type and that name.
        ipPdfDictCopy(ipPdfPutDict(paras, name), marked->properties);
        builder.CreateMarkedContentPointWithDict("MorvatObject");
        SDF::Obj* properties = builder.GetImpl().GetMarkedContentProperties();
        ipPdfPutName(properties, "Type", "Para");
        ipPdfPutName(properties, "Name", name);
        return 1;
    }
    builder.CreateMarkedContentPointWithDict(tag ? tag : "");
    ipPdfDictCopy(builder.GetImpl().GetMarkedContentProperties(), marked->properties);
    return 1;
}

std::int32_t ipEmitMarkedEnd(IPInjectionGroup* group, PDF::ElementBuilder& builder) {
    if (!TakeNext(group)) {
        return 0;
    }
    builder.CreateMarkedContentEnd();
    return 1;
}

std::int32_t ipEmitSave(IPInjectionGroup* group, PDF::ElementBuilder& builder) {
    if (!TakeNext(group)) {
        return 0;
    }
    // AddFormContent puts one save before a form's content and one restore after it, so these two
    // calls pair up for each form.
    builder.CreateGroupBegin();
    return 1;
}

std::int32_t ipEmitRestore(IPInjectionGroup* group, PDF::ElementBuilder& builder) {
    if (!TakeNext(group)) {
        return 0;
    }
    builder.CreateGroupEnd();
    return 1;
}

PDF::ColorSpace ipColourSpaceOf(const IPColour* colour) {
    if (!colour) {
        return PDF::ColorSpace();
    }
    // The device flag takes precedence: a record with both a space object and the flag gets the
    // device space.
    if (colour->colourSpace && !colour->deviceFlag) {
        return PDF::ColorSpace(colour->colourSpace);
    }
    if (colour->deviceFlag) {
        switch (colour->deviceSpace) {
            case 0:
                return PDF::ColorSpace::CreateDeviceGray();
            case 1:
                return PDF::ColorSpace::CreateDeviceRGB();
            case 2:
                return PDF::ColorSpace::CreateDeviceCMYK();
            default:
                break;
        }
    }
    // An empty space tells ipApplyColours to leave the colour as it is.
    return PDF::ColorSpace();
}

// A missing fill or stroke leaves that side of the state untouched. For a plain colour the space
// is set first, and its component count then decides how many numbers are taken.
void ipApplyColours(PDF::GState& state, const IPColour* fill, const IPColour* stroke) {
    const auto components = [](const IPColour& colour, std::int32_t n) {
        ColorComponents values(0, 0, 0, 0);
        // Four slots are there from the start; a space with more, say six, needs the count raised
        // before its values are set.
        if (n > 4) {
            values.SetCount(static_cast<std::uint32_t>(n));
        }
        // Stops at what the record can hold; components beyond that are not set.
        for (std::int32_t i = 0; i < n && i < kIPColourComponents; ++i) {
            values.SetAt(static_cast<std::uint32_t>(i), colour.source[i]);
        }
        return values;
    };
    const auto rgb = [](const IPColour& colour) {
        return ColorComponents(colour.components[0], colour.components[1], colour.components[2], 0);
    };
    // A pattern colour goes back as its space and its pattern (with an uncoloured pattern's
    // components), not as the black of no colour.
    const auto pattern = [&components](PDF::GState& target, const IPColour& colour, bool fills) {
        // The record's own space is preferred, as it can name the base space of an uncoloured
        // pattern; otherwise the shared pattern space serves.
        const PDF::ColorSpace space = colour.colourSpace ? PDF::ColorSpace(colour.colourSpace)
                                                         : PDF::ColorSpace::SharedPatternHandle();
        if (!space.GetImpl()) {
            return;
        }
        const PDF::PatternColor shown(colour.pattern);
        if (fills) {
            target.SetFillColorSpace(space);
            target.SetFillPattern(shown, components(colour, colour.count));
        } else {
            target.SetStrokeColorSpace(space);
            target.SetStrokePattern(shown, components(colour, colour.count));
        }
    };
    if (fill && fill->family == IP_COLOUR_PATTERN && fill->pattern) {
        pattern(state, *fill, true);
    } else if (fill) {
        // Takes the colour's source numbers in their own space. A record with neither a space nor
        // the device flag falls back to its three RGB components.
        if (fill->colourSpace || fill->deviceFlag) {
            const PDF::ColorSpace space = ipColourSpaceOf(fill);
            if (space.GetImpl()) {
                state.SetFillColorSpace(space);
                state.SetFillColor(components(*fill, space.GetComponentNum()));
            }
        } else if (fill->family != IP_COLOUR_PATTERN) {
            state.SetFillColorSpace(PDF::ColorSpace::CreateDeviceRGB());
            state.SetFillColor(rgb(*fill));
        }
    }
    if (stroke && stroke->family == IP_COLOUR_PATTERN && stroke->pattern) {
        pattern(state, *stroke, false);
    } else if (stroke) {
        if (stroke->colourSpace || stroke->deviceFlag) {
            const PDF::ColorSpace space = ipColourSpaceOf(stroke);
            if (space.GetImpl()) {
                state.SetStrokeColorSpace(space);
                state.SetStrokeColor(components(*stroke, space.GetComponentNum()));
            }
        } else {
            state.SetStrokeColorSpace(PDF::ColorSpace::CreateDeviceRGB());
            state.SetStrokeColor(rgb(*stroke));
        }
    }
}

}  // namespace qel
