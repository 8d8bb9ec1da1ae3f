// The tracked-change manager: its sides per element, the own-insertion rule, transfers, copies
// and the records of removed and copied elements.
#include <gtest/gtest.h>

#include "DocumentFixtures.h"
#include "Layout/FlowDocument/impl/DocumentSection.h"
#include "Layout/FlowDocument/impl/SimpleFlowDocument.h"
#include "Layout/FlowDocument/impl/SimpleParagraph.h"
#include "Layout/FlowDocument/impl/TrackedChanges.h"

namespace qel {
namespace Layout {
namespace {

TEST(TrackedChanges, AnInsertionIsOwnedByItsAuthorUntilSomethingElseIsRecorded) {
    SimpleFlowDocument doc;
    SimpleTrackChangesManager manager;
    iAuthor& a = manager.GetOrCreateAuthor("A");
    iAuthor& b = manager.GetOrCreateAuthor("B");
    SimpleParagraph* p = doc.AddParagraph();
    // With no record, the element counts as the own insertion of a null author but not of a named
    // one. Once an insertion by A is recorded, this turns round and null no longer matches.
    EXPECT_TRUE(manager.IsOwnInsertion(*p, nullptr));
    EXPECT_FALSE(manager.IsOwnInsertion(*p, &a));
    manager.AddChange(1, *p, &a, 10);
    // Adding a record also sets a flag on the element itself.
    EXPECT_NE(p->GetFlags() & iContentElement::kChangedMark, 0);
    EXPECT_TRUE(manager.IsOwnInsertion(*p, &a));
    EXPECT_FALSE(manager.IsOwnInsertion(*p, &b));
    EXPECT_FALSE(manager.IsOwnInsertion(*p, nullptr));
    // The same author's property change is enough to end ownership: the rule asks for the
    // insertion to be the sole record, not just for a matching author.
    manager.AddPropertyChange(*p, &a, 11);
    EXPECT_FALSE(manager.IsOwnInsertion(*p, &a));
    // A move here is no insertion of one's own.
    SimpleParagraph* q = doc.AddParagraph();
    manager.AddChange(4, *q, &a, 1);
    EXPECT_FALSE(manager.IsOwnInsertion(*q, &a));
    // Kind 6 is refused with a null result, so callers cannot use the returned record unchecked.
    EXPECT_EQ(manager.AddChange(6, *q, &a, 1), nullptr);
}

TEST(TrackedChanges, ListsTheDeletionFirstAndReplacesARecordOnItsSide) {
    SimpleFlowDocument doc;
    SimpleTrackChangesManager manager;
    SimpleParagraph* p = doc.AddParagraph();
    // Kind 1 belongs to the insertion side, kinds 2 and 3 to the deletion side. An element has one
    // place for each side, so kind 3 takes the place of kind 2, and two records remain out of
    // three calls.
    manager.AddChange(1, *p, nullptr, 1);
    manager.AddChange(2, *p, nullptr, 2);
    manager.AddChange(3, *p, nullptr, 3);
    const std::vector<const iTrackedChange*> changes = manager.GetChanges(*p);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0]->GetKind(), 3);
    EXPECT_EQ(changes[1]->GetKind(), 1);
    // With both sides filled, the deletion is the one returned.
    EXPECT_EQ(manager.GetInsertOrDelete(*p)->GetKind(), 3);
    EXPECT_TRUE(changes[0]->IsShownInView(1));
    EXPECT_FALSE(changes[0]->IsShownInView(0));
    EXPECT_TRUE(changes[1]->IsShownInView(0));
    // Removal goes by side, not by exact kind: asking for kind 2 removes the record of kind 3. The
    // insertion stays until it is removed by the next call.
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
    manager.AddChange(1, *to, nullptr, 7);
    // The target comes first and the source second. The target's own records are replaced as a
    // whole: its insertion of date 7 is gone, although the source had no insertion to put there.
    manager.TransferChanges(*to, *from);
    EXPECT_EQ(manager.GetChanges(*from).size(), 0u);
    EXPECT_EQ(manager.GetDeletion(*to)->GetDate(), 5);
    EXPECT_EQ(manager.GetInsertion(*to), nullptr);
    EXPECT_EQ(manager.GetPropertyChange(*to)->GetDate(), 6);

    SimpleParagraph* copy = doc.AddParagraph();
    // Here the source comes first, the reverse of TransferChanges; swapping the two would
    // overwrite the wrong element.
    manager.CopyChanges(*to, *copy);
    EXPECT_EQ(manager.GetDeletion(*copy)->GetDate(), 5);
    EXPECT_EQ(manager.GetPropertyChange(*copy)->GetDate(), 6);
    // `from` was emptied by the first transfer. Transferring from an element without records
    // clears the target instead of leaving it as it was.
    manager.TransferChanges(*copy, *from);
    EXPECT_EQ(manager.GetAnyChange(*copy), nullptr);
}

TEST(TrackedChanges, RecordsFollowTheDocumentsCopiesAndRemovals) {
    SimpleFlowDocument doc;
    SimpleTrackChangesManager manager;
    // As a listener the manager learns of copies and removals in the document; the test makes no
    // call to CopyChanges or RemoveChange itself.
    doc.AddResourceChangeListener(&manager);
    SimpleParagraph* p = doc.AddParagraph();
    manager.AddChange(1, *p, nullptr, 3);
    iContentElement* copy = p->CloneInto(doc.GetCurrentSection(), 0, ChildPosition::AtEnd());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(manager.GetInsertion(*copy), nullptr);
    EXPECT_EQ(manager.GetInsertion(*copy)->GetDate(), 3);
    // The copy has a record of its own, so deleting the original leaves it in place. When the copy
    // goes too, the manager holds nothing.
    doc.GetCurrentSection().DeleteChild(p);
    EXPECT_EQ(manager.GetInsertion(*copy)->GetDate(), 3);
    doc.GetCurrentSection().DeleteChild(copy);
    EXPECT_FALSE(manager.HasChanges());
    // `manager` is declared after `doc` and so is destroyed first. Without this call the document
    // would still have it registered while being destroyed itself.
    doc.RemoveResourceChangeListener(&manager);
}

TEST(TrackedChanges, ElementsWriteTheirRecordsWithAuthorAndDate) {
    SimpleFlowDocument doc;
    SimpleTrackChangesManager& manager = doc.GetTrackChangesManager();
    SimpleParagraph* p = doc.AddParagraph();
    // The document's own manager is used here, since that is where the element looks up its
    // records when it writes them.
    manager.AddChange(3, *p, &manager.GetOrCreateAuthor("Ann"), 1234567890123LL);
    manager.AddPropertyChange(*p, nullptr, 5);
    const std::vector<std::string> written = TestFixtures::PropertiesOf(*p, 0);
    const std::vector<std::string> expected = {
        "{ 166", "S 168 Ann", "I64 169 1234567890123", "}", "{ 167", "S 168", "I64 169 5", "}"};
    // Guards the iterator arithmetic below. The records come last in the output, so only the final
    // eight items are compared and the paragraph's other properties do not matter.
    ASSERT_GE(written.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(written.end() - expected.size(), written.end()), expected);
    // With option 1 the output also holds entries for what the paragraph does not have, such as "N
    // 165", the id of an insertion.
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
    // Id 166 opens a reader for the deletion record. It takes the author under 168 and the date
    // under 169 and refuses other ids with false.
    iSettableProperties* reader = p->GetSubProperties(166, -1);
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader->SetProperty(168, PropertyValue::String("Ann")));
    EXPECT_TRUE(reader->SetProperty(169, PropertyValue::Number(1234)));
    EXPECT_FALSE(reader->SetProperty(199, PropertyValue::Number(1)));
    // The false result is no sign of failure: the record exists afterwards.
    EXPECT_FALSE(reader->EndProperties());
    const iTrackedChange* deletion = manager.GetDeletion(*p);
    ASSERT_NE(deletion, nullptr);
    // The record comes back as kind 2, while the test above writes a kind 3 record under the same
    // id 166. The exact kind is not carried by the id.
    EXPECT_EQ(deletion->GetKind(), 2);
    EXPECT_EQ(deletion->GetDate(), 1234);
    EXPECT_EQ(deletion->GetAuthor(), &manager.GetOrCreateAuthor("Ann"));

    // Without a date nothing is made, unless a record of the kind fills the gap.
    iSettableProperties* undated = p->GetSubProperties(165, -1);
    undated->SetProperty(168, PropertyValue::String("Bob"));
    undated->EndProperties();
    EXPECT_EQ(manager.GetInsertion(*p), nullptr);
    // The deletion read first is still there, so its date 1234 completes the new record, while the
    // author changes from Ann to Bob. For the insertion above there was no such record to draw on.
    iSettableProperties* again = p->GetSubProperties(166, -1);
    again->SetProperty(168, PropertyValue::String("Bob"));
    again->EndProperties();
    EXPECT_EQ(manager.GetDeletion(*p)->GetDate(), 1234);
    EXPECT_EQ(manager.GetDeletion(*p)->GetAuthor()->GetName().ToString(), "Bob");

    // A scalar under a record's id drops the element's records.
    EXPECT_TRUE(p->SetProperty(167, PropertyValue::Empty()));
    EXPECT_FALSE(manager.HasChanges());
    // An id that stands for no record gives no reader, so the result has to be checked before use.
    EXPECT_EQ(p->GetSubProperties(170, -1), nullptr);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
