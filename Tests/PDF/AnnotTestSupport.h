// Test support for the annotation handles: a document of numbered objects written as PDF text,
// objects by number and the PDF syntax of an entry.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Common/RefCountedPtr.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"
#include "SDF/XRefTable.h"
#include "Tests/PDF/ImportTestSupport.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace testing {

// A document whose catalog (1) and page tree (2, one page 3) come first; `objects` adds the
// numbered objects (numbers above 3) as PDF text.
inline RefCountedPtr<SDF::SDFDoc> MakeAnnotDoc(const std::map<std::uint32_t, std::string>& objects,
                                               const std::string& trailer_extra = "") {
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.AddObject(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>");
    for (const auto& [number, text] : objects) {
        pdf.AddObject(number, text);
    }
    pdf.WriteXRefTable("/Root 1 0 R" + trailer_extra);
    return TestSupport::OpenDoc(pdf.Bytes());
}

// The PDF syntax of the entry of the object, or "none".
inline std::string EntryOf(SDF::Obj* dict, const char* key) {
    return WrittenValue(dict->FindObj(SDF::Name(key)));
}

}  // namespace testing
}  // namespace PDF
}  // namespace qel
