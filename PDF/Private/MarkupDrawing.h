// The steps that the line, ink, polyline, polygon and stamp appearances share: the writer begun
// on the target or a new stream, device colours, the graphics-state carrier and the form the
// finished stream becomes.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "Common/ColorComponents.h"
#include "PDF/Rect.h"

namespace qel {
namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

class Annot;
class ElementBuilderImpl;
class ElementWriter;
class GStateImpl;

namespace Annots {

// The document of the target, else the annotation's.
SDF::SDFDoc& AppearanceDocument(const Annot& annot, SDF::Obj* target);
// Begins the writer on the target (its content replaced), else on a new compressed stream of the
// annotation's document.
void BeginAppearance(ElementWriter& writer, const Annot& annot, SDF::Obj* target);
// Sets the stroke or fill colour space of the device family for `count` components (1 gray,
// 3 RGB, else CMYK) and the colour.
void SetDeviceColor(GStateImpl& gstate, bool stroke, std::int32_t count,
                    const ColorComponents& colour);
// Starts the carrier: a new complete path element of a move to and a line to (0, 0) whose
// graphics-state changes alone are written (WriteCarrier) once the caller has set them.
void BeginCarrier(ElementBuilderImpl& builder);
void WriteCarrier(ElementWriter& writer, ElementBuilderImpl& builder);
// Ends the writer, makes the stream a form XObject of the annotation's appearance box and stores
// it as the normal appearance when there is no target.
void FinishAppearance(ElementWriter& writer, const Annot& annot, SDF::Obj* target);
// Whether every value is finite: the generators draw nothing for geometry of other values,
// since no number they write may be infinite.
bool AreFinite(std::initializer_list<double> values);

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
