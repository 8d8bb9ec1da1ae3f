// Mending page trees: the counts become the pages a walk finds, and kids that name a node met
// before leave their "Kids", so that the walk, the count and the lookup by number agree on
// damaged trees; deep trees are walked whole; every handle made on a document finds it mended.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Common/RefCountedPtr.h"
#include "Common/UString.h"
#include "Filters/MappedFile.h"
#include "PDF/PDFDoc.h"
#include "PDF/PageIterator.h"
#include "PDF/Pages/TreeMend.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/PDF/PageTreeFixture.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/FileBytes.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TestPdfBuilder.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace {

using testing::OpenPdf;
using testing::PageName;
using testing::PageText;
using testing::WalkNames;

using Objects = std::map<std::uint32_t, std::string>;

// The markers of pages 1 to the tree count, each found on its own by number.
std::string NamesByNumber(const PDFDoc& doc) {
    std::string names;
    for (std::int32_t n = 1; n <= doc.CountPages(); ++n) {
        names +=
            (names.empty() ? "" : " ") + PageName(doc.GetPageIterator(n).Current().GetSDFObj());
    }
    return names;
}

double CountOf(const SDF::Obj* node) {
    return node->FindObj(SDF::Name("Count"))->GetNumber();
}

// Root 2 holding the kids, pages a (5) and b (6) under it and c (7) under node 4 when used.
Objects Tree(const std::string& root_entries, const std::string& node_entries = "") {
    Objects objects{
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages " + root_entries + " >>"},
        {5, PageText(2, "a")},
        {6, PageText(2, "b")},
        {7, PageText(4, "c")},
    };
    if (!node_entries.empty()) {
        objects[4] = "<< /Type /Pages /Parent 2 0 R " + node_entries + " >>";
    }
    return objects;
}

TEST(PageTreeMendTest, CountsBecomeThePagesTheWalkFinds) {
    const struct {
        const char* what;
        Objects objects;
        const char* pages;
    } cases[] = {
        {"negative root count", Tree("/Kids [5 0 R 6 0 R] /Count -5"), "a b"},
        {"root count too small", Tree("/Kids [5 0 R 6 0 R] /Count 1"), "a b"},
        {"root count 0", Tree("/Kids [5 0 R 6 0 R] /Count 0"), "a b"},
        {"root count far too large", Tree("/Kids [5 0 R 6 0 R] /Count 2147483647"), "a b"},
        {"root count beyond 32 bits", Tree("/Kids [5 0 R 6 0 R] /Count 99999999999999"), "a b"},
        {"no root count", Tree("/Kids [5 0 R 6 0 R]"), "a b"},
        {"negative node count", Tree("/Kids [4 0 R 5 0 R] /Count 2", "/Kids [7 0 R] /Count -5"),
         "c a"},
        {"node count too small",
         Tree("/Kids [4 0 R 6 0 R] /Count 3", "/Kids [7 0 R 5 0 R] /Count 1"), "c a b"},
        {"no node count", Tree("/Kids [4 0 R 6 0 R] /Count 3", "/Kids [7 0 R 5 0 R]"), "c a b"},
        {"empty node with a count", Tree("/Kids [4 0 R 6 0 R] /Count 8", "/Kids [] /Count 7"), "b"},
        {"unusable kid", Tree("/Kids [5 0 R null 6 0 R] /Count 2"), "a dummy b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PDFDoc doc(OpenPdf(c.objects));
        MendPageTree(doc.GetSDFDoc());
        EXPECT_EQ(c.pages, WalkNames(doc.PageBegin(), doc.PageEnd()));
        EXPECT_EQ(c.pages, NamesByNumber(doc));
        EXPECT_TRUE(doc.GetPageIterator(doc.CountPages() + 1).Equals(doc.PageEnd()));
    }
}

TEST(PageTreeMendTest, KidsNamingANodeMetBeforeAreDropped) {
    // 3 lists itself and the root; 4 lists 3 a second time; 8 and 9 share one "Kids" array.
    PDFDoc doc(OpenPdf({
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R 4 0 R 2 0 R 8 0 R 9 0 R] /Count 99 >>"},
        {3, "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R 3 0 R 2 0 R] /Count 1 >>"},
        {4, "<< /Type /Pages /Parent 2 0 R /Kids [3 0 R 6 0 R] /Count 2 >>"},
        {5, PageText(3, "a")},
        {6, PageText(4, "b")},
        {7, "[10 0 R]"},
        {8, "<< /Type /Pages /Parent 2 0 R /Kids 7 0 R /Count 1 >>"},
        {9, "<< /Type /Pages /Parent 2 0 R /Kids 7 0 R /Count 1 >>"},
        {10, PageText(8, "c")},
    }));
    MendPageTree(doc.GetSDFDoc());
    EXPECT_EQ("a b c", WalkNames(doc.PageBegin(), doc.PageEnd()));
    EXPECT_EQ("a b c", NamesByNumber(doc));
    const SDF::Obj* root = doc.GetPagesDict();
    EXPECT_EQ(3u, root->FindObj(SDF::Name("Kids"))->Size());
    EXPECT_EQ(1u, root->FindObjWithPath("Kids/0/Kids")->Size());
    EXPECT_EQ(1u, root->FindObjWithPath("Kids/1/Kids")->Size());
    EXPECT_EQ(3, CountOf(root));
    EXPECT_EQ(1, CountOf(root->FindObjWithPath("Kids/1")));
}

// Loops of every shape above a document's only page (a kid naming an ancestor before or after
// the page, a node listing itself, the root listing itself, a "Parent" loop, a loop through two
// nodes or down a deeper chain, a node listed twice, a kid naming the catalog): the page stays.
TEST(PageTreeMendTest, LoopsAboveTheOnlyPageKeepIt) {
    const auto node = [](std::uint32_t parent, const std::string& kids) {
        return "<< /Type /Pages /Parent " + std::to_string(parent) + " 0 R /Kids [" + kids +
               "] /Count 1 >>";
    };
    const struct {
        const char* what;
        Objects objects;
    } cases[] = {
        {"ancestor before the page",
         {{2, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>"}, {4, node(2, "2 0 R 5 0 R")}}},
        {"ancestor after the page",
         {{2, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>"}, {4, node(2, "5 0 R 2 0 R")}}},
        {"node listing itself",
         {{2, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>"}, {4, node(2, "4 0 R 5 0 R")}}},
        {"root listing itself first", {{2, "<< /Type /Pages /Kids [2 0 R 4 0 R] /Count 1 >>"}}},
        {"root listing itself last", {{2, "<< /Type /Pages /Kids [4 0 R 2 0 R] /Count 1 >>"}}},
        {"parent loop",
         {{2, "<< /Type /Pages /Parent 4 0 R /Kids [4 0 R] /Count 1 >>"}, {4, node(2, "5 0 R")}}},
        {"loop through two nodes",
         {{2, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>"},
          {4, node(2, "3 0 R")},
          {3, node(4, "4 0 R 5 0 R")}}},
        {"loop back from deeper",
         {{2, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>"},
          {4, node(2, "3 0 R")},
          {3, node(4, "2 0 R 8 0 R")},
          {8, node(3, "4 0 R 5 0 R")}}},
        {"loop in an earlier sibling",
         {{2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 1 >>"}, {3, node(2, "2 0 R")}}},
        {"node listed twice", {{2, "<< /Type /Pages /Kids [4 0 R 4 0 R] /Count 2 >>"}}},
        {"kid naming the catalog", {{2, "<< /Type /Pages /Kids [1 0 R 4 0 R] /Count 1 >>"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Objects objects = {
            {1, "<< /Type /Catalog /Pages 2 0 R >>"}, {4, node(2, "5 0 R")}, {5, PageText(4, "a")}};
        for (const auto& [number, text] : c.objects) {
            objects[number] = text;
        }
        PDFDoc doc(OpenPdf(objects));
        MendPageTree(doc.GetSDFDoc());
        EXPECT_EQ("a", WalkNames(doc.PageBegin(), doc.PageEnd()));
        EXPECT_EQ("a", NamesByNumber(doc));
        EXPECT_EQ(1, CountOf(doc.GetPagesDict()));
    }
}

// Page a is listed below node 4 and twice by the root: no loop, so the walk shows it three
// times; its first place keeps the page, and each later place gets a copy whose "Parent" is the
// node of that place.
TEST(PageTreeMendTest, APageReachedTwiceGetsACopyForEachLaterPlace) {
    PDFDoc doc(OpenPdf(Tree("/Kids [4 0 R 5 0 R 5 0 R] /Count 1", "/Kids [5 0 R] /Count 1")));
    MendPageTree(doc.GetSDFDoc());
    EXPECT_EQ("a a a", WalkNames(doc.PageBegin(), doc.PageEnd()));
    EXPECT_EQ("a a a", NamesByNumber(doc));
    SDF::Obj* root = doc.GetPagesDict();
    EXPECT_EQ(3, CountOf(root));
    const SDF::Obj* first = root->FindObjWithPath("Kids/0/Kids/0");
    EXPECT_EQ(5u, first->GetObjNum());
    const SDF::Obj* kids = root->FindObj(SDF::Name("Kids"));
    const SDF::Obj* second = kids->GetAt(1);
    const SDF::Obj* third = kids->GetAt(2);
    ASSERT_TRUE(second->IsIndirect() && third->IsIndirect());
    EXPECT_NE(first, second);
    EXPECT_NE(first, third);
    EXPECT_NE(second, third);
    for (const SDF::Obj* copy : {second, third}) {
        EXPECT_EQ(static_cast<const SDF::Obj*>(root->GetIndirectObj()),
                  copy->FindObj(SDF::Name("Parent")));
    }
}

// Page numbers looked up before a mend are not answered from what the lookup kept then: page a,
// reached through node 4 and the root, was pages 1 and 2 and is page 1 once its second place
// holds a copy.
TEST(PageTreeMendTest, PageNumbersLookedUpBeforeAMendFollowIt) {
    PDFDoc doc(OpenPdf(Tree("/Kids [4 0 R 5 0 R 6 0 R] /Count 5", "/Kids [5 0 R] /Count 1")));
    SDF::Obj* a = doc.GetPage(1).GetSDFObj();
    ASSERT_EQ(a, doc.GetPage(2).GetSDFObj());
    ASSERT_EQ(3, doc.GetPage(3).GetIndex());
    MendPageTree(doc.GetSDFDoc());
    SDF::Obj* copy = doc.GetPagesDict()->FindObj(SDF::Name("Kids"))->GetAt(1);
    EXPECT_NE(a, copy);
    EXPECT_EQ(copy, doc.GetPage(2).GetSDFObj());
    EXPECT_EQ(1, doc.GetPage(1).GetIndex());
    EXPECT_EQ(2, Page(copy).GetIndex());
    EXPECT_EQ("b", PageName(doc.GetPage(3).GetSDFObj()));
}

// A page known by its "Contents" or "Resources" and a node known by its "Kids" get "Type" Page
// and Pages, and a page whose "Type" names a node gets Page: every reader takes them as the
// walk does.
TEST(PageTreeMendTest, PagesAndNodesKnownByTheirEntriesGetTheirType) {
    PDFDoc doc(OpenPdf({
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Kids [4 0 R 6 0 R] /Count 2 >>"},
        {4, "<< /Parent 2 0 R /Kids [5 0 R] >>"},
        {5, "<< /Parent 4 0 R /Contents [] /Name /a >>"},
        {6, "<< /Type /Pages /Parent 2 0 R /Resources << >> /Name /b >>"},
    }));
    MendPageTree(doc.GetSDFDoc());
    EXPECT_EQ("a b", WalkNames(doc.PageBegin(), doc.PageEnd()));
    const SDF::Obj* root = doc.GetPagesDict();
    const struct {
        const char* path;
        const char* type;
    } expected[] = {{"Type", "Pages"},
                    {"Kids/0/Type", "Pages"},
                    {"Kids/0/Kids/0/Type", "Page"},
                    {"Kids/1/Type", "Page"}};
    for (const auto& e : expected) {
        const SDF::Obj* type = root->FindObjWithPath(e.path);
        ASSERT_NE(nullptr, type) << e.path;
        EXPECT_STREQ(e.type, type->GetName()) << e.path;
    }
}

TEST(PageTreeMendTest, SubtreeSharedExponentiallyOftenIsWalkedOnce) {
    // Nodes 3..62 each list the next node twice: 2^60 paths lead to page a.
    Objects objects{
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R] /Count 2147483647 >>"},
        {63, "<< /Type /Pages /Kids [64 0 R] >>"},
        {64, PageText(63, "a")},
    };
    for (std::uint32_t node = 3; node <= 62; ++node) {
        const std::string next = std::to_string(node + 1) + " 0 R";
        objects[node] = "<< /Type /Pages /Kids [" + next + " " + next + "] >>";
    }
    PDFDoc doc(OpenPdf(objects));
    MendPageTree(doc.GetSDFDoc());
    EXPECT_EQ(1, doc.CountPages());
    EXPECT_EQ("a", WalkNames(doc.PageBegin(), doc.PageEnd()));
}

// Node 3 lies in an object stream before an object of it that cannot be read: the mend reads
// the node as every later reader does and counts its pages, so that the count, the walk and the
// lookup by number agree, and a second mend finds nothing to change.
TEST(PageTreeMendTest, NodeBesideAnUnreadableObjectOfItsStreamKeepsItsPages) {
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R 7 0 R] /Count 9 >>");
    pdf.AddObjectStream(
        10, {{3, "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R 6 0 R] /Count 5 >>"}, {4, ")"}});
    pdf.AddObject(5, PageText(3, "a"));
    pdf.AddObject(6, PageText(3, "b"));
    pdf.AddObject(7, PageText(2, "c"));
    pdf.WriteXRefStream(11, "/Root 1 0 R");
    const RefCountedPtr<SDF::SDFDoc> sdf = TestSupport::OpenDoc(pdf.Bytes(), false);
    sdf->ClaimPageTreeMend();
    PDFDoc doc(sdf);
    EXPECT_TRUE(MendPageTree(doc.GetSDFDoc()));
    EXPECT_EQ(3, doc.CountPages());
    EXPECT_EQ("a b c", WalkNames(doc.PageBegin(), doc.PageEnd()));
    EXPECT_EQ("a b c", NamesByNumber(doc));
    EXPECT_EQ(2, CountOf(doc.GetPagesDict()->FindObjWithPath("Kids/0")));
    EXPECT_FALSE(MendPageTree(doc.GetSDFDoc()));
}

TEST(PageTreeMendTest, RootWithoutKidsArrayIsLeftAlone) {
    PDFDoc page_root(OpenPdf(
        {{1, "<< /Type /Catalog /Pages 2 0 R >>"}, {2, "<< /Type /Page /Name /only /Count 5 >>"}}));
    MendPageTree(page_root.GetSDFDoc());
    EXPECT_EQ("only", WalkNames(page_root.PageBegin(), page_root.PageEnd()));
    EXPECT_EQ(5, CountOf(page_root.GetPagesDict()));
    // A "Kids" that is no array holds no page.
    PDFDoc no_array(OpenPdf(Tree("/Kids 5 0 R /Count 2")));
    MendPageTree(no_array.GetSDFDoc());
    EXPECT_TRUE(no_array.PageBegin().Equals(no_array.PageEnd()));
    EXPECT_EQ(2, CountOf(no_array.GetPagesDict()));
}

// A chain of `levels` nodes below the root, each with a page of its own before the next node
// (pages p1, p2 ...) when `page_per_level`, else with pages a and b at the bottom only.
Objects DeepTree(std::uint32_t levels, bool page_per_level) {
    const std::uint32_t pages = page_per_level ? levels : 2;
    Objects objects{{1, "<< /Type /Catalog /Pages 2 0 R >>"}};
    const std::uint32_t first_node = 10;
    const std::uint32_t first_page = first_node + levels;
    objects[2] = "<< /Type /Pages /Kids [" + std::to_string(first_node) + " 0 R] /Count " +
                 std::to_string(pages) + " >>";
    for (std::uint32_t i = 0; i < levels; ++i) {
        const std::uint32_t node = first_node + i;
        std::string kids;
        if (page_per_level) {
            objects[first_page + i] = PageText(node, "p" + std::to_string(i + 1));
            kids = std::to_string(first_page + i) + " 0 R";
        }
        if (i + 1 < levels) {
            kids += " " + std::to_string(node + 1) + " 0 R";
        } else if (!page_per_level) {
            objects[first_page] = PageText(node, "a");
            objects[first_page + 1] = PageText(node, "b");
            kids = std::to_string(first_page) + " 0 R " + std::to_string(first_page + 1) + " 0 R";
        }
        objects[node] = "<< /Type /Pages /Parent " + std::to_string(i == 0 ? 2 : node - 1) +
                        " 0 R /Kids [" + kids + "] /Count " +
                        std::to_string(page_per_level ? levels - i : 2) + " >>";
    }
    return objects;
}

TEST(PageTreeMendTest, DeepTreesAreWalkedWhole) {
    PDFDoc deep(OpenPdf(DeepTree(100000, false)));
    EXPECT_EQ("a b", WalkNames(deep.PageBegin(), deep.PageEnd()));
    EXPECT_EQ("b", PageName(deep.GetPageIterator(2).Current().GetSDFObj()));
    EXPECT_EQ(100001, deep.GetPageIterator(2).GetImpl().GetDepth());
    MendPageTree(deep.GetSDFDoc());
    EXPECT_EQ("a b", NamesByNumber(deep));

    // A page on every level: every step of the walk starts deeper than the one before.
    PDFDoc pages(OpenPdf(DeepTree(20000, true)));
    std::int32_t number = 0;
    bool in_order = true;
    for (PageIterator it = pages.PageBegin(); !it.Equals(pages.PageEnd()); it.Next()) {
        in_order = in_order && PageName(it.Current().GetSDFObj()) == "p" + std::to_string(++number);
    }
    EXPECT_TRUE(in_order);
    EXPECT_EQ(20000, number);
    EXPECT_EQ("p19999", PageName(pages.GetPageIterator(19999).Current().GetSDFObj()));
}

// Eleven pages under two nodes whose counts, and the root's, say otherwise.
Objects ElevenPagesCounted(std::int32_t root_count) {
    Objects objects{
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count " + std::to_string(root_count) + " >>"},
        {3,
         "<< /Type /Pages /Parent 2 0 R /Kids [10 0 R 11 0 R 12 0 R 13 0 R 14 0 R 15 0 R] "
         "/Count 3 >>"},
        {4, "<< /Type /Pages /Parent 2 0 R /Kids [16 0 R 17 0 R 18 0 R 19 0 R 20 0 R] /Count 2 >>"},
    };
    for (std::uint32_t n = 10; n <= 20; ++n) {
        objects[n] = PageText(n < 16 ? 3 : 4, "p" + std::to_string(n - 9));
    }
    return objects;
}

// A file opened through any road that makes a document handle (a path, a document read from
// memory, a document read through a file input) gets the pages its tree holds, whatever its
// counts say: the count, the walk and the lookup by number agree, the mend is reported once (a
// second handle and an unlock find nothing left to mend), a save writes the mended tree, and
// the file itself is left as it was.
TEST(PageTreeMendTest, EveryRoadToAHandleMendsTheCountsOnce) {
    const std::string pages = "p1 p2 p3 p4 p5 p6 p7 p8 p9 p10 p11";
    const TestSupport::TempFolder folder;
    const std::string path = folder.At("counted.pdf");
    const std::string saved = folder.At("saved.pdf");
    for (const std::int32_t root_count : {5, 20}) {
        const std::string bytes =
            TestSupport::MakePdf(ElevenPagesCounted(root_count), "/Root 1 0 R");
        TestSupport::WriteFile(path, bytes);
        for (const std::string road : {"path", "memory", "file input"}) {
            SCOPED_TRACE(road + " " + std::to_string(root_count));
            const TestSupport::WarningRecorder warnings;
            {
                RefCountedPtr<SDF::SDFDoc> sdf;
                if (road == "memory") {
                    sdf = TestSupport::OpenDoc(bytes, false);
                } else if (road == "file input") {
                    sdf = RefCountedPtr<SDF::SDFDoc>(
                        new SDF::SDFDoc(std::make_unique<Filters::MappedFile>(
                                            UString(path), Filters::StdFile::e_read_mode),
                                        false));
                }
                std::unique_ptr<PDFDoc> doc = road == "path"
                                                  ? std::make_unique<PDFDoc>(UString(path))
                                                  : std::make_unique<PDFDoc>(sdf.Get());
                EXPECT_EQ(11, doc->CountPages());
                EXPECT_EQ(pages, WalkNames(doc->PageBegin(), doc->PageEnd()));
                std::string by_number;
                for (std::int32_t n = 1; n <= 11; ++n) {
                    by_number += (n == 1 ? "" : " ") + PageName(doc->GetPage(n).GetSDFObj());
                }
                EXPECT_EQ(pages, by_number);
                EXPECT_EQ(pages, NamesByNumber(*doc));
                EXPECT_EQ("The page does not exist: page 12 of 11",
                          TestSupport::CaughtMessage([&] { doc->GetPage(12); }));
                const PDFDoc second(&doc->GetSDFDoc());
                EXPECT_EQ(11, second.CountPages());
                EXPECT_TRUE(doc->InitSecurityHandler());
                doc->Save(UString(saved), 0, nullptr);
            }
            ASSERT_EQ(1u, warnings.Get().size());
            EXPECT_EQ(
                "The page tree's counts did not match its pages: mended to the 11 pages it holds",
                warnings.Get()[0].message);
            EXPECT_EQ(bytes, TestSupport::ReadFile(path));
            std::string output;
            EXPECT_EQ(0, Testing::RunCommand("qpdf --show-npages '" + saved + "'", output));
            EXPECT_EQ("11\n", output);
        }
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
