// The document root's registries and opening signals: embedded-font names, named strings, content
// roots, the trailing section and the signals of the default locale and the metadata.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Common/WorkerVarDict.h"
#include "FontSupport/FontRequest.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Pagination/ObjectPools.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

TEST(DocumentRoot, EmbeddedFontNamesFollowTheBoldRule) {
    struct Case {
        const char* m_family;
        bool m_bold;
        const char* m_stored;
        bool m_stored_bold;
    };
    const Case cases[] = {
        {"Foo Bold", true, "Foo", true},        {"Foo BOLD", true, "Foo", true},
        {"Foo-Bold", true, "Foo-Bold", false},  {"Foo ExtraBold", true, "Foo ExtraBold", true},
        {"Foo Bold", false, "Foo Bold", false}, {"Foo", true, "Foo", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_family);
        DocumentFonts fonts;
        const StringRef kept = fonts.AddEmbeddedFont(c.m_family, c.m_bold, false, "program");
        const auto stored = fonts.FindEmbeddedFont(c.m_stored, c.m_stored_bold, false);
        ASSERT_NE(stored, nullptr);
        // The bytes given back are the record's own copy.
        EXPECT_EQ(kept.Data(), stored->m_data.data());
        EXPECT_EQ(kept.ToString(), "program");
        EXPECT_EQ(stored->m_family, c.m_stored);
        EXPECT_EQ(stored->m_bold, c.m_stored_bold);
        // The name as registered finds the same record.
        EXPECT_EQ(fonts.FindEmbeddedFont(c.m_family, c.m_bold, false), stored);
    }
}

TEST(DocumentRoot, EmbeddedFontWithoutBytesIsMarkedEmpty) {
    DocumentFonts fonts;
    EXPECT_TRUE(fonts.AddEmbeddedFont("Gone", false, true, StringRef()).IsEmpty());
    const auto stored = fonts.FindEmbeddedFont("Gone", false, true);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->m_flags, EmbeddedFontRecord::kEmpty);
    EXPECT_TRUE(fonts.GetEmbeddedFontData("Gone", false, true).IsEmpty());
    EXPECT_EQ(fonts.FindEmbeddedFont("Gone", false, false), nullptr);
}

TEST(DocumentRoot, EmbeddedFontsRegisteredAndFoundByRequestGoByItsFamilyAndStyle) {
    // A request's family, bold (a weight above 699) and italic name the record, with the name
    // rule of the family form: "Foo Bold" asked bold is "Foo" bold.
    struct Case {
        const char* m_family;
        std::uint16_t m_style;
        const char* m_stored;
        bool m_bold;
        bool m_italic;
    };
    const Case cases[] = {
        {"Foo", 0, "Foo", false, false},
        {"Foo", 6, "Foo", true, false},
        {"Foo", 5, "Foo", false, false},
        {"Foo", FontSupport::FontRequest::kItalic, "Foo", false, true},
        {"Foo Bold", 6 | FontSupport::FontRequest::kItalic, "Foo", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_family << " " << c.m_style);
        FontSupport::FontRequest request;
        request.SetFamilyName(c.m_family);
        request.MergeStyle(c.m_style);
        DocumentFonts fonts;
        const StringRef kept = fonts.RegisterFontFor(request, "program");
        const auto stored = fonts.FindEmbeddedFont(c.m_stored, c.m_bold, c.m_italic);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(kept.Data(), stored->m_data.data());
        EXPECT_EQ(fonts.FindFontFor(request), stored);
        EXPECT_EQ(fonts.FindFontForRaw(request), stored.get());
        EXPECT_EQ(fonts.FindEmbeddedFontRaw(c.m_stored, c.m_bold, c.m_italic), stored.get());
        // Another style of the family is another record.
        EXPECT_EQ(fonts.FindEmbeddedFont(c.m_stored, !c.m_bold, c.m_italic), nullptr);
    }
    DocumentFonts empty;
    FontSupport::FontRequest request;
    request.SetFamilyName("Foo");
    EXPECT_EQ(empty.FindFontFor(request), nullptr);
    EXPECT_EQ(empty.FindFontForRaw(request), nullptr);
}

TEST(DocumentRoot, EmbeddedFontKeysComeByFamilyThenStyleWord) {
    DocumentFonts fonts;
    fonts.AddEmbeddedFont("Foo Bold", true, false, "program");
    fonts.AddEmbeddedFont("Foo", false, true, "program");
    fonts.AddEmbeddedFont("Bar", false, false, StringRef());
    fonts.AddEmbeddedFont("Foo", true, true, "program");
    std::vector<std::pair<std::string, std::uint32_t>> keys;
    for (const EmbeddedFontKey& key : fonts.GetEmbeddedFontKeys()) {
        keys.emplace_back(key.m_family, key.m_style);
    }
    EXPECT_EQ(keys, (std::vector<std::pair<std::string, std::uint32_t>>{
                        {"Bar", 0}, {"Foo", 1}, {"Foo", 2}, {"Foo", 3}}));
    EXPECT_TRUE(DocumentFonts().GetEmbeddedFontKeys().empty());
}

TEST(DocumentRoot, TablesGoToTheCurrentSectionWithTheDefaultParagraphStyle) {
    SimpleFlowDocument doc;
    doc.GetDefaultStyle().SetLocale("de-DE");
    DocumentSection& second = doc.AddSection();
    SimpleTable* table = doc.AddTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(second.LastChild(), table);
    ASSERT_NE(table->ParagraphStyle(), nullptr);
    EXPECT_EQ(table->ParagraphStyle()->GetLocale(), StringRef("de-DE"));
}

TEST(DocumentRoot, MeasuredTextHasTheFaceExtentsAndTheGlyphWidth) {
    SimpleFlowDocument doc;
    SimpleTextStyle style;
    style.SetFontFace("DejaVu Sans");
    const TextExtents empty = doc.MeasureText(StringRef(), style);
    EXPECT_EQ(empty.m_width, 0);
    EXPECT_GT(empty.m_above, 0);
    EXPECT_GT(empty.m_below, 0);
    const TextExtents one = doc.MeasureText("ab", style);
    EXPECT_GT(one.m_width, 0);
    EXPECT_EQ(one.m_above, empty.m_above);
    const TextExtents two = doc.MeasureText("abab", style);
    EXPECT_GT(two.m_width, one.m_width);
    // Another locale measures again and, with the same face, gives the same values.
    SimpleTextStyle other = style;
    other.SetLocale("de-DE");
    EXPECT_EQ(doc.MeasureText("abab", other).m_width, two.m_width);
    // A larger size is measured anew.
    other.SetFontSize(24);
    EXPECT_GT(doc.MeasureText("abab", other).m_width, two.m_width);
}

TEST(DocumentRoot, MeasuredContentGivesItsExtentsAndLeavesTheMeasuringContextAsItWas) {
    SimpleFlowDocument doc;
    SimpleParagraph* paragraph = doc.GetCurrentSection().InsertParagraph(
        doc.GetStyleManager().CreateParagraphStyle(), ChildPosition::AtEnd());
    paragraph->GetStyle().SetFontFace("DejaVu Sans");
    paragraph->GetStyle().SetFontSize(12);
    paragraph->AddTextRun("abab");
    PaginationContext& context = doc.GetMeasuringContext();
    context.m_placement.m_pending_section_value = 7;
    const MutableElementPools* pools = &context.GetPools();
    const std::size_t live = pools->LiveBytes();

    const PaddingX4 room(0, 0, 20000, 20000);
    const FixedExtent measured = doc.MeasureContent(*paragraph, room, PaddingX4());
    SimpleTextStyle style;
    style.SetFontFace("DejaVu Sans");
    style.SetFontSize(12);
    const TextExtents line = doc.MeasureText("abab", style);
    // One line of the text: as wide as its glyphs and at least as tall as the face's extents.
    EXPECT_EQ(measured.m_content.m_left + measured.m_content.m_right + measured.m_padding.m_left +
                  measured.m_padding.m_right,
              line.m_width);
    EXPECT_GE(measured.m_content.m_top + measured.m_content.m_bottom, line.m_above + line.m_below);
    const FixedExtent again = doc.MeasureContent(*paragraph, room, PaddingX4());
    for (const auto& [first, second] : {std::make_pair(measured.m_content, again.m_content),
                                        std::make_pair(measured.m_padding, again.m_padding)}) {
        EXPECT_EQ(first.m_left, second.m_left);
        EXPECT_EQ(first.m_top, second.m_top);
        EXPECT_EQ(first.m_right, second.m_right);
        EXPECT_EQ(first.m_bottom, second.m_bottom);
    }
    EXPECT_EQ(&context.GetPools(), pools);
    EXPECT_EQ(context.GetPools().LiveBytes(), live);
    EXPECT_EQ(context.m_placement.m_pending_section_value, 7);
}

TEST(DocumentRoot, MeasuredContentOfManyLineBreaksHoldsEveryLineAndNothingAfterwards) {
    // A paragraph of 200 lines apart at line breaks, more than one piece of its split: each
    // measurement lays out every line, and leaves no element of the split behind.
    SimpleFlowDocument doc;
    SimpleParagraph* paragraph = doc.GetCurrentSection().InsertParagraph(
        doc.GetStyleManager().CreateParagraphStyle(), ChildPosition::AtEnd());
    paragraph->GetStyle().SetFontFace("DejaVu Sans");
    paragraph->GetStyle().SetFontSize(12);
    std::string text;
    for (int i = 0; i < 200; ++i) {
        text += "ab\n";
    }
    paragraph->AddTextRun(StringRef(text));
    PaginationContext& context = doc.GetMeasuringContext();
    const std::size_t shared = context.m_shared_elements.size();
    SimpleTextStyle style;
    style.SetFontFace("DejaVu Sans");
    style.SetFontSize(12);
    const TextExtents line = doc.MeasureText("ab", style);
    const PaddingX4 room(0, 0, 20000, 2000000);
    for (int pass = 0; pass < 2; ++pass) {
        const FixedExtent measured = doc.MeasureContent(*paragraph, room, PaddingX4());
        EXPECT_GE(measured.m_content.m_top + measured.m_content.m_bottom,
                  200 * (line.m_above + line.m_below));
        EXPECT_EQ(context.m_shared_elements.size(), shared);
    }
}

TEST(DocumentRoot, NamedStringsReplaceEarlierValues) {
    SimpleFlowDocument doc;
    EXPECT_EQ(doc.FindNamedString("a"), nullptr);
    doc.SetNamedString("a", "1");
    doc.SetNamedString("a", "2");
    ASSERT_NE(doc.FindNamedString("a"), nullptr);
    EXPECT_EQ(*doc.FindNamedString("a"), "2");
}

TEST(DocumentRoot, ContentRootsCountFromOneAndTheBodyHasNone) {
    SimpleFlowDocument doc;
    DocumentSection& section = doc.GetCurrentSection();
    DocumentSection* header = section.GetOrAddHeaderFooter(1, 1);
    DocumentSection* footer = section.GetOrAddHeaderFooter(2, 2);
    EXPECT_EQ(section.GetOrAddHeaderFooter(1, 1), header);
    EXPECT_EQ(doc.IdOfRoot(header), 1);
    EXPECT_EQ(doc.IdOfRoot(footer), 2);
    EXPECT_EQ(doc.GetRootEntry(header), doc.GetRootEntry(header));
    EXPECT_EQ(doc.GetRootEntry(&doc.GetBody()), nullptr);
    EXPECT_EQ(doc.IdOfRoot(&doc.GetBody()), 0);
}

TEST(DocumentRoot, TrailingSectionIsMadeOnceAndSharesHeadersAndFooters) {
    SimpleFlowDocument doc;
    DocumentSection* header = doc.GetCurrentSection().GetOrAddHeaderFooter(1, 3);
    DocumentSection& trailing = doc.GetOrAddTrailingSection();
    EXPECT_EQ(&doc.GetOrAddTrailingSection(), &trailing);
    EXPECT_EQ(doc.GetBody().LastChild(), &trailing);
    EXPECT_EQ(trailing.GetPageBreakType(), 4);
    EXPECT_EQ(trailing.GetHeaderFooter(1, 3), header);
    EXPECT_EQ(trailing.GetHeaderFooter(2, 1), nullptr);
}

TEST(DocumentRoot, SignalsCarryTheLocaleAndTheMetadata) {
    SimpleFlowDocument doc;
    TestSupport::RecordingContentHandler quiet;
    doc.SetDefaultLocale(StringRef());
    doc.EmitDocumentSignals(quiet);
    EXPECT_TRUE(quiet.GetCalls().empty());

    doc.SetDefaultLocale("en-US");
    WorkerVarDict::PutString(doc.GetMetadata(), "title", "T");
    TestSupport::RecordingContentHandler handler;
    doc.EmitDocumentSignals(handler);
    const TestSupport::RecordingContentHandler::Calls expected = {
        "HandleSignal \"{{lang}}en-US\"",
        "HandleSignal \"{{metadata}}{\"title\":\"T\"}\"",
    };
    EXPECT_EQ(handler.GetCalls(), expected);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
