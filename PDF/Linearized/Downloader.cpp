#include "PDF/Linearized/Downloader.h"

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "SDF/SDFDoc.h"
#include "SDF/XRefTable.h"

namespace qel {
namespace PDF {
namespace Download {

namespace {

constexpr const char* kFile = "PDF/Download/Downloader";

}  // namespace

void LinearDownloader::AddChunksFromRange(std::set<std::uint64_t>& chunks, ByteRange range,
                                          const std::vector<std::uint8_t>* states,
                                          std::uint32_t chunk_size) {
    if (range.length == 0) {
        return;
    }
    if (chunk_size == 0) {
        throw Common::FormatException("chunk_size != 0", 212, kFile, "AddChunksFromRange",
                                      "Chunk size must be non-zero base 2 value");
    }
    // o + L - 1 in 64 bits; a range that wraps ends at the last possible byte.
    const std::uint64_t last_byte = range.offset + (range.length - 1) < range.offset
                                        ? ~std::uint64_t{0}
                                        : range.offset + (range.length - 1);
    std::uint64_t last = last_byte / chunk_size;
    if (states != nullptr && last >= states->size()) {
        Common::ReportWarning("last_chunk < chunk_count", 222, kFile, "AddChunksFromRange",
                              "Download request goes beyond the end of the file");
        if (states->empty()) {
            return;
        }
        last = states->size() - 1;
    }
    for (std::uint64_t i = range.offset / chunk_size; i <= last; ++i) {
        if (states != nullptr && (*states)[static_cast<std::size_t>(i)] != 0) {
            continue;
        }
        chunks.insert(i * chunk_size);
    }
}

Downloader::Downloader(Options options, std::uint32_t chunk_count, RequestFunction request,
                       void* user1, void* user2, iLinearizationInfo* info)
    : m_options(options),
      m_chunk_states(chunk_count, 0),
      m_request(request),
      m_user1(user1),
      m_user2(user2),
      m_info(info) {}

void Downloader::AddRequestNoLock(std::uint64_t offset, std::uint32_t size) {
    if (m_options.m_chunk_size == 0) {
        throw Common::FormatException("m_options.m_chunk_size != 0", 318, kFile, "AddRequestNoLock",
                                      "Chunk size must be non-zero base 2 value");
    }
    const std::uint64_t chunk = offset / m_options.m_chunk_size;
    const bool arrived =
        chunk < m_chunk_states.size() && m_chunk_states[static_cast<std::size_t>(chunk)] != 0;
    if (arrived || m_requested.count(offset) != 0 || m_stopped) {
        return;
    }
    m_requested.insert(offset);
    if (m_requests_in_flight < kMaxRequestsInFlight) {
        ++m_requests_in_flight;
        if (m_request != nullptr) {
            m_request(m_user1, offset, size, m_user2, &m_callback_context);
        }
    } else {
        m_queue.emplace_back(offset, size);
    }
}

std::uint32_t Downloader::GetPageObjNum(std::int32_t page) {
    if (m_info == nullptr || page < 1 || !m_info->IsReady()) {
        return 0;
    }
    std::lock_guard<std::mutex> state(m_state_mutex);
    const auto known = m_page_obj_nums.find(page);
    if (known != m_page_obj_nums.end()) {
        return known->second;
    }
    const std::uint32_t obj_num = m_info->GetPageObjNum(page);
    m_page_obj_nums.emplace(page, obj_num);
    return obj_num;
}

bool Downloader::IsPageReceived(std::int32_t page) const {
    return m_info != nullptr && page >= 1 && m_info->IsReady() && m_info->IsPageAvailable(page);
}

void Downloader::RequestPart(std::unique_lock<std::mutex>& request_lock, bool outline) {
    Part& part = outline ? m_outline : m_names;
    {
        std::lock_guard<std::mutex> state(m_state_mutex);
        if (part.done) {
            return;
        }
    }
    if (m_info == nullptr) {
        return;
    }
    request_lock.unlock();
    bool ready = false;
    ByteRange range;
    try {
        ready = m_info->IsReady();
        if (ready) {
            range = outline ? m_info->GetOutlineRange() : m_info->GetNamesRange();
        }
    } catch (...) {
        request_lock.lock();
        throw;
    }
    request_lock.lock();
    if (!ready) {
        return;
    }
    if (range.length == 0) {
        std::lock_guard<std::mutex> state(m_state_mutex);
        part.done = true;  // nothing to wait for: no signal
        return;
    }
    if (part.chunks.empty()) {
        LinearDownloader::AddChunksFromRange(part.chunks, range, &m_chunk_states,
                                             m_options.m_chunk_size);
        if (part.chunks.empty()) {
            if (outline) {
                MarkOutlineRangeDone();
            } else {
                MarkNamesRangeDone();
            }
            return;
        }
    }
    for (const std::uint64_t offset : part.chunks) {
        AddRequestNoLock(offset, m_options.m_chunk_size);
    }
}

void Downloader::RequestOutlineRange(std::unique_lock<std::mutex>& request_lock) {
    RequestPart(request_lock, true);
}

void Downloader::RequestNamesRange(std::unique_lock<std::mutex>& request_lock) {
    RequestPart(request_lock, false);
}

void Downloader::MarkOutlineRangeDone() {
    std::lock_guard<std::mutex> state(m_state_mutex);
    if (m_outline.done) {
        return;
    }
    m_outline.done = true;
    if (m_names.done) {
        std::lock_guard<std::mutex> wait(m_wait_mutex);
        m_outline_signalled = true;
        m_pending_signal = false;
        m_wait_condition.notify_all();
    } else {
        m_pending_signal = true;
    }
}

void Downloader::MarkNamesRangeDone() {
    std::lock_guard<std::mutex> state(m_state_mutex);
    if (m_names.done) {
        return;
    }
    m_names.done = true;
    std::lock_guard<std::mutex> wait(m_wait_mutex);
    if (m_pending_signal) {
        m_outline_signalled = true;
        m_pending_signal = false;
        m_wait_condition.notify_all();
    }
    m_names_signalled = true;
    m_wait_condition.notify_all();
}

bool Downloader::IsOutlineDone() const {
    std::lock_guard<std::mutex> state(m_state_mutex);
    return m_outline.done;
}

bool Downloader::IsNamesDone() const {
    std::lock_guard<std::mutex> state(m_state_mutex);
    return m_names.done;
}

bool Downloader::WasOutlineSignalled() const {
    std::lock_guard<std::mutex> wait(m_wait_mutex);
    return m_outline_signalled;
}

bool Downloader::WasNamesSignalled() const {
    std::lock_guard<std::mutex> wait(m_wait_mutex);
    return m_names_signalled;
}

void PushDownloadState(Downloader& downloader, SDF::SDFDoc& doc) {
    if (!downloader.IsIncomplete()) {
        doc.MarkDownloadComplete();
        return;
    }
    // Each page has an object of its own, so a table of `size` entries (entry 0 is no object)
    // holds fewer than `size` pages.
    const std::uint32_t size = doc.GetXRef().GetSize();
    std::map<std::uint32_t, std::int32_t> missing;
    for (std::int32_t page = 1; static_cast<std::uint32_t>(page) < size; ++page) {
        const std::uint32_t obj_num = downloader.GetPageObjNum(page);
        if (obj_num == 0) {
            break;
        }
        if (obj_num < size && !downloader.IsPageReceived(page)) {
            missing.emplace(obj_num, page);
        }
    }
    doc.SetDownloadMissingPages(std::move(missing));
}

}  // namespace Download
}  // namespace PDF
}  // namespace qel
