// PDF-syntax output of a stream: its dictionary, then "stream", the raw data (decrypted from the
// input, encrypted again for the output) and "endstream". /Length is kept equal to the number of
// data bytes written, also when the input's /Length was wrong and had to be repaired and when
// AES encryption changes the size of the data. The sized form, which the linearized save
// measures, has zero bytes in place of the data and does not read them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "Filters/FilterWriter.h"
#include "SDF/Dict.h"
#include "SDF/FileStream.h"
#include "SDF/Name.h"
#include "SDF/Number.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/SecurityHandler.h"
#include "SDF/StdSecurityHandler.h"

namespace qel {
namespace SDF {

namespace {

constexpr std::uint64_t kAESBlock = 16;

// Whether the handler is a standard one whose streams are encrypted with AES.
bool IsAESStreamHandler(const SecurityHandler* handler) {
    const auto* standard = dynamic_cast<const StdSecurityHandler*>(handler);
    return standard != nullptr && standard->IsAESHandler();
}

// A direct /Length number is changed in place; an absent, indirect or other value is replaced
// by a new direct number. The length is a number as the file gave it, so that a restored value
// that cannot be a length (a damaged file's negative /Length) comes back unchanged.
void SetLength(Dict& dict, double length) {
    const Name key(e_Length);
    const DictIterator entry = dict.Find(key);
    if (entry != dict.DictEnd() && !entry.Value()->IsIndirect() && entry.Value()->IsNumber()) {
        entry.Value()->SetNumber(length);
        return;
    }
    dict.Put(key, new Number(length));
}

bool HasNumericLength(const Dict& dict) {
    const Obj* length = dict.FindObj(Name(e_Length));
    return length != nullptr && length->IsNumber();
}

// Whether /Length is a number equal to `length`.
bool HasLength(const Dict& dict, std::uint64_t length) {
    const Obj* value = dict.FindObj(Name(e_Length));
    return value != nullptr && value->IsNumber() &&
           value->GetNumber() == static_cast<double>(length);
}

// The number of bytes the filter delivers to its end.
std::uint64_t CountBytes(Filters::Filter& filter) {
    std::uint64_t count = 0;
    while (const std::uint32_t n = filter.Size()) {
        filter.Consume(n);
        count += n;
    }
    return count;
}

}  // namespace

FileStream::Head FileStream::WriteHead(Filters::FilterWriter& writer,
                                       const ObjWriteContext* context) {
    DocImpl* const doc = GetDocImpl();
    SecurityHandler* const reading = doc != nullptr ? doc->GetInputSecurityHandler() : nullptr;
    SecurityHandler* const writing = doc != nullptr ? doc->GetSecurityHandler() : nullptr;
    const bool old_aes = !m_new && IsAESStreamHandler(reading);
    const bool new_aes = IsAESStreamHandler(writing);

    // The raw data are opened before the dictionary is written: opening checks /Length and
    // repairs it when it is wrong, and the data written are as long as the length it settles on.
    Head head;
    head.data = OpenRawData(true, head.raw_length);

    // Only AES changes the size of the data, so the length changes when AES is on one side only.
    head.length_changes = old_aes != new_aes;
    head.written_length = head.raw_length;
    if (head.length_changes) {
        if (new_aes) {
            // The initialisation vector and padding up to the next whole block.
            head.written_length = head.raw_length / kAESBlock * kAESBlock + 2 * kAESBlock;
        } else {
            head.written_length = CountBytes(*GetRawStream(true));
        }
        SetLength(*m_dict, static_cast<double>(head.written_length));
    } else if (!HasLength(*m_dict, head.raw_length)) {
        SetLength(*m_dict, static_cast<double>(head.raw_length));
    }
    m_dict->Write(writer, context);
    if (head.length_changes) {
        // Until the data are written, /Length describes the data the stream still refers to.
        SetLength(*m_dict, static_cast<double>(head.raw_length));
    }
    writer.WriteUChar('\r');
    writer.WriteString("stream\n");
    return head;
}

void FileStream::Write(Filters::FilterWriter& writer, const ObjWriteContext* context) {
    DocImpl* const doc = GetDocImpl();
    SecurityHandler* const writing = doc != nullptr ? doc->GetSecurityHandler() : nullptr;
    Head head = WriteHead(writer, context);
    std::unique_ptr<Filters::Filter> data = std::move(head.data);
    const bool length_changes = head.length_changes;
    const std::uint64_t new_length = head.written_length;
    const std::int64_t start = writer.Tell();

    // Encrypted output is encrypted with the numbers the stream is written under.
    const std::uint32_t obj_num = writing != nullptr ? GetObjNum() : m_obj_num;
    const std::uint16_t gen_num = writing != nullptr ? GetGenNum() : m_gen_num;
    if (writing != nullptr) {
        data = writing->CreateEncryptFilter(std::move(data), obj_num, gen_num);
    }
    Filters::FilterReader reader(data.get());
    writer.WriteFilter(reader);
    writer.WriteString("\nendstream");
    if (length_changes) {
        SetLength(*m_dict, new_length);
    }

    // From now on the raw data are the bytes just written, whose /Length is exact. They are
    // recorded only now, so that a failed write leaves the stream reading its old data.
    m_shared_input.reset();
    m_data_offset = static_cast<std::uint64_t>(start);
    m_obj_num = obj_num;
    m_gen_num = gen_num;
    m_new = false;
    m_raw_length = 0;
    m_memory_data.Reset();
    m_in_memory = false;
}

void FileStream::WriteSized(Filters::FilterWriter& writer, const ObjWriteContext* context) {
    const DataSource source = GetDataSource();
    Head head = WriteHead(writer, context);
    head.data.reset();
    static const std::uint8_t kZeros[1024] = {};
    for (std::uint64_t left = head.written_length; left > 0;) {
        const std::uint64_t piece = left < sizeof kZeros ? left : sizeof kZeros;
        writer.WriteBuffer(kZeros, static_cast<std::size_t>(piece));
        left -= piece;
    }
    writer.WriteString("\nendstream");
    SetDataSource(source);
}

FileStream::DataSource FileStream::GetDataSource() const {
    DataSource source;
    source.shared_input = m_shared_input;
    source.data_offset = m_data_offset;
    source.obj_num = m_obj_num;
    source.gen_num = m_gen_num;
    source.is_new = m_new;
    source.raw_length = m_raw_length;
    source.memory_data = m_memory_data;
    source.in_memory = m_in_memory;
    source.has_length = HasNumericLength(*m_dict);
    source.length = source.has_length ? m_dict->FindObj(Name(e_Length))->GetNumber() : 0;
    return source;
}

void FileStream::SetDataSource(const DataSource& source) {
    m_shared_input = source.shared_input;
    m_data_offset = source.data_offset;
    m_obj_num = source.obj_num;
    m_gen_num = source.gen_num;
    m_new = source.is_new;
    m_raw_length = source.raw_length;
    m_memory_data = source.memory_data;
    m_in_memory = source.in_memory;
    // A /Length that still reads as the recorded one stays as it is: an indirect length is not
    // made direct, so the stream is written as it was measured.
    const Obj* const length = m_dict->FindObj(Name(e_Length));
    if (source.has_length &&
        (length == nullptr || !length->IsNumber() || length->GetNumber() != source.length)) {
        SetLength(*m_dict, source.length);
    }
}

}  // namespace SDF
}  // namespace qel
