// Small routines of the document model: finding an element's path again as the tree changes,
// the order of resource keys, capitals for display and the length of a placed glyph run.
#include <gtest/gtest.h>

#include <vector>

#include "Common/StdStringStream.h"
#include "Layout/FlowDocument/Lines/Private/TextDisplay.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/Private/ElementLocator.h"
#include "Layout/FlowDocument/Model/Private/ElementPath.h"
#include "Layout/FlowDocument/Model/Private/ResourceKey.h"
#include "Layout/FlowDocument/Model/SimpleBox.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"

namespace qel {
namespace Layout {
namespace {

// Checks four separate helpers by building a small input in place and then changing it step by
// step. The locator test looks up the same run in a real tree after it is built, after a move and
// after a removal. The two text tests keep one style alive and alter settings between calls, so
// their statements cannot be reordered freely. The key test is a plain table of pairs.
TEST(ElementLocator, FindsItsTargetAgainAfterTheTreeChanges) {
    SimpleFlowDocument doc;
    SimpleParagraph* first = doc.AddParagraph();
    SimpleBox* box = doc.GetCurrentSection().AddBox(ChildPosition::AtEnd());
    SimpleParagraph* inner = box->InsertParagraph(StyleHandle(), ChildPosition::AtEnd());
    SimpleTextRun* run = inner->AddTextRun("x");

    EXPECT_TRUE(ElementLocator(doc, nullptr).LocateElement().empty());
    EXPECT_TRUE(IsValidPath({}));
    // A path with a single entry has nothing above that entry, so the answer is null.
    EXPECT_EQ(ParentNodeOfPath({first}), nullptr);

    // A run inside a paragraph is met only by the walk that goes everywhere.
    ElementLocator locator(doc, run);
    EXPECT_EQ(locator.LocateElement(), ElementPath(run));
    EXPECT_EQ(ParentNodeOfPath(locator.GetCachedPath()), inner);
    ElementLocator paragraph_locator(doc, inner);
    EXPECT_EQ(paragraph_locator.LocateElement(), ElementPath(inner));

    // The middle entry moves to another node: the path is invalid and found again.
    const std::vector<iContentElement*> before = locator.GetCachedPath();
    doc.GetCurrentSection().MoveChild(box, first, ChildPosition::AtEnd());
    // The run is still inside inner and inner inside box; only the link above box has changed. A
    // check of the run's direct parent alone would miss this.
    EXPECT_FALSE(IsValidPath(before));
    EXPECT_EQ(locator.LocateElement(), ElementPath(run));
    EXPECT_NE(locator.GetCachedPath(), before);

    // A target that leaves the tree is found nowhere.
    inner->RemoveChild(run, nullptr);
    // The run is detached but still exists here. It is destroyed after the last lookup because the
    // locator still has it as its target.
    EXPECT_TRUE(locator.LocateElement().empty());
    doc.DestroyElement(run);

    StoppingPath a{{first}, 0};
    StoppingPath b{{first, box}, 7};
    AssignPath(a, b);
    EXPECT_EQ(a.m_elements.size(), 2u);
    EXPECT_EQ(a.m_stop_mask, 7u);
    // b ends up with the one entry a had before, so the two vectors trade contents and b is not
    // left as it was.
    EXPECT_EQ(b.m_elements.size(), 1u);
}

TEST(ResourceKey, OrdersByNameThenNumber) {
    // A differing name decides before the number does, and numbers compare by value, so 2 comes
    // before 10. "Z" sorts before "AA", which alphabetical order would reverse. Equal keys give
    // false, as a strict ordering requires.
    const struct {
        ResourceKey m_a;
        ResourceKey m_b;
        bool m_less;
    } cases[] = {
        {{"A", 2}, {"A", 10}, true},
        {{"B", 1}, {"A", 9}, false},
        {{"A", 3}, {"A", 3}, false},
        {{"Z", 9}, {"AA", 0}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResourceKeyLess(c.m_a, c.m_b), c.m_less) << c.m_a.m_name << c.m_a.m_number;
    }
}

TEST(TextDisplay, AllCapitalsFollowTheFrenchRuleOnlyInLayoutMode1) {
    SimpleFlowDocument doc;
    SimpleTextStyle style;
    StdStringStream output;
    // A hex escape runs on over every following hex digit. Here t and the space end it, but a
    // letter from a to f placed directly after an escape would be swallowed.
    const StringRef text("\xC3\xA9t\xC3\xA9 \xC3\xBC");  // été ü
    EXPECT_EQ(ApplyAllCaps(text, output, style, doc).ToString(), text.ToString());
    style.SetAllCaps(true);
    style.SetLocale("fr-FR");
    EXPECT_EQ(ApplyAllCaps(text, output, style, doc).ToString(),
              "\xC3\x89T\xC3\x89 \xC3\x9C");  // ÉTÉ Ü
    doc.EnterLayoutMode1();
    // The French rule drops the accent of é but keeps the two dots of Ü. With fr-CA below, the
    // accents stay even in this mode.
    EXPECT_EQ(ApplyAllCaps(text, output, style, doc).ToString(), "ETE \xC3\x9C");
    style.SetLocale("fr-CA");
    EXPECT_EQ(ApplyAllCaps(text, output, style, doc).ToString(), "\xC3\x89T\xC3\x89 \xC3\x9C");
}

TEST(TextDisplay, ARunIsMeasuredToTheEndOfItsLastCountingGlyph) {
    SimpleTextStyle style;
    TestFixtures::PlacementSetUp setup;
    PlacementContext& context = setup.m_context;
    std::vector<PositionedGlyph> glyphs;
    char direction = 0;
    // Captures by reference and builds the span anew on each call, because assigning to glyphs may
    // move its storage and changes its size.
    auto extent = [&] {
        return RunExtent(GlyphSpan(glyphs.data(), static_cast<std::uint32_t>(glyphs.size())),
                         direction, style, context);
    };
    EXPECT_EQ(extent(), 0);
    glyphs = {{100, 50, 0, 30, 0, 0}, {130, 50, 1, 30, 0, 0}, {160, 50, -1, 99, 0, 0}};
    // The last glyph has -1 as its third value and does not count: 130 + 30 - 100 = 60. Counting
    // it would give 160 + 99 - 100 = 159.
    EXPECT_EQ(extent(), 60);
    direction = 'L';
    // With 'L' the start of the first glyph is not subtracted: 130 + 30 = 160.
    EXPECT_EQ(extent(), 160);
    context.m_line_direction = 3;
    // Line direction 3 measures along the second coordinate: 50 + 30 = 80.
    EXPECT_EQ(extent(), 80);
    direction = 0;
    context.m_line_direction = 2;
    style.SetXScaling(0.25);
    // 60 × 0.25 = 15; 0.5 × 5 = 2.5 rounds to 2.
    EXPECT_EQ(extent(), 15);
    glyphs = {{0, 0, 0, 5, 0, 0}};
    style.SetXScaling(0.5);
    EXPECT_EQ(extent(), 2);
    glyphs = {{0, 0, -1, 5, 0, 0}, {10, 0, -1, 5, 0, 0}};
    EXPECT_EQ(extent(), 0);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
