// Sections: their serialised form with and without the write-all flag, header and footer slots,
// reading back, copying and the number of a section's first page.
#include <gtest/gtest.h>

#include "Common/BinaryKeyValueSerializer.h"
#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/PaginationDescription.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/TreeDeserializer.h"
#include "Layout/FlowDocument/Pagination/Private/MutableSection.h"
#include "Tests/LayoutFlowDocument/DocumentFixtures.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"

namespace qel {
namespace Layout {
namespace {

using TestFixtures::PropertiesOf;
using TestFixtures::TopLevelKeysOf;

// Replays `recording` into a receiver through the tree reader.
void ReadInto(iSettableProperties& receiver, const BinaryKeyValueSerializer& recording) {
    TreeDeserializer reader(&receiver);
    recording.Replay(reader);
}

TEST(DocumentSection, ANewSectionWritesOnlyWhatWriteAllAsks) {
    SimpleFlowDocument doc;
    DocumentSection& section = doc.GetCurrentSection();
    EXPECT_TRUE(PropertiesOf(section, 0).empty());
    EXPECT_EQ(PropertiesOf(section, 1),
              (std::vector<std::string>{"S 8",    "N 158",  "I 101 1", "I 152 0", "I 153 3",
                                        "I 75 1", "B 94 0", "N 175",   "N 177",   "N 176",
                                        "N 178",  "N 180",  "N 179",   "N 171",   "N 173",
                                        "N 174",  "N 185",  "N 81",    "[ 5",     "]"}));
}

TEST(DocumentSection, HeadersAndFootersAreWrittenAndCollectedInTheirOrders) {
    SimpleFlowDocument doc;
    DocumentSection& section = doc.GetCurrentSection();
    struct Slot {
        std::int32_t kind;
        std::int32_t page;
    };
    std::vector<DocumentSection*> made;
    for (const Slot& s : {Slot{1, 1}, Slot{1, 2}, Slot{1, 3}, Slot{2, 1}, Slot{2, 2}, Slot{2, 3}}) {
        made.push_back(section.GetOrAddHeaderFooter(s.kind, s.page));
    }
    EXPECT_EQ(section.GetOrAddHeaderFooter(1, 2), made[1]);
    EXPECT_EQ(section.GetOrAddHeaderFooter(3, 1), nullptr);
    EXPECT_EQ(TopLevelKeysOf(section, 0),
              (std::vector<std::string>{"175", "177", "176", "178", "180", "179"}));
    EXPECT_EQ(PropertiesOf(section, 8),
              (std::vector<std::string>{"U 175 1", "U 177 2", "U 176 3", "U 178 4", "U 180 5",
                                        "U 179 6"}));
    std::vector<DocumentSection*> parts;
    section.CollectSectionParts(parts);
    EXPECT_EQ(parts, (std::vector<DocumentSection*>{&section, made[0], made[2], made[1], made[3],
                                                    made[5], made[4]}));
}

TEST(DocumentSection, PropertiesReadBack) {
    SimpleFlowDocument doc;
    DocumentSection& section = doc.AddSection();
    section.SetName("chapter");
    section.SetPageBreakType(3);
    section.SetBorderRule(0);
    section.SetDisplayRtl(true);
    section.AddAbsoluteColumn(100, true, 12);
    section.AddPercentageColumn(0.5, false, 0);
    section.GetOrCreateLineNumbering().SetStart(4);
    section.GetOrCreateEndnoteProperties().SetNotePosition(2);
    section.GetOrAddHeaderFooter(2, 2)->SetName("footer");
    doc.GetPaginationDescription().SectionDescriptionFor(&section).SetPageWidth(25);

    BinaryKeyValueSerializer recording;
    {
        InliningTreeSerializer serializer;
        serializer.SetImpl(&recording);
        section.SerializeProperties(serializer, 0);
    }
    DocumentSection& copy = doc.AddSection();
    copy.AddAbsoluteColumn(1, false, 1);
    ReadInto(copy, recording);
    EXPECT_EQ(copy.GetName(), StringRef("chapter"));
    EXPECT_EQ(copy.GetPageBreakType(), 3);
    EXPECT_EQ(copy.GetBorderRule(), 0);
    EXPECT_TRUE(copy.GetDisplayRtl());
    ASSERT_EQ(copy.GetColumns().m_count, 2u);
    EXPECT_EQ(copy.GetColumns().m_first[0].GetWidth(), 100);
    EXPECT_TRUE(copy.GetColumns().m_first[0].GetSeparator());
    EXPECT_EQ(copy.GetColumns().m_first[1].GetPercentageWidth(), 0.5);
    ASSERT_NE(copy.GetLineNumbering(), nullptr);
    EXPECT_EQ(copy.GetLineNumbering()->GetStart(), 4);
    EXPECT_EQ(copy.GetLineNumbering()->GetFormat(), StringRef("{{#}}"));
    EXPECT_EQ(copy.GetFootnoteProperties(), nullptr);
    EXPECT_EQ(copy.GetEndnoteProperties()->GetNotePosition(), 2);
    ASSERT_NE(copy.GetHeaderFooter(2, 2), nullptr);
    EXPECT_NE(copy.GetHeaderFooter(2, 2), section.GetHeaderFooter(2, 2));
    EXPECT_EQ(copy.GetHeaderFooter(2, 2)->GetName(), StringRef("footer"));
    EXPECT_EQ(UnitsFromPoints(
                  doc.GetPaginationDescription().FindSectionDescription(&copy)->GetPageWidth()),
              1000);

    // Written again, the copy gives the same properties.
    EXPECT_EQ(PropertiesOf(copy, 0), PropertiesOf(section, 0));
}

TEST(DocumentSection, SlotsByReference) {
    SimpleFlowDocument doc;
    DocumentSection& section = doc.GetCurrentSection();
    DocumentSection* header = section.GetOrAddHeaderFooter(1, 1);
    DocumentSection& other = doc.AddSection();
    EXPECT_TRUE(other.SetProperty(176, PropertyValue::Number(1)));
    EXPECT_EQ(other.GetHeaderFooter(1, 3), header);
    // An unknown id changes nothing and is still handled.
    EXPECT_TRUE(other.SetProperty(176, PropertyValue::Number(99)));
    EXPECT_EQ(other.GetHeaderFooter(1, 3), header);
    EXPECT_TRUE(other.SetProperty(176, PropertyValue::Empty()));
    EXPECT_EQ(other.GetHeaderFooter(1, 3), nullptr);
    // A header cannot hold itself, directly or through another header.
    header->SetProperty(175, PropertyValue::Number(1));
    EXPECT_EQ(header->GetHeaderFooter(1, 1), nullptr);
    DocumentSection* nested = header->GetOrAddHeaderFooter(2, 1);
    nested->SetProperty(175, PropertyValue::Number(1));
    EXPECT_EQ(nested->GetHeaderFooter(1, 1), nullptr);
    EXPECT_FALSE(PropertiesOf(section, 0).empty());
}

TEST(DocumentSection, ReadingColumnsReplacesThem) {
    SimpleFlowDocument doc;
    DocumentSection& section = doc.GetCurrentSection();
    for (int i = 0; i < 5; ++i) {
        section.AddAbsoluteColumn(i, false, 0);
    }
    BinaryKeyValueSerializer recording;
    recording.BeginArrayAt(158);
    for (int i = 0; i < 3; ++i) {
        recording.BeginObject(StringRef());
        recording.PutDoubleAt(36, 10 + i);
        recording.EndObject();
    }
    recording.EndArray();
    ReadInto(section, recording);
    ASSERT_EQ(section.GetColumns().m_count, 3u);
    EXPECT_EQ(section.GetColumns().m_first[2].GetWidth(), 12);
    // A column object outside an array adds a column.
    BinaryKeyValueSerializer single;
    single.BeginObjectAt(158);
    single.PutDoubleAt(36, 20);
    single.EndObject();
    ReadInto(section, single);
    ASSERT_EQ(section.GetColumns().m_count, 4u);
    EXPECT_EQ(section.GetColumns().m_first[3].GetWidth(), 20);
}

TEST(DocumentSection, CopyFromSharesSlotsAndCopiesRecords) {
    SimpleFlowDocument doc;
    DocumentSection& source = doc.GetCurrentSection();
    DocumentSection* footer = source.GetOrAddHeaderFooter(2, 1);
    source.GetOrCreateFootnoteProperties().SetNumberingStart(7);
    source.SetVerticalJustification(3);
    DocumentSection& target = doc.AddSection();
    target.GetOrCreateLineNumbering().SetIndent(99);
    target.CopyFrom(source);
    EXPECT_EQ(target.GetHeaderFooter(2, 1), footer);
    EXPECT_EQ(target.GetFootnoteProperties()->GetNumberingStart(), 7);
    EXPECT_NE(target.GetFootnoteProperties(), source.GetFootnoteProperties());
    EXPECT_EQ(target.GetLineNumbering()->GetIndent(), 99);
    EXPECT_EQ(target.GetVerticalJustification(), 3);
    // A header takes values but no slots.
    DocumentSection* header = source.GetOrAddHeaderFooter(1, 1);
    header->CopyFrom(source);
    EXPECT_EQ(header->GetHeaderFooter(2, 1), nullptr);
    EXPECT_EQ(header->GetVerticalJustification(), 3);
    // Cloning a body section copies its settings and children; a header clones to itself.
    source.InsertParagraph(doc.GetStyleManager().CreateParagraphStyle(), ChildPosition::AtEnd());
    iContentElement* clone = source.CloneInto(doc.GetBody(), 0, ChildPosition::AtEnd());
    DocumentSection* cloned = clone->As<DocumentSection>();
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->GetCloneSource(), &source);
    EXPECT_EQ(cloned->CountChildren(), 1);
    EXPECT_EQ(header->CloneInto(doc.GetBody(), 0, ChildPosition::AtEnd()), header);
}

TEST(DocumentSection, HeadersFindTheirParentsDescriptionWhileTheParentLives) {
    SimpleFlowDocument doc;
    PaginationDescription& pagination = doc.GetPaginationDescription();
    DocumentSection& maker = doc.AddSection();
    DocumentSection* footer = maker.GetOrAddHeaderFooter(2, 1);
    EXPECT_EQ(footer->GetParentSection(), &maker);
    EXPECT_EQ(doc.GetCurrentSection().GetParentSection(), nullptr);
    pagination.SectionDescriptionFor(&maker).SetPageWidth(25);
    EXPECT_EQ(&pagination.GetSectionDescription(footer), pagination.OwnSectionDescription(&maker));

    // A second section shares the footer; the maker goes, and with it its description and the
    // footer's way up.
    DocumentSection& sharer = doc.AddSection();
    sharer.CopyFrom(maker);
    doc.GetBody().DeleteChild(&maker);
    ASSERT_EQ(sharer.GetHeaderFooter(2, 1), footer);
    EXPECT_EQ(footer->GetParentSection(), nullptr);
    EXPECT_EQ(pagination.FindSectionDescription(footer), nullptr);
    EXPECT_EQ(&pagination.GetSectionDescription(footer), &pagination.DefaultSectionDescription());
}

TEST(DocumentSection, NextPageNumbers) {
    struct Case {
        std::int32_t type;
        std::int32_t last_page;
        std::int32_t expected;
    };
    for (const Case& c :
         {Case{2, 0, 1}, Case{3, 0, 2}, Case{4, 0, 1}, Case{1, 0, 1}, Case{2, 5, 7}, Case{3, 5, 6},
          Case{1, 5, 6}, Case{5, 5, 5}, Case{2, 4, 5}, Case{3, 4, 6}}) {
        PaginationState state;
        state.m_last_page = c.last_page;
        EXPECT_EQ(NextPageNumber(c.type, -2147483647 - 1, true, state), c.expected)
            << c.type << " " << c.last_page;
    }
    for (std::int32_t type : {0, 6}) {
        PaginationState state;
        try {
            NextPageNumber(type, 1, false, state);
            ADD_FAILURE() << type;
        } catch (const LayoutAssertException& e) {
            EXPECT_EQ(e.GetCondition(), "(!\"Unexpected unhandled case\")");
            EXPECT_STREQ(e.GetMessage(), "!\"Unexpected unhandled case\"");
            EXPECT_EQ(e.GetFunction(), "GetNextPageNum");
            EXPECT_EQ(e.GetFileName(), "DocumentSection");
        }
    }
}

TEST(DocumentSection, NextPageKeepsTheParityOfTheFirstPageNumber) {
    PaginationState state;
    // First page number 2, before the first page: t = 0 equals the flag 0, so page 1 and flag 1.
    EXPECT_EQ(NextPageNumber(1, 2, true, state), 1);
    EXPECT_EQ(state.m_parity_flag, 1);
    state.m_last_page = 3;
    // 2 and 4 are both even: t = 1 equals the flag: two pages on.
    EXPECT_EQ(NextPageNumber(1, 2, true, state), 5);
    EXPECT_EQ(NextPageNumber(1, 3, true, state), 4);
    EXPECT_EQ(NextPageNumber(1, 2, false, state), 4);

    // Through the layout-time section.
    SimpleFlowDocument doc;
    doc.GetCurrentSection().SetPageBreakType(2);
    TestFixtures::PlacementSetUp setup(&doc);
    setup.m_pagination.GetPaginationState().m_last_page = 5;
    PlacementContext& context = setup.m_context;
    iMutableElement* made = doc.GetCurrentSection().AsMutable(nullptr, &context);
    ASSERT_NE(made, nullptr);
    MutableSection* mutable_section = made->As<MutableSection>();
    ASSERT_NE(mutable_section, nullptr);
    EXPECT_EQ(mutable_section->CurrentPageIndex(), 7);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
