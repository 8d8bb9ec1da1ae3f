// The bookkeeping of a progressive download: the chunks of the file that have arrived, the
// requests made and queued, and the signals when the outline part and the names part of a
// linearized file are complete. The transport (what the request function does), the delivery
// of arrived chunks and the source of the linearization information belong to the caller that
// makes a downloader; the program opens complete files and makes none.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace qel {

namespace SDF {
class SDFDoc;
}

namespace PDF {
namespace Download {

// A byte range of the file.
struct ByteRange {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// The source of the byte ranges of a linearized file's parts and of its page numbers.
class iLinearizationInfo {
public:
    virtual ~iLinearizationInfo() = default;
    virtual bool IsReady() const = 0;
    virtual ByteRange GetOutlineRange() const = 0;
    virtual ByteRange GetNamesRange() const = 0;
    virtual bool IsPageAvailable(std::int32_t page_number) const = 0;
    virtual std::uint32_t GetPageObjNum(std::int32_t page_number) const = 0;
};

class LinearDownloader {
public:
    // Adds to `chunks` the offsets (multiples of chunk_size) of the chunks of `range` whose
    // state is 0 (all of them without states). A range reaching past the states is reported
    // ("Download request goes beyond the end of the file") and cut at the last chunk. Raises
    // "Chunk size must be non-zero base 2 value" for a chunk size of 0.
    static void AddChunksFromRange(std::set<std::uint64_t>& chunks, ByteRange range,
                                   const std::vector<std::uint8_t>* states,
                                   std::uint32_t chunk_size);
};

class Downloader {
public:
    // Called as (user value 1, chunk offset, chunk size, user value 2, callback context).
    using RequestFunction = void (*)(void* user1, std::uint64_t offset, std::uint32_t size,
                                     void* user2, void* callback_context);
    // The most requests handed to the request function and not answered yet.
    static constexpr std::uint32_t kMaxRequestsInFlight = 8;

    struct Options {
        // A power of two.
        std::uint32_t m_chunk_size = 0;
    };

    // A file of `chunk_count` chunks, none arrived yet; `info` (not owned) may be none.
    Downloader(Options options, std::uint32_t chunk_count, RequestFunction request, void* user1,
               void* user2, iLinearizationInfo* info);

    // Requests one chunk unless it has arrived, was requested already or the download is
    // stopped: at once while fewer than kMaxRequestsInFlight are in flight, else into the
    // queue. The caller holds the request mutex. Raises "Chunk size must be non-zero base 2
    // value" for a chunk size of 0.
    void AddRequestNoLock(std::uint64_t offset, std::uint32_t size);
    // Requests the chunks of the outline (names) part not arrived yet; marks the part done when
    // none is missing. The caller holds `request_lock` on the request mutex; it is let go
    // while the linearization information is asked.
    void RequestOutlineRange(std::unique_lock<std::mutex>& request_lock);
    void RequestNamesRange(std::unique_lock<std::mutex>& request_lock);
    // Marks a part complete and signals the waiter: the outline part's signal waits until the
    // names part is complete too.
    void MarkOutlineRangeDone();
    void MarkNamesRangeDone();

    // Whether chunks are still missing.
    bool IsIncomplete() const { return m_chunks_received < m_chunk_states.size(); }
    // The object number of a page from the linearization information, kept once asked; 0
    // without the information, before it is ready, and for a page it does not name.
    std::uint32_t GetPageObjNum(std::int32_t page);
    // Whether the linearization information is ready and says the page has arrived.
    bool IsPageReceived(std::int32_t page) const;
    bool IsOutlineDone() const;
    bool IsNamesDone() const;
    // Whether the waiter was signalled for the part (the flags stay set).
    bool WasOutlineSignalled() const;
    bool WasNamesSignalled() const;

    std::mutex& GetRequestMutex() { return m_request_mutex; }
    std::uint32_t GetRequestsInFlight() const { return m_requests_in_flight; }
    const std::deque<std::pair<std::uint64_t, std::uint32_t>>& GetQueue() const { return m_queue; }
    // The receiving side's view of the states: a non-zero byte per arrived chunk.
    std::vector<std::uint8_t>& GetChunkStates() { return m_chunk_states; }
    void SetChunksReceived(std::uint32_t count) { m_chunks_received = count; }
    void Stop() { m_stopped = true; }

private:
    struct Part {
        std::set<std::uint64_t> chunks;
        bool done = false;
    };
    void RequestPart(std::unique_lock<std::mutex>& request_lock, bool outline);

    void* m_callback_context = nullptr;
    Options m_options;
    std::vector<std::uint8_t> m_chunk_states;
    std::uint32_t m_requests_in_flight = 0;
    std::uint32_t m_chunks_received = 0;
    bool m_stopped = false;
    RequestFunction m_request;
    void* m_user1;
    void* m_user2;
    std::set<std::uint64_t> m_requested;
    std::deque<std::pair<std::uint64_t, std::uint32_t>> m_queue;
    iLinearizationInfo* m_info;
    // Page numbers to the object numbers the information gave for them.
    std::map<std::int32_t, std::uint32_t> m_page_obj_nums;
    Part m_outline;
    Part m_names;
    mutable std::mutex m_state_mutex;
    bool m_pending_signal = false;
    std::mutex m_request_mutex;
    // The waiter.
    mutable std::mutex m_wait_mutex;
    std::condition_variable m_wait_condition;
    bool m_outline_signalled = false;
    bool m_names_signalled = false;
};

// Gives the document that reads the download the state of the download: complete once no chunk
// is missing; until then the pages that have not arrived, by the object numbers that the
// linearization information gives their page objects. The owner of the download calls it as
// chunks arrive. Pages are taken from 1 on up to the first the information does not name; a
// page object outside the document's object table is left out, and there are no more pages
// than entries in that table.
void PushDownloadState(Downloader& downloader, SDF::SDFDoc& doc);

}  // namespace Download
}  // namespace PDF
}  // namespace qel
