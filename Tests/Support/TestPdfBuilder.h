// Builds the PDF files of the tests: objects are written with their text, and the
// cross-reference data (classic tables, cross-reference streams, object streams, incremental
// updates) with the offsets the objects really got. Tests may then damage the bytes on purpose.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qel {
namespace TestSupport {

// The header of most test files, and the same followed by the comment of binary bytes that
// writers put on the second line.
constexpr const char* kPdfHeader = "%PDF-1.7\n";
constexpr const char* kBinaryPdfHeader = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";

class TestPdfBuilder {
public:
    explicit TestPdfBuilder(const std::string& header = kPdfHeader) : m_bytes(header) {}

    const std::string& Bytes() const { return m_bytes; }
    std::string& MutableBytes() { return m_bytes; }
    std::uint64_t Size() const { return m_bytes.size(); }
    std::uint64_t OffsetOf(std::uint32_t obj_num) const { return m_entries.at(obj_num).offset; }
    // The offset of the last cross-reference section written.
    std::uint64_t LastSectionOffset() const { return m_last_section; }

    // Appends bytes as they are; gives their offset.
    std::uint64_t Append(const std::string& text);
    // "n g obj\n<body>\nendobj\n", recorded for the next section.
    std::uint64_t AddObject(std::uint32_t obj_num, const std::string& body,
                            std::uint16_t gen_num = 0);
    // A stream object; "Length" is the data's length unless `length` is given.
    std::uint64_t AddStream(std::uint32_t obj_num, const std::string& dict_entries,
                            const std::string& data, long length = -1);
    // An object stream holding the objects (number, text), uncompressed; the objects are
    // recorded as compressed in it.
    std::uint64_t AddObjectStream(
        std::uint32_t obj_num, const std::vector<std::pair<std::uint32_t, std::string>>& objects);
    // A free entry (offset 0, generation 65535) for the next section.
    void AddFree(std::uint32_t obj_num);
    // An entry for the next section saying that the object is the index-th of an object stream,
    // whatever the stream holds.
    void AddCompressedEntry(std::uint32_t obj_num, std::uint32_t stream_num, std::uint16_t index);

    // A classic section for the entries recorded since the last section (the first section
    // also holds entry 0), then "trailer", the dictionary with "Size" (and "Prev" for an
    // update) before `trailer_entries`, "startxref" and "%%EOF". `first_start` renumbers the
    // first subsection.
    std::uint64_t WriteXRefTable(const std::string& trailer_entries = "", long first_start = -1);

    // A cross-reference stream (W [1 4 2], uncompressed) for the entries recorded since the
    // last section, itself included. With `finish` it ends the file ("startxref", "%%EOF");
    // without, it is a hybrid file's "XRefStm" section: it lists the compressed objects only,
    // and the classic table written next lists the rest and the stream itself.
    std::uint64_t WriteXRefStream(std::uint32_t obj_num, const std::string& dict_entries = "",
                                  bool finish = true);

    // Replaces the first occurrence of `from` (a test failure when there is none); the lengths
    // should agree to keep the offsets.
    void Replace(const std::string& from, const std::string& to);

private:
    struct Entry {
        int type;              // 0 free, 1 in use, 2 compressed
        std::uint64_t offset;  // for type 2: the object stream's number
        std::uint16_t gen;     // for type 2: the index in the object stream
    };
    static constexpr std::uint64_t kNone = ~static_cast<std::uint64_t>(0);

    void Record(std::uint32_t obj_num, const Entry& entry);
    std::map<std::uint32_t, Entry> TakePending();
    std::string PrevEntry() const;
    std::uint64_t FinishSection(std::uint64_t offset);

    std::string m_bytes;
    std::map<std::uint32_t, Entry> m_pending;
    std::map<std::uint32_t, Entry> m_entries;
    std::uint32_t m_highest = 0;
    std::uint64_t m_last_section = kNone;
};

// A whole file of one classic section: the objects under their numbers (from 1; a number below
// the highest that has no text is a free entry), and a trailer of "Size" and `trailer_entries`.
std::string MakePdf(const std::map<std::uint32_t, std::string>& objects,
                    const std::string& trailer_entries, const std::string& header = kPdfHeader);

// A catalog (1), a page tree (2) with one page (3) and a content stream (4): the objects of a
// minimal document, written to `pdf`.
void AddMinimalDocument(TestPdfBuilder& pdf);

}  // namespace TestSupport
}  // namespace qel
