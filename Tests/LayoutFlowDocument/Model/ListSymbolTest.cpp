// The layout-time content of list paragraphs: the symbol and separator runs in front of the
// content, after a leading break, and as the tracked-change view and the level allow.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Layout/FlowDocument/Blocks/Private/MutableImage.h"
#include "Layout/FlowDocument/Lines/Private/MutableTextRun.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/ListItemInfo.h"
#include "Layout/FlowDocument/Model/ListStyle.h"
#include "Layout/FlowDocument/Model/Lists.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleImage.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Model/TrackedChanges.h"
#include "Layout/FlowDocument/Placement/Private/MutableSignal.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"

namespace qel {
namespace Layout {
namespace {

// A style of ten ordered decimal levels, each printing its own number and a tab after it.
ListStyleHandle DecimalStyle() {
    auto style = std::make_shared<SimpleListStyle>();
    for (std::int32_t i = 0; i < 10; ++i) {
        SimpleListStyleLevel& level = style->GetOrCreateLevel(i);
        level.SetOrdered(true);
        level.SetFormat("{" + std::to_string(i) + "}.");
    }
    return style;
}

class ListSymbols : public ::testing::Test {
protected:
    ListSymbols() { TestFixtures::WithoutBuiltInFonts(m_document); }

    SimpleParagraph* Item(std::int32_t level = 0) {
        SimpleParagraph* p = m_document.AddParagraph();
        p->JoinList(1, m_style).SetIndentationLevel(level);
        return p;
    }
    // The texts of the layout-time runs of the content, "<kind>" for signals and "#" for other
    // elements, with "*" before those of a list symbol, until the first document element.
    std::vector<std::string> Content(SimpleParagraph& p) {
        std::vector<std::string> texts;
        for (const iConstElement* e = p.MakeLayoutContent(m_setup.m_context);
             e != nullptr && MutableOf(e) != nullptr; e = e->Next()) {
            const MutableTextRun* run = e->AsConst<MutableTextRun>();
            const MutableSignal* signal = e->AsConst<MutableSignal>();
            const std::string text = run != nullptr ? run->GetRemainingText().ToString()
                                     : signal != nullptr
                                         ? "<" + std::to_string(signal->GetKind()) + ">"
                                         : "#";
            const bool symbol = (MutableOf(e)->GetFlags() & MutableTextRun::kListSymbol) != 0;
            texts.push_back(symbol ? "*" + text : text);
        }
        return texts;
    }

    SimpleFlowDocument m_document;
    TestFixtures::PlacementSetUp m_setup{&m_document};
    ListStyleHandle m_style = DecimalStyle();
};

TEST_F(ListSymbols, TheSymbolAndItsSeparatorGoBeforeTheContent) {
    SimpleParagraph* p = Item();
    p->AddTextRun("text");
    EXPECT_EQ(Content(*p), (std::vector<std::string>{"*1.", "*<2>", "text"}));
    // Without content the symbol stands alone.
    EXPECT_EQ(Content(*Item()), (std::vector<std::string>{"*2.", "*<2>"}));
    // A paragraph outside lists has its content only.
    SimpleParagraph* plain = m_document.AddParagraph();
    plain->AddTextRun("x");
    EXPECT_EQ(Content(*plain), (std::vector<std::string>{"x"}));
}

TEST_F(ListSymbols, TheSymbolIsSplitByFontCoverageAndItsSeparatorIsOneRun) {
    // An arrow is symbol text: in the label it is a run of its own, in the separator it stays
    // with the letter after it, in the separator's style.
    auto style = std::make_shared<SimpleListStyle>();
    SimpleListStyleLevel& level = style->GetOrCreateLevel(0);
    level.SetOrdered(true);
    level.SetFormat("{0}\xE2\x86\x92");
    level.SetSeparator("\xE2\x86\x92x");
    SimpleParagraph* p = m_document.AddParagraph();
    p->JoinList(2, style);
    p->AddTextRun("text");
    EXPECT_EQ(Content(*p),
              (std::vector<std::string>{"*1", "*\xE2\x86\x92", "*\xE2\x86\x92x", "text"}));
}

TEST_F(ListSymbols, TheTenthLevelAndExcludedItemsShowNoSymbol) {
    SimpleParagraph* deep = Item(9);
    deep->AddTextRun("deep");
    EXPECT_EQ(Content(*deep), (std::vector<std::string>{"deep"}));
    SimpleParagraph* excluded = Item();
    excluded->GetListInfo()->SetExcludedFromNumbering(true);
    excluded->AddTextRun("x");
    EXPECT_EQ(Content(*excluded), (std::vector<std::string>{"x"}));
}

TEST_F(ListSymbols, ASymbolFollowsALeadingBreakUnlessOnlyControlSignalsFollowIt) {
    SimpleParagraph* p = Item();
    p->InsertSignal(4, ChildPosition::AtEnd());
    SimpleTextRun* after = p->AddTextRun("after");
    EXPECT_EQ(Content(*p), (std::vector<std::string>{"<4>", "*1.", "*<2>"}));
    // The separator runs on into the content.
    const iConstElement* last = p->MakeLayoutContent(m_setup.m_context);
    while (MutableOf(last->Next()) != nullptr) {
        last = last->Next();
    }
    EXPECT_EQ(last->Next(), after);

    SimpleParagraph* bare = Item();
    bare->InsertSignal(4, ChildPosition::AtEnd());
    bare->InsertSignal(8, ChildPosition::AtEnd());
    EXPECT_EQ(Content(*bare), (std::vector<std::string>{"<4>"}));
}

TEST_F(ListSymbols, MarkedSymbolsShowAsTheTrackedChangeViewAsks) {
    struct Case {
        std::uint8_t kind;
        std::int32_t view;
        bool shown;
    };
    const Case cases[] = {{1, 0, false}, {1, 1, true},  {1, 2, true},
                          {2, 0, true},  {2, 1, false}, {2, 2, true}};
    SimpleTrackChangesManager& changes = m_document.GetTrackChangesManager();
    iAuthor& author = changes.GetOrCreateAuthor("A");
    std::int32_t list = 10;
    for (const Case& c : cases) {
        m_document.GetPaginationOptions().SetChangeView(c.view);
        SimpleParagraph* p = m_document.AddParagraph();
        p->JoinList(++list, m_style);
        changes.AddChange(c.kind, *p, &author, 10);
        EXPECT_EQ(Content(*p).size(), c.shown ? 2u : 0u) << int(c.kind) << " in view " << c.view;
    }
}

TEST_F(ListSymbols, ARenumberedItemShowsItsFormerSymbolBeforeTheNewOne) {
    SimpleTrackChangesManager& changes = m_document.GetTrackChangesManager();
    iAuthor& author = changes.GetOrCreateAuthor("A");
    SimpleParagraph* inserted = Item();
    SimpleParagraph* renumbered = Item();
    changes.AddChange(1, *inserted, &author, 10);
    inserted->GetListInfo()->GetList()->MarkChanged();
    const std::pair<std::int32_t, std::vector<std::string>> cases[] = {
        {0, {"*1.", "*<2>"}}, {1, {"*2.", "*<2>"}}, {2, {"*1.", "*2.", "*<2>"}}};
    for (const auto& c : cases) {
        m_document.GetPaginationOptions().SetChangeView(c.first);
        EXPECT_EQ(Content(*renumbered), c.second) << "view " << c.first;
    }
}

TEST_F(ListSymbols, AnAutomaticSymbolColourContrastsWithTheParagraphsBackground) {
    // The style of the first symbol run of the item's content.
    auto symbol_color = [&](SimpleParagraph& p) {
        const iConstElement* first = p.MakeLayoutContent(m_setup.m_context);
        const MutableTextRun* run = first != nullptr ? first->AsConst<MutableTextRun>() : nullptr;
        EXPECT_NE(run, nullptr);
        return run != nullptr ? run->GetTextStyle()->GetColor() : ColorValue{};
    };
    SimpleParagraph* plain = Item();
    plain->AddTextRun("text");
    const ColorValue on_white = symbol_color(*plain);
    EXPECT_TRUE(on_white.m_auto);
    EXPECT_EQ(on_white.m_color, 0xFF000000u);

    SimpleParagraph* dark = Item();
    dark->AddTextRun("text");
    dark->GetStyle().SetBackground(0xFF102030);
    for (int pass = 0; pass < 2; ++pass) {
        const ColorValue on_dark = symbol_color(*dark);
        EXPECT_FALSE(on_dark.m_auto);
        EXPECT_EQ(on_dark.m_color, 0xFFFFFFFFu);
    }
    // A colour that is not automatic is kept.
    SimpleParagraph* red = Item();
    red->AddTextRun("text");
    red->GetStyle().SetBackground(0xFF102030);
    red->GetStyle().SetColor(0xFFFF0000, false);
    EXPECT_EQ(symbol_color(*red).m_color, 0xFFFF0000u);
}

TEST_F(ListSymbols, APictureBulletStandsForTheSymbolScaledToItsFontSize) {
    SimpleImage* picture = m_document.GetCurrentSection().AddImage(ChildPosition::AtEnd());
    picture->SetWidth(50);
    picture->SetHeight(100);
    SimpleParagraph* p = Item();
    p->AddTextRun("text");
    p->GetStyle().SetFontSize(11);
    m_style->GetOrCreateLevel(0).SetBullet(picture);
    EXPECT_EQ(Content(*p), (std::vector<std::string>{"*#", "*<2>", "text"}));
    const MutableImage* bullet = p->MakeLayoutContent(m_setup.m_context)->AsConst<MutableImage>();
    ASSERT_NE(bullet, nullptr);
    // 0.944 x 11 pt = 10.384 pt, 415 units; the width keeps the proportion: 208 units.
    EXPECT_DOUBLE_EQ(bullet->GetHeight() * 40, 415);
    EXPECT_DOUBLE_EQ(bullet->GetWidth() * 40, 208);
    // The node keeps its own size.
    EXPECT_EQ(picture->GetHeight(), 100);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
