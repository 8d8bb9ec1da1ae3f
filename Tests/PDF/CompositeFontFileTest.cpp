// A page showing text in DejaVu Sans as an embedded CIDFontType2 under a Type 0 font, with a
// ToUnicode CMap written by the library: independent readers accept the file, list the font
// and extract the text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Common/RefCountedPtr.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "PDF/Font/CMapWriters.h"
#include "PDF/Font/Font.h"
#include "PDF/Font/FontImpl.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "SDF/SaveFlags.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Support/FileBytes.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

// Runs the font through its whole life: built as raw objects, given a ToUnicode CMap through the
// library, saved, then handed to command-line readers. The test needs qpdf, pdffonts and pdftotext
// on the path, and the DejaVu Sans file that DEJAVU_SANS_TTF names.
TEST(CompositeFontFile, WrittenToUnicodePassesIndependentReaders) {
    FT::CreateFreeTypeLibrary(UString(), nullptr);
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.AddObject(3,
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R "
                  "/Resources << /Font << /F1 5 0 R >> >> >>");
    // Glyphs 43 and 76 of DejaVu Sans are H and i.
    pdf.AddStream(4, "", "BT /F1 24 Tf 20 100 Td <002B004C> Tj ET");
    pdf.AddObject(5,
                  "<< /Type /Font /Subtype /Type0 /BaseFont /DejaVuSans /Encoding /Identity-H "
                  "/DescendantFonts [6 0 R] /__toUnicodeSup << /002B 72 /004C 105 >> >>");
    // W gives widths in thousandths of the text size, keyed by CID: 752 for 43 and 278 for 76. The
    // width check below reads the first of them.
    pdf.AddObject(6,
                  "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /DejaVuSans "
                  "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
                  "/FontDescriptor 7 0 R /CIDToGIDMap /Identity /W [43 [752] 76 [278]] >>");
    pdf.AddObject(7,
                  "<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 "
                  "/FontBBox [-1021 -463 1793 1232] /ItalicAngle 0 /Ascent 928 /Descent -236 "
                  "/CapHeight 729 /StemV 80 /FontFile2 8 0 R >>");
    const std::string program = TestSupport::ReadFile(DEJAVU_SANS_TTF);
    // Length1 is the size of the decoded font program, which equals the bytes passed here because
    // no filter is declared.
    pdf.AddStream(8, "/Length1 " + std::to_string(program.size()), program);
    pdf.WriteXRefTable("/Root 1 0 R");
    RefCountedPtr<SDF::SDFDoc> doc = TestSupport::OpenDoc(pdf.Bytes(), false);

    {
        SDF::Obj* const dict = doc->GetEntryOrNull(5);
        const Font font(dict);
        EXPECT_EQ(752, font.GetWidth(43));
        SDF::Obj* const to_unicode =
            Fnt::WriteToUnicodeCMap(*doc, {{43, 2}, {76, 2}}, font, nullptr);
        // Erased only after the CMap has been written, so the private entry is there while the
        // font is being read but does not reach the saved file.
        dict->Erase(SDF::Name("__toUnicodeSup"));
        font.GetImpl()->SetToUnicode(to_unicode);
        std::uint16_t unit = 0;
        std::int32_t count = 0;
        // One UTF-16 unit is room enough, since code 76 maps to the single character 105.
        EXPECT_TRUE(font.MapToUnicode(76, &unit, 1, count));
        EXPECT_EQ('i', unit);
    }

    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    doc->SaveToMemory(bytes, size, SDF::SaveFlags::e_prune_unused, nullptr, "%PDF-1.7");
    // The process id keeps test runs going on at the same time from overwriting each other's file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("composite-font-" + std::to_string(getpid()) + ".pdf");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // any reader opens the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    std::string check;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + path.string(), check)) << check;
    std::string fonts;
    EXPECT_EQ(0, Testing::RunCommand("pdffonts " + path.string(), fonts)) << fonts;
    EXPECT_NE(std::string::npos, fonts.find("DejaVuSans")) << fonts;
    EXPECT_NE(std::string::npos, fonts.find("CID TrueType")) << fonts;
    EXPECT_NE(std::string::npos, fonts.find("Identity-H")) << fonts;
    std::string text;
    EXPECT_EQ(0, Testing::RunCommand("pdftotext " + path.string() + " -", text)) << text;
    // Only the first two characters count, because pdftotext adds line and page breaks after the
    // text.
    EXPECT_EQ("Hi", text.substr(0, 2)) << text;
    std::filesystem::remove(path);
    // Drops this reference to the document before FreeType is released, the reverse of the order
    // in which they were set up.
    doc = nullptr;
    FT::ReleaseFreeTypeLibrary();
}

}  // namespace
}  // namespace PDF
}  // namespace qel
