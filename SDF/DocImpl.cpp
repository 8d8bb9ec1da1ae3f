// The document implementation: construction and teardown, the header text and the input.
#include "SDF/Private/DocImpl.h"

#include <cstring>
#include <memory>
#include <mutex>

#include "Common/RecursiveSharedMutex.h"
#include "Filters/Filter.h"
#include "Filters/MultipleFilterAdaptor.h"
#include "SDF/Dict.h"
#include "SDF/Null.h"
#include "SDF/Private/CompressedSnapshotList.h"
#include "SDF/Private/ObjParser.h"
#include "SDF/SecurityHandler.h"
#include "SDF/TempFile.h"

namespace qel {
namespace SDF {

DocImpl::DocImpl(SDFDoc& handle) : DocImpl() {
    m_handle = &handle;
}

DocImpl::DocImpl()
    : m_handle(nullptr),
      m_shared_null(std::make_unique<Null>(true)),
      m_shared_null_entry(this, nullptr, 0, 0, 0, Indirect::e_in_use),
      m_private_dict(std::make_unique<Dict>()),
      m_disk_caching(IsDiskCachingEnabledByDefault()) {
    GetLock();
    SetEntryValue(m_shared_null_entry, m_shared_null.get());
}

DocImpl::~DocImpl() {
    // The history's background tasks stop before anything they could reach goes.
    SetSnapshotList(nullptr);
    // The page-number cache refers to entries and to the cache invalidator.
    m_page_cache.reset();
    m_append_place.reset();
    // Resources may still look at their source objects while they go.
    {
        const std::lock_guard<std::recursive_mutex> lock(m_resource_mutex);
        m_resource_cache.clear();
    }
    m_private_dict.reset();
    m_obj_parser.reset();
    // Before the table, since their references ask the entries what they are.
    for (Obj* const value : m_retired_values) {
        DeleteDirectObj(value);
    }
    m_retired_values.clear();
    // Before the table: the stand-in page may hold references to its objects, and dropping a
    // reference asks the object what it is.
    if (m_dummy_page != nullptr) {
        DeleteDirectObj(m_dummy_page->GetDirectObj(false));
    }
    for (Indirect* const entry : m_dropped_entries) {
        delete entry;
    }
    m_dropped_entries.clear();
    m_xref.Clear();
}

void DocImpl::SetHeaderText(StringRef text) {
    m_header_text = text.IsEmpty() ? std::string() : std::string(text.Data(), text.Length());
}

void DocImpl::AttachInputFilter(std::unique_ptr<Filters::Filter> input) {
    m_obj_parser.reset();
    // Copies of the streams read until now keep the file they were read from.
    m_pinned_input.reset();
    m_pin_tried = false;
    m_check_reader.reset();
    ForgetScannedLocations();
    ClearSharedResources();
    // A save refuses while chunks are missing, so the new input holds the whole document, and
    // what the downloader is given later it ignores as delivered before. It is not freed under
    // its owner, who may still hold it and deliver to it.
    if (m_progressive_download && m_input != nullptr) {
        m_download_input = std::move(m_input);
        m_progressive_download = false;
        m_download_catalog = nullptr;
    }
    m_input = std::move(input);
    if (m_input != nullptr && m_input->CanSeek()) {
        m_obj_parser = std::make_unique<ObjParser>(this, m_input.get());
    }
}

void DocImpl::AppendToInput(std::unique_ptr<Filters::Filter> member) {
    std::unique_ptr<Filters::MultipleFilterAdaptor> stitched =
        Filters::CreateMultipleFilterAdaptor(std::move(m_input));
    stitched->AddFilter(std::move(member));
    AttachInputFilter(std::move(stitched));
}

bool DocImpl::IsInputFilter(const Filters::Filter* filter) const {
    if (m_input == nullptr) {
        return filter == nullptr;
    }
    if (std::strcmp(m_input->GetName(), "MultipleFilterAdaptor") == 0) {
        const auto& adaptor = static_cast<const Filters::MultipleFilterAdaptor&>(*m_input);
        for (std::uint32_t i = 0; i < adaptor.GetFilterCount(); ++i) {
            if (adaptor.GetFilter(i) == filter) {
                return true;
            }
        }
        return false;
    }
    return filter == m_input.get();
}

}  // namespace SDF
}  // namespace qel
