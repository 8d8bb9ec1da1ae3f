// The used characters of runs and documents: pieces by box-font coverage, mathematical text
// under its key, symbols under the symbol key, the fills of tab stops, and a document collection
// that starts from an empty map.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FontSupport/CodePointSet.h"
#include "Layout/FlowDocument/Model/ListItemInfo.h"
#include "Layout/FlowDocument/Model/ListStyle.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Styles/SimpleParagraphStyle.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Layout/FlowDocument/Styles/UsedCharacterMap.h"
#include "Layout/FlowDocument/Text/Private/CoverageSegments.h"
#include "Layout/FlowDocument/Text/Private/UsedCharacterCollection.h"

namespace qel {
namespace Layout {
namespace {

std::string Used(UsedCharacterMap& map, const char* key) {
    // Looking up a key adds it when it is absent, so an empty result does not tell a missing entry
    // from an empty one. In the text form the end of a range is exclusive: 'a' and 'b' print as
    // U+61-63, while a single code point prints alone.
    return map.FindOrAdd(key).m_code_points.ToString().AsStringRef().ToString();
}

TEST(UsedCharacters, PiecesFollowBoxCoverageAndSymbols) {
    FontSupport::CodePointSet box;
    // Only 'a' and 'b' are covered by the box font, so they come out as kind 1, other letters as
    // kind 0 and the arrow U+2192 as kind 2.
    const std::uint32_t covered[] = {'a', 'b'};
    box.AddCodePoints(covered, 2);
    struct Case {
        const char* text;
        std::vector<std::pair<std::int32_t, std::string>> pieces;
    };
    // In the first case the space after "ab" stays in the kind 1 piece although the box set does
    // not hold it. In the second there is no piece before the space, so it forms one of kind 0.
    // Empty text gives no pieces at all.
    const Case cases[] = {
        // A space joins the piece before it, whatever its kind.
        {"ab x\xE2\x86\x92 y", {{1, "ab "}, {0, "x"}, {2, "\xE2\x86\x92 "}, {0, "y"}}},
        {" a", {{0, " "}, {1, "a"}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::int32_t, std::string>> pieces;
        for (const CoverageSegment& piece : SegmentByCoverage(c.text, &box)) {
            pieces.emplace_back(piece.m_kind, piece.m_text.ToString());
        }
        EXPECT_EQ(c.pieces, pieces) << c.text;
    }
    // Without a box set nothing counts as covered, and the same "ab" is a single piece of kind 0.
    EXPECT_EQ(1u, SegmentByCoverage("ab", nullptr).size());
    EXPECT_EQ(0, SegmentByCoverage("ab", nullptr)[0].m_kind);
}

TEST(UsedCharacters, RunsRecordMathSymbolsAndTabFillsButNotBoxText) {
    UsedCharacterMap map;
    SimpleTextStyle style;
    style.SetFontFace("Arial");
    FontSupport::CodePointSet box;
    const std::uint32_t covered[] = {'z'};
    box.AddCodePoints(covered, 1);
    // The style argument is ignored, so this box set answers for every style. The lambda holds a
    // reference to it, so the set has to outlive the calls below.
    const BoxCoverageOf box_coverage = [&box](const iTextStyle&) { return &box; };

    SimpleParagraphStyle paragraph;
    std::int32_t position = 0;
    for (const char* fill : {".", "-"}) {
        // The position is raised before it is used, which puts the stops at 720 and 1440.
        Tab tab(position += 720);
        tab.SetFillString(fill);
        paragraph.AddTabStop(tab);
    }
    // The text holds one tab, yet the fills of both stops are recorded: '-' and '.' print as
    // U+2D-2F. The tab itself leaves no entry, and 'z' is missing from the Arial set because the
    // box font covers it.
    CollectRunCharacters(map, "a\tbz\xE2\x86\x92", style, &paragraph, box_coverage);
    EXPECT_EQ("U+2D-2F,U+61-63", Used(map, "Arial"));
    EXPECT_EQ("U+2192", Used(map, "Arial_SYM"));

    // Mathematical text goes in its mathematical form under the "_MATH" key.
    style.SetTextClass(5);
    // 'A' is recorded as U+1D670, the mathematical monospace capital, and not as U+41. No
    // paragraph style is passed, so there are no tab stops to take fills from.
    CollectRunCharacters(map, "A", style, nullptr, box_coverage);
    EXPECT_EQ("U+1D670", Used(map, "Arial_MATH"));
}

TEST(UsedCharacters, ADocumentCollectionStartsFromAnEmptyMap) {
    SimpleFlowDocument document;
    SimpleParagraph* paragraph = document.AddParagraph();
    paragraph->AddTextRun("hi");
    UsedCharacterMap map;
    const std::uint32_t stale[] = {'q'};
    // An entry left over from an earlier use of the map. The collection has to drop its contents,
    // or characters of another document would be counted as used.
    map.FindOrAdd("Stale").m_code_points.AddCodePoints(stale, 1);
    CollectDocumentCharacters(map, {&document.GetBody()}, nullptr);
    EXPECT_EQ("", Used(map, "Stale"));
    const iTextStyle* style = paragraph->FirstChild()->AsConst<iTextRun>()->GetTextStyle();
    ASSERT_NE(nullptr, style);
    // 'h' and 'i' are U+68 and U+69; the range ends before U+6A. The key is computed from the
    // run's own style, so the test does not depend on the name of the default font.
    EXPECT_EQ("U+68-6A", Used(map, FontKeyForStyle(*style, 0).AsStringRef().ToString().c_str()));
}

TEST(UsedCharacters, FootnoteAndEndnoteTextIsCollectedWithTheBody) {
    SimpleFlowDocument document;
    SimpleParagraph* body = document.AddParagraph();
    body->AddTextRun("b");
    const std::pair<SimpleGroup*, const char*> notes[] = {
        {&document.SpecialFootnoteContent(0), "f"}, {&document.SpecialEndnoteContent(2), "e"}};
    // The notes lie outside the body group and get default paragraphs of their own. Passing just
    // the body as root, as the test above does, would not reach them.
    for (const auto& note : notes) {
        note.first
            ->Create<SimpleParagraph>(ChildPosition::AtEnd(),
                                      document.GetStyleManager().CreateParagraphStyle())
            ->AddTextRun(note.second);
    }
    UsedCharacterMap map;
    // The roots take in the body and both kinds of notes. All three texts share one font key, so
    // 'b', 'e' and 'f' end up in one set: U+62 alone, then U+65 and U+66 as a range.
    CollectDocumentCharacters(map, DocumentCharacterRoots(document), nullptr);
    const iTextStyle* style = body->FirstChild()->AsConst<iTextRun>()->GetTextStyle();
    ASSERT_NE(nullptr, style);
    EXPECT_EQ("U+62,U+65-67",
              Used(map, FontKeyForStyle(*style, 0).AsStringRef().ToString().c_str()));
}

TEST(UsedCharacters, AListItemRecordsItsSymbolInItsSymbolStyle) {
    SimpleFlowDocument document;
    auto list_style = std::make_shared<SimpleListStyle>();
    SimpleListStyleLevel& level = list_style->GetOrCreateLevel(0);
    level.SetOrdered(true);
    // The item's number replaces {0}, which makes the first symbol "1#". The paragraph has no text
    // run, so whatever is collected comes from that symbol.
    level.SetFormat("{0}#");
    SimpleParagraph* paragraph = document.AddParagraph();
    SimpleListItemInfo& item = paragraph->JoinList(1, list_style);
    UsedCharacterMap map;
    CollectDocumentCharacters(map, {&document.GetBody()}, nullptr);
    const iTextStyle* style = item.GetSymbolStyle(0);
    // The symbol has its own style, apart from any run's, and the font key has to be made from
    // that one.
    ASSERT_NE(nullptr, style);
    // "1#": U+23 and U+31.
    EXPECT_EQ("U+23,U+31", Used(map, FontKeyForStyle(*style, 0).AsStringRef().ToString().c_str()));
}

}  // namespace
}  // namespace Layout
}  // namespace qel
