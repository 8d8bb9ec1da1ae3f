// Page lookup and numbering through the document's page-number cache.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/PDF/PageTreeFixture.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace PDF {
namespace {

using testing::OpenPdf;
using testing::PageName;
using testing::PageText;
using TestSupport::CaughtMessage;

// Root [3 (node: a, b), c, 4 (node: d, e)].
std::map<std::uint32_t, std::string> FivePages() {
    // Map keys are object numbers. Walked depth first, the tree gives a, b, c, d, e as pages 1 to
    // 5, because object 7 stands between the two nodes in the root's Kids. Object 10 names the
    // root as its Parent, but no Kids array lists it, so /Count stays 5.
    return {
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R 7 0 R 4 0 R] /Count 5 >>"},
        {3, "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R 6 0 R] /Count 2 >>"},
        {4, "<< /Type /Pages /Parent 2 0 R /Kids [8 0 R 9 0 R] /Count 2 >>"},
        {5, PageText(3, "a")},
        {6, PageText(3, "b")},
        {7, PageText(2, "c")},
        {8, PageText(4, "d")},
        {9, PageText(4, "e")},
        {10, PageText(2, "loose")},
    };
}

TEST(PageLookupTest, PagesAndNumbersAnswerEachOther) {
    PDFDoc doc(OpenPdf(FivePages()));
    // Out of order: later lookups continue the walk or answer from what it found.
    EXPECT_EQ("e", PageName(doc.GetPage(5).GetSDFObj()));
    EXPECT_EQ("b", PageName(doc.GetPage(2).GetSDFObj()));
    // Asks in both directions: the number must lead to the named page, and that page must give the
    // same number back.
    const char* names[] = {"a", "b", "c", "d", "e"};
    for (std::int32_t n = 1; n <= 5; ++n) {
        const Page page = doc.GetPage(n);
        EXPECT_EQ(names[n - 1], PageName(page.GetSDFObj()));
        EXPECT_EQ(n, page.GetIndex());
    }
    // Compares object pointers, so the call without an argument must yield the very dictionary of
    // page 1, not an equal one.
    EXPECT_EQ(doc.GetPage(1).GetSDFObj(), doc.GetPageChecked().GetSDFObj());
    EXPECT_EQ(5, doc.CountPages());
    // Numbers start at 1, so 0 and -1 lie below the range and 6 is the first one past it.
    for (const std::int32_t missing : {0, -1, 6}) {
        EXPECT_EQ("The page does not exist: page " + std::to_string(missing) + " of 5",
                  CaughtMessage([&] { doc.GetPage(missing); }));
    }
    EXPECT_EQ(0, Page().GetIndex());
}

TEST(PageLookupTest, PageOutsideTheTreeHasNumberZero) {
    PDFDoc doc(OpenPdf(FivePages()));
    // Built straight from the object instead of through a lookup. Its Parent entry points into the
    // tree, yet that alone must not earn it a number.
    const Page loose(doc.GetSDFDoc().GetEntryOrNull(10));
    EXPECT_EQ(0, loose.GetIndex());
    // Asked again because the first miss has already walked the tree; the repeated answer must
    // still be 0.
    EXPECT_EQ(0, loose.GetIndex());
    // The walk went to the end on the way; every page is known now.
    EXPECT_EQ(4, doc.GetPage(4).GetIndex());
}

TEST(PageLookupTest, EditsOfThePageTreeRenumberPages) {
    PDFDoc doc(OpenPdf(FivePages()));
    SDF::Obj* c = doc.GetPage(3).GetSDFObj();
    // Numbers the pages before the edit, so an answer kept from the old order would show up below
    // as 3.
    EXPECT_EQ(3, Page(c).GetIndex());
    // Move page c to the front of the root's kids.
    SDF::Obj* kids = doc.GetPagesDict()->FindObj(SDF::Name("Kids"));
    // The root's kids go from [3, c, 4] to [3, 4] and then [c, 3, 4], which orders the pages c, a,
    // b, d, e. The page total does not change, so /Count can stay 5.
    kids->EraseAt(1);
    kids->Insert(0, c);
    EXPECT_EQ(1, Page(c).GetIndex());
    EXPECT_EQ("a", PageName(doc.GetPage(2).GetSDFObj()));
    // Erasing a page through an iterator is seen as well.
    PageIterator it = doc.GetPageIterator(2);
    // Page 2 is a by now. Without it the order is c, b, d, e: b moves up to 2, and the count in
    // the message drops to 4.
    it.GetImpl().ErasePage();
    EXPECT_EQ("b", PageName(doc.GetPage(2).GetSDFObj()));
    EXPECT_EQ("The page does not exist: page 5 of 4", CaughtMessage([&] { doc.GetPage(5); }));
}

TEST(PageLookupTest, MissingOrZeroCountFindsNoPageByNumber) {
    // The message gives the tree count, 1 for a missing /Count.
    const struct {
        const char* count;
        const char* message;
    } cases[] = {{"", "The page does not exist: page 1 of 1"},
                 {"/Count 0", "The page does not exist: page 1 of 0"}};
    // Kids lists one page in both cases, so the lookup by number fails because of the count entry
    // and not for want of a page.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        PDFDoc doc(OpenPdf({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                            {2, std::string("<< /Type /Pages /Kids [3 0 R] ") + c.count + " >>"},
                            {3, PageText(2, "a")}}));
        EXPECT_EQ(c.message, CaughtMessage([&] { doc.GetPage(1); }));
    }
    // Iteration still yields the page when /Count is missing.
    PDFDoc doc(OpenPdf({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                        {2, "<< /Type /Pages /Kids [3 0 R] >>"},
                        {3, PageText(2, "a")}}));
    EXPECT_EQ("a", PageName(doc.PageBegin().Current().GetSDFObj()));
}

TEST(PageLookupTest, RootThatIsAPageIsPageOne) {
    PDFDoc doc(
        OpenPdf({{1, "<< /Type /Catalog /Pages 2 0 R >>"}, {2, "<< /Type /Page /Name /only >>"}}));
    // The catalog's /Pages leads directly to a leaf with no Kids around it; number and page must
    // still match both ways.
    EXPECT_EQ(1, Page(doc.GetPagesDict()).GetIndex());
    EXPECT_EQ("only", PageName(doc.GetPage(1).GetSDFObj()));
}

TEST(PageLookupTest, DocumentWithoutPageTreeHasNoPages) {
    PDFDoc doc(OpenPdf({{1, "<< /Type /Catalog >>"}}));
    EXPECT_EQ(0, doc.CountPages());
    // Begin equal to end means that a loop over the pages runs zero times.
    EXPECT_TRUE(doc.PageBegin().Equals(doc.PageEnd()));
    EXPECT_EQ("The page does not exist: page 1 of 0", CaughtMessage([&] { doc.GetPage(1); }));
}

TEST(PageLookupTest, HugeCountDoesNotSizeTheList) {
    // The count fits a signed 32-bit number, but Kids holds a single page. Page 1999999999 is
    // within the declared count, so a range check alone cannot refuse it: the walk has to run out
    // of pages first. The message still quotes the declared count.
    PDFDoc doc(OpenPdf({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                        {2, "<< /Type /Pages /Kids [3 0 R] /Count 2000000000 >>"},
                        {3, PageText(2, "a")}}));
    EXPECT_EQ("a", PageName(doc.GetPage(1).GetSDFObj()));
    EXPECT_EQ("The page does not exist: page 1999999999 of 2000000000",
              CaughtMessage([&] { doc.GetPage(1999999999); }));
}

TEST(PageLookupTest, ThreadsShareTheCache) {
    // No page is looked up before the threads start, so the first numbering of the pages happens
    // while they compete.
    PDFDoc doc(OpenPdf(FivePages()));
    std::vector<std::thread> threads;
    // Sized before the threads start and not resized after, so each thread appends to its own
    // string without a lock.
    std::vector<std::string> seen(4);
    for (std::size_t t = 0; t < seen.size(); ++t) {
        // The index t is captured by value because the loop changes it while earlier threads may
        // still be starting.
        threads.emplace_back([&doc, &seen, t] {
            // Starts at the last page, so a thread's first request needs the whole tree and the
            // later ones go back to earlier pages.
            for (std::int32_t n = 5; n >= 1; --n) {
                seen[t] += PageName(doc.GetPage(n).GetSDFObj());
            }
        });
    }
    // Joining comes before reading the strings, and before doc and seen, which the threads hold by
    // reference, go out of scope.
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const std::string& names : seen) {
        EXPECT_EQ("edcba", names);
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
