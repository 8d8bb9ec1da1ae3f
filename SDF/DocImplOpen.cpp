// Opening a document from an input filter: the cross-reference data, the security handler with
// the empty password and the page-tree check, with the rebuild by scanning as the way out of
// any damage they meet.
#include <cstring>
#include <memory>
#include <string>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "SDF/DictIterator.h"
#include "SDF/DocumentServices.h"
#include "SDF/Name.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Private/ObjParser.h"
#include "SDF/Private/XRefParser.h"
#include "SDF/SDFDoc.h"
#include "SDF/SecurityHandler.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kFile = "SDF/SDFDocImpl";

// A non-seekable input is copied into memory, growing from this capacity.
constexpr std::uint32_t kInputCopyCapacity = 20000;

std::unique_ptr<Filters::Filter> CopyIntoMemory(Filters::Filter& input) {
    auto memory = std::make_unique<Filters::MemoryFilter>(kInputCopyCapacity, false);
    Filters::FilterReader reader(&input);
    Filters::FilterWriter writer(memory.get());
    writer.WriteFilter(reader);
    writer.Flush();
    memory->SetAsInputFilter();
    return memory;
}

}  // namespace

SDFDoc::SDFDoc(std::unique_ptr<Filters::Filter> input, bool check_page_tree) {
    if (input == nullptr) {
        throw Common::FormatException("stream", 40, "SDF/SDFDoc", "SDFDoc",
                                      "The input filter is missing");
    }
    // The implementation belongs to the handle before the opening reads anything, so that
    // whatever the opening calls can reach the document through its handle.
    m_impl = std::make_unique<DocImpl>(*this);
    m_impl->Open(std::move(input), check_page_tree);
}

void DocImpl::Open(std::unique_ptr<Filters::Filter> input, bool check_page_tree) {
    // The table's entries and the objects read while opening are the document's.
    const ObjectMemory::Scope memory(GetObjectMemory());
    m_security_initialized = false;
    if (!input->IsInputFilter()) {
        throw Common::FormatException("stream->IsInputFilter()", 110, kFile, "DocImpl",
                                      "The filter must be of the input type");
    }
    if (!input->CanSeek()) {
        input = CopyIntoMemory(*input);
    }
    AttachInputFilter(std::move(input));
    m_progressive_download = std::strcmp(m_input->GetName(), "LinearDownloader") == 0;

    // The catalog of the first part of a download: what the document shows until the download
    // is complete.
    const auto take_download_catalog = [this] {
        Obj* root = m_progressive_download ? GetRoot() : nullptr;
        m_download_catalog = ObjIsDict(root) ? root : nullptr;
    };
    bool unlocked = false;
    try {
        XRefParser(*this, *m_input).Parse();
        take_download_catalog();
        unlocked = InitSecurityHandler(nullptr, true);
        if (unlocked && check_page_tree && !m_progressive_download) {
            CheckPageTree();
        }
    } catch (const Common::Exception& e) {
        const std::string text = "Corrupt PDF: " + e.GetFullText();
        Common::ReportWarning("false", 150, kFile, "DocImpl", text.c_str());
        m_obj_parser->Reset();
        // A handler the first attempt installed points into the table the rebuild frees; the
        // rebuilt file's own encryption dictionary (if any) makes the next one.
        SetSecurityHandler(nullptr);
        SetInputSecurityHandler(nullptr);
        m_security_initialized = false;
        // Set first: the loads the rebuild makes read the table it is making, and no entry of
        // it is moved elsewhere.
        m_repaired = true;
        RebuildXRef();
        take_download_catalog();
        unlocked = InitSecurityHandler(nullptr, true);
    }
    if (!m_repaired) {
        // An incremental save appends to this file: its /Prev names the newest section read,
        // its offsets count from the header, and it keeps the file's form of section.
        m_save_state.m_xref.m_prev_offset = m_file_layout.m_startxref;
        m_save_state.m_xref.m_base = m_file_layout.m_header_offset;
        m_save_state.m_uses_xref_streams = m_file_layout.m_newest_xref_is_stream;
    }
    if (unlocked) {
        InitXFAData();
    }
}

void DocImpl::CheckPageTree() {
    Obj* root = GetRoot();
    Obj* pages = root->FindObj(Name(e_Pages));
    if (pages == nullptr) {
        throw Common::FormatException("pages", 178, kFile, "DocImpl", "Bad Root");
    }
    const Indirect* trailer = m_xref.GetEntry(0);
    Obj* page_tree = ObjIsDict(pages) ? pages : nullptr;
    Obj* count = page_tree != nullptr ? page_tree->FindObj(Name(e_Count)) : nullptr;
    const auto find_first_page = GetDocumentServices().m_find_first_page;
    if (find_first_page != nullptr &&
        !(count != nullptr && count->IsNumber() && count->GetNumber() == 0)) {
        const Obj* first_page = find_first_page(*m_handle);
        if (!(first_page != nullptr && first_page != trailer)) {
            throw Common::FormatException("first_page_ok && pitr->GetSDFObj() != trailer", 189,
                                          kFile, "DocImpl", "Invalid Page Tree");
        }
    }
    Obj* kids = page_tree != nullptr ? page_tree->FindObj(Name(e_Kids)) : nullptr;
    if (ObjIsArray(kids)) {
        for (std::uint32_t i = 0; i < kids->Size(); ++i) {
            if (kids->GetAt(i) == trailer) {
                throw Common::FormatException("kids->GetAt(i) != trailer", 197, kFile, "DocImpl",
                                              "Invalid Page Tree");
            }
        }
    }
}

}  // namespace SDF
}  // namespace qel
