/*
 * Saves a document by appending its changes to the bytes it was read from. ConfirmIncremental
 * settles the flags first, and HandOffUndoHistory relies on its result. IncrementalSaveImpl joins
 * a reader over the source bytes with an empty sink, lets the writer append to that, and only
 * afterwards writes to the output, which gets either the joined bytes from the start or just the
 * part behind the source. Everything turns on the source size, so GetSourceSize and
 * CreateSourceReader must agree on it. An exception while writing or copying rolls the save state
 * back and is passed on.
 */
#include "SDF/Private/IncrementalSave.h"

#include <cstring>
#include <memory>
#include <utility>

#include "Common/Exception.h"
#include "Filters/Filter.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "Filters/MultipleFilterAdaptor.h"
#include "Filters/StdFile.h"
#include "SDF/Dict.h"
#include "SDF/DocumentServices.h"
#include "SDF/Name.h"
#include "SDF/Private/CompressedSnapshotList.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Private/OriginalNumberReader.h"
#include "SDF/SaveFlags.h"
#include "SDF/SaveRollback.h"
#include "SDF/TempFile.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kFile = "SDF/SDFDocImpl";
constexpr const char* kRedactedKey = "QEL_REDACTED";
constexpr std::uint32_t kMemorySinkSize = 262144;
constexpr std::uint32_t kTempSinkBufferSize = 65536;

// GetSourceSize casts to MultipleFilterAdaptor on the strength of this name alone, so no other
// filter class may report the same name.
bool IsStitched(const Filters::Filter& filter) {
    return std::strcmp(filter.GetName(), "MultipleFilterAdaptor") == 0;
}

[[noreturn]] void RaiseUnexpectedSize() {
    throw Common::FormatException("seekable_sink_filter.Tell() == orig_file_size", 0, kFile,
                                  "IncrementalSaveImpl",
                                  "File is not the expected size: will not write");
}

// The sink that receives the update while it is written: a temporary file, or memory when the
// document keeps no data on disk.
struct Sink {
    // Null for a sink in memory; otherwise it holds the stream and path the filter is built on.
    std::unique_ptr<TempFile> m_file;
    std::unique_ptr<Filters::Filter> m_filter;
};

Sink MakeSink(DocImpl& doc) {
    Sink sink;
    if (doc.IsDiskCachingEnabled()) {
        sink.m_file = std::make_unique<TempFile>();
        OpenTempFile(*sink.m_file);
        sink.m_filter =
            std::make_unique<Filters::StdFile>(sink.m_file->m_stream, sink.m_file->m_path,
                                               Filters::StdFile::e_write_mode, kTempSinkBufferSize);
    } else {
        sink.m_filter = std::make_unique<Filters::MemoryFilter>(kMemorySinkSize, false);
    }
    return sink;
}

// False when the service is not installed or the document has no handle; the writer is then not
// asked to keep the original text of numbers.
bool HasCryptographicSignatures(DocImpl& doc) {
    const auto has_signatures = GetDocumentServices().m_has_cryptographic_signatures;
    return has_signatures != nullptr && doc.GetHandle() != nullptr &&
           has_signatures(*doc.GetHandle());
}

}  // namespace

// An output that cannot seek counts as empty, so a data-only save of a non-empty source fails the
// size check in IncrementalSaveImpl for such an output.
std::uint64_t GetOutputSize(Filters::Filter& output) {
    if (!output.CanSeek()) {
        return 0;
    }
    // Flushed first so that buffered bytes are part of the measured size; the old position is put
    // back afterwards.
    output.Flush();
    const std::int64_t position = output.Tell();
    output.Seek(0, Filters::Filter::e_end);
    const std::int64_t size = output.Tell();
    output.Seek(position, Filters::Filter::e_begin);
    return static_cast<std::uint64_t>(size);
}

// Changes the flags in place. For example, e_incremental_data_only alone on a document that can be
// appended to comes out with e_incremental added, while e_incremental together with e_prune_unused
// loses e_incremental.
void ConfirmIncremental(DocImpl& doc, std::uint32_t& flags) {
    // Removal of unused objects rewrites the file, as the writer does whenever it is asked; a
    // document without bytes of its own has nothing to append to.
    if (doc.IsFullSaveRequired() || doc.GetSaveState().m_never_bound ||
        doc.GetInputFilter() == nullptr ||
        (flags & (SaveFlags::e_linear_layout | SaveFlags::e_prune_unused)) != 0) {
        // A data-only caller expects just the appended part, which a full save cannot give, so the
        // request is refused instead of being downgraded.
        if ((flags & SaveFlags::e_incremental_data_only) != 0) {
            throw Common::FormatException("(flags & SDFDoc::e_incremental_data_only) == 0", 0,
                                          kFile, "ConfirmIncremental",
                                          "Full save required -- can't save incremental data "
                                          "only");
        }
        flags &= ~SaveFlags::e_incremental;
    } else if ((flags & SaveFlags::e_incremental_data_only) != 0) {
        flags |= SaveFlags::e_incremental;
    }
    // Tested after the block above, so a repaired document that needs a full save anyway has lost
    // e_incremental by now and passes.
    if (doc.HasRepairedXRef() && (flags & SaveFlags::e_incremental) != 0) {
        throw Common::FormatException(
            "!(HasRepairedXRef() && (flags & SDFDoc::e_incremental))", 0, kFile,
            "ConfirmIncremental",
            "Can not perform an incremental save on a document with a repaired XRef table. See "
            "HasRepairedXRef()\n");
    }
    if (doc.GetPrivateDict().HasKey(kRedactedKey)) {
        if ((flags & (SaveFlags::e_incremental_data_only | SaveFlags::e_incremental)) != 0) {
            throw Common::FormatException(
                "!(flags & (SDFDoc::e_incremental_data_only | SDFDoc::e_incremental))", 0, kFile,
                "ConfirmIncremental", "Cannot perform an incremental save on a redacted file");
        }
        // What was redacted may still be held by objects nothing refers to any more.
        flags |= SaveFlags::e_prune_unused;
    }
}

// As long as the key is present, ConfirmIncremental refuses an incremental save and adds
// e_prune_unused to a full one.
void ForgetRedaction(DocImpl& doc) {
    doc.GetPrivateDict().Erase(Name(kRedactedKey));
}

// Expects the flags as ConfirmIncremental leaves them: only e_incremental is tested, so
// e_incremental_data_only by itself would discard the history.
void HandOffUndoHistory(DocImpl& doc, std::uint32_t flags) {
    CompressedSnapshotList* const list = doc.GetSnapshotList();
    if (list == nullptr) {
        return;
    }
    if ((flags & SaveFlags::e_incremental) != 0) {
        list->RecordPendingSave();
    } else {
        list->DiscardHistory();
    }
}

std::uint64_t GetSourceSize(DocImpl& doc) {
    Filters::Filter* const input = doc.GetInputFilter();
    if (input == nullptr) {
        return 0;
    }
    // The snapshot list is asked first because the input may carry undo increments behind the
    // current state, and those must not count.
    if (doc.GetSnapshotList() != nullptr) {
        return doc.GetSnapshotList()->GetCurrentStateSize();
    }
    if (IsStitched(*input)) {
        return static_cast<Filters::MultipleFilterAdaptor*>(input)->GetTotalLength();
    }
    return input->GetStreamSize();
}

std::unique_ptr<Filters::MultipleFilterAdaptor> CreateSourceReader(DocImpl& doc) {
    Filters::Filter* const input = doc.GetInputFilter();
    if (input == nullptr) {
        return Filters::CreateMultipleFilterAdaptor(nullptr);
    }
    std::unique_ptr<Filters::MultipleFilterAdaptor> stitched =
        Filters::CreateMultipleFilterAdaptor(input->CreateInputIterator());
    if (doc.GetSnapshotList() != nullptr) {
        // Undo increments joined behind the bytes of the current state are no part of them.
        const std::uint64_t size = doc.GetSnapshotList()->GetCurrentStateSize();
        // Drops whole trailing parts while the rest still covers the current state, keeping at
        // least one part. With parts of 1000, 200 and 300 bytes and a state of 1100, the 300 go
        // because 1200 remain, and the 200 stay because 1000 would be too few.
        while (stitched->GetFilterCount() > 1 &&
               stitched->GetTotalLength() -
                       stitched->GetFilterLength(stitched->GetFilterCount() - 1) >=
                   size) {
            stitched->RemoveFilter(stitched->GetFilterCount() - 1);
        }
        const std::uint32_t last = stitched->GetFilterCount() - 1;
        // The last part may still reach past the state: in the example 1200 - 1100 = 100 bytes are
        // too many, so its 200 are cut to 100.
        if (stitched->GetTotalLength() > size) {
            stitched->SetFilterSize(
                last, stitched->GetFilterLength(last) - (stitched->GetTotalLength() - size));
        }
        stitched->Seek(0, Filters::Filter::e_begin);
    }
    return stitched;
}

void IncrementalSaveImpl(DocImpl& doc, Filters::Filter& output, std::uint32_t flags,
                         SaveProgressMonitor* progress, StringRef header) {
    const std::uint64_t orig_file_size = GetSourceSize(doc);
    const std::uint64_t output_size = GetOutputSize(output);
    const bool data_only = (flags & SaveFlags::e_incremental_data_only) != 0;
    // Bytes another writer added or cut are never overwritten or cut off.
    if (data_only && output_size != orig_file_size) {
        RaiseUnexpectedSize();
    }

    std::unique_ptr<Filters::MultipleFilterAdaptor> stitched = CreateSourceReader(doc);
    Sink sink = MakeSink(doc);
    // The writer sees one filter, the source bytes followed by the sink, so positions count from
    // the start of the source while new bytes land in the sink.
    stitched->PushBackSinkFilter(std::move(sink.m_filter));

    // A signed document keeps the text of the numbers it changes.
    OriginalNumberReader original_numbers;
    ObjWriteContext context;
    context.m_keep_original_numbers = HasCryptographicSignatures(doc) ? 1 : 0;
    // The context only points at the local reader, so it must not be kept beyond this function.
    context.m_original_numbers = &original_numbers;

    DocSaveState& state = doc.GetSaveState();
    SaveRollback rollback(doc, state);
    try {
        SaveToStreamImpl(doc, state, *stitched, flags | SaveFlags::e_incremental, progress, header,
                         &context);
        stitched->Flush();
        // The position after the flush is the end of the joined bytes: for a source of 5000 bytes,
        // 5000 means no update and 5600 means 600 new bytes.
        if (data_only && static_cast<std::uint64_t>(stitched->Tell()) == orig_file_size) {
            // Nothing was appended: the output is not touched at all.
            return;
        }
        // Runs once the update is complete and before the reader is made; the second flush brings
        // whatever it writes into the copy too.
        state.m_signatures.FinishPendingSignature(*stitched);
        stitched->Flush();
        std::unique_ptr<Filters::Filter> reader = stitched->CreateInputIterator();

        if (!data_only) {
            // An output of size 0, which includes one that cannot seek, skips the call.
            if (output_size > 0 && output.Truncate(0) != 0) {
                throw Common::FormatException("actual_file_size == 0", 0, kFile,
                                              "IncrementalSaveImpl",
                                              "Failed to truncate file -- does something hold a "
                                              "lock?");
            }
            output.Seek(0, Filters::Filter::e_begin);
            Filters::CopyFilterData(*reader, output, 0);
            output.Flush();
            return;
        }
        // Skips the bytes the output already holds, so just the update is copied behind them.
        reader->Seek(static_cast<std::int64_t>(orig_file_size), Filters::Filter::e_begin);
        output.Seek(0, Filters::Filter::e_end);
        // The first size check was made before the writer ran. The output may have changed since,
        // and the update would then land at the wrong offset.
        if (static_cast<std::uint64_t>(output.Tell()) != orig_file_size) {
            RaiseUnexpectedSize();
        }
        try {
            Filters::CopyFilterData(*reader, output, 0);
            output.Flush();
        } catch (...) {
            // The output holds the document's bytes again, nothing of the failed update.
            try {
                // A failure of this cut is swallowed so that the exception of the copy is the one
                // that reaches the caller.
                output.Truncate(orig_file_size);
            } catch (...) {
            }
            throw;
        }
    } catch (...) {
        // Failures of the writer and of the copy to the output both end here, before the caller
        // sees the exception.
        rollback.Restore();
        throw;
    }
}

}  // namespace SDF
}  // namespace qel
