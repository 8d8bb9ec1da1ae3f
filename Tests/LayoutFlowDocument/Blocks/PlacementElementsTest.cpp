// The elements that place no content of their own: null elements, references, callback elements
// and meta nodes.
#include <gtest/gtest.h>

#include <memory>

#include "Layout/FlowDocument/Blocks/MutableMetaNode.h"
#include "Layout/FlowDocument/Blocks/Private/MutableCallbackElement.h"
#include "Layout/FlowDocument/Blocks/Private/MutableReference.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Placement/NullElement.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using TestFixtures::CountingElement;
using TestFixtures::FakeLeaf;
using TestSupport::RecordingContentHandler;
using Calls = RecordingContentHandler::Calls;

// The tests place elements into one shared box, m_box, and read its flags and its last and next
// elements afterwards. The box is not reset between placements, so a value left by one step is
// still there for the next unless the element overwrites it.
class PlacementElementsTest : public ::testing::Test {
protected:
    // Setting the pre-move may reach the output, so the log is emptied to let each test start from
    // nothing.
    PlacementElementsTest() {
        m_box.SetPreMove(0, 0);
        m_output.Take();
    }

    PlacementContext& Context() { return m_setup.m_context; }
    PaginationContext& Pagination() { return m_setup.m_pagination; }

    SimpleFlowDocument m_doc;
    TestFixtures::PlacementSetUp m_setup;
    RecordingContentHandler m_output;
    PromiseStream m_stream{m_output, nullptr};
    ResultBox m_box{m_stream};
};

TEST_F(PlacementElementsTest, ANodeLeftOutPlacesAsANullElement) {
    SimpleParagraph* hidden = m_doc.AddParagraph();
    SimpleParagraph* after = m_doc.AddParagraph();
    hidden->SetFlags(iContentElement::kHidden);
    iMutableElement* null_element = hidden->AsMutable(nullptr, &Context());
    ASSERT_NE(null_element->As<NullElement>(), nullptr);
    // A flag left over from earlier shows that the null element replaces the flags and does not
    // merely add its own.
    m_box.m_flags = 0x80;
    null_element->PlaceContentImpl(Context(), m_box);
    EXPECT_EQ(m_box.m_flags, ResultBox::kPassedOver);
    EXPECT_EQ(m_box.m_last_element, null_element);
    EXPECT_EQ(m_box.m_next_element, after);
    EXPECT_TRUE(m_output.GetCalls().empty());
    // The second argument of Clone is the element the copy is linked behind. Here that is the
    // original, whose link to the following paragraph is replaced by one to the copy.
    iMutableElement* copy = null_element->Clone(Context(), null_element);
    EXPECT_NE(copy->As<NullElement>(), nullptr);
    EXPECT_EQ(null_element->Next(), copy);
    EXPECT_EQ(copy->Next(), nullptr);
}

TEST_F(PlacementElementsTest, AReferenceNumbersItsContentAndRecordsItself) {
    // Two note references, each with a note in its target; the second shows text of its own.
    SimpleReference* plain = m_doc.GetCurrentSection().AddReference(1, ChildPosition::AtEnd());
    SimpleReference* shown = m_doc.GetCurrentSection().AddReference(1, ChildPosition::AtEnd());
    SpecificObjectPoolManager<CountingElement> manager;
    plain->GetTarget().Create<FakeLeaf>(ChildPosition::AtEnd(), manager, nullptr);
    shown->GetTarget().Create<FakeLeaf>(ChildPosition::AtEnd(), manager, nullptr);
    shown->Create<FakeLeaf>(ChildPosition::AtEnd(), manager, nullptr);
    // While no reference has been counted, the counter already holds the number for the first one.
    // The first reference therefore shows 4 and leaves the counter alone, and the second raises it
    // to 5.
    Pagination().m_note_counter = 4;
    const DocumentSection* section = &m_doc.GetCurrentSection();
    Pagination().m_current_section = section;

    iMutableElement* reference = plain->AsMutable(nullptr, &Context());
    ASSERT_NE(reference->As<MutableReference>(), nullptr);
    // The link leads to the node in the model, which has not been laid out yet; SourceMutable
    // below makes the element for it.
    EXPECT_EQ(reference->Next(), shown);
    reference->PlaceContentImpl(Context(), m_box);
    EXPECT_EQ(Pagination().m_reference_count, 1);
    EXPECT_EQ(Pagination().m_note_counter, 4);
    EXPECT_EQ(Pagination().GetCounters().m_lines[1], 1);
    EXPECT_EQ(Pagination().m_footnote_section, section);
    EXPECT_EQ(m_box.m_next_element, shown);
    EXPECT_EQ(m_output.Take(),
              (Calls{"AddFootnoteReference " + std::to_string(plain->GetId()) + " 4"}));

    iMutableElement* second = reference->SourceMutable(Context());
    second->PlaceContentImpl(Context(), m_box);
    EXPECT_EQ(Pagination().m_reference_count, 2);
    EXPECT_EQ(Pagination().m_note_counter, 5);
    EXPECT_EQ(Pagination().GetCounters().m_lines[0], 2);
    EXPECT_EQ(m_output.Take(),
              (Calls{"AddFootnoteReference " + std::to_string(shown->GetId()) + " 5"}));

    iMutableElement* copy = second->Clone(Context(), nullptr);
    // Cloned without a predecessor, the copy still leads on to what follows the reference in the
    // model.
    EXPECT_EQ(copy->Next(), shown->Next());
}

TEST_F(PlacementElementsTest, AReferenceWhoseContentDoesNotFitIsTriedAgainWhole) {
    SimpleReference* reference = m_doc.GetCurrentSection().AddReference(1, ChildPosition::AtEnd());
    SpecificObjectPoolManager<CountingElement> manager;
    reference->GetTarget().Create<FakeLeaf>(ChildPosition::AtEnd(), manager, nullptr);
    // The reference's own child refuses its place, which has to make the whole reference fail.
    reference->Create<FakeLeaf>(
        ChildPosition::AtEnd(), manager,
        [](CountingElement&, ResultBox& box) { box.SetCannotPlace(0, 30); });
    // Values other than zero tell counters that were kept from counters that were reset.
    Pagination().m_reference_count = 2;
    Pagination().m_note_counter = 7;
    iMutableElement* element = reference->AsMutable(nullptr, &Context());
    element->PlaceContentImpl(Context(), m_box);
    // A failed try must leave no trace in the counters, or the next try would give the note a
    // different number.
    EXPECT_EQ(Pagination().m_reference_count, 2);
    EXPECT_EQ(Pagination().m_note_counter, 7);
    EXPECT_EQ(Pagination().GetCounters().m_lines[0], 0);
    EXPECT_EQ(m_box.m_flags, ResultBox::kCannotPlace);
    EXPECT_EQ(m_box.m_last_element, element);
    // The next element is the reference itself, so the caller starts it again from its beginning
    // and not from the child that failed.
    EXPECT_EQ(m_box.m_next_element, element);
    // The reference is not announced to the output either, since the later try would announce it a
    // second time.
    EXPECT_TRUE(m_output.GetCalls().empty());
}

// A note reference needs both kind 1 and a note in its target. Each case here lacks at least one
// of the two, so no MutableReference is made.
TEST_F(PlacementElementsTest, AReferenceWithoutANoteShowsItsChildrenInPlace) {
    // {kind, a note in the target, children}: none is a note reference; the children lay out
    // as a chain in the reference's place, and without children a null element stands in.
    const struct {
        std::int32_t kind;
        bool note;
        std::int32_t children;
    } cases[] = {{2, true, 2}, {2, false, 1}, {1, false, 2}, {2, true, 0}, {1, false, 0}};
    SpecificObjectPoolManager<CountingElement> manager;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.note << " " << c.children);
        DocumentSection& section = m_doc.GetCurrentSection();
        SimpleReference* reference = section.AddReference(c.kind, ChildPosition::AtEnd());
        // The cases share one section, so each gets a paragraph of its own behind its reference to
        // mark where its chain must end.
        SimpleParagraph* after = m_doc.AddParagraph();
        if (c.note) {
            reference->GetTarget().Create<FakeLeaf>(ChildPosition::AtEnd(), manager, nullptr);
        }
        for (std::int32_t i = 0; i < c.children; ++i) {
            reference->Create<FakeLeaf>(ChildPosition::AtEnd(), manager, nullptr);
        }
        iMutableElement* made = reference->AsMutable(nullptr, &Context());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->As<MutableReference>(), nullptr);
        if (c.children == 0) {
            EXPECT_NE(made->As<NullElement>(), nullptr);
            EXPECT_EQ(made->Next(), after);
            // The null element has been checked in full, and there are no children to walk or
            // place.
            continue;
        }
        const iConstElement* element = made;
        // For {2, true, 2} the walk passes two counting elements and must then stand at the
        // paragraph after the reference, with no element for the reference itself.
        for (std::int32_t i = 0; i < c.children; ++i) {
            ASSERT_NE(dynamic_cast<const CountingElement*>(element), nullptr) << i;
            element = element->Next();
        }
        EXPECT_EQ(element, after);
        // Placed, the children count no note.
        made->PlaceContentImpl(Context(), m_box);
        EXPECT_EQ(Pagination().m_reference_count, 0);
        EXPECT_EQ(Pagination().m_note_counter, 0);
        EXPECT_TRUE(m_output.Take().empty());
    }
}

// A callback that counts how often it is deleted.
class CountingCallback : public iContentPlacementCallback {
public:
    // The count lives outside the object because it is read after the callback has been deleted.
    explicit CountingCallback(std::int32_t* deleted) : m_deleted(deleted) {}
    ~CountingCallback() override { ++*m_deleted; }
    // The box is handed back untouched, so the elements named in it after a placement were set by
    // the callback element and not here.
    ResultBox& OnPlace(PlacementContext&, const iConstElement* next, ResultBox& box) override {
        m_next = next;
        return box;
    }
    const iConstElement* m_next = nullptr;

private:
    std::int32_t* m_deleted;
};

TEST_F(PlacementElementsTest, CallbackElementsShareTheirCallback) {
    MutableElementPools& pools = Context().GetPools();
    MutableCallbackElement* without = pools.Make<MutableCallbackElement>(Context(), nullptr);
    // With no callback, placement leaves the box as it was: the flag set here survives and no last
    // element is named.
    m_box.m_flags = 0x8;
    without->PlaceContentImpl(Context(), m_box);
    EXPECT_EQ(m_box.m_flags, 0x8u);
    EXPECT_EQ(m_box.m_last_element, nullptr);

    std::int32_t deleted = 0;
    auto callback = std::make_shared<CountingCallback>(&deleted);
    // The shared pointer is moved into the element below, so this plain pointer is the test's only
    // way to the callback. It is valid only while an element still holds the callback.
    CountingCallback* seen = callback.get();
    MutableCallbackElement* element =
        pools.Make<MutableCallbackElement>(Context(), std::move(callback));
    element->SetSibling(without);
    element->PlaceContentImpl(Context(), m_box);
    EXPECT_EQ(m_box.m_last_element, element);
    EXPECT_EQ(m_box.m_next_element, without);
    EXPECT_EQ(seen->m_next, without);

    // The copy is linked behind the other element and shares the callback, which now has two
    // owners.
    iMutableElement* copy = element->Clone(Context(), without);
    EXPECT_EQ(without->Next(), copy);
    // Destroying one owner must not delete the callback; it goes with the second, and exactly
    // once.
    element->DestroySelf();
    EXPECT_EQ(deleted, 0);
    copy->DestroySelf();
    EXPECT_EQ(deleted, 1);
}

TEST_F(PlacementElementsTest, AFootnoteStartMakesItsNumberCurrent) {
    MutableElementPools& pools = Context().GetPools();
    // The numbers are set, not counted on: after 3 comes 7, and the counter ends at 7 and not at
    // 4. The reference count still rises by one for each start.
    for (std::int32_t number : {3, 7}) {
        pools
            .Make<MutableCallbackElement>(Context(),
                                          std::make_shared<FootnoteStartCallback>(number))
            ->PlaceContentImpl(Context(), m_box);
    }
    EXPECT_EQ(Pagination().m_reference_count, 2);
    EXPECT_EQ(Pagination().m_note_counter, 7);
    EXPECT_EQ(m_box.m_flags, ResultBox::kPassedOver);
}

TEST_F(PlacementElementsTest, MetaNodesSignalTheirTextUnlessTheContextSaysNo) {
    NullElement* before = NullElement::Make(Context(), nullptr, nullptr);
    MutableMetaNode* meta = Context().GetPools().Make<MutableMetaNode>(Context(), "", before);
    // The meta node is passed as predecessor, which completes the chain before, meta, after; the
    // box must later name this element as next.
    NullElement* after = NullElement::Make(Context(), meta, nullptr);
    EXPECT_TRUE(meta->IsLineNeutral());
    m_box.m_flags = 0x80;
    meta->PlaceContentImpl(Context(), m_box);
    EXPECT_EQ(m_output.Take(), (Calls{"HandleSignal \"\""}));
    EXPECT_EQ(m_box.m_flags, ResultBox::kPassedOver);
    EXPECT_EQ(m_box.m_last_element, meta);
    EXPECT_EQ(m_box.m_next_element, after);
    // The text is only a signal and takes up no width.
    EXPECT_EQ(m_box.Block().m_extents.m_right, 0);

    // Either axis alone is enough to silence the text. The state is set back to 0 at the end of
    // each turn so that the second axis is tested without the first. The element still counts as
    // passed over.
    for (std::uint8_t axis : {0, 1}) {
        Context().m_axis_state[axis] = PlacementContext::kNoMetaText;
        meta->PlaceContentImpl(Context(), m_box);
        EXPECT_TRUE(m_output.GetCalls().empty());
        EXPECT_EQ(m_box.m_flags, ResultBox::kPassedOver);
        Context().m_axis_state[axis] = 0;
    }

    // The array is static because the node keeps the address and not a copy of the characters.
    static const char kText[] = "{{cell}}";
    MutableMetaNode* text = Context().GetPools().Make<MutableMetaNode>(Context(), kText);
    iMutableElement* copy = text->Clone(Context(), after);
    EXPECT_EQ(after->Next(), copy);
    // This compares addresses, not characters, so it shows that the clone shares the text; the
    // text must outlive both nodes.
    EXPECT_EQ(copy->As<MutableMetaNode>()->GetText().Data(), kText);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
