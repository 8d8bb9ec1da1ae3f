// What the saves ask of the document implementation: a new file identifier, whether anything
// changed, whether the next save must be a full one, the pre-save font pass and the re-encoding
// of the images that image creation left for the save (private PNG form, JBIG2 queue).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "Common/Exception.h"
#include "Common/SecureRandom.h"
#include "Crypto/MD5.h"
#include "Filters/FilterReader.h"
#include "Filters/FlateEncode.h"
#include "Filters/JBIG2Encode.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/DocumentServices.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Reachability.h"
#include "SDF/SDFDoc.h"
#include "SDF/SecurityHandler.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kRedactedKey = "QEL_REDACTED";

void PutLittleEndian32(std::uint8_t* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// The stream object `number` of a list the document keeps (images to re-encode at save), or none
// when the entry is gone, free or no stream.
Obj* ListedStream(XRefTable& xref, std::uint32_t number) {
    Indirect* const entry = number < xref.GetSize() ? xref.GetEntry(number) : nullptr;
    if (entry == nullptr || entry->IsFree()) {
        return nullptr;
    }
    Obj* const stream = entry->GetRefObj();
    return stream != nullptr && stream->IsStream() ? stream : nullptr;
}

// Whether the stream's Filter is the single name `name`.
bool HasFilterName(const Obj& stream, const char* name) {
    const Obj* const filter = stream.FindObj(Name(e_Filter));
    return filter != nullptr && filter->IsName() && std::strcmp(filter->GetName(), name) == 0;
}

// Whether the image stream's samples are 1 bit of one component: a stencil mask, or 1 bit per
// component in DeviceGray or in a space of one component as the document services tell (without
// them only DeviceGray is known).
bool IsOneBitOneComponent(Obj& image) {
    const Obj* const bpc = image.FindObj(Name(e_BitsPerComponent));
    const Obj* const mask = image.FindObj(Name(e_ImageMask));
    if (mask != nullptr && mask->IsBool() && mask->GetBool()) {
        return bpc == nullptr || (bpc->IsNumber() && bpc->GetNumber() == 1);
    }
    if (bpc == nullptr || !bpc->IsNumber() || bpc->GetNumber() != 1) {
        return false;
    }
    const Obj* const space = image.FindObj(Name(e_ColorSpace));
    if (space != nullptr && space->IsName() && std::strcmp(space->GetName(), "DeviceGray") == 0) {
        return true;
    }
    const auto get_color_space = GetDocumentServices().m_get_image_color_space;
    return get_color_space != nullptr && get_color_space(image).m_components == 1;
}

// The whole positive number of the entry `key`, or 0.
std::int32_t PositiveWholeNumber(Obj& image, PredefinedNameId key) {
    const Obj* const entry = image.FindObj(Name(key));
    if (entry == nullptr || !entry->IsNumber()) {
        return 0;
    }
    const double value = entry->GetNumber();
    return value >= 1 && value <= 2147483647.0 && value == static_cast<std::int32_t>(value)
               ? static_cast<std::int32_t>(value)
               : 0;
}

// The image's samples, `length` bytes, or none when its data cannot be decoded or are shorter.
bool ReadSamples(Obj& image, std::size_t length, std::vector<std::uint8_t>& samples) {
    try {
        const std::unique_ptr<Filters::Filter> decoded = image.GetDecodedStream();
        Filters::FilterReader reader(decoded.get());
        samples.resize(length);
        std::size_t done = 0;
        while (done < length) {
            const std::size_t piece = std::min<std::size_t>(length - done, 65536);
            const std::uint32_t n =
                reader.Read(samples.data() + done, static_cast<std::uint32_t>(piece));
            if (n == 0) {
                return false;
            }
            done += n;
        }
        return true;
    } catch (const Common::Exception&) {
        return false;
    }
}

}  // namespace

void DocImpl::MakeFileID(std::uint8_t out[16]) {
    std::uint8_t block[256] = {};
    const auto now = static_cast<std::uint32_t>(std::time(nullptr));
    PutLittleEndian32(block, m_xref.GetSize());
    PutLittleEndian32(block + 4,
                      static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(this)));
    PutLittleEndian32(block + 8, now);
    GenerateSecureRandomBytes(block + 12, 80);
    PutLittleEndian32(block + 92, now);
    Crypto::Md5Digest::Digest(block, sizeof(block), out);
}

bool DocImpl::IsFullSaveRequired() const {
    if (m_security_handler != nullptr) {
        return m_security_handler->IsModified();
    }
    if (m_input_security_handler != nullptr) {
        return true;
    }
    return m_private_dict->HasKey(kRedactedKey);
}

bool DocImpl::IsModified() const {
    if (m_security_handler != nullptr) {
        if (m_security_handler->IsModified()) {
            return true;
        }
    } else if (m_input_security_handler != nullptr || m_private_dict->HasKey(kRedactedKey)) {
        return true;
    }
    for (std::uint32_t i = 0; i < m_xref.GetSize(); ++i) {
        const Indirect* entry = m_xref.GetEntry(i);
        if (entry != nullptr && entry->IsChanged()) {
            return true;
        }
    }
    return false;
}

void DocImpl::FinalizeFonts() {
    const auto finalize_fonts = GetDocumentServices().m_finalize_fonts;
    if (finalize_fonts != nullptr && m_handle != nullptr) {
        finalize_fonts(*m_handle);
    }
}

void DocImpl::EncodePNGCompressImages() {
    std::vector<std::uint32_t> images;
    images.swap(m_png_compress_images);
    for (const std::uint32_t number : images) {
        Obj* const stream = ListedStream(m_xref, number);
        if (stream == nullptr || !HasFilterName(*stream, "PNGCompress")) {
            continue;
        }
        const std::unique_ptr<Filters::Filter> decoded = stream->GetDecodedStream();
        Filters::FilterReader reader(decoded.get());
        std::vector<std::uint8_t> samples;
        std::uint8_t piece[4096];
        for (std::uint32_t n = reader.Read(piece, sizeof piece); n != 0;
             n = reader.Read(piece, sizeof piece)) {
            samples.insert(samples.end(), piece, piece + n);
        }
        stream->Erase(Name(e_DecodeParms));
        stream->SetStreamData(samples.data(), samples.size(),
                              std::make_unique<Filters::FlateEncode>(nullptr, 9, 4096));
    }
}

void DocImpl::EncodeJBIG2Images() {
    if (m_handle == nullptr) {
        return;
    }
    SDFDoc::JBIG2Queue& queue = m_handle->GetJBIG2Queue();
    // Settings of symbol coding, which lossless generic regions do not use: kept in range for
    // the document, they choose nothing here.
    queue.m_threshold = queue.m_threshold > 0.9    ? 0.9
                        : queue.m_threshold >= 0.4 ? queue.m_threshold
                                                   : 0.4;
    queue.m_share_pages = std::max(queue.m_share_pages, std::int32_t{1});
    std::vector<std::uint32_t> images;
    images.swap(queue.m_images);
    // Each group of at most m_share_pages coded images shares one JBIG2Globals stream; lossless
    // generic regions define no symbols, so the globals hold no segment.
    Obj* globals = nullptr;
    std::int32_t in_group = 0;
    for (const std::uint32_t number : images) {
        Obj* const stream = ListedStream(m_xref, number);
        if (stream == nullptr || !IsOneBitOneComponent(*stream) ||
            HasFilterName(*stream, "JBIG2Decode")) {
            continue;
        }
        const std::int32_t width = PositiveWholeNumber(*stream, e_Width);
        const std::int32_t height = PositiveWholeNumber(*stream, e_Height);
        const std::uint64_t row_size = (static_cast<std::uint64_t>(width) + 7) / 8;
        const std::uint64_t length = row_size * static_cast<std::uint64_t>(height);
        std::vector<std::uint8_t> samples;
        if (width == 0 || height == 0 || length > kMaxJBIG2Samples ||
            !ReadSamples(*stream, static_cast<std::size_t>(length), samples)) {
            continue;
        }
        // The samples go in as they are (1 white): the encoder inverts them into JBIG2's sense
        // (1 black) and readers invert the decoded page back, so no Decode entry is needed.
        const std::vector<std::uint8_t> coded = Filters::EncodeJBIG2Page(
            samples.data(), width, height, static_cast<std::size_t>(row_size));
        // The Flate data the image was queued with stay where they are shorter than the coding
        // (its globals hold nothing): a small or noisy image can code larger, and the save would
        // grow.
        if (stream->GetRawStreamLength() < coded.size()) {
            continue;
        }
        if (in_group == 0) {
            globals = m_handle->CreateIndirectStream(nullptr, 0);
        }
        in_group = (in_group + 1) % queue.m_share_pages;
        // The coding becomes a new stream with a copy of every entry of the image's dictionary,
        // which then takes the image's number, so that every reference reaches it; the number
        // that holds the old data afterwards is freed. Retired rather than deleted, the old
        // value stays readable to a handle that still holds it.
        Obj* const coded_stream = m_handle->CreateIndirectStream(coded.data(), coded.size());
        for (DictIterator entry = stream->DictBegin(); entry.HasNext(); entry.Next()) {
            if (std::strcmp(entry.Key()->GetName(), "Length") != 0) {
                coded_stream->Put(*entry.Key(), entry.Value()->Clone());
            }
        }
        coded_stream->PutNameForKeyId(e_Filter, "JBIG2Decode");
        coded_stream->PutDict("DecodeParms")->Put(Name(e_JBIG2Globals), globals);
        const std::uint32_t old_data = coded_stream->GetObjNum();
        Swap(number, old_data);
        RetireObject(*this, *GetObj(old_data));
    }
}

}  // namespace SDF
}  // namespace qel
