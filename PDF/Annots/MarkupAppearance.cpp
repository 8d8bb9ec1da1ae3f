// The steps shared by the appearance generators of markup annotations.
#include "PDF/Private/MarkupAppearance.h"

#include <cmath>

#include "PDF/Annots/Annots.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Content/ElementBuilderImpl.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Content/GStateImpl.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Annots {

namespace {

// The component count of the device space for a colour array of n numbers.
std::uint32_t DeviceCount(std::int32_t n) {
    // Every count other than 1 and 3 gives 4, including 0 for an annotation without a colour.
    return n == 1 ? 1 : n == 3 ? 3 : 4;
}

// Gives the components and, through `space`, the device space they belong to. Both come from the
// same count, and the stroke and fill setters for /C share this so that they cannot drift apart.
ColorComponents StrokeColor(const Annot& annot, ColorSpace& space) {
    const std::int32_t n = annot.GetColorCompNum();
    space = ColorSpace::CreateDeviceForComponents(n);
    ColorComponents colour = annot.GetColor();
    colour.SetCount(DeviceCount(n));
    return colour;
}

}  // namespace

// Without a target the appearance goes into the annotation's own document, so null is not foreign.
bool IsForeignTarget(const Annot& annot, SDF::Obj* target) {
    return target != nullptr && target->GetDoc() != annot.GetSDFObj()->GetDoc();
}

// The target chosen here has to be passed to FinishShapeAppearance as well, which decides by it
// whether the stream still needs to be attached to the annotation.
void BeginShapeAppearance(ElementWriter& writer, const Annot& annot, SDF::Obj* target) {
    if (target != nullptr) {
        writer.BeginOnStream(target, nullptr);
    } else {
        writer.BeginNewStream(*annot.GetSDFObj()->GetDoc(), true);
    }
}

void SetStrokeColorFromC(GStateImpl& gs, const Annot& annot) {
    ColorSpace space;
    const ColorComponents colour = StrokeColor(annot, space);
    // The space goes first: in PDF, choosing a colour space resets the current colour to that
    // space's initial value.
    gs.SetStrokeColorSpace(space);
    gs.SetStrokeColor(colour);
}

void SetFillColorFromC(GStateImpl& gs, const Annot& annot) {
    ColorSpace space;
    const ColorComponents colour = StrokeColor(annot, space);
    gs.SetFillColorSpace(space);
    gs.SetFillColor(colour);
}

void SetFillColorFromIC(GStateImpl& gs, const Markup& markup) {
    gs.SetFillColorSpace(Markup::CreateInteriorColorSpace(markup));
    ColorComponents colour = markup.GetInteriorColor();
    // The stored array may be longer than the four numbers GetInteriorColor reads; a count of 5,
    // for example, is brought to 4 here.
    colour.SetCount(DeviceCount(markup.GetInteriorColorCompNum()));
    gs.SetFillColor(colour);
}

// A path of no extent at the origin gives the builder a finished element whose graphics state can
// then be set. WriteCarrierState passes that state on through WriteBuilderGState instead of
// writing the element with WriteElement.
void PrepareCarrier(ElementBuilderImpl& e) {
    e.PrepareNewElement();
    e.PathMoveTo(0, 0);
    e.PathLineTo(0, 0);
    e.MarkElementReady();
}

void WriteCarrierState(ElementWriter& writer, ElementBuilderImpl& e) {
    writer.WriteBuilderGState(e);
}

void FinishShapeAppearance(ElementWriter& writer, const Annot& annot, SDF::Obj* target,
                           const Rect& box) {
    // The writer has to be ended first, as that yields the stream which receives the box. Only a
    // stream made here is attached to the annotation; with a target, the annotation's appearance
    // is left alone.
    SDF::Obj* stream = writer.End();
    Annot::AddDefaultApp(stream, box);
    if (target == nullptr) {
        annot.SetAppearance(stream);
    }
}

// A grey value is repeated for all three components, so 0.5 becomes (0.5, 0.5, 0.5). CMYK goes
// through its colour space, and any other count returns the input unchanged.
ColorComponents DeviceColorToRGB(const ColorComponents& colour, std::int32_t count) {
    if (count == 1) {
        return ColorComponents(colour.GetAt(0), colour.GetAt(0), colour.GetAt(0), 0);
    }
    if (count == 4) {
        ColorComponents rgb(0, 0, 0, 0);
        ColorSpace::CreateDeviceCMYK().Convert2RGB(colour, rgb);
        return rgb;
    }
    return colour;
}

bool AreFinite(std::initializer_list<double> values) {
    // NaN and both infinities fail the test; an empty list passes.
    for (const double value : values) {
        if (!std::isfinite(value)) {
            return false;
        }
    }
    return true;
}

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
