// The font report: the count of characters per font, their comparison with the document's
// embedded fonts and the report's key/value form.
#include "Layout/FlowDocument/Text/Private/FontReport.h"

#include <cstring>
#include <utility>

#include "Common/UString.h"
#include "Common/UnicodeUtils.h"
#include "FontSupport/FontRequest.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Styles/TextStyle.h"
#include "Layout/FlowDocument/Text/LayoutFontLibraries.h"

namespace qel {
namespace Layout {

namespace {

// The next code point of a strict UTF-8 text; false at the end or at a sequence that is not
// UTF-8 (overlong forms, surrogates and code points above U+10FFFF included).
bool NextCodePoint(StringRef& text, std::uint32_t& code_point) {
    // A result of 0 means the end or a malformed sequence. The caller cannot tell them apart and
    // stops at either.
    const std::uint32_t used = WellFormedUtf8Front(text, &code_point);
    text.RemovePrefix(used);
    return used != 0;
}

}  // namespace

// "Helvetica" sorts before "Arial" because it is longer, and "Times" before "Arial" because its
// first byte is greater. Styles of one family ascend, so the plain style, an empty string,
// precedes "Bold".
bool FontKey::operator<(const FontKey& other) const {
    if (family != other.family) {
        // Descending three-way order: longer names first, then by descending bytes.
        if (family.size() != other.family.size()) {
            return family.size() > other.family.size();
        }
        return family > other.family;
    }
    return style < other.style;
}

std::string FontKey::DisplayName() const {
    return style.empty() ? family : family + " " + style;
}

// Adds the characters of one text run to the counts of its font. Elements that are not text runs
// and runs without a style are passed over.
void FontCollectingVisitor::Visit(const iConstElement& element, std::int32_t, std::int32_t) {
    const iTextRun* run = element.AsConst<iTextRun>();
    if (run == nullptr) {
        return;
    }
    const iTextStyle* style = run->GetTextStyle();
    if (style == nullptr) {
        return;
    }
    // The style is built as "", "Bold", "Italic" or "BoldItalic"; Make searches it for these
    // words, so the spelling must match there.
    FontKey key{style->GetFontFace().ToString(), ""};
    if (style->GetBold()) {
        key.style += "Bold";
    }
    if (style->GetItalic()) {
        key.style += "Italic";
    }
    // A reference, so the counts made below are stored in the map. A run of nothing but spaces
    // still enters its font, with no characters.
    std::shared_ptr<Counts>& counts = m_fonts[key];
    if (!counts) {
        counts = std::make_shared<Counts>();
    }
    StringRef text = run->GetText();
    std::uint32_t code_point = 0;
    // Counting ends at the first malformed sequence, and the rest of that run does not enter the
    // report.
    while (NextCodePoint(text, code_point)) {
        // Just U+0020 is left out; a tab or a no-break space counts as a character.
        if (code_point != 0x20) {
            ++(*counts)[code_point];
        }
    }
}

// Works in passes: collect the characters per font, compare them with the embedded faces, derive
// the fonts that lack characters from that result, then copy the groups of font names.
std::shared_ptr<FontReport> FontReport::Make(const SimpleFlowDocument& document,
                                             FT::FreeTypeLibrary* library) {
    // Declared before the provider, which is given a reference to the library, so that it is
    // destroyed after it.
    std::unique_ptr<FT::FreeTypeLibrary> own_library;
    if (library == nullptr) {
        own_library = std::make_unique<FT::FreeTypeLibrary>(UString("."), nullptr);
        library = own_library.get();
    }
    FontCollectingVisitor visitor;
    AcceptPreorder(document.GetBody(), visitor);

    auto report = std::make_shared<FontReport>();
    const auto provider = std::make_shared<EmbeddedFontProvider>(document, *library);
    for (const auto& [key, counts] : visitor.GetFonts()) {
        DocumentFont entry;
        entry.key = key;
        FontSupport::FontRequest request;
        request.SetFamilyName(key.family);
        if (key.style.find("Bold") != std::string::npos) {
            request.MergeStyle(6);
        }
        if (key.style.find("Italic") != std::string::npos) {
            request.MergeStyle(FontSupport::FontRequest::kItalic);
        }
        // Without an embedded face the coverage keeps its default value, and the characters are
        // checked against that.
        if (const std::shared_ptr<FT::FreeTypeFace> face = provider->GetFace(request, 12, 72)) {
            entry.embedded_coverage = face->GetCoverage();
        }
        // Occurrences are summed while the code point is listed once: an uncovered letter used 3
        // times adds 3 to both totals and one entry to code_points.
        for (const auto& [code_point, count] : *counts) {
            entry.num_chars_in_doc += count;
            if (!entry.embedded_coverage.Contains(code_point)) {
                entry.num_chars_missed += count;
            }
            entry.code_points.push_back(code_point);
        }
        report->m_document_fonts.push_back(std::move(entry));
    }
    for (const DocumentFont& font : report->m_document_fonts) {
        SubstituteFont entry;
        for (const std::uint32_t code_point : font.code_points) {
            if (!font.embedded_coverage.Contains(code_point)) {
                entry.missed.push_back(code_point);
            }
        }
        // Fonts that lack nothing are left out, which lets Serialize derive
        // requiresFontSubstitution from whether the list is empty.
        if (entry.missed.empty()) {
            continue;
        }
        entry.key = font.key;
        if (font.num_chars_in_doc != 0) {
            entry.total_miss_count = font.num_chars_missed;
            // Weighted by occurrences, not by distinct code points: 3 missed of 12 characters
            // gives 0.25. The cast prevents an integer division, which would yield 0 here.
            entry.text_fraction_missing =
                static_cast<double>(font.num_chars_missed) / font.num_chars_in_doc;
        }
        const bool bold = font.key.style.find("Bold") != std::string::npos;
        const bool italic = font.key.style.find("Italic") != std::string::npos;
        // With no record both flags keep their defaults. The flags are read separately, since a
        // record can carry either bit.
        if (const auto record =
                document.GetFonts().FindEmbeddedFont(font.key.family, bold, italic)) {
            entry.embedded_incomplete = (record->m_flags & EmbeddedFontRecord::kPresent) != 0;
            entry.embedded_empty = (record->m_flags & EmbeddedFontRecord::kEmpty) != 0;
        }
        report->m_substitute_fonts.push_back(std::move(entry));
    }
    for (const std::vector<std::string>& group : document.GetFonts().GetFontNameGroups()) {
        // A group with a single name links it to no other and is dropped.
        if (group.size() > 1) {
            report->m_groups.push_back(group);
        }
    }
    return report;
}

void FontReport::Serialize(KeyValueSerializerBase& serializer) const {
    serializer.BeginObject("documentFonts");
    for (const DocumentFont& font : m_document_fonts) {
        const std::string name = font.key.DisplayName();
        serializer.BeginObject(name);
        serializer.PutString("font", name);
        serializer.PutUInt32("numCharsInDoc", font.num_chars_in_doc);
        serializer.PutUInt32("numCharsMissed", font.num_chars_missed);
        serializer.BeginArray("codepointsInDoc");
        for (const std::uint32_t code_point : font.code_points) {
            serializer.PutUInt32(StringRef(), code_point);
        }
        serializer.EndArray();
        serializer.EndObject();
    }
    serializer.EndObject();
    serializer.BeginObject("substituteFonts");
    for (const SubstituteFont& font : m_substitute_fonts) {
        const std::string name = font.key.DisplayName();
        serializer.BeginObject(name);
        serializer.PutString("font", name);
        serializer.PutDouble("textFractionMissing", font.text_fraction_missing);
        serializer.PutUInt32("totalMissCount", font.total_miss_count);
        serializer.BeginArray("missedCodepoints");
        for (const std::uint32_t code_point : font.missed) {
            serializer.PutUInt32(StringRef(), code_point);
        }
        serializer.EndArray();
        // Either flag makes the font count as embedded but incomplete. With the empty flag alone,
        // nonEmbedded is false and the other two are true; if embedded_incomplete is set as well,
        // emptyEmbeddedFont turns false.
        const bool embedded = font.embedded_incomplete || font.embedded_empty;
        serializer.PutBool("nonEmbedded", !embedded);
        serializer.PutBool("incompleteEmbeddedFont", embedded);
        serializer.PutBool("emptyEmbeddedFont", embedded && !font.embedded_incomplete);
        serializer.EndObject();
    }
    serializer.EndObject();
    serializer.PutBool("requiresFontSubstitution", !m_substitute_fonts.empty());
}

// A null library is accepted: Make then creates one for the duration of the call.
std::shared_ptr<FontReport> SimpleFlowDocument::MakeFontReport(FT::FreeTypeLibrary* library) const {
    return FontReport::Make(*this, library);
}

}  // namespace Layout
}  // namespace qel
