// The default-appearance parser and the DA lookups of fields built on it.
#include "PDF/Annots/DAParser.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Common/Exception.h"
#include "Filters/ExtBufInputFilter.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/Resources.h"
#include "PDF/Font/Font.h"
#include "PDF/Forms/Field.h"
#include "PDF/PDFDoc.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kFile = "PDF/DAParser";

// The long names and their short forms both count as families. Parse hands such a name on as it
// is, so a /ColorSpace resource that bears one of them, such as "I", is not looked up.
const char* const kColorSpaceFamilies[] = {
    "DeviceRGB", "RGB",      "DeviceGray", "G", "DeviceCMYK", "CMYK",    "CalGray", "CalRGB",
    "Lab",       "ICCBased", "Indexed",    "I", "Separation", "DeviceN", "Pattern"};

bool IsColorSpaceFamily(const char* name) {
    for (const char* family : kColorSpaceFamilies) {
        if (std::strcmp(family, name) == 0) {
            return true;
        }
    }
    return false;
}

// The condition becomes the exception's condition text and the operator name its message, which is
// how a caller learns which operator failed.
[[noreturn]] void RaiseOperandCount(const char* condition, const char* op) {
    throw Common::FormatException(condition, 0, kFile, "Parse", "%s", op);
}

// The number of entry i, truncated toward zero.
std::int32_t Truncated(const SDF::Parser& parser, std::int32_t i) {
    const double value = parser.GetNumberAt(i);
    // The range is tested before the cast, since converting a double that does not fit is
    // undefined. So -2.7 gives -2, while 1e10, an infinity or a NaN gives 0.
    return std::isfinite(value) && std::fabs(value) < 2147483647.0
               ? static_cast<std::int32_t>(value)
               : 0;
}

// The form's /DR of the field's document, or none.
SDF::Obj* FormResources(SDF::Obj* field) {
    // Each step may come up empty: no document, no form, or a /DR that is not a dictionary all end
    // in null, which Parse accepts.
    SDF::SDFDoc* doc = field->GetDoc();
    SDF::Obj* form = doc != nullptr ? PDFDoc::GetAcroForm(*doc) : nullptr;
    SDF::Obj* dr = SDF::ObjIsDict(form) ? form->FindObj(SDF::Name("DR")) : nullptr;
    return SDF::ObjIsDict(dr) ? dr : nullptr;
}

SDF::Obj* FieldResources(SDF::Obj* field) {
    SDF::Obj* node = field;
    SDF::Obj* dr = FindInheritableAttribute(node, "DR");
    return SDF::ObjIsDict(dr) ? dr : nullptr;
}

// Parses the field's DA into the builder; false when the field has none.
bool ParseFieldDA(DAParser& parser, ElementBuilder& builder, SDF::Obj* field) {
    SDF::Obj* da = Field(field).GetDefaultAppearance();
    if (da == nullptr) {
        return false;
    }
    // The field's own resources go in as the second dictionary, so a font name found in both is
    // taken from the field rather than from the form.
    parser.Parse(builder, nullptr, da, FormResources(field), FieldResources(field));
    return true;
}

}  // namespace

DAParser::DAParser(SDF::SDFDoc* doc) : SDF::Parser(nullptr), mp_doc(doc) {}

DAParser::~DAParser() = default;

// The recorded font name, size and spacings are not cleared here: a second Parse on the same
// parser keeps those its text does not set. The functions below therefore make a new parser for
// each text.
void DAParser::Parse(ElementBuilder& builder, const GState* start, SDF::Obj* da, SDF::Obj* first,
                     SDF::Obj* second) {
    ElementBuilderImpl& e = builder.GetImpl();
    e.Reset(start);
    e.BT();
    GStateImpl& gs = e.GetGStateImpl();
    ContentResources resources;
    resources.SetDocument(mp_doc);
    // The order of the pushes decides the lookup: the dictionary pushed last is searched first.
    if (first != nullptr) {
        resources.Push(first);
    }
    if (second != nullptr) {
        resources.Push(second);
    }
    Filters::ExtBufInputFilter input(da->GetBuffer(), da->Size());
    m_stream.AttachFilter(&input);
    // The filter is a local, and an operand error can leave this function by exception. This guard
    // is declared after the filter and so destroyed before it, which keeps m_stream from holding a
    // pointer to a dead filter.
    struct Detach {
        Filters::FilterReader& m_reader;
        ~Detach() { m_reader.AttachFilter(nullptr); }
    } detach{m_stream};

    for (;;) {
        // The operators read their operands by index and mostly leave them on the stack, so it
        // must be emptied before the next group. In "/Helv 12 Tf 0 g" the first round sees two
        // operands and Tf, the second one operand and g.
        PopAll();
        while (GetObj()) {
        }
        // What stops the operand loop is either an operator or the end of the text; an empty token
        // means the end.
        const char* op = GetToken();
        if (op == nullptr || op[0] == 0) {
            break;
        }
        const std::int32_t n = static_cast<std::int32_t>(GetStackSize());
        const char a = op[0];
        const char b = op[1];
        const char c = b != 0 ? op[2] : 0;
        // The count must match exactly, so surplus operands raise as well: "0 0 g" fails with "g".
        const auto need = [&](std::int32_t count, const char* condition, const char* name) {
            if (n != count) {
                RaiseOperandCount(condition, name);
            }
        };
        const auto number = [&](std::int32_t i) { return GetNumberAt(i); };
        // Operators are told apart by as few letters as possible. A lower-case c needs the s after
        // it, so "cm" matches no branch and is ignored.
        if ((a == 'C') || (a == 'c' && b == 's')) {
            const bool stroke = a == 'C';
            need(1, "m_operand_stack.size() == 1", stroke ? "CS" : "cs");
            // Only a name outside the family table is a resource name. A family name, or an
            // operand that is no name such as an array, is itself the colour space.
            if (IsNameAt(0) && !IsColorSpaceFamily(GetNameAt(0))) {
                ColorSpace space(resources.GetResource("ColorSpace", GetNameAt(0)));
                stroke ? e.SetStrokeColorSpace(space) : e.SetFillColorSpace(space);
            } else {
                // PopObj takes the operand off the stack, and the shared pointer owns it from here
                // on, so the PopAll of the next round does not touch it.
                const std::shared_ptr<SDF::Obj> obj(PopObj());
                stroke ? e.SetStrokeColorSpaceFromObj(obj) : e.SetFillColorSpaceFromObj(obj);
            }
        } else if (a == 'G') {
            need(1, "m_operand_stack.size() == 1", "G");
            e.SetStrokeColorGray(number(0));
        } else if (a == 'g' && b == 0) {
            need(1, "m_operand_stack.size() == 1", "g");
            e.SetFillColorGray(number(0));
        } else if (a == 'g' && b == 's') {
            need(1, "m_operand_stack.size() == 1", "gs");
            SDF::Obj* ext = resources.Lookup("ExtGState", GetNameAt(0));
            // A name that leads to no dictionary is ignored and the state stays as it was.
            if (SDF::ObjIsDict(ext)) {
                e.ApplyExtGState(ext);
            }
        } else if (a == 'J') {
            need(1, "m_operand_stack.size() == 1", "J");
            gs.SetLineCap(Truncated(*this, 0));
        } else if (a == 'j') {
            need(1, "m_operand_stack.size() == 1", "j");
            gs.SetLineJoin(Truncated(*this, 0));
        } else if (a == 'K' || a == 'k') {
            need(4, "m_operand_stack.size() == 4", a == 'K' ? "K" : "k");
            a == 'K' ? e.SetStrokeColorCMYK(number(0), number(1), number(2), number(3))
                     : e.SetFillColorCMYK(number(0), number(1), number(2), number(3));
        } else if (a == 'R' || (a == 'r' && b == 'g')) {
            need(3, "m_operand_stack.size() == 3", a == 'R' ? "RG" : "rg");
            a == 'R' ? e.SetStrokeColorRGB(number(0), number(1), number(2))
                     : e.SetFillColorRGB(number(0), number(1), number(2));
        } else if (a == 'r' && b == 'i') {
            // Unlike its neighbours this operator does not raise on a wrong operand; without a
            // name on the stack it has no effect.
            if (n > 0 && IsNameAt(0)) {
                gs.SetRenderingIntent(ElementBuilderImpl::GetRenderingIntentFromName(GetNameAt(0)));
            }
        } else if ((a == 'S' && b == 'C') || (a == 's' && b == 'c')) {
            const bool stroke = a == 'S';
            if (c == 0) {
                // The counts allowed are those of gray, RGB and CMYK colours.
                if (n != 1 && n != 3 && n != 4) {
                    throw Common::FormatException(
                        "false", 0, kFile, "Parse",
                        stroke ? "Invalid number of arguments for SC operator."
                               : "Invalid number of arguments for sc operator.");
                }
                // Starts from a copy of the current colour, so components past the operands given
                // are not written by the loop.
                ColorComponents colour = stroke ? gs.GetStrokeColor() : gs.GetFillColor();
                for (std::int32_t i = 0; i < n; ++i) {
                    colour.SetAt(static_cast<std::uint32_t>(i), number(i));
                }
                stroke ? gs.SetStrokeColor(colour) : gs.SetFillColor(colour);
            } else if (c == (stroke ? 'N' : 'n')) {
                if (n < 1) {
                    RaiseOperandCount("m_operand_stack.size() > 0", stroke ? "SCN" : "scn");
                }
                ColorComponents colour(0, 0, 0, 0);
                // The count is first at least 4 and is cut to n only for a plain colour. For "0.2
                // 0.4 0.6 scn" the loop writes two components, the last branch writes the third
                // and sets the count to 3.
                colour.SetCount(static_cast<std::uint32_t>(n < 4 ? 4 : n));
                for (std::int32_t i = 0; i + 1 < n; ++i) {
                    colour.SetAt(static_cast<std::uint32_t>(i), number(i));
                }
                // A name in last place is a pattern, and the numbers before it are its underlying
                // colour. "/P1 scn" has none, so the colour passed on is all zeros.
                if (IsNameAt(n - 1)) {
                    SDF::Obj* pattern = resources.GetResource("Pattern", GetNameAt(n - 1));
                    stroke ? e.SetStrokePatternColor(pattern, colour, -1)
                           : e.SetFillPatternColor(pattern, colour, -1);
                } else {
                    colour.SetAt(static_cast<std::uint32_t>(n - 1), number(n - 1));
                    colour.SetCount(static_cast<std::uint32_t>(n));
                    stroke ? gs.SetStrokeColor(colour) : gs.SetFillColor(colour);
                }
            }
        } else if (a == 'T') {
            switch (b) {
                case 'L':
                    need(1, "m_operand_stack.size() == 1", "TL");
                    m_leading = number(0);
                    gs.SetLeading(m_leading);
                    break;
                case 'c':
                    need(1, "m_operand_stack.size() == 1", "Tc");
                    m_char_spacing = number(0);
                    gs.SetCharSpacing(m_char_spacing);
                    break;
                case 'f': {
                    need(2, "m_operand_stack.size() == 2", "Tf");
                    const char* name = GetNameAt(0);
                    m_font_name = name != nullptr ? name : "";
                    m_font_size = number(1);
                    SDF::Obj* dict = resources.Lookup("Font", m_font_name.c_str());
                    // A name without a font dictionary still sets the size, with an empty Font.
                    // GetFieldFontName relies on this to notice that only the name is known.
                    const Font font = SDF::ObjIsDict(dict) ? Font(dict) : Font();
                    gs.SetFont(font, m_font_size);
                    // Must follow the lookup, because the resources list the font under the name
                    // as written.
                    if (m_font_name == "Helv") {
                        m_font_name = "Helvetica";
                    }
                    break;
                }
                case 'm':
                    need(6, "m_operand_stack.size() == 6", "Tm");
                    e.Tm(number(0), number(1), number(2), number(3), number(4), number(5));
                    break;
                case 'r':
                    need(1, "m_operand_stack.size() == 1", "Tr");
                    gs.SetTextRenderMode(Truncated(*this, 0));
                    break;
                case 's':
                    need(1, "m_operand_stack.size() == 1", "Ts");
                    m_text_rise = number(0);
                    gs.SetTextRise(m_text_rise);
                    break;
                case 'w':
                    need(1, "m_operand_stack.size() == 1", "Tw");
                    m_word_spacing = number(0);
                    gs.SetWordSpacing(m_word_spacing);
                    break;
                case 'z':
                    need(1, "m_operand_stack.size() == 1", "Tz");
                    m_horizontal_scale = number(0);
                    gs.SetHorizontalScale(m_horizontal_scale);
                    break;
                // Other operators that begin with T, such as Td or Tj, are ignored along with
                // their operands; they move or show text and set no state wanted here.
                default:
                    break;
            }
        } else if (a == 'd' && b == 0) {
            need(2, "m_operand_stack.size() == 2", "d");
            SDF::Obj* array = GetObjAt(0);
            // The array holds the dash lengths and the second operand is the phase: "[3 2] 0 d"
            // gives the lengths 3 and 2 with phase 0.
            std::vector<double> dashes;
            for (std::uint32_t i = 0; i < array->Size(); ++i) {
                dashes.push_back(array->GetAt(i)->GetNumber());
            }
            gs.SetDash(dashes, number(1));
        } else if (a == 'i') {
            need(1, "m_operand_stack.size() == 1", "i");
            gs.SetFlatness(number(0));
        } else if (a == 'w') {
            need(1, "m_operand_stack.size() == 1", "w");
            gs.SetLineWidth(number(0));
        }
    }
    // Drops operands that no operator followed, as in a text that ends after "/Helv 12".
    PopAll();
}

FieldDAContext::FieldDAContext(SDF::Obj* field) : mp_field(field) {}

// Defined here because the header only declares ElementBuilder, and the unique_ptr needs the
// complete type to delete it.
FieldDAContext::~FieldDAContext() = default;

ElementBuilder& FieldDAContext::GetBuilder(bool* created) {
    const bool make = mp_builder == nullptr;
    if (make) {
        mp_builder = std::make_unique<ElementBuilder>();
        // Gives the default state, which is what remains when the field turns out to have no DA.
        mp_builder->Reset();
    }
    if (created != nullptr) {
        *created = make;
    }
    return *mp_builder;
}

// The parse hangs on the builder being new. Code that calls GetBuilder on the context beforehand
// must fill the state itself, since this function then returns it as it stands. The reference
// points into the context's builder and must not outlive the context.
GState& GetFieldDAGState(FieldDAContext& context) {
    bool created = false;
    ElementBuilder& builder = context.GetBuilder(&created);
    if (created) {
        DAParser parser(context.GetField()->GetDoc());
        ParseFieldDA(parser, builder, context.GetField());
    }
    return builder.GetImpl().GetGStateImpl();
}

// Parses on every call, because the name is kept in the parser and not in the builder; the
// builder's state is reset and applied afresh along the way. A DA without Tf gives an empty name,
// as "Helvetica" stands in only for a missing DA.
std::string GetFieldDAFontName(FieldDAContext& context) {
    ElementBuilder& builder = context.GetBuilder();
    DAParser parser(context.GetField()->GetDoc());
    return ParseFieldDA(parser, builder, context.GetField()) ? parser.GetFontName()
                                                             : std::string("Helvetica");
}

std::pair<std::string, std::int32_t> GetFieldFontName(FieldDAContext& context) {
    const Font font = GetFieldDAGState(context).GetFont();
    // With "/Foo 10 Tf" and no Foo in either resource dictionary the state holds no font, so the
    // text is parsed again for its name and the result is "Foo" with flag 1.
    if (font.GetImpl() != nullptr) {
        return {font.GetName(), 0};
    }
    return {GetFieldDAFontName(context), 1};
}

std::pair<ColorComponents, std::int32_t> GetColorFromDA(SDF::Obj* annot) {
    ElementBuilder builder;
    DAParser parser(annot->GetDoc());
    // Looks only in the annotation's own dictionary; neither inheritance nor the form's resources
    // take part, unlike in the field lookups above.
    SDF::Obj* da = annot->FindObj(SDF::Name("DA"));
    if (da == nullptr) {
        ColorComponents gray(0, 0, 0, 0);
        gray.SetCount(1);
        return {gray, 1};
    }
    SDF::Obj* dr = annot->FindObj(SDF::Name("DR"));
    parser.Parse(builder, nullptr, da, nullptr, SDF::ObjIsDict(dr) ? dr : nullptr);
    const GStateImpl& gs = builder.GetImpl().GetGStateImpl();
    const ColorSpace space = gs.GetFillColorSpace();
    // A reference into the local builder; the returns below copy the colour before the builder is
    // destroyed.
    const ColorComponents& colour = gs.GetFillColor();
    switch (space.GetType()) {
        case ColorSpace::e_device_gray:
            return {colour, 1};
        case ColorSpace::e_device_rgb:
            return {colour, 3};
        case ColorSpace::e_device_cmyk:
            return {colour, 4};
        default: {
            ColorComponents rgb(0, 0, 0, 0);
            // Spaces such as Separation or ICCBased have component counts of their own, so the
            // colour is converted and the result is always three components.
            space.Convert2RGB(colour, rgb);
            rgb.SetCount(3);
            return {rgb, 3};
        }
    }
}

// For "/Helv 12 Tf 0 g" the search finds " Tf" at 8 and the slash at 0, and erasing 11 characters
// leaves " 0 g". The padding then adds only the blank at the end.
void RemoveFontFromDA(std::string& da) {
    std::size_t from = 0;
    for (;;) {
        const std::size_t tf = da.find(" Tf", from);
        if (tf == std::string::npos) {
            break;
        }
        const std::size_t after = tf + 3;
        if (after < da.size() && !std::isspace(static_cast<unsigned char>(da[after]))) {
            break;
        }
        const std::size_t slash = da.rfind('/', tf);
        if (slash == std::string::npos) {
            // No font name before it: this occurrence is passed over.
            from = after;
            continue;
        }
        da.erase(slash, after - slash);
        // The rest of the text has moved up to where the slash was, so the search goes on from
        // there.
        from = slash;
    }
    if (!da.empty()) {
        if (!std::isspace(static_cast<unsigned char>(da.back()))) {
            da.push_back(' ');
        }
        if (!std::isspace(static_cast<unsigned char>(da.front()))) {
            da.insert(da.begin(), ' ');
        }
    }
}

}  // namespace PDF
}  // namespace qel
