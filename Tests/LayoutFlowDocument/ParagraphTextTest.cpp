// The plain text of paragraphs and their structure tags.
#include <gtest/gtest.h>

#include "Common/StdStringStream.h"
#include "Layout/FlowDocument/impl/DocumentSection.h"
#include "Layout/FlowDocument/impl/ParagraphText.h"
#include "Layout/FlowDocument/impl/SimpleBox.h"
#include "Layout/FlowDocument/impl/SimpleFloatingBox.h"
#include "Layout/FlowDocument/impl/SimpleFlowDocument.h"
#include "Layout/FlowDocument/impl/SimpleParagraph.h"
#include "Layout/FlowDocument/impl/SimpleSignal.h"
#include "Layout/FlowDocument/impl/SimpleTextRun.h"

namespace qel {
namespace Layout {
namespace {

// Turns paragraphs into plain text and structure tags through a string stream and compares the
// results as strings. The first test mixes runs, a signal, a float, a box and a skipped run in one
// paragraph, so that a single expected string shows what each contributes; the second checks the
// tag built from the paragraph's id.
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
    // The literal is split because a hex escape takes in every hex digit after it, and the "e" of
    // "end" would be read as part of \xBF.
    p->AddTextRun(
        "\xEF\xBB\xBF"
        "end");
    SimpleFloatingBox* box = SimpleFloatingBox::Create(*p, ChildPosition::AtEnd());
    box->InsertTextRun("float", StyleHandle(), ChildPosition::AtEnd());
    SimpleBox* inner = p->AddBox(ChildPosition::AtEnd());
    inner->InsertTextRun("boxed", StyleHandle(), ChildPosition::AtEnd());
    p->AddTextRun("hidden")->SetFlags(iContentElement::kSkipped);
    // The tab gives the leading space, the newline and the signal give the two after "Intro", and
    // the byte order mark gives nothing. The box's text is kept.
    EXPECT_EQ(PlainTextOf(*p), " Intro  endboxed");

    StdStringStream output;
    AppendTextWithSignal(output, "a", 5);
    AppendTextWithSignal(output, "b", 1);
    AppendTextWithSignal(output, "c", 6);
    // Three signals leave one space, so not every signal value adds one.
    EXPECT_EQ(output.GetContents().ToString(), "a bc");
}

TEST(ParagraphText, ABodyParagraphIsTaggedByItsId) {
    SimpleFlowDocument doc;
    SimpleParagraph* p = doc.AddParagraph();
    p->AddTextRun("text");
    StdStringStream stream;
    // The document hands out the id, so the expected text is built from it: an id of 12 would give
    // <<P::12>>, and <<ctxP::12>> with the prefix.
    const std::string id = std::to_string(p->GetId());
    EXPECT_EQ(ParagraphStructureTag(*p, stream, "").ToString(), "<<P::" + id + ">>");
    // The stream is used a second time, yet the result holds the new tag alone.
    EXPECT_EQ(ParagraphStructureTag(*p, stream, "ctx").ToString(), "<<ctxP::" + id + ">>");
}

}  // namespace
}  // namespace Layout
}  // namespace qel
