// The font report of a flow document: per font family and style, the characters its text uses
// and how many of them the document's embedded font lacks, and the fonts that need a substitute;
// written as key/value data ("documentFonts", "substituteFonts", "requiresFontSubstitution").
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/KeyValueSerializerBase.h"
#include "Common/StringRef.h"
#include "FontSupport/CodePointSet.h"
#include "Layout/FlowDocument/Model/Private/ElementWalk.h"

namespace qel {
namespace FT {
class FreeTypeLibrary;
}

namespace Layout {

class iConstElement;
class SimpleFlowDocument;

// A family and a style ("", "Bold", "Italic" or "BoldItalic"). Families order longer first and
// by descending bytes at equal length, styles by ascending bytes.
struct FontKey {
    std::string family;
    std::string style;
    bool operator<(const FontKey& other) const;
    // The family, and a blank and the style when there is one.
    std::string DisplayName() const;
};

// Counts the characters of text runs per font key, spaces left out.
class FontCollectingVisitor final : public iElementAcceptor {
public:
    using Counts = std::map<std::uint32_t, std::uint32_t>;

    // Counts the element's text when it is a text run with a style; text that is not UTF-8 ends
    // the count of the run.
    void Visit(const iConstElement& element, std::int32_t depth, std::int32_t index) override;
    const std::map<FontKey, std::shared_ptr<Counts>>& GetFonts() const { return m_fonts; }

private:
    std::map<FontKey, std::shared_ptr<Counts>> m_fonts;
};

class iFontReport {
public:
    virtual ~iFontReport() = default;
    virtual void Serialize(KeyValueSerializerBase& serializer) const = 0;
};

class FontReport final : public iFontReport {
public:
    struct DocumentFont {
        FontKey key;
        FontSupport::CodePointSet embedded_coverage;
        std::vector<std::uint32_t> code_points;
        std::uint32_t num_chars_in_doc = 0;
        std::uint32_t num_chars_missed = 0;
    };
    struct SubstituteFont {
        FontKey key;
        std::vector<std::uint32_t> missed;
        double text_fraction_missing = 0;
        std::uint32_t total_miss_count = 0;
        bool embedded_incomplete = false;
        bool embedded_empty = false;
    };

    // Walks the document's body, then compares the counts with its embedded fonts, asked of an
    // embedded-font provider over the library (one made for the report when none is given) at
    // 12 points and 72 dots per inch.
    static std::shared_ptr<FontReport> Make(const SimpleFlowDocument& document,
                                            FT::FreeTypeLibrary* library);

    void Serialize(KeyValueSerializerBase& serializer) const override;

    const std::vector<DocumentFont>& GetDocumentFonts() const { return m_document_fonts; }
    const std::vector<SubstituteFont>& GetSubstituteFonts() const { return m_substitute_fonts; }
    const std::vector<std::vector<std::string>>& GetFontNameGroups() const { return m_groups; }

private:
    std::vector<DocumentFont> m_document_fonts;
    std::vector<SubstituteFont> m_substitute_fonts;
    std::vector<std::vector<std::string>> m_groups;
};

}  // namespace Layout
}  // namespace qel
