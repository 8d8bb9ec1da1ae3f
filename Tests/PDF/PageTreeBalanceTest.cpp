// Deep page trees written balanced: a save rebuilds a tree deeper than readers follow as a
// shallow one of the same pages in the same order, each page keeping what it inherited; a tree
// within the limit is saved as it is.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "PDF/PDFDoc.h"
#include "PDF/PageIterator.h"
#include "PDF/Pages/TreeBalance.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/PDF/PageTreeFixture.h"
#include "Tests/PDF/PageTreeTestSupport.h"
#include "Tests/Support/OpenTestPdf.h"

namespace qel {
namespace PDF {
namespace {

using testing::CheckTree;
using testing::OpenPdf;
using testing::PageName;
using testing::PageText;
using testing::WalkNames;

using Objects = std::map<std::uint32_t, std::string>;

// A chain of `levels` nodes (objects from 10) below the root (2), each with page p<level> before
// the next node. The root has a MediaBox, node 50 a Rotate, node 100 the Resources (object 3),
// and page p150 its own MediaBox.
Objects DeepTree(std::uint32_t levels) {
    Objects objects{{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                    {3,
                     "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                     ">> >> >>"}};
    const std::uint32_t first_node = 10;
    const std::uint32_t first_page = first_node + levels;
    objects[2] = "<< /Type /Pages /MediaBox [0 0 300 300] /Kids [10 0 R] /Count " +
                 std::to_string(levels) + " >>";
    for (std::uint32_t level = 1; level <= levels; ++level) {
        const std::uint32_t node = first_node + level - 1;
        const std::uint32_t page = first_page + level - 1;
        objects[page] = PageText(node, "p" + std::to_string(level),
                                 level == 150 ? "/MediaBox [0 0 100 100]" : "");
        std::string kids = std::to_string(page) + " 0 R";
        if (level < levels) {
            kids += " " + std::to_string(node + 1) + " 0 R";
        }
        std::string extra;
        if (level == 50) {
            extra = " /Rotate 90";
        } else if (level == 100) {
            extra = " /Resources 3 0 R";
        }
        objects[node] = "<< /Type /Pages /Parent " + std::to_string(level == 1 ? 2 : node - 1) +
                        " 0 R /Kids [" + kids + "] /Count " + std::to_string(levels - level + 1) +
                        extra + " >>";
    }
    return objects;
}

std::string Names(std::uint32_t count) {
    std::string names;
    for (std::uint32_t i = 1; i <= count; ++i) {
        names += (names.empty() ? "p" : " p") + std::to_string(i);
    }
    return names;
}

// The levels of intermediate nodes from the root down to the deepest.
std::uint32_t Depth(SDF::Obj* node) {
    const SDF::Obj* kids = node->FindObj(SDF::Name("Kids"));
    if (kids == nullptr || !kids->IsArray()) {
        return 0;
    }
    std::uint32_t deepest = 0;
    for (std::uint32_t i = 0; i < kids->Size(); ++i) {
        deepest = std::max(deepest, Depth(kids->GetAt(i)));
    }
    return deepest + 1;
}

TEST(PageTreeBalanceTest, ADeepTreeIsSavedBalancedWithWhatItsPagesInherited) {
    PDFDoc deep(OpenPdf(DeepTree(200)));
    ASSERT_EQ(Names(200), WalkNames(deep.PageBegin(), deep.PageEnd()));
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    deep.Save(bytes, size, SDF::SaveFlags::e_prune_unused, nullptr);

    PDFDoc saved(TestSupport::OpenDoc(std::string(reinterpret_cast<const char*>(bytes), size)));
    EXPECT_EQ(Names(200), WalkNames(saved.PageBegin(), saved.PageEnd()));
    EXPECT_EQ(200, saved.CountPages());
    SDF::Obj* root = saved.GetPagesDict();
    // 200 pages in nodes of 32: seven nodes under the root.
    EXPECT_EQ(2u, Depth(root));
    EXPECT_EQ(200, CheckTree(root, kBalancedPageTreeFanOut));
    for (std::int32_t n : {1, 49, 50, 99, 100, 150, 200}) {
        SCOPED_TRACE(n);
        const Page page = saved.GetPage(n);
        EXPECT_EQ("p" + std::to_string(n), PageName(page.GetSDFObj()));
        EXPECT_EQ(n >= 50 ? 90 : 0, page.GetRotation() * 90);
        EXPECT_EQ(n >= 100, page.GetSDFObj()->FindObj(SDF::Name("Resources")) != nullptr);
        const Rect box = page.GetMediaBox();
        EXPECT_EQ(n == 150 ? 100 : 300, box.Width());
        EXPECT_NE(nullptr, page.GetSDFObj()->FindObj(SDF::Name("MediaBox")));
    }
}

TEST(PageTreeBalanceTest, ATreeWithinTheLimitStaysAsItIs) {
    PDFDoc doc(OpenPdf(DeepTree(kMaxSavedPageTreeDepth - 1)));
    SDF::Obj* first_node = doc.GetPagesDict()->FindObj(SDF::Name("Kids"))->GetAt(0);
    BalanceDeepPageTree(doc.GetSDFDoc());
    EXPECT_EQ(first_node, doc.GetPagesDict()->FindObj(SDF::Name("Kids"))->GetAt(0));
    EXPECT_EQ(kMaxSavedPageTreeDepth, Depth(doc.GetPagesDict()));
    EXPECT_EQ(nullptr, doc.GetPage(1).GetSDFObj()->FindObj(SDF::Name("MediaBox")));

    PDFDoc deeper(OpenPdf(DeepTree(kMaxSavedPageTreeDepth)));
    BalanceDeepPageTree(deeper.GetSDFDoc());
    EXPECT_EQ(2u, Depth(deeper.GetPagesDict()));
    EXPECT_EQ(Names(kMaxSavedPageTreeDepth), WalkNames(deeper.PageBegin(), deeper.PageEnd()));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
