// The stream read from a file or given new data by the program. A stream read from a file keeps
// only where its bytes start in the document's input and reads them through a fresh reader on
// every request, checking "Length" against the "endstream" that must follow and scanning for the
// real end when it is wrong. New data live in the document's temporary data file, in memory, or,
// for a copy of a stream of another document, where that stream's data lie in its file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Common/RefCountedBuffer.h"
#include "Common/RefCountedPtr.h"
#include "SDF/Stream.h"

namespace qel {
namespace SDF {

class DocImpl;
class SDFDoc;

class FileStream : public Stream {
public:
    // A stream over `dict` (taken over) whose raw bytes start at `data_offset` of the input of
    // the document that holds it, decrypted with the number and generation of the object it
    // was read from. `source_doc` is the document an ownerless stream reads from (the older
    // cross-reference streams); a stream held by an indirect object reads from its document.
    FileStream(Dict* dict, std::uint64_t data_offset, std::uint32_t obj_num, std::uint16_t gen_num,
               DocImpl* source_doc = nullptr);
    // Disposes of the dictionary; new data left in the temporary file stay there.
    ~FileStream() override;

    Dict& GetStreamDict() const override { return *m_dict; }
    // The indirect object that holds the stream: a stream is never copied as a value.
    Obj* Clone() const override;
    // The dictionary, then "stream", the raw data (encrypted for the output when the document
    // has a security handler) and "endstream", with /Length set to the bytes written; the
    // stream then refers to those bytes at the writer's position.
    void Write(Filters::FilterWriter& writer, const ObjWriteContext* context) override;
    // Writes what Write writes with zero bytes in place of the data, which it does not read
    // (except data stored under AES and written without it, read through the decryption for
    // their length); the stream keeps referring to its present data. The linearized save
    // measures objects this way.
    void WriteSized(Filters::FilterWriter& writer, const ObjWriteContext* context);
    // Where the raw data are and the /Length that describes them: a save that fails after
    // writing the stream puts this back, so that the stream does not refer to unfinished output.
    struct DataSource {
        std::shared_ptr<Filters::Filter> shared_input;
        std::uint64_t data_offset = 0;
        std::uint32_t obj_num = 0;
        std::uint16_t gen_num = 0;
        bool is_new = false;
        std::size_t raw_length = 0;
        RefCountedPtr<RefCountedBuffer> memory_data;
        bool in_memory = false;
        bool has_length = false;
        double length = 0;
    };
    DataSource GetDataSource() const;
    void SetDataSource(const DataSource& source);
    bool IsNewStream() const override { return m_new; }
    // For a copy of the stream in another document that reads the raw data where they are
    // instead of copying them: a reader of them that the copy may keep (it stays readable when
    // this stream and its document are gone), with the offset of the first byte and the length
    // a copy delivers. None for data in the temporary file or in memory, for data read through
    // a decryption, and when the document's input cannot be kept (DocImpl::GetPinnedInput).
    std::shared_ptr<Filters::Filter> ShareRawData(std::uint64_t& data_offset,
                                                  std::uint64_t& length) const;
    // The stream now holds new data: the raw data at `data_offset` of `input`, a reader given
    // by ShareRawData, as long as "Length" says.
    void SetSharedData(std::shared_ptr<Filters::Filter> input, std::uint64_t data_offset);
    // "Length" when it is a number (also after a repair); else the length the raw data were
    // found to have.
    std::size_t GetRawStreamLength() const override;
    // A new filter over the raw bytes, positioned at the first one and ending after the checked
    // length; with `decrypt`, data read from an encrypted input come decrypted. "Length" is
    // checked against the "endstream" after it, with filters or without.
    std::unique_ptr<Filters::Filter> GetRawStream(bool decrypt) const override;
    std::unique_ptr<Filters::Filter> GetDecodedStream(bool skip_last) const override;
    // Replaces the data through the document of the holding indirect object.
    void SetStreamData(const std::uint8_t* data, std::size_t length,
                       std::unique_ptr<Filters::Filter> encoder) override;

    // The length the last length check settled on (the scanned length of a repair, or
    // "Length" when the check failed); 0 while none was needed. The raw data GetRawStream
    // delivers end after this many bytes when it differs from "Length".
    std::size_t GetCheckedRawLength() const { return m_raw_length; }
    std::uint64_t GetDataOffset() const { return m_data_offset; }

    // Finds the end of the raw data by scanning `reader` (positioned at the first data byte)
    // for "endstream" followed by "endobj", unless a length was settled before; stores and
    // gives it. At the end of the input: 0 with `allow_eof`, else "Unexpected end of stream".
    std::size_t CalcStmLength(Filters::Filter& reader, bool allow_eof) const;
    // Whether "endstream" follows the data when they are `length` bytes long.
    bool CheckStmLength(Filters::Filter& reader, std::size_t length) const;

private:
    friend class SDFDoc;

    DocImpl* GetDocImpl() const;
    // GetRawStream, also giving the number of raw bytes the filter delivers: the checked
    // length, cut to the end of the input.
    std::unique_ptr<Filters::Filter> OpenRawData(bool decrypt, std::uint64_t& length) const;
    // The number of raw bytes a reader delivers: "Length" (new data are as long as it says),
    // checked and repaired for data of the input (through the document's check reader; a
    // "Length" whose object cannot be loaded counts as none) and cut to the end of the input.
    std::size_t DeliveredLength(DocImpl& doc) const;
    // What writing the stream settled: the opened raw data, their length, the length of the
    // data written and whether the two differ.
    struct Head {
        std::unique_ptr<Filters::Filter> data;
        std::uint64_t raw_length = 0;
        std::uint64_t written_length = 0;
        bool length_changes = false;
    };
    // Opens the raw data, writes the dictionary with /Length set to the length of the data
    // written, then "stream" (/Length then describes the data the stream refers to again).
    Head WriteHead(Filters::FilterWriter& writer, const ObjWriteContext* context);
    // The stream now holds new data: at `data_offset` of the temporary data file, or, once
    // they are handed over, the bytes in memory.
    void SetNewDataOffset(std::uint64_t data_offset);
    void SetNewDataInMemory(RefCountedPtr<RefCountedBuffer> data);

    Dict* m_dict;
    DocImpl* m_source_doc;
    // The reader of new data shared with other streams (SetSharedData), or none.
    std::shared_ptr<Filters::Filter> m_shared_input;
    std::uint64_t m_data_offset;
    std::uint32_t m_obj_num;
    std::uint16_t m_gen_num;
    bool m_new = false;
    mutable std::size_t m_raw_length = 0;
    RefCountedPtr<RefCountedBuffer> m_memory_data;
    bool m_in_memory = false;
};

}  // namespace SDF
}  // namespace qel
