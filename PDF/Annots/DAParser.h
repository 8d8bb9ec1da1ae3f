// The default-appearance parser: reads a /DA text («/Helv 12 Tf 0 g») into the graphics state of
// an element builder and records its font name, size and text spacing; the field lookups built
// on it and the removal of font operators from a DA text.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "Common/ColorComponents.h"
#include "SDF/Parser.h"

namespace qel {
namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

class ElementBuilder;
class GState;

class DAParser : public SDF::Parser {
public:
    // The document of the parsed object's resources; may be none.
    explicit DAParser(SDF::SDFDoc* doc);
    ~DAParser() override;

    // Resets the builder to `start` (none: the defaults), enters its text mode and applies each
    // operator of the string object `da` that sets colour, line, text or font state. Fonts,
    // colour spaces, patterns and ExtGStates are looked up in `second`, then `first` (either may
    // be none). Raises the operator's name for a wrong operand count ("Tf", "rg", ...); the
    // changes made before stay.
    void Parse(ElementBuilder& builder, const GState* start, SDF::Obj* da, SDF::Obj* first,
               SDF::Obj* second);

    // The Tf name as written ("Helv" recorded as "Helvetica"), empty without Tf.
    const std::string& GetFontName() const { return m_font_name; }
    double GetFontSize() const { return m_font_size; }
    // -1 for a value the string did not give.
    double GetCharSpacing() const { return m_char_spacing; }
    double GetLeading() const { return m_leading; }
    double GetTextRise() const { return m_text_rise; }
    double GetWordSpacing() const { return m_word_spacing; }
    double GetHorizontalScale() const { return m_horizontal_scale; }

private:
    SDF::SDFDoc* mp_doc;
    std::string m_font_name;
    double m_font_size = 0;
    double m_char_spacing = -1;
    double m_leading = -1;
    double m_text_rise = -1;
    double m_word_spacing = -1;
    double m_horizontal_scale = -1;
};

// A field's (widget's) dictionary and the builder that holds the state its DA gives, made on
// first use.
class FieldDAContext {
public:
    explicit FieldDAContext(SDF::Obj* field);
    ~FieldDAContext();
    FieldDAContext(const FieldDAContext&) = delete;
    FieldDAContext& operator=(const FieldDAContext&) = delete;

    SDF::Obj* GetField() const { return mp_field; }
    // The builder, made with the default state when missing; `created` tells whether it was.
    ElementBuilder& GetBuilder(bool* created = nullptr);

private:
    SDF::Obj* mp_field;
    std::unique_ptr<ElementBuilder> mp_builder;
};

// The graphics state after the field's DA (inheritable, else the form's) was applied with the
// form's /DR and the field's inheritable /DR; parsed only on the context's first use.
GState& GetFieldDAGState(FieldDAContext& context);
// The font name of the field's DA, "Helvetica" without a DA.
std::string GetFieldDAFontName(FieldDAContext& context);
// The name of the DA state's font with flag 0; without a font, GetFieldDAFontName with flag 1.
std::pair<std::string, std::int32_t> GetFieldFontName(FieldDAContext& context);
// The fill colour of an annotation's /DA (with its /DR) and its component count: gray 1, RGB 3,
// CMYK 4, any other space converted to RGB; (0) with count 1 without /DA.
std::pair<ColorComponents, std::int32_t> GetColorFromDA(SDF::Obj* annot);
// Erases every «/Name size Tf» from the text, then pads it with one blank at each end that has
// none (nothing for an empty result).
void RemoveFontFromDA(std::string& da);

}  // namespace PDF
}  // namespace qel
