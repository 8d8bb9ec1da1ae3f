// The icon appearances of Text (sticky note), FileAttachment and Sound annotations: fixed
// drawings in a small box of their own, in the annotation's colour.
#include <cmath>
#include <cstring>
#include <locale>
#include <sstream>
#include <string>

#include "Common/Exception.h"
#include "Filters/Filter.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Annots/RefreshOptions.h"
#include "PDF/Private/MarkupAppearance.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace Annots {

namespace {

// A drawing in its box; the annotation's fill colour is set between the two pieces.
struct IconDrawing {
    // Size of the drawing in its own units. It becomes the form's box from (0, 0), and
    // RotationMatrix uses it to shift a turned icon back into that box.
    double width;
    double height;
    // Content operators that run before the annotation's fill colour is set; empty for drawings
    // that need nothing painted earlier. The colour text follows directly, so a non-empty piece
    // must end with a space.
    const char* before_colour;
    // Operators that run with the annotation's colour as the fill colour until they set another
    // one, as the "0 g" before the text lines of the note does.
    const char* after_colour;
};

constexpr const char* kPrefix59 = "0 G 0 i 0.59 w 4 M 1 j 0 J []0 d ";

// Speech bubble with a tail, and three lines of text.
constexpr IconDrawing kComment = {
    20, 20, "",
    "0 G 0 i 0.60 w 4 M 1 j 0 J []0 d "
    "19.62 15.63 m 19.62 16.73 18.72 17.63 17.62 17.63 c 2.36 17.63 l "
    "1.26 17.63 0.36 16.73 0.36 15.63 c 0.36 6.26 l 0.36 5.16 1.26 4.26 2.36 4.26 c "
    "4.93 4.26 l 4.93 0.32 l 8.87 4.26 l 17.62 4.26 l 18.72 4.26 19.62 5.16 19.62 6.26 c h B "
    "0 g 3.92 13.39 12.16 0.60 re f 3.92 10.63 12.16 0.60 re f 3.92 7.87 8.16 0.60 re f "};

// Key with a round hole in its head and two teeth; a bar along the shaft.
constexpr IconDrawing kKey = {
    20, 20, "",
    "0 G 0 i 0.59 w 4 M 1 j 0 J []0 d "
    "15.00 14.40 m 15.00 17.16 12.76 19.40 10.00 19.40 c 7.24 19.40 5.00 17.16 5.00 14.40 c "
    "5.00 11.64 7.24 9.40 10.00 9.40 c 12.76 9.40 15.00 11.64 15.00 14.40 c h "
    "11.60 15.60 m 11.60 14.72 10.88 14.00 10.00 14.00 c 9.12 14.00 8.40 14.72 8.40 15.60 c "
    "8.40 16.48 9.12 17.20 10.00 17.20 c 10.88 17.20 11.60 16.48 11.60 15.60 c h "
    "8.80 0.60 m 11.20 0.60 l 11.20 1.50 l 14.00 1.50 l 14.00 3.50 l 11.20 3.50 l 11.20 4.50 l "
    "14.00 4.50 l 14.00 6.00 l 11.20 6.00 l 11.20 9.55 l 8.80 9.55 l h f "
    "15.00 14.40 m 15.00 17.16 12.76 19.40 10.00 19.40 c 7.24 19.40 5.00 17.16 5.00 14.40 c "
    "5.00 11.64 7.24 9.40 10.00 9.40 c 12.76 9.40 15.00 11.64 15.00 14.40 c h "
    "11.60 15.60 m 11.60 14.72 10.88 14.00 10.00 14.00 c 9.12 14.00 8.40 14.72 8.40 15.60 c "
    "8.40 16.48 9.12 17.20 10.00 17.20 c 10.88 17.20 11.60 16.48 11.60 15.60 c h "
    "8.80 0.60 m 11.20 0.60 l 11.20 1.50 l 14.00 1.50 l 14.00 3.50 l 11.20 3.50 l 11.20 4.50 l "
    "14.00 4.50 l 14.00 6.00 l 11.20 6.00 l 11.20 9.55 l 8.80 9.55 l h S "
    "9.70 1.20 0.60 8.00 re f "};

// Disc with a white question mark.
constexpr IconDrawing kHelp = {
    20, 20, "",
    "0 G 0 i 0.59 w 4 M 1 j 0 J []0 d "
    "19.59 9.96 m 19.59 15.26 15.29 19.56 9.99 19.56 c 4.69 19.56 0.39 15.26 0.39 9.96 c "
    "0.39 4.66 4.69 0.36 9.99 0.36 c 15.29 0.36 19.59 4.66 19.59 9.96 c h B "
    "1 g 1 G 5.99 12.60 m 6.23 13.97 l 6.93 15.17 l 7.99 16.06 l 9.30 16.54 l 10.68 16.54 l "
    "11.99 16.06 l 13.05 15.17 l 13.75 13.97 l 13.99 12.60 l 13.75 11.23 l 13.05 10.03 l "
    "11.99 9.14 l 10.99 7.20 l 10.99 6.40 l 8.99 6.40 l 8.99 8.00 l 10.94 10.95 l "
    "11.45 11.38 l 11.78 11.95 l 11.89 12.60 l 11.78 13.25 l 11.45 13.82 l 10.94 14.25 l "
    "10.32 14.47 l 9.66 14.47 l 9.04 14.25 l 8.53 13.82 l 8.20 13.25 l 8.09 12.60 l h B "
    "11.09 4.20 m 11.09 4.81 10.60 5.30 9.99 5.30 c 9.38 5.30 8.89 4.81 8.89 4.20 c "
    "8.89 3.59 9.38 3.10 9.99 3.10 c 10.60 3.10 11.09 3.59 11.09 4.20 c h B "};

// Triangle pointing up over the letters N and P.
constexpr IconDrawing kNewParagraph = {
    20, 20, "",
    "0 G 0 i 0.58 w 4 M 1 j 0 J []0 d "
    "6.49 19.37 m 0.58 8.83 l 12.39 8.83 l h B "
    "1.20 0.50 m 2.30 0.50 l 2.30 5.00 l 4.90 0.50 l 6.00 0.50 l 6.00 7.20 l 4.90 7.20 l "
    "4.90 2.70 l 2.30 7.20 l 1.20 7.20 l h f "
    "7.40 0.50 m 8.50 0.50 l 8.50 3.00 l 10.40 3.00 l 11.70 3.00 12.40 3.90 12.40 5.10 c "
    "12.40 6.30 11.70 7.20 10.40 7.20 c 7.40 7.20 l h "
    "8.50 4.00 m 8.50 6.20 l 10.30 6.20 l 10.90 6.20 11.30 5.70 11.30 5.10 c "
    "11.30 4.50 10.90 4.00 10.30 4.00 c h f* "};

// Pilcrow: the bowl and two stems.
constexpr IconDrawing kParagraph = {
    20, 20, "",
    "0 G 0 i 0.59 w 4 M 1 j 0 J []0 d "
    "10.61 19.71 m 4.77 19.71 l 2.42 19.71 0.52 17.81 0.52 15.46 c "
    "0.52 13.11 2.42 11.21 4.77 11.21 c 5.90 11.21 l 5.90 0.37 l 7.40 0.37 l 7.40 18.30 l "
    "8.40 18.30 l 8.40 0.37 l 9.90 0.37 l 9.90 18.30 l 10.61 18.30 l h B "};

// A triangle pointing up, with its apex at (10.01, 16.36) and its base at height 0.33. Each
// sloping side is drawn in two halves, and "0 j" keeps the corners sharp.
constexpr IconDrawing kInsert = {20, 20, "",
                                 "0 G 0 i 0.59 w 4 M 0 j 0 J []0 d 10.01 0.33 m 0.54 0.33 l "
                                 "5.27 8.35 l 10.01 16.36 l 14.74 8.35 l 19.47 0.33 l 10.01 0.33 "
                                 "l h B "};

// A sheet with a folded lower right corner, and three lines of text.
constexpr IconDrawing kNote = {
    20, 20, "",
    "0 G 0 i 0.61 w 4 M 1 j 0 J []0 d "
    "0.38 19.65 m 17.62 19.65 l 17.62 5.40 l 12.62 0.40 l 0.38 0.40 l h B "
    "12.62 0.40 m 12.62 5.40 l 17.62 5.40 l S "
    "0 g 3.00 15.00 11.60 0.60 re f 3.00 11.50 11.60 0.60 re f 3.00 8.00 7.60 0.60 re f "};

// A tick mark. The "cm" moves the origin to (7.1836, 1.2061), and the path is given relative to
// that point: its left end at -6.883, 5.608 lands near (0.30, 6.81), inside the box. The move is
// not undone within the drawing, so anything appended to this string would be shifted too.
constexpr IconDrawing kCheck = {
    20, 20, "",
    " 0 G 0 i 0.59 w 4 M 1 j 0 J []0 d  1 0 0 1 7.1836 1.2061 cm 0 0 m 6.691 11.152 11.31 "
    "14.196 v 10.773 15.201 9.626 16.892 8.155 17.587 c 2.293 10.706 -0.255 4.205 y -4.525 "
    "9.177 l -6.883 5.608 l h b "};

// A white square with black bars, and bars in the colour in front of them.
constexpr IconDrawing kGraph = {
    20, 20,
    "0 G 0 i 0.39 w 4 M 1 j 0 J []0 d 1 g 0.27 0.24 19.38 19.38 re B "
    "0 g 2.50 1.35 3.20 14.27 re f 6.90 1.35 3.20 9.98 re f 11.30 1.35 3.20 17.34 re f "
    "15.70 1.35 3.20 12.90 re f ",
    "2.80 1.90 2.60 13.17 re B 7.20 1.90 2.60 8.88 re B 11.60 1.90 2.60 16.24 re B "
    "16.00 1.90 2.60 11.80 re B "};

// A pin: needle and head, with two thin curves across the head.
constexpr IconDrawing kPushPin = {
    14, 20, "",
    "0 G 0 i 0.61 w 4 M 1 j 0 J []0 d "
    "6.24 6.16 m 7.04 0.36 l 7.84 6.16 l h B "
    "0.52 6.16 m 14.37 6.16 l 14.37 8.00 l 11.29 11.00 l 11.29 16.40 l 12.49 17.60 l "
    "12.49 19.63 l 2.40 19.63 l 2.40 17.60 l 3.60 16.40 l 3.60 11.00 l 0.52 8.00 l h B "
    "0.20 w 3.60 11.00 m 6.00 11.90 8.90 11.90 11.29 11.00 c S "
    "3.60 16.40 m 6.00 17.10 8.90 17.10 11.29 16.40 c S "};

// A paper clip: the band between two rounded outlines.
constexpr IconDrawing kPaperclip = {
    7, 17, "",
    "0 G 0 i 0.59 w 4 M 1 j 0 J []0 d "
    "0.48 13.51 m 0.48 3.37 l 0.48 1.68 1.85 0.31 3.54 0.31 c 5.23 0.31 6.60 1.68 6.60 3.37 c "
    "6.60 13.51 l 6.60 15.20 5.23 16.57 3.54 16.57 c 1.85 16.57 0.48 15.20 0.48 13.51 c h "
    "1.68 13.51 m 1.68 14.54 2.51 15.37 3.54 15.37 c 4.57 15.37 5.40 14.54 5.40 13.51 c "
    "5.40 3.37 l 5.40 2.34 4.57 1.51 3.54 1.51 c 2.51 1.51 1.68 2.34 1.68 3.37 c h B* "};

// A luggage tag with a hole, three lines of text and its string.
constexpr IconDrawing kTag = {
    20, 16, "",
    "0 G 0 i 0.59 w 4 M 1 j 0 J []0 d "
    "1.44 7.98 m 6.50 15.63 l 19.58 15.63 l 19.58 0.35 l 6.50 0.35 l h "
    "4.63 7.98 m 4.63 7.48 4.23 7.08 3.73 7.08 c 3.23 7.08 2.83 7.48 2.83 7.98 c "
    "2.83 8.48 3.23 8.88 3.73 8.88 c 4.23 8.88 4.63 8.48 4.63 7.98 c h f* "
    "1.44 7.98 m 6.50 15.63 l 19.58 15.63 l 19.58 0.35 l 6.50 0.35 l h "
    "4.63 7.98 m 4.63 7.48 4.23 7.08 3.73 7.08 c 3.23 7.08 2.83 7.48 2.83 7.98 c "
    "2.83 8.48 3.23 8.88 3.73 8.88 c 4.23 8.88 4.63 8.48 4.63 7.98 c h S "
    "0 g 8.50 11.20 9.00 0.60 re f 8.50 7.70 9.00 0.60 re f 8.50 4.20 6.00 0.60 re f "
    "3.73 7.98 m 2.20 10.50 1.60 13.00 2.60 14.60 c S "};

// Only sets the stroke colour and paints nothing, so an unknown attachment icon gets a valid but
// blank appearance.
constexpr IconDrawing kUnknownAttachment = {20, 20, "", "1 G"};

// The three sound waves are stroked in black before the colour is set, with round caps and miter
// joins. The second piece starts by switching to round joins and butt caps for the body, then
// draws a thin line at x 5.19 between the box of the speaker and its cone.
constexpr IconDrawing kSpeaker = {
    20, 20,
    "0 G 0 i 0.59 w 4 M 0 j 1 J []0 d  12.08 9.68 m 14.61 7.90 12.08 5.37 v S 13.77 11.99 m "
    "19.05 8.29 13.77 3.01 v S 15.74 14.56 m 24.10 8.70 15.74 0.35 v S ",
    " 1 j 0 J  9.68 14.38 m 5.43 10.05 l 5.43 10.05 l 0.38 10.05 l 0.38 5.01 l 5.43 5.01 l 5.43 "
    "5.03 l 9.68 0.70 l 9.68 14.38 l h B 0.2 w 0 j  5.19 10.07 m 5.19 5.09 l S "};

// A microphone: body, black head, yellow ring under the head and the cable.
constexpr IconDrawing kMic = {
    20, 20, "",
    "0 G 0 i 0.59 w 4 M 1 j 0 J []0 d "
    "1.45 3.44 2.85 8.69 re B "
    "0 g 4.34 14.78 m 4.34 15.58 3.69 16.23 2.89 16.23 c 2.09 16.23 1.44 15.58 1.44 14.78 c "
    "1.44 13.98 2.09 13.33 2.89 13.33 c 3.69 13.33 4.34 13.98 4.34 14.78 c h f "
    "1 1 0 RG 1.10 12.60 m 1.10 13.10 1.90 13.50 2.89 13.50 c 3.88 13.50 4.68 13.10 4.68 12.60 c "
    "4.68 12.10 3.88 11.70 2.89 11.70 c 1.90 11.70 1.10 12.10 1.10 12.60 c h S "
    "2.89 3.44 m 2.89 1.50 l 6.00 1.50 l 6.00 0.40 l S "};

// Returns a reference to one of the constants above, so the result stays valid for the whole run.
// An unknown icon is drawn as a note.
const IconDrawing& TextDrawing(Text::Icon icon) {
    switch (icon) {
        case Text::Icon::e_comment:
            return kComment;
        case Text::Icon::e_key:
            return kKey;
        case Text::Icon::e_help:
            return kHelp;
        case Text::Icon::e_new_paragraph:
            return kNewParagraph;
        case Text::Icon::e_paragraph:
            return kParagraph;
        case Text::Icon::e_insert:
            return kInsert;
        case Text::Icon::e_check:
            return kCheck;
        case Text::Icon::e_note:
        case Text::Icon::e_unknown:
            return kNote;
    }
    // The switch has no default, so a number outside the enumeration, such as one made by a cast,
    // ends here instead of choosing a drawing silently.
    throw Common::FormatException("false", 0, "PDF/Annots/Text", "RefreshAppearanceImpl",
                                  "invalid enum value");
}

// Works like TextDrawing, except that the unknown icon has its own blank drawing instead of
// borrowing a known one.
const IconDrawing& FileAttachmentDrawing(FileAttachment::Icon icon) {
    switch (icon) {
        case FileAttachment::Icon::e_graph:
            return kGraph;
        case FileAttachment::Icon::e_push_pin:
            return kPushPin;
        case FileAttachment::Icon::e_paperclip:
            return kPaperclip;
        case FileAttachment::Icon::e_tag:
            return kTag;
        case FileAttachment::Icon::e_unknown:
            return kUnknownAttachment;
    }
    throw Common::FormatException("false", 0, "PDF/Annots/FileAttachment", "RefreshAppearanceImpl",
                                  "invalid enum value");
}

// Each RefreshAppearanceImpl calls this first, before it reads the icon or changes anything. The
// file argument only labels the exception with the annotation type concerned.
void CheckValidFor(const Annot& annot, const char* file) {
    if (!annot.IsValid()) {
        throw Common::FormatException("this->IsValid()", 0, file, "RefreshAppearanceImpl",
                                      "Operation on invalid object");
    }
}

std::string FormatNumber(double value) {
    std::ostringstream out;
    // The classic locale always writes a point as the decimal sign. Under a global locale with a
    // decimal comma, the number would otherwise be broken PDF syntax. The stream's default
    // precision keeps six significant digits, so 0.123456789 is written as 0.123457.
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

// White, else /C as RGB, as "r g b rg ".
std::string ColourText(const Annot& annot) {
    // White stays in place when the annotation has no colour components, giving "1 1 1 rg ". A red
    // annotation gives "1 0 0 rg ". The trailing space separates the operator from the drawing
    // text that follows.
    double rgb[3] = {1, 1, 1};
    if (annot.GetColorCompNum() > 0) {
        const ColorComponents colour = annot.GetColorAsRGB();
        for (std::uint32_t i = 0; i < 3; ++i) {
            rgb[i] = colour.GetAt(i);
        }
    }
    return FormatNumber(rgb[0]) + " " + FormatNumber(rgb[1]) + " " + FormatNumber(rgb[2]) + " rg ";
}

// An opacity counts as below 1 when it is 1023/1024 or less.
bool IsBelowOne(double opacity) {
    // Rounding to steps of 1/1024 ignores tiny deviations from 1: 0.999 gives 1023 and counts as
    // below 1, while 0.9999 gives 1024 and does not.
    return std::round(opacity * 1024) <= 1023;
}

// Joins the pieces without adding separators; the spaces come from the pieces themselves and from
// ColourText.
std::string DrawingText(const IconDrawing& drawing, const Annot& annot) {
    return std::string(drawing.before_colour) + ColourText(annot) + drawing.after_colour;
}

// Writes the content into the target (or a new stream), with the opacity resource when asked,
// makes it a form of the drawing's box and stores it as the normal appearance without a target.
void StoreIcon(const Annot& annot, SDF::Obj* target, const std::string& content,
               const IconDrawing& drawing, bool with_opacity) {
    const double fill = annot.GetFillOpacity();
    const double stroke = annot.GetStrokeOpacity();
    // The opacity state is added only if the caller asks for it and at least one opacity is really
    // below 1. Opaque icons need no resources.
    const bool translucent = with_opacity && (IsBelowOne(fill) || IsBelowOne(stroke));
    // The state is selected ahead of all other content, so it covers the whole drawing, including
    // the part before the colour. The name G0 must match the entry put into ExtGState below, or
    // the operator would refer to a missing resource.
    const std::string text = translucent ? "/G0 gs " + content : content;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    SDF::Obj* stream = target;
    if (stream != nullptr) {
        // A given target keeps its identity and only gets new data, so existing references to it
        // stay valid. Without one, a new indirect stream is made in the annotation's own document.
        stream->SetStreamData(bytes, text.size(), nullptr);
    } else {
        stream = annot.GetSDFObj()->GetDoc()->CreateIndirectStream(bytes, text.size());
    }
    if (translucent) {
        // A target may already have resources. An existing dictionary is extended, not replaced,
        // so its other entries survive; the same holds for ExtGState.
        SDF::Obj* resources = stream->FindObj(SDF::Name("Resources"));
        if (!SDF::ObjIsDict(resources)) {
            resources = stream->PutDict("Resources");
        }
        SDF::Obj* states = resources->FindObj(SDF::Name("ExtGState"));
        if (!SDF::ObjIsDict(states)) {
            states = resources->PutDict("ExtGState");
        }
        SDF::Obj* state = states->PutDict("G0");
        // In PDF, "ca" applies to fills and "CA" to strokes. Only a value below 1 is written: with
        // fill 0.5 and stroke 1, the state holds just ca 0.5 and the stroke opacity is left
        // unchanged.
        if (IsBelowOne(fill)) {
            state->PutNumber("ca", fill);
        }
        if (IsBelowOne(stroke)) {
            state->PutNumber("CA", stroke);
        }
        state->PutName("Type", "ExtGState");
        // False makes the alpha constants act as opacity rather than as shape.
        state->PutBool("AIS", false);
    }
    Annot::AddDefaultApp(stream, Rect(0, 0, drawing.width, drawing.height));
    // With a target, the caller decides where the stream belongs, and the annotation's own
    // appearance entry is left alone.
    if (target == nullptr) {
        annot.SetAppearance(stream);
    }
}

// The matrix that turns the icon with the page's quarter turns.
std::string RotationMatrix(std::int32_t steps, double width, double height) {
    // Each turn about the origin would carry the icon out of its box, so a shift brings it back.
    // For a 20 by 20 box, the corner (0, 0) goes to (20, 0) for one step, (20, 20) for two and (0,
    // 20) for three. One step turns counterclockwise. The drawings of Text, the only caller, are
    // all 20 by 20.
    switch (steps) {
        case 1:
            return "0 1 -1 0 " + FormatNumber(width) + " 0 cm ";
        case 2:
            return " -1 0 0 -1 " + FormatNumber(width) + " " + FormatNumber(height) + " cm ";
        case 3:
            return "0 -1 1 0 0 " + FormatNumber(height) + " cm ";
        // Step 0 and values outside 1 to 3 give no matrix and leave the icon upright.
        default:
            return "";
    }
}

}  // namespace

// Looks at the type of the /P entry, so an entry that is present but is not a dictionary does not
// count as a page.
bool Text::HasPageDict() const {
    return SDF::ObjIsDict(mp_obj->FindObj(SDF::Name("P")));
}

void Text::RefreshAppearanceImpl(RefreshOptions& options) const {
    CheckValidFor(*this, "PDF/Annots/Text");
    SDF::Obj* target = options.mp_target_stream;
    // Chosen before the box is changed, so an invalid icon value throws while the annotation is
    // still as it was.
    const IconDrawing& drawing = TextDrawing(GetIcon());
    Rect box = GetUnnormalizedAppearanceBBox(target);
    // Forces the box to 20 by 20, keeping x1 and y2, the upper left corner. A box of (100, 500,
    // 160, 560) becomes (100, 540, 120, 560), which matches the size of the drawing.
    box.m_x2 = box.m_x1 + 20;
    box.m_y1 = box.m_y2 - 20;
    SetAppearanceBBox(box, target);
    std::string content = DrawingText(drawing, *this);
    // A Text handle over another annotation's dictionary turns its icon with the page.
    if (HasPageDict() && GetType() != e_text && !GetFlag(e_no_rotate)) {
        const std::int32_t steps = GetPageRotationSteps();
        if (steps != 0) {
            // The q and Q pair confines the rotation, and any matrix set inside the drawing, to
            // the icon. StoreIcon later puts the opacity operator in front of the q, where it
            // still applies to everything inside.
            content = "q " + RotationMatrix(steps, drawing.width, drawing.height) + content + " Q ";
        }
    }
    StoreIcon(*this, target, content, drawing, true);
}

// Unlike Text, this does not resize the annotation's box. The form keeps the proportions of its
// drawing, for instance 14 by 20 for the push pin.
void FileAttachment::RefreshAppearanceImpl(RefreshOptions& options) const {
    CheckValidFor(*this, "PDF/Annots/FileAttachment");
    const IconDrawing& drawing = FileAttachmentDrawing(GetIcon());
    StoreIcon(*this, options.mp_target_stream, DrawingText(drawing, *this), drawing, true);
}

void Sound::RefreshAppearanceImpl(RefreshOptions& options) const {
    CheckValidFor(*this, "PDF/Annots/Sound");
    // Everything except the microphone, an unknown icon included, is drawn as the speaker, so
    // there is no invalid value to reject here.
    const IconDrawing& drawing = GetIcon() == Icon::e_mic ? kMic : kSpeaker;
    // The last argument turns the opacity state off: a sound icon is written without it even when
    // the annotation's opacity is below 1.
    StoreIcon(*this, options.mp_target_stream, DrawingText(drawing, *this), drawing, false);
}

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
