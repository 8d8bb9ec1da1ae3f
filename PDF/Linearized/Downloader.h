// A progressive download: the input filter that a document reads a linearized file from while
// the file is still arriving in fixed-size chunks. The caller supplies the transport (the request
// function) and delivers each chunk it asked for (ReceiveChunk); the downloader keeps the chunks
// that have arrived, the requests made and queued, and the signals when the outline part and the
// names part of the file are complete, and reads the file's linearization data to know what a
// page needs. The program opens complete files and makes none.
//
// Use:
//   auto download = std::make_unique<Downloader>(Downloader::Options{65536}, size, request,
//                                                user1, user2);
//   Downloader& state = *download;
//   state.Start();
//   ... deliver every requested chunk with state.ReceiveChunk(...), or report a transfer that
//   failed with state.ReportFailedChunk(offset), until state.IsReadyToOpen()
//   std::unique_ptr<PDFDoc> doc = OpenDownload(std::move(download));
//   ... go on delivering; the document shows each page once its bytes are there.
// The document owns the downloader from the open on: `state` stays valid as long as the
// document lives (after a save too) and no longer. A save is refused while chunks are missing;
// once saved, the document reads the file it wrote and chunks delivered again are ignored.
// Deliveries and the use of the document must not overlap: the caller delivers on the
// document's thread or holds the document while it delivers. Reading bytes that have not
// arrived requests their chunk and raises "The bytes at %llu have not arrived yet".
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "Filters/BufFilter.h"

namespace qel {

namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {
class PDFDoc;
namespace Download {

class FileLinearization;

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

class Downloader;

// The input filter over a downloader's arrived bytes, with a position and a read limit of its
// own: the downloader itself and every reader it makes (CreateInputIterator). A window reaches
// up to the next missing chunk; reading at a missing chunk requests it and raises.
class DownloadWindow : public Filters::BufFilter {
public:
    std::uint8_t* Begin() override;
    std::uint32_t Size() override;
    std::uint64_t Consume(std::uint64_t n) override;
    void SetReadLimit(std::uint64_t limit) override;
    void Flush() override {}
    bool CanSeek() const override { return true; }
    // Raises "seek failed" for a target outside the file.
    void Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Tell() override;
    // A reader of the same bytes at this filter's position.
    std::unique_ptr<Filters::Filter> CreateInputIterator() override;
    std::uint32_t Process() override { return 0; }

protected:
    // A reader of `downloader`'s bytes, which reads nothing until OpenAt.
    explicit DownloadWindow(Downloader& downloader);
    // Makes the downloader's bytes the buffer, with an empty window at `position`.
    void OpenAt(std::uint64_t position);

private:
    // Asks the downloader for the window at the position when there is none.
    void Fill();

    Downloader& m_downloader;
    // Bytes the filter may still deliver; all bits set: no limit.
    std::uint64_t m_read_limit = ~std::uint64_t{0};
};

class Downloader : public DownloadWindow {
public:
    // Called as (user value 1, chunk offset, chunk size, user value 2, callback context), with
    // the request mutex held: it starts the transfer and returns; the chunk is delivered later
    // through ReceiveChunk, not from within the call.
    using RequestFunction = void (*)(void* user1, std::uint64_t offset, std::uint32_t size,
                                     void* user2, void* callback_context);
    // The most requests handed to the request function and not answered yet.
    static constexpr std::uint32_t kMaxRequestsInFlight = 8;

    struct Options {
        // A power of two.
        std::uint32_t m_chunk_size = 0;
    };

    // A file of `file_size` bytes, none arrived yet, whose linearization data the downloader
    // reads from the file. Raises "Chunk size must be non-zero base 2 value" for a chunk size
    // that is no power of two and "The file is too large to download" for a file this process
    // cannot hold in memory.
    Downloader(Options options, std::uint64_t file_size, RequestFunction request, void* user1,
               void* user2);
    // A file of `chunk_count` chunks, none arrived yet, whose linearization information is
    // `info` (not owned; may be none).
    Downloader(Options options, std::uint32_t chunk_count, RequestFunction request, void* user1,
               void* user2, iLinearizationInfo* info);
    ~Downloader() override;

    // Requests the chunks that hold the linearization dictionary (the first 1024 bytes).
    void Start();
    // Delivers the chunk at `offset` that the request function asked for: `size` is the chunk
    // size, less for the last chunk of the file. Sends the next queued request, completes the
    // parts whose last chunk this is and tells the document the new state. Once the
    // linearization dictionary is there, the chunks the open needs are requested (the whole
    // file when it is not linearized). A chunk that is no chunk of the file, or of a wrong
    // size, raises "Bad chunk"; one delivered again is ignored.
    void ReceiveChunk(std::uint64_t offset, const std::uint8_t* bytes, std::uint32_t size);
    // Tells that the transfer the request function started for the chunk at `offset` failed:
    // its request no longer counts as in flight, and the chunk is asked for again behind the
    // requests waiting. A chunk that is no chunk of the file raises "Bad chunk"; one that has
    // arrived, was not handed to the request function or is still waiting is ignored.
    void ReportFailedChunk(std::uint64_t offset);
    // Whether the bytes the open reads have arrived: the first page's part, the hint stream and
    // the main cross-reference data of a linearized file, every chunk of any other.
    bool IsReadyToOpen() const;
    // The document opened over this downloader (OpenDownload), none before.
    SDF::SDFDoc* GetDocument() const { return m_doc; }

    // The input filter over the file's arrived bytes (the window at the document's position).
    const char* GetName() const override { return "LinearDownloader"; }
    std::uint64_t GetStreamSize() override { return m_file_size; }
    // The arrived bytes from `position` up to the next missing chunk, at most 4 GiB - 1 (0 at
    // the end of the file). A missing chunk at `position` is requested and raises.
    std::uint32_t AvailableAt(std::uint64_t position);
    const std::uint8_t* BytesAt(std::uint64_t position) const { return m_bytes.data() + position; }

    // Requests the chunk at `offset` (the last one as long as what is left of the file) unless it
    // has arrived, was requested already or the download is
    // stopped: at once while fewer than kMaxRequestsInFlight are in flight, else into the
    // queue. The caller holds the request mutex. Raises "Chunk size must be non-zero base 2
    // value" for a chunk size of 0.
    void AddRequestNoLock(std::uint64_t offset);
    // Requests the chunks of the outline (names) part not arrived yet; marks the part done when
    // none is missing. The caller holds `request_lock` on the request mutex; it is let go
    // while the linearization information is asked.
    void RequestOutlineRange(std::unique_lock<std::mutex>& request_lock);
    void RequestNamesRange(std::unique_lock<std::mutex>& request_lock);
    // Marks a part complete and signals the waiter: the outline part's signal waits until the
    // names part is complete too. The document is told when the names part is complete.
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
    friend std::unique_ptr<PDFDoc> OpenDownload(std::unique_ptr<Downloader> downloader);
    struct Part {
        std::set<std::uint64_t> chunks;
        bool done = false;
    };
    void RequestPart(std::unique_lock<std::mutex>& request_lock, bool outline);
    // Requests the chunks of the range that have not arrived.
    void RequestRange(ByteRange range);
    // What the arrival of the chunk at `offset` completes.
    void OnChunkArrived(std::uint64_t offset);
    // Whether `offset` starts a chunk of the file.
    bool IsChunkOffset(std::uint64_t offset) const;
    // Hands queued requests whose chunks are still missing to the request function while
    // fewer than kMaxRequestsInFlight are in flight. The caller holds the request mutex.
    void SendQueuedNoLock();
    // Tells the document (if any) that the names part is complete.
    void TellNamesDone();
    void AttachDocument(SDF::SDFDoc& doc);

    std::uint64_t m_file_size = 0;
    // The file's bytes; those of missing chunks are zero.
    std::vector<std::uint8_t> m_bytes;
    std::unique_ptr<FileLinearization> m_file_info;
    bool m_dictionary_read = false;
    // The ranges the open reads (empty until the linearization dictionary has been read).
    std::vector<ByteRange> m_open_ranges;
    SDF::SDFDoc* m_doc = nullptr;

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
// linearization information gives their page objects; and once the names part is done, that it
// is. The downloader calls it after every chunk that arrives once the document is open. Pages
// are taken from 1 on up to the first the information does not name; a
// page object outside the document's object table is left out, and there are no more pages
// than entries in that table.
void PushDownloadState(Downloader& downloader, SDF::SDFDoc& doc);

// Opens the document over a downloader whose open bytes have arrived (IsReadyToOpen); the
// document owns it from then on. Raises "The first part of the download has not arrived" before
// (the downloader is then destroyed), and what the open raises for a file it cannot read.
std::unique_ptr<PDFDoc> OpenDownload(std::unique_ptr<Downloader> downloader);

// The downloader of a document opened over one, else none.
Downloader* GetDownloader(const SDF::SDFDoc& doc);
// While the document's download is incomplete: requests the names part (the outline part too
// when `outline`; the names part first) unless it has arrived, and answers whether it has. True
// for every other document.
bool RequestNamesPart(const SDF::SDFDoc& doc);
bool RequestOutlinePart(const SDF::SDFDoc& doc);

}  // namespace Download
}  // namespace PDF
}  // namespace qel
