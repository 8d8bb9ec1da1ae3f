// Lists, their items and their numbering: counting by levels, number texts and labels (also
// under tracked changes), default bullets, the list manager and what paragraphs do with their
// list item records.
#include <gtest/gtest.h>

#include "Common/BinaryKeyValueSerializer.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/ListItemInfo.h"
#include "Layout/FlowDocument/Model/Lists.h"
#include "Layout/FlowDocument/Model/Private/ListNumbering.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/TreeDeserializer.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Tests/LayoutFlowDocument/DocumentFixtures.h"

namespace qel {
namespace Layout {
namespace {

using TestFixtures::RecordingSerializer;

// A style of `levels` ordered decimal levels, each printing its own number as "{i}".
ListStyleHandle OrderedStyle(std::int32_t levels) {
    // The style is shared between the test and the lists that use it, so a test can still change a
    // level after paragraphs have joined.
    auto style = std::make_shared<SimpleListStyle>();
    for (std::int32_t i = 0; i < levels; ++i) {
        SimpleListStyleLevel& level = style->GetOrCreateLevel(i);
        level.SetOrdered(true);
        level.SetFormat("{" + std::to_string(i) + "}");
        // The separator shows in labels ("1.") but not in number texts ("1"), which tells the two
        // kinds of expected values apart below.
        level.SetSeparator(".");
    }
    return style;
}

// Paragraphs of one list (id 1) at the levels, in document order.
std::vector<SimpleParagraph*> ListOf(SimpleFlowDocument& doc, const ListStyleHandle& style,
                                     const std::vector<std::int32_t>& levels) {
    std::vector<SimpleParagraph*> items;
    for (std::int32_t level : levels) {
        SimpleParagraph* p = doc.AddParagraph();
        // The first paragraph creates list 1 in the document and the later ones join it. The level
        // is set on the record that JoinList returns.
        p->JoinList(1, style).SetIndentationLevel(level);
        items.push_back(p);
    }
    return items;
}

// Reading a number text makes the list count first if something has changed, so these are current
// values.
std::vector<std::string> NumbersOf(const std::vector<SimpleParagraph*>& items) {
    std::vector<std::string> numbers;
    for (SimpleParagraph* p : items) {
        numbers.push_back(p->GetListInfo()->GetNumberText().ConvertToUtf8());
    }
    return numbers;
}

// Labels add the separator and, under tracked changes, marks: "_" around what is inserted and "~"
// around what is deleted.
std::vector<std::string> LabelsOf(const std::vector<SimpleParagraph*>& items) {
    std::vector<std::string> labels;
    for (SimpleParagraph* p : items) {
        labels.push_back(p->GetListInfo()->GetLabelTextUtf8());
    }
    return labels;
}

// In the first case the second level 0 item sets level 1 back, so the last item is 1 again. In the
// second, the level 2 item already counts level 0 as 1, and the next level 0 item gets 2. With a
// restart level of -1, level 1 runs on to 2.
TEST(ListNumbering, CountsEachLevelByItsStartAndRestartRules) {
    const struct {
        const char* m_name;
        std::vector<std::int32_t> m_levels;
        std::int32_t m_level1_restart;
        std::vector<std::string> m_numbers;
    } cases[] = {
        {"restart after the level above", {0, 1, 1, 0, 1}, 0, {"1", "1", "2", "2", "1"}},
        {"a deeper item starts the levels above", {2, 0}, 0, {"1", "2"}},
        {"never restarting", {0, 1, 0, 1}, -1, {"1", "1", "2", "2"}},
    };
    for (const auto& c : cases) {
        // List ids belong to a document, so a new one per case keeps list 1 from collecting the
        // items of the case before.
        SimpleFlowDocument doc;
        ListStyleHandle style = OrderedStyle(3);
        style->GetLevel(1).SetRestartLevel(c.m_level1_restart);
        EXPECT_EQ(NumbersOf(ListOf(doc, style, c.m_levels)), c.m_numbers) << c.m_name;
    }

    SimpleFlowDocument doc;
    ListStyleHandle style = OrderedStyle(1);
    style->GetLevel(0).SetNumberingStart(5);
    std::vector<SimpleParagraph*> items = ListOf(doc, style, {0, 0, 0});
    items[2]->GetListInfo()->SetRestartNumbering(true);
    // MarkChanged makes the list count again at the next read. The restart goes back to the
    // level's start value and not to 1: 5, 6, 5.
    items[2]->GetListInfo()->GetList()->MarkChanged();
    EXPECT_EQ(NumbersOf(items), (std::vector<std::string>{"5", "6", "5"}));

    // A list style of the item's own counts anew.
    ListStyleHandle own = OrderedStyle(1);
    own->GetLevel(0).SetNumberingStart(9);
    // The numbers have been read by now, and MarkChanged is not called here. Giving an item
    // another style must by itself cause a new count, which begins at that style's 9.
    items[0]->GetListInfo()->SetListStyle(own);
    EXPECT_EQ(NumbersOf(items)[0], "9");
}

TEST(ListNumbering, NumberTextsFollowTheFormatSegmentsOfTheLevel) {
    SimpleFlowDocument doc;
    ListStyleHandle style = OrderedStyle(3);
    style->GetLevel(0).SetNumberingStart(3);
    // Format 2 prints 3 as "iii", which makes the effect of legal numbering on the level above
    // visible.
    style->GetLevel(0).SetNumberFormat(2);
    style->GetLevel(1).SetNumberingStart(2);
    SimpleParagraph* p = doc.AddParagraph();
    SimpleListItemInfo& item = p->JoinList(1, style);
    item.SetIndentationLevel(1);
    // The counters are given by hand, level 0 at 3 and level 1 at 2, so only the formatting is
    // tested and no list is counted.
    const std::vector<ListCounter::Entry> counters{{3, true}, {2, true}};
    SimpleListStyleLevel& level = style->GetLevel(1);
    const struct {
        const char* m_format;
        bool m_legal;
        std::uint8_t m_level1_format;
        const char* m_text;
    } cases[] = {
        {"{0}.{1}", false, 1, "iii.2"}, {"{0}.{1}", true, 1, "3.2"}, {"{0}.{1}", true, 11, "3.02"},
        {"({2})", false, 1, "()"},      {"x{1}", false, 5, "xB"},
    };
    // Legal numbering turns level 0 from "iii" to "3" but leaves the item's own level its format,
    // so format 11 still pads 2 to "02". A reference to level 2, deeper than the item, prints
    // nothing and leaves "()". Format 5 prints 2 as "B".
    for (const auto& c : cases) {
        // SetFormat appends, so without this the segments of the case before would stay in front.
        level.ClearFormatSegments();
        level.SetFormat(c.m_format);
        level.SetLegalNumFormat(c.m_legal);
        level.SetNumberFormat(c.m_level1_format);
        EXPECT_EQ(FormatNumberText(item, counters, 2), c.m_text) << c.m_format;
    }
    // An unordered level prints only the texts.
    style->GetLevel(0).SetOrdered(false);
    level.ClearFormatSegments();
    level.SetFormat("{0}-{1}");
    level.SetLegalNumFormat(false);
    level.SetNumberFormat(1);
    EXPECT_EQ(FormatNumberText(item, counters, 2), "-2");
}

TEST(ListNumbering, LabelsMarkNumbersChangedByTrackedChanges) {
    SimpleFlowDocument doc;
    ListStyleHandle style = OrderedStyle(1);
    std::vector<SimpleParagraph*> items = ListOf(doc, style, {0, 0, 0, 0});
    SimpleTrackChangesManager& changes = doc.GetTrackChangesManager();
    iAuthor& author = changes.GetOrCreateAuthor("A");
    EXPECT_EQ(LabelsOf(items), (std::vector<std::string>{"1.", "2.", "3.", "4."}));

    // Kind 1 is an insertion. The third item's number is new as a whole, "_3._". The fourth was 3
    // without it and is 4 with it, so it shows both, with the separator only after the new one:
    // "~3~_4._".
    changes.AddChange(1, *items[2], &author, 10);
    // The labels have been read once, so the list must be told to count again to take in the
    // change.
    items[0]->GetListInfo()->GetList()->MarkChanged();
    EXPECT_EQ(LabelsOf(items), (std::vector<std::string>{"1.", "2.", "_3._", "~3~_4._"}));

    changes.RemoveAllChanges(*items[2]);
    // Kind 2 is a deletion. The deleted item keeps its old label as "~2.~", and the items behind
    // it move up, 3 to 2 and 4 to 3. MarkChanged is not called this time: the two calls between
    // them already bring about the new count.
    changes.AddChange(2, *items[1], &author, 10);
    EXPECT_EQ(LabelsOf(items), (std::vector<std::string>{"1.", "~2.~", "~3~_2._", "~4~_3._"}));
    EXPECT_EQ(items[1]->GetListInfo()->GetChangeMark(), 2);
}

TEST(ListNumbering, APropertyChangeCountsThePriorRecordBeforeTheChange) {
    SimpleFlowDocument doc;
    ListStyleHandle style = OrderedStyle(1);
    std::vector<SimpleParagraph*> items = ListOf(doc, style, {0, 0, 0});
    SimpleTrackChangesManager& changes = doc.GetTrackChangesManager();
    iAuthor& author = changes.GetOrCreateAuthor("A");

    // The middle paragraph was no list item before: its number is new.
    changes.AddPropertyChange(*items[1], &author, 10);
    // Without the middle item the third paragraph was number 2, and with it the third is 3. Hence
    // "_2._" for the one and "~2~_3._" for the other.
    items[0]->GetListInfo()->GetList()->MarkChanged();
    EXPECT_EQ(LabelsOf(items), (std::vector<std::string>{"1.", "_2._", "~2~_3._"}));

    // The last paragraph was an item and is none now: it keeps its prior number, deleted.
    auto* props = static_cast<ModifiedProps*>(changes.AddPropertyChange(*items[2], &author, 10));
    // The prior record names the list but stands apart from the paragraph's current record.
    // Setting it on the change before the current one is removed leaves the paragraph with a
    // record throughout.
    SimpleListItemInfo* prior = MakeListItemInfo(*items[2], items[2]->GetListInfo()->GetList());
    props->SetPriorListInfo(prior);
    items[2]->RemoveListInfo();
    // With the current record gone, the effective one is the prior record, and through it the
    // paragraph stays among the list's three items.
    ASSERT_EQ(items[2]->GetEffectiveListInfo(), prior);
    EXPECT_EQ(items[0]->GetListInfo()->GetList()->GetItems().size(), 3u);
    // The result is dropped on purpose: the call is there to make the list count, which also fills
    // in the prior record read next.
    items[0]->GetListInfo()->GetNumberText();
    // The prior count leaves out the middle paragraph, so this one comes right after the first: 2.
    EXPECT_EQ(prior->GetNumberTextUtf8(), "2");
    EXPECT_EQ(prior->GetChangeMark(), 2);

    // Dropping the change lets the paragraph go from the list.
    changes.RemoveAllChanges(*items[2]);
    // The prior record was all that kept the paragraph in the list. `prior` is not to be used
    // after the change is dropped.
    EXPECT_EQ(items[0]->GetListInfo()->GetList()->GetItems().size(), 2u);
}

TEST(ListNumbering, ExcludedAndHiddenItemsKeepTheirTexts) {
    SimpleFlowDocument doc;
    std::vector<SimpleParagraph*> items = ListOf(doc, OrderedStyle(1), {0, 0, 0});
    // This first read matters: it gives the items the texts that the excluded and hidden ones keep
    // below.
    EXPECT_EQ(NumbersOf(items), (std::vector<std::string>{"1", "2", "3"}));
    items[0]->GetListInfo()->SetExcludedFromNumbering(true);
    items[1]->SetFlags(iContentElement::kHidden);
    // The first two keep "1" and "2" from the earlier count but no longer take part in it, so the
    // third item counts as 1.
    EXPECT_EQ(NumbersOf(items), (std::vector<std::string>{"1", "2", "1"}));
    items[1]->ClearFlags(iContentElement::kHidden);
    // Shown again, the second item is the first to be counted, and the third follows with 2. The
    // "1" of the excluded item is still its old text.
    EXPECT_EQ(NumbersOf(items), (std::vector<std::string>{"1", "1", "2"}));
}

TEST(ListNumbering, AContinuationIsKeyedByTheInnermostContainerOutsideTheItemsList) {
    SimpleFlowDocument doc;
    ListStyleHandle style = OrderedStyle(1);
    std::vector<SimpleParagraph*> items = ListOf(doc, style, {0, 0});
    SimpleParagraph* other = doc.AddParagraph();
    other->JoinList(2, style);
    // The containers run from the outermost to the innermost, each with its key.
    const std::vector<OpenContainer> containers{
        {&doc.GetCurrentSection(), 5}, {items[0], 7}, {items[1], 8}};
    // The item belongs to list 1, so both of its list's paragraphs are passed over and the
    // section's key 5 is left. For the item of list 2 those paragraphs are foreign, and the
    // innermost, 8, is taken.
    EXPECT_EQ(FindContinuationKey(containers, *items[1]->GetListInfo()), 5);
    EXPECT_EQ(FindContinuationKey(containers, *other->GetListInfo()), 8);
    EXPECT_EQ(FindContinuationKey({}, *other->GetListInfo()), 0);
    // When nothing but paragraphs of the item's own list is open, the key is 0, as with no
    // containers at all.
    EXPECT_EQ(FindContinuationKey({{items[0], 7}}, *items[1]->GetListInfo()), 0);
}

TEST(SimpleList, EnsureBulletDefaultsGivesUnorderedLevelsABulletAndAFont) {
    SimpleFlowDocument doc;
    auto style = std::make_shared<SimpleListStyle>();
    // Creating level 5 also creates levels 0 to 4, which lets the next line address level 4.
    style->GetOrCreateLevel(5);
    style->GetLevel(4).SetOrdered(true);
    style->GetLevel(5).SetFormat("*");
    SimpleParagraph* p = doc.AddParagraph();
    // The defaults draw on this paragraph's style: an indent of 2 characters at a font size of 10
    // makes the bullet's text indent 20, and the start indent of 36 is taken as it is.
    p->GetStyle().SetFontSize(10);
    p->GetStyle().SetTextIndentChar(2);
    p->GetStyle().SetStartIndent(36);
    SimpleList& list = *p->JoinList(1, style).GetList();
    list.EnsureBulletDefaults();
    const struct {
        const char* m_format;
        const char* m_font;
    } expected[] = {{"\xE2\x80\xA2", "Symbol"},
                    {"o", "Courier New"},
                    {"\xE2\x96\xAA", "DejaVu Sans"},
                    {"\xE2\x80\xA2", "Symbol"}};
    // There are three default bullets, used in turn, so level 3 has the bullet and font of level 0
    // again.
    for (std::int32_t i = 0; i < 4; ++i) {
        const SimpleListStyleLevel& level = style->GetLevel(i);
        EXPECT_EQ(level.GetFormatUtf8(), expected[i].m_format) << i;
        const iParagraphStyle* bullet = level.GetParagraphStyle().Resolve();
        ASSERT_NE(bullet, nullptr);
        EXPECT_EQ(bullet->GetFontFace().ToString(), expected[i].m_font);
        EXPECT_EQ(bullet->GetTextIndent(), 20);
        EXPECT_EQ(bullet->GetStartIndent(), 36);
    }
    // An ordered level gets neither a bullet nor a paragraph style. The format that level 5
    // already had is kept as well.
    EXPECT_EQ(style->GetLevel(4).GetFormatUtf8(), "");
    EXPECT_TRUE(style->GetLevel(4).GetParagraphStyle().IsEmpty());
    EXPECT_EQ(style->GetLevel(5).GetFormatUtf8(), "*");
}

TEST(SimpleListManager, ListsAreMadeUnderTheNextIdAndKeepTheirItemsInDocumentOrder) {
    SimpleFlowDocument doc;
    SimpleListManager& lists = doc.GetListManager();
    ListStyleHandle style = OrderedStyle(1);
    SimpleParagraph* a = doc.AddParagraph();
    SimpleParagraph* b = doc.AddParagraph();
    SimpleParagraph* c = doc.AddParagraph();
    EXPECT_EQ(a->StartNewList(style).GetListId(), 1);
    // An id asked for by the caller is used as given, and the next free id then follows the
    // highest: 7, then 8. The ids skipped between 1 and 7 have no list, as the lookup of 2 shows.
    EXPECT_EQ(lists.GetOrCreateList(nullptr, style, 7).GetId(), 7);
    EXPECT_EQ(lists.CreateList(style).GetId(), 8);
    EXPECT_EQ(lists.GetList(2), nullptr);

    // The joins come out of document order and one is repeated. The items must still be in
    // document order and without duplicates, as the numbering runs along them.
    c->JoinList(1, style);
    b->JoinList(1, style);
    b->JoinList(1, style);
    EXPECT_EQ(lists.GetList(1)->GetItems(), (std::vector<SimpleParagraph*>{a, b, c}));
    EXPECT_EQ(NumbersOf({a, b, c}), (std::vector<std::string>{"1", "2", "3"}));

    // An id without list leaves the item where it is; another list's id moves it.
    b->GetListInfo()->SetListId(3);
    EXPECT_EQ(b->GetListInfo()->GetListId(), 1);
    b->GetListInfo()->SetListId(7);
    EXPECT_EQ(lists.GetList(1)->GetItems(), (std::vector<SimpleParagraph*>{a, c}));
    EXPECT_EQ(lists.GetList(7)->GetItems(), (std::vector<SimpleParagraph*>{b}));

    // A list that goes takes its items' records with it; a detached paragraph's record names
    // no list afterwards.
    c->DetachFromList();
    EXPECT_EQ(lists.GetList(1)->GetItems(), (std::vector<SimpleParagraph*>{a}));
    // `a` is still an item and loses its record with the list. The record of `c` is no longer
    // among the items, so it survives and must give up its link to the list instead.
    lists.RemoveList(*lists.GetList(1));
    EXPECT_FALSE(a->HasListInfo());
    ASSERT_TRUE(c->HasListInfo());
    EXPECT_FALSE(c->GetListInfo()->HasList());
    EXPECT_TRUE(b->HasListInfo());
    // There is no list left to go back to, so rejoining leaves the record without one and creates
    // none.
    c->RejoinList();
    EXPECT_FALSE(c->GetListInfo()->HasList());
}

TEST(SimpleListItemInfo, WritesItsListAndLevelAndReadsThemBack) {
    SimpleFlowDocument doc;
    ListStyleHandle style = OrderedStyle(1);
    SimpleParagraph* p = doc.AddParagraph();
    // A record can exist without a list. Its id is then INT32_MIN, and level lookups give null and
    // false.
    SimpleListItemInfo lone(*p, nullptr);
    EXPECT_EQ(lone.GetListId(), INT32_MIN);
    EXPECT_EQ(lone.GetLevel(), nullptr);
    EXPECT_FALSE(lone.IsLevelOrdered());

    SimpleListItemInfo& item = p->JoinList(4, style);
    const auto written = [&](std::uint32_t flags) {
        RecordingSerializer recording;
        InliningTreeSerializer serializer;
        serializer.SetImpl(&recording);
        item.Serialize(serializer, flags);
        return recording.m_lines;
    };
    const std::vector<std::string> plain = written(0);
    ASSERT_GE(plain.size(), 2u);
    // The list id comes first and the group opened after it holds the list style, so a reader
    // knows the list before the style arrives.
    EXPECT_EQ(plain[0], "I 125 4");
    EXPECT_EQ(plain[1].substr(0, 1), "{");
    // Writing everything adds just the two lines for 126 and 133, placed between the id and the
    // style.
    const std::vector<std::string> all = written(1);
    EXPECT_EQ(all[1], "U 126 0");
    EXPECT_EQ(all[2], "B 133 0");
    // The list style is written without write-all.
    EXPECT_EQ(all.size(), plain.size() + 2);

    // Read back: the record comes through the paragraph, and a list id of a list joins it.
    SimpleParagraph* q = doc.AddParagraph();
    // Asking for the group creates the record on a paragraph that has none yet.
    iSettableProperties* info = q->GetSubProperties(124, 0);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->SetProperty(125, PropertyValue::Number(4)));
    // The shared style had a single level. Level 2 must exist for the item to use it, so the style
    // grows to three levels.
    EXPECT_TRUE(info->SetProperty(126, PropertyValue::Number(2)));
    // 4e9 does not fit a signed 32-bit number. The property is accepted, but the level stays at 2.
    EXPECT_TRUE(info->SetProperty(126, PropertyValue::Number(4e9)));
    EXPECT_FALSE(info->SetProperty(127, PropertyValue::Number(1)));
    EXPECT_EQ(q->GetListInfo()->GetListId(), 4);
    EXPECT_EQ(q->GetListInfo()->GetIndentationLevel(), 2);
    EXPECT_EQ(style->GetLevelCount(), 3);
    EXPECT_EQ(doc.GetListManager().GetList(4)->GetItems(), (std::vector<SimpleParagraph*>{p, q}));
    // An empty value removes the record, and the paragraph must leave the list's items along with
    // it.
    EXPECT_TRUE(q->SetProperty(124, PropertyValue::Empty()));
    EXPECT_FALSE(q->HasListInfo());
    EXPECT_EQ(doc.GetListManager().GetList(4)->GetItems(), (std::vector<SimpleParagraph*>{p}));
}

TEST(SimpleListItemInfo, ListsAreReadBackIntoADocumentWithoutThem) {
    SimpleFlowDocument doc;
    ListStyleHandle style = OrderedStyle(2);
    // OrderedStyle has already given this level "{1}", and a format set now would only be added
    // behind it.
    style->GetLevel(1).ClearFormatSegments();
    style->GetLevel(1).SetFormat("{0}-{1}");
    style->GetLevel(1).SetNumberFormat(4);
    std::vector<SimpleParagraph*> items = ListOf(doc, style, {0, 1, 1, 0});
    // The restart is why the third label is "1-a." again and not "1-b.".
    items[2]->GetListInfo()->SetRestartNumbering(true);
    const std::vector<std::string> labels = LabelsOf(items);
    EXPECT_EQ(labels, (std::vector<std::string>{"1.", "1-a.", "1-a.", "2."}));

    SimpleFlowDocument other;
    std::vector<SimpleParagraph*> read;
    for (SimpleParagraph* p : items) {
        // Each paragraph is recorded and replayed by itself, and the inner block ends the
        // serializer before its recording is replayed.
        BinaryKeyValueSerializer recording;
        {
            InliningTreeSerializer serializer;
            serializer.SetImpl(&recording);
            p->SerializeProperties(serializer, 0);
        }
        SimpleParagraph* q = other.AddParagraph();
        TreeDeserializer reader(q);
        recording.Replay(reader);
        read.push_back(q);
    }
    // Nothing in this document made a list beforehand: list 1 comes from the ids and styles read
    // with the paragraphs.
    const SimpleList* list = other.GetListManager().GetList(1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItems(), read);
    ASSERT_EQ(list->GetListStyle()->GetLevelCount(), 2);
    EXPECT_EQ(list->GetListStyle()->GetLevel(1).GetNumberFormat(), 4);
    EXPECT_TRUE(read[2]->GetListInfo()->GetRestartNumbering());
    // The style is written with each item and so is read several times for one list. Formats
    // append, so equal labels also show that none was doubled.
    EXPECT_EQ(LabelsOf(read), labels);
}

TEST(SimpleListItemInfo, CopiesAndDestroyedParagraphsKeepTheListsRight) {
    SimpleFlowDocument doc;
    ListStyleHandle style = OrderedStyle(2);
    std::vector<SimpleParagraph*> items = ListOf(doc, style, {0, 1});
    items[1]->GetListInfo()->SetRestartNumbering(true);
    SimpleList* list = doc.GetListManager().GetList(1);

    auto* copy = static_cast<SimpleParagraph*>(
        items[1]->CloneInto(*doc.GetCurrentSection().AsNode(), 0, ChildPosition::AtEnd()));
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->HasListInfo());
    // A copy within the document joins the same list, the third item there, and takes over its
    // level and restart.
    EXPECT_EQ(copy->GetListInfo()->GetList(), list);
    EXPECT_EQ(copy->GetListInfo()->GetIndentationLevel(), 1);
    EXPECT_TRUE(copy->GetListInfo()->GetRestartNumbering());
    EXPECT_EQ(list->GetItems().size(), 3u);

    // Item information of no list is copied without joining one.
    SimpleParagraph* alone = doc.AddParagraph();
    // The record made this way belongs to no list, as nothing has set an id.
    auto* info = static_cast<SimpleListItemInfo*>(alone->GetSubProperties(kPropListInfo, 0));
    ASSERT_NE(info, nullptr);
    info->SetIndentationLevel(2);
    info->SetRestartNumbering(true);
    auto* alone_copy = static_cast<SimpleParagraph*>(
        alone->CloneInto(*doc.GetCurrentSection().AsNode(), 0, ChildPosition::AtEnd()));
    ASSERT_TRUE(alone_copy->HasListInfo());
    // The copy must have a record of its own, or a change to one paragraph would show in the
    // other.
    EXPECT_NE(alone_copy->GetListInfo(), info);
    EXPECT_EQ(alone_copy->GetListInfo()->GetList(), nullptr);
    EXPECT_EQ(alone_copy->GetListInfo()->GetIndentationLevel(), 2);
    EXPECT_TRUE(alone_copy->GetListInfo()->GetRestartNumbering());
    EXPECT_EQ(doc.GetListManager().GetList(kNoListId), nullptr);

    // A paragraph with a prior record of the same list goes with both records.
    iAuthor& author = doc.GetTrackChangesManager().GetOrCreateAuthor("A");
    auto* props = static_cast<ModifiedProps*>(
        doc.GetTrackChangesManager().AddPropertyChange(*copy, &author, 1));
    // Two records now tie the copy to one list, the current and the prior.
    props->SetPriorListInfo(MakeListItemInfo(*copy, list));
    // Deleting the paragraph must take it out of the list altogether. An entry left behind by
    // either record would point to a destroyed paragraph when the numbers are read below. `copy`
    // is invalid from here on.
    copy->GetParent()->DeleteChild(copy);
    EXPECT_EQ(list->GetItems(), items);
    EXPECT_EQ(NumbersOf(items), (std::vector<std::string>{"1", "1"}));
}

TEST(SimpleListStyle, BulletsGoByReferenceWithFlag8) {
    SimpleFlowDocument doc;
    SimpleListStyleLevel level(0);
    // Returns the last line alone, where the bullet, property 135, stands when it is written.
    // There is a last line in any case, because the format always goes out.
    const auto written = [&](std::uint32_t flags) {
        RecordingSerializer recording;
        InliningTreeSerializer serializer;
        serializer.SetImpl(&recording);
        level.Serialize(serializer, flags);
        return recording.m_lines.back();
    };
    // Flag 8 alone writes nothing for a missing bullet. With flag 1 added, 8 + 1 = 9, the missing
    // bullet is written as a null value.
    EXPECT_EQ(written(8), "S 134");
    EXPECT_EQ(written(9), "N 135");
    // A node inside the body is no registered root.
    level.SetBullet(doc.AddParagraph());
    EXPECT_EQ(written(9), "N 135");
    DocumentSection* header = doc.GetCurrentSection().GetOrAddHeaderFooter(1, 1);
    level.SetBullet(header);
    // A header is registered as a root and has an id above 0, so the bullet can be written as that
    // number instead of its content.
    const std::int32_t id = doc.IdOfRoot(header);
    ASSERT_GT(id, 0);
    EXPECT_EQ(written(8), "U 135 " + std::to_string(id));
}

TEST(SimpleListItemInfo, TheLevelStyleLendsItsIndentsAndTheFontFaceStays) {
    SimpleFlowDocument doc;
    ListStyleHandle style = std::make_shared<SimpleListStyle>();
    style->GetOrCreateLevel(0);
    SimpleParagraph* p = doc.AddParagraph();
    p->GetStyle().SetFontFace("Times");
    p->GetStyle().SetStartIndent(12);
    SimpleListItemInfo& item = p->JoinList(1, style);
    // This gives the level a paragraph style, which it lacks until then; the lookup below would
    // otherwise find none.
    item.GetList()->EnsureBulletDefaults();
    iParagraphStyle* bullet = style->GetLevel(0).GetParagraphStyle().Resolve();
    ASSERT_NE(bullet, nullptr);
    // The level's style is changed in place through its handle, so applying it afterwards uses 30
    // and -10.
    bullet->SetStartIndent(30);
    bullet->SetTextIndent(-10);
    // Only the indents pass to the paragraph: its start indent goes from 12 to 30, but "Times" is
    // not replaced by the font of the bullet.
    item.ApplyLevelParagraphStyle();
    EXPECT_EQ(p->GetStyle().GetStartIndent(), 30);
    EXPECT_EQ(p->GetStyle().GetTextIndent(), -10);
    EXPECT_EQ(p->GetStyle().GetFontFace().ToString(), "Times");
}

}  // namespace
}  // namespace Layout
}  // namespace qel
