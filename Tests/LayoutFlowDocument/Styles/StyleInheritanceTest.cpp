// Style inheritance: lookups through the ancestry and the store's default, refused cycles and
// bounded walks, the shared indexes, the resolved flag word, and the inheriting text and
// paragraph styles' own operations (copies, copy-on-write borders and tab stops, anonymous
// bases, bases by name).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/Styles/FrugalStyleManager.h"
#include "Layout/FlowDocument/Styles/InheritableParagraphStyle.h"
#include "Layout/FlowDocument/Styles/Private/InheritableTextStyle.h"
#include "Layout/FlowDocument/Styles/SimpleBorder.h"
#include "Layout/FlowDocument/Styles/SimpleBoxBorder.h"

namespace qel {
namespace Layout {
namespace {

// The parents of a style as a list.
std::vector<const iInheritableStyle*> ParentsOf(const iInheritableStyle& style) {
    const StyleParents parents = style.GetParents();
    return std::vector<const iInheritableStyle*>(parents.begin(), parents.end());
}

TEST(InheritableStyle, UnsetPropertiesComeFromTheNearestAncestorThenTheDefault) {
    FrugalStyleManager store;
    InheritableTextStyle fresh(&store);
    EXPECT_EQ(fresh.GetFontFace(), StringRef("Arial"));
    EXPECT_EQ(fresh.GetFontSize(), 11.0);
    EXPECT_EQ(fresh.GetFlags(), store.GetDefaultTextStyle().GetFlags());

    // Parents [a, b], a's parent c: c and b both set the size, c's wins (depth first).
    InheritableTextStyle a(&store);
    InheritableTextStyle b(&store);
    InheritableTextStyle c(&store);
    InheritableTextStyle child(&store);
    c.SetFontSize(20);
    c.SetItalic(true);
    b.SetFontSize(30);
    b.SetBold(true);
    a.AddBase(c, 1, 0);
    child.AddBase(a, 1, 0);
    child.AddBase(b, 1, 1);
    EXPECT_EQ(child.GetFontSize(), 20.0);
    EXPECT_TRUE(child.GetBold());
    EXPECT_TRUE(child.GetItalic());
    EXPECT_EQ(child.FindStyleWithProperty(kIndexFontSize), &c);
    EXPECT_EQ(child.FindStyleWithProperty(kIndexLocale), nullptr);
    EXPECT_EQ(child.GetSetPropertyMask(false), 0u);
    EXPECT_EQ(child.GetSetPropertyMask(true),
              (1u << kIndexFontSize) | (1u << kIndexItalic) | (1u << kIndexBold));
    // Nothing is cached: a change of an ancestor shows at once.
    c.SetFontSize(25);
    EXPECT_EQ(child.GetFontSize(), 25.0);
}

TEST(InheritableStyle, ParentsAreInsertedRemovedAndRefusedAsTheListRules) {
    FrugalStyleManager store;
    InheritableTextStyle style(&store);
    InheritableTextStyle p(&store);
    InheritableTextStyle q(&store);
    InheritableTextStyle r(&store);
    InheritableTextStyle descendant(&store);
    descendant.AddBase(style, 1, 0);

    style.AddParent(&p, 0, 0);
    style.AddParent(&q, 0, 0);
    // The second based-on parent replaces the first at the front.
    EXPECT_EQ(ParentsOf(style), (std::vector<const iInheritableStyle*>{&q}));
    EXPECT_EQ(style.GetBaseStyle(0), &q);
    EXPECT_EQ(style.GetBaseStyle(1), nullptr);
    style.AddParent(&r, 1, 100);
    style.AddParent(&p, 1, 1);
    style.AddParent(&r, 1, 0);
    EXPECT_EQ(ParentsOf(style), (std::vector<const iInheritableStyle*>{&r, &q, &p, &r}));

    // Itself or a style inheriting from it: nothing changes.
    style.AddParent(&style, 1, 0);
    style.AddParent(&descendant, 1, 0);
    EXPECT_EQ(style.GetParents().m_count, 4u);

    // Only the first of two entries goes; a style that is not a parent changes nothing.
    style.RemoveParent(&r);
    style.RemoveParent(&descendant);
    EXPECT_EQ(ParentsOf(style), (std::vector<const iInheritableStyle*>{&q, &p, &r}));
    // The based-on parent leaves the list, its reference stays.
    style.RemoveBaseOfKind(0);
    EXPECT_EQ(ParentsOf(style), (std::vector<const iInheritableStyle*>{&p, &r}));
    EXPECT_EQ(style.GetBaseStyle(0), &q);

    // A plain style has no inheritance side and is not taken.
    EXPECT_FALSE(style.AddBase(SimpleTextStyle(), 1, 0));
    EXPECT_EQ(style.GetParents().m_count, 2u);
}

TEST(InheritableStyle, BasesByNameCutTheListAndPreferParagraphStyles) {
    FrugalStyleManager store;
    const StyleHandle text_x = store.GetOrAddNamedTextStyle("X");
    const StyleHandle paragraph_x = store.GetOrAddNamedParagraphStyle("X");
    const StyleHandle text_only = store.GetOrAddNamedTextStyle("T");
    InheritableTextStyle style(&store);
    InheritableTextStyle p(&store);
    InheritableTextStyle q(&store);
    InheritableTextStyle r(&store);
    p.SetName("P");
    style.AddBase(p, 1, 0);
    style.AddBase(q, 1, 1);
    style.AddBase(r, 1, 2);

    EXPECT_TRUE(style.SetPropertyAt(kPropBases, PropertyValue::String("X"), 1));
    EXPECT_EQ(ParentsOf(style),
              (std::vector<const iInheritableStyle*>{&p, paragraph_x.Resolve()->GetInheritance()}));
    EXPECT_EQ(style.GetBaseName(), StringRef("P"));
    EXPECT_TRUE(style.SetPropertyAt(kPropBases, PropertyValue::String("T"), 2));
    EXPECT_EQ(style.GetParents().m_count, 3u);
    EXPECT_EQ(style.GetParents().m_data[2], text_only.ResolveText()->GetInheritance());
    // An unknown name leaves the list cut; a value that is not a string is taken and ignored.
    EXPECT_TRUE(style.SetPropertyAt(kPropBases, PropertyValue::String("nobody"), 1));
    EXPECT_EQ(ParentsOf(style), (std::vector<const iInheritableStyle*>{&p}));
    EXPECT_TRUE(style.SetPropertyAt(kPropBases, PropertyValue::Number(1), 0));
    EXPECT_EQ(style.GetParents().m_count, 1u);
    EXPECT_EQ(text_x.ResolveText()->GetName(), StringRef("X"));
}

TEST(InheritableStyle, SharedIndexesAndClearingBringBackTheInheritedValues) {
    FrugalStyleManager store;
    InheritableTextStyle parent(&store);
    InheritableTextStyle style(&store);
    parent.SetAllCaps(true);
    parent.SetFontSize(14);
    style.AddBase(parent, 1, 0);
    EXPECT_TRUE(style.GetAllCaps());
    // SmallCaps shares AllCaps' index: the style's own AllCaps (false) now answers.
    style.SetSmallCaps(true);
    EXPECT_FALSE(style.GetAllCaps());
    EXPECT_TRUE(style.GetSmallCaps());

    style.SetFontSize(20);
    style.ClearProperty(kIndexFontSize);
    EXPECT_EQ(style.GetFontSize(), 14.0);
    style.SetFontSize(20);
    EXPECT_TRUE(style.SetProperty(kPropFontSize, PropertyValue::Empty()));
    EXPECT_EQ(style.GetFontSize(), 14.0);
    style.ClearProperties(0xffffffffu, 0xffffffffu);
    EXPECT_TRUE(style.GetAllCaps());
    EXPECT_EQ(style.GetSetPropertyMask(false), 0u);

    // An empty face is refused before anything is marked.
    EXPECT_THROW(style.SetFontFace(StringRef()), LayoutAssertException);
    EXPECT_FALSE(style.IsPropertySet(kIndexFontFamily));
}

TEST(InheritableStyle, TheFlagWordResolvesPerGroupAndKeepsTheOwnPreciseMetrics) {
    FrugalStyleManager store;
    InheritableTextStyle parent(&store);
    parent.SetBold(true);
    parent.SetKerning(true);
    InheritableTextStyle style(&store);
    style.AddBase(parent, 1, 0);
    style.SetUsePreciseAscender(true);
    style.SetItalic(true);
    style.SetKerning(false);
    const std::uint32_t resolved = style.GetFlags();
    EXPECT_EQ(resolved & (kTextBold | kTextItalic | kTextKerning), kTextBold | kTextItalic);
    EXPECT_NE(resolved & kTextUsePreciseAscender, 0u);
    EXPECT_EQ(resolved & kTextUsePreciseDescender, 0u);

    // Every group set here: the own word as stored.
    style.SetBold(false);
    style.SetAllCaps(false);
    style.SetContextualAlternatives(true);
    style.SetFlowDirection(1);
    style.SetStandardLigatures(true);
    style.SetRightToLeft(false);
    style.SetStrikethrough(false);
    style.SetSuperscript(false);
    EXPECT_EQ(style.GetSetPropertyMask(false) & kFlagGroupIndexes, kFlagGroupIndexes);
    EXPECT_EQ(style.GetFlags(), kTextItalic | kTextContextualAlternatives | kTextDirection1 |
                                    kTextStandardLigatures | kTextUsePreciseAscender);
    // Bold unset again: resolved, the precise-ascender bit still the style's.
    style.ClearProperty(kIndexBold);
    EXPECT_EQ(style.GetFlags() & (kTextBold | kTextUsePreciseAscender),
              kTextBold | kTextUsePreciseAscender);
    EXPECT_TRUE(style.GetBold());
}

TEST(InheritableStyle, CopiesDropAParentThatWouldMakeTheStyleItsOwnAncestor) {
    FrugalStyleManager store;
    InheritableTextStyle base(&store);
    InheritableTextStyle other(&store);
    InheritableTextStyle child(&store);
    child.AddBase(base, 0, 0);
    child.AddBase(other, 1, 1);
    child.SetBold(true);
    base.CopyFrom(child);
    EXPECT_EQ(ParentsOf(base), (std::vector<const iInheritableStyle*>{&other}));
    EXPECT_EQ(base.GetBaseStyle(0), nullptr);
    EXPECT_TRUE(base.GetBold());
    InheritableTextStyle copy(&store, child);
    EXPECT_EQ(ParentsOf(copy), (std::vector<const iInheritableStyle*>{&base, &other}));
    EXPECT_EQ(copy.GetBaseStyle(0), &base);
}

TEST(InheritableStyle, WalksOfHugeAncestriesEnd) {
    FrugalStyleManager store;
    // A chain of 100,000 styles, built from the top so that each base is taken: lookups end,
    // answering from the default past the budget.
    constexpr int kChain = 100000;
    std::vector<std::unique_ptr<InheritableTextStyle>> chain;
    for (int i = 0; i < kChain; ++i) {
        chain.push_back(std::make_unique<InheritableTextStyle>(&store));
        if (i > 0) {
            chain[i - 1]->AddBase(*chain[i], 1, 0);
        }
    }
    chain.back()->SetFontSize(30);
    EXPECT_EQ(chain[kChain - 100]->GetFontSize(), 30.0);
    EXPECT_EQ(chain.front()->GetFontSize(), 11.0);
    EXPECT_EQ(chain.front()->GetSetPropertyMask(true), 0u);
    EXPECT_EQ(chain.front()->GetFlags(), store.GetDefaultTextStyle().GetFlags());
    // Closing the chain into a ring is refused: the walk that would find the cycle runs out.
    chain.back()->AddBase(*chain.front(), 1, 0);
    EXPECT_EQ(chain.back()->GetParents().m_count, 0u);

    // The same by name through the store, longer than the budget.
    constexpr int kNamed = 1000;
    std::vector<iTextStyle*> named;
    for (int i = 0; i < kNamed; ++i) {
        named.push_back(store.GetOrAddNamedTextStyle("S" + std::to_string(i)).ResolveText());
    }
    for (int i = 0; i + 1 < kNamed; ++i) {
        named[i]->SetPropertyAt(kPropBases, PropertyValue::String("S" + std::to_string(i + 1)), 0);
    }
    named.back()->SetItalic(true);
    EXPECT_TRUE(named[kNamed - 10]->GetItalic());
    EXPECT_FALSE(named.front()->GetItalic());
    named.back()->SetPropertyAt(kPropBases, PropertyValue::String("S0"), 0);
    EXPECT_EQ(named.back()->GetInheritance()->GetParents().m_count, 0u);

    // A diamond of 40 levels built from the top (each level lists the next one twice): a walk
    // of the whole would visit 2^40 styles.
    constexpr int kLevels = 40;
    std::vector<std::unique_ptr<InheritableParagraphStyle>> levels;
    for (int i = 0; i < kLevels; ++i) {
        levels.push_back(std::make_unique<InheritableParagraphStyle>(&store));
        if (i > 0) {
            levels[i - 1]->AddBase(*levels[i], 1, 0);
            levels[i - 1]->AddBase(*levels[i], 1, 1);
        }
    }
    levels.back()->SetKeepWithNext(true);
    EXPECT_TRUE(levels.front()->GetKeepWithNext());
    EXPECT_EQ(levels.front()->GetStartIndent(), 0.0);
    EXPECT_FALSE(levels.front()->GetBold());
    EXPECT_NE(levels.front()->GetSetPropertyMask(true) & (std::uint64_t{1} << kIndexKeepWithNext),
              0u);
    // Adding the top below the bottom would be a cycle, and the walk that would tell runs out:
    // refused either way.
    levels.back()->AddBase(*levels.front(), 1, 0);
    EXPECT_EQ(levels.back()->GetParents().m_count, 0u);
}

TEST(InheritableTextStyle, CopiesSetWhatTheSourceSetsOrWhatDiffers) {
    FrugalStyleManager store;
    SimpleTextStyle plain;
    plain.SetFontFace("Courier");
    InheritableTextStyle parent(&store);
    InheritableTextStyle style(&store);
    style.AddBase(parent, 1, 0);
    style.CopyFrom(plain);
    EXPECT_EQ(style.GetParents().m_count, 0u);
    EXPECT_EQ(style.GetSetPropertyMask(false), 0xFFFFFFu);
    EXPECT_EQ(style.GetFontSize(), 12.0);

    // Equal to the default in everything: nothing is set.
    InheritableTextStyle same(&store, store.GetDefaultTextStyle());
    EXPECT_EQ(same.GetSetPropertyMask(false), 0u);

    // Automatic black over inherited black that is not automatic: equal, not copied.
    InheritableTextStyle black(&store);
    black.SetColor(0xff000000u, false);
    InheritableTextStyle source(&store);
    source.AddBase(black, 1, 0);
    source.SetColor(0xff000000u, true);
    source.SetBold(true);
    InheritableTextStyle copy(&store, source);
    EXPECT_EQ(copy.GetSetPropertyMask(false), 1u << kIndexBold);
    EXPECT_FALSE(copy.GetColor().m_auto);
    EXPECT_TRUE(copy.Equals(source));
    EXPECT_TRUE(copy.GetName().IsEmpty());
}

TEST(InheritableTextStyle, MutableTextBorderAndAnonymousBasesAreTheStylesOwn) {
    FrugalStyleManager store;
    InheritableTextStyle parent(&store);
    parent.GetMutableTextBorder().SetThickness(40);
    InheritableTextStyle style(&store);
    style.AddBase(parent, 1, 0);
    EXPECT_EQ(style.GetTextBorder().GetThickness(), 40);
    iBorder& own = style.GetMutableTextBorder();
    EXPECT_EQ(own.GetThickness(), 0);
    EXPECT_EQ(&style.GetTextBorder(), &own);
    EXPECT_TRUE(style.IsPropertySet(kIndexTextBorder));

    // An anonymous base goes before the first parent, and is filled through what is returned.
    iSettableProperties* base = style.GetSubProperties(kPropBases, 0);
    ASSERT_NE(base, nullptr);
    ASSERT_EQ(style.GetParents().m_count, 2u);
    EXPECT_EQ(style.GetParents().m_data[1], &parent);
    EXPECT_NE(style.GetParents().m_data[0]->GetParagraphStyleView(), nullptr);
    base->SetProperty(kPropFontSize, PropertyValue::Number(18));
    EXPECT_EQ(style.GetFontSize(), 18.0);
    EXPECT_EQ(store.GetParagraphStyleCount(), 1);
}

TEST(InheritableParagraphStyle, TabStopsAndBordersAreCopiedBeforeTheyChange) {
    FrugalStyleManager store;
    InheritableParagraphStyle parent(&store);
    parent.AddTabStop(Tab(100));
    parent.AddTabStop(Tab(300));
    parent.GetMutableBorders().MutableBorder(0).SetThickness(20);
    InheritableParagraphStyle style(&store);
    style.AddBase(parent, 1, 0);
    EXPECT_TRUE(style.HasBorders());
    EXPECT_EQ(style.GetTabStops().size(), 2u);

    style.AddTabStop(Tab(200));
    ASSERT_EQ(style.GetTabStops().size(), 3u);
    EXPECT_EQ(style.GetTabStops()[1].GetPosition(), 200);
    EXPECT_TRUE(style.IsPropertySet(kIndexTabStops));
    EXPECT_EQ(parent.GetTabStops().size(), 2u);
    InheritableParagraphStyle lonely(&store);
    lonely.AddTabStop(Tab(50));
    EXPECT_EQ(lonely.GetTabStops().size(), 1u);

    iBoxBorder& borders = style.GetMutableBorders();
    EXPECT_EQ(borders.GetBorder(0).GetThickness(), 20);
    borders.MutableBorder(0).SetThickness(60);
    EXPECT_EQ(parent.GetBorders().GetBorder(0).GetThickness(), 20);
    lonely.GetMutableBorders();
    EXPECT_TRUE(lonely.HasBorders());
    EXPECT_EQ(lonely.GetBorders().GetBorder(0).GetThickness(), 0);
}

TEST(InheritableParagraphStyle, TheLineHeightIndexCoversValueAndMode) {
    FrugalStyleManager store;
    InheritableParagraphStyle parent(&store);
    parent.SetLineHeightAtLeast(20);
    parent.SetLineHeightMultiple(1.5);
    InheritableParagraphStyle child(&store);
    child.AddBase(parent, 1, 0);
    child.SetLineHeightExactly(14);
    EXPECT_EQ(child.GetLineHeightAtLeast(), 14.0);
    EXPECT_EQ(child.GetLineHeightMode(), 3);
    EXPECT_EQ(child.GetLineHeightMultiple(), 1.5);
    EXPECT_EQ(parent.GetLineHeightMode(), 2);
}

TEST(InheritableParagraphStyle, CopiesFromPlainAndInheritingSources) {
    FrugalStyleManager store;
    InheritableParagraphStyle bordered_parent(&store);
    bordered_parent.GetMutableBorders().MutableBorder(1).SetThickness(8);
    InheritableParagraphStyle style(&store);
    style.AddBase(bordered_parent, 1, 0);
    SimpleParagraphStyle plain;
    plain.SetFontFace("Times");
    plain.SetStartIndent(5);
    style.CopyParagraphFrom(plain);
    EXPECT_EQ(style.GetParents().m_count, 0u);
    EXPECT_EQ(style.GetSetPropertyMask(false), (std::uint64_t{1} << 53) - 1);
    EXPECT_EQ(style.GetStartIndent(), 5.0);
    EXPECT_FALSE(style.HasBorders());

    // Made from a source with borders over a parent without them: own borders.
    InheritableParagraphStyle bare(&store);
    InheritableParagraphStyle with_borders(&store);
    with_borders.AddBase(bare, 1, 0);
    with_borders.GetMutableBorders().MutableBorder(2).SetThickness(12);
    InheritableParagraphStyle bordered(&store, with_borders);
    EXPECT_TRUE(bordered.IsPropertySet(kIndexBorders));
    EXPECT_TRUE(bordered.HasBorders());
    EXPECT_EQ(bordered.GetBorders().GetBorder(2).GetThickness(), 12);
}

TEST(InheritableParagraphStyle, ASourceWithoutBordersOverInheritedOnesStaysWithout) {
    FrugalStyleManager store;
    InheritableParagraphStyle bordered_parent(&store);
    bordered_parent.GetMutableBorders().MutableBorder(0).SetThickness(8);
    InheritableParagraphStyle source(&store);
    source.AddBase(bordered_parent, 1, 0);
    source.SetStartIndent(3);
    source.RemoveBorders();
    ASSERT_FALSE(source.HasBorders());

    // A copy takes the source's parent, whose borders it would show: it records "no borders".
    InheritableParagraphStyle made(&store, source);
    EXPECT_FALSE(made.HasBorders());
    EXPECT_TRUE(made.IsPropertySet(kIndexBorders));
    EXPECT_TRUE(made.ParagraphEquals(source));
    InheritableParagraphStyle assigned(&store);
    assigned.CopyParagraphFrom(source);
    EXPECT_FALSE(assigned.HasBorders());
    EXPECT_TRUE(assigned.ParagraphEquals(source));
}

TEST(DefaultInheritableParagraphStyle, EveryIndexIsSetAndStaysSet) {
    FrugalStyleManager store;
    iParagraphStyle& fallback = store.GetDefaultParagraphStyle();
    for (std::int32_t index = 0; index <= 52; ++index) {
        EXPECT_TRUE(fallback.IsPropertySet(index)) << index;
    }
    EXPECT_FALSE(fallback.IsPropertySet(53));
    fallback.ClearProperty(kIndexFontSize);
    fallback.ClearProperties(0xffffffffu, 0xffffffffu);
    EXPECT_TRUE(fallback.IsPropertySet(kIndexFontSize));
    EXPECT_EQ(fallback.GetFontSize(), 11.0);
    EXPECT_TRUE(fallback.SetProperty(kPropFontSize, PropertyValue::Empty()));
    EXPECT_EQ(fallback.GetFontSize(), 11.0);

    // Copying in keeps every index and takes the values.
    SimpleParagraphStyle plain;
    plain.SetFontFace("Times");
    plain.SetKeepWithNext(true);
    store.SetDefaultParagraphStyle(plain);
    EXPECT_EQ(fallback.GetFontFace(), StringRef("Times"));
    EXPECT_EQ(fallback.GetFontSize(), 12.0);
    EXPECT_TRUE(fallback.GetKeepWithNext());
    EXPECT_EQ(fallback.GetInheritance()->GetSetPropertyMask(false), (std::uint64_t{1} << 53) - 1);
    InheritableParagraphStyle fresh(&store);
    EXPECT_TRUE(fresh.GetKeepWithNext());
}

}  // namespace
}  // namespace Layout
}  // namespace qel
