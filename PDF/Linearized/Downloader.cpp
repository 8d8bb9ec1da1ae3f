#include "PDF/Linearized/Downloader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <optional>

#include "Common/Exception.h"
#include "Common/RefCountedPtr.h"
#include "Common/Warning.h"
#include "Filters/SeekBase.h"
#include "PDF/PDFDoc.h"
#include "PDF/Private/DownloadLinearization.h"
#include "SDF/SDFDoc.h"
#include "SDF/XRefTable.h"

namespace qel {
namespace PDF {
namespace Download {

namespace {

constexpr const char* kFile = "PDF/Download/Downloader";

// The linearization dictionary lies in the file's first bytes.
constexpr std::uint64_t kDictionaryBytes = 1024;

[[noreturn]] void ThrowBadChunkSize(std::int32_t line, const char* function) {
    throw Common::FormatException("m_options.m_chunk_size != 0", line, kFile, function,
                                  "Chunk size must be non-zero base 2 value");
}

// The chunk count of a file, refusing what the chunk states cannot count.
std::uint32_t ChunkCount(std::uint64_t file_size, std::uint32_t chunk_size) {
    if (chunk_size == 0 || (chunk_size & (chunk_size - 1)) != 0) {
        ThrowBadChunkSize(60, "Downloader");
    }
    const std::uint64_t count = file_size / chunk_size + (file_size % chunk_size != 0 ? 1 : 0);
    if (count > std::numeric_limits<std::uint32_t>::max() ||
        file_size > std::numeric_limits<std::size_t>::max() / 2) {
        throw Common::FormatException("file_size fits", 66, kFile, "Downloader",
                                      "The file is too large to download");
    }
    return static_cast<std::uint32_t>(count);
}

// The window at `position` under a read limit: nothing past the limit is asked for.
std::uint32_t LimitedWindow(Downloader& downloader, std::uint64_t position, std::uint64_t limit) {
    if (limit == 0) {
        return 0;
    }
    const std::uint32_t available = downloader.AvailableAt(position);
    return limit < available ? static_cast<std::uint32_t>(limit) : available;
}

// A second reader of a downloader's bytes, with a position of its own (the input iterator that
// the document's streams read through).
class DownloadReader : public DownloadWindow {
public:
    DownloadReader(Downloader& downloader, std::uint64_t position)
        : DownloadWindow(downloader), m_downloader(downloader) {
        OpenAt(position);
    }
    const char* GetName() const override { return "LinearDownloaderReader"; }
    std::uint64_t GetStreamSize() override { return m_downloader.GetStreamSize(); }

private:
    Downloader& m_downloader;
};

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

Downloader::Downloader(Options options, std::uint64_t file_size, RequestFunction request,
                       void* user1, void* user2)
    : DownloadWindow(*this),
      m_file_size(file_size),
      m_options(options),
      m_chunk_states(ChunkCount(file_size, options.m_chunk_size), 0),
      m_request(request),
      m_user1(user1),
      m_user2(user2),
      m_info(nullptr) {
    try {
        m_bytes.resize(static_cast<std::size_t>(file_size));
    } catch (const std::bad_alloc&) {
        throw Common::FormatException("file_size fits", 139, kFile, "Downloader",
                                      "The file is too large to download");
    }
    m_file_info =
        std::make_unique<FileLinearization>(m_chunk_states, options.m_chunk_size, file_size);
    m_info = m_file_info.get();
    OpenAt(0);
}

Downloader::Downloader(Options options, std::uint32_t chunk_count, RequestFunction request,
                       void* user1, void* user2, iLinearizationInfo* info)
    : DownloadWindow(*this),
      m_file_size(std::uint64_t{chunk_count} * options.m_chunk_size),
      m_options(options),
      m_chunk_states(chunk_count, 0),
      m_request(request),
      m_user1(user1),
      m_user2(user2),
      m_info(info) {
    m_bytes.resize(static_cast<std::size_t>(m_file_size));
    OpenAt(0);
}

Downloader::~Downloader() = default;

void Downloader::Start() {
    RequestRange({0, m_file_size < kDictionaryBytes ? m_file_size : kDictionaryBytes});
}

void Downloader::RequestRange(ByteRange range) {
    std::set<std::uint64_t> chunks;
    LinearDownloader::AddChunksFromRange(chunks, range, &m_chunk_states, m_options.m_chunk_size);
    std::lock_guard<std::mutex> lock(m_request_mutex);
    for (const std::uint64_t offset : chunks) {
        AddRequestNoLock(offset);
    }
}

void Downloader::ReceiveChunk(std::uint64_t offset, const std::uint8_t* bytes, std::uint32_t size) {
    const std::uint32_t chunk_size = m_options.m_chunk_size;
    if (chunk_size == 0) {
        ThrowBadChunkSize(190, "ReceiveChunk");
    }
    const std::uint64_t left = offset < m_file_size ? m_file_size - offset : 0;
    if (!IsChunkOffset(offset) || size != (left < chunk_size ? left : chunk_size) ||
        bytes == nullptr) {
        throw Common::FormatException("chunk of the file", 196, kFile, "ReceiveChunk", "Bad chunk");
    }
    {
        std::lock_guard<std::mutex> lock(m_request_mutex);
        const std::size_t chunk = static_cast<std::size_t>(offset / chunk_size);
        if (m_chunk_states[chunk] != 0) {
            return;
        }
        std::memcpy(m_bytes.data() + offset, bytes, size);
        m_chunk_states[chunk] = 1;
        ++m_chunks_received;
        if (m_requests_in_flight > 0) {
            --m_requests_in_flight;
        }
        SendQueuedNoLock();
        // A part is complete when its last missing chunk arrives.
        if (m_outline.chunks.erase(offset) != 0 && m_outline.chunks.empty()) {
            MarkOutlineRangeDone();
        }
        if (m_names.chunks.erase(offset) != 0 && m_names.chunks.empty()) {
            MarkNamesRangeDone();
        }
    }
    OnChunkArrived(offset);
}

bool Downloader::IsChunkOffset(std::uint64_t offset) const {
    return offset % m_options.m_chunk_size == 0 && offset < m_file_size;
}

void Downloader::SendQueuedNoLock() {
    while (m_requests_in_flight < kMaxRequestsInFlight && !m_queue.empty() && !m_stopped) {
        const std::pair<std::uint64_t, std::uint32_t> next = m_queue.front();
        m_queue.pop_front();
        const std::uint64_t index = next.first / m_options.m_chunk_size;
        if (index < m_chunk_states.size() && m_chunk_states[static_cast<std::size_t>(index)] != 0) {
            continue;
        }
        ++m_requests_in_flight;
        if (m_request != nullptr) {
            m_request(m_user1, next.first, next.second, m_user2, &m_callback_context);
        }
    }
}

void Downloader::ReportFailedChunk(std::uint64_t offset) {
    if (m_options.m_chunk_size == 0) {
        ThrowBadChunkSize(236, "ReportFailedChunk");
    }
    if (!IsChunkOffset(offset)) {
        throw Common::FormatException("chunk of the file", 239, kFile, "ReportFailedChunk",
                                      "Bad chunk");
    }
    std::lock_guard<std::mutex> lock(m_request_mutex);
    // A chunk requested that has neither arrived nor waits in the queue is in flight.
    const bool arrived =
        m_chunk_states[static_cast<std::size_t>(offset / m_options.m_chunk_size)] != 0;
    const bool waiting = std::any_of(m_queue.begin(), m_queue.end(),
                                     [&](const auto& request) { return request.first == offset; });
    if (arrived || waiting || m_requested.count(offset) == 0 || m_requests_in_flight == 0) {
        return;
    }
    --m_requests_in_flight;
    const std::uint64_t left = m_file_size - offset;
    m_queue.emplace_back(offset, left < m_options.m_chunk_size ? static_cast<std::uint32_t>(left)
                                                               : m_options.m_chunk_size);
    SendQueuedNoLock();
}

void Downloader::OnChunkArrived(std::uint64_t) {
    if (!m_dictionary_read && m_file_info != nullptr) {
        const std::uint64_t head = m_file_size < kDictionaryBytes ? m_file_size : kDictionaryBytes;
        if (ChunksArrived(m_chunk_states, m_options.m_chunk_size, {0, head})) {
            m_dictionary_read = true;
            // A file without usable linearization data opens once it is all there.
            m_open_ranges = m_file_info->ReadDictionary(m_bytes.data(), head)
                                ? m_file_info->GetOpenRanges()
                                : std::vector<ByteRange>{{0, m_file_size}};
            for (const ByteRange& range : m_open_ranges) {
                RequestRange(range);
            }
        }
    }
    if (m_doc != nullptr) {
        PushDownloadState(*this, *m_doc);
    }
}

bool Downloader::IsReadyToOpen() const {
    if (!IsIncomplete()) {
        return true;
    }
    if (m_open_ranges.empty()) {
        return false;
    }
    for (const ByteRange& range : m_open_ranges) {
        if (!ChunksArrived(m_chunk_states, m_options.m_chunk_size, range)) {
            return false;
        }
    }
    return true;
}

void Downloader::AttachDocument(SDF::SDFDoc& doc) {
    m_doc = &doc;
    if (m_file_info != nullptr) {
        m_file_info->ReadHints(doc);
    }
    PushDownloadState(*this, doc);
}

std::uint32_t Downloader::AvailableAt(std::uint64_t position) {
    if (position >= m_file_size) {
        return 0;
    }
    const std::uint32_t chunk_size = m_options.m_chunk_size;
    if (chunk_size == 0) {
        ThrowBadChunkSize(262, "AvailableAt");
    }
    std::unique_lock<std::mutex> lock(m_request_mutex);
    std::uint64_t end = m_file_size;
    // Once every chunk is there, so is the rest of the file: no walk over the chunks.
    if (IsIncomplete()) {
        std::uint64_t chunk = position / chunk_size;
        if (m_chunk_states[static_cast<std::size_t>(chunk)] == 0) {
            AddRequestNoLock(chunk * chunk_size);
            lock.unlock();
            throw Common::FormatException("false", 271, kFile, "AvailableAt",
                                          "The bytes at %llu have not arrived yet",
                                          static_cast<unsigned long long>(position));
        }
        while (chunk + 1 < m_chunk_states.size() &&
               m_chunk_states[static_cast<std::size_t>(chunk + 1)] != 0) {
            ++chunk;
        }
        end = std::min<std::uint64_t>((chunk + 1) * chunk_size, m_file_size);
    }
    const std::uint64_t available = end - position;
    return available > std::numeric_limits<std::uint32_t>::max()
               ? std::numeric_limits<std::uint32_t>::max()
               : static_cast<std::uint32_t>(available);
}

DownloadWindow::DownloadWindow(Downloader& downloader)
    : BufFilter(true), m_downloader(downloader) {}

void DownloadWindow::OpenAt(std::uint64_t position) {
    mp_buf_begin = const_cast<std::uint8_t*>(m_downloader.BytesAt(0));
    mp_buf_end = mp_buf_begin + static_cast<std::size_t>(m_downloader.GetStreamSize());
    mp_window = mp_buf_begin + static_cast<std::size_t>(position);
    m_window_size = 0;
}

void DownloadWindow::Fill() {
    if (m_window_size == 0) {
        m_window_size =
            LimitedWindow(m_downloader, static_cast<std::uint64_t>(Tell()), m_read_limit);
    }
}

std::uint8_t* DownloadWindow::Begin() {
    Fill();
    return mp_window;
}

std::uint32_t DownloadWindow::Size() {
    Fill();
    return m_window_size;
}

std::uint64_t DownloadWindow::Consume(std::uint64_t n) {
    m_read_limit -= n;
    return BufFilter::Consume(n);
}

void DownloadWindow::SetReadLimit(std::uint64_t limit) {
    m_read_limit = limit;
    if (m_window_size > limit) {
        m_window_size = static_cast<std::uint32_t>(limit);
    }
}

void DownloadWindow::Seek(std::int64_t offset, Filters::Filter::SeekOrigin origin) {
    const std::int64_t size = static_cast<std::int64_t>(GetStreamSize());
    const std::optional<std::int64_t> base = Filters::SeekBase(origin, Tell(), size);
    if (!base || offset < -*base || offset > size - *base) {
        throw Common::FormatException("0 <= position <= size", 300, kFile, "Seek", "seek failed");
    }
    mp_window = mp_buf_begin + (*base + offset);
    m_window_size = 0;
}

std::int64_t DownloadWindow::Tell() {
    return mp_window - mp_buf_begin;
}

std::unique_ptr<Filters::Filter> DownloadWindow::CreateInputIterator() {
    return std::make_unique<DownloadReader>(m_downloader, static_cast<std::uint64_t>(Tell()));
}

void Downloader::AddRequestNoLock(std::uint64_t offset) {
    if (m_options.m_chunk_size == 0) {
        throw Common::FormatException("m_options.m_chunk_size != 0", 318, kFile, "AddRequestNoLock",
                                      "Chunk size must be non-zero base 2 value");
    }
    // The file's last chunk is as long as what is left of the file.
    const std::uint64_t left = offset < m_file_size ? m_file_size - offset : 0;
    const std::uint32_t size =
        left < m_options.m_chunk_size ? static_cast<std::uint32_t>(left) : m_options.m_chunk_size;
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
        {
            std::lock_guard<std::mutex> state(m_state_mutex);
            part.done = true;  // nothing to wait for: no signal
        }
        if (!outline) {
            TellNamesDone();
        }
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
        AddRequestNoLock(offset);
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
    {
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
    // A part found complete at its first request has no chunk left to arrive and tell it.
    TellNamesDone();
}

void Downloader::TellNamesDone() {
    if (m_doc != nullptr) {
        m_doc->MarkDownloadNamesDone();
    }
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
    if (downloader.IsNamesDone()) {
        doc.MarkDownloadNamesDone();
    }
}

std::unique_ptr<PDFDoc> OpenDownload(std::unique_ptr<Downloader> downloader) {
    if (downloader == nullptr || !downloader->IsReadyToOpen()) {
        throw Common::FormatException("downloader->IsReadyToOpen()", 330, kFile, "OpenDownload",
                                      "The first part of the download has not arrived");
    }
    Downloader& state = *downloader;
    RefCountedPtr<SDF::SDFDoc> doc(new SDF::SDFDoc(std::move(downloader), false));
    state.AttachDocument(*doc);
    return std::make_unique<PDFDoc>(doc);
}

Downloader* GetDownloader(const SDF::SDFDoc& doc) {
    return doc.IsProgressiveDownload() ? dynamic_cast<Downloader*>(doc.GetInputFilter()) : nullptr;
}

bool RequestNamesPart(const SDF::SDFDoc& doc) {
    Downloader* downloader = GetDownloader(doc);
    if (downloader == nullptr || !doc.IsDownloadIncomplete()) {
        return true;
    }
    {
        std::unique_lock<std::mutex> lock(downloader->GetRequestMutex());
        downloader->RequestNamesRange(lock);
    }
    return downloader->IsNamesDone();
}

bool RequestOutlinePart(const SDF::SDFDoc& doc) {
    Downloader* downloader = GetDownloader(doc);
    if (downloader == nullptr || !doc.IsDownloadIncomplete()) {
        return true;
    }
    {
        std::unique_lock<std::mutex> lock(downloader->GetRequestMutex());
        downloader->RequestNamesRange(lock);
        downloader->RequestOutlineRange(lock);
    }
    return downloader->IsNamesDone() && downloader->IsOutlineDone();
}

}  // namespace Download
}  // namespace PDF
}  // namespace qel
