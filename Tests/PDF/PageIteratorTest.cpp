// Page-tree iteration: forward and backward walks over nested and damaged trees, the dummy page
// and the repairing iterator, erasing pages, and the guards against cycles.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "Common/UString.h"
#include "PDF/PDFDoc.h"
#include "PDF/PageIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/PDF/PageTreeFixture.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/TempFolder.h"

namespace qel {
namespace PDF {
namespace {

using testing::OpenPdf;
using testing::PageName;
using testing::PageText;
using testing::WalkNames;
using TestSupport::CaughtMessage;

// Root 2 with kids [3 (node: 5, 6), 4 (page), 7 (node: 8 (node: 9))]: pages a b c d.
std::map<std::uint32_t, std::string> NestedTree() {
    // Pages lie one, two and three levels below the root, so a walk has to go down and climb back
    // by differing numbers of levels.
    return {
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R 4 0 R 7 0 R] /Count 4 >>"},
        {3, "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R 6 0 R] /Count 2 >>"},
        {4, PageText(2, "c")},
        {5, PageText(3, "a")},
        {6, PageText(3, "b")},
        {7, "<< /Type /Pages /Parent 2 0 R /Kids [8 0 R] /Count 1 >>"},
        {8, "<< /Type /Pages /Parent 7 0 R /Kids [9 0 R] /Count 1 >>"},
        {9, PageText(8, "d")},
    };
}

TEST(PageIteratorTest, WalksNestedTreeInOrder) {
    PDFDoc doc(OpenPdf(NestedTree()));
    EXPECT_EQ(4, doc.CountPages());
    EXPECT_EQ("a b c d", WalkNames(doc.PageBegin(), doc.PageEnd()));
    // An iterator made on page n starts there; numbers follow the walk.
    PageIterator it = doc.GetPageIterator(3);
    EXPECT_EQ("c", PageName(it.Current().GetSDFObj()));
    EXPECT_EQ(3, it.GetImpl().GetPageNumber());
    it.Next();
    EXPECT_EQ(4, it.GetImpl().GetPageNumber());
    // Page d is reached through nodes 2, 7 and 8, hence depth 3. Level 0 is the root, where node 7
    // is the kid at index 2.
    EXPECT_EQ(3, it.GetImpl().GetDepth());
    EXPECT_EQ(2, it.GetImpl().GetKidsIndex(0));
    it.Next();
    EXPECT_TRUE(it.Equals(doc.PageEnd()));
    // A number past the last page gives the end position and is not an error.
    EXPECT_TRUE(doc.GetPageIterator(5).Equals(doc.PageEnd()));
}

// Flat roots of 1500 kids whose kid 0 is a node of 5 pages and whose other kids are pages named
// by their index: a direct index takes kid n-1, a walk counts the node's pages.
std::map<std::uint32_t, std::string> FlatTree(std::int32_t count) {
    // The tree really has 5 + 1499 = 1504 pages. The name of the page found therefore tells which
    // way it was looked up.
    std::map<std::uint32_t, std::string> objects{
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {3, "<< /Type /Pages /Parent 2 0 R /Count 5 /Kids [4 0 R 4 0 R 4 0 R 4 0 R 4 0 R] >>"},
        {4, PageText(3, "inner")},
    };
    std::string kids = "3 0 R";
    for (std::uint32_t i = 1; i < 1500; ++i) {
        // Object numbers start at 11, clear of the catalog, the root, the node and its page.
        objects[10 + i] = PageText(2, "k" + std::to_string(i));
        kids += " " + std::to_string(10 + i) + " 0 R";
    }
    objects[2] = "<< /Type /Pages /Count " + std::to_string(count) + " /Kids [" + kids + "] >>";
    return objects;
}

TEST(PageIteratorTest, FlatTreeIsIndexedOnlyWhenCountMatchesKids) {
    PDFDoc indexed(OpenPdf(FlatTree(1500)));
    // "Count" equals the number of kids, so page 1200 is taken straight from index 1199, without
    // looking at the five pages in kid 0.
    EXPECT_EQ("k1199", PageName(indexed.GetPageIterator(1200).Current().GetSDFObj()));
    EXPECT_TRUE(indexed.GetPageIterator(1501).Equals(indexed.PageEnd()));
    PDFDoc walked(OpenPdf(FlatTree(1499)));
    // With "Count" one lower the shortcut is off. The walk counts five inner pages first, so k1 is
    // page 6 and page 1200 is k1195.
    EXPECT_EQ("k1195", PageName(walked.GetPageIterator(1200).Current().GetSDFObj()));
    EXPECT_EQ("inner", PageName(walked.GetPageIterator(5).Current().GetSDFObj()));
}

TEST(PageIteratorTest, RootThatIsAPageIsAOnePageDocument) {
    // The root has no kids to step through, so the iterator keeps no path and its depth is 0.
    // Asking for page 2 is an error here, not the end position. A root that is neither a page nor
    // has "Kids" fails with the same message.
    PDFDoc doc(OpenPdf({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                        {2, "<< /Type /Page /Name /only /MediaBox [0 0 100 100] >>"}}));
    EXPECT_EQ("only", WalkNames(doc.PageBegin(), doc.PageEnd()));
    EXPECT_EQ(0, doc.PageBegin().GetImpl().GetDepth());
    EXPECT_EQ("Page root is not valid.", CaughtMessage([&] { doc.GetPageIterator(2); }));
    PDFDoc broken(
        OpenPdf({{1, "<< /Type /Catalog /Pages 2 0 R >>"}, {2, "<< /Type /Pages /Count 1 >>"}}));
    EXPECT_EQ("Page root is not valid.", CaughtMessage([&] { broken.PageBegin(); }));
}

// Kids that are null, free, an integer and a reference beyond the table.
std::map<std::uint32_t, std::string> DamagedKids() {
    // Object 5 is left out while 6 is defined, so 5 lies inside the table without an object, and
    // 40 lies outside it. Four of the six kids are unusable, but "Count" includes them.
    return {
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R null 5 0 R 7 40 0 R 4 0 R] /Count 6 >>"},
        {3, PageText(2, "a")},
        {4, PageText(2, "b")},
        {6, "<< /Unused true >>"},
    };
}

TEST(PageIteratorTest, UnusableKidsStandAsTheDummyPage) {
    PDFDoc doc(OpenPdf(DamagedKids()));
    // Each unusable kid still takes up a page number, so b stays page 6 and agrees with "Count".
    EXPECT_EQ("a dummy dummy dummy dummy b", WalkNames(doc.PageBegin(), doc.PageEnd()));
    const Page dummy = doc.GetPageIterator(2).Current();
    // One shared object stands in for all the bad kids, so it cannot tell which place in the tree
    // it came from. It has a box and resources, which lets callers treat it like a real page.
    EXPECT_EQ(dummy.GetSDFObj(), doc.GetPageIterator(4).Current().GetSDFObj());
    const Rect box = dummy.GetMediaBox();
    EXPECT_EQ(612, box.Width());
    EXPECT_EQ(792, box.Height());
    EXPECT_NE(nullptr, dummy.GetResourceDict()->FindObj(SDF::Name("ProcSet")));
    // The tree is left as it was.
    EXPECT_EQ(6u, doc.GetPagesDict()->FindObj(SDF::Name("Kids"))->Size());
    EXPECT_TRUE(doc.GetPagesDict()->FindObj(SDF::Name("Kids"))->GetAt(1)->IsNull());
}

TEST(PageIteratorTest, RepairingIteratorReplacesUnusableKidsWithNewPages) {
    PDFDoc doc(OpenPdf(DamagedKids()));
    // Unlike PageBegin(), this iterator changes the document as it goes.
    PageIterator it = RepairPageBegin(doc.GetSDFDoc());
    std::string names;
    std::int32_t repaired = 0;
    for (; !it.Equals(doc.PageEnd()); it.Next()) {
        const SDF::Obj* page = it.Current().GetSDFObj();
        ASSERT_FALSE(page->IsDummyPage());
        // The new pages have no name, for which PageName gives "-"; the sound pages are called a
        // and b.
        if (PageName(page) == "-") {
            ++repaired;
            EXPECT_EQ(doc.GetPagesDict(), page->FindObj(SDF::Name("Parent")));
            EXPECT_EQ(612, it.Current().GetMediaBox().Width());
        }
    }
    EXPECT_EQ(4, repaired);
    // A plain walk now finds the new pages in the tree.
    EXPECT_EQ("a - - - - b", WalkNames(doc.PageBegin(), doc.PageEnd()));
    const SDF::Obj* kids = doc.GetPagesDict()->FindObj(SDF::Name("Kids"));
    for (std::uint32_t i = 0; i < kids->Size(); ++i) {
        // The null and the 7 were written into the array itself. What replaces them must be a
        // reference to a page object, as with any other kid.
        EXPECT_TRUE(kids->GetAt(i)->IsIndirect() && kids->GetAt(i)->IsDict()) << i;
    }
}

// A repaired tree is a sound one: an independent checker counts every page of it.
TEST(PageIteratorTest, RepairedTreeSavesAsValidFile) {
    PDFDoc doc(OpenPdf(DamagedKids()));
    // The loop never asks for the current page: reaching a kid is enough to have it replaced. It
    // has to run to the end before saving, or later kids would stay unusable.
    for (PageIterator it = RepairPageBegin(doc.GetSDFDoc()); !it.Equals(doc.PageEnd());) {
        it.Next();
    }
    const TestSupport::TempFolder scratch_folder;
    const std::string path = scratch_folder.At("page-tree-repaired.pdf");
    doc.Save(UString(path.c_str(), static_cast<std::int32_t>(path.size()), e_utf8_text), 0,
             nullptr);
    std::string output;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + path, output)) << output;
    output.clear();
    EXPECT_EQ(0, Testing::RunCommand("qpdf --show-npages " + path, output));
    EXPECT_EQ("6\n", output);
    std::remove(path.c_str());
}

// Root [3 (node: a, empty node 8, b), 4 (empty node), 5 (node: c)], then page d.
std::map<std::uint32_t, std::string> TreeWithEmptyNodes() {
    // One empty node lies between two pages of the same node, the other between two nodes of the
    // root, so both kinds of step meet one.
    return {
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 9 0 R] /Count 4 >>"},
        {3, "<< /Type /Pages /Parent 2 0 R /Kids [6 0 R 8 0 R 7 0 R] /Count 2 >>"},
        {4, "<< /Type /Pages /Parent 2 0 R /Kids [] /Count 0 >>"},
        {5, "<< /Type /Pages /Parent 2 0 R /Kids [10 0 R] /Count 1 >>"},
        {6, PageText(3, "a")},
        {7, PageText(3, "b")},
        {8, "<< /Type /Pages /Parent 3 0 R /Kids [] /Count 0 >>"},
        {9, PageText(2, "d")},
        {10, PageText(5, "c")},
    };
}

TEST(PageIteratorTest, EmptyNodesAreSteppedOverBothWays) {
    PDFDoc doc(OpenPdf(TreeWithEmptyNodes()));
    EXPECT_EQ("a b c d", WalkNames(doc.PageBegin(), doc.PageEnd()));
    PageIterator it = doc.PageEnd();
    std::string backwards;
    for (std::int32_t number = 4; number >= 1; --number) {
        // The first step back from the end lands on page 4, the value of "Count", and the numbers
        // fall from there. An empty node must not use up a number.
        it.GetImpl().decrement();
        EXPECT_EQ(number, it.GetImpl().GetPageNumber());
        backwards += PageName(it.Current().GetSDFObj());
    }
    EXPECT_EQ("dcba", backwards);
}

TEST(PageIteratorTest, AdvanceAndDecrementLimits) {
    PDFDoc doc(OpenPdf(TreeWithEmptyNodes()));
    PageIterator it = doc.GetPageIterator(4);
    // From d back to b crosses c, the empty node 4 and the border between two nodes, yet counts as
    // two steps.
    it.GetImpl().Advance(-2);
    EXPECT_EQ(2, it.GetImpl().GetPageNumber());
    EXPECT_EQ("b", PageName(it.Current().GetSDFObj()));
    it.GetImpl().Advance(1);
    EXPECT_EQ("c", PageName(it.Current().GetSDFObj()));
    // A step tells whether it reached a page: the last step goes past the end.
    EXPECT_TRUE(it.GetImpl().increment());
    EXPECT_FALSE(it.GetImpl().increment());
    EXPECT_EQ(0, it.GetImpl().GetPageNumber());
    // Stepping back from page 1 fails and leaves the iterator on page 1.
    PageIterator first = doc.PageBegin();
    EXPECT_EQ("Invalid decrement operation", CaughtMessage([&] { first.GetImpl().decrement(); }));
    EXPECT_EQ(1, first.GetImpl().GetPageNumber());
    first.Next();
    EXPECT_EQ("b", PageName(first.Current().GetSDFObj()));
    // Past the end there is nothing to step forward to.
    PageIterator end = doc.PageEnd();
    EXPECT_EQ("Invalid increment operation", CaughtMessage([&] { end.Next(); }));
    // Page 1 lies below the root and node 3, so only levels 0 and 1 exist.
    EXPECT_EQ("Invalid index in Kids index stack.",
              CaughtMessage([&] { doc.PageBegin().GetImpl().GetKidsIndex(2); }));
}

// A copy carries its own path through the tree, so moving it leaves the first iterator where it
// was. Iterators are equal again once one is assigned to the other.
TEST(PageIteratorTest, CopiesWalkOnTheirOwn) {
    PDFDoc doc(OpenPdf(NestedTree()));
    PageIterator it = doc.PageBegin();
    PageIterator copy = it;
    copy.Next();
    EXPECT_EQ("a", PageName(it.Current().GetSDFObj()));
    EXPECT_EQ("b", PageName(copy.Current().GetSDFObj()));
    EXPECT_FALSE(it.Equals(copy));
    it.Assign(copy);
    EXPECT_TRUE(it.Equals(copy));
}

TEST(PageIteratorTest, CountBoundsTheWalk) {
    std::map<std::uint32_t, std::string> objects = NestedTree();
    objects[2] = "<< /Type /Pages /Kids [3 0 R 4 0 R 7 0 R] >>";
    PDFDoc no_count(OpenPdf(objects));
    // Without "Count" the walk still gives the first page and then stops, although three more are
    // in the tree.
    EXPECT_EQ("a", WalkNames(no_count.PageBegin(), no_count.PageEnd()));
    objects[2] = "<< /Type /Pages /Kids [3 0 R 4 0 R 7 0 R] /Count 2 >>";
    PDFDoc too_small(OpenPdf(objects));
    // The walk stops at the limit given by "Count", even with c and d still ahead.
    EXPECT_EQ("a b", WalkNames(too_small.PageBegin(), too_small.PageEnd()));
    objects[2] = "<< /Type /Pages /Kids [3 0 R 4 0 R 7 0 R] /Count 40 >>";
    PDFDoc too_large(OpenPdf(objects));
    // A "Count" that is too high does no harm going forward: the walk ends when the kids run out.
    EXPECT_EQ("a b c d", WalkNames(too_large.PageBegin(), too_large.PageEnd()));
    // No page 40 to step back to: the iterator stays past the end.
    PageIterator end = too_large.PageEnd();
    EXPECT_EQ("Invalid decrement operation", CaughtMessage([&] { end.GetImpl().decrement(); }));
    EXPECT_TRUE(end.Equals(too_large.PageEnd()));
    objects[2] = "<< /Type /Pages /Kids [3 0 R 4 0 R 7 0 R] /Count 0 >>";
    PDFDoc empty(OpenPdf(objects));
    // Zero makes the document empty, whatever "Kids" lists.
    EXPECT_TRUE(empty.PageBegin().Equals(empty.PageEnd()));
}

// Root [3 (node: a, b, c), 4 (node: d, e)].
std::map<std::uint32_t, std::string> FivePages() {
    return {
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 5 >>"},
        {3, "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R 6 0 R 7 0 R] /Count 3 >>"},
        {4, "<< /Type /Pages /Parent 2 0 R /Kids [8 0 R 9 0 R] /Count 2 >>"},
        {5, PageText(3, "a")},
        {6, PageText(3, "b")},
        {7, PageText(3, "c")},
        {8, PageText(4, "d")},
        {9, PageText(4, "e")},
    };
}

TEST(PageIteratorTest, ErasePageLowersCountsAndMovesOn) {
    PDFDoc doc(OpenPdf(FivePages()));
    PageIterator it = doc.GetPageIterator(2);
    const SDF::Obj* b = it.Current().GetSDFObj();
    // Returns the page taken out and leaves the iterator on the one that followed. The page number
    // stays 2 and the index in node 3 stays 1, because c has moved into the place of b.
    EXPECT_EQ(b, it.GetImpl().ErasePage());
    EXPECT_EQ("c", PageName(it.Current().GetSDFObj()));
    EXPECT_EQ(2, it.GetImpl().GetPageNumber());
    EXPECT_EQ(1, it.GetImpl().GetKidsIndex(1));
    it.Next();
    EXPECT_EQ("d", PageName(it.Current().GetSDFObj()));
    EXPECT_EQ(3, it.GetImpl().GetPageNumber());
    // One page less all along the path: 5 to 4 in the root and 3 to 2 in node 3. Node 4 is not on
    // the path and keeps its 2.
    EXPECT_EQ(4, doc.GetPagesDict()->FindObj(SDF::Name("Count"))->GetNumber());
    EXPECT_EQ(2, doc.GetPagesDict()->FindObjWithPath("Kids/0/Count")->GetNumber());
    EXPECT_EQ(2, doc.GetPagesDict()->FindObjWithPath("Kids/1/Count")->GetNumber());
    EXPECT_EQ("a c d e", WalkNames(doc.PageBegin(), doc.PageEnd()));
    // Erasing the last page leaves the iterator past the end.
    PageIterator last = doc.GetPageIterator(4);
    last.GetImpl().ErasePage();
    EXPECT_TRUE(last.Equals(doc.PageEnd()));
    EXPECT_EQ("a c d", WalkNames(doc.PageBegin(), doc.PageEnd()));
    // At the end there is no page to erase, so the call returns null and changes nothing.
    EXPECT_EQ(nullptr, doc.PageEnd().GetImpl().ErasePage());
}

TEST(PageIteratorTest, FixParentsPointsThePathAtItsNodes) {
    std::map<std::uint32_t, std::string> objects = FivePages();
    // Page d names the root as its parent though node 4 lists it, and node 4 names no parent at
    // all. The path is found through "Kids", so the page is still reached as number 4.
    objects[8] = PageText(2, "d");
    objects[4] = "<< /Type /Pages /Kids [8 0 R 9 0 R] /Count 2 >>";
    PDFDoc doc(OpenPdf(objects));
    PageIterator it = doc.GetPageIterator(4);
    // Goes by the path that led to the page: d gets node 4 as its parent and node 4 gets the root.
    it.GetImpl().FixParents();
    const SDF::Obj* node = doc.GetPagesDict()->FindObjWithPath("Kids/1");
    EXPECT_EQ(node, it.Current().GetSDFObj()->FindObj(SDF::Name("Parent")));
    EXPECT_EQ(doc.GetPagesDict(), node->FindObj(SDF::Name("Parent")));
}

TEST(PageIteratorTest, KidsCyclesEndTheWalkWithoutHanging) {
    // 4 and 6 list each other; 4 also lists itself.
    PDFDoc doc(OpenPdf({
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 50 >>"},
        {3, PageText(2, "a")},
        {4, "<< /Type /Pages /Kids [5 0 R 4 0 R 6 0 R] /Count 49 >>"},
        {5, PageText(4, "b")},
        {6, "<< /Type /Pages /Kids [4 0 R 7 0 R] /Count 48 >>"},
        {7, PageText(6, "c")},
    }));
    // The counts are far above the three pages, so "Count" cannot be what ends the walk. Kids that
    // lead back to a node being walked give no pages and are passed over: after b comes node 4
    // itself, then node 6, whose first kid is node 4 again, and then c.
    EXPECT_EQ("a b c", WalkNames(doc.PageBegin(), doc.PageEnd()));
    EXPECT_EQ("c", PageName(doc.GetPageIterator(3).Current().GetSDFObj()));
    EXPECT_TRUE(doc.GetPageIterator(4).Equals(doc.PageEnd()));
    PageIterator back = doc.GetPageIterator(3);
    // Going back from c passes the same two looping kids in reverse order before it reaches b.
    back.GetImpl().decrement();
    EXPECT_EQ("b", PageName(back.Current().GetSDFObj()));
}

TEST(PageIteratorTest, SharedEmptySubtreesAreEnteredOncePerStep) {
    // Nodes 3..62 each list the next node twice: without a guard a step would try 2^60 paths.
    std::map<std::uint32_t, std::string> objects{
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [100 0 R 3 0 R 101 0 R] /Count 2 >>"},
        {63, "<< /Type /Pages /Kids [64 0 R] >>"},
        {64, "<< /Type /Pages /Kids [] >>"},
        {100, PageText(2, "a")},
        {101, PageText(2, "z")},
    };
    // Sixty nodes with two equal kids each. Node 62 leads to 63 and that to the empty node 64, so
    // none of the paths has a page and a single step from a to z must get past all of them.
    for (std::uint32_t node = 3; node <= 62; ++node) {
        const std::string next = std::to_string(node + 1) + " 0 R";
        objects[node] = "<< /Type /Pages /Kids [" + next + " " + next + "] >>";
    }
    PDFDoc doc(OpenPdf(objects));
    EXPECT_EQ("a z", WalkNames(doc.PageBegin(), doc.PageEnd()));
    PageIterator back = doc.PageEnd();
    // The first step back reaches z; the second has to cross the shared nodes to find a, so the
    // guard must work backward too.
    back.GetImpl().decrement();
    back.GetImpl().decrement();
    EXPECT_EQ("a", PageName(back.Current().GetSDFObj()));
}

// The table shows how a node is judged: 1 for a page, 2 for a node with kids, 0 for neither.
// "Type" decides first, so a /Page with "Kids" is still a page, while /Pages without "Kids" is 0.
// Without a type, "Contents" or "Resources" makes a page, unless "Kids" is there as well.
TEST(PageIteratorTest, NodeClassification) {
    const struct {
        const char* text;
        std::int32_t kind;
        bool page;
    } cases[] = {
        {"<< /Type /Page /Kids [1 0 R] >>", 1, true},
        {"<< /Type /Pages /Kids [1 0 R] >>", 2, false},
        {"<< /Kids [] /Contents [] >>", 0, false},
        {"<< /Contents [] >>", 1, true},
        {"<< /Resources << >> >>", 1, true},
        {"<< /Type /Pages >>", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each text stands as the root itself, since GetPagesDict() hands back even a root that
        // PageBegin() would refuse.
        PDFDoc doc(OpenPdf({{1, "<< /Type /Catalog /Pages 2 0 R >>"}, {2, c.text}}));
        const SDF::Obj* node = doc.GetPagesDict();
        EXPECT_EQ(c.kind, ClassifyNode(*node));
        EXPECT_EQ(c.page, IsPageDict(*node));
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
