// Page-tree fixtures: a PDF written from numbered object texts (numbers not given are free
// entries of the table), opened without the page-tree check so that damaged trees stay as they
// are, and helpers that read the pages an iteration yields.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Common/RefCountedPtr.h"
#include "PDF/PDFDoc.h"
#include "PDF/PageIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace testing {

// A document of the objects (object 1 must be the catalog; every number below the highest that
// has no text is a free entry), opened without the page-tree check and with its one mend of the
// page tree claimed, so that a handle made on it leaves a damaged tree as it is.
inline RefCountedPtr<SDF::SDFDoc> OpenPdf(const std::map<std::uint32_t, std::string>& objects) {
    RefCountedPtr<SDF::SDFDoc> doc =
        TestSupport::OpenDoc(TestSupport::MakePdf(objects, "/Root 1 0 R"), false);
    doc->ClaimPageTreeMend();
    return doc;
}

// A page object text with a marker key that tells the pages apart.
inline std::string PageText(std::uint32_t parent, const std::string& name,
                            const std::string& extra = "") {
    return "<< /Type /Page /Parent " + std::to_string(parent) + " 0 R /Name /" + name + " " +
           extra + " >>";
}

// The marker of a page ("Name"); "dummy" for the document's dummy page, "-" for none.
inline std::string PageName(const SDF::Obj* page) {
    if (page == nullptr) {
        return "-";
    }
    if (page->IsDummyPage()) {
        return "dummy";
    }
    const SDF::Obj* name = page->FindObj(SDF::Name("Name"));
    return name != nullptr && name->IsName() ? name->GetName() : "-";
}

// The markers of the pages from `from` up to the end, joined with spaces.
inline std::string WalkNames(PageIterator from, const PageIterator& end) {
    std::string names;
    for (std::int32_t guard = 0; !from.Equals(end) && guard < 100000; ++guard) {
        names += (names.empty() ? "" : " ") + PageName(from.Current().GetSDFObj());
        from.Next();
    }
    return names;
}

}  // namespace testing
}  // namespace PDF
}  // namespace qel
