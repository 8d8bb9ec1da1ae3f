// The appearance of rubber stamps: the fourteen standard stamps drawn as their name in capitals
// on a rounded box of their colour family, custom stamps turned to their rotation, and the
// opacity drawn into a stamp's appearance (with the soft mask of a stamp image divided by the
// old opacity).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/Tolerance.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Annots/PathShapeWriter.h"
#include "PDF/Annots/RefreshOptions.h"
#include "PDF/Annots/TextBlock.h"
#include "PDF/Annots/WidgetAppearance.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementReader.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Content/ObjMatrix.h"
#include "PDF/Font/Font.h"
#include "PDF/Image/Image.h"
#include "PDF/Private/MarkupAppearance.h"
#include "SDF/Array.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Annots {

namespace {

// Draws a standard stamp as a rounded box with its name inside, and rebuilds a stamp's appearance
// so that it is drawn with a new opacity. A refresh picks colours and text, fits the text size by
// measuring, writes the box before the text and rotates last; for an unknown icon with a target
// stream it only turns that stream. The opacity change reads the old /CA, corrects the mask of a
// stamp image, then rewrites or wraps the appearance. It sets the new opacity at the very end,
// because the earlier steps compare with and divide by the old one.
constexpr double kPi = 3.14159265358979323846;
constexpr std::int32_t kHelveticaBoldOblique = 7;
// A box fitted to this many samples or more is no stamp image.
constexpr std::uint64_t kMaxStampSamples = 10000000;
// Applies both to box edges and to the off-diagonal entries of a matrix: an edge at 100.005 still
// matches one at 100.
constexpr double kEdgeTolerance = 0.006;
// A size shrinking by 5% a step fits any box with room long before this many steps.
constexpr int kMaxSizeSteps = 1000;

enum class Family { e_red, e_blue, e_green };

// Icons without a case of their own fall to red, so a new icon is red until it is listed here;
// e_unknown is green.
Family FamilyOf(RubberStamp::Icon icon) {
    switch (icon) {
        case RubberStamp::Icon::e_approved:
        case RubberStamp::Icon::e_for_comment:
        case RubberStamp::Icon::e_for_public_release:
            return Family::e_green;
        case RubberStamp::Icon::e_experimental:
        case RubberStamp::Icon::e_sold:
        case RubberStamp::Icon::e_departmental:
            return Family::e_blue;
        case RubberStamp::Icon::e_unknown:
            return Family::e_green;
        default:
            return Family::e_red;
    }
}

// The fourth component is a filler that SetRGB cuts off.
ColorComponents TextColorOf(Family family) {
    switch (family) {
        case Family::e_red:
            return ColorComponents(1, 0, 0, 0);
        case Family::e_blue:
            return ColorComponents(0, 0, 1, 0);
        default:
            return ColorComponents(0.15, 0.5, 0, 0);
    }
}

ColorComponents BoxColorOf(Family family) {
    switch (family) {
        case Family::e_red:
            return ColorComponents(1, 150.0 / 255, 180.0 / 255, 0);
        case Family::e_blue:
            return ColorComponents(179.0 / 255, 217.0 / 255, 1, 0);
        default:
            return ColorComponents(215.0 / 255, 240.0 / 255, 200.0 / 255, 0);
    }
}

// Sets the stroke or fill colour space to DeviceRGB and the colour.
void SetRGB(GStateImpl& gstate, bool stroke, ColorComponents colour) {
    // DeviceRGB takes three components, so the count drops from four; the parameter is a copy, and
    // the caller's colour keeps its count. The space is set before the colour because in PDF
    // choosing a space resets the current colour.
    colour.SetCount(3);
    if (stroke) {
        gstate.SetStrokeColorSpace(ColorSpace::CreateDeviceRGB());
        gstate.SetStrokeColor(colour);
    } else {
        gstate.SetFillColorSpace(ColorSpace::CreateDeviceRGB());
        gstate.SetFillColor(colour);
    }
}

// The name in capitals, a blank before every letter that was already a capital but the first.
std::string StampText(const char* name) {
    // "TopSecret" becomes "TOP SECRET". Characters other than ASCII letters pass unchanged, and
    // the name must not be null.
    std::string text;
    for (const char* c = name; *c != 0; ++c) {
        if (*c >= 'A' && *c <= 'Z' && c != name) {
            text += ' ';
        }
        text += (*c >= 'a' && *c <= 'z') ? static_cast<char>(*c - 'a' + 'A') : *c;
    }
    return text;
}

Matrix2D MatrixOf(SDF::Obj* stream) {
    ObjMatrix matrix;
    if (SDF::Obj* array = stream->FindObj(SDF::Name("Matrix"))) {
        matrix.Init(array);
    }
    return matrix;
}

// Puts the entries of a form XObject of the box into the stream.
void MakeForm(SDF::Obj* stream, SDF::Obj* box) {
    // The box is cloned because FixNewAppstream gives the same one to two streams. A null box
    // leaves the stream's own /BBox alone.
    if (box != nullptr) {
        stream->Put(SDF::Name("BBox"), box->Clone());
    }
    stream->PutNumber("FormType", 1);
    stream->PutName("Subtype", "Form");
    stream->PutName("Type", "XObject");
}

}  // namespace

void RubberStamp::RefreshAppearanceImpl(RefreshOptions& options) const {
    CheckValid("RefreshAppearanceImpl");
    SDF::Obj* target = options.mp_target_stream;
    const double angle = GetRotationInternal();
    const Icon icon = GetIcon();
    // The content of an unknown icon in a target is kept and only turned. Without a target, an
    // unknown icon goes on to the drawing below.
    if (target != nullptr && icon == Icon::e_unknown) {
        const double a = GetNormalAppearanceMatrix().RotationAngle();
        // Brings the angle into the half turn either side of 0, in degrees: 3π/2 gives fmod(5π/2,
        // 2π) - π = -π/2, or -90. Turning back by that amount first keeps an earlier rotation from
        // adding to the new one.
        const double turned = (std::fmod(a + kPi, 2 * kPi) - kPi) * 180 / kPi;
        if (turned != 0) {
            RotateAppearance(target, -turned);
        }
        RotateAppearance(target, angle);
        return;
    }
    Rect r1 = GetNormalAppearanceBBox(target);
    const Rect r2 = GetAppearanceBBox(target);
    if (!AreFinite({r1.m_x1, r1.m_y1, r1.m_x2, r1.m_y2, r2.m_x1, r2.m_y1, r2.m_x2, r2.m_y2})) {
        return;
    }
    SDF::SDFDoc& doc = target != nullptr ? *target->GetDoc() : *mp_obj->GetDoc();
    ElementWriter writer;
    ElementBuilder builder;
    ElementBuilderImpl& e = builder.GetImpl();
    PathShapeWriter shapes(e);
    BeginShapeAppearance(writer, *this, target);

    const Family family = FamilyOf(icon);
    const std::string text = StampText(GetIconName());
    const double n = static_cast<double>(text.size());
    const Rect::Point c1 = r1.Center();
    const Rect::Point c2 = r2.Center();
    // The offset leads from the drawing's coordinates to the annotation's place: centres (50, 20)
    // and (250, 320) give (200, 300). It is taken before r1 grows, so the lower left corner stays
    // put and any growth goes up and to the right.
    const double ox = c2.x - c1.x;
    const double oy = c2.y - c1.y;
    if (r1.Height() < 15) {
        r1.m_y2 = r1.m_y1 + 15;
    }
    // Each character, blanks included, gets at least 5 units: the 10 of "TOP SECRET" need a width
    // of 50.
    if (r1.Width() < 5 * n) {
        r1.m_x2 = r1.m_x1 + 5 * n;
    }
    const double width = r1.Width();
    const double height = r1.Height();
    const double r = height / 10;

    const Font font = CreateBase14Font(doc, kHelveticaBoldOblique, false);
    const UString utext(StringRef(text.c_str()));
    // The first size tried is 0.99 * 0.95 of the height: 37.62 for a height of 40, then about
    // 35.74. The loop stops at the first size whose text fits in both directions, and measured
    // keeps the box of that size for the centring below.
    double size = 0.99 * height;
    Rect measured;
    for (int step = 0; step < kMaxSizeSteps; ++step) {
        size *= 0.95;
        measured = MeasureAsciiTextBlock(font, size, utext);
        if (measured.Width() <= width && measured.Height() <= height) {
            break;
        }
    }
    // The text is drawn 5% smaller than the size that fitted, which leaves a margin.
    const double text_size = 0.95 * size;

    e.PrepareNewElement();
    // The outline runs counter-clockwise from the lower side. Each quarter arc is given the square
    // of side 2r in its corner and its starting angle, and begins where the line before it ended.
    // The last arc ends at the starting point, so the path needs no closing step.
    e.PathMoveTo(r1.m_x1 + r, r1.m_y1);
    e.PathLineTo(r1.m_x2 - r, r1.m_y1);
    shapes.QuarterArc(r1.m_x2 - 2 * r, r1.m_y1, 2 * r, 2 * r, 270);
    e.PathLineTo(r1.m_x2, r1.m_y2 - r);
    shapes.QuarterArc(r1.m_x2 - 2 * r, r1.m_y2 - 2 * r, 2 * r, 2 * r, 0);
    e.PathLineTo(r1.m_x1 + r, r1.m_y2);
    shapes.QuarterArc(r1.m_x1, r1.m_y2 - 2 * r, 2 * r, 2 * r, 90);
    e.PathLineTo(r1.m_x1, r1.m_y1 + r);
    shapes.QuarterArc(r1.m_x1, r1.m_y1, 2 * r, 2 * r, 180);
    e.MarkElementReady();
    e.SetFillFlag(true);
    e.SetStrokeFlag(true);
    GStateImpl& gs = e.GetGStateImpl();
    gs.SetLineWidth(1);
    SetRGB(gs, true, ColorComponents(0, 0, 0, 0));
    SetRGB(gs, false, BoxColorOf(family));
    gs.SetStrokeOpacity(GetStrokeOpacity());
    // The cap keeps the box translucent even for an opaque stamp: 1 becomes 0.5, while 0.3 stays
    // 0.3. The text takes its opacity without this cap.
    gs.SetFillOpacity(std::min(GetFillOpacity(), 0.5));
    writer.WriteElement(e);

    Element* begin = builder.CreateTextBeginWithFont(font, text_size);
    e.SetFillFlag(true);
    // The letters are filled only; the stroke flag was left on by the box.
    e.SetStrokeFlag(false);
    SetRGB(e.GetGStateImpl(), false, TextColorOf(family));
    ApplyOpacityToGState(e.GetGStateImpl());
    writer.WriteElement(*begin);
    double lift = 0;
    if (font.GetType() != Font::e_Type3) {
        double units = font.GetUnitsPerEm();
        if (AreAlmostEqual(units, 0)) {
            units = 1000;
        }
        // The descent as a fraction of the font size, whichever sign the font gives it. A descent
        // of -207 in 1000 units gives 0.207, which raises text of size 20 by 4.14. A font
        // reporting 0 units is read as 1000 to avoid dividing by zero, and a Type 3 font gets no
        // lift.
        lift = std::fabs(font.GetDescent() / units);
    }
    Element* run = builder.CreateTextRun(text.c_str());
    // Text is placed by its baseline, so the lift makes room for the part below it. Across, a
    // measured width of 80 in a box from 0 to 100 starts at 10.
    run->SetTextMatrix(1, 0, 0, 1, r1.m_x1 + width / 2 - measured.Width() / 2,
                       r1.m_y1 + height / 2 + lift * text_size - measured.Height() / 2);
    writer.WriteElement(*run);
    writer.WriteElement(*builder.CreateTextEnd());

    SDF::Obj* stream = writer.End();
    SetAppearanceBBox(Rect(r1.m_x1 + ox, r1.m_y1 + oy, r1.m_x2 + ox, r1.m_y2 + oy), target);
    AddDefaultApp(stream, r1);
    // The matrix is reset before RotateAppearance, so the rotation is applied to a fresh start.
    // Without a target, the stream has to become the annotation's appearance before that call,
    // which is then given only a null target.
    stream->PutMatrix("Matrix", Matrix2D());
    if (target == nullptr) {
        SetAppearance(stream);
    }
    RotateAppearance(target, angle);
}

// Returns the image only when the appearance draws that one image and nothing else, the image
// fills the box, and the rotation leaves it upright. Any other case gives null, including content
// that raises an exception while being read, so the caller simply skips the mask correction.
SDF::Obj* RubberStamp::FindStampImage(SDF::Obj* appearance, double angle) {
    if (!SDF::ObjIsStream(appearance)) {
        return nullptr;
    }
    try {
        ElementReader reader;
        reader.Begin(appearance, appearance->FindObj(SDF::Name("Resources")));
        SDF::Obj* image = nullptr;
        Matrix2D transform;
        for (Element* element = reader.Next(); element != nullptr; element = reader.Next()) {
            const Element::Type type = element->GetType();
            if (type == Element::e_group_begin || type == Element::e_group_end) {
                continue;
            }
            // A second image disqualifies the stream just as text or a path does; group marks are
            // skipped above because they draw nothing themselves.
            if (type != Element::e_image || image != nullptr) {
                reader.End();
                return nullptr;
            }
            image = element->GetXObject();
            transform = element->GetCTM();
        }
        reader.End();
        if (image == nullptr) {
            return nullptr;
        }
        // Used when there is no /BBox. A stored box is normalized, since its corners may come in
        // any order.
        Rect box(-7200, -7200, 7200, 7200);
        if (SDF::Obj* array = appearance->FindObj(SDF::Name("BBox"))) {
            Rect stored;
            stored.Attach(array);
            box = Rect(stored.m_x1, stored.m_y1, stored.m_x2, stored.m_y2);
            box.Normalize();
        }
        // PDF paints an image into the unit square, so the transformed square is where it lands: a
        // scale of 200 by 100 gives (0, 0, 200, 100). The negated test also rejects NaN, for which
        // each comparison is false.
        const Rect drawn = Rect(0, 0, 1, 1).Transform(transform);
        if (!(std::fabs(drawn.m_x1 - box.m_x1) < kEdgeTolerance &&
              std::fabs(drawn.m_y1 - box.m_y1) < kEdgeTolerance &&
              std::fabs(drawn.m_x2 - box.m_x2) < kEdgeTolerance &&
              std::fabs(drawn.m_y2 - box.m_y2) < kEdgeTolerance)) {
            return nullptr;
        }
        // Degrees become radians within half a turn: 270 gives fmod(1.25, 1) - 0.5 = -0.25 of a
        // turn, or -π/2. The stamp's rotation must cancel the turn held in the matrices, leaving
        // both off-diagonal entries near 0. A remaining half turn passes too, as its off-diagonal
        // entries are 0.
        const double turn = (std::fmod(angle / 360 + 0.5, 1) - 0.5) * 2 * kPi;
        const Matrix2D placed = Matrix2D::Product(
            Matrix2D::RotationMatrix(turn), Matrix2D::Product(MatrixOf(appearance), transform));
        if (!(std::fabs(placed.m_h) < kEdgeTolerance && std::fabs(placed.m_v) < kEdgeTolerance)) {
            return nullptr;
        }
        const Image handle(image);
        if (handle.FindSoftMask() != nullptr || handle.FindMask() != nullptr) {
            std::int32_t width = 0;
            std::int32_t height = 0;
            if (!handle.GetMaskedExtent(width, height)) {
                return nullptr;
            }
        }
        const std::int64_t width = handle.GetWidth();
        const std::int64_t height = handle.GetHeight();
        // Negative sizes are rejected before the casts, which would turn them into huge values
        // whose product can wrap. An image of 4000 by 2500 is exactly at the limit and passes;
        // 4000 by 3000 does not.
        if (width < 0 || height < 0 ||
            static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) >
                kMaxStampSamples) {
            return nullptr;
        }
        return image;
    } catch (const Common::Exception&) {
        return nullptr;
    }
}

void RubberStamp::UnpremultiplySoftMask(double old_opacity, SDF::Obj* image) {
    // The samples are divided by the old opacity: none above 0 gives nothing to divide by.
    if (!(old_opacity > 0) || !std::isfinite(old_opacity) || !SDF::ObjIsStream(image)) {
        return;
    }
    const Image handle(image);
    SDF::Obj* mask = handle.FindSoftMask();
    if (!SDF::ObjIsStream(mask)) {
        return;
    }
    const Image soft(mask);
    // The buffer below holds one byte per sample, so other depths are left unchanged.
    if (soft.GetBitsPerComponent() != 8) {
        return;
    }
    const std::int64_t width = soft.GetWidth();
    const std::int64_t height = soft.GetHeight();
    if (width <= 0 || height <= 0 ||
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxStampSamples) {
        return;
    }
    const std::size_t count = static_cast<std::size_t>(width * height);
    std::vector<std::uint8_t> samples(count);
    // The reader gets a bare pointer to this filter, so the filter is declared first and is
    // destroyed after the reader.
    std::unique_ptr<Filters::Filter> decoded = soft.GetDecodedData();
    Filters::FilterReader reader(decoded.get());
    std::size_t read = 0;
    while (read < count) {
        // A read may return less than asked, so the loop goes on until the buffer is full or 0
        // marks the end. Each request is at most 65536 bytes: 70000 samples take at least two
        // reads.
        const std::uint32_t n =
            reader.Read(samples.data() + read,
                        static_cast<std::uint32_t>(std::min<std::size_t>(count - read, 1 << 16)));
        if (n == 0) {
            break;
        }
        read += n;
    }
    // A mask whose data end early is left as it is rather than replaced by a shorter one.
    if (read < count) {
        return;
    }
    for (std::uint8_t& b : samples) {
        const double value = b / old_opacity;
        // With an old opacity of 0.5, 100 becomes 200, and 200 would become 400 and is capped at
        // 255. The cap comes before the cast, because converting a value too large for a byte is
        // undefined; fractions are cut off.
        b = value >= 255 ? 255 : static_cast<std::uint8_t>(value);
    }
    SDF::Array hints;
    hints.PushBackName("Flate", 5);
    SDF::Obj* replaced = Image::CreateGrayFromBuffer(
        *image->GetDoc(), samples.data(), samples.size(), static_cast<std::int32_t>(width),
        static_cast<std::int32_t>(height), 8, &hints);
    handle.SetSoftMask(Image(replaced));
}

// Draws the old appearance as a form inside a new stream, with the opacity in the graphics state
// around it. The result has no form entries yet and belongs to no annotation; FixNewAppstream adds
// the first and installs it.
SDF::Obj* RubberStamp::WrapAppearanceWithOpacity(SDF::Obj* appearance, double opacity) {
    ElementBuilder builder;
    ElementWriter writer;
    Element* form = builder.CreateImage(appearance, Matrix2D());
    form->GetGState()->SetFillOpacity(opacity);
    form->GetGState()->SetStrokeOpacity(opacity);
    writer.BeginNewStream(*appearance->GetDoc(), true);
    writer.WriteElement(*form);
    return writer.End();
}

// Without a normal appearance nothing happens, and the new opacity is not stored either.
void RubberStamp::FixNewAppstream(double opacity) const {
    SDF::Obj* appearance = GetNormalAppearance();
    if (appearance == nullptr) {
        return;
    }
    SDF::Obj* stroke_opacity = mp_obj->FindObj(SDF::Name("CA"));
    SDF::Obj* fixed = nullptr;
    if (SDF::ObjIsNumber(stroke_opacity)) {
        const double old_opacity = stroke_opacity->GetNumber();
        // A change below 0.01, such as 0.5 to 0.505, leaves both the appearance and /CA as they
        // are.
        if (std::fabs(old_opacity - opacity) < 0.01) {
            return;
        }
        // Dividing out the old opacity keeps it from multiplying with the new one: a mask value of
        // 100 at 0.5 becomes 200, which drawn at 0.8 counts as 160.
        if (SDF::Obj* image = FindStampImage(appearance, GetRotationInternal())) {
            UnpremultiplySoftMask(old_opacity, image);
        }
        // A wrapper of an earlier call has its opacities rewritten instead of being wrapped.
        ElementReader reader;
        reader.Begin(appearance, appearance->FindObj(SDF::Name("Resources")));
        Element* first = reader.Next();
        while (first != nullptr && (first->GetType() == Element::e_group_begin ||
                                    first->GetType() == Element::e_group_end)) {
            first = reader.Next();
        }
        // A wrapper is recognised by its first element past the group marks: a form whose fill
        // opacity agrees with the old /CA.
        if (first != nullptr && first->GetType() == Element::e_form &&
            std::fabs(first->GetGState()->GetFillOpacity() - old_opacity) < 0.01) {
            ElementWriter writer;
            writer.BeginNewStream(*mp_obj->GetDoc(), true);
            reader.End();
            // The test above has already consumed elements, so reading starts again to copy the
            // whole stream.
            reader.Begin(appearance, appearance->FindObj(SDF::Name("Resources")));
            for (Element* element = reader.Next(); element != nullptr; element = reader.Next()) {
                element->GetGState()->SetFillOpacity(opacity);
                element->GetGState()->SetStrokeOpacity(opacity);
                writer.WriteElement(*element);
            }
            fixed = writer.End();
        }
        reader.End();
    }
    if (fixed == nullptr) {
        // Reached when /CA is no number or the appearance is no wrapper yet.
        fixed = WrapAppearanceWithOpacity(appearance, opacity);
    }
    SDF::Obj* box = appearance->FindObj(SDF::Name("BBox"));
    MakeForm(fixed, box);
    SDF::Obj* xobjects = fixed->FindObjWithPath("Resources/XObject");
    // Either way the new stream draws a form, so its resources must list one. The check comes
    // before SetAppearance, so on failure the annotation keeps its old appearance and /CA.
    if (!SDF::ObjIsDict(xobjects) || !xobjects->DictBegin().HasNext()) {
        throw Common::FormatException("false", 0, "PDF/Annots/RubberStamp", "FixNewAppstream",
                                      "Why is it not there???");
    }
    // The inner form gets the same box and entries; after wrapping, it is the old appearance
    // itself.
    MakeForm(xobjects->DictBegin().Value(), box);
    SetAppearance(fixed);
    SetStrokeOpacity(opacity);
}

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
