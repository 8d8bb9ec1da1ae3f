// The plain text of paragraphs and their structure tags.
#include <gtest/gtest.h>

#include "Common/AppendToStream.h"
#include "Common/StdStringStream.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/ListItemInfo.h"
#include "Layout/FlowDocument/Model/Private/ParagraphText.h"
#include "Layout/FlowDocument/Model/SimpleBox.h"
#include "Layout/FlowDocument/Model/SimpleFloatingBox.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleSignal.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Pagination/Private/MutableSection.h"
#include "Layout/FlowDocument/Pagination/Private/SectionHeadersFooters.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"

namespace qel {
namespace Layout {
namespace {

std::string PlainTextOf(const SimpleParagraph& paragraph) {
    StdStringStream stream;
    AppendPlainText(paragraph, stream);
    return stream.GetContents().ToString();
}

TEST(ParagraphText, SignalsBecomeSpacesAndFloatsAndSkippedContentAreLeftOut) {
    SimpleFlowDocument doc;
    SimpleParagraph* p = doc.AddParagraph();
    p->AddTextRun("\tIntro\n");
    p->InsertSignal(2, ChildPosition::AtEnd());
    p->AddTextRun(
        "\xEF\xBB\xBF"
        "end");
    SimpleFloatingBox* box = SimpleFloatingBox::Create(*p, ChildPosition::AtEnd());
    box->InsertTextRun("float", StyleHandle(), ChildPosition::AtEnd());
    SimpleBox* inner = p->AddBox(ChildPosition::AtEnd());
    inner->InsertTextRun("boxed", StyleHandle(), ChildPosition::AtEnd());
    p->AddTextRun("hidden")->SetFlags(iContentElement::kSkipped);
    EXPECT_EQ(PlainTextOf(*p), " Intro  endboxed");

    StdStringStream output;
    AppendTextWithSignal(output, "a", 5);
    AppendTextWithSignal(output, "b", 1);
    AppendTextWithSignal(output, "c", 6);
    EXPECT_EQ(output.GetContents().ToString(), "a bc");
}

TEST(ParagraphText, ABodyParagraphIsTaggedByItsId) {
    SimpleFlowDocument doc;
    SimpleParagraph* p = doc.AddParagraph();
    p->AddTextRun("text");
    StdStringStream stream;
    const std::string id = std::to_string(p->GetId());
    EXPECT_EQ(ParagraphStructureTag(*p, stream, "").ToString(), "<<P::" + id + ">>");
    EXPECT_EQ(ParagraphStructureTag(*p, stream, "ctx").ToString(), "<<ctxP::" + id + ">>");
}

TEST(ParagraphText, ListItemsBeginWithTheirNumberAndAreTaggedByTheirListAndLevel) {
    SimpleFlowDocument doc;
    auto style = std::make_shared<SimpleListStyle>();
    SimpleListStyleLevel& ordered = style->GetOrCreateLevel(1);
    ordered.SetOrdered(true);
    ordered.SetFormat("{1}.");
    style->GetLevel(0).SetFormat("*");
    style->GetLevel(0).SetSeparator("");
    SimpleParagraph* heading = doc.AddParagraph();
    heading->GetStyle().SetOutlineLevel(0);
    heading->AddTextRun("Intro ");
    heading->JoinList(2, style).SetIndentationLevel(1);
    SimpleParagraph* bullet = doc.AddParagraph();
    bullet->AddTextRun("item");
    bullet->JoinList(2, style);

    // A tab separator gives one space; an empty one nothing.
    EXPECT_EQ(PlainTextOf(*heading), "1. Intro ");
    EXPECT_EQ(PlainTextOf(*bullet), "*item");
    StdStringStream stream;
    EXPECT_EQ(ParagraphStructureTag(*heading, stream, "c").ToString(),
              "<<cH1:OL|1_2:" + std::to_string(heading->GetId()) + ">>1. Intro");
    EXPECT_EQ(ParagraphStructureTag(*bullet, stream, "").ToString(),
              "<<P:UL|0_2:" + std::to_string(bullet->GetId()) + ">>");
    heading->GetStyle().SetOutlineLevel(9);
    heading->RemoveListInfo();
    EXPECT_EQ(ParagraphStructureTag(*heading, stream, "").ToString(),
              "<<P::" + std::to_string(heading->GetId()) + ">>");
}

TEST(ParagraphText, HeadersAndFootersAreTaggedByThePageTheyAreOn) {
    SimpleFlowDocument doc;
    TestFixtures::PlacementSetUp setup(&doc);
    PlacementContext& context = setup.m_context;
    iMutableElement* made = doc.GetCurrentSection().AsMutable(nullptr, &context);
    ASSERT_NE(made, nullptr);
    MutableSection& section = *made->As<MutableSection>();
    const std::int32_t first = section.CurrentPageIndex();
    section.m_pages_placed += 2;
    StdStringStream stream;
    AppendToStream(stream, "old");
    EXPECT_EQ(HeaderFooterTag(section, false, stream).ToString(),
              "<<*Header:" + std::to_string(first + 2) + ":>>");
    EXPECT_EQ(HeaderFooterTag(section, true, stream).ToString(),
              "<<*Footer:" + std::to_string(first + 2) + ":>>");
}

}  // namespace
}  // namespace Layout
}  // namespace qel
