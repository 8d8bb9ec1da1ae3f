// Layout-time elements: their chains into document elements, copies, marks and sweeps, and the
// pools of twelve slots they live in.
#include <gtest/gtest.h>

#include <vector>

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/Blocks/MutableMetaNode.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Placement/NullElement.h"
#include "Layout/FlowDocument/Placement/Private/PlacementState.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"

namespace qel {
namespace Layout {
namespace {

using TestFixtures::CountingElement;

// The condition text of the failed check that `run` raises.
template <class tRun>
std::string FailedCheck(tRun run) {
    // A `run` that raises nothing yields "no failure", so a comparison with a condition text fails
    // with a readable value. An exception of another type is not caught here and goes on to gtest,
    // which reports it as a test failure.
    try {
        run();
    } catch (const LayoutAssertException& e) {
        return e.GetCondition();
    }
    return "no failure";
}

class MutableElementTest : public ::testing::Test {
protected:
    // The elements get the address of m_destroyed, so the tests can count destructions without
    // looking into a slot. A non-null `previous` links the new element behind it.
    CountingElement* Make(iMutableElement* previous = nullptr) {
        return CountingElement::Make(m_manager, m_setup.m_context, &m_destroyed, nullptr, previous);
    }
    // A chain of `count` elements followed by the document's two paragraphs.
    std::vector<CountingElement*> ChainBeforeParagraphs(std::int32_t count) {
        // The ids come from the shared context in the order of creation, so a chain made first in
        // a test has the ids 0, 1, 2 from its head to its tail.
        std::vector<CountingElement*> chain;
        for (std::int32_t i = 0; i < count; ++i) {
            chain.push_back(Make(chain.empty() ? nullptr : chain.back()));
        }
        // Needs a `count` of at least 1: back() of an empty vector is undefined. The second
        // paragraph is reached through the first, as the document has already linked them.
        chain.back()->SetSibling(m_first);
        return chain;
    }

    SimpleFlowDocument m_doc;
    // The initializers call into m_doc, so it has to be declared ahead of both paragraphs; members
    // are built in the order of their declaration.
    SimpleParagraph* m_first = m_doc.AddParagraph();
    SimpleParagraph* m_second = m_doc.AddParagraph();
    TestFixtures::PlacementSetUp m_setup;
    std::int32_t m_destroyed = 0;
    // Declared last and so destroyed first, while the context in m_setup and the counter that the
    // elements point to still exist.
    SpecificObjectPoolManager<CountingElement> m_manager;
};

TEST_F(MutableElementTest, CopiesTheLayoutTimePartAndSharesTheDocumentRest) {
    const std::vector<CountingElement*> chain = ChainBeforeParagraphs(3);
    EXPECT_EQ(chain[0]->GetId(), 0);
    EXPECT_EQ(chain[2]->GetId(), 2);
    // The copies take their ids from the same context as the originals, hence 3, 4 and 5. An extra
    // element made before this line would shift the expected numbers.
    iMutableElement* copy = chain[0]->CloneMutablePart(m_setup.m_context);
    std::vector<const iConstElement*> copies;
    // MutableOf gives null for a document element, so the walk ends at m_first and collects just
    // the three copies. The end of the copied chain is the same paragraph object, not a copy of
    // it.
    for (const iConstElement* e = copy; MutableOf(e) != nullptr; e = e->Next()) {
        copies.push_back(e);
    }
    ASSERT_EQ(copies.size(), 3u);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        EXPECT_EQ(MutableOf(copies[i])->GetId(), 3 + static_cast<std::int32_t>(i));
        EXPECT_EQ(MutableOf(copies[i])->ConstPrev(), i == 0 ? nullptr : MutableOf(copies[i - 1]));
    }
    EXPECT_EQ(copies[2]->Next(), m_first);
    // The copied chain is unchanged.
    EXPECT_EQ(chain[0]->Next(), chain[1]);
    EXPECT_EQ(chain[2]->Next(), m_first);
    EXPECT_EQ(chain[1]->ConstPrev(), chain[0]);

    // A list that begins with a document element has no layout-time part, so the same pointer
    // comes back. A layout-time start must be the head of its chain: chain[1] has chain[0] before
    // it and fails the check.
    EXPECT_EQ(CloneList(m_first, m_setup.m_context), m_first);
    EXPECT_EQ(CloneList(nullptr, m_setup.m_context), nullptr);
    EXPECT_EQ(FailedCheck([&] { CloneList(chain[1], m_setup.m_context); }),
              "(mut_el->ConstPrev() == 0)");
}

TEST_F(MutableElementTest, LinkingKeepsBothDirectionsOfEveryLink) {
    CountingElement* a = Make();
    CountingElement* b = Make(a);
    CountingElement* c = Make();
    EXPECT_EQ(a->Next(), b);
    EXPECT_EQ(b->ConstPrev(), a);
    // Setting the sibling that is already there is accepted, although b has a previous element by
    // then. The check below concerns a new link to an element that another one still precedes.
    a->SetSibling(b);
    EXPECT_EQ(b->ConstPrev(), a);
    EXPECT_EQ(FailedCheck([&] { a->SetSibling(a); }), "(sibling != this)");
    // b still has `a` as its previous element, so a second predecessor is refused. The check runs
    // after the next pointer was stored, which is why `stray` points to b while b goes on pointing
    // back to `a`.
    CountingElement* stray = Make();
    EXPECT_EQ(FailedCheck([&] { stray->SetSibling(b); }), "(!next->m_prev)");
    // The new next is kept when the check fails.
    EXPECT_EQ(stray->Next(), b);

    // Replacing a sibling first frees the old one: b loses its back link, then c receives one.
    // That lets b serve as the predecessor of c further down without failing the check.
    a->SetSibling(c);
    EXPECT_EQ(b->ConstPrev(), nullptr);
    EXPECT_EQ(c->ConstPrev(), a);
    // The return value is the element that was cut off in front. With nothing in front, or for a
    // document element, the result is null and nothing changes.
    EXPECT_EQ(DetachFromPrev(c), a);
    EXPECT_EQ(a->Next(), nullptr);
    EXPECT_EQ(DetachFromPrev(c), nullptr);
    EXPECT_EQ(DetachFromPrev(m_first), nullptr);

    b->SetSibling(c);
    c->SetSibling(m_first);
    // Cuts both sides at once and returns the former previous element. The neighbours are not
    // joined: b ends with a null next and does not inherit m_first.
    EXPECT_EQ(c->BreakBonds(), b);
    EXPECT_EQ(b->Next(), nullptr);
    EXPECT_EQ(c->Next(), nullptr);
    EXPECT_EQ(c->ConstPrev(), nullptr);

    // A document element is no previous element; the slot taken for the element is given back.
    EXPECT_EQ(FailedCheck([&] {
                  MakeElementIn<CountingElement>(m_manager, m_setup.m_context, nullptr,
                                                 CountingElement::Placing(), m_first);
              }),
              "(!prev || prev->TryMutable())");
    // The four are a, b, c and `stray`; the element whose construction failed is not counted.
    EXPECT_EQ(m_manager.LiveCount(), 4);
}

TEST_F(MutableElementTest, SourceMutableBringsTheChainIntoLayoutTime) {
    // With both paragraphs hidden, the layout-time element made for each carries no content, which
    // the cast to NullElement confirms for the first.
    m_first->SetFlags(iContentElement::kHidden);
    m_second->SetFlags(iContentElement::kHidden);
    CountingElement* head = Make();
    head->SetSibling(m_first);
    // Turns the document element behind `head` into a layout-time element and links it in. The new
    // element stands in the place of m_first and is followed by m_second, so the chain moves on by
    // one paragraph per step.
    iMutableElement* made = head->SourceMutable(m_setup.m_context);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->As<NullElement>(), nullptr);
    EXPECT_EQ(made->ConstPrev(), head);
    EXPECT_EQ(head->Next(), made);
    EXPECT_EQ(made->Next(), m_second);
    // The next element is already a layout-time one, so it is returned as it is and no second
    // element is made for the paragraph.
    EXPECT_EQ(head->SourceMutable(m_setup.m_context), made);
    iMutableElement* last = made->SourceMutable(m_setup.m_context);
    // `last` was made for m_second, the end of the document, so there is nothing left to bring in
    // and the result is null.
    EXPECT_EQ(last->SourceMutable(m_setup.m_context), nullptr);
}

TEST_F(MutableElementTest, MarksSpareElementsFromOneSweep) {
    const std::vector<CountingElement*> chain = ChainBeforeParagraphs(3);
    CountingElement* loose = Make();
    chain[1]->DestroySelf();
    // Destroying an element twice counts once: the second call finds it no longer valid and does
    // nothing more.
    chain[1]->DestroySelf();
    EXPECT_EQ(m_destroyed, 1);
    EXPECT_FALSE(chain[1]->IsValid());
    // The walk stops at the destroyed element.
    KeepListAlive(chain[0]);
    EXPECT_TRUE(chain[0]->IsMarked());
    EXPECT_EQ(chain[0]->m_kept, 1);
    EXPECT_FALSE(chain[2]->IsMarked());
    // ... and at the first document element.
    KeepListAlive(chain[2]);
    EXPECT_TRUE(chain[2]->IsMarked());
    // A null head is accepted, so callers need no test of their own.
    KeepSingleAlive(nullptr);

    // Of four elements one is destroyed already and two are marked, which leaves `loose` as the
    // one to sweep. The counter goes from 1 to 2.
    EXPECT_EQ(m_manager.Release(), 1 * sizeof(CountingElement));
    EXPECT_EQ(m_destroyed, 2);
    EXPECT_FALSE(loose->IsValid());
    EXPECT_TRUE(chain[0]->IsValid());
    // The sweep clears the marks of what it spares, so a mark holds for one sweep. Without new
    // marks the next Release takes chain[0] and chain[2] too, and the counter reaches 4.
    EXPECT_FALSE(chain[0]->IsMarked());
    EXPECT_EQ(m_manager.Release(), 2 * sizeof(CountingElement));
    EXPECT_EQ(m_destroyed, 4);
    // Marking needs a live element. A stale pointer fails the check here instead of setting a mark
    // in a slot that may be given to another element.
    EXPECT_EQ(FailedCheck([&] { KeepSingleAlive(chain[0]); }), "(head->IsValid())");
}

TEST_F(MutableElementTest, CastsGoByTypeMask) {
    NullElement* null_element = NullElement::Make(m_setup.m_context, nullptr, nullptr);
    // As compares type masks and not C++ base classes, so a NullElement is not found as an
    // iMutableElement. TryMutable is the way to ask whether an element belongs to layout time.
    EXPECT_EQ(null_element->As<iMutableElement>(), nullptr);
    EXPECT_EQ(null_element->As<iConstElement>(), nullptr);
    EXPECT_EQ(null_element->TryMutable(), null_element);
    // Held as iConstElement so that the casts below start from the base type and have to rely on
    // the mask.
    iConstElement* meta = m_setup.m_context.GetPools().Make<MutableMetaNode>(m_setup.m_context, "");
    EXPECT_EQ(meta->GetTypeMask(), 0x0000001000000009u);
    EXPECT_NE(meta->As<MutableMetaNode>(), nullptr);
    EXPECT_NE(meta->As<iMutableElement>(), nullptr);
    EXPECT_EQ(meta->As<NullElement>(), nullptr);
    EXPECT_EQ(m_first->As<iMutableElement>(), nullptr);
}

TEST_F(MutableElementTest, ParentsWithoutHandlingFailOnChildrenTheyCannotTake) {
    CountingElement* element = Make();
    PlacementState state(m_setup.m_context);
    ResultBox box;
    // The message is part of the condition, a negated string literal. Such a literal is never
    // null, so the check fails whenever it is reached, and FailedCheck returns the text with its
    // quotes.
    EXPECT_EQ(FailedCheck([&] { element->HandleNonPlacement(state, box); }),
              "(!\"This element does not handle non placement\")");
    EXPECT_EQ(FailedCheck([&] { element->HandleOOBContent(state, box, box, 0); }),
              "(!\"This element does not handle OOB content\")");
}

// Pools.

TEST_F(MutableElementTest, PoolsGiveSlotsInOrderAndTakeThemBackLastInFirstOut) {
    std::vector<CountingElement*> made;
    // One more than the twelve slots of a pool, so that the last element needs a second pool and
    // leaves 11 of its slots free.
    for (int i = 0; i < 13; ++i) {
        made.push_back(Make());
    }
    ASSERT_EQ(m_manager.GetPoolCount(), 2u);
    for (std::int32_t slot = 0; slot < 12; ++slot) {
        EXPECT_EQ(m_manager.GetPool(0).At(slot), made[slot]);
    }
    EXPECT_EQ(m_manager.GetPool(1).At(0), made[12]);
    EXPECT_EQ(m_manager.GetPool(1).FreeCount(), 11);
    // Pool 0 takes slot 5 back and becomes current: the next element takes it though pool 1 has
    // room.
    made[5]->DestroySelf();
    EXPECT_EQ(m_manager.GetCurrentPool(), &m_manager.GetPool(0));
    EXPECT_EQ(Make(), m_manager.GetPool(0).At(5));
    // Thirteen made, one destroyed, one made again in its slot: the count is back at 13 and no
    // third pool was needed.
    EXPECT_EQ(m_manager.LiveCount(), 13);
    EXPECT_EQ(m_manager.LiveBytes(), 13 * sizeof(CountingElement));
}

TEST_F(MutableElementTest, SweepsDestroyWhatIsNotMarked) {
    EXPECT_EQ(m_manager.Release(), 0u);
    // No pool exists yet, so there is none to search and the index is -1.
    EXPECT_EQ(m_manager.GetSearchIndex(), -1);
    CountingElement* kept = Make();
    Make();
    Make();
    kept->Mark();
    // Sweeps this one pool directly. Two of the three elements carry no mark, which gives two
    // element sizes; the spared one leaves 12 - 1 = 11 slots free.
    EXPECT_EQ(m_manager.GetPool(0).Release(), 2 * sizeof(CountingElement));
    EXPECT_EQ(m_destroyed, 2);
    EXPECT_TRUE(kept->IsValid());
    EXPECT_FALSE(kept->IsMarked());
    EXPECT_EQ(m_manager.GetPool(0).FreeCount(), 11);
    // A pool whose every slot is free gives nothing.
    kept->DestroySelf();
    EXPECT_EQ(m_manager.GetPool(0).Release(), 0u);
}

TEST_F(MutableElementTest, ThePoolSetHasAManagerPerTypeAndCountsItsElements) {
    MutableElementPools& pools = m_setup.m_context.GetPools();
    EXPECT_EQ(pools.CountPooledObjects(), 0);
    // Taken as a baseline, since the test depends on the growth of the held bytes and not on their
    // amount. Held bytes cover the pools' memory, live bytes just the elements in them.
    const std::size_t empty = pools.HeldBytes();
    NullElement::Make(m_setup.m_context, nullptr, nullptr);
    NullElement::Make(m_setup.m_context, nullptr, nullptr);
    EXPECT_EQ(pools.CountPooledObjects(), 2);
    EXPECT_EQ(pools.LiveBytes(), 2 * sizeof(NullElement));
    EXPECT_GT(pools.HeldBytes(), empty);
    EXPECT_EQ(pools.Manager(eNullElementPool).GetPoolCount(), 1u);
    EXPECT_EQ(pools.Release(), 2 * sizeof(NullElement));
    // After a sweep the search starts at pool 0 where a pool exists. A manager that never made an
    // element has no pool and stays at -1.
    EXPECT_EQ(pools.Manager(eNullElementPool).GetSearchIndex(), 0);
    EXPECT_EQ(pools.Manager(eMetaNodePool).GetSearchIndex(), -1);
    EXPECT_EQ(pools.Manager(2).GetPoolCount(), 0u);
}

TEST_F(MutableElementTest, APageEndKeepsWhatTheNextPageNeeds) {
    PaginationContext& pc = m_setup.m_pagination;
    NullElement* remembered = NullElement::Make(m_setup.m_context, nullptr, nullptr);
    NullElement* floating = NullElement::Make(m_setup.m_context, nullptr, nullptr);
    NullElement* gone = NullElement::Make(m_setup.m_context, nullptr, nullptr);
    // Null entries in the page chains and in the list of floats below stand for nothing to keep
    // and are passed over by the marking.
    pc.m_page_chains = {nullptr, remembered};
    PageFloatChains chains{floating, nullptr};
    std::vector<const PageFloatChains*> floats = {nullptr, &chains};
    pc.m_page_floats = &floats;
    // Being in m_keep_alive does not save an element from the collection at the page end: the list
    // is emptied and `gone` is swept, while the page chains and the floats are marked.
    pc.m_keep_alive.push_back(gone);
    pc.m_page_allocator.Allocate(100);
    EXPECT_EQ(pc.CollectGarbageAtPageEnd(), sizeof(NullElement));
    EXPECT_TRUE(pc.m_keep_alive.empty());
    // The page allocator is reset too, so memory taken from it, such as the 100 bytes above, must
    // not be used after the page end.
    EXPECT_EQ(pc.m_page_allocator.GetCurrentSlab(), nullptr);
    EXPECT_TRUE(remembered->IsValid());
    EXPECT_TRUE(floating->IsValid());
    EXPECT_FALSE(gone->IsValid());
}

#if defined(__SANITIZE_ADDRESS__)
TEST_F(MutableElementTest, AnElementUsedAfterTheSweepIsCaught) {
    CountingElement* element = Make();
    m_manager.Release();
    // What a missed mark leaves: a pointer into the slot of a destroyed element.
    EXPECT_DEATH(element->m_kept = 1, "use-after-poison|does not point to an object");
}
#endif

}  // namespace
}  // namespace Layout
}  // namespace qel
