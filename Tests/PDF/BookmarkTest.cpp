// Outline items: navigation, entries, linking with the "Count" bookkeeping, the errors of the
// handle, and the loop guard that keeps walks of a looping outline finite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "PDF/Navigation/Bookmark.h"
#include "PDF/PDFDoc.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/OutlineLoopGuard.h"
#include "SDF/SDFDoc.h"
#include "Tests/Common/RaisedException.h"
#include "Tests/PDF/OutlineTestSupport.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace {

using SDF::Name;
using testing::CountText;
using testing::NewItem;
using testing::OutlineRoot;
using Testing::Raised;
using testing::U;
using testing::WalkTitles;

using Strings = std::vector<std::string>;

// An item with "Count" `count` (none for "-") under `parent` (linked by "Parent" only).
SDF::Obj* ItemWithCount(PDFDoc& doc, SDF::Obj* parent, const char* count) {
    SDF::Obj* item = NewItem(doc, "item");
    if (std::string(count) != "-") {
        item->PutNumber("Count", std::stod(count));
    }
    if (parent != nullptr) {
        item->Put(Name(SDF::e_Parent), parent);
    }
    return item;
}

// Counts of a chain item -> parent -> grandparent before and after UpdateCount(item, amount).
TEST(BookmarkUpdateCount, ClimbsOpenAncestorsOnly) {
    struct Case {
        const char* what;
        const char* before[3];  // item, parent, grandparent
        std::int32_t amount;
        const char* after[3];
    };
    const Case cases[] = {
        {"open chain gains", {"2", "4", "6"}, 6, {"8", "10", "12"}},
        {"open chain loses, reaching 0", {"3", "5", "7"}, -3, {"-", "2", "4"}},
        {"closed item grows in magnitude", {"-2", "4", "6"}, 1, {"-3", "4", "6"}},
        {"closed parent stops the climb", {"1", "-4", "9"}, 2, {"3", "-6", "9"}},
        {"parent without Count stops the climb", {"1", "-", "5"}, 1, {"2", "-", "5"}},
        {"item without Count changes nothing", {"-", "4", "6"}, 1, {"-", "4", "6"}},
        {"zero amount changes nothing", {"2", "4", "6"}, 0, {"2", "4", "6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PDFDoc doc;
        SDF::Obj* grandparent = ItemWithCount(doc, nullptr, c.before[2]);
        SDF::Obj* parent = ItemWithCount(doc, grandparent, c.before[1]);
        SDF::Obj* item = ItemWithCount(doc, parent, c.before[0]);
        Bookmark::UpdateCount(item, c.amount);
        EXPECT_EQ((Strings{c.after[0], c.after[1], c.after[2]}),
                  (Strings{CountText(item), CountText(parent), CountText(grandparent)}));
    }
}

// A "Parent" loop among open items must not make the count update climb forever.
TEST(BookmarkUpdateCount, EndsOnParentLoop) {
    PDFDoc doc;
    SDF::Obj* a = ItemWithCount(doc, nullptr, "1");
    SDF::Obj* b = ItemWithCount(doc, a, "1");
    a->Put(Name(SDF::e_Parent), b);
    Bookmark::UpdateCount(b, 1);
    EXPECT_EQ("2", CountText(a));
    EXPECT_EQ("2", CountText(b));
}

// Linking a child adds the child and its visible descendants to every open ancestor.
TEST(BookmarkAddChild, AddsVisibleDescendantsToOpenAncestors) {
    struct Case {
        const char* child_count;
        const char* parent_count;
        const char* parent_after;
        const char* root_after;
    };
    const Case cases[] = {
        {"5", "2", "8", "16"},    // open child with 5 visible descendants: +6
        {"-5", "2", "3", "11"},   // closed child: +1
        {"-", "-2", "-3", "10"},  // closed parent grows, the root is unchanged
        {"-", "-", "1", "11"},    // a leaf parent becomes open with one child
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.child_count) + " under " + c.parent_count);
        PDFDoc doc;
        SDF::Obj* root = OutlineRoot(doc);
        root->PutNumber("Count", 10);
        SDF::Obj* parent = ItemWithCount(doc, root, c.parent_count);
        if (std::string(c.parent_count) != "-") {
            // The parent has a child already, so the new one goes after it.
            SDF::Obj* existing = ItemWithCount(doc, parent, "-");
            parent->Put(Name(SDF::e_First), existing);
            parent->Put(Name(SDF::e_Last), existing);
        }
        SDF::Obj* child = ItemWithCount(doc, nullptr, c.child_count);
        IMPL_QEL_BookmarkAddChild(parent, child);
        EXPECT_EQ(c.parent_after, CountText(parent));
        EXPECT_EQ(c.root_after, CountText(root));
        EXPECT_EQ(parent, child->FindObj(Name(SDF::e_Parent)));
        EXPECT_EQ(child, parent->FindObj(Name(SDF::e_Last)));
    }
}

// Children, next and previous items are linked in both directions and keep First and Last of
// the parent right.
TEST(BookmarkLinking, KeepsSiblingOrderAndParentEnds) {
    PDFDoc doc;
    SDF::Obj* root = OutlineRoot(doc);
    SDF::Obj* top = IMPL_QEL_BookmarkAddChild(root, U("top"));
    SDF::Obj* b = IMPL_QEL_BookmarkAddChild(top, U("b"));
    SDF::Obj* d = Bookmark(b).AddNewNext(U("d")).GetSDFObj();
    SDF::Obj* a = NewItem(doc, "a");
    IMPL_QEL_BookmarkAddPrev(b, a);
    SDF::Obj* c = NewItem(doc, "c");
    IMPL_QEL_BookmarkAddNext(b, c);
    SDF::Obj* e = NewItem(doc, "e");
    IMPL_QEL_BookmarkAddNext(d, e);

    EXPECT_EQ((Strings{"top", ".a", ".b", ".c", ".d", ".e"}), WalkTitles(doc.GetFirstBookmark()));
    EXPECT_EQ(a, top->FindObj(Name(SDF::e_First)));
    EXPECT_EQ(e, top->FindObj(Name(SDF::e_Last)));
    EXPECT_EQ(nullptr, a->FindObj(Name(SDF::e_Prev)));
    EXPECT_EQ(b, c->FindObj(Name(SDF::e_Prev)));
    EXPECT_EQ(d, c->FindObj(Name(SDF::e_Next)));
    EXPECT_EQ(c, d->FindObj(Name(SDF::e_Prev)));
    EXPECT_EQ("5", CountText(top));
    EXPECT_EQ("6", CountText(root));
    EXPECT_EQ(top, d->FindObj(Name(SDF::e_Parent)));
}

TEST(BookmarkLinking, RefusesWithoutChangingAnything) {
    PDFDoc doc;
    SDF::Obj* root = OutlineRoot(doc);
    SDF::Obj* item = IMPL_QEL_BookmarkAddChild(root, U("item"));
    SDF::Obj* loose = NewItem(doc, "loose");
    SDF::Obj* fresh = NewItem(doc, "fresh");

    EXPECT_EQ(std::string("Bookmark is linked to the bookmark tree"),
              Raised([&] { IMPL_QEL_BookmarkAddChild(root, item); }).GetMessage());
    EXPECT_EQ(std::string("Invalid Bookmark"),
              Raised([&] { IMPL_QEL_BookmarkAddNext(item, nullptr); }).GetMessage());
    EXPECT_EQ(std::string("Invalid Bookmark"),
              Raised([&] { IMPL_QEL_BookmarkAddChild(nullptr, fresh); }).GetMessage());
    // Linking an item under itself or under its own descendant would make the tree a loop.
    EXPECT_EQ(std::string("Invalid Bookmark"),
              Raised([&] { IMPL_QEL_BookmarkAddChild(fresh, fresh); }).GetMessage());
    SDF::Obj* grandchild = IMPL_QEL_BookmarkAddChild(item, U("grandchild"));
    EXPECT_EQ(std::string("Invalid Bookmark"),
              Raised([&] { IMPL_QEL_BookmarkAddChild(grandchild, root); }).GetMessage());
    // Next to an item outside the tree there is no parent to link into.
    Raised([&] { IMPL_QEL_BookmarkAddNext(loose, fresh); });
    Raised([&] { IMPL_QEL_BookmarkAddPrev(loose, fresh); });
    EXPECT_FALSE(fresh->HasKey("Parent"));
    EXPECT_FALSE(loose->HasKey("Next"));
    EXPECT_FALSE(loose->HasKey("Prev"));

    // The title forms need an indirect anchor.
    SDF::Obj* direct = root->PutDict("Direct");
    EXPECT_EQ(std::string("Invalid Bookmark"),
              Raised([&] { IMPL_QEL_BookmarkAddChild(direct, U("x")); }).GetMessage());
    EXPECT_EQ(std::string("Invalid Bookmark"),
              Raised([&] { Bookmark().AddNewNext(U("x")); }).GetMessage());
    EXPECT_EQ((Strings{"item", ".grandchild"}), WalkTitles(doc.GetFirstBookmark()));
    EXPECT_EQ("2", CountText(root));
    EXPECT_FALSE(root->HasKey("Parent"));
}

TEST(BookmarkHandle, EmptyHandleRaisesInvalidBookmark) {
    const Bookmark empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(Bookmark(), empty);
    const std::vector<std::function<void()>> calls = {
        [&] { empty.HasChildren(); },
        [&] { empty.GetFirstChild(); },
        [&] { empty.GetNext(); },
        [&] { empty.GetAction(); },
        [&] { empty.GetTitle(); },
        [&] { IMPL_QEL_BookmarkGetOpenCount(nullptr); },
        [&] { IMPL_QEL_BookmarkSetAction(nullptr, nullptr); },
        [&] { IMPL_QEL_BookmarkGetFlags(nullptr); },
        [&] { IMPL_QEL_BookmarkSetFlags(nullptr, 1); },
        [&] {
            double r, g, b;
            IMPL_QEL_BookmarkGetColor(nullptr, r, g, b);
        },
        [&] { IMPL_QEL_BookmarkSetColor(nullptr, 1, 0, 0); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        const Common::Exception e = Raised(calls[i]);
        EXPECT_EQ(std::string("Invalid Bookmark"), e.GetMessage());
        EXPECT_EQ("mp_obj", e.GetCondition());
    }
}

TEST(BookmarkEntries, ActionTitleFlagsAndColor) {
    PDFDoc doc;
    SDF::Obj* item = NewItem(doc, "Chapter \xC3\xA9t\xC3\xA9");
    const Bookmark bookmark(item);
    EXPECT_TRUE(bookmark.IsValid());
    EXPECT_EQ("Chapter \xC3\xA9t\xC3\xA9", bookmark.GetTitle().ConvertToUtf8());
    EXPECT_TRUE(Bookmark(NewItem(doc, "")).GetTitle().IsEmpty());
    EXPECT_EQ(nullptr, bookmark.GetAction());

    // An action dictionary replaces "Dest", a destination replaces "A".
    SDF::Obj* array = doc.GetSDFDoc().CreateIndirectArray();
    item->Put(Name(SDF::e_Dest), array);
    SDF::Obj* action = doc.CreateIndirectDict();
    IMPL_QEL_BookmarkSetAction(item, action);
    EXPECT_FALSE(item->HasKey("Dest"));
    EXPECT_EQ(action, bookmark.GetAction());
    IMPL_QEL_BookmarkSetAction(item, array);
    EXPECT_FALSE(item->HasKey("A"));
    EXPECT_EQ(array, bookmark.GetAction());
    // With both present, "Dest" is the one given.
    item->Put(Name(SDF::e_A), action);
    EXPECT_EQ(array, bookmark.GetAction());

    EXPECT_EQ(0, IMPL_QEL_BookmarkGetFlags(item));
    IMPL_QEL_BookmarkSetFlags(item, 3);
    EXPECT_EQ(3, IMPL_QEL_BookmarkGetFlags(item));

    double r = 9, g = 9, b = 9;
    IMPL_QEL_BookmarkGetColor(item, r, g, b);
    EXPECT_EQ((std::vector<double>{0, 0, 0}), (std::vector<double>{r, g, b}));
    IMPL_QEL_BookmarkSetColor(item, 0.25, 0.5, 1);
    IMPL_QEL_BookmarkSetColor(item, 1, 0.5, 0.25);
    IMPL_QEL_BookmarkGetColor(item, r, g, b);
    EXPECT_EQ((std::vector<double>{1, 0.5, 0.25}), (std::vector<double>{r, g, b}));
    EXPECT_EQ(3u, item->FindObj(Name(SDF::e_C))->Size());

    // Counts are truncated toward zero; damaged ones beyond 32 bits are held at the limits.
    item->PutNumber("Count", -2.7);
    EXPECT_EQ(-2, IMPL_QEL_BookmarkGetOpenCount(item));
    item->PutNumber("Count", 1e30);
    EXPECT_EQ(std::numeric_limits<std::int32_t>::max(), IMPL_QEL_BookmarkGetOpenCount(item));
    item->PutNumber("F", -1e30);
    EXPECT_EQ(std::numeric_limits<std::int32_t>::min(), IMPL_QEL_BookmarkGetFlags(item));
}

// The outline of a file: catalog 1, pages 2 and 3, "Outlines" 5 and the items from 6 on, given
// as the dictionaries' link entries.
RefCountedPtr<SDF::SDFDoc> OpenOutline(const std::vector<std::string>& items,
                                       const std::string& root_first = "6 0 R") {
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R /Outlines 5 0 R >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.AddObject(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    pdf.AddObject(5, "<< /Type /Outlines /First " + root_first + " >>");
    for (std::size_t i = 0; i < items.size(); ++i) {
        pdf.AddObject(static_cast<std::uint32_t>(6 + i),
                      "<< /Title (" + std::to_string(6 + i) + ") " + items[i] + " >>");
    }
    pdf.WriteXRefTable("/Root 1 0 R");
    return TestSupport::OpenDoc(pdf.Bytes());
}

struct LoopCase {
    const char* what;
    std::vector<std::string> items;
    Strings walk;
    std::size_t warnings;
    std::vector<std::uint32_t> first_cuts;
    std::vector<std::uint32_t> next_cuts;
};

std::vector<std::uint32_t> CutNumbers(const std::set<const SDF::Obj*>& cuts) {
    std::vector<std::uint32_t> numbers;
    for (const SDF::Obj* item : cuts) {
        numbers.push_back(item->GetObjNum());
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

TEST(BookmarkLoopGuard, CutsLinksBackToItemsSeenBefore) {
    const LoopCase cases[] = {
        {"loop-free tree",
         {"/Next 7 0 R /First 8 0 R", "", "/Parent 6 0 R /Next 9 0 R", "/Parent 6 0 R"},
         {"6", ".8", ".9", "7"},
         0,
         {},
         {}},
        {"item whose Next is itself", {"/Next 7 0 R", "/Next 7 0 R"}, {"6", "7"}, 1, {}, {7}},
        {"last item leads back to the first",
         {"/Next 7 0 R", "/Next 8 0 R", "/Next 6 0 R"},
         {"6", "7", "8"},
         1,
         {},
         {8}},
        {"first child is the item's own parent",
         {"/First 7 0 R", "/Parent 6 0 R /First 6 0 R"},
         {"6", ".7"},
         1,
         {7},
         {}},
        {"a later sibling is an ancestor's child again",
         {"/First 7 0 R /Next 8 0 R", "/Parent 6 0 R", "/Next 7 0 R"},
         {"6", ".7", "8"},
         1,
         {},
         {8}},
        {"chain ends at a non-dictionary", {"/Next 7 0 R", "/Next 99"}, {"6", "7"}, 0, {}, {}},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.what);
        RefCountedPtr<SDF::SDFDoc> sdf = OpenOutline(c.items);
        PDFDoc doc(sdf);
        TestSupport::WarningRecorder warnings;
        const Bookmark first = doc.GetFirstBookmark();
        ASSERT_TRUE(first.IsValid());
        EXPECT_EQ(c.warnings, warnings.Messages().size());
        for (const std::string& message : warnings.Messages()) {
            EXPECT_EQ("Bad bookmarks", message);
        }
        EXPECT_EQ(c.first_cuts, CutNumbers(sdf->GetOutlineFirstCuts()));
        EXPECT_EQ(c.next_cuts, CutNumbers(sdf->GetOutlineNextCuts()));
        EXPECT_EQ(c.walk, WalkTitles(first));
    }
}

TEST(BookmarkLoopGuard, NoFirstItemMeansNoCheck) {
    for (const char* root_first : {"4 0 R", "(text)", "null"}) {
        SCOPED_TRACE(root_first);
        RefCountedPtr<SDF::SDFDoc> sdf = OpenOutline({"/Next 6 0 R"}, root_first);
        PDFDoc doc(sdf);
        sdf->GetOutlineNextCuts().insert(sdf->GetEntryOrNull(6));
        EXPECT_FALSE(doc.GetFirstBookmark().IsValid());
        EXPECT_EQ(1u, sdf->GetOutlineNextCuts().size());
    }
    PDFDoc no_outline;
    EXPECT_EQ(Bookmark(), no_outline.GetFirstBookmark());
}

// A chain of nested items far deeper than the call stack could follow item by item.
TEST(BookmarkLoopGuard, WalksDeepOutlineWithoutRecursion) {
    PDFDoc doc;
    SDF::Obj* parent = OutlineRoot(doc);
    SDF::Obj* first = nullptr;
    for (int depth = 0; depth < 100000; ++depth) {
        SDF::Obj* item = doc.CreateIndirectDict();
        item->Put(Name(SDF::e_Parent), parent);
        parent->Put(Name(SDF::e_First), item);
        first = first != nullptr ? first : item;
        parent = item;
    }
    // The deepest item leads back to the top.
    parent->Put(Name(SDF::e_First), first);
    TestSupport::WarningRecorder warnings;
    EXPECT_EQ(first, doc.GetFirstBookmark().GetSDFObj());
    EXPECT_EQ(1u, warnings.Messages().size());
    EXPECT_FALSE(Bookmark(parent).HasChildren());
    EXPECT_EQ(nullptr, Bookmark(parent).GetFirstChild().GetSDFObj());
}

// The cuts of the last check hold until the next one: an outline repaired in between is seen
// whole again once the first item is asked for.
TEST(BookmarkLoopGuard, EveryCheckStartsAfresh) {
    RefCountedPtr<SDF::SDFDoc> sdf =
        OpenOutline({"/Parent 5 0 R /Next 7 0 R", "/Parent 5 0 R /Next 6 0 R"});
    PDFDoc doc(sdf);
    const Bookmark first = doc.GetFirstBookmark();
    EXPECT_EQ((Strings{"6", "7"}), WalkTitles(first));
    SDF::Obj* second = first.GetNext().GetSDFObj();
    second->Erase(Name(SDF::e_Next));
    IMPL_QEL_BookmarkAddNext(second, NewItem(doc, "new"));
    EXPECT_EQ((Strings{"6", "7"}), WalkTitles(first));
    EXPECT_EQ((Strings{"6", "7", "new"}), WalkTitles(doc.GetFirstBookmark()));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
