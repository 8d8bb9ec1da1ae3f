// The linearized saves of SDFLinarDoc: to a path (through the same safe replacement as the full
// save) and into a memory buffer the document keeps.
#include <exception>
#include <memory>
#include <string>

#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "Common/UString.h"
#include "Filters/MemoryFilter.h"
#include "SDF/Dict.h"
#include "SDF/DocumentServices.h"
#include "SDF/Name.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Private/DocImplSave.h"
#include "SDF/Private/IncrementalSave.h"
#include "SDF/Private/SaveLock.h"
#include "SDF/SDFDocSave.h"
#include "SDF/SDFLinarDoc.h"
#include "SDF/XRefTable.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kFile = "SDF/SDFLinarDoc";
constexpr std::uint32_t kMemoryStart = 0x10000;

// The preparation of every full rewrite, the save's switches, and the form of a pending
// signature (which the linearized writer then writes with its room reserved and signs).
void PrepareLinearizedSave(DocImpl& doc, std::uint32_t flags, SaveProgressMonitor* progress) {
    doc.SetHexStrings((flags & SaveFlags::e_strings_as_hex) != 0);
    PrepareDocumentForSave(doc);
    if (progress != nullptr) {
        progress->SetRange(0, doc.GetXRef().GetSize());
        progress->SetStep(1);
    }
    doc.GetSaveState().m_signatures.UpdateAcroFormForSigs(doc);
}

void RunWriter(SDFDoc& doc, Filters::Filter& output, std::uint32_t flags,
               SaveProgressMonitor* progress, const char* header) {
    const auto writer = GetDocumentServices().m_save_linearized;
    if (writer == nullptr) {
        throw Common::FormatException("mp_linfo", 0, kFile, "SaveLinearized",
                                      "Linearization Failed.");
    }
    writer(doc, output, progress, header, (flags & SaveFlags::e_pdf14_syntax) == 0);
}

// The error of a linearized save that failed with `cause`, of the same kind as `cause`.
template <class Kind>
[[noreturn]] void RaiseAs(const char* condition, const char* function,
                          const Common::Exception& cause) {
    const Common::Exception prefixed =
        Common::FormatException(condition, 0, kFile, function,
                                "An error occurred during linearization: %s", cause.GetMessage());
    throw Kind(prefixed.GetCondition().c_str(), prefixed.GetLine(), prefixed.GetFileName().c_str(),
               prefixed.GetFunction().c_str(), prefixed.GetMessage(), cause.GetExtraValue());
}

// Raises the exception in flight again as an error of the linearized save: its message after
// "An error occurred during linearization: ", its kind kept (a target that cannot be written
// stays a file error, as in the plain save).
[[noreturn]] void RaiseLinearizationError(const char* function,
                                          const char* condition = "!exception_during_lin") {
    try {
        throw;
    } catch (const Filters::FileException& e) {
        RaiseAs<Filters::FileException>(condition, function, e);
    } catch (const Common::BadAllocException& e) {
        RaiseAs<Common::BadAllocException>(condition, function, e);
    } catch (const StorageCapacityException& e) {
        RaiseAs<StorageCapacityException>(condition, function, e);
    } catch (const ParseException& e) {
        RaiseAs<ParseException>(condition, function, e);
    } catch (const AuthorizationException& e) {
        RaiseAs<AuthorizationException>(condition, function, e);
    } catch (const Common::Exception& e) {
        RaiseAs<Common::Exception>(condition, function, e);
    } catch (const std::exception& e) {
        throw Common::FormatException(condition, 0, kFile, function,
                                      "An error occurred during linearization: %s", e.what());
    } catch (...) {
        throw Common::FormatException(condition, 0, kFile, function,
                                      "An unknown error occurred during linearization.");
    }
}

}  // namespace

void SDFLinarDoc::LinO(bool stream_mode) {
    try {
        const auto plan = GetDocumentServices().m_plan_linearized;
        if (plan == nullptr) {
            throw Common::FormatException("mp_linfo", 0, kFile, "LinearizeObjects",
                                          "Linearization Failed.");
        }
        plan(*this, stream_mode);
    } catch (...) {
        RaiseLinearizationError("LinO", "false");
    }
}

void SDFLinarDoc::Save(const UString& path, std::uint32_t flags, SaveProgressMonitor* progress,
                       const char* header) {
    if ((flags & SaveFlags::e_linear_layout) == 0) {
        SDFDoc::Save(path, flags, progress, header);
        return;
    }
    DocImpl& doc = *GetImpl();
    if (path.IsEmpty()) {
        throw Common::FormatException("!upath.Empty()", 0, kFile, "Save",
                                      "Cannot save to empty path");
    }
    // A full rewrite no longer holds what was redacted.
    doc.GetPrivateDict().Erase(Name("QEL_REDACTED"));
    try {
        const bool own_source =
            doc.GetInputFilter() != nullptr && IsSameFile(path, doc.GetSourcePath());
        const SaveLock lock(path, own_source);
        HandOffUndoHistory(doc, flags & ~SaveFlags::e_incremental);
        PrepareLinearizedSave(doc, flags, progress);
        ReplaceFileWith(doc, path, flags, [&](Filters::Filter& output) {
            RunWriter(*this, output, flags, progress, header);
        });
        HandOffLinearizedSave(doc);
    } catch (...) {
        RaiseLinearizationError("Save");
    }
}

void SDFLinarDoc::SaveToMemory(const std::uint8_t*& out_buf, std::size_t& out_size,
                               std::uint32_t flags, SaveProgressMonitor* progress,
                               const char* header) {
    if ((flags & SaveFlags::e_linear_layout) == 0) {
        SDFDoc::SaveToMemory(out_buf, out_size, flags, progress, header);
        return;
    }
    DocImpl& doc = *GetImpl();
    try {
        HandOffUndoHistory(doc, flags & ~SaveFlags::e_incremental);
        PrepareLinearizedSave(doc, flags, progress);
        auto memory = std::make_unique<Filters::MemoryFilter>(kMemoryStart, false);
        RunWriter(*this, *memory, flags, progress, header);
        memory->SetAsInputFilter();
        const std::uint8_t* const bytes = memory->GetBuffer();
        const std::size_t size = static_cast<std::size_t>(memory->GetStreamSize());
        doc.AttachInputFilter(std::move(memory));
        doc.SetRepairedXRef(false);
        doc.GetSaveState().m_last_path_save_flags = 0;
        HandOffLinearizedSave(doc);
        out_buf = bytes;
        out_size = size;
    } catch (...) {
        RaiseLinearizationError("SaveToMemory");
    }
}

}  // namespace SDF
}  // namespace qel
