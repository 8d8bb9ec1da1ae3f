/*
 * Draws the normal appearance of form-field widgets by composing content-stream text and storing
 * it as a new stream of the widget's document. RefreshWidgetAppearance takes the field type and
 * the box size from the widget, then hands over to one routine per kind of field. Text, choice and
 * captioned push-button fields all end in DrawLines, which joins the box, the operators of the
 * default appearance and the lines of text. Check boxes and radio buttons get new state streams
 * when they have no state dictionary, while their "AS" is rewritten on each call. Nothing is kept
 * between calls.
 */
#include "PDF/FieldAppearancesStandIn.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/PDFDocEncoding.h"
#include "Common/UString.h"
#include "Filters/Filter.h"
#include "Filters/PDFNumberText.h"
#include "PDF/AnnotStandIn.h"
#include "PDF/Field.h"
#include "PDF/PDFDoc.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/ObjValueText.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kFile = "PDF/FieldAppearances";
// The padding between the widget's box and its text.
constexpr double kPadding = 2;
// The largest size a font size of 0 (fit to the box) becomes.
constexpr double kLargestAutoSize = 12;
// The fraction of the font size that the baseline stands above the bottom of a line.
constexpr double kDescent = 0.22;

std::string FormatNumber(double value) {
    char buffer[64];
    return FormatReal(value, buffer, sizeof buffer);
}

// The text as a PDF literal string in PDFDocEncoding ("?" for what it cannot hold).
std::string LiteralString(const UString& text) {
    std::string literal = "(";
    for (std::uint32_t i = 0; i < text.GetLength(); ++i) {
        const std::int32_t byte = UnicodeToPDFDocEncoding(text.GetAt(i));
        const char c = byte < 0 ? '?' : static_cast<char>(byte);
        // An unescaped parenthesis or backslash would end the literal early or change what follows
        // it: `a(b` has to come out as `(a\(b)`.
        if (c == '(' || c == ')' || c == '\\') {
            literal += '\\';
        }
        literal += c;
    }
    return literal + ")";
}

// The lines of a text: cut at CR LF, CR and LF.
std::vector<UString> SplitLines(const UString& text) {
    // Starting with one empty line means that the result is never empty, which the callers that
    // take front() depend on. An empty text gives one empty line, and "a", CR, LF, "b", CR gives
    // "a", "b" and an empty third line.
    std::vector<UString> lines(1);
    for (std::uint32_t i = 0; i < text.GetLength(); ++i) {
        const Unicode unit = text.GetAt(i);
        if (unit == '\r' || unit == '\n') {
            // The LF of a CR LF pair is skipped here, otherwise the pair would count as two line
            // ends.
            if (unit == '\r' && i + 1 < text.GetLength() && text.GetAt(i + 1) == '\n') {
                ++i;
            }
            lines.emplace_back();
        } else {
            lines.back().PushBack(unit);
        }
    }
    return lines;
}

// The default appearance split into its operands and operators, with the font name and size
// of its "Tf" when it has one.
struct DefaultAppearance {
    std::vector<std::string> m_tokens;
    std::int32_t m_tf = -1;  // index of the "Tf" token
    std::string m_font = "Helv";
    double m_size = 0;
};

// Tokens are cut at white space alone. "/Helv 12 Tf 0 g" gives five tokens with m_tf 2, font
// "Helv" and size 12. On return m_tf is at least 2 and the token before it is the size operand,
// which DrawLines overwrites without checking.
DefaultAppearance ParseDefaultAppearance(const Field& field) {
    DefaultAppearance da;
    const SDF::Obj* text = field.GetDefaultAppearance();
    const std::string source = text != nullptr ? text->GetAsPDFText() : "/Helv 0 Tf 0 g";
    std::string token;
    // The blank added at the end pushes out the last token, which has no separator of its own.
    for (const char c : source + " ") {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!token.empty()) {
                da.m_tokens.push_back(token);
                token.clear();
            }
        } else {
            token += c;
        }
    }
    // The search starts at 2 because "Tf" needs a font name and a size before it, which also keeps
    // `i - 2` in range. It doesn't stop at a match, so the last "Tf" decides.
    for (std::size_t i = 2; i < da.m_tokens.size(); ++i) {
        if (da.m_tokens[i] == "Tf" && da.m_tokens[i - 2].size() > 1 &&
            da.m_tokens[i - 2][0] == '/') {
            da.m_tf = static_cast<std::int32_t>(i);
            da.m_font = da.m_tokens[i - 2].substr(1);
            da.m_size = std::atof(da.m_tokens[i - 1].c_str());
        }
    }
    // Without a "Tf" no font would be selected for the text, so one is put in front: "0 g" becomes
    // "/Helv 0 Tf 0 g", in agreement with the default m_font.
    if (da.m_tf < 0) {
        da.m_tokens.insert(da.m_tokens.begin(), {"/Helv", "0", "Tf"});
        da.m_tf = 2;
    }
    // A negative or non-finite size is turned into 0, which DrawLines reads as a size to be fitted
    // to the box.
    if (!std::isfinite(da.m_size) || da.m_size < 0) {
        da.m_size = 0;
    }
    return da;
}

// The font resource of the appearance: the form's "DR" font of that name, else Helvetica.
SDF::Obj* PutFontResource(SDF::Obj* stream, const Field& field, const std::string& font) {
    SDF::Obj* resources = stream->PutDict("Resources");
    SDF::Obj* fonts = resources->PutDict("Font");
    SDF::Obj* form = PDFDoc::GetAcroForm(*field.GetSDFObj()->GetDoc());
    SDF::Obj* dr = form != nullptr ? form->FindObj(SDF::Name("DR")) : nullptr;
    SDF::Obj* dr_fonts = SDF::ObjIsDict(dr) ? dr->FindObj(SDF::Name("Font")) : nullptr;
    SDF::Obj* known =
        SDF::ObjIsDict(dr_fonts) ? dr_fonts->FindObj(SDF::Name(font.c_str())) : nullptr;
    if (SDF::ObjIsDict(known)) {
        fonts->Put(SDF::Name(font.c_str()), known);
        return fonts;
    }
    // The fallback is stored under the requested name, not under "Helvetica", because the "Tf"
    // operand in the content still refers to that name.
    SDF::Obj* helvetica = fonts->PutDict(font.c_str());
    helvetica->PutName("Type", "Font");
    helvetica->PutName("Subtype", "Type1");
    helvetica->PutName("BaseFont", "Helvetica");
    helvetica->PutName("Encoding", "WinAnsiEncoding");
    return fonts;
}

// The box handed on starts at 0, 0, so all content is written relative to the widget's own lower
// left corner and not to its place on the page.
SDF::Obj* NewAppearance(SDF::Obj* widget, const std::string& content, double width, double height) {
    SDF::Obj* stream = widget->GetDoc()->CreateIndirectStream(
        reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
    Annot::AddDefaultApp(stream, Rect(0, 0, width, height));
    return stream;
}

// The colour operator of a colour array of 1, 3 or 4 numbers (`stroke`: the stroking one);
// empty for anything else, also for an empty array (transparent).
std::string ColourOperator(const SDF::Obj* colour, bool stroke) {
    if (!SDF::ObjIsArray(colour)) {
        return std::string();
    }
    // The number of components picks the operator: 1 is grey, 3 is RGB, 4 is CMYK. An array of 1,
    // 0, 0 with `stroke` false gives "1 0 0 rg".
    const std::uint32_t count = colour->Size();
    const char* op = nullptr;
    if (count == 1) {
        op = stroke ? "G" : "g";
    } else if (count == 3) {
        op = stroke ? "RG" : "rg";
    } else if (count == 4) {
        op = stroke ? "K" : "k";
    } else {
        return std::string();
    }
    std::string text;
    for (std::uint32_t i = 0; i < count; ++i) {
        text += FormatNumber(ArrayNumberAt(colour, i, 0)) + " ";
    }
    return text + op + "\n";
}

// The widget's background ("MK" "BG") filled and its border ("MK" "BC", "BS" "W" wide, 1 by
// default) stroked.
std::string BoxOperators(const SDF::Obj* widget, double width, double height) {
    const SDF::Obj* mk = widget->FindObj(SDF::Name("MK"));
    if (!SDF::ObjIsDict(mk)) {
        return std::string();
    }
    std::string text;
    const std::string fill = ColourOperator(mk->FindObj(SDF::Name("BG")), false);
    if (!fill.empty()) {
        // The q and Q around the fill keep its colour from carrying over into the border and the
        // text drawn later.
        text +=
            "q\n" + fill + "0 0 " + FormatNumber(width) + " " + FormatNumber(height) + " re f\nQ\n";
    }
    const std::string stroke = ColourOperator(mk->FindObj(SDF::Name("BC")), true);
    const SDF::Obj* style = widget->FindObj(SDF::Name("BS"));
    const SDF::Obj* line = SDF::ObjIsDict(style) ? style->FindObj(SDF::Name("W")) : nullptr;
    const double line_width = line != nullptr && line->IsNumber() ? line->GetNumber() : 1;
    // The border is drawn only when two line widths are less than the shorter side, so that some
    // interior remains: a box 20 high takes a width of 9 but not of 10.
    if (!stroke.empty() && line_width > 0 && line_width * 2 < std::min(width, height)) {
        // A stroke lies half on each side of its path, so the path is moved in by half the width.
        // For a width of 2 in a box of 100 by 20 the rectangle is 1 1 98 18, and the ink reaches
        // exactly to the edges.
        const double half = line_width / 2;
        text += "q\n" + stroke + FormatNumber(line_width) + " w\n" + FormatNumber(half) + " " +
                FormatNumber(half) + " " + FormatNumber(width - line_width) + " " +
                FormatNumber(height - line_width) + " re S\nQ\n";
    }
    return text;
}

// The widget's box with `lines` of text in the form's font, one line centred vertically when
// `single_line`, else from the top.
void DrawLines(SDF::Obj* widget, const Field& field, const std::vector<UString>& lines,
               bool single_line, double width, double height) {
    DefaultAppearance da = ParseDefaultAppearance(field);
    double size = da.m_size;
    if (size == 0) {
        // A single line takes 70% of the height inside the padding: a height of 20 gives 11.2, and
        // one of 30 gives 18.2, cut to 12. The lower bound of 1 keeps the size positive in very
        // low boxes.
        size = single_line ? std::clamp((height - 2 * kPadding) * 0.7, 1.0, kLargestAutoSize)
                           : kLargestAutoSize;
    }
    // The size operand stands just before "Tf"; it is replaced even when the size was given, so
    // the operators and the line spacing below use the same value.
    da.m_tokens[static_cast<std::size_t>(da.m_tf) - 1] = FormatNumber(size);
    std::string operators;
    for (const std::string& token : da.m_tokens) {
        operators += token + " ";
    }
    const double leading = size * 1.15;
    // With height 20 and size 11.2 the single baseline is 4.4 + 2.464 = 6.864. From the top, with
    // height 100 and size 12, the first one is 100 - 2 - 12 + 2.64 = 88.64.
    const double baseline = single_line ? (height - size) / 2 + size * kDescent
                                        : height - kPadding - size + size * kDescent;
    // The box is drawn before the marked content, so it stays outside the "/Tx" section. The clip,
    // 1 unit inside the box, is set before BT and ends with the Q, cutting off text that is too
    // long.
    std::string content = BoxOperators(widget, width, height) + "/Tx BMC\nq\n" +
                          FormatNumber(kPadding / 2) + " " + FormatNumber(kPadding / 2) + " " +
                          FormatNumber(width - kPadding) + " " + FormatNumber(height - kPadding) +
                          " re W n\nBT\n" + operators + "\n" + FormatNumber(kPadding) + " " +
                          FormatNumber(baseline) + " Td\n" + FormatNumber(leading) + " TL\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The first line stands where Td put it; each later one is moved down by T*, which uses
        // the leading set with TL.
        content += (i == 0 ? "" : "T* ") + LiteralString(lines[i]) + " Tj\n";
    }
    content += "ET\nQ\nEMC\n";
    SDF::Obj* stream = NewAppearance(widget, content, width, height);
    PutFontResource(stream, field, da.m_font);
    Annot(widget).SetAppearance(stream, Annot::e_normal);
}

void DrawText(SDF::Obj* widget, const Field& field, Field::Type type, double width, double height) {
    std::vector<UString> lines;
    const UString value = field.GetValueAsString(field.GetValue());
    if (type == Field::e_text && field.GetFlag(Field::e_password)) {
        UString hidden;
        // Just the length of the value is used, so its characters never enter the content stream.
        hidden.Resize(value.GetLength(), '*');
        lines.push_back(hidden);
    } else if ((type == Field::e_text && field.GetFlag(Field::e_multiline)) ||
               (type == Field::e_choice && !field.GetFlag(Field::e_combo))) {
        lines = SplitLines(value);
    } else {
        // Other fields, such as single-line text and combo boxes, show the value up to its first
        // line end.
        lines.push_back(SplitLines(value).front());
    }
    // The centring follows the number of lines, not the multiline flag: a multiline text field
    // holding one line is centred too. A choice field starts at the top even with one line.
    DrawLines(widget, field, lines, lines.size() == 1 && type != Field::e_choice, width, height);
}

// A push button without an icon is drawn as a viewer that rebuilds appearances draws it: its box
// and its caption ("MK" "CA"), none without one. A button with an icon ("MK" "I", "RI" or "IX")
// keeps the appearance it has, or gets an empty one.
void DrawPushButton(SDF::Obj* widget, const Field& field, double width, double height) {
    const SDF::Obj* mk = widget->FindObj(SDF::Name("MK"));
    const bool icon = SDF::ObjIsDict(mk) && (mk->FindObj(SDF::Name("I")) != nullptr ||
                                             mk->FindObj(SDF::Name("RI")) != nullptr ||
                                             mk->FindObj(SDF::Name("IX")) != nullptr);
    if (icon) {
        if (Annot(widget).GetAppearance(Annot::e_normal) == nullptr) {
            Annot(widget).SetAppearance(NewAppearance(widget, "", width, height), Annot::e_normal);
        }
        return;
    }
    const SDF::Obj* caption = SDF::ObjIsDict(mk) ? mk->FindObj(SDF::Name("CA")) : nullptr;
    UString text;
    if (caption != nullptr && caption->IsString()) {
        caption->GetAsPDFText(text);
    }
    // With no caption this passes one empty line, so the background and border are still drawn.
    DrawLines(widget, field, {SplitLines(text).front()}, true, width, height);
}

// On and off appearances when the widget has no state dictionary, and "AS" after the value.
void SetButtonStates(SDF::Obj* widget, const Field& field, double width, double height) {
    SDF::Obj* ap = widget->FindObj(SDF::Name("AP"));
    SDF::Obj* normal = SDF::ObjIsDict(ap) ? ap->FindObj(SDF::Name("N")) : nullptr;
    const std::string on_state = Field::GetOnStateName(widget);
    // A stream under "N" is a single appearance without states, so it is replaced just as a
    // missing entry is.
    if (!SDF::ObjIsDict(normal) || SDF::ObjIsStream(normal)) {
        // The mark, "4" in ZapfDingbats, is centred as if it were 0.75 of the size wide and 0.7
        // high. A box of 20 by 20 gives size 16 and the position 4, 4.4.
        const double size = std::max(1.0, std::min(width, height) * 0.8);
        const std::string check = "q 0 g BT /ZaDb " + FormatNumber(size) + " Tf " +
                                  FormatNumber((width - size * 0.75) / 2) + " " +
                                  FormatNumber((height - size * 0.7) / 2) + " Td (4) Tj ET Q\n";
        SDF::Obj* on = NewAppearance(widget, check, width, height);
        SDF::Obj* font = on->PutDict("Resources")->PutDict("Font")->PutDict("ZaDb");
        font->PutName("Type", "Font");
        font->PutName("Subtype", "Type1");
        font->PutName("BaseFont", "ZapfDingbats");
        const Annot annot(widget);
        annot.SetAppearance(on, Annot::e_normal, on_state.c_str());
        annot.SetAppearance(NewAppearance(widget, "", width, height), Annot::e_normal, "Off");
    }
    const SDF::Obj* value = field.GetValue();
    // Among the widgets of one radio field, only those whose on state is the name in the value are
    // switched on; a missing value or one that is not a name gives "Off".
    const bool on = value != nullptr && value->IsName() && on_state == value->GetName();
    widget->PutName("AS", on ? on_state.c_str() : "Off");
}

}  // namespace

void RefreshWidgetAppearance(SDF::Obj* widget, const RefreshOptions&) {
    const Field field(widget);
    // The type is read before the rectangle is checked, so a widget without "FT" raises the field
    // model's error even when its "Rect" is unusable too.
    const Field::Type type = field.GetType();
    const SDF::Obj* rect = widget->FindObj(SDF::Name("Rect"));
    if (!SDF::ObjIsArray(rect) || rect->Size() < 4) {
        throw Common::FormatException("rect", 212, kFile, "RefreshAppearance",
                                      "Field appearances need a widget rectangle");
    }
    // The corners may come in either order, hence the absolute values: 100 50 20 30 gives a width
    // of 80 and a height of 20.
    const double width = std::fabs(ArrayNumberAt(rect, 2, 0) - ArrayNumberAt(rect, 0, 0));
    const double height = std::fabs(ArrayNumberAt(rect, 3, 0) - ArrayNumberAt(rect, 1, 0));
    if (!std::isfinite(width) || !std::isfinite(height)) {
        throw Common::FormatException("rect", 218, kFile, "RefreshAppearance",
                                      "Field appearances need a widget rectangle");
    }
    switch (type) {
        case Field::e_check_box:
        case Field::e_radio_button:
            SetButtonStates(widget, field, width, height);
            return;
        case Field::e_push_button:
            DrawPushButton(widget, field, width, height);
            return;
        case Field::e_signature:
            if (Annot(widget).GetAppearance(Annot::e_normal) == nullptr) {
                Annot(widget).SetAppearance(NewAppearance(widget, "", width, height),
                                            Annot::e_normal);
            }
            return;
        // Text and choice fields come here, and so does e_unknown, which is drawn as one line of
        // its value.
        default:
            DrawText(widget, field, type, width, height);
            return;
    }
}

void RefreshAppearanceActiveOnly(SDF::Obj* widget) {
    RefreshOptions options;
    options.MarkKeySet("ActiveOnly", 10);
    options.GetOptions().PutBool(StringRef("ActiveOnly"), true);
    RefreshWidgetAppearance(widget, options);
}

}  // namespace PDF
}  // namespace qel
