// The compact style store: its default style, records sharing interned bodies and edited
// copy-on-write, named and numbered styles, list styles, used characters per font key, the
// records' inheritance, the debug check of late writes, and the counting of style handles.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/InliningTreeSerializer.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/Styles/FrugalBoxBorder.h"
#include "Layout/FlowDocument/Styles/FrugalStyleManager.h"
#include "Layout/FlowDocument/Styles/Private/FrugalStyle.h"
#include "Layout/FlowDocument/Styles/Private/FrugalStyleManagerImpl.h"
#include "Layout/FlowDocument/Styles/SimpleBorder.h"
#include "Layout/FlowDocument/Styles/SimpleBoxBorder.h"
#include "Layout/FlowDocument/Styles/SpecificSlabAllocator.h"

namespace qel {
namespace Layout {
namespace {

// The cast is unchecked and the pointer is dereferenced at once, so the handle must be a non-empty
// one made by a FrugalStyleManager. The returned reference is to the record, not to the body it
// currently points at, so it can be asked again after later edits.
FrugalTextStyle& TextRecord(const StyleHandle& handle) {
    return static_cast<FrugalTextStyle&>(*handle.ResolveText());
}

// A text handle must not be passed here: its Resolve() gives null, as the first test below checks,
// and this function dereferences the result.
FrugalParagraphStyle& ParagraphRecord(const StyleHandle& handle) {
    return static_cast<FrugalParagraphStyle&>(*handle.Resolve());
}

// The number of stored text bodies the store's iterator visits.
int VisitedTextBodies(const FrugalStyleManager& store) {
    int count = 0;
    for (auto it = store.GetTextStyles(); it->IsValid(); it->Next()) {
        // A non-fatal check, since the fatal ASSERT macros return without a value and cannot be
        // used in a function that returns int.
        EXPECT_NE(it->Get(), nullptr);
        ++count;
    }
    return count;
}

TEST(FrugalStyleManager, ANewStoreHoldsOnlyItsDefaultStyle) {
    FrugalStyleManager store;
    EXPECT_EQ(store.GetTextStyleCount(), 0);
    EXPECT_EQ(store.GetParagraphStyleCount(), 0);
    EXPECT_EQ(store.GetListStyleCount(), 0);
    EXPECT_EQ(VisitedTextBodies(store), 0);
    // The two defaults are one object. The cast to iTextStyle* is needed so that both sides are
    // pointers of the same type before the addresses are compared.
    EXPECT_EQ(static_cast<iTextStyle*>(&store.GetDefaultParagraphStyle()),
              &store.GetDefaultTextStyle());
    EXPECT_EQ(store.GetDefaultTextStyle().GetFontFace(), StringRef("Arial"));
    EXPECT_EQ(store.GetDefaultTextStyle().GetFontSize(), 11.0);

    const StyleHandle text = store.CreateTextStyle();
    const StyleHandle paragraph = store.CreateParagraphStyle();
    // Text and paragraph records are numbered apart, each table from 0, so an id means nothing
    // without the kind of its handle.
    EXPECT_EQ(text.GetId(), 0);
    EXPECT_EQ(paragraph.GetId(), 0);
    EXPECT_EQ(text.ResolveText()->GetFontFace(), StringRef("Arial"));
    EXPECT_EQ(text.ResolveText()->GetFontSize(), 11.0);
    EXPECT_EQ(paragraph.Resolve()->GetDefaultTabStop(), 36.0);
    // A text handle resolves through ResolveText() alone, while a paragraph record is also a text
    // style and answers to both.
    EXPECT_EQ(text.Resolve(), nullptr);
    EXPECT_EQ(text.ResolveText()->AsParagraphStyle(), nullptr);
    EXPECT_EQ(paragraph.Resolve()->AsParagraphStyle(), paragraph.Resolve());
}

TEST(FrugalStyleManager, ACommittedBodyTakesOverItsHashFromADifferentOne) {
    FrugalStyleManager store;
    const StyleHandle older = store.CreateTextStyle();
    // Creating a record opens an edit on it, so the face goes into a private working copy. The
    // body reaches the interned table when another record starts an edit, here at the creation of
    // the next one.
    TextRecord(older).SetFontFace("F5650");
    const StyleHandle newer = store.CreateTextStyle();
    TextRecord(newer).SetFontFace("F14355");
    // The two face names are chosen because their bodies hash alike. Should the hash function
    // change, this assertion stops the test, as the steps after it would no longer show a
    // collision.
    ASSERT_EQ(TextRecord(older).GetHash(), TextRecord(newer).GetHash());
    // This record is made just to commit the newer body. The table already has an entry under that
    // hash, but with a different face, so the entry is replaced rather than shared.
    store.CreateTextStyle();
    // The newer body holds the hash; the older stays with its record.
    std::vector<std::string> stored;
    for (auto it = store.GetTextStyles(); it->IsValid(); it->Next()) {
        stored.push_back(it->Get()->GetFontFace().ToString());
    }
    EXPECT_EQ(stored, std::vector<std::string>{"F14355"});
    EXPECT_EQ(TextRecord(older).GetFontFace(), StringRef("F5650"));
    // The record points at the very body in the table, not at an equal copy. With one stored
    // entry, begin() is that entry.
    EXPECT_EQ(TextRecord(newer).GetBody(), store.GetTextStore().GetInterned().begin()->second);
}

TEST(FrugalStyleManager, RecordsShareEqualBodiesAndEditPrivateCopies) {
    FrugalStyleManager store;
    const StyleHandle a = store.CreateTextStyle();
    const StyleHandle b = store.CreateTextStyle();
    EXPECT_EQ(a.GetId(), 0);
    EXPECT_EQ(b.GetId(), 1);
    // b's edit committed a's empty working copy.
    EXPECT_EQ(store.GetTextStore().GetInterned().size(), 1u);
    // Starting c commits b's working copy. It is empty like a's, so b is pointed at the stored
    // body and the table does not grow.
    const StyleHandle c = store.CreateTextStyle();
    EXPECT_EQ(store.GetTextStore().GetInterned().size(), 1u);
    EXPECT_EQ(TextRecord(a).GetBody(), TextRecord(b).GetBody());
    EXPECT_TRUE(IsSameStyle(TextRecord(a), TextRecord(b)));

    // The edit gives a a body of its own before writing, which keeps the change from showing in b,
    // whose body was the same object until now.
    a.ResolveText()->SetItalic(true);
    EXPECT_TRUE(a.ResolveText()->GetItalic());
    EXPECT_FALSE(b.ResolveText()->GetItalic());
    EXPECT_NE(TextRecord(a).GetBody(), TextRecord(b).GetBody());

    // Two setters in a row intern nothing in between.
    a.ResolveText()->SetBold(true);
    // The table still holds just the empty body: c's empty copy was found there when a's edit
    // began, and a's italic and bold are still in a's working copy.
    EXPECT_EQ(store.GetTextStore().GetInterned().size(), 1u);
    // c set the same way: once c's edit is committed it shares a's body.
    c.ResolveText()->SetItalic(true);
    // Starting c's edit commits a with italic and bold together, so the table now has the empty
    // body and that one. An italic-only body was never stored.
    EXPECT_EQ(store.GetTextStore().GetInterned().size(), 2u);
    c.ResolveText()->SetBold(true);
    // The values already match, but c is still in its working copy. Sameness goes by body, so it
    // does not hold before the commit.
    EXPECT_FALSE(IsSameStyle(TextRecord(a), TextRecord(c)));
    // Naming b starts an edit on it, which commits c. The lookup finds the italic and bold body
    // that a stored, and the table stays at two entries.
    b.ResolveText()->SetName("b");
    EXPECT_EQ(TextRecord(a).GetBody(), TextRecord(c).GetBody());
    EXPECT_TRUE(IsOrInheritsFrom(TextRecord(a), TextRecord(c)));
    EXPECT_EQ(store.GetTextStore().GetInterned().size(), 2u);
    // A name goes only to the record that is given it.
    EXPECT_TRUE(a.ResolveText()->GetName().IsEmpty());
    EXPECT_EQ(VisitedTextBodies(store), 2);
}

TEST(FrugalStyleManager, AddInternsACopyOfAnOutsideStyle) {
    FrugalStyleManager store;
    const StyleHandle made = store.CreateTextStyle();
    made.ResolveText()->SetBold(true);
    // Commits the bold body so that the added style has something to be matched with. This record
    // takes id 1, which is why the added one gets id 2.
    store.CreateTextStyle();
    ASSERT_EQ(VisitedTextBodies(store), 1);

    // Starting from the store's default gives the outside style the same face and size as the
    // stored records, so bold is the single difference.
    SimpleTextStyle outside(store.GetDefaultTextStyle(), 0);
    outside.SetBold(true);
    const StyleHandle added = store.AddTextStyle(outside);
    EXPECT_EQ(added.GetId(), 2);
    EXPECT_EQ(TextRecord(added).GetBody(), TextRecord(made).GetBody());
    // The count stays at 1: no second bold body is stored, and the empty working copy of record 1
    // is not committed by the addition either.
    EXPECT_EQ(VisitedTextBodies(store), 1);
    // Only what differs from the default is the body's own.
    EXPECT_EQ(TextRecord(added).GetSetPropertyMask(false), 1u << kIndexBold);
    EXPECT_TRUE(added.ResolveText()->Equals(outside));

    SimpleParagraphStyle paragraph;
    // Face and size are given the store's default values, Arial and 11, which leaves
    // keep-with-next as the setting that stands out from the default.
    paragraph.SetFontFace("Arial");
    paragraph.SetFontSize(11);
    paragraph.SetKeepWithNext(true);
    const StyleHandle from_paragraph = store.AddParagraphStyle(paragraph);
    EXPECT_TRUE(from_paragraph.Resolve()->GetKeepWithNext());
    EXPECT_TRUE(from_paragraph.Resolve()->ParagraphEquals(paragraph));
}

TEST(FrugalStyleManager, AParagraphStyleAddedTwiceGivesTwoHandlesOnOneBody) {
    FrugalStyleManager store;
    SimpleParagraphStyle paragraph;
    paragraph.SetFontFace("Arial");
    paragraph.SetFontSize(14);
    paragraph.SetKeepWithNext(true);
    const StyleHandle first = store.AddParagraphStyle(paragraph);
    const StyleHandle second = store.AddParagraphStyle(paragraph);
    EXPECT_NE(first.GetId(), second.GetId());
    // Resolve() gives the record, and each addition makes a new one. Sharing happens one level
    // below, at the body, so an edit through one handle does not touch the other.
    EXPECT_NE(first.Resolve(), second.Resolve());
    EXPECT_EQ(ParagraphRecord(first).GetBody(), ParagraphRecord(second).GetBody());
    EXPECT_EQ(first.Resolve()->GetHash(), second.Resolve()->GetHash());
}

TEST(FrugalStyleManager, AnAutomaticColourSharesNoBodyWithColourZero) {
    FrugalStyleManager store;
    SimpleParagraphStyle automatic;
    automatic.SetFontFace("Arial");
    // The colour value is 0 in both styles and the flag alone differs. Both equality and hash must
    // take the flag in, or the second style added would be given the first one's body.
    automatic.SetColor(0, true);
    SimpleParagraphStyle zero;
    zero.SetFontFace("Arial");
    zero.SetColor(0, false);
    const StyleHandle a = store.AddParagraphStyle(automatic);
    const StyleHandle z = store.AddParagraphStyle(zero);
    EXPECT_NE(ParagraphRecord(a).GetBody(), ParagraphRecord(z).GetBody());
    // Differing hashes matter as well as differing bodies: two bodies with one hash displace each
    // other in the table, and a later equal style would then not find the displaced one.
    EXPECT_NE(a.Resolve()->GetHash(), z.Resolve()->GetHash());
    // Each kind is interned on its own: later equal styles find it.
    EXPECT_EQ(ParagraphRecord(store.AddParagraphStyle(zero)).GetBody(),
              ParagraphRecord(z).GetBody());
    EXPECT_EQ(ParagraphRecord(store.AddParagraphStyle(automatic)).GetBody(),
              ParagraphRecord(a).GetBody());
}

TEST(HashBorderProperties, BordersWithoutPropertiesHashAsNothingWritten) {
    // A serializer that has been given nothing supplies the reference value, so the test does not
    // depend on what the hash starts from.
    HashingTreeSerializer nothing;
    const std::uint32_t empty = nothing.GetHash();
    EXPECT_EQ(HashBorderProperties(SimpleBoxBorder()), empty);
    SimpleBoxBorder edged;
    edged.MutableBorder(1).SetThickness(40);
    EXPECT_NE(HashBorderProperties(edged), empty);
    SimpleBoxBorder same;
    // A second object with the same edge and thickness must give the same hash, which shows that
    // the hash rests on the values and not on the object.
    same.MutableBorder(1).SetThickness(40);
    EXPECT_EQ(HashBorderProperties(same), HashBorderProperties(edged));
}

TEST(FrugalStyleManager, FindsParagraphStylesByDefaultAndNumber) {
    FrugalStyleManager store;
    const StyleHandle only = store.CreateParagraphStyle();
    // The named style takes id 1, the next after the unnamed one. It can be reached by its number
    // below but not by its name.
    store.GetOrAddNamedParagraphStyle("Heading");
    struct Case {
        const char* name;
        const iParagraphStyle* found;
    };
    // The number in a name is the id plus one, so "Style 1" is record 0 and "Style 0" is nothing.
    // With two records "Style 3" is past the end. The number may be hexadecimal and may follow
    // extra spaces, but the word is matched with its case, and a missing or non-numeric number
    // finds nothing.
    const Case cases[] = {
        {"Default", &store.GetDefaultParagraphStyle()},
        {"Style 1", only.Resolve()},
        {"Style 0x1", only.Resolve()},
        {"Style  1", only.Resolve()},
        {"Style 2", store.GetParagraphStyle(1)},
        {"Style 0", nullptr},
        {"Style 3", nullptr},
        {"Style ", nullptr},
        {"Style one", nullptr},
        {"style 1", nullptr},
        {"Heading", nullptr},
        {"Defaults", nullptr},
    };
    for (const Case& c : cases) {
        // Pointers are compared, so a hit must be the stored record itself and not an equal style.
        // The name is streamed out because a failure inside the loop would not otherwise tell
        // which row it was.
        EXPECT_EQ(store.FindParagraphStyle(c.name), c.found) << c.name;
    }
}

TEST(FrugalStyleManager, NamedStylesAreMadeOnceAndListedInByteOrder) {
    FrugalStyleManager store;
    const StyleHandle heading = store.GetOrAddNamedTextStyle("Heading");
    EXPECT_EQ(store.GetOrAddNamedTextStyle("Heading").GetId(), heading.GetId());
    EXPECT_EQ(heading.ResolveText()->GetName(), StringRef("Heading"));
    EXPECT_EQ(store.FindNamedTextStyle("Heading").GetId(), heading.GetId());
    // Names are matched with their case, and text and paragraph names are kept apart: a text style
    // called "Heading" does not make a paragraph style of that name. A failed search gives an
    // empty handle.
    EXPECT_TRUE(store.FindNamedTextStyle("heading").IsEmpty());
    EXPECT_TRUE(store.FindNamedParagraphStyle("Heading").IsEmpty());
    store.GetOrAddNamedTextStyle("a");
    store.GetOrAddNamedTextStyle("B");
    store.GetOrAddNamedTextStyle("Head");
    std::vector<std::string> names;
    for (const NamedStyle& named : store.GetNamedTextStyles()) {
        names.push_back(named.m_name);
        EXPECT_EQ(named.m_handle.ResolveText()->GetName(), StringRef(named.m_name));
    }
    // Upper-case letters come before lower-case ones in byte order, so "B" precedes "a", and
    // "Head" comes before "Heading" because it is a prefix of it. The order of creation plays no
    // part.
    EXPECT_EQ(names, (std::vector<std::string>{"B", "Head", "Heading", "a"}));
    // Four names, four records: the repeated request and the failed searches above added none.
    EXPECT_EQ(store.GetTextStyleCount(), 4);
}

TEST(FrugalStyleManager, ListStylesAndIdsOutsideTheTablesRaise) {
    FrugalStyleManager store;
    const StyleHandle first = store.CreateListStyle();
    // Asking for level 2 also makes the levels below it, so the style has levels 0, 1 and 2. The
    // count of 3 on the copy shows that they are copied along.
    first.GetManager()->GetListStyle(first.GetId())->GetOrCreateLevel(2);
    const StyleHandle copy = store.AddListStyle(*store.GetListStyle(0));
    EXPECT_EQ(copy.GetId(), 1);
    EXPECT_EQ(store.GetListStyle(1)->GetLevelCount(), 3);
    EXPECT_NE(store.GetListStyle(0), store.GetListStyle(1));
    // Copying and resetting a handle runs one counting call up and one down on a valid id, neither
    // of which may raise.
    StyleHandle counted = first;
    counted.Reset();
    // With ids 0 and 1 in use, these are the nearest values outside the table on either side.
    for (const std::int32_t id : {-1, 2}) {
        try {
            store.GetListStyle(id);
            // Reached when nothing was thrown. The explicit try block is there because the message
            // is checked too, which EXPECT_THROW cannot do.
            ADD_FAILURE() << id;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Out of bounds access in FlexVector");
        }
        EXPECT_THROW(store.AddRefListStyle(id), std::runtime_error);
        EXPECT_THROW(store.ReleaseListStyle(id), std::runtime_error);
    }
    // No text style has been made in this store, so even id 0 is out of range.
    EXPECT_THROW(store.GetTextStyle(0), std::runtime_error);
    EXPECT_THROW(store.GetParagraphStyle(-1), std::runtime_error);
}

TEST(FrugalStyleManager, UsedCharactersAreRecordedPerFontKey) {
    FrugalStyleManager store;
    const StyleHandle bold = store.CreateTextStyle();
    bold.ResolveText()->SetBold(true);
    store.AddUsedText(*bold.ResolveText(), "abc");
    // The same three letters in another order add nothing, as the entry is a set of code points
    // and not a text.
    store.AddUsedText(*bold.ResolveText(), "cab");
    // The control character is left out of the record: the entry for the default font later shows
    // U+7A, the letter z, and nothing else.
    store.AddUsedText(store.GetDefaultTextStyle(), "z\x01");
    // Text that does not decode records nothing.
    store.AddUsedText(store.GetDefaultTextStyle(), "\xff");
    const UsedCharacterEntry* entry = store.GetUsedCharacters(*bold.ResolveText());
    EXPECT_EQ(entry->m_key.AsStringRef(), StringRef("Arial_B"));
    // The end of a written range is exclusive. The letters a, b and c are 61, 62 and 63, written
    // as 61-64, while a single code point is written without an end.
    EXPECT_EQ(entry->m_code_points.ToString().AsStringRef(), StringRef("U+61-64"));
    entry = store.GetUsedCharacters(store.GetDefaultTextStyle());
    EXPECT_EQ(entry->m_code_points.ToString().AsStringRef(), StringRef("U+7A"));
    const StyleHandle unseen = store.CreateTextStyle();
    unseen.ResolveText()->SetFontFace("Zed");
    // Asking for a font that has no text yet gives an empty entry, not null, and adds it to the
    // map. That is the third key counted below, after those of bold Arial and plain Arial.
    EXPECT_TRUE(store.GetUsedCharacters(*unseen.ResolveText())->m_code_points.IsEmpty());
    EXPECT_EQ(store.GetUsedCharacterMap().GetTailCount(), 3u);
}

TEST(UsedCharacterMap, KeysFollowTheStyleAndTheTailMergesPastItsLimit) {
    struct Case {
        bool bold;
        bool italic;
        std::int32_t text_class;
        std::int32_t kind;
        const char* key;
    };
    // Bold and italic come first in the key, in that order, then one suffix for the class or kind.
    // Text class 2 and kind 2 both give _SYM, and together they still give it once. Class 4 gives
    // _MATH, and class 9 adds nothing.
    const Case cases[] = {
        {true, true, 0, 0, "Arial_B_I"},    {false, false, 2, 0, "Arial_SYM"},
        {false, false, 0, 2, "Arial_SYM"},  {true, false, 4, 0, "Arial_B_MATH"},
        {false, true, 2, 2, "Arial_I_SYM"}, {false, false, 9, 0, "Arial"},
    };
    for (const Case& c : cases) {
        SimpleTextStyle style;
        style.SetFontFace("Arial");
        style.SetBold(c.bold);
        style.SetItalic(c.italic);
        style.SetTextClass(c.text_class);
        EXPECT_EQ(FontKeyForStyle(style, c.kind).AsStringRef(), StringRef(c.key)) << c.key;
    }

    UsedCharacterMap map;
    UsedCharacterEntry& arial_bold = map.FindOrAdd("Arial_B");
    arial_bold.m_code_points.AddText("b");
    // Arial_B and K0 to K7 make nine keys, which is as many as the tail holds before a merge.
    for (int i = 0; i < 8; ++i) {
        map.FindOrAdd("K" + std::to_string(i));
    }
    EXPECT_EQ(map.GetTailCount(), 9u);
    EXPECT_EQ(map.GetSortedCount(), 0u);
    // The tenth key merges the nine into the sorted entries first, then lands in the tail.
    map.FindOrAdd("Arial");
    EXPECT_EQ(map.GetSortedCount(), 9u);
    EXPECT_EQ(map.GetTailCount(), 1u);
    // Looked up anew after the merge, which shows that the characters moved with their key into
    // the sorted entries.
    EXPECT_EQ(map.FindOrAdd("Arial_B").m_code_points.ToString().AsStringRef(), StringRef("U+62"));
    EXPECT_TRUE(map.FindOrAdd("Arial").m_code_points.IsEmpty());
    // The two lookups just above found existing keys, so the total is still the ten that were
    // added.
    EXPECT_EQ(map.GetSortedCount() + map.GetTailCount(), 10u);
}

TEST(FrugalTextStyle, ParentsOfRecordsFollowTheirCurrentBodies) {
    FrugalStyleManager store;
    const StyleHandle parent = store.CreateTextStyle();
    const StyleHandle child = store.CreateTextStyle();
    const StyleHandle other = store.CreateTextStyle();
    // Empty records share one body and so are one style, which cannot be its own parent.
    EXPECT_TRUE(child.ResolveText()->AddBase(*parent.ResolveText(), 1, 0));
    EXPECT_EQ(TextRecord(child).GetParents().m_count, 0u);
    parent.ResolveText()->SetFontSize(16);
    // Now the parent's size sets the two bodies apart and the link is taken. Linking edits the
    // child, which commits the parent with size 16.
    EXPECT_TRUE(child.ResolveText()->AddBase(*parent.ResolveText(), 1, 0));
    // This gives the parent a new body after the link was made. The child must read 17, so its
    // link has to follow the parent record and not the body with 16 that was current at the time.
    parent.ResolveText()->SetFontSize(17);
    EXPECT_EQ(child.ResolveText()->GetFontSize(), 17.0);
    EXPECT_EQ(child.ResolveText()->GetInheritance()->GetParents().m_data[0],
              parent.ResolveText()->GetInheritance());

    // A refused parent starts no edit: the record being edited stays so.
    other.ResolveText()->SetItalic(true);
    // The italic edit is still open, so its body is not counted yet. If one of the refused calls
    // below began an edit on the parent, that body would be committed and the count would rise.
    const std::size_t interned = store.GetTextStore().GetInterned().size();
    // Refused because the child already inherits from the parent and the link would close a
    // circle. The next line is the shortest such circle, a record as its own parent.
    parent.ResolveText()->AddBase(*child.ResolveText(), 1, 0);
    parent.ResolveText()->AddBase(*parent.ResolveText(), 1, 0);
    EXPECT_EQ(store.GetTextStore().GetInterned().size(), interned);
    EXPECT_EQ(TextRecord(parent).GetParents().m_count, 0u);
    // A plain style has no inheritance side.
    EXPECT_FALSE(child.ResolveText()->AddBase(SimpleTextStyle(), 1, 0));

    child.ResolveText()->RemoveBase(*parent.ResolveText());
    // With the parent gone the size falls back to the store's default, so the 17 was inherited and
    // never copied into the child.
    EXPECT_EQ(child.ResolveText()->GetFontSize(), 11.0);
    child.ResolveText()->AddBase(*parent.ResolveText(), 0, 0);
    // Removal by kind needs no reference to the parent and must also undo the link just made.
    child.ResolveText()->RemoveBaseOfKind(0);
    EXPECT_EQ(TextRecord(child).GetParents().m_count, 0u);
}

TEST(FrugalTextStyle, ObjectsForChangingLieInTheRecordsWorkingCopy) {
    FrugalStyleManager store;
    const StyleHandle a = store.CreateTextStyle();
    const StyleHandle b = store.CreateTextStyle();
    // Commits b's empty body. Until then b would be in its working copy and the assertion below
    // could not hold.
    store.CreateTextStyle();
    ASSERT_TRUE(IsSameStyle(TextRecord(a), TextRecord(b)));
    // Handing out a changeable border already starts the edit and copies the body. The object lies
    // in a's copy, so a thickness written through it does not reach b.
    a.ResolveText()->GetMutableTextBorder().SetThickness(30);
    EXPECT_EQ(a.ResolveText()->GetTextBorder().GetThickness(), 30);
    EXPECT_EQ(b.ResolveText()->GetTextBorder().GetThickness(), 0);
    // Set back to b's values: the two share again after the next edit.
    a.ResolveText()->ClearProperty(kIndexTextBorder);
    // Equal again in value, but a's edit is still open, so its body is not yet the shared one.
    EXPECT_FALSE(IsSameStyle(TextRecord(a), TextRecord(b)));
    // Beginning this edit commits a, now without settings. Setting and clearing bold opens an edit
    // on b that leaves its body empty again, and the record made next commits it to the same
    // stored body.
    b.ResolveText()->SetBold(false);
    b.ResolveText()->ClearProperty(kIndexBold);
    store.CreateTextStyle();
    EXPECT_TRUE(IsSameStyle(TextRecord(a), TextRecord(b)));
}

TEST(FrugalTextStyle, ChangesThroughALateObjectAreCaught) {
    FrugalStyleManager store;
    const StyleHandle a = store.CreateTextStyle();
    const StyleHandle b = store.CreateTextStyle();
    // The reference points into a's working copy and is meant for use while a is being edited. It
    // ends up late because the next line starts an edit on b, which commits that copy as a stored
    // body.
    iBorder& stale = a.ResolveText()->GetMutableTextBorder();
    b.ResolveText()->SetBold(true);
    // This write goes past the start of an edit and alters a stored body in place, under a hash
    // worked out from its old values.
    stale.SetThickness(5);
    // The next record to start an edit, here a new one, finds the change.
    try {
        store.CreateTextStyle();
        ADD_FAILURE() << "no check";
    } catch (const LayoutAssertException& e) {
        EXPECT_STREQ(e.GetMessage(), "stored style unchanged");
        EXPECT_EQ(e.GetFunction(), "BeginEdit");
    }
}

TEST(FrugalParagraphStyle, AnAnonymousBaseChangesNoSharedBody) {
    FrugalStyleManager store;
    const StyleHandle p = store.CreateParagraphStyle();
    const StyleHandle q = store.CreateParagraphStyle();
    store.CreateParagraphStyle();
    ASSERT_TRUE(IsSameStyle(ParagraphRecord(p), ParagraphRecord(q)));

    // Asking for base 0 of a style without one makes an unnamed record and links it as the parent.
    // The returned object is that record's side, so what is set on it reaches p by inheritance.
    iSettableProperties* base = p.Resolve()->GetSubProperties(kPropBases, 0);
    ASSERT_NE(base, nullptr);
    base->SetProperty(kPropKeepWithNext, PropertyValue::Bool(true));
    EXPECT_EQ(ParagraphRecord(p).GetParents().m_count, 1u);
    EXPECT_TRUE(p.Resolve()->GetKeepWithNext());
    EXPECT_EQ(ParagraphRecord(q).GetParents().m_count, 0u);
    EXPECT_FALSE(q.Resolve()->GetKeepWithNext());
    // Three records were created directly, and the fourth is the unnamed base.
    EXPECT_EQ(store.GetParagraphStyleCount(), 4);

    // Borders and tab stops as children: copies of the record's own.
    p.Resolve()
        ->GetSubProperties(kPropBorders, -1)
        ->SetProperty(kPropBackground, PropertyValue::Number(7));
    // Tab stop 0 is made by the request itself, and property 109 is its position, so the 80 given
    // here is read back below.
    p.Resolve()->GetSubProperties(kPropTabStops, 0)->SetProperty(109, PropertyValue::Number(80));
    EXPECT_EQ(p.Resolve()->GetBorders().GetBackground(), 7u);
    ASSERT_EQ(p.Resolve()->GetTabStops().size(), 1u);
    EXPECT_EQ(p.Resolve()->GetTabStops()[0].GetPosition(), 80);
    EXPECT_FALSE(q.Resolve()->HasBorders());
}

TEST(FrugalStyleManager, DestroyingTheStoreDestroysEveryBody) {
    std::weak_ptr<InheritableTextStyle> text;
    std::weak_ptr<InheritableParagraphStyle> paragraph;
    {
        FrugalStyleManager store;
        // The handles are declared after the store and so are destroyed before it. This order is
        // needed, because a handle calls its store when it gives its reference back.
        const StyleHandle t = store.GetOrAddNamedTextStyle("t");
        const StyleHandle p = store.CreateParagraphStyle();
        p.Resolve()->SetBold(true);
        // Commits p's bold body, so that the paragraph pointer taken below watches a body in the
        // table.
        store.CreateParagraphStyle();
        text = TextRecord(t).GetBody();
        paragraph = ParagraphRecord(p).GetBody();
        // Guards the end of the test: a weak pointer that was never filled also counts as expired
        // and would pass there without proving anything.
        ASSERT_FALSE(text.expired());
    }
    EXPECT_TRUE(text.expired());
    EXPECT_TRUE(paragraph.expired());
}

TEST(FrugalStyleManager, ADocumentsRunsRecordTheirTextUnderTheirStylesFonts) {
    SimpleFlowDocument doc;
    SimpleParagraph* paragraph = doc.AddParagraph();
    // Bold is set before any text is added, so both texts are recorded under the bold font and the
    // entry for the plain default font stays empty.
    paragraph->GetStyle().SetBold(true);
    SimpleTextRun* run = paragraph->AddTextRun("xy");
    run->SetText("yz");
    FrugalStyleManager& store = doc.GetStyleManager();
    const UsedCharacterEntry* entry = store.GetUsedCharacters(*run->GetTextStyle());
    EXPECT_EQ(entry->m_key.AsStringRef(), StringRef("Arial_B"));
    // The x of the first text is kept although the second text replaced it. The set is x, y and z,
    // 78 to 7A, written with its exclusive end 7B.
    EXPECT_EQ(entry->m_code_points.ToString().AsStringRef(), StringRef("U+78-7B"));
    EXPECT_TRUE(store.GetUsedCharacters(store.GetDefaultTextStyle())->m_code_points.IsEmpty());
}

// An object that writes down its destruction.
struct Numbered {
    // The log is borrowed and is written to during destruction, so it must outlive the object.
    Numbered(std::vector<int>* log, int number) noexcept : m_log(log), m_number(number) {}
    ~Numbered() { m_log->push_back(m_number); }

    std::vector<int>* m_log;
    int m_number;
    // Makes the objects large enough to need a good deal of room: with 8-byte pointers one takes
    // 56 bytes, so 300 take 16800, far more than the 4096 given to the allocator.
    char m_room[40] = {};
};

TEST(SpecificSlabAllocator, DestroysEveryObjectTheNewestFirst) {
    // Declared outside the inner block because the allocator's own destructor still adds a number
    // to it.
    std::vector<int> destroyed;
    constexpr int kCount = 300;
    {
        SpecificSlabAllocator<Numbered> objects(4096);
        for (int i = 0; i < kCount; ++i) {
            objects.Make(&destroyed, i);
        }
        objects.ReleaseAll();
        ASSERT_EQ(destroyed.size(), static_cast<std::size_t>(kCount));
        // The allocator can be used again after ReleaseAll(). This object is left for the
        // allocator's destructor, which must run its destructor too.
        objects.Make(&destroyed, kCount);
    }
    ASSERT_EQ(destroyed.size(), static_cast<std::size_t>(kCount + 1));
    for (int i = 0; i < kCount; ++i) {
        // Newest first means that position 0 holds 299 and position 299 holds 0.
        EXPECT_EQ(destroyed[i], kCount - 1 - i);
    }
    EXPECT_EQ(destroyed.back(), kCount);
}

// A store that writes down the counting calls that handles make.
class CountingStore final : public iStyleManager {
public:
    // Calls in the order they came, each as a sign, a letter for the kind and the id: "+p1" is one
    // reference more on paragraph style 1.
    std::vector<std::string> m_calls;

    // The creating and finding members return empty results, as the handle test needs nothing but
    // the counting calls further down.
    StyleHandle CreateTextStyle() override { return StyleHandle(); }
    StyleHandle AddTextStyle(const iTextStyle&) override { return StyleHandle(); }
    std::unique_ptr<iStyleIterator> GetTextStyles() const override { return nullptr; }
    StyleHandle CreateParagraphStyle() override { return StyleHandle(); }
    StyleHandle AddParagraphStyle(const iParagraphStyle&) override { return StyleHandle(); }
    std::int32_t GetParagraphStyleCount() const override { return 0; }
    iParagraphStyle* FindParagraphStyle(StringRef) override { return nullptr; }
    StyleHandle FindNamedTextStyle(StringRef) override { return StyleHandle(); }
    StyleHandle FindNamedParagraphStyle(StringRef) override { return StyleHandle(); }
    StyleHandle GetOrAddNamedTextStyle(StringRef) override { return StyleHandle(); }
    StyleHandle GetOrAddNamedParagraphStyle(StringRef) override { return StyleHandle(); }
    std::vector<NamedStyle> GetNamedTextStyles() const override { return {}; }
    std::vector<NamedStyle> GetNamedParagraphStyles() const override { return {}; }
    StyleHandle CreateListStyle() override { return StyleHandle(); }
    StyleHandle AddListStyle(const SimpleListStyle&) override { return StyleHandle(); }
    iParagraphStyle& GetDefaultParagraphStyle() override { return m_default; }
    const iParagraphStyle& GetDefaultParagraphStyle() const override { return m_default; }
    void SetDefaultParagraphStyle(const iParagraphStyle&) override {}
    // A paragraph style is also a text style, so the one member serves as both defaults.
    iTextStyle& GetDefaultTextStyle() override { return m_default; }
    void SetDefaultTextStyle(const iTextStyle&) override {}
    void AddUsedText(const iTextStyle&, StringRef) override {}
    const UsedCharacterEntry* GetUsedCharacters(const iTextStyle&) override { return nullptr; }
    void AddRefTextStyle(std::int32_t id) override { Log("+t", id); }
    void ReleaseTextStyle(std::int32_t id) override { Log("-t", id); }
    iTextStyle* GetTextStyle(std::int32_t) const override { return nullptr; }
    void AddRefParagraphStyle(std::int32_t id) override { Log("+p", id); }
    void ReleaseParagraphStyle(std::int32_t id) override { Log("-p", id); }
    iParagraphStyle* GetParagraphStyle(std::int32_t) const override { return nullptr; }
    void AddRefListStyle(std::int32_t id) override { Log("+l", id); }
    void ReleaseListStyle(std::int32_t id) override { Log("-l", id); }
    SimpleListStyle* GetListStyle(std::int32_t) const override { return nullptr; }

private:
    // Adding the std::string to the literal makes a new string, so "+t" and 2 become "+t2".
    void Log(const char* what, std::int32_t id) { m_calls.push_back(what + std::to_string(id)); }

    SimpleParagraphStyle m_default;
};

TEST(StyleHandle, CopiesCountAndAssignmentGivesTheOldReferenceBackFirst) {
    CountingStore store;
    {
        // A handle built from a store and an id takes over an existing reference and makes no
        // counting call, but it does give one back at its end.
        StyleHandle a(&store, 1, StyleHandle::kParagraph);
        StyleHandle same = a;
        // Both handles name the same style, so this assignment makes no call at all. Since the old
        // reference is given back first, counting here could drop the last reference before a new
        // one was taken.
        a = same;
        StyleHandle text(&store, 2, StyleHandle::kText);
        a = text;
        // Moving hands the reference over without a call and leaves a empty with id -1, so a has
        // nothing to give back at its end.
        StyleHandle moved = std::move(a);
        StyleHandle list(&store, 3, StyleHandle::kList);
        moved = list;
        EXPECT_TRUE(a.IsEmpty());
        EXPECT_EQ(a.GetId(), -1);
    }
    // The copy gives +p1, the assignment of text gives -p1 and +t2, and that of list gives -t2 and
    // +l3. At the end of the block the handles go in reverse order: list and moved give -l3 each,
    // then text -t2 and same -p1.
    EXPECT_EQ(store.m_calls, (std::vector<std::string>{"+p1", "-p1", "+t2", "-t2", "+l3", "-l3",
                                                       "-l3", "-t2", "-p1"}));
}

}  // namespace
}  // namespace Layout
}  // namespace qel
