// The value records of sections and paragraph styles: columns, line numbering, footnote and
// endnote properties and tab stops.
#include <gtest/gtest.h>

#include <cmath>

#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SectionRecords.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Styles/Tab.h"
#include "Tests/LayoutFlowDocument/DocumentFixtures.h"

namespace qel {
namespace Layout {
namespace {

template <typename Record>
std::vector<std::string> Written(const Record& record, std::uint32_t flags) {
    TestFixtures::RecordingSerializer recording;
    InliningTreeSerializer serializer;
    serializer.SetImpl(&recording);
    record.SerializeProperties(serializer, flags);
    return recording.m_lines;
}

TEST(SectionRecords, ColumnsWriteWhatIsNotZero) {
    Column column;
    EXPECT_TRUE(Written(column, 0).empty());
    EXPECT_EQ(Written(column, 1), (std::vector<std::string>{"D 38 0.000000", "D 36 0.000000",
                                                            "B 138 0", "D 67 0.000000"}));
    EXPECT_TRUE(column.SetProperty(67, PropertyValue::String("x")));
    EXPECT_TRUE(column.SetProperty(138, PropertyValue::Bool(true)));
    column.SetWidth(std::nan(""));
    EXPECT_EQ(Written(column, 0), (std::vector<std::string>{"D 36 nan", "B 138 1"}));
    EXPECT_FALSE(column.SetProperty(5, PropertyValue::Number(1)));
}

TEST(SectionRecords, LineNumberingOfASectionWritesItsFormat) {
    SimpleFlowDocument doc;
    LineNumbering& numbering = doc.GetCurrentSection().GetOrCreateLineNumbering();
    EXPECT_EQ(numbering.GetStart(), 0);
    EXPECT_EQ(numbering.GetIndent(), 720);
    ASSERT_NE(numbering.GetStyle(), nullptr);
    // A section without a style of its own gives its numbering a style of its own, so that a
    // style read into it in place leaves the document's default style as it was.
    EXPECT_NE(numbering.GetStyle(), &doc.GetDefaultStyle());
    const std::vector<std::string> lines = Written(numbering, 0);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "S 134 {{#}}");
    EXPECT_EQ(lines[1], "{ 3");
    LineNumbering plain;
    EXPECT_TRUE(Written(plain, 0).empty());
    EXPECT_TRUE(plain.SetProperty(131, PropertyValue::Number(5)));
    EXPECT_EQ(plain.GetStart(), 4);
    EXPECT_TRUE(plain.SetProperty(181, PropertyValue::Number(3)));
    EXPECT_EQ(plain.GetCountBy(), 3);
    EXPECT_EQ(Written(plain, 0), (std::vector<std::string>{"I 131 5", "I 181 3"}));
    EXPECT_EQ(plain.GetSubProperties(3, -1), nullptr);
    EXPECT_EQ(Written(plain, 1).back(), "N 3");
}

TEST(SectionRecords, NotePositionsAreWrittenAgainstTheirKindsDefault) {
    FootnoteEndnoteProperties footnote(false);
    FootnoteEndnoteProperties endnote(true);
    EXPECT_EQ(Written(footnote, 0), (std::vector<std::string>{"I 130 1"}));
    EXPECT_EQ(Written(endnote, 0), (std::vector<std::string>{"I 130 2"}));
    footnote.SetNotePosition(1);
    endnote.SetNotePosition(1);
    EXPECT_EQ(Written(footnote, 0), (std::vector<std::string>{"I 130 1", "I 182 1"}));
    EXPECT_EQ(Written(endnote, 0), (std::vector<std::string>{"I 130 2"}));
    EXPECT_TRUE(endnote.SetProperty(130, PropertyValue::Number(260)));
    EXPECT_EQ(endnote.GetNumberFormat(), 4);
    footnote.CopyFrom(endnote);
    EXPECT_FALSE(footnote.IsEndnote());
    EXPECT_EQ(footnote.GetNumberFormat(), 4);
}

TEST(SectionRecords, TabsCompareAndKeepTheirFill) {
    Tab a(100);
    Tab b(100);
    b.SetExtraFlag(1);
    EXPECT_TRUE(a.Equals(b));
    b.SetAlignment(2);
    EXPECT_FALSE(a.Equals(b));
    {
        std::string bytes = "...";
        EXPECT_TRUE(a.SetProperty(108, PropertyValue::String(bytes)));
        bytes.assign("xyz");
    }
    EXPECT_EQ(a.GetFillString(), StringRef("..."));
    EXPECT_EQ(Written(a, 0), (std::vector<std::string>{"S 108 ...", "I 109 100"}));
    Tab copy(0);
    copy.CopyFrom(b);
    EXPECT_EQ(copy.GetExtraFlag(), 1);
    EXPECT_TRUE(copy.Equals(b));
}

}  // namespace
}  // namespace Layout
}  // namespace qel
