// Page-tree iteration: forward and backward walks over nested and damaged trees, the dummy page
// and the repairing iterator, erasing pages, and the guards against cycles.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "PDF/PDFDoc.h"
#include "PDF/PageIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/PDF/PageTreeFixture.h"

namespace qel {
namespace PDF {
namespace {

using testing::MessageOf;
using testing::OpenPdf;
using testing::PageName;
using testing::PageText;
using testing::WalkNames;

// Root 2 with kids [3 (node: 5, 6), 4 (page), 7 (node: 8 (node: 9))]: pages a b c d.
std::map<std::uint32_t, std::string> NestedTree() {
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
    EXPECT_EQ(3, it.GetImpl().GetDepth());
    EXPECT_EQ(2, it.GetImpl().GetKidsIndex(0));
    it.Next();
    EXPECT_TRUE(it.Equals(doc.PageEnd()));
    EXPECT_TRUE(doc.GetPageIterator(5).Equals(doc.PageEnd()));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
