#include "SDF/FileStream.h"

#include <cstring>
#include <limits>
#include <utility>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "SDF/CharClass.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Private/KeywordMatch.h"
#include "SDF/Private/LoadingLock.h"
#include "SDF/SDFDoc.h"
#include "SDF/SecurityHandler.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kFile = "SDF/FileStream";

// Whether the stream dictionary's /Type is /XRef.
bool IsXRefStream(const Obj& dict) {
    const Obj* const type = dict.FindObj(Name(e_Type));
    return type != nullptr && type->IsName() && std::strcmp(type->GetName(), "XRef") == 0;
}

bool IsWhiteSpace(int byte) {
    return byte >= 0 && HasCharClass(static_cast<std::uint8_t>(byte), e_char_whitespace);
}

// Skips white space and comments ("%" up to and including the next LF or CR, or to the end),
// counting the bytes taken in `pos`.
void SkipWhiteSpaceAndComments(Filters::FilterReader& reader, std::uint64_t& pos) {
    for (;;) {
        const int byte = reader.Peek();
        if (IsWhiteSpace(byte)) {
            reader.Get();
            ++pos;
        } else if (byte == '%') {
            int taken;
            do {
                taken = reader.Get();
                if (taken >= 0) {
                    ++pos;
                }
            } while (taken >= 0 && taken != '\n' && taken != '\r');
        } else {
            return;
        }
    }
}

// Takes the bytes of `text` as long as they match, each compared before it is taken; true
// when all matched.
bool TakeMatching(Filters::FilterReader& reader, const char* text, std::uint64_t& pos) {
    for (; *text != '\0'; ++text) {
        if (reader.Peek() != static_cast<std::uint8_t>(*text)) {
            return false;
        }
        reader.Get();
        ++pos;
    }
    return true;
}

// "Length" as an unsigned size: negative and NaN values give 0, values beyond the size type
// its largest value.
std::size_t ToSize(double value) {
    if (!(value > 0)) {
        return 0;
    }
    if (value >= static_cast<double>(std::numeric_limits<std::size_t>::max())) {
        return std::numeric_limits<std::size_t>::max();
    }
    return static_cast<std::size_t>(value);
}

// The number of bytes from `offset` to the end of the input; the input is left at `offset`.
std::uint64_t BytesFrom(Filters::Filter& input, std::uint64_t offset) {
    input.Seek(0, Filters::Filter::e_end);
    const std::int64_t end = input.Tell();
    input.Seek(static_cast<std::int64_t>(offset), Filters::Filter::e_begin);
    return end > 0 && static_cast<std::uint64_t>(end) > offset
               ? static_cast<std::uint64_t>(end) - offset
               : 0;
}

// Whether the `count` bytes of `input` from `offset` hold the keyword "endobj".
bool HoldsEndObj(Filters::Filter& input, std::uint64_t offset, std::uint64_t count) {
    input.Seek(static_cast<std::int64_t>(offset), Filters::Filter::e_begin);
    Filters::FilterReader cursor(&input);
    KeywordMatch end_obj("endobj");
    for (std::uint64_t i = 0; i < count; ++i) {
        const int byte = cursor.Get();
        if (byte < 0) {
            return false;
        }
        if (end_obj.Take(byte)) {
            return true;
        }
    }
    return false;
}

}  // namespace

FileStream::FileStream(Dict* dict, std::uint64_t data_offset, std::uint32_t obj_num,
                       std::uint16_t gen_num, DocImpl* source_doc)
    : m_dict(dict),
      m_source_doc(source_doc),
      m_data_offset(data_offset),
      m_obj_num(obj_num),
      m_gen_num(gen_num) {}

FileStream::~FileStream() {
    DeleteDirectObj(m_dict);
}

Obj* FileStream::Clone() const {
    return const_cast<Indirect*>(GetIndirectObj());
}

DocImpl* FileStream::GetDocImpl() const {
    return m_owner != nullptr ? m_owner->GetDocImpl() : m_source_doc;
}

std::size_t FileStream::GetRawStreamLength() const {
    const Obj* length = m_dict->FindObj(Name(e_Length));
    if (length != nullptr && length->IsNumber()) {
        return ToSize(length->GetNumber());
    }
    GetRawStream(false);
    return m_raw_length;
}

std::unique_ptr<Filters::Filter> FileStream::GetRawStream(bool decrypt) const {
    std::uint64_t length = 0;
    return OpenRawData(decrypt, length);
}

std::unique_ptr<Filters::Filter> FileStream::OpenRawData(bool decrypt,
                                                         std::uint64_t& delivered) const {
    if (m_in_memory) {
        delivered = m_memory_data ? m_memory_data->Size() : 0;
        return std::make_unique<Filters::ExtSharedBufInputFilter>(m_memory_data);
    }
    DocImpl* doc = GetDocImpl();
    if (doc == nullptr) {
        throw Common::FormatException("d", 126, kFile, "GetRawStream", "Stm -> NULL doc");
    }
    std::unique_ptr<Filters::Filter> source;
    if (m_shared_input != nullptr) {
        source = m_shared_input->CreateInputIterator();
    } else if (m_new) {
        source = doc->OpenTempReader();
    } else if (doc->GetInputFilter() != nullptr) {
        source = doc->GetInputFilter()->CreateInputIterator();
    } else {
        throw Common::FormatException("input", 134, kFile, "GetRawStream",
                                      "Document is not attached to a file");
    }
    const std::size_t length = DeliveredLength(*doc);
    source->Seek(static_cast<std::int64_t>(m_data_offset), Filters::Filter::e_begin);
    source->SetReadLimit(length);
    delivered = length;

    SecurityHandler* handler = doc->GetInputSecurityHandler();
    if (decrypt && !m_new && handler != nullptr) {
        return handler->CreateDecryptFilter(std::move(source), m_obj_num, m_gen_num);
    }
    // The data of a locked document are encrypted in the file; a cross-reference stream is
    // never encrypted (the open reads it before any unlock).
    if (decrypt && !m_new && !IsXRefStream(*m_dict) && doc->IsLocked()) {
        DocImpl::ThrowLocked(kFile, "GetRawStream", "reading its streams");
    }
    return source;
}

std::size_t FileStream::DeliveredLength(DocImpl& doc) const {
    std::size_t length = 0;
    bool zero_ok = false;
    try {
        const Obj* length_obj = m_dict->FindObj(Name(e_Length));
        if (length_obj != nullptr && length_obj->IsNumber()) {
            length = ToSize(length_obj->GetNumber());
            zero_ok = length == 0;
        }
    } catch (const Common::Exception&) {
        // Data of the input whose "Length" object cannot be loaded (damaged, or during a rebuild
        // only referred to so far) are checked as without "Length": they end at their
        // "endstream".
        if (m_new) {
            throw;
        }
    }
    if (m_new) {
        return length;
    }
    // The document's check reader keeps its window across the checks, which read the file once
    // for streams that lie close together; without one, a reader of the input's present data.
    const LoadingLock lock(doc.GetLoadingMutex());
    std::unique_ptr<Filters::Filter> fresh;
    Filters::Filter* kept = doc.GetCheckReader();
    if (kept == nullptr) {
        if (doc.GetInputFilter() == nullptr) {
            throw Common::FormatException("input", 134, kFile, "GetRawStream",
                                          "Document is not attached to a file");
        }
        fresh = doc.GetInputFilter()->CreateInputIterator();
    }
    Filters::Filter& checker = kept != nullptr ? *kept : *fresh;
    // Every "Length" is checked, filters or not: one beyond the end of the input would run the
    // data to the end of the file, and one that misses its "endstream" would copy the bytes of
    // the objects after it, or lose the last bytes of the data, into every save. Such a stream
    // ends at its "endstream".
    const std::uint64_t available = BytesFrom(checker, m_data_offset);
    const bool past_end = length > available;
    try {
        if (length == 0 || past_end || !CheckStmLength(checker, length)) {
            checker.Seek(static_cast<std::int64_t>(m_data_offset), Filters::Filter::e_begin);
            const std::size_t declared = length;
            length = CalcStmLength(checker, zero_ok);
            // An "endstream" found only past an "endobj" beyond the declared end belongs to a
            // later object: this stream's own end keyword is damaged, and its "Length" is the
            // better guess.
            if (declared != 0 && !past_end && length > declared &&
                HoldsEndObj(checker, m_data_offset + declared, length - declared)) {
                length = declared;
                m_raw_length = length;
            }
        }
    } catch (const Common::Exception&) {
        m_raw_length = length;
    }
    if (length > available) {
        // No "endstream" was found either: the data end with the input.
        length = static_cast<std::size_t>(available);
        m_raw_length = length;
    }
    return length;
}

bool FileStream::CheckStmLength(Filters::Filter& reader, std::size_t length) const {
    if (length >
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) - m_data_offset) {
        return false;
    }
    reader.Seek(static_cast<std::int64_t>(m_data_offset + length), Filters::Filter::e_begin);
    Filters::FilterReader cursor(&reader);
    std::uint64_t pos = 0;
    SkipWhiteSpaceAndComments(cursor, pos);
    char keyword[9];
    return cursor.Read(keyword, sizeof(keyword)) == sizeof(keyword) &&
           std::memcmp(keyword, "endstream", sizeof(keyword)) == 0;
}

std::size_t FileStream::CalcStmLength(Filters::Filter& reader, bool allow_eof) const {
    if (m_raw_length != 0) {
        return m_raw_length;
    }
    Common::ReportWarning("false", 188, kFile, "CalcStmLength", "Bad stream");
    Filters::FilterReader cursor(&reader);
    // Bytes taken since the first data byte, and how many of the last of them make one end of
    // line (CR LF, LF or CR). Only that end of line is taken off before "endstream": other white
    // space there may be data, such as the last bytes of compressed data or of a checksum.
    std::uint64_t pos = 0;
    std::uint64_t end_of_line = 0;
    int before_last = -1;
    int last = -1;
    for (;;) {
        const int byte = cursor.Get();
        if (byte < 0) {
            if (allow_eof) {
                return 0;
            }
            throw Common::FormatException("byte != EOF", 203, kFile, "CalcStmLength",
                                          "Unexpected end of stream");
        }
        ++pos;
        if (byte == 'e' && TakeMatching(cursor, "ndstream", pos)) {
            const std::uint64_t end = pos;
            SkipWhiteSpaceAndComments(cursor, pos);
            // Six bytes are looked at without being taken: a mismatch resumes the scan there.
            cursor.Flush();
            const std::int64_t resume = reader.Tell();
            char keyword[6];
            if (cursor.Read(keyword, sizeof(keyword)) == sizeof(keyword) &&
                std::memcmp(keyword, "endobj", sizeof(keyword)) == 0) {
                m_raw_length = Filters::VerifyMemSized(end - end_of_line - 9);
                return m_raw_length;
            }
            cursor.Flush();
            reader.Seek(resume, Filters::Filter::e_begin);
            before_last = last = -1;
            end_of_line = 0;
            continue;
        }
        before_last = last;
        last = byte;
        end_of_line = last == '\n' ? (before_last == '\r' ? 2 : 1) : (last == '\r' ? 1 : 0);
    }
}

void FileStream::SetStreamData(const std::uint8_t* data, std::size_t length,
                               std::unique_ptr<Filters::Filter> encoder) {
    Indirect* owner = m_owner;
    if (owner == nullptr || owner->GetDoc() == nullptr) {
        throw Common::FormatException("m_owner", 232, kFile, "SetStreamData",
                                      "The stream belongs to no document");
    }
    std::unique_ptr<Dict> no_dict;
    owner->GetDoc()->CreateIndirectHelper(nullptr, data, length, encoder, no_dict, owner);
}

std::shared_ptr<Filters::Filter> FileStream::ShareRawData(std::uint64_t& data_offset,
                                                          std::uint64_t& length) const {
    DocImpl* doc = GetDocImpl();
    if (m_in_memory || doc == nullptr) {
        return nullptr;
    }
    std::shared_ptr<Filters::Filter> input = m_shared_input;
    if (input == nullptr && !m_new && doc->GetInputSecurityHandler() == nullptr &&
        !doc->IsLocked()) {
        input = doc->GetPinnedInput();
    }
    if (input == nullptr) {
        return nullptr;
    }
    // The length as a copy would read it (the check of "Length", its repair).
    length = DeliveredLength(*doc);
    data_offset = m_data_offset;
    return input;
}

void FileStream::SetSharedData(std::shared_ptr<Filters::Filter> input, std::uint64_t data_offset) {
    SetNewDataOffset(data_offset);
    m_shared_input = std::move(input);
}

void FileStream::SetNewDataOffset(std::uint64_t data_offset) {
    m_shared_input.reset();
    m_data_offset = data_offset;
    m_new = true;
    m_raw_length = 0;
    m_memory_data.Reset();
    m_in_memory = false;
}

void FileStream::SetNewDataInMemory(RefCountedPtr<RefCountedBuffer> data) {
    m_shared_input.reset();
    m_new = true;
    m_raw_length = 0;
    m_memory_data = std::move(data);
    m_in_memory = true;
}

}  // namespace SDF
}  // namespace qel
