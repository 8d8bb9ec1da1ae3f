// Indirect content streams made by a node's creating operation, their chains, and the split of a
// markup builder's node.
#include <gtest/gtest.h>

#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/IndirectContentStream.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Tests/LayoutFlowDocument/DocumentFixtures.h"

namespace qel {
namespace Layout {
namespace {

using TestFixtures::PropertiesOf;

TEST(IndirectContentStream, ChainsCountTheirStreams) {
    SimpleFlowDocument doc;
    DocumentSection& section = doc.GetCurrentSection();
    SimpleGroup* a = section.AddGroup(ChildPosition::AtEnd());
    SimpleGroup* b = section.AddGroup(ChildPosition::AtEnd());
    SimpleGroup* c = section.AddGroup(ChildPosition::AtEnd());
    // This group is there to be displaced: making the stream on the next line takes the node's
    // children out, so no pointer to it is kept.
    a->AddGroup(ChildPosition::AtEnd());
    IndirectContentStream* start = a->AddIndirectContentStream(nullptr, ChildPosition::AtEnd());
    // The node's children went first: the stream is its only child.
    EXPECT_EQ(a->FirstChild(), start);
    EXPECT_EQ(a->LastChild(), start);
    EXPECT_EQ(start->GetCounter(), 1);
    // The second argument may be the start or a continuation. `second` is made from `first`, yet
    // its source is `start`: the chain is resolved to its head.
    IndirectContentStream* first = b->AddIndirectContentStream(start, ChildPosition::AtEnd());
    IndirectContentStream* second = c->AddIndirectContentStream(first, ChildPosition::AtEnd());
    // The counter has two meanings. A continuation gives its place after the start (1, then 2),
    // while the start gives the size of the chain, itself included: 1 when alone, 3 after two
    // continuations.
    EXPECT_EQ(first->GetCounter(), 1);
    EXPECT_EQ(second->GetCounter(), 2);
    EXPECT_EQ(start->GetCounter(), 3);
    EXPECT_EQ(second->GetSource(), start);
    EXPECT_EQ(second->GetContentIdentity(), start->GetContentIdentity());
    // The same numbers reach the output: ListOrder is the stream's own counter, ListSize the
    // counter of its start.
    EXPECT_EQ(PropertiesOf(*second, 0),
              (std::vector<std::string>{"U StreamIndex 0", "U ListOrder 2", "U ListSize 3",
                                        "B HasHeadStream 1"}));
    EXPECT_EQ(PropertiesOf(*start, 0).back(), "B HasHeadStream 0");

    // Content added through any stream of the chain goes to the start.
    SimpleGroup* content = c->AddGroup(ChildPosition::AtEnd());
    EXPECT_EQ(content->GetParent(), start);
    // The paragraph enters through `b`, whose stream leads to the start. The start now holds
    // `content`, and the insertion goes on into that group, so the parent is `content` and not the
    // start itself.
    SimpleParagraph* paragraph =
        b->InsertParagraph(doc.GetStyleManager().CreateParagraphStyle(), ChildPosition::AtEnd());
    EXPECT_EQ(paragraph->GetParent(), content);

    // A copy of a stream is a further continuation.
    SimpleGroup* d = section.AddGroup(ChildPosition::AtEnd());
    IndirectContentStream* copy =
        dynamic_cast<IndirectContentStream*>(second->CloneInto(*d, 2, ChildPosition::AtEnd()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetCounter(), 3);
    EXPECT_EQ(start->GetCounter(), 4);
    // A copy into a node that holds the stream would destroy it, and is refused.
    EXPECT_EQ(second->CloneInto(section, 2, ChildPosition::AtEnd()), nullptr);
    // The refused copy must not have been counted on the way, so the size stays at 4.
    EXPECT_EQ(start->GetCounter(), 4);
}

TEST(IndirectContentStream, ContinuationsOutliveTheirStart) {
    SimpleFlowDocument doc;
    DocumentSection& section = doc.GetCurrentSection();
    SimpleGroup* a = section.AddGroup(ChildPosition::AtEnd());
    SimpleGroup* b = section.AddGroup(ChildPosition::AtEnd());
    IndirectContentStream* start = a->AddIndirectContentStream(nullptr, ChildPosition::AtEnd());
    IndirectContentStream* next = b->AddIndirectContentStream(start, ChildPosition::AtEnd());
    // Deleting `a` destroys `start` with it, so `start` must not be used from here on. The
    // continuation has to drop its link, or GetSource would give a dangling pointer.
    section.DeleteChild(a);
    EXPECT_EQ(next->GetSource(), nullptr);
    // With no start to pass content to, the continuation becomes the place for its own content.
    // The group added to `b` below lands in it for that reason.
    EXPECT_EQ(&next->InnermostContentNode(), next);
    EXPECT_EQ(PropertiesOf(*next, 0).size(), 4u);
    EXPECT_EQ(b->AddGroup(ChildPosition::AtEnd())->GetParent(), next);
}

TEST(SplitBuilderNode, SplitsTheNodeBelowTheTop) {
    SimpleFlowDocument doc;
    DocumentSection& section = doc.GetCurrentSection();
    SimpleParagraph* p = doc.AddParagraph();
    SimpleTextRun* a = p->AddTextRun("a");
    p->AddTextRun("b");
    // The path runs from the top node down to the last node that stays. Below the section comes
    // `p`, which is divided after `a`: "a" stays in `p`, and "b" moves to a new paragraph right
    // behind it.
    SimpleParagraph* half = SplitBuilderNode({&section, p, a}, a);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(p->Next(), half);
    EXPECT_EQ(p->LastChild(), a);
    EXPECT_EQ(half->FirstChild()->As<SimpleTextRun>()->GetText(), StringRef("b"));
    // The first half carries the flag 0x1000 after the split.
    EXPECT_EQ(p->GetFlags() & 0x1000, 0x1000);
    // With `p` as the top, the node below it is the run `a` itself, and no half is made.
    EXPECT_EQ(SplitBuilderNode({p, a}, a), nullptr);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
