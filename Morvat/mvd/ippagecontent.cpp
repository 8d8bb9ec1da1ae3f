/*
 * Turns the library's element stream for one page into the engine's object tree, with paths,
 * images, text and form groups in page coordinates. ipPageLoadContent clears the document's
 * pending marks, opens the reader and hands it to ipReadContentElements, which calls itself for
 * nested forms. Each painted element first copies the library's graphics state into page->gstate
 * or its own record and then builds its object, so the handlers share that state,
 * page->currentStream and page->tail. Marked-content points draw nothing: they leave flags, counts
 * and attributes on the document for text that is read afterwards. Library exceptions are caught
 * in ipPageLoadContent and become an error record and a return code.
 */
#include "Morvat/mvd/ippagecontent.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Common/ColorComponents.h"
#include "Common/Exception.h"
#include "Common/Matrix2D.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/mvd/MvtFont.h"
#include "Morvat/mvd/ipbinding.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ipfpath.h"
#include "Morvat/mvd/ipftext.h"
#include "Morvat/mvd/ipgroup.h"
#include "Morvat/mvd/ipgstate.h"
#include "Morvat/mvd/ipimage.h"
#include "Morvat/mvd/ipobj.h"
#include "Morvat/mvd/ippage.h"
#include "Morvat/mvd/ipstring.h"
#include "Morvat/mvd/ipstyle.h"
#include "Morvat/mvd/iptextedit.h"
#include "Morvat/mvd/ipvis.h"
#include "Morvat/mvd/mvd.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Color/ColorSpaceImpl.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/ElementReader.h"
#include "PDF/Content/GState.h"
#include "PDF/Font/CharCodeIterator.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/Rect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace {

constexpr const char* kFile = "Morvat/mvd/ippage-vortiq";

// The library's blend-mode codes, in the order of its graphics state.
const char* const kLibraryBlendModes[] = {
    "Compatible", "Normal",     "Multiply",  "Screen",     "Difference", "Darken",
    "Lighten",    "ColorDodge", "ColorBurn", "Exclusion",  "HardLight",  "Overlay",
    "SoftLight",  "Luminosity", "Hue",       "Saturation", "Color"};

// A marked-content point's effect on the pending flags and counts.
struct PointMark {
    const char* tag;
    std::uint32_t flag;
    bool counts_break;
    bool counts_tab;
};

// Each flag is a bit of its own in doc->pendingFlags, so different marks add up without hiding one
// another. The two break marks share one counter and "Tab" has its own; the other tags set just
// their bit.
constexpr PointMark kPointMarks[] = {
    {"LineBreak", 8, true, false},
    {"ParaBreak", 128, true, false},
    {"TabTrailers", 64, false, false},
    {"LineWrap", 16, false, false},
    {"Space", 8192, false, false},
    {"LineHyphen", 1024, false, false},
    {"Tab", 32, false, true},
    {"LTR", 0x4000, false, false},
    {"RTL", 0x8000, false, false},
    {"LC", 0x10000, false, false},
    {"LineForceReflow", 0x20000, false, false},
};

// NaN and infinity become 0, so that one bad number in the content does not spread through the
// matrix products.
float Float(double value) {
    return std::isfinite(value) ? float(value) : 0.0f;
}

// The first matrix is applied to a point first: Product(tm, ctm) takes text space to user space
// and then to the page. Swapping the arguments changes the result as soon as either matrix holds a
// translation.
IPMatrix Product(const IPMatrix& first, const IPMatrix& second) {
    IPMatrix out;
    ipMatrixMultiply(&out, &first, &second);
    return out;
}

// The point through the CTM, in single precision before and after.
MvtPoint Through(const IPMatrix& ctm, double x, double y) {
    MvtPoint p;
    ipMatrixTransformPoint(&p.x, &p.y, &ctm, Float(x), Float(y));
    return p;
}

// The dash of the library state, kept in the page's chain for the path made next.
void CopyDash(IPPage* page, const PDF::GState& library) {
    std::vector<double> dashes;
    library.GetDashArray(dashes);
    // An empty array means a solid line and leaves the count at 0, as ipGStateFromElement set it.
    // An array of more than 65535 entries is left out in the same way.
    if (dashes.empty() || dashes.size() > 0xFFFF) {
        return;
    }
    // The values live in the page's chain rather than in the local vector, because
    // gstate.dashValues must still point to them after this function returns.
    auto* values = static_cast<float*>(
        mvtChainAlloc(page->chain, sizeof(float) * dashes.size(), "ippagecontent", 118));
    if (!values) {
        return;
    }
    for (std::size_t i = 0; i < dashes.size(); ++i) {
        values[i] = Float(dashes[i]);
    }
    page->gstate.dashValues = values;
    page->gstate.dashCount = static_cast<std::int32_t>(dashes.size());
}

[[noreturn]] void CorruptedPath() {
    throw Common::Exception("coordinates run past the path data", 1187, kFile, "ProcessPath",
                            "Corrupted path data.");
}

// Appends a marker object of the kind (GSave or GRestore) inside a form.
void AppendMarker(IPPage* page, std::uint8_t kind) {
    // The marker carries the optional content in force, an object id and a stream position like a
    // drawn object, so it keeps its place among the form's objects.
    IPVis* marker = ipVisNew(page->chain, kind, ipParserCurrentOC(page->parser));
    if (!marker) {
        return;
    }
    marker->objectId = ipGlobalNextObjectId();
    ipVisSetStreams(marker, page->currentStream);
    ipPageAppendObject(page, marker);
}

// Where the run starts in the text space of its text matrix: past the line moves and the runs
// before it, and moved by its own TJ adjustment, along the line's direction, as the glyphs of
// the run are placed.
MvtPoint RunOrigin(const PDF::Element& element, const PDF::GState& library) {
    double x = 0;
    double y = 0;
    element.GetRunStartPoint(x, y);
    // The adjustment is in thousandths of the font size. In horizontal text an adjustment of 250
    // at size 12 and scale 100 moves the start by 250 * 0.001 * 12 * 100 / 100 = 3 units towards
    // smaller x.
    const double adjustment = element.GetPosAdjustment();
    if (adjustment != 0 && std::isfinite(adjustment)) {
        const PDF::Font font = library.GetFont();
        const double size = library.GetFontSize();
        // Only a Type0 font can be vertical here, and the font handle is tested before it is asked
        // for its type. Vertical text moves along y, where the horizontal scale has no part.
        const bool vertical =
            font.GetImpl() && font.GetType() == PDF::Font::e_Type0 && !font.IsHorizontalMode();
        if (vertical) {
            y -= adjustment * 0.001 * size;
        } else {
            x -= adjustment * 0.001 * size * library.GetHorizontalScale() / 100;
        }
    }
    return MvtPoint{Float(x), Float(y)};
}

// Makes one glyph string from the run, with positions already on the page, then brings
// page->gstate up to date and passes both to ipTextIntake. The state must be complete before that
// call, which gets the page and the string but no matrix or font of its own.
void TextRun(IPPage* page, PDF::Element& element) {
    // The codes are counted in a pass of their own, because the string is allocated with its final
    // size and the iterator is the source of the count.
    std::uint32_t count = 0;
    for (PDF::CharCodeIterator it = element.CharactersBegin(); it != element.CharactersEnd();
         it.Next()) {
        ++count;
    }
    IPString* glyphs = ipStringNew(page->chain, count, "ipReadContentElements");
    if (!glyphs) {
        return;
    }
    const IPMatrix ctm = ipMatrixFromLibrary(element.GetCTM());
    const IPMatrix tm = ipMatrixFromLibrary(element.GetTextMatrix());
    // Glyph positions from the iterator are in text space, so they go through the text matrix and
    // then the CTM in one step.
    const IPMatrix m = Product(tm, ctm);
    std::uint32_t i = 0;
    for (PDF::CharCodeIterator it = element.CharactersBegin();
         it != element.CharactersEnd() && i < count; it.Next(), ++i) {
        IPGlyph& g = ipstringGlyphs(glyphs)[i];
        g.code = static_cast<std::uint16_t>(it.GetCode());
        g.code2 = g.code;
        ipMatrixTransformPoint(&g.x0, &g.y0, &m, Float(it.GetPosition().x),
                               Float(it.GetPosition().y));
        // Start and end of the glyph coincide for now, since no advance width is known at this
        // point.
        g.x1 = g.x0;
        g.y1 = g.y0;
    }
    const PDF::GState& library = *element.GetGState();
    ipGStateFromElement(&page->gstate, library, element);
    IPDoc* doc = page->document;
    const PDF::Font font = library.GetFont();
    // A run whose font has no implementation still goes on, with a null font in both page->font
    // and the state.
    page->font = font.GetImpl() ? ipMvtFontForFont(doc, font) : nullptr;
    page->gstate.font = page->font;

    // Every run takes its own text matrix, moved to where the run starts: the line moves, the
    // runs before it and its TJ adjustment are all in the element's position.
    IPGState& state = page->gstate;
    const MvtPoint origin = RunOrigin(element, library);
    // This translation is applied before the text matrix, so the origin is scaled and turned with
    // the text. With an origin of (10, 0) and a text matrix that doubles and then moves by (100,
    // 50), the line matrix starts at (120, 50).
    const IPMatrix start{1, 0, 0, 1, origin.x, origin.y};
    page->lineMatrix = Product(start, tm);
    state.textLineMatrix = page->lineMatrix;
    // The matrix of the baseline: the object keeps its rise apart, and the line layout and the
    // write-back raise the glyphs by it (in the matrix as well, the text would rise twice).
    IPGState baseline = state;
    // The rise is cleared in a copy and just the resulting textToPage is taken back, so
    // state.textRise keeps its value for the object.
    baseline.textRise = 0;
    ipGStateTextMatrix(&baseline);
    state.textToPage = baseline.textToPage;
    // An empty run has no first glyph to read and leaves runStart as it was.
    if (count > 0) {
        page->runStart = MvtPoint{ipstringGlyphs(glyphs)[0].x0, ipstringGlyphs(glyphs)[0].y0};
    }
    // Compares bytes with codes: three codes in 6 bytes are wide, three codes in 3 bytes are not.
    // A string that mixes code lengths differs too and counts as wide.
    const bool wide = element.GetTextDataSize() != static_cast<std::int32_t>(count);
    if (ipTextIntake(page, glyphs, 1, wide ? 1 : 0) == 0) {
        ipPageCopyCurrentText(page);
    }
}

// Opens a span of two 32-bit values, 8 bytes in all. The end of 0 marks it as open until EndSpan
// fills it in, and the begin is already there for ipPageTextObjectStart while the text object is
// being read.
void AddSpan(IPPage* page, std::int32_t begin) {
    if (!page->textSpans) {
        page->textSpans = mvtBufferCreateX("ippagecontent", 182);
        if (!page->textSpans) {
            return;
        }
    }
    const std::int32_t span[2] = {begin, 0};
    mvtBufferAdd(page->textSpans, span, sizeof span);
}

// Appends the position to the list (made on first use).
void NotePosition(MvtBuffer** list, std::int32_t position) {
    // Positions are appended as they are met, so a list stays ascending as long as its callers
    // pass the positions in content order. If the buffer cannot be made, the position is dropped
    // and reading goes on.
    if (!*list) {
        *list = mvtBufferCreateX("ippagecontent", 213);
        if (!*list) {
            return;
        }
    }
    mvtBufferAdd(*list, &position, sizeof position);
}

// Closes the text object in two places: the last object of the page, if it is text with its end
// still at -1, and the newest span. An end that is already set is kept in both.
void EndSpan(IPPage* page, std::int32_t end) {
    if (IPVis* last = page->tail; last && last->kind == IPVIS_TEXT) {
        auto* text = reinterpret_cast<IPVisText*>(last);
        if (text->textEnd == -1) {
            ipTextSetEndPosition(text, end);
        }
    }
    if (page->textSpans && page->textSpans->length >= 8) {
        auto* spans = reinterpret_cast<std::int32_t*>(page->textSpans->data);
        // The length is in bytes and an entry takes 4. Three spans are 24 bytes or 6 entries, so
        // the last end is at index 5.
        std::int32_t& last_end = spans[page->textSpans->length / 4 - 1];
        if (last_end == 0) {
            last_end = end;
        }
    }
}

}  // namespace

// Reads the page's content once; later calls return 0 at the loaded test. Without a bound library
// document it also returns 0 but leaves loaded unset, so a call after binding can still read the
// page.
std::int32_t ipPageLoadContent(IPPage* page) {
    if (!page) {
        return 0;
    }
    if (page->loaded) {
        return 0;
    }
    IPDoc* doc = page->document;
    PDF::PDFDoc* library = ipBindingDoc(doc);
    if (!library) {
        return 0;
    }
    // These fields belong to the document, not the page, so marks left over from a page read
    // earlier would otherwise reach the first text of this one.
    doc->currentAttributes = nullptr;
    doc->pendingFlags = 0;
    doc->breakCount = 0;
    doc->tabCount = 0;
    doc->markedFontSize = 0;
    doc->currentParagraph = -1;
    doc->currentAttributeIndex = -1;
    ipPageResetObjects(page, 1);
    // The reset empties the lists but keeps the buffers. Without it, positions from an earlier
    // read would stand before the new ones and break the ascending order.
    for (MvtBuffer* list : {page->markedPositions, page->textPositions}) {
        if (list) {
            mvtBufferReset(list);
        }
    }
    std::int32_t result = 0;
    try {
        // The library counts pages from 1. A page with index 4 and no known library number is
        // fetched as page 5.
        const PDF::Page library_page = library->GetPage(
            page->libraryPageNumber > 0 ? page->libraryPageNumber : page->pageIndex + 1);
        ipPageSetLibraryPage(page, library_page);
        PDF::ElementReader reader;
        reader.Begin(library_page);
        ipReadContentElements(page, reader, 0);
        reader.End();
        // Runs after the whole content is read, when the text objects and the marker positions are
        // complete; its result becomes the result of the load.
        result = ipTextSplitAtMarkers(page);
    } catch (const Common::Exception& e) {
        // A library reports through its error record and never prints: the caller reads the
        // reason ("The page does not exist", a damaged stream) from the record.
        mvtSetError("ippagecontent", 274, MVT_ERR_INVALID, "%s", e.GetMessage());
        result = MVT_ERR_INVALID;
    } catch (const std::exception& e) {
        mvtSetError("ippagecontent", 278, MVT_ERR_INVALID, "%s", e.what());
        result = MVT_ERR_INVALID;
    } catch (...) {
        mvtSetError("ippagecontent", 281, MVT_ERR_INVALID, "Unknown Exception");
        result = MVT_ERR_INVALID;
    }
    doc->currentParagraph = -1;
    // Set after a caught error as well: the objects read up to then stay, and a second call
    // returns 0 without reading or reporting again.
    page->loaded = 1;
    // The tail is worked out again from the first object, because the steps after reading may have
    // changed the chain of objects that it was kept for.
    if (page->root.firstChild) {
        ipPageSetTailFrom(page, page->root.firstChild);
    }
    page->pendingBreaks = 0;
    return result;
}

// Handles elements until the reader gives none, which is the end of the page or, in a nested call,
// the end of the form. The nested call starts from a reset graphics state, so its caller has to
// save and put back its own.
void ipReadContentElements(IPPage* page, PDF::ElementReader& reader, std::int32_t insideForm) {
    if (page->removedPositions) {
        mvtBufferReset(page->removedPositions);
    }
    reader.SetReaderFlag(false);
    ipGStateReset(&page->gstate, nullptr);
    for (PDF::Element* element = reader.Next(); element; element = reader.Next()) {
        // Set before the dispatch, since the handlers stamp their objects with this position.
        page->currentStream = element->GetOperatorIndex();
        const PDF::Element::Type kind = element->GetType();
        // The range test relies on the library numbering its text elements in one block, with line
        // moves and runs between begin and end. Text inside forms is left out, because the list
        // holds positions of the page's own content.
        if (!insideForm && kind >= PDF::Element::e_text_begin && kind <= PDF::Element::e_text_end) {
            NotePosition(&page->textPositions, page->currentStream);
        }
        switch (kind) {
            case PDF::Element::e_path:
                ProcessPath(page, *element);
                break;
            case PDF::Element::e_text_begin:
                AddSpan(page, page->currentStream);
                break;
            case PDF::Element::e_text:
                TextRun(page, *element);
                break;
            case PDF::Element::e_text_end:
                EndSpan(page, page->currentStream);
                break;
            case PDF::Element::e_image:
                ipImageFromElement(page, *element, 1);
                break;
            case PDF::Element::e_form: {
                SDF::Obj* xobject = element->GetXObject();
                // Kept aside because the nested call overwrites currentStream with positions from
                // inside the form, while the group must carry the position of the form itself.
                const std::int32_t position = page->currentStream;
                reader.FormBegin();
                // Remembers the last object before the form, to find the form's first one
                // afterwards. If the tail is A and the form adds B and C, before->next is B; on a
                // page that was still empty, root.firstChild is B.
                IPVis* before = page->tail;
                const IPGState saved = page->gstate;
                ipReadContentElements(page, reader, 1);
                page->gstate = saved;
                IPVis* first = before ? before->next : page->root.firstChild;
                // A form that added no object gets no group.
                if (first) {
                    IPVisGroup* form = ipGroupCreateFormGroup(page, first, nullptr, 1);
                    if (form) {
                        form->formXObject = xobject;
                        ipVisSetStreams(&form->vis, position);
                    }
                }
                // Closes the form opened by FormBegin, so that the next element comes from the
                // content around it again.
                reader.End();
                page->currentStream = position;
                break;
            }
            case PDF::Element::e_group_begin:
                ipGStateSave(page);
                // On the page itself a save changes only the state stack. Inside a form it also
                // leaves a marker object, so the form's group keeps its save and restore
                // structure; the restore below mirrors this.
                if (insideForm) {
                    AppendMarker(page, IPVIS_GSAVE);
                }
                break;
            case PDF::Element::e_group_end:
                ipGStateRestore(page);
                if (insideForm) {
                    AppendMarker(page, IPVIS_GRESTORE);
                }
                break;
            case PDF::Element::e_marked_content_begin:
            case PDF::Element::e_marked_content_end:
                if (!insideForm) {
                    NotePosition(&page->markedPositions, page->currentStream);
                }
                break;
            case PDF::Element::e_marked_content_point: {
                const char* tag = ipPdfGetName(element->GetMarkedContentTag());
                if (!tag) {
                    break;
                }
                SDF::Obj* properties = element->GetMarkedContentProperties();
                // The tag is tried with its dictionary first. A false result means it was not
                // taken: "MorvatTw" without a number under "Tw" goes on to ipReadMarkedPoint,
                // where it matches no entry of the table.
                if (!properties || !ipReadMarkedObject(page, tag, properties)) {
                    ipReadMarkedPoint(page, tag);
                }
                break;
            }
            default:
                break;
        }
    }
}

// Rebuilds the library path as pending segments in page coordinates and then paints it as one
// object. A path without coordinates returns 0 and makes no object; a segment that fails ends the
// work with its code before anything is painted.
std::int32_t ProcessPath(IPPage* page, PDF::Element& element) {
    ipPathClearPending(page);
    ipGStateFromElement(&page->gstate, *element.GetGState(), element);
    // Has to follow ipGStateFromElement, which clears the dash count and pointer.
    CopyDash(page, *element.GetGState());
    const std::uint8_t* codes = element.GetSegmentCodes();
    const std::int32_t code_count = element.GetSegmentCodeCount();
    const double* numbers = element.GetPathCoordinates();
    const std::int32_t number_count = element.GetPathCoordinateCount();
    if (!numbers || number_count <= 0) {
        return 0;
    }
    const IPMatrix ctm = page->gstate.ctm;
    std::int32_t at = 0;
    // Hands out the next n numbers and moves on, and throws when fewer are left. With 6 numbers
    // and 4 used, a curve asking for 6 finds 2 and ends the page's reading through the exception.
    const auto take = [&](std::int32_t n) {
        if (n > number_count - at) {
            CorruptedPath();
        }
        const double* taken = numbers + at;
        at += n;
        return taken;
    };
    // Flattens at most three points into x, y pairs; a curve fills the six floats exactly.
    const auto add = [&](std::uint8_t op, const MvtPoint* points, std::int32_t n) {
        float floats[6];
        for (std::int32_t k = 0; k < n; ++k) {
            floats[2 * k] = points[k].x;
            floats[2 * k + 1] = points[k].y;
        }
        return ipPathAddSegment(page, op, floats, static_cast<std::uint32_t>(2 * n));
    };
    for (std::int32_t i = 0; codes && i < code_count; ++i) {
        std::int32_t status = 0;
        switch (codes[i]) {
            case 1:
            case 2: {
                const double* p = take(2);
                const MvtPoint point = Through(ctm, p[0], p[1]);
                status = add(codes[i] == 1 ? IPPATH_MOVE : IPPATH_LINE, &point, 1);
                break;
            }
            case 3: {
                const double* p = take(6);
                const MvtPoint points[3] = {Through(ctm, p[0], p[1]), Through(ctm, p[2], p[3]),
                                            Through(ctm, p[4], p[5])};
                status = add(IPPATH_CURVE, points, 3);
                break;
            }
            // A rectangle is stored as origin and size, and its corners are transformed one by one
            // because a turned or skewed CTM makes it a general quadrilateral. For 10 20 30 40
            // they are (10, 20), (40, 20), (40, 60) and (10, 60) before the CTM.
            case 5: {
                const double* p = take(4);
                const double x = p[0];
                const double y = p[1];
                const double w = p[2];
                const double h = p[3];
                const MvtPoint corners[4] = {Through(ctm, x, y), Through(ctm, x + w, y),
                                             Through(ctm, x + w, y + h), Through(ctm, x, y + h)};
                status = add(IPPATH_MOVE, &corners[0], 1);
                for (std::int32_t k = 1; k < 4 && status == 0; ++k) {
                    status = add(IPPATH_LINE, &corners[k], 1);
                }
                if (status == 0) {
                    status = ipPathAddSegment(page, IPPATH_CLOSE, nullptr, 0);
                }
                break;
            }
            case 6:
                status = ipPathAddSegment(page, IPPATH_CLOSE, nullptr, 0);
                break;
            default:
                break;
        }
        if (status != 0) {
            return status;
        }
    }
    // The first code of each pair stands for the nonzero winding rule.
    std::uint16_t paint = 0;
    // The clip test comes first, so a clipping path gets a clip code whatever its fill and stroke
    // flags say. The clip group is opened before the path is painted.
    if (element.IsClippingPath()) {
        ipGroupBegin(page, 1, IPGROUP_CLIP, nullptr);
        paint = element.IsClipNonzero() ? 18 : 19;
    } else if (element.IsFilled() && element.IsStroked()) {
        paint = element.IsFillNonzero() ? 1 : 3;
    } else if (element.IsFilled()) {
        paint = element.IsFillNonzero() ? 5 : 6;
    } else if (element.IsStroked()) {
        paint = 15;
    }
    IPVisPath* path = nullptr;
    const std::int32_t status = ipPathPaint(page, 0, paint, &path);
    // The painted path is returned through the pointer, which stays null when no object was made.
    if (path) {
        ipVisSetStreams(&path->vis, page->currentStream);
    }
    return status;
}

// Makes an image object from the element. With insert 0 the object is returned without being
// linked into the page's tree, and placing it is up to the caller; null means that memory or the
// image information failed.
IPVisImage* ipImageFromElement(IPPage* page, PDF::Element& element, std::int32_t insert) {
    auto* image = reinterpret_cast<IPVisImage*>(
        ipVisNew(page->chain, IPVIS_IMAGE, ipParserCurrentOC(page->parser)));
    if (!image) {
        return nullptr;
    }
    image->xobject = element.GetXObject();
    if (ipImageAttachInfo(image, page->document) != 0) {
        return nullptr;
    }
    image->width = element.GetWidth();
    image->height = element.GetHeight();
    image->vis.objectId = ipGlobalNextObjectId();
    ipVisSetStreams(&image->vis, page->currentStream);
    // The matrix is set before the outline call, which receives nothing but the image.
    image->matrix = ipMatrixFromLibrary(element.GetCTM());
    ipImageSetOutline(image);
    ipGStateAttachExtGStates(page, &image->vis);
    if (insert) {
        ipPageAppendObject(page, &image->vis);
    }
    return image;
}

// Copies the library's state over the engine's. The font, the text matrices and the dash array are
// not taken here: TextRun and CopyDash fill them in afterwards.
void ipGStateFromElement(IPGState* state, const PDF::GState& library, const PDF::Element& element) {
    ipColourFromLibrary(&state->stroke, library.GetStrokeColorSpace(), library.GetStrokeColor(),
                        library.GetStrokePattern().GetSDFObj());
    ipColourFromLibrary(&state->fill, library.GetFillColorSpace(), library.GetFillColor(),
                        library.GetFillPattern().GetSDFObj());
    state->renderMode = static_cast<std::uint8_t>(library.GetTextRenderMode() & 0x0F);
    state->ctm = ipMatrixFromLibrary(element.GetCTM());
    float sx = 0;
    float sy = 0;
    // The larger scale decides the line width: a width of 1.5 under scales of 2 and -3 becomes
    // 4.5. The absolute values keep a mirrored CTM from giving a negative width.
    ipMatrixSignedScale(&sx, &sy, &state->ctm);
    // The CTM counts once, here: the path layer keeps this width.
    state->lineWidth = Float(library.GetLineWidth()) * std::max(std::fabs(sx), std::fabs(sy));
    state->lineJoin = static_cast<std::uint8_t>(library.GetLineJoin());
    state->lineCap = static_cast<std::uint8_t>(library.GetLineCap());
    state->miterLimit = Float(library.GetMiterLimit());
    state->charSpacing = Float(library.GetCharSpacing());
    state->wordSpacing = Float(library.GetWordSpacing());
    state->textRise = Float(library.GetTextRise());
    state->fontSize = Float(library.GetFontSize());
    state->horizontalScaling = Float(library.GetHorizontalScale());
    state->alphaKnown = 1;
    state->fillOpacity = Float(library.GetFillOpacity());
    state->strokeOpacity = Float(library.GetStrokeOpacity());
    // The code is an index into the 17 names above, so 2 is looked up as "Multiply". A code
    // outside the table gives 0, and a name added to the table needs the bound changed with it.
    const std::int32_t blend = library.GetBlendMode();
    state->blendCode = blend >= 0 && blend < 17 ? ipBlendCode(kLibraryBlendModes[blend]) : 0;
    // Drops the dash of the element before, so a path without a dash array cannot inherit it.
    state->dashCount = 0;
    state->dashValues = nullptr;
    state->dashPhase = Float(library.GetDashPhase());
}

// Fills two sets of values: components is what the engine paints with, and source keeps the
// numbers of the original space. Patterns return early, since they have no single RGB value.
void ipColourFromLibrary(IPColour* colour, const PDF::ColorSpace& space,
                         const ColorComponents& components, SDF::Obj* pattern) {
    ipColourReset(colour);
    if (space.GetType() == PDF::ColorSpace::e_pattern) {
        // The pattern and its space are kept, so that the text is written back in them; an
        // uncoloured pattern's components too.
        colour->family = IP_COLOUR_PATTERN;
        // The name /Pattern of a "cs" operand lives only while the content is read; a space of
        // the resources (an uncoloured pattern's) is the document's.
        SDF::Obj* const object = space.GetImpl() ? space.GetImpl()->GetSDFObj() : nullptr;
        // Only an array is kept; for a space given as a bare name the pointer stays null.
        colour->colourSpace = object && object->IsArray() ? object : nullptr;
        colour->pattern = pattern;
        const PDF::ColorSpace base = space.GetBaseColorSpace();
        // A pattern space without a base has no components, so the count is 0 and the loop does
        // not run. A larger base is cut to four.
        const std::int32_t base_count = base.GetImpl() ? base.GetComponentNum() : 0;
        const std::uint32_t n = static_cast<std::uint32_t>(std::clamp(base_count, 0, 4));
        colour->count = static_cast<std::uint8_t>(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            colour->source[i] = components.GetAt(i);
            colour->components[i] = Float(components.GetAt(i));
        }
        return;
    }
    ColorComponents rgb(0, 0, 0, 0);
    space.Convert2RGB(components, rgb);
    colour->family = IP_COLOUR_RGB;
    colour->count = 3;
    for (std::uint32_t i = 0; i < 3; ++i) {
        colour->components[i] = Float(rgb.GetAt(i));
    }
    const std::int32_t family = space.GetType();
    // Types 0 to 2 are kept as device spaces with their own number. Any higher type gives 0 in
    // both fields, so a deviceSpace of 0 has a meaning only while deviceFlag is 1.
    colour->deviceFlag = family > 2 ? 0 : 1;
    colour->deviceSpace = family > 2 ? 0 : family;
    // At most the first four source values are kept, while components already holds the converted
    // RGB.
    const std::int32_t n = std::min(space.GetComponentNum(), kIPColourComponents);
    for (std::int32_t i = 0; i < n && i < 4; ++i) {
        colour->source[i] = components.GetAt(static_cast<std::uint32_t>(i));
    }
}

// Takes the marks that carry a property dictionary. True means the mark is dealt with, even if
// nothing was stored; false lets the caller try the tag as a plain point.
bool ipReadMarkedObject(IPPage* page, const char* tag, SDF::Obj* properties) {
    IPDoc* doc = page->document;
    if (std::strcmp(tag, "MorvatObject") == 0) {
        if (ipPdfKind(properties) != IPF_DICT) {
            return true;
        }
        const char* type = ipPdfGetName(ipPdfGet(properties, "Type"));
        if (!type) {
            return false;
        }
        if (ipPageIsValidStructure(page)) {
            // The engine's own page: its paragraph and style records.
            ipDocRegisterStyle(page->parser, properties);
            return true;
        }
        if (std::strcmp(type, "TextAttribs") == 0) {
            // The attributes stay in force for the text that follows, until "TextAttribsEnd" or
            // another reset, so the document gets a copy of the dictionary and not the content's
            // own object.
            doc->currentAttributes = ipScratchCopyDict(doc, properties);
        }
        return true;
    }
    if (std::strcmp(tag, "MorvatTw") == 0) {
        SDF::Obj* tw = ipPdfDictGetNumber(properties, "Tw");
        if (!tw) {
            return false;
        }
        doc->markedWordSpacing = ipPdfGetReal(tw);
        return true;
    }
    if (std::strcmp(tag, "MorvatCID") == 0) {
        SDF::Obj* ci = ipPdfDictGetNumber(properties, "CI");
        if (!ci) {
            return false;
        }
        doc->markedCharId = ipPdfGetInt(ci);
        return true;
    }
    if (std::strcmp(tag, "MorvatFontSize") == 0) {
        if (SDF::Obj* v = ipPdfDictGetNumber(properties, "v")) {
            doc->markedFontSize = ipPdfGetReal(v);
        }
        return true;
    }
    return false;
}

void ipReadMarkedPoint(IPPage* page, const char* tag) {
    IPDoc* doc = page->document;
    // On a page without valid structure, while the document's structure flag is set, plain marks
    // are ignored and the attributes in force are dropped.
    if (!ipPageIsValidStructure(page) && doc->structureFlag) {
        doc->currentAttributes = nullptr;
        return;
    }
    if (std::strcmp(tag, "TextAttribsEnd") == 0) {
        doc->currentAttributes = nullptr;
        return;
    }
    for (const PointMark& mark : kPointMarks) {
        if (std::strcmp(mark.tag, tag) == 0) {
            // Flags are combined and counts add up: two "LineBreak" and one "ParaBreak" give the
            // flags 8 + 128 = 136 and a break count of 3.
            doc->pendingFlags |= mark.flag;
            doc->breakCount += mark.counts_break ? 1 : 0;
            doc->tabCount += mark.counts_tab ? 1 : 0;
            return;
        }
    }
}

// Gives the begin of the newest text object, whether it is closed or still open. With three spans,
// 24 bytes, the begin is entry 6 - 2 = 4. The result is 0 when there is no span yet.
std::int32_t ipPageTextObjectStart(const IPPage* page) {
    if (!page || !page->textSpans || page->textSpans->length < 8) {
        return 0;
    }
    const auto* spans = reinterpret_cast<const std::int32_t*>(page->textSpans->data);
    return spans[page->textSpans->length / 4 - 2];
}

// Turns the 1-based library number into an index: 5 gives 4. No page, an unknown number and the
// first page all give 0, so the result alone cannot tell them apart.
std::int32_t ipPageIndex(const IPPage* page) {
    return page && page->libraryPageNumber > 1 ? page->libraryPageNumber - 1 : 0;
}

// The values go in as y2, x1, y1, x2: a rectangle of 0, 0, 612, 792 becomes {792, 0, 0, 612}. The
// corners are not sorted, so a rectangle given the other way round stays so.
MvtRect ipBoxFromRect(const PDF::Rect& rect) {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    rect.Get(x1, y1, x2, y2);
    return MvtRect{Float(y2), Float(x1), Float(y1), Float(x2)};
}

// Narrows to single precision, with the translation m_h, m_v as the last two values; entries that
// are not finite become 0. Going back through ipMatrixToLibrary does not restore the lost digits.
IPMatrix ipMatrixFromLibrary(const Matrix2D& m) {
    return IPMatrix{Float(m.m_a), Float(m.m_b), Float(m.m_c),
                    Float(m.m_d), Float(m.m_h), Float(m.m_v)};
}

Matrix2D ipMatrixToLibrary(const IPMatrix& m) {
    return Matrix2D(m.a, m.b, m.c, m.d, m.e, m.f);
}

// Looks the name up in the page's own resource dictionary, not in that of a form drawn on it. The
// library page is fetched again on each call, and an exception from the library passes on to the
// caller.
SDF::Obj* ipPageResource(const IPPage* page, const char* category, const char* name) {
    PDF::PDFDoc* library = page ? ipBindingDoc(page->document) : nullptr;
    if (!library || !category || !name) {
        return nullptr;
    }
    const PDF::Page library_page = library->GetPage(page->libraryPageNumber);
    return ipPdfGet(ipPdfGet(library_page.GetResourceDict(), category), name);
}

}  // namespace qel
