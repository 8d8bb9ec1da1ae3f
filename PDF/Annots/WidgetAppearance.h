// The appearances of form-field widgets: backgrounds and borders from /MK, push buttons, check
// boxes and radio buttons, the text part of text and choice fields, and the refresh that puts
// them together.
#pragma once

#include <cstdint>

#include "Common/UString.h"
#include "PDF/Annots/Annot.h"
#include "PDF/Font/Font.h"

namespace qel {
namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

class Element;
class ElementReader;
class ElementWriter;
class Field;
class PathShapeWriter;
class RefreshOptions;

namespace Annots {

// Whether every coordinate of the rectangle and its width and height are finite: the widget
// generators draw nothing for any other (no number they write may be infinite).
bool IsDrawableRect(const Rect& rect);

// Makes the stream a form XObject of the widget's box: /BBox [0 0 width height] (exchanged
// for an /MK rotation of 90 or 270) and the /Matrix that turns it by that rotation.
void InitWidgetFormXObject(SDF::Obj* stream, SDF::Obj* widget, double width, double height);

// The background (/MK /BG), border (/MK /BC, with bevels for the styles B and I) and the clip
// for the content that follows. Nothing without /Rect or /MK.
void WriteWidgetBackground(ElementWriter& writer, SDF::Obj* widget, const RefreshOptions& options);
// The background followed by an empty "Tx" marked content; ends the writer and gives its
// stream, a widget form XObject marked "_korvane_default_AP".
SDF::Obj* WriteEmptyFieldAppearance(SDF::Obj* widget, ElementWriter& writer,
                                    const RefreshOptions& options);
// WriteEmptyFieldAppearance into a new compressed stream of the document.
SDF::Obj* CreateEmptyFieldAppearance(SDF::Obj* widget, SDF::SDFDoc& doc,
                                     const RefreshOptions& options);

// The shapes a check box or radio button draws in its on state.
enum class ButtonSymbol { e_check, e_circle, e_cross, e_diamond, e_square, e_star };

// The box (a circle of the symbol square's width for the circle) filled with /MK /BG and
// stroked with /MK /BC; nothing when the widget has neither.
void WriteButtonBackground(const Annot& annot, PathShapeWriter& shapes, ElementWriter& writer,
                           const Annot::BorderStyle& border, const Rect& box,
                           const Rect& symbol_square, ButtonSymbol symbol,
                           const RefreshOptions& options);
// A push button's box and its caption (/MK /CA) centred in the largest falling size that fits.
void GeneratePushButtonAppearance(const Annot& annot, const RefreshOptions& options);

// /MK /CA, empty when there is none or it is no string.
UString GetMKCaption(const Annot& annot);
// A standard font (0 "Times-Roman" to 13 "ZapfDingbats") in the document; raises "Not a
// base14 font" for any other number.
Font CreateBase14Font(SDF::SDFDoc& doc, std::int32_t standard, bool embed);
// The "Off" and on appearances of a check box or radio button: background and border, and for
// the on state the symbol of its caption.
void GenerateCheckBoxAppearance(const Annot& annot, const RefreshOptions& options);

// Writes the text part of a text or choice field's appearance (between BT and ET): its value,
// formatted, in the DA's font at its size or fitted to the box, as one line, comb cells, wrapped
// lines or the visible options of a list box.
void GenerateFieldTextContent(const Field& field, const Rect& rect, ElementWriter& writer,
                              SDF::SDFDoc& target_doc, std::int32_t rotation);

// Copies the reader's elements into the writer up to and including the marked-content begin
// tagged "Tx", which it gives; text elements are dropped. None when the content ended.
Element* CopyContentUpToTxBMC(ElementReader& reader, ElementWriter& writer);
// The text or choice field's normal appearance: the background of the current one when it
// still fits /Rect (else a new one) with a new text part. Nothing without /Rect. Into a target
// stream of another document, the kept background, the form and field resources and the
// fonts are copies made in that document; the field's document is not changed.
void RefreshTextFieldAppearance(const Field& field, const RefreshOptions& options);
// Erases the form's /XFA (unless the options keep it), then draws a text or choice field, or
// sets a check box's or radio button's state.
void RefreshFieldAppearance(const Field& field, const RefreshOptions& options);

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
