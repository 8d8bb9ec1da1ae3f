// The tracked-change manager: its sides per element, the own-insertion rule, transfers, copies
// and the records of removed and copied elements.
#include <gtest/gtest.h>

#include <cmath>

#include "Common/BinaryKeyValueSerializer.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/ListItemInfo.h"
#include "Layout/FlowDocument/Model/Lists.h"
#include "Layout/FlowDocument/Model/Private/TrackedRunStyle.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Model/TrackedChanges.h"
#include "Layout/FlowDocument/Model/TreeDeserializer.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Tests/LayoutFlowDocument/DocumentFixtures.h"

namespace qel {
namespace Layout {
namespace {

// The tests put numbered kinds of change on paragraphs and runs and read them back by side:
// insertion, deletion or property change. The first four use a manager of their own, which learns
// of the document's copies and removals only where it is registered as a listener. Later ones go
// through the manager the document owns, since writing and reading an element's properties reaches
// the records there. The last tests follow the records into the run styles handed to layout.
TEST(TrackedChanges, AnInsertionIsOwnedByItsAuthorUntilSomethingElseIsRecorded) {
    SimpleFlowDocument doc;
    SimpleTrackChangesManager manager;
    iAuthor& a = manager.GetOrCreateAuthor("A");
    iAuthor& b = manager.GetOrCreateAuthor("B");
    SimpleParagraph* p = doc.AddParagraph();
    // An element without records counts as a null author's own insertion and as no named author's.
    // Once A's insertion is recorded, null no longer matches.
    EXPECT_TRUE(manager.IsOwnInsertion(*p, nullptr));
    EXPECT_FALSE(manager.IsOwnInsertion(*p, &a));
    manager.AddChange(1, *p, &a, 10);
    // Recording a change also sets a mark in the element's own flags, not just in the manager.
    EXPECT_NE(p->GetFlags() & iContentElement::kChangedMark, 0);
    EXPECT_TRUE(manager.IsOwnInsertion(*p, &a));
    EXPECT_FALSE(manager.IsOwnInsertion(*p, &b));
    EXPECT_FALSE(manager.IsOwnInsertion(*p, nullptr));
    // Even the same author's property change ends the ownership: the insertion has to be the
    // element's sole record.
    manager.AddPropertyChange(*p, &a, 11);
    EXPECT_FALSE(manager.IsOwnInsertion(*p, &a));
    // A move here is no insertion of one's own.
    SimpleParagraph* q = doc.AddParagraph();
    manager.AddChange(4, *q, &a, 1);
    EXPECT_FALSE(manager.IsOwnInsertion(*q, &a));
    // An unknown kind is refused with a null result, so a caller that takes the kind from input
    // must test the result before using it. Kinds 1 to 5 are accepted in these tests.
    EXPECT_EQ(manager.AddChange(6, *q, &a, 1), nullptr);
}

TEST(TrackedChanges, ListsTheDeletionFirstAndReplacesARecordOnItsSide) {
    SimpleFlowDocument doc;
    SimpleTrackChangesManager manager;
    SimpleParagraph* p = doc.AddParagraph();
    manager.AddChange(1, *p, nullptr, 1);
    manager.AddChange(2, *p, nullptr, 2);
    // Kinds 2 and 3 share the deletion side, so this call replaces the record dated 2 and three
    // calls leave two records.
    manager.AddChange(3, *p, nullptr, 3);
    const std::vector<const iTrackedChange*> changes = manager.GetChanges(*p);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0]->GetKind(), 3);
    EXPECT_EQ(changes[1]->GetKind(), 1);
    // With both sides filled the deletion wins, which matches its first place in the list.
    EXPECT_EQ(manager.GetInsertOrDelete(*p)->GetKind(), 3);
    // View 1 shows the deletion side and view 0 hides it, while the insertion is shown in view 0.
    EXPECT_TRUE(changes[0]->IsShownInView(1));
    EXPECT_FALSE(changes[0]->IsShownInView(0));
    EXPECT_TRUE(changes[1]->IsShownInView(0));
    // Removal goes by side, not by exact kind: asking for kind 2 takes away the record of kind 3.
    manager.RemoveChange(*p, 2);
    EXPECT_EQ(manager.GetDeletion(*p), nullptr);
    manager.RemoveChange(*p, 1);
    EXPECT_FALSE(manager.HasChanges());
}

TEST(TrackedChanges, TransfersAndCopiesMoveTheRecords) {
    SimpleFlowDocument doc;
    SimpleTrackChangesManager manager;
    SimpleParagraph* from = doc.AddParagraph();
    SimpleParagraph* to = doc.AddParagraph();
    manager.AddChange(2, *from, nullptr, 5);
    manager.AddPropertyChange(*from, nullptr, 6);
    // The target gets a record of its own so that the transfer has something to displace.
    manager.AddChange(1, *to, nullptr, 7);
    // The target comes first and the source second, the reverse of CopyChanges below. Swapping
    // them would compile and wipe the wrong element's records.
    manager.TransferChanges(*to, *from);
    EXPECT_EQ(manager.GetChanges(*from).size(), 0u);
    EXPECT_EQ(manager.GetDeletion(*to)->GetDate(), 5);
    // A transfer replaces the target's whole set rather than merging into it, so the insertion
    // dated 7 is gone although the source had none.
    EXPECT_EQ(manager.GetInsertion(*to), nullptr);
    EXPECT_EQ(manager.GetPropertyChange(*to)->GetDate(), 6);

    SimpleParagraph* copy = doc.AddParagraph();
    manager.CopyChanges(*to, *copy);
    EXPECT_EQ(manager.GetDeletion(*copy)->GetDate(), 5);
    EXPECT_EQ(manager.GetPropertyChange(*copy)->GetDate(), 6);
    // The source was emptied by the first transfer, and transferring from an element without
    // records clears the target.
    manager.TransferChanges(*copy, *from);
    EXPECT_EQ(manager.GetAnyChange(*copy), nullptr);

    // A source with a deletion only: the target's own property change goes with its other marks.
    SimpleParagraph* deleted = doc.AddParagraph();
    manager.AddChange(2, *deleted, nullptr, 8);
    manager.TransferChanges(*to, *deleted);
    EXPECT_EQ(manager.GetDeletion(*to)->GetDate(), 8);
    EXPECT_EQ(manager.GetPropertyChange(*to), nullptr);
    EXPECT_EQ(manager.GetChanges(*to).size(), 1u);
}

TEST(TrackedChanges, RecordsFollowTheDocumentsCopiesAndRemovals) {
    SimpleFlowDocument doc;
    SimpleTrackChangesManager manager;
    // This manager is not the document's own, so it has to be registered to hear of the clone and
    // the deletions below.
    doc.AddResourceChangeListener(&manager);
    SimpleParagraph* p = doc.AddParagraph();
    manager.AddChange(1, *p, nullptr, 3);
    // No CopyChanges call is made here: cloning the paragraph is enough for the listener to give
    // the copy its own record.
    iContentElement* copy = p->CloneInto(doc.GetCurrentSection(), 0, ChildPosition::AtEnd());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(manager.GetInsertion(*copy), nullptr);
    EXPECT_EQ(manager.GetInsertion(*copy)->GetDate(), 3);
    doc.GetCurrentSection().DeleteChild(p);
    // The copy's record does not depend on the original, so it outlives the original's removal.
    EXPECT_EQ(manager.GetInsertion(*copy)->GetDate(), 3);
    doc.GetCurrentSection().DeleteChild(copy);
    // Both records must have gone with their elements; a leftover entry for the first paragraph
    // would keep this true.
    EXPECT_FALSE(manager.HasChanges());
    // The manager is declared after the document and so is destroyed first. Unregistering keeps
    // the document from being torn down with a pointer to a dead listener.
    doc.RemoveResourceChangeListener(&manager);
}

TEST(TrackedChanges, ElementsWriteTheirRecordsWithAuthorAndDate) {
    SimpleFlowDocument doc;
    SimpleTrackChangesManager& manager = doc.GetTrackChangesManager();
    SimpleParagraph* p = doc.AddParagraph();
    // The date needs more than 32 bits, so a narrowing anywhere on the way to the output would
    // show.
    manager.AddChange(3, *p, &manager.GetOrCreateAuthor("Ann"), 1234567890123LL);
    manager.AddPropertyChange(*p, nullptr, 5);
    const std::vector<std::string> written = TestFixtures::PropertiesOf(*p, 0);
    // Id 166 stands for the deletion side, not for one kind: kind 3 is written under it here, and
    // the reading test below gets kind 2 from it. The null author of the property change still
    // writes its 168 entry, with no name.
    const std::vector<std::string> expected = {
        "{ 166", "S 168 Ann", "I64 169 1234567890123", "}", "{ 167", "S 168", "I64 169 5", "}"};
    ASSERT_GE(written.size(), expected.size());
    // The records come after the paragraph's other properties, so only the tail is compared. The
    // size check before it keeps the iterator from going before the start.
    EXPECT_EQ(std::vector<std::string>(written.end() - expected.size(), written.end()), expected);
    // With flag 1 the absent parts are written too, as N entries: the missing insertion under 165,
    // and 124 and 199 of a property change that has neither a prior list record nor a snapshot.
    const std::vector<std::string> all = TestFixtures::PropertiesOf(*p, 1);
    EXPECT_NE(std::find(all.begin(), all.end(), "N 165"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "N 124"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "N 199"), all.end());
    // Flag 0x40 leaves the records out.
    const std::vector<std::string> none = TestFixtures::PropertiesOf(*p, 0x40);
    EXPECT_EQ(std::find(none.begin(), none.end(), "{ 166"), none.end());
}

TEST(TrackedChanges, RecordsAreReadBackWithTheirAuthorsAndDates) {
    SimpleFlowDocument doc;
    SimpleTrackChangesManager& manager = doc.GetTrackChangesManager();
    SimpleParagraph* p = doc.AddParagraph();
    iSettableProperties* reader = p->GetSubProperties(166, -1);
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader->SetProperty(168, PropertyValue::String("Ann")));
    EXPECT_TRUE(reader->SetProperty(169, PropertyValue::Number(1234)));
    EXPECT_FALSE(reader->SetProperty(199, PropertyValue::Number(1)));
    // The result is false although the deletion has been made, so it does not tell whether a
    // record came about.
    EXPECT_FALSE(reader->EndProperties());
    const iTrackedChange* deletion = manager.GetDeletion(*p);
    ASSERT_NE(deletion, nullptr);
    EXPECT_EQ(deletion->GetKind(), 2);
    EXPECT_EQ(deletion->GetDate(), 1234);
    // Comparing addresses works because asking for the same name again returns the same author
    // object.
    EXPECT_EQ(deletion->GetAuthor(), &manager.GetOrCreateAuthor("Ann"));

    // Without a date nothing is made, unless a record of the kind fills the gap.
    iSettableProperties* undated = p->GetSubProperties(165, -1);
    undated->SetProperty(168, PropertyValue::String("Bob"));
    undated->EndProperties();
    EXPECT_EQ(manager.GetInsertion(*p), nullptr);
    // Only the author is given this time. The existing deletion supplies the date 1234, so the
    // outcome is Bob with the old date; the insertion above had no earlier record to draw on.
    iSettableProperties* again = p->GetSubProperties(166, -1);
    again->SetProperty(168, PropertyValue::String("Bob"));
    again->EndProperties();
    EXPECT_EQ(manager.GetDeletion(*p)->GetDate(), 1234);
    EXPECT_EQ(manager.GetDeletion(*p)->GetAuthor()->GetName().ToString(), "Bob");

    // A scalar under a record's id drops the element's records.
    EXPECT_TRUE(p->SetProperty(167, PropertyValue::Empty()));
    EXPECT_FALSE(manager.HasChanges());
    // An id that names no record gives no reader, so the pointer must be tested before use.
    EXPECT_EQ(p->GetSubProperties(170, -1), nullptr);
}

TEST(TrackedChanges, DatesAreReadTruncatedTowardZero) {
    struct Case {
        PropertyValue value;
        std::int64_t date;
    };
    // Rounding down would turn -12.75 into -13, hence the negative case. 1e30 is held at the
    // largest 64-bit value, since converting an out-of-range double directly is undefined in C++.
    // NaN and text count as 0, which means no date.
    const Case cases[] = {
        {PropertyValue::Number(12.75), 12},       {PropertyValue::Number(-12.75), -12},
        {PropertyValue::Number(1e30), INT64_MAX}, {PropertyValue::Number(std::nan("")), 0},
        {PropertyValue::String("12"), 0},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh document: a deletion left from the case before would lend its
        // date to an undated one.
        SimpleFlowDocument doc;
        SimpleParagraph* p = doc.AddParagraph();
        iSettableProperties* reader = p->GetSubProperties(166, -1);
        reader->SetProperty(168, PropertyValue::String("Ann"));
        reader->SetProperty(169, c.value);
        reader->EndProperties();
        const iTrackedChange* deletion = doc.GetTrackChangesManager().GetDeletion(*p);
        if (c.date == 0) {
            EXPECT_EQ(deletion, nullptr);
            continue;
        }
        ASSERT_NE(deletion, nullptr);
        EXPECT_EQ(deletion->GetDate(), c.date);
    }
}

TEST(TrackedChanges, APropertyChangeKeepsItsPriorListRecordAndSnapshotThroughARoundTrip) {
    SimpleFlowDocument doc;
    SimpleTrackChangesManager& manager = doc.GetTrackChangesManager();
    auto style = std::make_shared<SimpleListStyle>();
    SimpleParagraph* p = doc.AddParagraph();
    SimpleListItemInfo& item = p->JoinList(3, style);
    // The manager returns the general record type; a property change is a ModifiedProps, which the
    // cast relies on to reach the list record and snapshot.
    auto* change = static_cast<ModifiedProps*>(
        manager.AddPropertyChange(*p, &manager.GetOrCreateAuthor("A"), 9));
    SimpleListItemInfo* prior = MakeListItemInfo(*p, item.GetList());
    prior->SetIndentationLevel(2);
    change->SetPriorListInfo(prior);
    PropertyRecordings snapshot;
    SetSnapshotBytes(snapshot.m_before, StringRef("\x01\x02", 2));
    // Filling the local snapshot does not touch the change, which has none until ExchangeSnapshot
    // hands it over.
    EXPECT_EQ(change->GetChangedProperties(), nullptr);
    SetSnapshotBytes(snapshot.m_after, StringRef("\x03", 1));
    change->ExchangeSnapshot(snapshot);
    ASSERT_NE(change->GetChangedProperties(), nullptr);

    const std::vector<std::string> written = TestFixtures::PropertiesOf(*p, 0);
    const auto at = std::find(written.begin(), written.end(), "{ 167");
    ASSERT_NE(at, written.end());
    // The two entries after the opening one are the author and the date, so the prior list record
    // starts at the third, with list 3 and level 2.
    EXPECT_EQ(*(at + 3), "{ 124");
    EXPECT_EQ(*(at + 4), "I 125 3");
    EXPECT_EQ(*(at + 5), "U 126 2");
    EXPECT_NE(std::find(at, written.end(), "[ 199"), written.end());

    // Read back into another paragraph of the document.
    BinaryKeyValueSerializer recording;
    {
        InliningTreeSerializer serializer;
        serializer.SetImpl(&recording);
        p->SerializeProperties(serializer, 0);
    }
    SimpleParagraph* q = doc.AddParagraph();
    TreeDeserializer reader(q);
    // The replay feeds the recorded properties to the second paragraph. It belongs to the same
    // document, so its records land in the manager asked below.
    recording.Replay(reader);
    const iTrackedChange* read = manager.GetPropertyChange(*q);
    ASSERT_NE(read, nullptr);
    const auto* props = static_cast<const ModifiedProps*>(read);
    ASSERT_NE(props->GetPriorListInfo(), nullptr);
    EXPECT_EQ(props->GetPriorListInfo()->GetListId(), 3);
    EXPECT_EQ(props->GetPriorListInfo()->GetIndentationLevel(), 2);
    ASSERT_NE(props->GetChangedProperties(), nullptr);
    EXPECT_EQ(props->GetPropertiesBefore()->GetBuffer().ToString(), "\x01\x02");
    EXPECT_EQ(props->GetChangedProperties()->GetBuffer().ToString(), "\x03");
    // The paragraph's present list membership is restored as well, apart from the prior one kept
    // in its record.
    ASSERT_NE(q->GetListInfo(), nullptr);
    EXPECT_EQ(q->GetListInfo()->GetListId(), 3);

    // A copy of the element gets copies of both.
    SimpleParagraph* r = doc.AddParagraph();
    manager.CopyChanges(*q, *r);
    const auto* copied = static_cast<const ModifiedProps*>(manager.GetPropertyChange(*r));
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied->GetPriorListInfo(), nullptr);
    // The prior list record is duplicated, not shared, so the two elements' records stay
    // independent.
    EXPECT_NE(copied->GetPriorListInfo(), props->GetPriorListInfo());
    EXPECT_EQ(copied->GetPriorListInfo()->GetIndentationLevel(), 2);
    ASSERT_NE(copied->GetChangedProperties(), nullptr);
    EXPECT_EQ(copied->GetChangedProperties()->GetBuffer().ToString(), "\x03");
}

TEST(TrackedChanges, ASnapshotEntryThatHoldsNoBytesIsReadAsEmpty) {
    SimpleFlowDocument doc;
    SimpleParagraph* p = doc.AddParagraph();
    iSettableProperties* reader = p->GetSubProperties(167, -1);
    ASSERT_NE(reader, nullptr);
    reader->SetProperty(168, PropertyValue::String("Ann"));
    reader->SetProperty(169, PropertyValue::Number(5));
    PropertyValue after;
    after.m_tag = PropertyValue::kData;
    after.m_pointer = "\x03";
    after.m_size = 1;
    // Entries under 199 are taken by position, the state before first and the state after second.
    // A number holds no bytes but still takes the first place, so the byte 3 that follows lands in
    // the second. Both calls return false, which therefore does not mean that an entry was
    // dropped.
    EXPECT_FALSE(reader->SetProperty(199, PropertyValue::Number(1)));
    EXPECT_FALSE(reader->SetProperty(199, after));
    reader->EndProperties();
    const auto* change =
        static_cast<const ModifiedProps*>(doc.GetTrackChangesManager().GetPropertyChange(*p));
    ASSERT_NE(change, nullptr);
    // An empty snapshot is present with an empty buffer, unlike a change without a snapshot, whose
    // pointers are null.
    ASSERT_NE(change->GetPropertiesBefore(), nullptr);
    EXPECT_TRUE(change->GetPropertiesBefore()->GetBuffer().IsEmpty());
    ASSERT_NE(change->GetChangedProperties(), nullptr);
    EXPECT_EQ(change->GetChangedProperties()->GetBuffer().ToString(), "\x03");
}

TEST(TrackedChanges, RecordsMarkTheStyleOfTheirContent) {
    SimpleFlowDocument doc;
    SimpleTrackChangesManager& manager = doc.GetTrackChangesManager();
    manager.GetOrCreateAuthor("zero");
    const iAuthor& author = manager.GetOrCreateAuthor("one");
    SimpleParagraph* p = doc.AddParagraph();
    const struct {
        std::uint8_t m_kind;
        std::uint32_t m_color;
        std::int32_t m_underline;
        bool m_strike;
        bool m_double_strike;
    } cases[] = {
        {1, 0xFF0078D4u, 2, false, false}, {2, 0xFF0078D4u, 0, true, false},
        {3, 0xFF2C6234u, 0, false, true},  {4, 0xFF2C6234u, 8, false, false},
        {5, 0xFF000000u, 0, false, false},
    };
    for (const auto& c : cases) {
        SimpleTextStyle style;
        // Kind 3 starts with a single strikethrough that it must clear, because its own mark is
        // the double one.
        style.SetStrikethrough(c.m_kind == 3);
        manager.AddChange(c.m_kind, *p, &author, 1)->ApplyDisplayStyle(style);
        // The kind is an 8-bit type, which a stream would print as a character, hence the cast.
        EXPECT_EQ(style.GetColor().m_color, c.m_color) << int(c.m_kind);
        EXPECT_EQ(style.GetUnderlineStyle(), c.m_underline) << int(c.m_kind);
        EXPECT_EQ(style.GetStrikethrough(), c.m_strike) << int(c.m_kind);
        EXPECT_EQ(style.GetDoubleStrikethrough(), c.m_double_strike) << int(c.m_kind);
        if (c.m_kind == 1) {
            EXPECT_EQ(style.GetUnderlineColor(), c.m_color);
        }
    }
}

TEST(TrackedChanges, ARunHandsLayoutAMarkedCopyOfItsStyleOnlyWhileChangesAreShown) {
    SimpleFlowDocument doc;
    SimpleTrackChangesManager& manager = doc.GetTrackChangesManager();
    manager.GetOrCreateAuthor("zero");
    const iAuthor& author = manager.GetOrCreateAuthor("one");
    SimpleTextRun* run = doc.AddParagraph()->AddTextRun("inserted");
    // A fixed colour is needed because resolving an automatic one can itself produce a copy, which
    // would upset the pointer comparison below.
    run->GetStyleHandle().ResolveText()->SetColor(0xFF112233u, false);
    manager.AddChange(1, *run, &author, 1);
    const struct {
        std::int32_t m_display;
        std::int32_t m_options;
        bool m_marked;
    } cases[] = {{1, 2, true}, {0, 2, false}, {1, 1, false}, {2, 2, false}};
    for (const auto& c : cases) {
        doc.SetTrackChangesDisplay(c.m_display);
        doc.GetPaginationOptions().SetChangeView(c.m_options);
        const StyleHandle handle = TrackedRunStyle(*run);
        const iTextStyle& style = *handle.ResolveText();
        // Only display 1 together with change view 2 gives a marked copy. In the other cases the
        // handle resolves to the run's own style object, not to an equal copy.
        EXPECT_EQ(handle.ResolveText() != run->GetStyleHandle().ResolveText(), c.m_marked)
            << c.m_display;
        EXPECT_EQ(style.GetColor().m_color, c.m_marked ? 0xFF0078D4u : 0xFF112233u);
        EXPECT_EQ(style.GetUnderlineStyle(), c.m_marked ? 2 : 0);
    }
    const iTextStyle& own = *run->GetStyleHandle().ResolveText();
    EXPECT_EQ(own.GetColor().m_color, 0xFF112233u);
    EXPECT_EQ(own.GetUnderlineStyle(), 0);
    // A deletion too: both display styles apply, the deletion's last.
    doc.SetTrackChangesDisplay(1);
    doc.GetPaginationOptions().SetChangeView(2);
    manager.AddChange(2, *run, &author, 2);
    const StyleHandle both = TrackedRunStyle(*run);
    EXPECT_TRUE(both.ResolveText()->GetStrikethrough());
    // A deletion's display style sets no underline and leaves the insertion's in place, so both
    // marks show.
    EXPECT_EQ(both.ResolveText()->GetUnderlineStyle(), 2);
}

TEST(TrackedChanges, ARunsAutomaticColourFollowsItsBackground) {
    SimpleFlowDocument doc;
    SimpleParagraph* dark = doc.AddParagraph();
    dark->GetOrCreateBorders().SetBackground(0xFF101010u);
    SimpleTextRun* on_dark = dark->AddTextRun("white");
    SimpleTextRun* plain = doc.AddParagraph()->AddTextRun("black");
    ASSERT_TRUE(on_dark->GetStyleHandle().ResolveText()->GetColor().m_auto);
    const StyleHandle white = TrackedRunStyle(*on_dark);
    EXPECT_EQ(white.ResolveText()->GetColor().m_color, 0xFFFFFFFFu);
    EXPECT_FALSE(white.ResolveText()->GetColor().m_auto);
    // The colour is resolved in the copy alone. The run's own style stays automatic and can follow
    // a later change of background.
    EXPECT_TRUE(on_dark->GetStyleHandle().ResolveText()->GetColor().m_auto);
    EXPECT_EQ(TrackedRunStyle(*plain).ResolveText()->GetColor().m_color, 0xFF000000u);
    // The document's background serves a paragraph without one.
    doc.SetUserValue(0xFF000000u);
    EXPECT_EQ(TrackedRunStyle(*plain).ResolveText()->GetColor().m_color, 0xFFFFFFFFu);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
