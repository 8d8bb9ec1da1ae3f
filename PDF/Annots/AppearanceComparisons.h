// What the XFDF merge compares of appearances: widget default appearances by the graphics state
// they give, free-text default styles by their declarations, and an appearance stream against
// the one the annotation's generator makes now, by a fingerprint of the drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Common/ColorComponents.h"
#include "Layout/FlowDocument/ContentStream/BasicContentBuffer.h"
#include "PDF/Annots/GeometryCollector.h"
#include "PDF/Rect.h"

namespace qel {
namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

class ColorSpace;
class ElementReader;

// Whether `a`, converted to RGB through `space` (used as it is when the space has no
// components), is within 0.006 of the RGB colour `b` in each component.
bool ColorsAlmostEqual(const ColorComponents& a, const ColorSpace& space, const ColorComponents& b);

// Each comparison is false when either side is no dictionary.
//
// Whether the page widget's inheritable /DA and the incoming widget's /DA draw the same: both
// absent, or the same font (a fallback name matches "Helvetica"), size, rendering mode,
// horizontal scaling and colours within 0.006.
bool CompareWidgetDA(SDF::Obj* page_widget, SDF::Obj* incoming_widget);
// The graphics-state half of CompareWidgetDA, `size` being the incoming DA's font size. An
// incoming widget of no document compares the /DA objects deeply instead.
bool CompareDAGraphicsStates(SDF::Obj* page_widget, SDF::Obj* incoming_widget, double size);

// Whether the default styles of two free texts agree: equal /DS, the same style drawn or
// stored, or declarations that differ only where the page annotation's resolved font, size
// and colour still agree.
bool CompareDefaultStyles(SDF::Obj* page_annot, SDF::Obj* incoming_annot);

// Whether the page annotation's /AP and the incoming record's "Aprefs" count as the same: both
// present or absent, or only /AP and it is what the generator makes now.
bool CompareAppearancePresence(SDF::Obj* page_annot, SDF::Obj* incoming_record);

// Whether the normal appearance (of the state, when given) of a line, square, circle, polygon,
// polyline, highlight, underline, strike-out, caret, ink or widget draws what its generator
// makes now into a stream of `scratch` (none, or the annotation's own document: a new empty
// document). The annotation's document is left unchanged.
bool AppearanceMatchesRegenerated(SDF::Obj* annot, const char* state, SDF::SDFDoc* scratch);

// The drawing of an appearance stream as layout content in 1/40 point, fitted to a target
// rectangle: paths, and text runs as their bytes, font name, size and text matrix. Images,
// shadings, soft masks, non-empty transparency groups, dashes, blend modes, patterns, forms
// that contain themselves and forms turned off the axes cannot be fingerprinted.
class AppearanceFingerprint {
public:
    AppearanceFingerprint();

    // Records the drawing of the stream fitted to `target`; false when it cannot be
    // fingerprinted or reading it raised.
    bool Read(SDF::Obj* stream, const Rect& target);
    // The bytes of the recorded units of the last drawing read.
    std::vector<std::uint8_t> GetBytes() const;

private:
    bool ReadLevel(ElementReader& reader, const Matrix2D& matrix);
    bool ReadForm(ElementReader& reader, const Matrix2D& matrix);

    Layout::BasicContentBuffer m_buffer;
    // The path replay onto the buffer, and the forms being read (innermost last).
    ElementReaderGeometryCollector m_collector;
    // The forms entered by the current read.
    std::size_t m_forms_entered = 0;
};

}  // namespace PDF
}  // namespace qel
