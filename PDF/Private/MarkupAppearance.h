// The steps that the appearance generators of markup annotations share: where the content is
// written, the colours of /C and /IC in the graphics state, the carrier element that passes a
// graphics state to the marks that follow, and the form XObject the content becomes.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "Common/ColorComponents.h"
#include "PDF/Rect.h"

namespace qel {
namespace SDF {
class Obj;
}  // namespace SDF

namespace PDF {

class Annot;
class ElementBuilderImpl;
class ElementWriter;
class GStateImpl;

namespace Annots {

class Markup;

// Strokes narrower than this are not drawn.
constexpr double kMinStrokeWidth = 0.0001220703125;

// Whether the target stream lies in another document than the annotation.
bool IsForeignTarget(const Annot& annot, SDF::Obj* target);
// Begins the writer on the target stream (its content replaced), else on a new compressed
// stream of the annotation's document.
void BeginShapeAppearance(ElementWriter& writer, const Annot& annot, SDF::Obj* target);
// The stroke (fill) colour space of the device space for the count of /C, and /C.
void SetStrokeColorFromC(GStateImpl& gs, const Annot& annot);
void SetFillColorFromC(GStateImpl& gs, const Annot& annot);
// The fill colour space of the count of /IC, and /IC.
void SetFillColorFromIC(GStateImpl& gs, const Markup& markup);
// A path element of a move to (0, 0) and a line to (0, 0), ready: its graphics state is set by
// the caller and written alone with WriteCarrierState.
void PrepareCarrier(ElementBuilderImpl& e);
void WriteCarrierState(ElementWriter& writer, ElementBuilderImpl& e);
// Ends the writer and makes the stream a form XObject with the box; without a target stream
// the form becomes the annotation's normal appearance.
void FinishShapeAppearance(ElementWriter& writer, const Annot& annot, SDF::Obj* target,
                           const Rect& box);
// Whether every value is finite: geometry of other values is not drawn, since no number an
// appearance writes may be infinite.
bool AreFinite(std::initializer_list<double> values);
// A colour of 1 (gray), 3 (RGB) or 4 (CMYK) components as RGB; any other count as it is.
ColorComponents DeviceColorToRGB(const ColorComponents& colour, std::int32_t count);

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
