// Black-box tests of encrypting one whole damaged input: the output holds the pages that a merge
// of the same input writes and passes the same check, or is refused as the merge is.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

#include "PdfCheckers.h"
#include "QuillkitTestSupport.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace {
using namespace testing_support;
using TestSupport::TestPdfBuilder;
namespace fs = std::filesystem;

const char* const kTwoPages = "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 2 >>";

// A page showing its content stream `contents` with the font 5, and more resource entries.
std::string PageObject(int contents, const std::string& more_resources = "") {
    return "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
           std::to_string(contents) + " 0 R /Resources << /Font << /F1 5 0 R >>" + more_resources +
           " >> >>";
}

// The objects of the file that no damage touches: the catalog, the page tree, the content
// streams of the pages 3 ("Hello") and 6 ("World"), and the font.
void AddOtherObjects(TestPdfBuilder& pdf, const std::string& tree = kTwoPages) {
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.AddObject(2, tree);
    pdf.AddStream(4, "", "BT /F1 24 Tf 72 700 Td (Hello) Tj ET");
    pdf.AddObject(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    pdf.AddStream(7, "", "BT /F1 24 Tf 72 700 Td (World) Tj ET");
}

std::string PlainFile(const std::string& tree, const std::string& second_page_resources) {
    TestPdfBuilder pdf;
    AddOtherObjects(pdf, tree);
    pdf.AddObject(3, PageObject(4));
    pdf.AddObject(6, PageObject(7, second_page_resources));
    pdf.WriteXRefTable("/Root 1 0 R");
    return pdf.Bytes();
}

// The second page's resources hold arrays nested `depth` deep.
std::string NestedArrays(std::size_t depth) {
    return PlainFile(kTwoPages, " /Deep " + std::string(depth, '[') + std::string(depth, ']'));
}

// The root's third kid names an object past the size of the table.
std::string KidPastTheTable() {
    return PlainFile("<< /Type /Pages /Kids [3 0 R 6 0 R 40 0 R] /Count 3 >>", "");
}

// The file cut in the middle of the second page.
std::string Truncated() {
    TestPdfBuilder pdf;
    AddOtherObjects(pdf);
    pdf.AddObject(3, PageObject(4));
    const std::uint64_t second = pdf.AddObject(6, PageObject(7));
    pdf.WriteXRefTable("/Root 1 0 R");
    return pdf.Bytes().substr(0, static_cast<std::size_t>(second) + 30);
}

// Both pages in object stream 8, whose dictionary text `from` is replaced by `to`.
std::string BrokenObjectStream(const std::string& from, const std::string& to) {
    TestPdfBuilder pdf;
    AddOtherObjects(pdf);
    pdf.AddObjectStream(8, {{3, PageObject(4)}, {6, PageObject(7)}});
    pdf.Replace(from, to);
    pdf.WriteXRefStream(9, " /Root 1 0 R");
    return pdf.Bytes();
}

// The pages in object streams 8 and 9, each of which the table says lies in the other.
std::string ObjectStreamsInEachOther() {
    TestPdfBuilder pdf;
    AddOtherObjects(pdf);
    pdf.AddObjectStream(8, {{3, PageObject(4)}});
    pdf.AddObjectStream(9, {{6, PageObject(7)}});
    pdf.AddCompressedEntry(8, 9, 1);
    pdf.AddCompressedEntry(9, 8, 1);
    pdf.WriteXRefStream(10, " /Root 1 0 R");
    return pdf.Bytes();
}

// The pages in object stream 8, which the table says lies in itself.
std::string ObjectStreamInItself() {
    TestPdfBuilder pdf;
    AddOtherObjects(pdf);
    pdf.AddObjectStream(8, {{3, PageObject(4)}, {6, PageObject(7)}});
    pdf.AddCompressedEntry(8, 8, 2);
    pdf.WriteXRefStream(9, " /Root 1 0 R");
    return pdf.Bytes();
}

// Inputs whose pages take a repair to read: an encryption must not save them as they are, which
// would write null or a number where the page tree names a page.
TEST(DamagedEncryptProgram, EncryptingADamagedInputWritesThePagesOfAMerge) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"arrays 100,000 deep", NestedArrays(100000)},
        {"arrays 1,000,000 deep", NestedArrays(1000000)},
        {"kid past the table", KidPastTheTable()},
        {"object stream /N huge", BrokenObjectStream("/N 2 ", "/N 2147483647 ")},
        {"object stream /First negative", BrokenObjectStream("/First ", "/First -")},
        {"object streams in each other", ObjectStreamsInEachOther()},
        {"object stream in itself", ObjectStreamInItself()},
        {"truncated", Truncated()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        std::ofstream(folder.At("input.pdf"), std::ios::binary) << c.bytes;
        const ProgramResult merged =
            RunProgram(folder.Path(), {"-m", "input.pdf", "-o", "out.pdf", "--noprompt"});
        if (fs::exists(folder.At("out.pdf"))) {
            fs::rename(folder.At("out.pdf"), folder.At("merged.pdf"));
        }
        const ProgramResult encrypted =
            RunProgram(folder.Path(),
                       {"-m", "input.pdf", "-u", "", "-w", "owner", "-o", "out.pdf", "--noprompt"});
        ASSERT_EQ(merged.status, encrypted.status) << merged.output << "\n" << encrypted.output;
        if (merged.status != 0) {
            EXPECT_EQ(merged.output, encrypted.output);
            EXPECT_FALSE(fs::exists(folder.At("out.pdf")));
            continue;
        }
        EXPECT_NE(std::string::npos,
                  ShowEncryption(folder.At("out.pdf"), "owner").find("owner password"));
        EXPECT_TRUE(PassesQpdfCheckWithoutWarnings(folder.At("merged.pdf")));
        EXPECT_TRUE(PassesQpdfCheckWithoutWarnings(folder.At("out.pdf")));
        EXPECT_EQ(NumberOfPages(folder.At("merged.pdf")), NumberOfPages(folder.At("out.pdf")));
        EXPECT_EQ(PageLabels(folder.At("merged.pdf")), PageLabels(folder.At("out.pdf")));
    }
}

}  // namespace
}  // namespace qel
