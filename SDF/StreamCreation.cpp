// Writing new stream data: new indirect streams and replaced data of existing ones.
#include <cstring>
#include <memory>

#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "Common/RefCountedBuffer.h"
#include "Common/StringRef.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "Filters/StdFile.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/FileStream.h"
#include "SDF/Name.h"
#include "SDF/Number.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kFile = "SDF/SDFDoc";

// "Filter" for an encoder chain: the decode name of a single filter, or an array that lists the
// decode names from the last filter of the chain to the first.
void PutFilterEntry(FileStream& stream, Filters::Filter& encoder) {
    // Nothing attached means a single filter, for which a plain name is enough.
    if (encoder.GetAttachedFilter() == nullptr) {
        stream.PutNameForKeyId(e_Filter, encoder.GetDecodeName());
        return;
    }
    Array* names = stream.PutArrayForKeyId(e_Filter);
    // Data enters at `encoder` and leaves from the last filter, so a reader must undo the last one
    // first. Inserting at index 0 gives that order: Flate with ASCII85 attached becomes
    // [ASCII85Decode FlateDecode].
    for (Filters::Filter* filter = &encoder; filter != nullptr;
         filter = filter->GetAttachedFilter()) {
        // The unique_ptr keeps the name until Insert has returned, so it is not leaked if Insert
        // throws.
        std::unique_ptr<Name> name = std::make_unique<Name>(filter->GetDecodeName());
        names->Insert(0, name.get());
        name.release();
    }
}

void PutLength(FileStream& stream, std::uint64_t length) {
    Obj* existing = stream.GetStreamDict().FindObj(Name(e_Length));
    // Only a direct number is changed in place. An indirect one may be referred to from elsewhere,
    // so it keeps its value and the entry is put anew.
    if (existing != nullptr && !existing->IsIndirect() && existing->IsNumber()) {
        existing->SetNumber(static_cast<double>(length));
        return;
    }
    stream.PutNumberForKeyId(e_Length, static_cast<double>(length));
}

[[noreturn]] void ThrowWrongObjectType(const char* condition, std::int32_t line) {
    throw Common::FormatException(condition, line, kFile, "CreateIndirectHelper",
                                  "Wrong object type");
}

}  // namespace

Obj* SDFDoc::CreateIndirectStream(const std::uint8_t* data, std::size_t length,
                                  std::unique_ptr<Filters::Filter> encoder) {
    std::unique_ptr<Dict> dict = std::make_unique<Dict>();
    return CreateIndirectHelper(nullptr, data, length, encoder, dict, nullptr);
}

Obj* SDFDoc::CreateIndirectStream(Filters::Filter& source,
                                  std::unique_ptr<Filters::Filter> encoder) {
    std::unique_ptr<Dict> dict = std::make_unique<Dict>();
    return CreateIndirectHelper(&source, nullptr, 0, encoder, dict, nullptr);
}

Obj* SDFDoc::CreateIndirectStream(Filters::FilterReader& reader, std::unique_ptr<Dict> dict) {
    // What the reader has taken from its filter is the filter's business again.
    reader.Flush();
    if (dict == nullptr) {
        dict = std::make_unique<Dict>();
    }
    // Left null, so the bytes are stored just as the reader's filter delivers them.
    std::unique_ptr<Filters::Filter> encoder;
    return CreateIndirectHelper(reader.GetFilter(), nullptr, 0, encoder, dict, nullptr);
}

// The steps depend on their order: open the target, note where the data starts, tie the stream
// object to that offset, write through the encoder chain, then measure the result and store the
// length. `encoder` and `dict` come by reference because they are used up here: the stream takes
// the dictionary, and the target joins the chain or becomes it.
Obj* SDFDoc::CreateIndirectHelper(Filters::Filter* source, const std::uint8_t* data,
                                  std::size_t length, std::unique_ptr<Filters::Filter>& encoder,
                                  std::unique_ptr<Dict>& dict, Obj* obj_to_update) {
    DocImpl& doc = *m_impl;
    const bool on_disk = doc.IsDiskCachingEnabled();
    std::unique_ptr<Filters::Filter> target;
    Filters::MemoryFilter* memory = nullptr;
    if (on_disk) {
        target = doc.OpenTempStdFile();
        // New data goes after whatever the temporary file already holds, so offsets given to
        // earlier streams stay valid.
        target->Seek(0, Filters::Filter::e_end);
        Filters::FilterWriter head(target.get());
        head.WriteString(StringRef("stream\r"));
        // The marker must have reached the file before Tell is called below. In a file of 1000
        // bytes the 7 bytes of "stream\r" put the start at 1007.
        head.Flush();
    } else {
        // Capped so that the cast cannot wrap: a length of 0x100000010 would otherwise become 16.
        // Data from a source filter comes with length 0, as its size is not known beforehand.
        const std::uint32_t capacity =
            length < 0xFFFFF000u ? static_cast<std::uint32_t>(length) : 0xFFFFF000u;
        auto memory_target = std::make_unique<Filters::MemoryFilter>(capacity, false);
        memory = memory_target.get();
        target = std::move(memory_target);
    }
    const std::int64_t start = target->Tell();

    FileStream* stream = nullptr;
    Indirect* indirect = nullptr;
    if (obj_to_update != nullptr) {
        if (!obj_to_update->IsStream() || !obj_to_update->IsIndirect()) {
            ThrowWrongObjectType("obj_to_update->IsStream() && obj_to_update->IsIndirect ()", 97);
        }
        indirect = obj_to_update->GetIndirectObj();
        // A new data offset can be set on a FileStream only, so any other stream class is refused
        // before the object is changed.
        stream = dynamic_cast<FileStream*>(indirect->GetRefObj());
        if (stream == nullptr) {
            ThrowWrongObjectType("fstm_obj && stm_obj", 102);
        }
        stream->SetNewDataOffset(static_cast<std::uint64_t>(start));
    } else {
        auto created =
            std::make_unique<FileStream>(dict.get(), static_cast<std::uint64_t>(start), 0, 0);
        // Given up only after the FileStream exists and has taken the dictionary over; `created`
        // is likewise released only after AddObj has returned.
        dict.release();
        created->SetNewDataOffset(static_cast<std::uint64_t>(start));
        indirect = doc.AddObj(created.get());
        stream = created.release();
    }
    indirect->SetDirty(true, nullptr);

    // `target` is moved away below, yet its position is still needed. The pointer stays valid
    // because `encoder` owns the target, directly or through the chain, until after this call.
    Filters::Filter* target_filter = target.get();
    if (encoder != nullptr) {
        // Written before the target is attached, since PutFilterEntry walks the whole chain and
        // would otherwise list the target as a filter.
        PutFilterEntry(*stream, *encoder);
        encoder->GetLastAttachedFilter()->AttachFilter(std::move(target));
    } else {
        // Without an encoder the data is stored as it comes; an entry left from the caller's
        // dictionary or from replaced data would make readers decode it.
        stream->Erase(Name(e_Filter));
        encoder = std::move(target);
    }
    Filters::FilterWriter writer(encoder.get());
    // With neither data nor source nothing is written, and the stream is empty with length 0.
    if (data != nullptr) {
        writer.WriteBuffer(data, length);
    } else if (source != nullptr) {
        Filters::FilterReader reader(source);
        writer.WriteFilter(reader);
    }
    // Flushed before the position is read, so that bytes still held in the writer are counted in
    // the length.
    writer.FlushBuffer();

    // This is the encoded size as it arrived at the target, not the size of the input.
    const std::uint64_t written = static_cast<std::uint64_t>(target_filter->Tell() - start);
    PutLength(*stream, written);
    if (on_disk) {
        // Written straight to the target, past the encoders, and after the length was taken, so
        // the marker is neither encoded nor counted.
        Filters::FilterWriter tail(target_filter);
        tail.WriteString(StringRef("\rendstream\r"));
        tail.Flush();
    } else {
        const std::uint32_t size = static_cast<std::uint32_t>(written);
        // The memory filter goes away with `encoder`, so the bytes are copied into a buffer that
        // the stream keeps. A null buffer counts as a failure only when there are bytes to hold.
        RefCountedPtr<RefCountedBuffer> bytes = RefCountedBuffer::Create(size);
        if (!bytes && size != 0) {
            throw Common::BadAllocException("bytes", 137, kFile, "CreateIndirectHelper",
                                            "Bad Allocation");
        }
        if (size != 0) {
            std::memcpy(bytes->Data(), memory->GetBuffer(), size);
        }
        stream->SetNewDataInMemory(std::move(bytes));
    }
    return indirect;
}

}  // namespace SDF
}  // namespace qel
