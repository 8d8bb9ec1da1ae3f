// The custom-signature saves: a signature the caller computed, written into the reserved
// /Contents of a file that an earlier signing save prepared, nothing else moved.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "Filters/MultipleFilterAdaptor.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Private/IncrementalSave.h"
#include "SDF/SDFDoc.h"
#include "SDF/SDFDocSave.h"
#include "SDF/SignatureManager.h"

namespace qel {
namespace SDF {

namespace {

// The source name that exceptions raised here report. It is not this file's own path, so a search
// for a reported error has to go by the function name.
constexpr const char* kFile = "SDF/SDFDocImpl";
// The least room given to an in-memory save, in bytes.
constexpr std::uint32_t kBufferSize = 65536;
// Parents followed at most when the field's value is inherited.
constexpr int kMaxParentDepth = 64;
constexpr const char* kFileErrorPrefix =
    "An error occurred while trying to save the file.\n\tThe file might be locked, corrupt, or "
    "unavailable.\nDetailed error:\n\t";
constexpr const char* kMemoryErrorPrefix =
    "An error occurred while trying to save to memory buffer.\nDetailed error:\n\t";

// The field's value (/V), inherited from its parents; none without one.
Obj* FindSignatureDict(Obj* field) {
    // Parent links come from the file and may form a loop. The set stops the walk at the first
    // dictionary met twice, and the depth limit stops a long chain that never repeats.
    std::set<const Obj*> seen;
    for (int depth = 0; field != nullptr && ObjIsDict(field) && depth < kMaxParentDepth; ++depth) {
        if (!seen.insert(field->GetDirectObj(true)).second) {
            return nullptr;
        }
        // The nearest value wins: a field's own /V hides one on its parent, and whatever kind of
        // object it is ends the search. CheckedSignatureDict tests afterwards that it is a
        // dictionary.
        Obj* const value = field->FindObj(Name("V"));
        if (value != nullptr) {
            return value;
        }
        field = field->FindObj(Name("Parent"));
    }
    return nullptr;
}

// Raises unless the field has a signature dictionary; gives it.
Obj* CheckedSignatureDict(Obj* field_obj) {
    if (field_obj == nullptr || !ObjIsDict(field_obj)) {
        throw Common::FormatException("field_obj", 0, kFile, "SaveCustomSignature",
                                      "Invalid signature field.");
    }
    Obj* const digsig_dict_obj = FindSignatureDict(field_obj);
    if (!ObjIsDict(digsig_dict_obj)) {
        throw Common::FormatException("digsig_dict_obj", 0, kFile, "SaveCustomSignature",
                                      "Invalid digital signature dict.");
    }
    return digsig_dict_obj;
}

// The offset just after the "<" of the signature dictionary's /Contents in `source`.
std::uint64_t FindDigSigContents(Obj& signature, Filters::Filter& source) {
    // This looks at the loaded object, whereas the scan below looks at the bytes in the file. Both
    // must have the entry, since the signature goes into space that already exists there.
    if (signature.FindObj(Name("Contents")) == nullptr) {
        throw Common::FormatException("contents", 0, kFile, "FindDigSigContents",
                                      "Could not find Contents entry in digsig dictionary");
    }
    // The scan needs a file offset to start from, which only an indirect object in use has. In
    // other cases control falls through to the exception at the end.
    const Indirect* const holder = signature.GetIndirectObj();
    if (holder != nullptr && holder->GetState() == Indirect::e_in_use) {
        source.Seek(static_cast<std::int64_t>(holder->GetOffset()), Filters::Filter::e_begin);
        Filters::FilterReader reader(&source);
        static const char kKey[] = "/Contents";
        const std::size_t key_length = std::strlen(kKey);
        std::size_t matched = 0;
        bool spaced = false;
        // `position` is the offset of the next unread byte. If "/Contents <" begins at offset 200,
        // the key takes 200 to 208, the space 209 and the "<" 210, so the result is 211.
        std::uint64_t position = holder->GetOffset();
        for (int c = reader.Get(); c >= 0; c = reader.Get()) {
            ++position;
            if (matched < key_length) {
                matched = c == kKey[matched] ? matched + 1 : 0;
                continue;
            }
            if (c == '<') {
                return position;
            }
            // Between the key and the "<" one space is accepted. Any other byte, a second space
            // included, drops the match, so a longer key such as /ContentsX is passed over and the
            // search goes on.
            if (c == ' ' && !spaced) {
                spaced = true;
                continue;
            }
            matched = 0;
            spaced = false;
        }
    }
    // Reached when the holder has no usable offset or the data ends before a match. The scan does
    // not stop at the end of the object.
    throw Common::FormatException("false", 0, kFile, "FindDigSigContents",
                                  "Could not find position for writing signature");
}

// The offset just after the ">" that ends the hexadecimal digits from `start`.
std::uint64_t FindDigSigContentsEnd(Filters::Filter& source, std::uint64_t start) {
    source.Seek(static_cast<std::int64_t>(start), Filters::Filter::e_begin);
    Filters::FilterReader reader(&source);
    std::uint64_t position = start;
    // The loop has no end condition of its own: the end of the data gives a negative value, which
    // is no hexadecimal digit and so raises. White space between digits raises as well.
    for (int c = reader.Get();; c = reader.Get()) {
        ++position;
        if (c == '>') {
            return position;
        }
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) {
            throw Common::FormatException(
                "(c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')", 0,
                kFile, "FindDigSigContentsEnd", "Digsig Contents not a (terminated) hex string");
        }
    }
}

// Patches the signature into `output`, which holds the document's current bytes.
void CustomSigSaveImpl(DocImpl& doc, Filters::Filter& output, const std::uint8_t* signature,
                       std::size_t size, Obj& signature_dict) {
    // The offsets are found in the document's source, not in `output`, so they fit only if
    // `output` already holds an exact copy of it. Both callers run CopyCurrentBytes first for this
    // reason.
    std::unique_ptr<Filters::MultipleFilterAdaptor> source = CreateSourceReader(doc);
    const std::uint64_t start = FindDigSigContents(signature_dict, *source);
    const std::uint64_t end = FindDigSigContentsEnd(*source, start);
    // The range takes in both angle brackets. With "<" at offset 100 and four digits, `start` is
    // 101, the ">" is at 105 and `end` is 106, which gives a range of 6 bytes from 100.
    PatchSignatureContents(output, ByteRange(start - 1, static_cast<std::size_t>(end - start + 1)),
                           signature, size, false);
}

// The document's current bytes copied onto `output`.
void CopyCurrentBytes(DocImpl& doc, Filters::Filter& output) {
    std::unique_ptr<Filters::MultipleFilterAdaptor> source = CreateSourceReader(doc);
    Filters::CopyFilterData(*source, output, 0);
    output.Flush();
}

}  // namespace

void SaveCustomSignatureToPath(SDFDoc& doc, const std::uint8_t* signature, std::size_t size,
                               Obj* field, const UString& in_path) {
    // This test stands outside the try block, so its exception reaches the caller without the
    // file-error prefix. An invalid field is found inside it and does get the prefix.
    if (in_path.IsEmpty()) {
        throw Common::FormatException("!in_path.Empty()", 0, kFile, "SaveCustomSignatureToPath",
                                      "Cannot save to empty path");
    }
    DocImpl& impl = *doc.GetImpl();
    try {
        Obj* const signature_dict = CheckedSignatureDict(field);
        // The file is written by the callback, copy first and patch second. The dictionary was
        // checked before this call, so a bad field raises before any replacement of the file
        // starts.
        ReplaceFileWith(impl, in_path, 0, [&](Filters::Filter& output) {
            CopyCurrentBytes(impl, output);
            CustomSigSaveImpl(impl, output, signature, size, *signature_dict);
        });
        // The signature object is unloaded only after the save has succeeded, since what was
        // loaded no longer matches the /Contents just written.
        signature_dict->GetIndirectObj()->Unload();
    } catch (const Common::Exception& e) {
        // The caught message is passed as an argument and not as the format, so a percent sign in
        // it, for example from a file name, is not taken as a conversion.
        throw Common::FormatException("false", 0, kFile, "SaveCustomSignatureToPath", "%s%s",
                                      kFileErrorPrefix, e.GetMessage());
    } catch (...) {
        throw Common::FormatException("false", 0, kFile, "SaveCustomSignatureToPath",
                                      "An unknown exception encountered during the file save.");
    }
}

void SaveCustomSignatureToBuffer(SDFDoc& doc, const std::uint8_t* signature, std::size_t size,
                                 Obj* field, const std::uint8_t*& out_buf, std::size_t& out_size) {
    DocImpl& impl = *doc.GetImpl();
    try {
        Obj* const signature_dict = CheckedSignatureDict(field);
        // Small files still get 65536 bytes: a source of 10,000 bytes asks for 65536, one of
        // 200,000 for 200,000. The test below can fail only where size_t is narrower than 64 bits.
        const std::uint64_t buf_sz = std::max<std::uint64_t>(GetSourceSize(impl), kBufferSize);
        if (buf_sz > std::uint64_t(std::size_t(-1))) {
            throw Common::FormatException("buf_sz <= UInt64(size_t(-1))", 0, kFile,
                                          "SaveCustomSignatureToBuffer",
                                          "File is too large to save to memory on a 32 bit system");
        }
        // A memory filter's room is one block of at most 32 bits: a larger file asks for more
        // than a block holds, and its allocation fails before anything is copied.
        auto memory = std::make_unique<Filters::MemoryFilter>(
            static_cast<std::uint32_t>(std::min<std::uint64_t>(buf_sz, 0xFFFFFFFFu)), false);
        CopyCurrentBytes(impl, *memory);
        CustomSigSaveImpl(impl, *memory, signature, size, *signature_dict);
        memory->SetAsInputFilter();
        // The pointer and size have to be read before the filter is moved away. The caller gets no
        // copy: `out_buf` points into the filter that the document takes over below, so it must
        // not be freed and is good only while the document keeps that filter.
        out_buf = memory->GetBuffer();
        out_size = static_cast<std::size_t>(memory->GetStreamSize());
        signature_dict->GetIndirectObj()->Unload();
        impl.AttachInputFilter(std::move(memory));
    } catch (const Common::Exception& e) {
        throw Common::FormatException("false", 0, kFile, "SaveCustomSignatureToBuffer", "%s%s",
                                      kMemoryErrorPrefix, e.GetMessage());
    } catch (...) {
        throw Common::FormatException("false", 0, kFile, "SaveCustomSignatureToBuffer",
                                      "An unknown exception was encountered during the file save.");
    }
}

void SaveCustomSignatureToFilter(SDFDoc& doc, const std::uint8_t* signature, std::size_t size,
                                 Obj* field, Filters::Filter& output) {
    const std::uint8_t* bytes = nullptr;
    std::size_t length = 0;
    // Going through the buffer save has its side effect too: the document reads from the new
    // memory filter afterwards. That filter also keeps `bytes` alive for the write below. Errors
    // from writing to `output` arrive without the memory-save prefix.
    SaveCustomSignatureToBuffer(doc, signature, size, field, bytes, length);
    Filters::FilterWriter writer(&output);
    writer.WriteBuffer(bytes, length);
    writer.Flush();
}

}  // namespace SDF
}  // namespace qel
