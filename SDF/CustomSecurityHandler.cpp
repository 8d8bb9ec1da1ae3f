/*
 * Implements a security handler that identifies itself by a numbered /Filter name and the crypt
 * handler that does its encryption. The security handler sets its one password at construction and
 * again on request, and hands its identifier to the crypt handlers it creates, because the
 * identifier is part of their scrambling key. The crypt handler builds a chain of three filters
 * for each stream. Strings take the same chain through ReadThrough, so both kinds of data share
 * one format.
 */
#include "SDF/CustomSecurityHandler.h"

#include <utility>

#include "Common/StringPrintf.h"
#include "Filters/AESDecryptFilter.h"
#include "Filters/AESEncryptFilter.h"
#include "Filters/FilterReader.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "Filters/VortiqCustomDecryptFilter.h"
#include "SDF/Obj.h"

namespace qel {
namespace SDF {

namespace {

// The buffer of the scrambling filter.
constexpr std::uint32_t kScrambleBufferBytes = 4096;

// The bytes that `filter` yields when it reads `bytes` from a memory filter.
template <class tMakeFilter>
void ReadThrough(FlexVector<std::uint8_t>& bytes, tMakeFilter make_filter) {
    // The flush has to come before the switch to input, so that the chain reads everything the
    // writer was given. `bytes` is replaced only by the final swap, so an exception on the way
    // leaves the caller's string as it was.
    auto memory = std::make_unique<Filters::MemoryFilter>(bytes.GetCount(), false);
    Filters::FilterWriter writer(memory.get());
    writer.WriteBuffer(bytes.GetData(), bytes.GetCount());
    writer.Flush();
    memory->SetAsInputFilter();
    std::unique_ptr<Filters::Filter> filter = make_filter(std::move(memory));
    Filters::FilterReader reader(filter.get());
    FlexVector<std::uint8_t> out;
    Filters::ReadFilterToVector(reader, out, 1024);
    bytes.Swap(out);
}

}  // namespace

VortiqCustomSecurityHandler::VortiqCustomSecurityHandler(std::uint32_t identifier,
                                                         const UString& password)
    : StdSecurityHandler(4), m_identifier(identifier), m_password_text(password) {
    m_filter_name = CustomFilterName(identifier);
    InitPassword(password);
}

// Identifier 7 gives "QEL_Custom7". The cast makes the argument match %u in the variadic call.
std::string VortiqCustomSecurityHandler::CustomFilterName(std::uint32_t identifier) {
    return StringPrintf("QEL_Custom%u", static_cast<unsigned>(identifier));
}

bool VortiqCustomSecurityHandler::RequestCredentials(std::uint32_t /*permission*/) {
    if (m_password_text.IsEmpty()) {
        return false;
    }
    // Returning true says only that the kept password was set again, not that it opens the
    // document.
    InitPassword(m_password_text);
    return true;
}

Obj* VortiqCustomSecurityHandler::FillEncryptDict(SDFDoc& doc) {
    // The base class fills the dictionary first, so that the two entries put below replace its /V
    // and /Filter and not the other way round. A null dictionary is passed on unchanged.
    Obj* dict = StdSecurityHandler::FillEncryptDict(doc);
    if (dict != nullptr) {
        dict->PutNumberForKeyId(e_V, m_identifier);
        dict->PutNameForKeyId(e_Filter, m_filter_name.c_str());
    }
    return dict;
}

std::unique_ptr<SecurityHandler> VortiqCustomSecurityHandler::Clone() const {
    return std::make_unique<VortiqCustomSecurityHandler>(*this);
}

std::unique_ptr<CryptHandler> VortiqCustomSecurityHandler::CreateCustomCryptHandler(
    const std::uint8_t* key) const {
    // The crypt handler must get this handler's identifier: another value would give another
    // scrambling key and unreadable data.
    return std::make_unique<VortiqCustomCryptHandler>(key, m_identifier);
}

VortiqCustomCryptHandler::VortiqCustomCryptHandler(const std::uint8_t* key,
                                                   std::uint32_t identifier)
    : AESV3CryptHandler(6, key), m_identifier(identifier) {}

std::unique_ptr<Filters::Filter> VortiqCustomCryptHandler::CreateEncryptFilter(
    std::unique_ptr<Filters::Filter> source, std::uint32_t obj_num, std::uint16_t /*gen_num*/) {
    // The filters pull from one another, so the innermost one, RC4, touches the plain bytes first
    // and AES, the outermost, last. With object number 12 and identifier 5 the scrambling key is
    // 12 XOR 5 = 9. CreateDecryptFilter must use the same value and buffer size.
    std::unique_ptr<Filters::Filter> rc4 = MakeRC4Filter(std::move(source), m_key.data(), 32);
    auto scrambled = std::make_unique<Filters::VortiqCustomDecryptFilter>(
        std::move(rc4), obj_num ^ m_identifier, kScrambleBufferBytes);
    return std::make_unique<Filters::AESEncryptFilter>(std::move(scrambled), m_key.data(), 32);
}

std::unique_ptr<Filters::Filter> VortiqCustomCryptHandler::CreateDecryptFilter(
    std::unique_ptr<Filters::Filter> source, std::uint32_t obj_num, std::uint16_t /*gen_num*/) {
    auto aes = std::make_unique<Filters::AESDecryptFilter>(std::move(source), m_key.data(), 32);
    auto scrambled = std::make_unique<Filters::VortiqCustomDecryptFilter>(
        std::move(aes), obj_num ^ m_identifier, kScrambleBufferBytes);
    return MakeRC4Filter(std::move(scrambled), m_key.data(), 32);
}

void VortiqCustomCryptHandler::EncryptString(FlexVector<std::uint8_t>& bytes, std::uint32_t obj_num,
                                             std::uint16_t gen_num) {
    ReadThrough(bytes, [&](std::unique_ptr<Filters::Filter> memory) {
        return CreateEncryptFilter(std::move(memory), obj_num, gen_num);
    });
}

void VortiqCustomCryptHandler::DecryptString(FlexVector<std::uint8_t>& bytes, std::uint32_t obj_num,
                                             std::uint16_t gen_num) {
    // The least that AES can have written is a 16-byte IV and one padded block, 32 bytes. A string
    // of 40 bytes is no whole number of blocks (40 % 16 = 8), so it stays as it is and no error is
    // raised.
    if (bytes.GetCount() < 32 || bytes.GetCount() % 16 != 0) {
        return;
    }
    ReadThrough(bytes, [&](std::unique_ptr<Filters::Filter> memory) {
        return CreateDecryptFilter(std::move(memory), obj_num, gen_num);
    });
}

std::unique_ptr<SecurityHandler> VortiqCustomCryptHandler::Clone() const {
    return std::make_unique<VortiqCustomCryptHandler>(*this);
}

}  // namespace SDF
}  // namespace qel
