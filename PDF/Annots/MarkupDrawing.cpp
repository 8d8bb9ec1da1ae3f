// The steps that the line, ink, polyline, polygon and stamp appearances share.
#include "PDF/Private/MarkupDrawing.h"

#include <cmath>

#include "PDF/Annots/Annot.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/ElementBuilderImpl.h"
#include "PDF/ElementWriter.h"
#include "PDF/GStateImpl.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace Annots {

// These helpers carry an appearance from start to end: a stream is opened on the target or in the
// annotation's document, colours are set on a carrier element whose graphics state is written
// ahead of the shapes, and the finished stream gets its box. BeginAppearance and FinishAppearance
// must receive the same target, because a null target means both that a new stream is made and
// that it is attached at the end. With a target, the annotation's appearance entry is not set
// here.
SDF::SDFDoc& AppearanceDocument(const Annot& annot, SDF::Obj* target) {
    return target != nullptr ? *target->GetDoc() : *annot.GetSDFObj()->GetDoc();
}

void BeginAppearance(ElementWriter& writer, const Annot& annot, SDF::Obj* target) {
    if (target != nullptr) {
        writer.BeginOnStream(target, nullptr);
    } else {
        writer.BeginNewStream(*annot.GetSDFObj()->GetDoc(), true);
    }
}

void SetDeviceColor(GStateImpl& gstate, bool stroke, std::int32_t count,
                    const ColorComponents& colour) {
    ColorComponents c = colour;
    // Counts other than 1 and 3 are treated as four components. The space below is made from the
    // same count and set before the colour, since a change of space resets the current colour.
    c.SetCount(count == 1 ? 1 : count == 3 ? 3 : 4);
    const ColorSpace space = ColorSpace::CreateDeviceForComponents(count);
    if (stroke) {
        gstate.SetStrokeColorSpace(space);
        gstate.SetStrokeColor(c);
    } else {
        gstate.SetFillColorSpace(space);
        gstate.SetFillColor(c);
    }
}

void BeginCarrier(ElementBuilderImpl& builder) {
    // The empty path exists only to hold state. Set colours and line attributes between this call
    // and WriteCarrier.
    builder.PrepareNewElement();
    builder.PathMoveTo(0, 0);
    builder.PathLineTo(0, 0);
    builder.MarkElementReady();
}

void WriteCarrier(ElementWriter& writer, ElementBuilderImpl& builder) {
    writer.WriteBuilderGState(builder);
}

void FinishAppearance(ElementWriter& writer, const Annot& annot, SDF::Obj* target) {
    SDF::Obj* stream = writer.End();
    // The box is determined only once the content is complete, and it comes from the annotation
    // for this target rather than from the caller.
    Annot::AddDefaultApp(stream, annot.GetAppearanceBBox(target));
    if (target == nullptr) {
        annot.SetAppearance(stream);
    }
}

bool AreFinite(std::initializer_list<double> values) {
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
