/*
 * Writes the text of an annotation into its appearance stream and then corrects its vertical
 * position. GenerateTextAppearance takes font settings from /DA and passes on to
 * GenerateTextAppearanceWithStyle, which adds the other entries, builds a text flow, writes a
 * transform for box and rotation and lets the library's layout service write the text. It then
 * ends the writer and hands the finished stream to AdjustVerticalTextPosition, which measures the
 * text by reading it back and, for a shift of one unit or more, rewrites the stream through the
 * same writer. The caller therefore begins the writer but does not end it.
 */
#include "PDF/Annots/FreeTextLayout.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>

#include "Common/Exception.h"
#include "Common/RefCountedPtr.h"
#include "Common/Warning.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "PDF/Annots/Annot.h"
#include "PDF/Annots/DAParser.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementBuilderImpl.h"
#include "PDF/Content/ElementReader.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Content/GState.h"
#include "PDF/Font/Font.h"
#include "PDF/Private/FreeTextLayoutFlow.h"
#include "PDF/Runtime/Initialize.h"
#include "PDF/Runtime/LibraryServices.h"
#include "PDF/Text/GlyphBboxCache.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "SDF/SDFLinarDoc.h"

namespace qel {
namespace PDF {
namespace Annots {

namespace {

constexpr const char* kFile = "PDF/Annots/FreeTextLayout";
constexpr const char* kMissingLayoutMessage =
    "Annotation text is drawn without its text: the layout service is not installed "
    "(Setup::StartLibrary or PDF::InstallAnnotationTextLayout installs it)";

// Whether the missing layout service has been reported.
std::atomic<bool> g_reported_missing_layout{false};

// The byte of a colour part: value × 255 truncated, kept within 0 to 255.
std::uint32_t ColourByte(double value) {
    // The range is checked before the conversion, because converting a double that does not fit
    // the integer type is undefined. A NaN fails the first test and gives 0; 0.5 gives 127.
    const double scaled = value * 255;
    return scaled > 0 ? (scaled < 255 ? static_cast<std::uint32_t>(scaled) : 255) : 0;
}

// The measures of one text element in the stream's space: the coordinates across the lines of
// its ink top (V), its baseline (R) and its ascent point (Q), and its font size.
struct TextMeasure {
    double v = 0;
    double r = 0;
    double q = 0;
    double size = 0;
};

// Maps three points of the text's own axis, at the ink height, at 0 and at 0.8 of the size, to the
// stream's space and keeps the coordinate across the lines: x for quarter turns, else y.
TextMeasure MeasureText(const Element& text, bool across_x, bool odd) {
    const GState& gs = *text.GetGState();
    const Font font = gs.GetFont();
    const double size = gs.GetFontSize();
    double top = 0;
    if (font.GetSDFObj() != nullptr) {
        SDF::SDFDoc* doc = font.GetSDFObj()->GetDoc();
        // Serves a font object that has no document; otherwise the document's own cache is used.
        GlyphBboxCache local;
        GlyphBboxCache& cache = doc != nullptr ? GlyphBboxCache::Of(*doc) : local;
        GlyphVisitingSet visiting;
        for (CharCodeIterator it = text.CharactersBegin(); !it.AtEnd(); it.Next()) {
            Rect glyph;
            if (!cache.Find(font, it.GetCode(), glyph).found) {
                GetGlyphBBox(cache, font, it.GetCode(), glyph, visiting, true);
            }
            top = std::max(top, std::max(glyph.m_y1, glyph.m_y2));
        }
    }
    const double units = font.GetSDFObj() == nullptr
                             ? 0
                             : (font.GetType() == Font::e_Type3 ? 1000 : font.GetUnitsPerEm());
    // A glyph top of 700 in 1000 units gives 8.4 at size 12. Without a font units is 0, and the
    // ink top falls on the baseline.
    const double ink = units != 0 ? size * top / units : 0;
    const Matrix2D m = Matrix2D::Product(text.GetCTM(), text.GetTextMatrix());
    const Matrix2D::Point ink_point = m.MultPoint({0, ink});
    const Matrix2D::Point base_point = m.MultPoint({0, 0});
    const Matrix2D::Point ascent_point = m.MultPoint({0, 0.8 * size});
    TextMeasure measure;
    measure.size = size;
    measure.v = across_x ? ink_point.x : ink_point.y;
    measure.q = across_x ? ascent_point.x : ascent_point.y;
    // For quarter turns the ink top stands in for the baseline, so the difference of the two is 0
    // in the caller.
    measure.r = odd ? measure.v : (across_x ? base_point.x : base_point.y);
    return measure;
}

// The shift of the first line, and the font size of the last text element examined.
double NeededShiftDistance(SDF::Obj* annot, SDF::Obj* stream, const Rect& box,
                           std::int32_t rotation, double border_width, double first_line_height,
                           bool rich_sizes) {
    // Expects a normalized box and a rotation of 0, 90, 180 or 270, as AdjustVerticalTextPosition
    // prepares them. A positive result moves the text along its own upward direction.
    const bool odd = rotation == 90 || rotation == 270;
    // The same 1.5 border widths per side by which GenerateTextAppearanceWithStyle normally insets
    // the box.
    double p = 1.5 * border_width;
    double d = 0;
    ElementReader reader;
    try {
        reader.Begin(stream);
    } catch (const Common::Exception& e) {
        Common::ReportWarning("false", 0, kFile, "GetNeededShiftDistance", e.GetMessage());
        return 0;
    }
    try {
        bool first = true;
        bool have_t = false;
        double t = 0;
        double p_last = 0;
        double fs = 0;
        while (Element* element = reader.Next()) {
            if (element->GetType() != Element::e_text) {
                continue;
            }
            const TextMeasure m = MeasureText(*element, odd, odd);
            // Set before the loop can stop, so the element that ends it also decides the size used
            // for leading breaks.
            fs = m.size;
            // A first line taller than the usual 1.2 sizes adds its surplus to the gap: 20 at size
            // 12 adds 5.6. Without the layout service the height is -1 and is ignored.
            if (first && odd && first_line_height > 0) {
                p += first_line_height - 1.2 * fs;
            }
            // A centred flow that is upright or upside down moves by half a font size, 6 at size
            // 12, without measuring further. Quarter turns go on to the measuring below.
            if (first && rich_sizes) {
                if (rotation == 0) {
                    d = -0.5 * fs;
                } else if (rotation == 180) {
                    d = 0.5 * fs;
                }
                if (rotation == 0 || rotation == 180) {
                    break;
                }
            }
            const bool largest = rotation == 0 || rotation == 270;
            const double candidate =
                !have_t ? m.v : (largest ? std::max(t, m.v) : std::min(t, m.v));
            if (!first) {
                const bool stop = largest ? candidate > p_last - (candidate - m.r) / 5
                                          : p_last + (candidate - m.r) / 5 > candidate;
                if (stop) {
                    break;
                }
            }
            t = candidate;
            have_t = true;
            p_last = m.r;
            // Upright text is raised until its top meets the inset top edge: with a top edge at
            // 100, p = 1.5 and text up to 90 the shift is 8.5. Upside-down text mirrors this at
            // the lower edge. For quarter turns d starts at 0 and becomes negative only where ink
            // reaches past the edge of the box.
            switch (rotation) {
                case 180:
                    d = std::min(t, m.q) - box.m_y1 - p;
                    break;
                case 90:
                    if (m.q > t) {
                        d = std::min(d, t - box.m_x1);
                    } else if (d >= 0 && m.q + p > box.m_x1) {
                        d = std::max(d, m.q - box.m_x1 - p);
                    }
                    break;
                case 270:
                    if (t > m.q) {
                        d = std::min(d, box.m_x2 - t);
                    } else if (d >= 0 && box.m_x2 > m.q + p) {
                        d = std::max(d, box.m_x2 - m.q - p);
                    }
                    break;
                default:
                    d = box.m_y2 - p - std::max(t, m.q);
                    break;
            }
            first = false;
        }
        reader.End();
        // Leading breaks draw no text, so the measured shift would pull the first visible line up
        // over them. Taking off one font size per break character keeps their room: two at size 12
        // lower the text by 24.
        if (fs > 0) {
            SDF::Obj* contents = annot->FindObj(SDF::Name("Contents"));
            if (SDF::ObjIsString(contents)) {
                UString text;
                contents->GetAsPDFText(text);
                std::uint32_t breaks = 0;
                while (breaks < text.GetLength() &&
                       (text.GetAt(breaks) == '\r' || text.GetAt(breaks) == '\n')) {
                    ++breaks;
                }
                d -= breaks * fs;
            }
        }
    } catch (const Common::Exception& e) {
        Common::ReportWarning("false", 0, kFile, "GetNeededShiftDistance", e.GetMessage());
    }
    return d;
}

}  // namespace

SDF::Obj* GenerateTextAppearance(SDF::Obj* annot, const Rect& box, const UString& text,
                                 ElementWriter& writer, ElementBuilder& builder, SDF::SDFDoc& doc,
                                 const TextAppearanceStyle& style, const ColorComponents& rgb) {
    TextAppearanceStyle own = style;
    if (SDF::Obj* da = annot->FindObj(SDF::Name("DA"))) {
        try {
            DAParser parser(annot->GetDoc());
            // Only gives the parser a place to work in; its graphics state is dropped, since the
            // colour comes in through `rgb`.
            ElementBuilder da_builder;
            SDF::Obj* dr = annot->FindObj(SDF::Name("DR"));
            parser.Parse(da_builder, nullptr, da, nullptr, SDF::ObjIsDict(dr) ? dr : nullptr);
            own.m_font_name = parser.GetFontName();
            own.m_font_size = parser.GetFontSize();
            own.m_char_spacing = parser.GetCharSpacing();
            own.m_leading = parser.GetLeading();
            own.m_horizontal_scale = parser.GetHorizontalScale();
        } catch (const Common::Exception&) {
            // The style is filled only after Parse returns, so a /DA that cannot be parsed leaves
            // the caller's values in place.
            Common::ReportWarning("false", 0, kFile, "GenerateTextAppearance", "Bad DA string");
        }
    } else {
        own.m_font_size = 12;
    }
    return GenerateTextAppearanceWithStyle(annot, box, text, writer, builder, doc, own, rgb);
}

// Takes the style by value because /DS, /Q and /CA overwrite parts of it. These must all be in
// place before MakeTextFlow reads the style.
SDF::Obj* GenerateTextAppearanceWithStyle(SDF::Obj* annot, const Rect& box, const UString& text,
                                          ElementWriter& writer, ElementBuilder& builder,
                                          SDF::SDFDoc& doc, TextAppearanceStyle style,
                                          const ColorComponents& rgb) {
    SDF::Obj* ds = annot->FindObj(SDF::Name("DS"));
    if (SDF::ObjIsString(ds)) {
        style.m_default_style = ds->GetAsPDFText();
    }
    // Packed as alpha, red, green, blue with full alpha: (1, 0.5, 0) becomes 0xFFFF7F00. Opacity
    // travels separately in m_opacity.
    style.m_color = 0xFF000000u | ColourByte(rgb.GetAt(0)) << 16 | ColourByte(rgb.GetAt(1)) << 8 |
                    ColourByte(rgb.GetAt(2));
    SDF::Obj* q = annot->FindObj(SDF::Name("Q"));
    if (SDF::ObjIsNumber(q) && std::fabs(q->GetNumber()) < 2147483647.0) {
        style.m_alignment = static_cast<std::int32_t>(q->GetNumber());
    }
    SDF::Obj* ca = annot->FindObj(SDF::Name("CA"));
    if (SDF::ObjIsNumber(ca)) {
        style.m_opacity = ca->GetNumber();
    }
    const std::unique_ptr<Layout::RC2Flow> flow = MakeTextFlow(annot, text, style);
    // A vertically centred flow is measured by its largest run.
    const bool centred = flow->IsVerticallyCentred();
    double o = style.m_font_size;
    if (centred) {
        const double largest = LargestFontSize(*flow);
        if (largest > 0) {
            o = largest;
        }
    }
    const Annot handle(annot);
    const double w = handle.GetBorderStyle().m_width;
    const std::int32_t r = handle.GetRotation();

    Rect e(box.m_x1, box.m_y1, box.m_x2, box.m_y2);
    e.Normalize();
    const double width = e.Width();
    const double height = e.Height();
    // Insets the box by 1.5 border widths per side but tries to keep 1.2 font sizes, and always
    // takes off half a border. With w = 2 and o = 10 a width of 100 becomes 94, while 14 becomes
    // 12 instead of 8. A box no larger than the border is left as it is.
    if (width > w && height > w) {
        const double l = o > 0 ? 1.2 * o : 0;
        const double new_width = std::min(std::max(width - 3 * w, l), width - w);
        const double new_height = std::min(std::max(height - 3 * w, l), height - w);
        e.InflateXY((new_width - width) / 2, (new_height - height) / 2);
    }
    // Quarter turns without the rounding noise of their cosines.
    Matrix2D t = Matrix2D::RotationMatrixDegrees(-r);
    for (double* part : {&t.m_a, &t.m_b, &t.m_c, &t.m_d}) {
        *part = std::nearbyint(*part * 1e12) / 1e12;
    }
    // After a quarter turn width and height trade places, so a is the length along the lines and b
    // the extent across them.
    const Matrix2D::Point turned = t.MultPoint({e.Width(), e.Height()});
    double a = std::fabs(turned.x);
    const double b = std::fabs(turned.y);
    const bool f = style.m_wrapped_text_set && flow->IsTopAligned();
    // Gives stored lines one more font size of room below without moving the top. Unrotated with b
    // = 100 and o = 12, dy + n is 2.4 + 100 without it and -9.6 + 112 with it, 102.4 both times.
    const double big_m = f ? o : 0;
    const double n = b + big_m;
    double dx = 0;
    double dy = 0;
    // The turn is about the origin and swings the text area off the box; the offsets bring it
    // back. At 180 the corner (a, n) lands on (-a, -n), and adding a and n returns it to the
    // origin.
    switch (r) {
        case 0:
            dy = 0.2 * o - big_m;
            break;
        case 90:
            dx = n;
            break;
        case 180:
            dx = a;
            dy = n;
            break;
        case 270:
            dx = -big_m;
            dy = a;
            break;
        default:
            break;
    }
    // Stored lines, or a box under two font sizes across, get half a size more line length.
    // Alignment 3 moves back by half of that and keeps the centre, 2 by all of it and keeps the
    // far edge: with o = 12, a grows by 6 and dx falls by 3 or 6.
    if (!style.m_wrapped_text.empty() || b < 2 * o) {
        a += 0.5 * o;
        if (IsParagraphAlignment(*flow, 3)) {
            dx -= 0.25 * o;
        } else if (IsParagraphAlignment(*flow, 2)) {
            dx -= 0.5 * o;
        }
    }
    const Matrix2D matrix = Matrix2D::Product(Matrix2D(1, 0, 0, 1, e.m_x1 + dx, e.m_y1 + dy), t);
    ElementBuilderImpl& impl = builder.GetImpl();
    impl.PrepareNewElement();
    // The transform has to be in the stream before the layout service writes, so that its text
    // lands in the turned frame.
    impl.PushGState();
    impl.GetGState()->SetTransform(matrix);
    writer.WriteBuilderGState(impl);
    // The layout engine writes the text; without it the appearance has none, which is reported
    // once per process.
    double first_line = -1;
    if (const auto layout = GetLibraryServices().m_layout_text_appearance) {
        first_line = layout(doc, *flow, writer, a, n);
    } else {
        // A program that never started the library gets no service: that is a missing set-up,
        // not an appearance without text.
        RequireInitialized(297, kFile, "GenerateTextAppearanceWithStyle");
        // The atomic exchange lets just one thread report, even when several get here together.
        if (!g_reported_missing_layout.exchange(true)) {
            Common::ReportWarning("m_layout_text_appearance", 298, kFile,
                                  "GenerateTextAppearanceWithStyle", kMissingLayoutMessage);
        }
    }
    SDF::Obj* stream = writer.End();
    return AdjustVerticalTextPosition(annot, stream, box, writer, r, w, first_line, centred);
}

SDF::Obj* AdjustVerticalTextPosition(SDF::Obj* annot, SDF::Obj* stream, const Rect& box,
                                     ElementWriter& writer, std::int32_t rotation,
                                     double border_width, double first_line_height,
                                     bool rich_sizes) {
    // Integer division cuts to a quarter turn: 100 becomes 90 and 45 becomes 0. Results outside
    // 90, 180 and 270, such as 360 or -90, count as 0.
    std::int32_t turn = rotation / 90 * 90;
    if (turn != 90 && turn != 180 && turn != 270) {
        turn = 0;
    }
    Rect normal(box.m_x1, box.m_y1, box.m_x2, box.m_y2);
    normal.Normalize();
    const double d = NeededShiftDistance(annot, stream, normal, turn, border_width,
                                         first_line_height, rich_sizes);
    if (d > -1 && d < 1) {
        return stream;
    }
    // Fetched before the stream is rewritten and used twice: to resolve names while reading the
    // old content and to keep them for the new.
    SDF::Obj* resources = stream->FindObj(SDF::Name("Resources"));
    // The old content is read from a copy in a document of its own: the writer replaces the
    // stream's data.
    std::string content;
    {
        std::unique_ptr<Filters::Filter> decoded = stream->GetDecodedStream();
        Filters::FilterReader bytes(decoded.get());
        char step[4096];
        while (const std::uint32_t count = bytes.Read(step, sizeof step)) {
            content.append(step, count);
        }
    }
    // Owns `old`, so it has to stay alive until the reader below is done.
    const RefCountedPtr<SDF::SDFLinarDoc> scratch = SDF::SDFDoc::CreateNew();
    SDF::Obj* old = scratch->CreateIndirectStream(
        reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
    writer.BeginOnStream(stream, resources);
    try {
        ElementReader reader;
        reader.Begin(old, resources);
        bool first = true;
        while (Element* element = reader.Next()) {
            if (first && element->GetType() == Element::e_text) {
                first = false;
                // A downward shift of the whole box height or more would push the text out and is
                // not applied: a height of 20 with d = -24 leaves the text where it is.
                if (normal.Height() > -d) {
                    GState& gs = *element->GetGState();
                    Matrix2D moved = gs.GetTransform();
                    // Product applies its right-hand matrix first, so the shift runs along the
                    // text's own vertical, which for a quarter turn lies across the page.
                    moved = Matrix2D::Product(moved, Matrix2D(1, 0, 0, 1, 0, d));
                    gs.SetTransform(moved);
                }
            }
            writer.WriteElement(*element);
        }
        reader.End();
    } catch (const Common::Exception& e) {
        Common::ReportWarning("false", 0, kFile, "AdjustVerticalTextPosition", e.GetMessage());
    }
    // Reached after a failure too, so that the writer begun on the stream is ended either way.
    return writer.End();
}

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
