// Pagination descriptions: per-section descriptions found through parent sections, the expected
// page count, the written form, and the effective descriptions of headers and footers.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/PaginationDescription.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Tests/Common/SerializerCallLog.h"

namespace qel {
namespace Layout {
namespace {

// Checks how a page description is chosen for a section and what survives a copy or a write.
// Lookup starts at the section itself, climbs through its parents and ends at the default, and the
// tests compare addresses to prove which object was found. Entries are created on demand and
// belong to one pagination object. The fixture at the end adds a body description, from which
// headers and footers take their page size and most margins.
TEST(PaginationDescription, SectionsWithoutEntryTakeTheirParentsOrTheDefault) {
    PaginationDescription pagination;
    SimpleFlowDocument document;
    DocumentSection& parent = document.GetCurrentSection();
    // A header's parent is the section that made it, and so on up.
    DocumentSection* child = parent.GetOrAddHeaderFooter(1, 1);
    const DocumentSection* grandchild = child->GetOrAddHeaderFooter(2, 1);
    ASSERT_EQ(grandchild->GetParentSection(), child);
    ASSERT_EQ(child->GetParentSection(), &parent);
    const DocumentSection& other = document.AddSection();
    // Without any entry on the way up, this lookup reports null, whereas GetSectionDescription
    // falls back to the default and so can return a reference.
    EXPECT_EQ(pagination.FindSectionDescription(grandchild), nullptr);
    EXPECT_EQ(&pagination.GetSectionDescription(grandchild),
              &pagination.DefaultSectionDescription());

    // The first call creates the entry and later calls return the same one, as the address check
    // below shows.
    iSectionDescription& own = pagination.SectionDescriptionFor(&parent);
    own.SetPageWidth(100);
    EXPECT_EQ(&pagination.SectionDescriptionFor(&parent), &own);
    EXPECT_EQ(pagination.FindSectionDescription(grandchild), &own);
    EXPECT_EQ(&pagination.GetSectionDescription(child), &own);
    // This lookup does not climb: the child is covered by its parent's entry but has none of its
    // own.
    EXPECT_EQ(pagination.OwnSectionDescription(child), nullptr);
    // A section added to the document is a sibling, not a child, so the entry made for parent does
    // not reach it.
    EXPECT_EQ(pagination.FindSectionDescription(&other), nullptr);
    EXPECT_EQ(pagination.FindSectionDescription(nullptr), nullptr);

    // A new entry of its own starts with the defaults, not the parent's.
    EXPECT_EQ(pagination.SectionDescriptionFor(child).GetPageWidth(), 612.0);
    // The nearest entry wins: the grandchild now stops at child and no longer reaches parent.
    EXPECT_EQ(&pagination.GetSectionDescription(grandchild),
              &pagination.SectionDescriptionFor(child));

    // A forgotten section has no entry left.
    pagination.ForgetSection(&parent);
    EXPECT_EQ(pagination.OwnSectionDescription(&parent), nullptr);
    // Forgetting the parent removes that one entry and leaves the child's in place.
    EXPECT_EQ(pagination.FindSectionDescription(child), &pagination.SectionDescriptionFor(child));
}

TEST(PaginationDescription, ExpectedPagesNeverGoBelowZero) {
    // The sum is held within 0 and the largest 32-bit value: 3 - 5 = -2 becomes 0, and the maximum
    // plus 1 stays at the maximum. The extreme rows would overflow or go far below zero in a plain
    // 32-bit addition.
    const struct {
        std::int32_t pages;
        std::int32_t delta;
        std::int32_t adjusted;
    } cases[] = {
        {3, -5, 0},
        {3, 2, 5},
        {0, 0, 0},
        {std::numeric_limits<std::int32_t>::max(), 1, std::numeric_limits<std::int32_t>::max()},
        {0, std::numeric_limits<std::int32_t>::min(), 0}};
    for (const auto& c : cases) {
        PaginationDescription pagination;
        pagination.SetExpectedNumPages(c.pages);
        pagination.AdjustExpectedNumPages(c.delta);
        EXPECT_EQ(pagination.GetExpectedNumPages(), c.adjusted) << c.pages << " " << c.delta;
    }
}

TEST(PaginationDescription, WritesItsTypeAndExpectedPages) {
    PaginationDescription pagination;
    pagination.SetExpectedNumPages(12);
    // This width does not appear in the log below, which shows that the default description is not
    // part of the written form.
    pagination.DefaultSectionDescription().SetPageWidth(100);
    Testing::CallLog log;
    pagination.Serialize(log);
    EXPECT_EQ(log.Calls(), (std::vector<std::string>{"PutString[Type]PaginationDescription",
                                                     "PutUInt32[ExpectedNumPages]12"}));
}

TEST(PaginationDescription, CopiesTheDefaultAndPagesButNoSectionEntries) {
    PaginationDescription source;
    source.DefaultSectionDescription().SetMargins(72, 72, 72, 72);
    source.SetExpectedNumPages(4);
    SimpleFlowDocument document;
    const DocumentSection& section = document.GetCurrentSection();
    // This entry exists only in source. After the copy, the same section has no entry in copy and
    // would get the default there.
    source.SectionDescriptionFor(&section).SetPageWidth(100);

    PaginationDescription copy;
    copy.CopyFrom(source);
    // The page keeps its default width of 612, less the copied margins on the left and right: 612
    // - 72 - 72 = 468.
    EXPECT_EQ(copy.DefaultSectionDescription().GetContentWidth(), 468.0);
    EXPECT_EQ(copy.GetExpectedNumPages(), 4);
    EXPECT_EQ(copy.FindSectionDescription(&section), nullptr);

    SimpleSectionDescription letter;
    letter.SetPageSize(595, 842);
    copy.SetDefaultSectionDescription(letter);
    EXPECT_EQ(copy.DefaultSectionDescription().GetPageWidth(), 595.0);
    // Setting a default replaces it whole: the left margin of 72 copied earlier is gone, since
    // letter has none.
    EXPECT_EQ(copy.DefaultSectionDescription().GetLeftMargin(), 0.0);
}

class EffectiveDescription : public ::testing::Test {
protected:
    // The margins are given as left, top, right and bottom. The values all differ, so an
    // expectation that picks up the wrong side or the wrong description fails.
    EffectiveDescription() {
        m_body.SetPageSize(500, 700);
        m_body.SetMargins(10, 20, 30, 40);
        m_body.SetHeaderMargin(5);
        m_body.SetFooterMargin(6);
        m_pagination.DefaultSectionDescription().SetPageSize(300, 400);
        m_pagination.DefaultSectionDescription().SetFirstPageNumber(9);
    }

    SimpleFlowDocument m_document;
    PaginationDescription m_pagination;
    SimpleSectionDescription m_body;
};

TEST_F(EffectiveDescription, OfNoSectionIsTheDefault) {
    // With no section the body description is ignored: the width is 300 from the default, not 500.
    const SimpleSectionDescription effective =
        EffectiveSectionDescription(m_pagination, nullptr, m_body);
    EXPECT_EQ(effective.GetPageWidth(), 300.0);
    EXPECT_EQ(effective.GetFirstPageNumber(), 9);
}

TEST_F(EffectiveDescription, OfABodySectionIsItsOwn) {
    const DocumentSection& section = m_document.GetCurrentSection();
    m_pagination.SectionDescriptionFor(&section).SetPageSize(200, 250);
    const SimpleSectionDescription effective =
        EffectiveSectionDescription(m_pagination, &section, m_body);
    EXPECT_EQ(effective.GetPageWidth(), 200.0);
    // The body's top margin of 20 is not mixed in; a section with an entry of its own uses that
    // entry alone.
    EXPECT_EQ(effective.GetTopMargin(), 0.0);
}

TEST_F(EffectiveDescription, OfHeadersAndFootersKeepsTheBodysPage) {
    // Kind 1 is a header and kind 2 a footer. A header takes the header margin, 5, as its top and
    // keeps the body's bottom, 40. A footer keeps the body's top, 20, and takes the footer margin,
    // 6, as its bottom.
    const struct {
        std::int32_t kind;
        double top;
        double bottom;
    } cases[] = {{1, 5, 40}, {2, 20, 6}};
    for (const auto& c : cases) {
        const DocumentSection* section =
            m_document.GetCurrentSection().GetOrAddHeaderFooter(c.kind, 1);
        // Gives the section its own entry with just a page number. The result takes the 2 from
        // here rather than the default's 9, but the page size and side margins still come from the
        // body.
        m_pagination.SectionDescriptionFor(section).SetFirstPageNumber(2);
        const SimpleSectionDescription effective =
            EffectiveSectionDescription(m_pagination, section, m_body);
        EXPECT_EQ(effective.GetPageWidth(), 500.0) << c.kind;
        EXPECT_EQ(effective.GetPageHeight(), 700.0);
        EXPECT_EQ(effective.GetLeftMargin(), 10.0);
        EXPECT_EQ(effective.GetRightMargin(), 30.0);
        EXPECT_EQ(effective.GetTopMargin(), c.top);
        EXPECT_EQ(effective.GetBottomMargin(), c.bottom);
        EXPECT_EQ(effective.GetFirstPageNumber(), 2);
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel
