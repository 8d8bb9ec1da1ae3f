// Test support for free-text and redaction appearances: a document of numbered objects and
// streams written as PDF text, one page 3 whose /Annots are the objects named.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "Common/RefCountedPtr.h"
#include "SDF/SDFDoc.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Support/FileBytes.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace testing {

// Dictionary entries and data of a stream object.
using StreamText = std::pair<std::string, std::string>;

// Catalog 1, page tree 2 and page 3 (100 by 100, `annots` as its /Annots), then the objects
// and streams numbered above 3.
inline RefCountedPtr<SDF::SDFDoc> MakeAppearanceDoc(
    const std::map<std::uint32_t, std::string>& objects,
    const std::map<std::uint32_t, StreamText>& streams = {}, const std::string& annots = "[]") {
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.AddObject(3,
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Annots " + annots + " >>");
    for (const auto& [number, text] : objects) {
        pdf.AddObject(number, text);
    }
    for (const auto& [number, stream] : streams) {
        pdf.AddStream(number, stream.first, stream.second);
    }
    pdf.WriteXRefTable("/Root 1 0 R");
    return TestSupport::OpenDoc(pdf.Bytes());
}

// A Type 1 font dictionary of the base font, for appearance resources.
inline std::string Type1Font(const std::string& base_font) {
    return "<< /Type /Font /Subtype /Type1 /BaseFont /" + base_font +
           " /Encoding /WinAnsiEncoding >>";
}

// Saves the document and checks the file with qpdf and draws its page with MuPDF; neither may
// report a problem.
inline void ExpectCheckedAndDrawn(SDF::SDFDoc& doc, const std::string& name) {
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    doc.SaveToMemory(bytes, size, 0, nullptr, "%PDF-1.7");
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::string stem = name + "-" + std::to_string(getpid());
    const std::string path = (folder / (stem + ".pdf")).string();
    const std::string drawing = (folder / (stem + ".png")).string();
    TestSupport::WriteFile(path, std::string(reinterpret_cast<const char*>(bytes), size));
    std::string output;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + path, output)) << output;
    output.clear();
    EXPECT_EQ(0,
              Testing::RunCommand("mutool draw -q -o " + drawing + " " + path + " 2>&1", output));
    EXPECT_EQ(std::string::npos, output.find("error")) << output;
    std::filesystem::remove(path);
    std::filesystem::remove(drawing);
}

}  // namespace testing
}  // namespace PDF
}  // namespace qel
