// The form data a document keeps: the field values of its XFA data, loaded once after the
// opening or an unlock through the XFA datasets reader of the document services.
#include <cstdint>
#include <memory>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "SDF/DocumentServices.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Parser.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kFile = "SDF/SDFDocImpl";

// The catalog seen without raising: none when the trailer has no "Root" dictionary.
Obj* FindCatalog(SDFDoc& doc) {
    Indirect* trailer = doc.GetEntryOrNull(0);
    Obj* root = trailer != nullptr ? trailer->FindObj(Name(e_Root)) : nullptr;
    return ObjIsDict(root) ? root : nullptr;
}

}  // namespace

void DocImpl::InitXFAData() {
    if (m_xfa_data_loaded || IsDownloadIncomplete()) {
        return;
    }
    try {
        m_handle->LoadXFADatasets(m_pending_field_values);
    } catch (const Common::Exception& e) {
        Common::ReportWarning("false", 200, kFile, "InitXFAData", e.GetFullText().c_str());
    }
    m_xfa_data_loaded = true;
}

void SDFDoc::LoadXFADatasets(PendingFieldValues& pending) {
    const auto read_datasets = GetDocumentServices().m_read_xfa_datasets;
    if (read_datasets == nullptr) {
        return;
    }
    Obj* catalog = FindCatalog(*this);
    Obj* form = catalog != nullptr ? catalog->FindObj(Name(e_AcroForm)) : nullptr;
    Obj* xfa = ObjIsDict(form) ? form->FindObj(Name(e_XFA)) : nullptr;
    if (!ObjIsArray(xfa)) {
        return;
    }
    for (std::uint32_t i = 0; i + 1 < xfa->Size(); ++i) {
        Obj* name = xfa->GetAt(i);
        Obj* packet = xfa->GetAt(i + 1);
        if (ObjIsString(name) && name->GetAsPDFText() == "datasets" && ObjIsStream(packet)) {
            std::unique_ptr<Filters::Filter> decoded = packet->GetDecodedStream();
            Filters::FilterReader reader(decoded.get());
            read_datasets(*this, reader, pending);
        }
    }
}

}  // namespace SDF
}  // namespace qel
