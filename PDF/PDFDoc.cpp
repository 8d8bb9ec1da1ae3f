/*
 * Opens, unlocks and saves a document by forwarding to the low-level document that the handle
 * holds, with page-tree upkeep around those calls. Handles made from a path or from an existing
 * document mend the tree during construction, and every successful unlock goes through
 * FinishUnlock. Both saves tidy the tree before writing. TryIfNotSkipAndSetSkipOnCatch stands
 * apart: it lets a caller carry on after a structure step throws.
 */
#include "PDF/PDFDoc.h"

#include <string>
#include <utility>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "Common/Warning.h"
#include "PDF/Forms/NeedAppearances.h"
#include "PDF/Pages/TreeBalance.h"
#include "PDF/Pages/TreeLoops.h"
#include "PDF/Pages/TreeMend.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"
#include "SDF/SDFDocSave.h"
#include "SDF/SDFLinarDoc.h"
#include "SDF/SecurityHandler.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kFile = "PDF/PDFDoc";

const char* HeaderFor(std::uint32_t flags) {
    return (flags & SDF::SaveFlags::e_pdf14_syntax) != 0 ? "%PDF-1.4" : "%PDF-1.7";
}

}  // namespace

PDFDoc::PDFDoc() : mp_sdf_doc(SDF::SDFDoc::CreateNew()) {}

PDFDoc::PDFDoc(const UString& path) : mp_sdf_doc(SDF::SDFLinarDoc::CreateFromPath(path)) {
    // The document belongs to the file it was opened from: a save to that path replaces it.
    mp_sdf_doc->SetFilePath(path);
    MendOpenedPageTree(*mp_sdf_doc);
}

PDFDoc::PDFDoc(SDF::SDFDoc* doc) : mp_sdf_doc(doc) {
    // This must come before the mend, which dereferences the pointer.
    if (!mp_sdf_doc) {
        throw Common::FormatException("mp_sdf_doc", 42, kFile, "PDFDoc",
                                      "cannot create an empty PDFDoc");
    }
    MendOpenedPageTree(*mp_sdf_doc);
}

// Delegates to the pointer constructor, so an empty reference raises the same exception and the
// mend runs here too.
PDFDoc::PDFDoc(const RefCountedPtr<SDF::SDFDoc>& doc) : PDFDoc(doc.Get()) {}

PDFDoc::~PDFDoc() = default;

SDF::SecurityHandler* PDFDoc::GetSecurityHandler() const {
    return mp_sdf_doc->GetSecurityHandler();
}

bool PDFDoc::InitSecurityHandler(void* custom_data) {
    if (!mp_sdf_doc->InitSecurityHandler(custom_data, false)) {
        return false;
    }
    FinishUnlock();
    return true;
}

bool PDFDoc::InitStdSecurityHandler(const UString& password) {
    if (!mp_sdf_doc->InitStdSecurityHandler(password)) {
        return false;
    }
    FinishUnlock();
    return true;
}

bool PDFDoc::InitStdSecurityHandler(const char* password, std::int32_t length) {
    if (!mp_sdf_doc->InitStdSecurityHandler(password, length)) {
        return false;
    }
    FinishUnlock();
    return true;
}

SDF::Obj* PDFDoc::GetAcroForm(PDFDoc& doc) {
    SDF::Obj* form = doc.GetSDFDoc().GetRoot()->FindObj(SDF::Name(SDF::e_AcroForm));
    return SDF::ObjIsDict(form) ? form : nullptr;
}

// Shared by the three unlock calls and reached only after the low-level document accepted the
// handler or password. The mend is called again because construction may have come before the
// content was readable.
void PDFDoc::FinishUnlock() {
    MendOpenedPageTree(*mp_sdf_doc);
    mp_sdf_doc->InitXFAData();
    RefreshNeedAppearances(*mp_sdf_doc);
}

void PDFDoc::SetSecurityHandler(std::unique_ptr<SDF::SecurityHandler> handler) {
    mp_sdf_doc->SetSecurityHandler(std::move(handler));
}

void PDFDoc::Save(const UString& path, std::uint32_t flags, SDF::SaveProgressMonitor* progress) {
    // Loops go first, so the rebalancing starts from a tree without them. Both steps work on the
    // held document itself, not on a copy, so other handles on the same document share the result.
    // The in-memory save below keeps the same order.
    DropPageTreeLoops(*mp_sdf_doc);
    BalanceDeepPageTree(*mp_sdf_doc);
    mp_sdf_doc->Save(path, flags, progress, HeaderFor(flags));
}

void PDFDoc::Save(const std::uint8_t*& out_buf, std::size_t& out_size, std::uint32_t flags,
                  SDF::SaveProgressMonitor* progress) {
    DropPageTreeLoops(*mp_sdf_doc);
    BalanceDeepPageTree(*mp_sdf_doc);
    mp_sdf_doc->SaveToMemory(out_buf, out_size, flags, progress, HeaderFor(flags));
}

SDF::Obj* PDFDoc::CreateIndirectDict() {
    return mp_sdf_doc->AddObj(new SDF::Dict());
}

void TryIfNotSkipAndSetSkipOnCatch(bool& skip, const std::function<void()>& step) {
    // The caller passes the same flag to a series of steps: after the first failure, the later
    // ones return here without running. Whatever the failed step did before it threw is not
    // undone.
    if (skip) {
        return;
    }
    std::string report;
    try {
        step();
        return;
    } catch (const Common::Exception& e) {
        report = std::string("An error occurred during processing of logical structure:\n") +
                 e.GetMessage();
    } catch (...) {
        // Exceptions of other types carry no message that can be read here, so a fixed text is
        // reported.
        report = "An unknown error occurred during processing of logical structure\n";
    }
    skip = true;
    Common::ReportWarning("false", 0, kFile, "TryIfNotSkipAndSetSkipOnCatch", report.c_str());
    Common::ReportWarning("false", 0, kFile, "TryIfNotSkipAndSetSkipOnCatch",
                          "Structure copying will be disabled going forward");
}

}  // namespace PDF
}  // namespace qel
