// Page insertion: appending and inserting, the split of long "Kids" arrays, the push-down of
// inherited attributes, duplicated pages of the same document, and the failures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "PDF/Pages/Create.h"
#include "PDF/Pages/Insert.h"
#include "PDF/Rect.h"
#include "SDF/ImportObjCloner.h"
#include "SDF/Number.h"
#include "SDF/SDFDoc.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/PDF/PageTreeTestSupport.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

using namespace testing;

// Builds page trees in memory or from short PDF texts, changes them through PDFDoc and compares
// the outcome with what the test itself expects. Many pages carry a number under "N", which
// PageNumbers reads back in page order, so a misplaced page shows up as a wrong sequence;
// CheckTree returns the page total as a second witness. Tests that save also let qpdf read the
// file. An exit status of 127, the shell's answer for a command it cannot find, turns those file
// checks into a skip. Each test makes its own documents, so their order does not matter.
std::vector<int> Range(int first, int last) {
    std::vector<int> numbers;
    for (int i = first; i <= last; ++i) {
        numbers.push_back(i);
    }
    return numbers;
}

TEST(PageInsertTest, InsertIntoANodeWrittenIntoKids) {
    // The first node of the root is written into its "Kids", so its pages cannot name it: the
    // page inserted before page 2 goes into that node, before page 2.
    const std::map<std::uint32_t, std::string> objects = {
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2,
         "<< /Type /Pages /Kids [<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >> 5 0 R] "
         "/Count 3 >>"},
        {3, "<< /Type /Page /Parent 2 0 R /N 1 >>"},
        {4, "<< /Type /Page /Parent 2 0 R /N 2 >>"},
        {5, "<< /Type /Page /Parent 2 0 R /N 3 >>"},
    };
    PDFDoc doc(TestSupport::OpenDoc(TestSupport::MakePdf(objects, "/Root 1 0 R"), false));
    PageIterator before = doc.GetPageIterator(2);
    SDF::Obj* page = NumberedPage(doc, 9);
    doc.PageInsert(before, Page(page));
    EXPECT_EQ(std::vector<int>({1, 9, 2, 3}), PageNumbers(doc));
    SDF::Obj* root = doc.GetPagesDict();
    // The new page raises "Count" on its whole path: from 3 to 4 in the root and from 2 to 3 in
    // the node that takes it.
    EXPECT_EQ(4, IntOf(root, "Count"));
    SDF::Obj* node = Entry(root, "Kids")->GetAt(0);
    // Only an indirect object can be the target of a reference, so a node written into "Kids" has
    // to become an object of its own before the new page can name it as "Parent". The node in turn
    // names the root.
    EXPECT_TRUE(node->IsIndirect());
    EXPECT_EQ(root, Entry(node, "Parent"));
    EXPECT_EQ(3, IntOf(node, "Count"));
    EXPECT_EQ(node, Entry(page, "Parent"));

    const TestSupport::TempFolder folder;
    const std::string path = folder.Path() + "/inserted.pdf";
    doc.Save(UString(path.c_str(), static_cast<std::int32_t>(path.size()), e_utf8_text), 0,
             nullptr);
    std::string output;
    const int status = Testing::RunCommand("qpdf --check '" + path + "'", output);
    if (status == 127) {
        GTEST_SKIP() << "qpdf is not installed";
    }
    EXPECT_EQ(0, status) << output;
    // Opened afresh from disk, so the order must come from what was written and not from the
    // objects still in memory.
    PDFDoc saved{UString(path.c_str(), static_cast<std::int32_t>(path.size()), e_utf8_text)};
    EXPECT_EQ(std::vector<int>({1, 9, 2, 3}), PageNumbers(saved));
}

// Ten kids still fit into one node and the eleventh forces a split. The old root stays as the
// first node with pages 1 to 5, a new sibling takes pages 6 to 11, and a new root holds the two.
TEST(PageInsertTest, EleventhAppendedPageSplitsTheRoot) {
    PDFDoc doc;
    // Taken before the appends, because GetPagesDict() returns a different object once the root
    // has split.
    SDF::Obj* old_root = doc.GetPagesDict();
    for (int i = 1; i <= 11; ++i) {
        doc.PagePushBack(Page(NumberedPage(doc, i)));
    }
    SDF::Obj* root = doc.GetPagesDict();
    ASSERT_NE(old_root, root);
    EXPECT_EQ(11, IntOf(root, "Count"));
    SDF::Obj* kids = Entry(root, "Kids");
    ASSERT_EQ(2u, kids->Size());
    EXPECT_EQ(old_root, kids->GetAt(0));
    EXPECT_EQ(5, IntOf(old_root, "Count"));
    EXPECT_EQ(6, IntOf(kids->GetAt(1), "Count"));
    EXPECT_EQ("Pages", std::string(Entry(kids->GetAt(1), "Type")->GetName()));
    EXPECT_EQ(11, CheckTree(root, 10));
    EXPECT_EQ(Range(1, 11), PageNumbers(doc));
}

// A thousand appends split nodes again and again. The total and the order must hold throughout,
// and later insertions must find their place in a tree several levels deep.
TEST(PageInsertTest, ManyAppendsAndInsertsKeepTheTreeBalanced) {
    PDFDoc doc;
    for (int i = 1; i <= 1000; ++i) {
        doc.PagePushBack(Page(NumberedPage(doc, i)));
    }
    EXPECT_EQ(1000, CheckTree(doc.GetPagesDict(), 10));
    EXPECT_EQ(Range(1, 1000), PageNumbers(doc));
    EXPECT_EQ(1000, doc.CountPages());

    // Inserting before a page puts the new page right there, also after splits.
    for (const int before : {1, 500, 1000}) {
        // Numbers are looked up in the tree as it is now, not as it was first built. Before the
        // third insertion two pages have been added ahead of position 1000, so the iterator stands
        // on the page numbered 998, and the new page takes position 1000.
        PageIterator where = doc.GetPageIterator(before);
        // The negative number sets the new page apart from the old ones, which are numbered from
        // 1, and tells where it was meant to go: -500 has to be found at index 499.
        doc.PageInsert(where, Page(NumberedPage(doc, -before)));
        const std::vector<int> numbers = PageNumbers(doc);
        EXPECT_EQ(-before, numbers[before - 1]);
    }
    EXPECT_EQ(1003, CheckTree(doc.GetPagesDict(), 10));
    // A lookup by number must agree with the full walk. No insertion followed the one before page
    // 1000, so that page has not moved since.
    EXPECT_EQ(-1000, IntOf(doc.GetPage(1000).GetSDFObj(), "N"));
}

// What the root holds applies to every page below it that lacks the entry. To keep the new page
// free of it, the insertion moves the root's entries into the old pages, whose look must stay the
// same.
TEST(PageInsertTest, InsertBeforeFirstPagePushesInheritedAttributesDown) {
    PDFDoc doc;
    FlatTree(doc, 2);
    SDF::Obj* root = doc.GetPagesDict();
    root->PutRect("MediaBox", 0, 0, 200, 300);
    root->PutDict("Resources")->PutDict("Font");
    root->PutNumber("Rotate", 90);
    SDF::Obj* page = NumberedPage(doc, 0);
    // A box of its own, 10 high against the root's 300, shows that the new page's value is not
    // overwritten.
    page->PutRect("MediaBox", 0, 0, 10, 10);
    PageIterator where = doc.PageBegin();
    doc.PageInsert(where, Page(page));

    EXPECT_EQ((std::vector<int>{0, 1, 2}), PageNumbers(doc));
    for (const char* key : {"MediaBox", "Resources", "Rotate"}) {
        EXPECT_FALSE(Has(root, key)) << key;
    }
    // The old pages have moved up by one and are now pages 2 and 3. Index 3 of a box is its upper
    // edge, 300 here.
    for (int n = 2; n <= 3; ++n) {
        SDF::Obj* old_page = doc.GetPage(n).GetSDFObj();
        EXPECT_EQ(300, Entry(old_page, "MediaBox")->GetAt(3)->GetNumber());
        EXPECT_TRUE(Has(Entry(old_page, "Resources"), "Font"));
        EXPECT_EQ(90, IntOf(old_page, "Rotate"));
    }
    EXPECT_EQ(10, Entry(page, "MediaBox")->GetAt(3)->GetNumber());
    EXPECT_TRUE(Has(page, "Resources"));
    // With "Rotate" still on the root, the new page would be turned by 90 degrees although it
    // never asked for it.
    EXPECT_FALSE(Has(page, "Rotate"));
    EXPECT_EQ(3, CheckTree(root, 10));
}

// A file may bring a node far longer than the ten kids that appends allow. One insertion splits
// such a node once and does not rebalance the rest.
TEST(PageInsertTest, LongFlatKidsArraySplitsAfterInsertion) {
    PDFDoc doc;
    const std::vector<SDF::Obj*> pages = FlatTree(doc, 70000);
    PageIterator where = doc.GetPageIterator(70000);
    SDF::Obj* page = NumberedPage(doc, 0);
    doc.PageInsert(where, Page(page));
    // The iterator stays on the page it was put on, which is now page 70001, and not on the new
    // page before it.
    EXPECT_EQ(pages[69999], where.Current().GetSDFObj());
    SDF::Obj* root = doc.GetPagesDict();
    EXPECT_EQ(70001, IntOf(root, "Count"));
    const SDF::Obj* halves = Entry(root, "Kids");
    ASSERT_EQ(2u, halves->Size());
    const SDF::Obj* moved = Entry(halves->GetAt(1), "Kids");
    // The split leaves 5 kids in the first node and moves the others: 70001 - 5 = 69996.
    ASSERT_EQ(69996u, moved->Size());
    // The new page had index 69999 in the long array. Less the 5 kids left behind, that is 69994,
    // with the old last page right after it at 69995.
    EXPECT_EQ(page, moved->GetAt(69999 - 5));
    EXPECT_EQ(pages[69999], moved->GetAt(69995));
    // The second argument is 70000 and not 10 as elsewhere, because the second node still has
    // 69996 kids.
    EXPECT_EQ(70001, CheckTree(root, 70000));
}

TEST(PageInsertTest, PageOfTheSameTreeIsDuplicatedWithItsAnnotations) {
    PDFDoc doc;
    const std::vector<SDF::Obj*> pages = FlatTree(doc, 2);
    SDF::Obj* annot = doc.CreateIndirectDict();
    annot->PutName("Subtype", "Text");
    annot->Put(SDF::Name("P"), pages[0]);
    pages[0]->PutArray("Annots")->PushBack(annot);

    // This page is already in the tree. Listing the same object again would leave one "Parent"
    // entry to serve two places, so a copy is appended.
    doc.PagePushBack(Page(pages[0]));
    EXPECT_EQ((std::vector<int>{1, 2, 1}), PageNumbers(doc));
    SDF::Obj* copy = doc.GetPage(3).GetSDFObj();
    EXPECT_NE(pages[0], copy);
    SDF::Obj* copied_annot = Entry(copy, "Annots")->GetAt(0);
    // The annotation is copied along with the page, so a change to one page's annotation does not
    // show up on the other. The original keeps its own annotation and its parent.
    EXPECT_NE(annot, copied_annot);
    EXPECT_EQ(pages[0], Entry(copied_annot, "P"));
    EXPECT_EQ(annot, Entry(pages[0], "Annots")->GetAt(0));
    EXPECT_EQ(doc.GetPagesDict(), Entry(pages[0], "Parent"));
    EXPECT_EQ(3, CheckTree(doc.GetPagesDict(), 10));
}

TEST(PageInsertTest, FailuresLeaveTheTreeAsItWas) {
    PDFDoc doc;
    FlatTree(doc, 1);
    PDFDoc other;
    SDF::Obj* foreign = PageCreate(other.GetSDFDoc(), Rect(0, 0, 612, 792));
    // Calls the implementation directly with a new cloner each time, so no call sees what an
    // earlier one imported. The outcome comes back as text, which lets failures and success be
    // compared the same way.
    const auto error = [&](PageIterator where, SDF::Obj* page) {
        try {
            SDF::ImportObjClonerMap cloner(doc.GetSDFDoc().GetImpl());
            IMPL_QEL_PDFDocPageInsert(doc.GetSDFDoc(), where, page, cloner);
            return std::string("no error");
        } catch (const Common::Exception& e) {
            // Copied into a string before the exception goes away. It also gives both returns the
            // same type, which the lambda needs to deduce its own.
            return std::string(e.GetMessage());
        }
    };
    EXPECT_EQ("NULL page can't be added to the document", error(doc.PageEnd(), nullptr));
    EXPECT_EQ("invalid iterator", error(PageIterator(), NumberedPage(doc, 2)));
    // Checked after both refused calls: a failure must come before any change to "Kids" or
    // "Count".
    EXPECT_EQ((std::vector<int>{1}), PageNumbers(doc));
    // A page of another document is imported first, then appended.
    EXPECT_EQ("no error", error(doc.PageEnd(), foreign));
    // The foreign page was made without an "N" entry, and -999 is what PageNumbers lists for such
    // a page.
    EXPECT_EQ((std::vector<int>{1, -999}), PageNumbers(doc));
}

TEST(PageInsertTest, WrongCountIsReportedAndUpdatedByDifference) {
    PDFDoc doc;
    FlatTree(doc, 10);
    SDF::Obj* old_root = doc.GetPagesDict();
    // Ten pages but a "Count" of 6. The insertion must not recount the tree; it reports the
    // mismatch and goes on from the wrong number.
    old_root->PutNumber("Count", 6);
    // Has to exist before the append, which is what raises the warning.
    WarningRecorder warnings;
    doc.PagePushBack(Page(NumberedPage(doc, 11)));
    EXPECT_EQ((std::vector<std::string>{"Page tree Count entry is incorrect."}),
              warnings.Messages());
    SDF::Obj* root = doc.GetPagesDict();
    // The stored 6 plus the new page gives 7. The split then moves six pages to the second node,
    // which gets a "Count" of 6, and leaves 7 - 6 = 1 in the old root, though five pages remain
    // there.
    EXPECT_EQ(7, IntOf(root, "Count"));
    EXPECT_EQ(1, IntOf(old_root, "Count"));
    EXPECT_EQ(6, IntOf(Entry(root, "Kids")->GetAt(1), "Count"));
}

TEST(PageInsertTest, DummyPageIsReplacedByABlankPage) {
    PDFDoc doc;
    const std::vector<SDF::Obj*> pages = FlatTree(doc, 2);
    // A number is no page, so the second place now reads as the dummy page. "Count" must rise to 3
    // with it, or page 3 would lie beyond the end.
    Entry(doc.GetPagesDict(), "Kids")->Insert(1, new SDF::Number(7));
    doc.GetPagesDict()->PutNumber("Count", 3);
    // A sound page is returned as it is, and a number past the last page gives null. Only the
    // unusable kid is replaced, by a new page that stands in the tree itself.
    EXPECT_EQ(pages[0], ReplaceDummyPage(doc.GetSDFDoc(), 1));
    EXPECT_EQ(nullptr, ReplaceDummyPage(doc.GetSDFDoc(), 4));
    SDF::Obj* blank = ReplaceDummyPage(doc.GetSDFDoc(), 2);
    ASSERT_NE(nullptr, blank);
    EXPECT_FALSE(blank->IsDummyPage());
    EXPECT_EQ(blank, doc.GetPage(2).GetSDFObj());
    EXPECT_EQ(792, Entry(blank, "MediaBox")->GetAt(3)->GetNumber());
    EXPECT_EQ(3, CheckTree(doc.GetPagesDict(), 10));
}

TEST(PageInsertTest, SavedTreePassesQpdfCheck) {
    PDFDoc doc;
    for (int i = 1; i <= 150; ++i) {
        // Widths run from 101 to 250, so a size alone identifies a page in the output of pdfinfo.
        doc.PagePushBack(Page(PageCreate(doc.GetSDFDoc(), Rect(0, 0, 100 + i, 200))));
    }
    PageIterator where = doc.GetPageIterator(77);
    doc.PageInsert(where, Page(PageCreate(doc.GetSDFDoc(), Rect(0, 0, 50, 50))));
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("insert-" + std::to_string(getpid()) + ".pdf");
    const std::string text = path.string();
    doc.Save(UString(text.c_str(), static_cast<std::int32_t>(text.size()), e_utf8_text), 0,
             nullptr);
    std::string output;
    const int status = Testing::RunCommand("qpdf --check '" + text + "'", output);
    std::string info;
    Testing::RunCommand("pdfinfo -f 77 -l 78 '" + text + "'", info);
    // Removed before the skip and the checks, so the file is gone however the test ends.
    std::filesystem::remove(path);
    if (status == 127) {
        GTEST_SKIP() << "qpdf is not installed";
    }
    EXPECT_EQ(0, status) << output;
    EXPECT_NE(std::string::npos, output.find("No syntax or stream encoding errors")) << output;
    EXPECT_NE(std::string::npos, info.find("Pages:           151")) << info;
    EXPECT_NE(std::string::npos, info.find("Page   77 size:  50 x 50 pts")) << info;
    // Old page 77 was 100 + 77 = 177 wide and has moved to place 78, behind the 50 x 50 page.
    EXPECT_NE(std::string::npos, info.find("Page   78 size:  177 x 200 pts")) << info;
}

// A page `width` points wide that carries its width as "N".
SDF::Obj* SizedPage(PDFDoc& doc, int width) {
    SDF::Obj* page = PageCreate(doc.GetSDFDoc(), Rect(0, 0, width, 200));
    // The same value in two places: "N" is read from the tree in memory, the width from the saved
    // file by pdfinfo.
    page->PutNumber("N", width);
    return page;
}

// An append takes up where the last one left off; inserts, removals and a caller's own edits of
// the tree in between must be seen, so that every page lands where the model says.
TEST(PageInsertTest, AppendsInterleavedWithOtherChangesOfTheTree) {
    PDFDoc doc;
    std::vector<int> expected;
    int next = 1;
    // Changes the document and the model together. The page is made with the current value of
    // `next`, which moves on only when the model records it, so no width is used twice.
    const auto append = [&] {
        doc.PagePushBack(Page(SizedPage(doc, next)));
        expected.push_back(next++);
    };
    // A round adds 27 pages' worth of widths and removes two pages, a net gain of 25. Twelve
    // rounds leave 300 pages with gaps in their numbers, so a page in the wrong place cannot pass
    // for its neighbour.
    for (int round = 0; round < 12; ++round) {
        for (int i = 0; i < 23; ++i) {
            append();
        }
        const int before = static_cast<int>(expected.size()) / 2 + round;
        PageIterator where = doc.GetPageIterator(before);
        doc.PageInsert(where, Page(SizedPage(doc, next)));
        // Page numbers start at 1 and the model at index 0. In the first round 23 / 2 + 0 gives
        // page 11, which is index 10.
        expected.insert(expected.begin() + before - 1, next++);
        append();
        // Takes away the page just appended, so the next append cannot rely on the last page it
        // added still being there.
        doc.PageRemove(doc.GetPageIterator(static_cast<std::int32_t>(expected.size())));
        expected.pop_back();
        append();
        doc.PageRemove(doc.GetPageIterator(3 + round));
        expected.erase(expected.begin() + 2 + round);
        append();
    }
    // The caller's own page at the end of the last node, its counts raised up the path.
    SDF::Obj* parent =
        Entry(doc.GetPage(static_cast<std::int32_t>(expected.size())).GetSDFObj(), "Parent");
    AddKid(parent, SizedPage(doc, next));
    expected.push_back(next++);
    // Every node up to the root gains one page; an unraised "Count" would be one short of the
    // pages below it.
    for (SDF::Obj* node = parent; node != nullptr; node = Entry(node, "Parent")) {
        node->PutNumber("Count", IntOf(node, "Count") + 1);
    }
    append();
    // The caller's new root above the old one.
    SDF::Obj* old_root = doc.GetPagesDict();
    // The old root becomes an ordinary kid. An append that still started from it would miss the
    // new root's "Count", which is why two appends follow once the catalog names the new root.
    SDF::Obj* root = doc.CreateIndirectDict();
    root->PutName("Type", "Pages");
    AddKid(root, old_root);
    root->PutNumber("Count", IntOf(old_root, "Count"));
    doc.GetSDFDoc().GetRoot()->Put(SDF::Name("Pages"), root);
    append();
    append();

    EXPECT_EQ(expected, PageNumbers(doc));
    EXPECT_EQ(static_cast<int>(expected.size()), CheckTree(doc.GetPagesDict(), 10));

    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("appends-" + std::to_string(getpid()) + ".pdf");
    const std::string text = path.string();
    doc.Save(UString(text.c_str(), static_cast<std::int32_t>(text.size()), e_utf8_text), 0,
             nullptr);
    std::string count;
    const int status = Testing::RunCommand("qpdf --show-npages '" + text + "'", count);
    std::string info;
    // The upper limit lies far above the 304 pages made here, so a size is printed for each of
    // them.
    Testing::RunCommand("pdfinfo -f 1 -l 10000 '" + text + "'", info);
    std::filesystem::remove(path);
    if (status == 127) {
        GTEST_SKIP() << "qpdf is not installed";
    }
    EXPECT_EQ(std::to_string(expected.size()) + "\n", count);
    std::vector<int> widths;
    std::istringstream lines(info);
    for (std::string line; std::getline(lines, line);) {
        int number = 0;
        double width = 0;
        // A blank in the format matches any run of blanks, so the padding of page numbers does not
        // matter. Lines such as "Pages:" fail at the number and yield fewer than two values.
        if (std::sscanf(line.c_str(), "Page %d size: %lf x", &number, &width) == 2) {
            widths.push_back(static_cast<int>(width));
        }
    }
    EXPECT_EQ(expected, widths) << info;
}

}  // namespace
}  // namespace PDF
}  // namespace qel
