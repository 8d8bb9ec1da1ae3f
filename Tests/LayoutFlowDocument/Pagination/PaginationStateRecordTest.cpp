// The states from which pages start: storing and dropping them, their copies kept alive through
// the collections, and the states that a change of a section makes stale.
#include "Layout/FlowDocument/Pagination/Private/PaginationStateRecord.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/PaginationDescription.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Pagination/ObjectPools.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Pagination/Private/MutableSection.h"

namespace qel {
namespace Layout {
namespace {

// The fixture joins the parts as the record needs them: a context, a placement for the copies, and
// the record, owned by the context and registered with the document as a listener. Tests put page
// starts in with Store and read them with Get or Restore.
class PaginationStateRecordTest : public ::testing::Test {
protected:
    PaginationStateRecordTest() {
        m_document.GetFonts().SetPackedFontData(StringRef());
        m_document.GetFonts().SetBoxFontData(StringRef());
        PaginationFontSources sources;
        sources.m_font_library = &m_library;
        m_context = std::make_unique<PaginationContext>(
            m_document, m_document.GetPaginationDescription(), nullptr, nullptr, sources);
        m_root = std::make_unique<PlacementContext>(*m_context);
        // The context must own the record, because the restart and the collections reach the
        // stored states through it.
        m_context->m_state_record = std::make_unique<PaginationStateRecord>(*m_root);
        // The document gets a plain pointer and does not own the record, so the record has to take
        // itself off the list when it ends, as the last test checks.
        m_document.AddResourceChangeListener(m_context->m_state_record.get());
    }

    PaginationStateRecord& Record() { return *m_context->m_state_record; }
    // A layout-time copy of the section, followed by `previous` when given.
    MutableSection* Body(const DocumentSection& section, iConstElement* previous = nullptr) {
        // The pools own the element. It lives until a collection finds it unreachable or the
        // context restarts, and must not be deleted by a test.
        return m_context->GetPools().Make<MutableSection>(*m_root, section, nullptr, previous);
    }
    static bool MadeFromSecond(const iConstElement* element, const DocumentSection& second) {
        // The conversion gives null for an element that is not a MutableSection, so both a missing
        // element and one of another kind lead to false.
        const MutableSection* copy =
            element != nullptr ? element->AsConst<MutableSection>() : nullptr;
        // Sections are compared by address: the question is which section the copy was made from,
        // not whether two sections look alike.
        return copy != nullptr && &copy->GetSection() == &second;
    }
    // The message of the Common::Exception that the action raises.
    template <class tAction>
    static std::string Failure(tAction action) {
        // Only Common::Exception is turned into text; anything else passes through and fails the
        // test. An action that raises nothing gives "none".
        try {
            action();
        } catch (const Common::Exception& e) {
            return e.GetMessage();
        }
        return "none";
    }

    FT::FreeTypeLibrary m_library{UString(""), nullptr};
    // The document is declared before the context and so destroyed after it, which lets the record
    // leave the document's listeners while the document still exists.
    SimpleFlowDocument m_document;
    std::unique_ptr<PaginationContext> m_context;
    std::unique_ptr<PlacementContext> m_root;
};

TEST_F(PaginationStateRecordTest, PagesCountFromOneAndOnlyStoredStatesCanBeHad) {
    EXPECT_EQ("Page numbers start from 1", Failure([] { PageNumToCacheIndex(0); }));
    // Pages count from 1 and slots from 0, so page 5 is in slot 4. HasState takes a slot, while
    // Get, Store and HasStateForPage take a page.
    EXPECT_EQ(4u, PageNumToCacheIndex(5));
    EXPECT_EQ("Page numbers start from 1", Failure([&] { Record().Get(0); }));
    EXPECT_EQ("Requesting the page beyond cache limits", Failure([&] { Record().Get(1); }));
    EXPECT_EQ("Page numbers start from 1", Failure([&] { Record().Store(0, nullptr); }));
    // Storing page 3 first makes room for pages 1 and 2 as well but leaves them empty. Page 2 is
    // therefore within the limits and fails with the message for an empty page.
    Record().Store(3, Body(m_document.GetCurrentSection()));
    EXPECT_EQ("Requesting empty page from cache", Failure([&] { Record().Get(2); }));
    EXPECT_EQ("none", Failure([&] { Record().Get(3); }));
    EXPECT_EQ("Page numbers start from 1", Failure([&] { Record().DropStateAfterPage(0); }));
}

TEST_F(PaginationStateRecordTest, AStateCopiesTheBodyThePlacementStateAndThePageTable) {
    DocumentSection& section = m_document.GetCurrentSection();
    MutableSection* body = Body(section);
    FloatManager& page = m_context->GetPageLayoutContext();
    page.m_page_values[1] = 6;
    page.m_page_entries = {{1, 2}, {3, 4}};
    // The carried element is a pool element like the body, so the state needs its own copy of it
    // and not just the pointer.
    page.m_carried = Body(section);
    m_context->m_placement.m_footnote_counter = 9;
    Record().Store(1, body);

    const PageStartState& state = Record().Get(1);
    ASSERT_NE(nullptr, state.m_body);
    // A different element made from the same section: layout may go on changing the page's body
    // without touching the stored start.
    EXPECT_NE(body, state.m_body);
    EXPECT_EQ(&section, &state.m_body->GetSection());
    EXPECT_EQ(9, state.m_placement.m_footnote_counter);
    EXPECT_EQ(6, state.m_page_values[1]);
    EXPECT_EQ(page.m_page_entries, state.m_page_entries);
    ASSERT_NE(nullptr, state.m_carried);
    EXPECT_NE(page.m_carried, state.m_carried);
    // Later changes of the context are not the state's.
    m_context->m_placement.m_footnote_counter = 10;
    EXPECT_EQ(9, Record().Get(1).m_placement.m_footnote_counter);
}

TEST_F(PaginationStateRecordTest, TheEndOfTheDocumentCompletesTheRecordAndDropsReopenIt) {
    DocumentSection& section = m_document.GetCurrentSection();
    for (std::int32_t page = 1; page <= 5; ++page) {
        Record().Store(page, Body(section));
    }
    // The document ended after page 3: the page after it has no state.
    Record().Store(4, nullptr);
    EXPECT_EQ(3u, Record().GetSize());
    EXPECT_TRUE(Record().IsComplete());

    // The state after page 2 is the start of page 3, in slot 2. A gap inside the record does not
    // change where the document ends, so it stays complete.
    Record().DropStateAfterPage(2);
    EXPECT_TRUE(Record().HasState(0));
    EXPECT_TRUE(Record().HasState(1));
    EXPECT_FALSE(Record().HasState(2));
    EXPECT_TRUE(Record().IsComplete());
    // Page 3 is the last one, so what follows it is the end itself; dropping that makes the end
    // unknown again.
    Record().DropStateAfterPage(3);
    EXPECT_FALSE(Record().IsComplete());

    Record().Store(4, nullptr);
    EXPECT_TRUE(Record().IsComplete());
    // A real page start beyond the recorded end proves that the document goes on. The size becomes
    // 5, with the slot of page 4 left empty.
    Record().Store(5, Body(section));
    EXPECT_FALSE(Record().IsComplete());
    EXPECT_EQ(5u, Record().GetSize());
}

TEST_F(PaginationStateRecordTest, ARewindGoesToTheNearestEarlierStoredPage) {
    DocumentSection& section = m_document.GetCurrentSection();
    // With nothing stored, every rewind goes to page 1. Page 0 is answered in the same way here,
    // but is refused at the end of this group of checks, once states exist.
    EXPECT_EQ(1, Record().RewindTarget(4));
    EXPECT_EQ(1, Record().RewindTarget(0));
    EXPECT_EQ(1, Record().LastCachedPage(0));
    EXPECT_EQ(0, Record().LastCachedPage(3));
    for (std::int32_t page = 1; page <= 5; ++page) {
        Record().Store(page, Body(section));
    }
    // A page past the record goes back to the last stored one, 5.
    EXPECT_EQ(5, Record().RewindTarget(9));
    EXPECT_EQ(5, Record().LastCachedPage(6));
    EXPECT_TRUE(Record().HasStateForPage(5));
    EXPECT_FALSE(Record().HasStateForPage(6));
    EXPECT_EQ("Page numbers start from 1", Failure([&] { Record().HasStateForPage(0); }));
    EXPECT_EQ("Page numbers start from 1", Failure([&] { Record().RewindTarget(0); }));

    Record().DropStateAfterPage(2);
    // Page 3 has just lost its state, so the search steps back to page 2. Page 4 still has its own
    // and is its own target.
    EXPECT_EQ(2, Record().RewindTarget(3));
    EXPECT_EQ(4, Record().RewindTarget(4));
    // Pages 4 and 5 are still stored, but the answer is the last page before the gap and not the
    // last one stored.
    EXPECT_EQ(2, Record().LastCachedPage(6));
    EXPECT_FALSE(Record().HasStateForPage(3));
    Record().Store(1, nullptr);
    // Nothing before the first page is kept once the document ended at its start.
    EXPECT_EQ(0u, Record().GetSize());
    EXPECT_EQ(0, Record().LastCachedPage(2));
}

TEST_F(PaginationStateRecordTest, ACompleteRecordHasNoLastCachedPage) {
    DocumentSection& section = m_document.GetCurrentSection();
    for (std::int32_t page = 1; page <= 3; ++page) {
        Record().Store(page, Body(section));
    }
    Record().Store(4, nullptr);
    EXPECT_EQ(3u, Record().GetSize());
    EXPECT_TRUE(Record().IsComplete());
    // Page 3 has a state, yet the answer is 0 once the end is known. The incomplete record in the
    // test before gave 5 for a page past its last.
    EXPECT_EQ(0, Record().LastCachedPage(4));
}

TEST_F(PaginationStateRecordTest, RestoringAPageGivesBackItsStateAndACopyOfItsBody) {
    DocumentSection& section = m_document.GetCurrentSection();
    FloatManager& page = m_context->GetPageLayoutContext();
    m_context->m_placement.m_footnote_counter = 3;
    page.m_page_values[0] = 11;
    page.m_page_entries = {{5, 6}};
    page.m_carried = Body(section);
    Record().Store(2, Body(section));
    // Everything the state holds is overwritten here, so the values checked after the restore can
    // come only from the record.
    m_context->m_placement.m_footnote_counter = 20;
    m_context->m_page_counter = 7;
    page.m_page_values[0] = 0;
    page.m_page_entries.clear();
    page.m_carried = nullptr;

    MutableSection* body = Record().Restore(2);
    const PageStartState& state = Record().Get(2);
    ASSERT_NE(nullptr, body);
    // Restore hands out a new copy and keeps its own, so laying the page out again cannot spoil
    // the stored start and the same page can be restored once more.
    EXPECT_NE(state.m_body, body);
    EXPECT_EQ(&section, &body->GetSection());
    EXPECT_EQ(3, m_context->m_placement.m_footnote_counter);
    // The counter was 7 and had not been set before the store; it is set from the number of the
    // page asked for.
    EXPECT_EQ(2, m_context->m_page_counter);
    EXPECT_EQ(11, page.m_page_values[0]);
    EXPECT_EQ(state.m_page_entries, page.m_page_entries);
    ASSERT_NE(nullptr, page.m_carried);
    EXPECT_NE(state.m_carried, page.m_carried);
    // Page 1 is an empty slot before page 2, and Restore refuses it with the same message as Get.
    EXPECT_EQ("Requesting empty page from cache", Failure([&] { Record().Restore(1); }));
}

TEST_F(PaginationStateRecordTest, StoredStatesOutliveTheCollectionsUntilTheRestart) {
    DocumentSection& section = m_document.GetCurrentSection();
    MutableSection* body = Body(section);
    m_context->GetPageLayoutContext().m_carried = Body(section);
    Record().Store(1, body);
    // The body is held only by this test and not by the context, so the collection may free it,
    // while the record's copies count as reachable.
    m_context->CollectGarbageAtPageEnd();
    // The page's own body and carried element were not kept; the state's copies were.
    EXPECT_FALSE(body->IsValid());
    const PageStartState& state = Record().Get(1);
    EXPECT_TRUE(state.m_body->IsValid());
    EXPECT_TRUE(state.m_carried->IsValid());
    // Exactly two elements are left, the state's copy of the body and its copy of the carried
    // element.
    EXPECT_EQ(2 * sizeof(MutableSection), m_context->GetPools().LiveBytes());

    // The record is emptied together with the pools, since its states would otherwise point to
    // returned elements. The reference to the state taken above is not to be used from here on.
    m_context->ResetForRestart();
    EXPECT_EQ(0u, Record().GetSize());
    EXPECT_FALSE(Record().IsComplete());
    EXPECT_EQ(0u, m_context->GetPools().LiveBytes());
}

TEST_F(PaginationStateRecordTest, AChangedSectionDropsTheStatesMadeFromItAndRelinksTheOthers) {
    DocumentSection& first = m_document.GetCurrentSection();
    DocumentSection& second = m_document.AddSection();
    DocumentSection& third = m_document.AddSection();
    // Page 1 starts in the first section, whose chain holds a copy of the second; page 2 starts
    // in the second, page 3 in the third.
    MutableSection* head = Body(first);
    // The result is not needed: naming head as the previous element links the copy behind it, and
    // storing head copies the chain with it.
    Body(second, head);
    Record().Store(1, head);
    Record().Store(2, Body(second));
    Record().Store(3, Body(third));
    // Makes sure that the stored chain really holds a copy of the second section; without it the
    // check of the relinking below would prove nothing.
    ASSERT_TRUE(MadeFromSecond(Record().Get(1).m_body->Next(), second));

    // The second section leaves the document, which tells its listeners.
    m_document.GetBody().DeleteChild(&second, &first);
    // Slot 1 is page 2, whose body was made from the removed section. Pages 1 and 3 start in other
    // sections and keep their states.
    EXPECT_FALSE(Record().HasState(1));
    ASSERT_TRUE(Record().HasState(0));
    ASSERT_TRUE(Record().HasState(2));
    // The stale copy is out: the chain goes on with what now follows the first section.
    EXPECT_EQ(&third, Record().Get(1).m_body->Next());
    EXPECT_EQ(nullptr, Record().Get(3).m_body->Next());
    // Elements that are not sections change nothing.
    Record().OnElementDetached(nullptr);
    Record().OnElementDetached(first.FirstChild());
    EXPECT_TRUE(Record().HasState(0));
}

TEST_F(PaginationStateRecordTest, ADestroyedRecordNoLongerListens) {
    DocumentSection& first = m_document.GetCurrentSection();
    DocumentSection& added = m_document.AddSection();
    m_document.AddSection();
    // The record must end before the deletion below, since that is what makes the document call
    // its listeners.
    m_context->m_state_record.reset();
    // Under the address sanitizer a record still listening would be used after its end here.
    m_document.GetBody().DeleteChild(&added, &first);
    EXPECT_EQ(nullptr, m_context->m_state_record);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
