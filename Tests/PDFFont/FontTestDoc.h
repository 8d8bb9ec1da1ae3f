// A test document of numbered objects and streams (1 is the catalog), built at real offsets.
#pragma once

#include <cstdint>
#include <string>

#include "Common/RefCountedPtr.h"
#include "SDF/Indirect.h"
#include "SDF/SDFDoc.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace testing {

class FontTestDoc {
public:
    FontTestDoc() { m_pdf.AddObject(1, "<< /Type /Catalog >>"); }

    FontTestDoc& Object(std::uint32_t number, const std::string& text) {
        m_pdf.AddObject(number, text);
        return *this;
    }
    FontTestDoc& Stream(std::uint32_t number, const std::string& entries, const std::string& data) {
        m_pdf.AddStream(number, entries, data);
        return *this;
    }
    // Opens the document; `trailer_entries` go into the trailer after Root.
    SDF::SDFDoc& Open(const std::string& trailer_entries = "") {
        m_pdf.WriteXRefTable("/Root 1 0 R " + trailer_entries);
        m_doc = TestSupport::OpenDoc(m_pdf.Bytes(), false);
        return *m_doc;
    }
    SDF::Obj* Get(std::uint32_t number) const { return m_doc->GetEntryOrNull(number); }
    SDF::SDFDoc& Doc() const { return *m_doc; }

private:
    TestSupport::TestPdfBuilder m_pdf;
    RefCountedPtr<SDF::SDFDoc> m_doc;
};

}  // namespace testing
}  // namespace PDF
}  // namespace qel
