// What the saves ask of the document implementation: a new file identifier, whether anything
// changed, whether the next save must be a full one, and the pre-save font pass.
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "Common/SecureRandom.h"
#include "Crypto/MD5.h"
#include "Filters/FilterReader.h"
#include "Filters/FlateEncode.h"
#include "SDF/Dict.h"
#include "SDF/DocumentServices.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Private/DocImpl.h"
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
        Indirect* const entry = number < m_xref.GetSize() ? m_xref.GetEntry(number) : nullptr;
        if (entry == nullptr || entry->IsFree()) {
            continue;
        }
        Obj* const stream = entry->GetRefObj();
        if (stream == nullptr || !stream->IsStream()) {
            continue;
        }
        const Obj* const filter = stream->FindObj(Name(e_Filter));
        if (filter == nullptr || !filter->IsName() ||
            std::strcmp(filter->GetName(), "PNGCompress") != 0) {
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

}  // namespace SDF
}  // namespace qel
