// Test support for free-text and redaction appearances: a document of numbered objects and
// streams written as PDF text, one page 3 whose /Annots are the objects named.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "Common/RefCountedPtr.h"
#include "SDF/SDFDoc.h"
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

}  // namespace testing
}  // namespace PDF
}  // namespace qel
