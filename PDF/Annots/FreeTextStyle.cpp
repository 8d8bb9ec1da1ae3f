// The text style of free-text annotations: text and line colours, font name and size resolved
// from "TextColor", /DS and /DA, the default style written when /DS is missing, and the style
// read back from an existing appearance stream.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/Exception.h"
#include "Common/StyleString.h"
#include "Common/Warning.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Annots/DAParser.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Color/ColorToCSS.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementReader.h"
#include "PDF/Font/Font.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/Str.h"

namespace qel {
namespace PDF {
namespace Annots {

namespace {

constexpr const char* kFile = "PDF/Annots/FreeText";
// How deep the style survey of an appearance follows nested forms.
constexpr std::int32_t kMaxFormDepth = 32;
// How many forms the survey enters in all: forms that each place the next one twice would
// make the count grow as a power of two of the depth.
constexpr std::size_t kMaxFormsEntered = 4096;

// The /DS text in UTF-8, or empty text without one.
std::string DefaultStyleText(SDF::Obj* annot) {
    SDF::Obj* ds = annot->FindObj(SDF::Name("DS"));
    return SDF::ObjIsString(ds) ? ds->GetAsPDFText() : std::string();
}

// The /DR dictionary of the annotation, or none.
SDF::Obj* DefaultResources(SDF::Obj* annot) {
    SDF::Obj* dr = annot->FindObj(SDF::Name("DR"));
    return SDF::ObjIsDict(dr) ? dr : nullptr;
}

// The base font name that /DR gives for the DA font name, or empty text. The parser records
// the resource name "Helv" as "Helvetica", so that name is looked up under "Helv" too.
std::string BaseFontOf(SDF::Obj* annot, const std::string& name) {
    SDF::Obj* dr = DefaultResources(annot);
    if (dr == nullptr || name.empty()) {
        return std::string();
    }
    std::string path = "Font/" + name + "/BaseFont";
    SDF::Obj* base = dr->FindObjWithPath(path.c_str());
    if (base == nullptr && name == "Helvetica") {
        base = dr->FindObjWithPath("Font/Helv/BaseFont");
    }
    if (base == nullptr) {
        return std::string();
    }
    return base->IsName()     ? std::string(base->GetName())
           : base->IsString() ? base->GetAsPDFText()
                              : std::string();
}

// Parses the free text's default appearance (the default text without /DA) with /DR as the
// second resource dictionary; whose errors pass.
void ParseDefaultAppearance(const FreeText& annot, DAParser& parser) {
    const std::string text = annot.GetDefaultAppearance().ConvertToUtf8();
    const std::unique_ptr<SDF::Obj> da = std::make_unique<SDF::Str>(StringRef(text));
    ElementBuilder builder;
    parser.Parse(builder, nullptr, da.get(), nullptr, DefaultResources(annot.GetSDFObj()));
}

// The colour as "#RRGGBB" of RGB × 255 truncated.
std::string HexColor(const ColorComponents& rgb) {
    char text[16];
    auto channel = [&](std::uint32_t i) {
        const double value = rgb.GetAt(i) * 255;
        return static_cast<unsigned>(value > 0 ? (value < 255 ? value : 255) : 0);
    };
    std::snprintf(text, sizeof text, "#%02X%02X%02X", channel(0), channel(1), channel(2));
    return text;
}

// The colour of the state's fill or stroke in RGB.
std::string StateColor(const GState& gs, bool fill) {
    const ColorSpace space = fill ? gs.GetFillColorSpace() : gs.GetStrokeColorSpace();
    ColorComponents rgb(0, 0, 0, 0);
    space.Convert2RGB(fill ? gs.GetFillColor() : gs.GetStrokeColor(), rgb);
    return HexColor(rgb);
}

// The scale factor of the matrix's decomposition; 1 when it cannot be decomposed.
double ScaleOf(const Matrix2D& m) {
    Matrix2D scale;
    Matrix2D skew;
    Matrix2D rotation;
    Matrix2D translation;
    if (!m.Decompose(scale, skew, rotation, translation)) {
        return 1;
    }
    return scale.m_d;
}

// Counts of keys: among equal counts the key that comes first in key order wins.
template <typename Key>
class Tally {
public:
    void Add(const Key& key) { ++m_counts[key]; }
    bool IsEmpty() const { return m_counts.empty(); }
    const Key& MostUsed() const {
        auto best = m_counts.begin();
        for (auto it = m_counts.begin(); it != m_counts.end(); ++it) {
            if (it->second > best->second) {
                best = it;
            }
        }
        return best->first;
    }

private:
    std::map<Key, std::int32_t> m_counts;
};

struct StyleSurvey {
    // Each font dictionary's place in the order it was first drawn with, and its name: fonts
    // have no order of their own, so among fonts counted alike the one drawn first wins.
    std::map<SDF::Obj*, std::size_t> font_places;
    std::vector<std::string> font_names;
    Tally<std::size_t> fonts;
    Tally<double> sizes;
    Tally<std::string> text_colours;
    Tally<std::string> stroke_colours;
    Tally<std::string> fill_colours;
    // The forms entered so far.
    std::size_t forms_entered = 0;
};

// Counts the text and path elements of the reader's current level and of the forms in it.
void SurveyElements(ElementReader& reader, StyleSurvey& survey, double factor, std::int32_t depth) {
    while (Element* element = reader.Next()) {
        switch (element->GetType()) {
            case Element::e_text: {
                const GState& gs = *element->GetGState();
                const Font font = gs.GetFont();
                SDF::Obj* dict = font.GetSDFObj();
                if (dict != nullptr) {
                    const auto place =
                        survey.font_places.try_emplace(dict, survey.font_names.size());
                    if (place.second) {
                        survey.font_names.push_back(font.GetName());
                    }
                    survey.fonts.Add(place.first->second);
                }
                const double size = std::fabs(gs.GetFontSize() * ScaleOf(element->GetTextMatrix()) *
                                              ScaleOf(element->GetCTM()) * factor);
                // A size that is not a number counts for nothing (and has no order).
                if (!std::isnan(size)) {
                    survey.sizes.Add(size);
                }
                survey.text_colours.Add(StateColor(gs, true));
                break;
            }
            case Element::e_path:
                if (element->IsFilled()) {
                    survey.fill_colours.Add(StateColor(*element->GetGState(), true));
                }
                if (element->IsStroked()) {
                    survey.stroke_colours.Add(StateColor(*element->GetGState(), false));
                }
                break;
            case Element::e_form:
                if (depth < kMaxFormDepth && survey.forms_entered < kMaxFormsEntered) {
                    ++survey.forms_entered;
                    reader.FormBegin();
                    SurveyElements(reader, survey, factor, depth + 1);
                    reader.End();
                }
                break;
            default:
                break;
        }
    }
}

// The sum of width and height of the rectangle array, or 0 when it is none.
double SideSum(SDF::Obj* array) {
    if (!SDF::ObjIsArray(array) || array->Size() < 4) {
        return 0;
    }
    Rect box;
    box.Attach(array);
    return box.Width() + box.Height();
}

}  // namespace

std::pair<ColorComponents, std::int32_t> FreeText::GetTextColor() const {
    CheckValid("GetTextColor");
    SDF::Obj* text_colour = mp_obj->FindObj(SDF::Name("TextColor"));
    if (SDF::ObjIsArray(text_colour) && text_colour->Size() > 0) {
        ColorComponents colour(0, 0, 0, 0);
        const std::uint32_t count = std::min<std::uint32_t>(text_colour->Size(), 4);
        for (std::uint32_t i = 0; i < count; ++i) {
            colour.SetAt(i, text_colour->GetAt(i)->GetNumber());
        }
        colour.SetCount(count);
        return {colour, static_cast<std::int32_t>(text_colour->Size())};
    }
    if (mp_obj->FindObj(SDF::Name("DS")) != nullptr) {
        try {
            const StyleMap style = ParseStyleString(StringRef(DefaultStyleText(mp_obj)));
            const StyleColor colour = GetStyleColor(style.declarations);
            if (colour.valid) {
                ColorComponents rgb = colour.components;
                rgb.SetCount(3);
                return {rgb, 3};
            }
        } catch (const Common::Exception& e) {
            Common::ReportWarning("false", 0, kFile, "GetTextColor", e.GetFullText().c_str());
        }
    }
    return GetColorFromDA(mp_obj);
}

std::pair<ColorComponents, std::int32_t> FreeText::GetLineColor() const {
    CheckValid("GetLineColor");
    SDF::Obj* line_colour = mp_obj->FindObj(SDF::Name("LineColor"));
    if (SDF::ObjIsArray(line_colour)) {
        ColorComponents colour(0, 0, 0, 0);
        const std::uint32_t count = std::min<std::uint32_t>(line_colour->Size(), 4);
        for (std::uint32_t i = 0; i < count; ++i) {
            colour.SetAt(i, line_colour->GetAt(i)->GetNumber());
        }
        colour.SetCount(count);
        return {colour, static_cast<std::int32_t>(line_colour->Size())};
    }
    return GetColorFromDA(mp_obj);
}

std::string FreeText::GetOrGenerateDefaultStyle() const {
    CheckValid("GetOrGenerateDefaultStyle");
    if (mp_obj->FindObj(SDF::Name("DS")) != nullptr) {
        return DefaultStyleText(mp_obj);
    }
    std::string name;
    double size = 0;
    try {
        DAParser parser(mp_obj->GetDoc());
        ParseDefaultAppearance(*this, parser);
        name = parser.GetFontName();
        size = parser.GetFontSize();
        const std::string base = BaseFontOf(mp_obj, name);
        if (!base.empty()) {
            name = base;
        }
    } catch (const Common::Exception&) {
        Common::ReportWarning("false", 0, kFile, "GetOrGenerateDefaultStyle", "Bad DA string");
        name = "Helv";
        size = 12;
    }
    const auto [colour, count] = GetTextColor();
    const std::string css = ColorToCSS(colour, count, false);
    char text[512];
    std::snprintf(text, sizeof text, "font: %s %.2fpt; color: %s", name.c_str(), size, css.c_str());
    mp_obj->PutText("DS", UString(StringRef(text)));
    return text;
}

std::string FreeText::GetFontName() const {
    CheckValid("GetFontName");
    std::string name;
    try {
        DAParser parser(mp_obj->GetDoc());
        ParseDefaultAppearance(*this, parser);
        name = parser.GetFontName();
        const std::string base = BaseFontOf(mp_obj, name);
        if (!base.empty()) {
            return base;
        }
    } catch (const Common::Exception&) {
        Common::ReportWarning("false", 0, kFile, "GetFontName", "Bad DA string");
        name.clear();
    }
    if (mp_obj->FindObj(SDF::Name("DS")) != nullptr) {
        const StyleMap style = ParseStyleString(StringRef(DefaultStyleText(mp_obj)));
        const auto family = style.declarations.find("font-family");
        if (family != style.declarations.end()) {
            return family->second;
        }
    }
    return name;
}

double FreeText::GetFontSize() const {
    CheckValid("GetFontSize");
    double ds = 0;
    if (mp_obj->FindObj(SDF::Name("DS")) != nullptr) {
        const StyleMap style = ParseStyleString(StringRef(DefaultStyleText(mp_obj)));
        const auto size = style.declarations.find("font-size");
        if (size != style.declarations.end()) {
            ds = ParsePointSize(StringRef(size->second));
        }
    }
    double da = 0;
    if (SDF::Obj* da_obj = mp_obj->FindObj(SDF::Name("DA"))) {
        try {
            DAParser parser(mp_obj->GetDoc());
            ElementBuilder builder;
            parser.Parse(builder, nullptr, da_obj, nullptr, DefaultResources(mp_obj));
            da = parser.GetFontSize();
        } catch (const Common::Exception& e) {
            Common::ReportWarning("false", 0, kFile, "GetFontSize", e.GetFullText().c_str());
            da = 0;
        }
    }
    if (da > 0 && ds > 0) {
        if (std::fabs(da - ds) < 0.1) {
            return ds;
        }
        std::string style;
        std::string colour;
        GetStyleFromAppearance(mp_obj, true, style, colour);
        const StyleMap drawn = ParseStyleString(StringRef(style));
        const auto size = drawn.declarations.find("font-size");
        if (size != drawn.declarations.end() &&
            std::fabs(da - ParsePointSize(StringRef(size->second))) < 0.1) {
            return da;
        }
        return ds;
    }
    if (da > 0) {
        return da;
    }
    return ds > 0 ? ds : 12;
}

void FreeText::GetStyleFromAppearance(SDF::Obj* annot, bool unscaled, std::string& style,
                                      std::string& colour) {
    if (!SDF::ObjIsDict(annot) || FreeText(annot).GetType() != e_free_text) {
        return;
    }
    SDF::Obj* appearance = FreeText(annot).GetNormalAppearance();
    if (!SDF::ObjIsStream(appearance)) {
        return;
    }
    double factor = 1;
    if (!unscaled) {
        const double rect = SideSum(annot->FindObj(SDF::Name("Rect")));
        const double box = SideSum(appearance->FindObj(SDF::Name("BBox")));
        if (rect > 0 && box > 0) {
            factor = rect / box;
        }
    }
    StyleSurvey survey;
    ElementReader reader;
    reader.Begin(appearance);
    SurveyElements(reader, survey, factor, 0);
    reader.End();

    std::string text;
    if (!survey.fonts.IsEmpty() && !survey.sizes.IsEmpty()) {
        std::string name = survey.font_names[survey.fonts.MostUsed()];
        const std::size_t plus = name.find('+');
        if (plus != std::string::npos) {
            name.erase(0, plus + 1);
        }
        char size[32];
        // Clamped, since a size beyond the range has no whole number of points to give.
        const double points = std::min(survey.sizes.MostUsed() + 0.01, 4294967295.0);
        std::snprintf(size, sizeof size, "%u", static_cast<unsigned>(points));
        text = "font: " + name + " " + size + "pt;";
        if (!survey.text_colours.IsEmpty()) {
            text += "color: " + survey.text_colours.MostUsed();
        } else if (!survey.stroke_colours.IsEmpty()) {
            text += "color: " + survey.stroke_colours.MostUsed();
        } else {
            text += "color:#FF0000";
        }
    }
    SDF::Obj* q = annot->FindObj(SDF::Name("Q"));
    if (SDF::ObjIsNumber(q)) {
        if (q->GetNumber() == 1) {
            text += ";text-align:center";
        } else if (q->GetNumber() == 2) {
            text += ";text-align:right";
        }
    }
    style = text;
    if (!survey.text_colours.IsEmpty()) {
        colour = survey.text_colours.MostUsed();
    }
}

std::string FreeText::GetAppearanceOrDefaultStyle(SDF::Obj* annot) {
    std::string style;
    std::string colour;
    GetStyleFromAppearance(annot, false, style, colour);
    if (style.empty() && SDF::ObjIsDict(annot) && annot->FindObj(SDF::Name("DS")) != nullptr) {
        return DefaultStyleText(annot);
    }
    return style;
}

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
