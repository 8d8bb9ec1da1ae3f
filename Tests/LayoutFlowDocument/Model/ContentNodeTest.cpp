// The element core of the flow document: type masks and casts, the child-list operations,
// flags and their change notification, and removals, copies and detachments as the listeners
// see them.
#include <gtest/gtest.h>

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleBox.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleSignal.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Placement/NullElement.h"
#include "Tests/LayoutFlowDocument/DocumentFixtures.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"

namespace qel {
namespace Layout {
namespace {

using TestFixtures::RecordingListener;

// The text runs of a paragraph, in order, as one text.
std::string Texts(const iContentNode& node) {
    std::string all;
    for (const iContentElement* c = node.FirstChild(); c != nullptr; c = c->NextElement()) {
        if (const SimpleTextRun* run = c->AsConst<SimpleTextRun>()) {
            all += run->GetText().ToString();
        }
    }
    return all;
}

TEST(TypeMask, TypeIndexesOfTheDocumentClasses) {
    struct Case {
        std::uint64_t mask;
        std::int32_t index;
    };
    for (const Case& c : {Case{TypeMasks::kSimpleBox, 12}, Case{TypeMasks::kSimpleParagraph, 14},
                          Case{TypeMasks::kMutableReference, 55}, Case{TypeMasks::kSimpleGroup, 8},
                          Case{TypeMasks::kDocumentSection, 23}, Case{TypeMasks::kSimpleSignal, 39},
                          Case{TypeMasks::kSimpleTextRun, 7}, Case{0, 0}}) {
        EXPECT_EQ(TypeIndex(c.mask), c.index) << std::hex << c.mask;
    }
    // Bits above 54 do not count.
    EXPECT_EQ(TypeIndex(std::uint64_t(1) << 60), 0);
    EXPECT_EQ(TypeIndex(std::uint64_t(1) << 55), 0);
    EXPECT_EQ(TypeIndex(std::uint64_t(1) << 54 | 1), 55);
}

TEST(TypeMask, CastsFollowTheMasks) {
    SimpleFlowDocument doc;
    SimpleParagraph* paragraph = doc.AddParagraph();
    SimpleTextRun* run = paragraph->AddTextRun("x");
    EXPECT_EQ(run->As<iContentNode>(), nullptr);
    EXPECT_EQ(run->As<SimpleTextRun>(), run);
    // A hyperlink run reports the mask of a plain run, so the cast to its own class fails.
    SimpleHyperLinkTextRun* link = paragraph->InsertHyperLinkTextRun(
        "y", paragraph->MakeTextStyleHandle(), "https://example.org", ChildPosition::AtEnd());
    EXPECT_EQ(link->As<SimpleHyperLinkTextRun>(), nullptr);
    EXPECT_EQ(link->As<SimpleTextRun>(), link);
    iContentElement* as_element = paragraph;
    EXPECT_EQ(as_element->As<iContentNode>(), paragraph);
    EXPECT_EQ(as_element->As<iParagraph>(), paragraph);
    EXPECT_EQ(as_element->As<DocumentSection>(), nullptr);
    EXPECT_EQ(doc.GetCurrentSection().As<iSection>(), &doc.GetCurrentSection());

    TestFixtures::PlacementSetUp setup;
    NullElement& null_element = *NullElement::Make(setup.m_context, nullptr, paragraph);
    EXPECT_EQ(null_element.As<NullElement>(), &null_element);
    EXPECT_EQ(null_element.As<iConstElement>(), nullptr);
    EXPECT_EQ(null_element.As<iMutableElement>(), nullptr);
    EXPECT_EQ(null_element.As<iContentElement>(), nullptr);
    EXPECT_TRUE(null_element.IsLineNeutral());
}

TEST(ContentNode, InsertsAtIndexesAndPositions) {
    SimpleFlowDocument doc;
    SimpleParagraph* p = doc.AddParagraph();
    const StyleHandle style = p->MakeTextStyleHandle();
    // Index 0, -1 and -2 into an empty node give the same one-element list.
    for (std::int32_t index : {0, -1, -2}) {
        SimpleParagraph* empty = doc.AddParagraph();
        SimpleTextRun* run = empty->InsertTextRun("a", style, ChildPosition::AtIndex(index));
        EXPECT_EQ(empty->FirstChild(), run);
        EXPECT_EQ(empty->LastChild(), run);
    }
    p->AddTextRun("a");
    p->AddTextRun("b");
    SimpleTextRun* c = p->AddTextRun("c");
    p->InsertTextRun("X", style, ChildPosition::AtIndex(-2));
    EXPECT_EQ(Texts(*p), "abXc");
    EXPECT_EQ(p->LastChild(), c);
    p->InsertTextRun("F", style, ChildPosition::Before(p->FirstChild()));
    p->InsertTextRun("P", style, ChildPosition::After(nullptr));
    p->InsertTextRun("E", style, ChildPosition::Before(nullptr));
    SimpleTextRun* last = p->InsertTextRun("L", style, ChildPosition::After(p->LastChild()));
    EXPECT_EQ(Texts(*p), "PFabXcEL");
    EXPECT_EQ(p->LastChild(), last);
    p->InsertTextRun("2", style, ChildPosition::AtIndex(2));
    EXPECT_EQ(Texts(*p), "PF2abXcEL");
    EXPECT_EQ(p->InsertTextRun("?", style, ChildPosition{3, 0, nullptr}), nullptr);
    EXPECT_EQ(Texts(*p), "PF2abXcEL");
}

TEST(ContentNode, CountsAndIndexesSkipSkippedChildren) {
    SimpleFlowDocument doc;
    SimpleParagraph* p = doc.AddParagraph();
    SimpleTextRun* a = p->AddTextRun("a");
    SimpleTextRun* b = p->AddTextRun("b");
    SimpleTextRun* c = p->AddTextRun("c");
    SimpleTextRun* stranger = doc.AddParagraph()->AddTextRun("s");
    b->SetFlags(iContentElement::kHidden);
    EXPECT_EQ(p->CountChildren(), 2);
    EXPECT_EQ(p->CountChildren(true, nullptr), 3);
    EXPECT_EQ(p->IndexOfChild(c, false, nullptr), 1);
    EXPECT_EQ(p->IndexOfChild(c, true, nullptr), 2);
    EXPECT_EQ(p->IndexOfChild(a, false, nullptr), 0);
    EXPECT_EQ(p->IndexOfChild(stranger, true, nullptr), 0);
    EXPECT_TRUE(p->HasFlaggedChild());
    EXPECT_EQ(p->ChildAt(ChildPosition::AtIndex(1)), b);
    EXPECT_EQ(p->ChildAt(ChildPosition::AtIndex(7)), nullptr);
    EXPECT_EQ(p->ChildAt(ChildPosition::After(a)), b);
    EXPECT_EQ(p->ChildAt(ChildPosition::Before(b)), a);
    EXPECT_EQ(p->PrevSiblingOf(nullptr), c);
}

TEST(ContentNode, FlagsNotifyOnlyOutsideTheQuietBits) {
    SimpleFlowDocument doc;
    SimpleGroup* group = doc.GetCurrentSection().AddGroup(ChildPosition::AtEnd());
    struct Case {
        std::uint16_t bits;
        std::uint64_t changes;
    };
    for (const Case& c : {Case{0x0001, 1}, Case{0x0020, 0}, Case{0x0002, 0}, Case{0x0400, 0},
                          Case{0x0800, 0}, Case{0x1000, 1}}) {
        group->AssignFlags(0);
        const std::uint64_t before = doc.GetChangeCount();
        EXPECT_EQ(group->SetFlags(c.bits), c.bits | (c.changes ? 0x20 : 0)) << c.bits;
        EXPECT_EQ(doc.GetChangeCount() - before, c.changes) << c.bits;
        // A bit already set changes nothing.
        const std::uint64_t again = doc.GetChangeCount();
        group->SetFlags(c.bits);
        EXPECT_EQ(doc.GetChangeCount(), again);
    }
}

TEST(ContentNode, DeleteRemoveAndMoveReachTheListeners) {
    RecordingListener listener;
    SimpleFlowDocument doc;
    doc.AddResourceChangeListener(&listener);
    doc.AddResourceChangeListener(&listener);
    SimpleParagraph* p = doc.AddParagraph();
    SimpleTextRun* kept = p->AddTextRun("kept");
    SimpleTextRun* deleted = p->AddTextRun("gone");
    SimpleTextRun* moved = p->AddTextRun("moved");

    // An element that its parent does not own survives its deletion, detached.
    kept->SetFlags(iContentElement::kNotOwned);
    p->DeleteChild(kept);
    EXPECT_EQ(kept->GetParent(), nullptr);
    EXPECT_EQ(kept->GetText(), StringRef("kept"));
    EXPECT_EQ(listener.Count('d', kept), 2u);
    EXPECT_EQ(listener.Count('r', kept), 0u);

    p->DeleteChild(deleted);
    EXPECT_EQ(listener.Count('r', deleted), 2u);
    EXPECT_EQ(Texts(*p), "moved");

    SimpleParagraph* target = doc.AddParagraph();
    p->MoveChild(moved, target, ChildPosition::AtEnd());
    EXPECT_EQ(moved->GetParent(), target);
    EXPECT_EQ(p->FirstChild(), nullptr);
    EXPECT_EQ(p->LastChild(), nullptr);
    EXPECT_EQ(Texts(*target), "moved");
    EXPECT_EQ(listener.Count('d', moved), 2u);

    // Removing the listener removes both entries.
    doc.RemoveResourceChangeListener(&listener);
    target->DeleteChild(moved);
    EXPECT_EQ(listener.Count('r', moved), 0u);
    doc.DestroyElement(kept);
}

TEST(ContentNode, DestructionReportsEveryElementOnce) {
    RecordingListener listener;
    std::vector<const iContentElement*> made;
    {
        SimpleFlowDocument doc;
        doc.AddResourceChangeListener(&listener);
        SimpleParagraph* p = doc.AddParagraph();
        made = {p, p->AddTextRun("a"), p->InsertSignal(4, ChildPosition::AtEnd()),
                p->AddParagraph(), &doc.GetCurrentSection()};
    }
    for (const iContentElement* e : made) {
        EXPECT_EQ(listener.Count('r', e), 1u);
    }
}

TEST(ContentNode, CopiesGoThroughTheListeners) {
    RecordingListener listener;
    SimpleFlowDocument doc;
    doc.AddResourceChangeListener(&listener);
    SimpleParagraph* p = doc.AddParagraph();
    SimpleTextRun* run = p->AddTextRun("text");
    p->InsertSignal(5, ChildPosition::AtEnd());
    iContentElement* copy = p->CloneInto(doc.GetCurrentSection(), 0, ChildPosition::AtEnd());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Texts(*copy->AsNode()), "text");
    EXPECT_EQ(copy->AsNode()->CountChildren(), 2);
    EXPECT_EQ(listener.Count('c', p), 1u);
    EXPECT_EQ(listener.Count('c', run), 1u);
    // Option 0x1 leaves text runs out, 0x2 copies without children.
    EXPECT_EQ(
        p->CloneInto(doc.GetCurrentSection(), 1, ChildPosition::AtEnd())->AsNode()->CountChildren(),
        1);
    EXPECT_EQ(
        p->CloneInto(doc.GetCurrentSection(), 2, ChildPosition::AtEnd())->AsNode()->FirstChild(),
        nullptr);
}

TEST(ContentNode, WrapSwapMergeAndSplitKeepTheLinks) {
    SimpleFlowDocument doc;
    SimpleParagraph* p = doc.AddParagraph();
    p->AddTextRun("a");
    p->AddTextRun("b");
    SimpleParagraph* q = doc.AddParagraph();
    q->AddTextRun("c");

    p->SwapChildren(*q);
    EXPECT_EQ(Texts(*p), "c");
    EXPECT_EQ(Texts(*q), "ab");
    EXPECT_EQ(q->FirstChild()->GetParent(), q);

    p->MergeNext(doc.GetCurrentSection());
    EXPECT_EQ(Texts(*p), "cab");
    EXPECT_EQ(p->Next(), nullptr);
    EXPECT_EQ(p->LastChild()->GetParent(), p);

    iContentNode* half =
        p->SplitAt(ChildPosition::After(p->FirstChild()), doc.GetCurrentSection(), 0);
    ASSERT_NE(half, p);
    EXPECT_EQ(Texts(*p), "c");
    EXPECT_EQ(Texts(*half), "ab");
    EXPECT_EQ(p->Next(), half);
    EXPECT_EQ(half->FirstChild()->GetParent(), half);
    // Nothing after the last child: no split.
    EXPECT_EQ(half->SplitAt(ChildPosition::After(half->LastChild()), doc.GetCurrentSection(), 0),
              half);

    SimpleParagraph* wrapper = doc.AddParagraph();
    doc.GetCurrentSection().RemoveChild(wrapper, doc.GetCurrentSection().PrevSiblingOf(wrapper));
    wrapper->SetParent(half);
    half->WrapChildrenIn(*wrapper);
    EXPECT_EQ(half->FirstChild(), wrapper);
    EXPECT_EQ(half->LastChild(), wrapper);
    EXPECT_EQ(Texts(*wrapper), "ab");
}

TEST(ContentNode, AParagraphAddedAfterAnElementJoinsItsParent) {
    SimpleFlowDocument doc;
    SimpleParagraph* outer = doc.AddParagraph();
    SimpleParagraph* inner = outer->AddParagraph();
    SimpleParagraph* after = doc.AddParagraph(inner);
    EXPECT_EQ(after->GetParent(), outer);
    EXPECT_EQ(outer->LastChild(), after);
    EXPECT_EQ(inner->Next(), after);
}

TEST(ContentNode, ANewChildStartsWithACopyOfItsParentsStyle) {
    SimpleFlowDocument doc;
    SimpleParagraph* parent = doc.AddParagraph();
    parent->GetStyle().SetFontSize(14);
    parent->GetStyle().SetStartIndent(10);
    iContentNodeBase* children[] = {parent->AddBox(ChildPosition::AtEnd()),
                                    parent->AddGroup(ChildPosition::AtEnd()),
                                    parent->AddParagraph()};
    for (iContentNodeBase* child : children) {
        ASSERT_NE(nullptr, child);
        EXPECT_NE(parent->GetStyleHandle().GetId(), child->GetStyleHandle().GetId());
        EXPECT_EQ(14, child->GetStyle().GetFontSize());
        EXPECT_EQ(10, child->GetStyle().GetStartIndent());
        child->GetStyle().SetFontSize(30);
        child->GetStyle().SetStartIndent(40);
        EXPECT_EQ(30, child->GetStyle().GetFontSize());
        EXPECT_EQ(14, parent->GetStyle().GetFontSize());
        EXPECT_EQ(10, parent->GetStyle().GetStartIndent());
    }
    // A parent without a style gives its children none.
    SimpleGroup* bare = doc.GetCurrentSection().AddGroup(ChildPosition::AtEnd());
    bare->GetStyleHandle() = StyleHandle();
    EXPECT_TRUE(bare->AddBox(ChildPosition::AtEnd())->GetStyleHandle().IsEmpty());
}

TEST(ContentNode, TreesDeeperThanTheBoundAreRefused) {
    SimpleFlowDocument doc;
    SimpleGroup* node = doc.GetCurrentSection().AddGroup(ChildPosition::AtEnd());
    std::int32_t depth = 2;
    try {
        for (; depth < 100000; ++depth) {
            node = node->AddGroup(ChildPosition::AtEnd());
        }
        FAIL() << "no exception";
    } catch (const LayoutException& e) {
        EXPECT_EQ(e.GetCondition(), "(depth <= kMaxTreeDepth)");
        EXPECT_EQ(depth, iContentNodeBase::kMaxTreeDepth);
    }
    // The deep tree is walked and destroyed without recursion trouble.
    EXPECT_NO_THROW(doc.Validate());
    TestFixtures::RecordingSerializer recording;
    doc.Serialize(recording);
    EXPECT_GT(recording.m_lines.size(), 3000u);
}

TEST(ContentNode, AMoveIntoItsOwnSubtreeIsRefused) {
    SimpleFlowDocument doc;
    SimpleGroup* outer = doc.GetCurrentSection().AddGroup(ChildPosition::AtEnd());
    SimpleGroup* inner = outer->AddGroup(ChildPosition::AtEnd());
    doc.GetCurrentSection().MoveChild(outer, inner, ChildPosition::AtEnd());
    EXPECT_EQ(outer->GetParent(), &doc.GetCurrentSection());
    EXPECT_EQ(doc.GetCurrentSection().FirstChild(), outer);
}

TEST(ChildIteration, WalksTheChildrenAndRefusesTheEnd) {
    SimpleFlowDocument doc;
    SimpleParagraph* p = doc.AddParagraph();
    p->AddTextRun("a");
    p->InsertSignal(8, ChildPosition::AtEnd());
    p->InsertSignal(16, ChildPosition::AtEnd());
    std::string kinds;
    ChildIterator it(p->FirstChild());
    for (; !it.AtEnd(); ++it) {
        kinds += it->As<SimpleTextRun>() != nullptr ? "r" : "s";
    }
    EXPECT_EQ(kinds, "rss");
    try {
        it->Next();
        FAIL() << "no exception";
    } catch (const LayoutAssertException& e) {
        EXPECT_EQ(e.GetCondition(), "(m_current)");
        EXPECT_EQ(e.GetFunction(), "operator->");
    }
    EXPECT_FALSE(AllFollowingAnswer(p->FirstChild()));
    EXPECT_TRUE(AllFollowingAnswer(p->FirstChild()->Next()));
}

TEST(ChildIteration, DeletingEveryChildEmptiesTheList) {
    SimpleFlowDocument doc;
    SimpleParagraph* p = doc.AddParagraph();
    for (int i = 0; i < 5; ++i) {
        p->AddTextRun("x");
    }
    while (p->FirstChild() != nullptr) {
        p->DeleteChild(p->LastChild());
    }
    EXPECT_EQ(p->LastChild(), nullptr);
    EXPECT_FALSE(p->HasChildren(true, nullptr));
}

}  // namespace
}  // namespace Layout
}  // namespace qel
