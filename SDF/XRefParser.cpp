// The cross-reference reader: the header, "startxref", the chain of sections with its loop
// check, the renumbering retry and the references inside trailer dictionaries.
#include "SDF/Private/XRefParser.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Common/AsciiDigits.h"
#include "Common/Exception.h"
#include "Common/HashTableProbing.h"
#include "Common/StringRef.h"
#include "Common/Warning.h"
#include "Filters/Filter.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Private/DocImpl.h"

namespace qel {
namespace SDF {

namespace {

// Loads the cross-reference data of a document by finding the last "startxref", reading the
// section it names and following "Prev" links back to the oldest section. Each pass runs in a
// fixed order: the header gives the offset that is added to every section offset, the tail search
// gives the first section, and the chain follows. The passes fill the document's table and file
// layout, while trailers live on the parser's operand stack and die when it is emptied. When the
// oldest section seems to number its entries wrongly, the pass clears the table and runs once more
// with a hint. Damage that cannot be passed over raises a FormatException.
constexpr const char* kFile = "SDF/XRefParser";

// The header is looked for in the first bytes of the file only.
constexpr std::uint32_t kHeaderBytes = 1024;
constexpr Parser::HeaderSearch kOpenHeaderSearch{30, false};
// The first object number after the header has at most this many digits.
constexpr std::uint32_t kMaxObjNumDigits = 15;
// The tail of the file is searched for "startxref" in chunks of this size.
constexpr std::int64_t kChunkSize = 16384;
// The length of "startxref" without its terminating zero. It is also the least size of the last
// chunk and the number of bytes carried over between chunks.
constexpr std::uint32_t kStartXRefLength = 9;
// The bytes at an entry's offset that must begin with its number.
constexpr std::uint32_t kNumberCheckBytes = 15;

// The low 32 bits of the offsets of the sections read; the all-ones key, which the set cannot
// hold, is kept aside.
class VisitedSections {
public:
    VisitedSections() { m_set.Rehash(16); }

    bool Contains(std::uint64_t offset) const {
        const std::uint32_t key = static_cast<std::uint32_t>(offset);
        return key == kAllOnes ? m_all_ones : m_set.Find(key) != nullptr;
    }
    void Insert(std::uint64_t offset) {
        const std::uint32_t key = static_cast<std::uint32_t>(offset);
        if (key == kAllOnes) {
            m_all_ones = true;
        } else {
            // Contains asks only whether the key is present, so the stored 1 has no meaning of its
            // own.
            m_set.Insert(key) = 1;
        }
    }

private:
    static constexpr std::uint32_t kAllOnes = 0xFFFFFFFFu;
    HashTableProbing<std::uint32_t, std::uint8_t> m_set;
    bool m_all_ones = false;
};

}  // namespace

XRefParser::XRefParser(DocImpl& doc, Filters::Filter& input)
    : Parser(&doc, &input), m_input(input) {}

XRefParser::~XRefParser() = default;

void XRefParser::Parse() {
    ParseImpl(RenumberHint());
    XRefTable& table = mp_doc->GetXRef();
    if (!table.IsEmpty()) {
        Indirect* trailer_entry = *mp_doc->GetTrailerEntry();
        // Entries that ContainerOperator creates for a reference carry the unknown-offset mark.
        // The trailer's entry must not keep it after the reading.
        if (trailer_entry != nullptr && trailer_entry->GetOffset() == Indirect::kUnknownOffset) {
            trailer_entry->SetOffset(0);
        }
    }
}

void XRefParser::ParseImpl(const RenumberHint& hint) {
    const std::uint32_t header_offset = ReadHeader();
    const std::uint64_t startxref = FindXRefOffset();
    FileLayout& layout = mp_doc->GetFileLayout();
    layout.m_startxref = startxref;
    layout.m_header_offset = header_offset;

    // Offsets written in the file count from the header. With 10 bytes before the header and a
    // "startxref" of 500, the section is read at 510, while the layout keeps the plain 500.
    const std::uint64_t newest_offset = startxref + header_offset;
    SectionResult last = ParseXRef(newest_offset, header_offset, true, hint);
    if (last.m_trailer == nullptr) {
        throw Common::FormatException("trailer1.m_obj", 218, kFile, "ParseImpl",
                                      "Could not read the trailer.");
    }
    VisitedSections visited;
    visited.Insert(newest_offset);
    if (Obj* size = last.m_trailer->FindObj(Name(e_Size)); size != nullptr && size->IsNumber()) {
        const double value = size->GetNumber();
        // "Size" can only enlarge the table: after 12 entries, a "Size" of 20 grows it to 20 and a
        // "Size" of 5 changes nothing. The comparison is made in double, so a huge value reaches
        // the clamp below before it is cast.
        if (value > mp_doc->GetXRef().GetSize()) {
            // Beyond the table's limit the growth raises: such a file counts as damaged.
            GrowTable(value >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(value));
        }
    }

    Obj* trailer = last.m_trailer;
    // The result is dropped, so the chain goes on from the "Prev" of the trailer that named this
    // stream section. The section still counts as visited, and a later "Prev" that leads to it is
    // taken for a loop.
    const auto read_xref_stream = [&](std::uint64_t stream_offset) {
        const std::uint64_t section = stream_offset + header_offset;
        ParseXRef(section, header_offset, false, hint);
        visited.Insert(section);
    };
    for (;;) {
        std::uint64_t prev = 0;
        if (!FindOffset(*trailer, "Prev", prev)) {
            break;
        }
        prev += header_offset;
        // The header offset is added first, so that this value and the inserted ones are both file
        // positions. If the section at 900 names 400 and that one names 900 again, the second 900
        // is caught here; without the check the chain would never end.
        if (visited.Contains(prev)) {
            throw Common::FormatException(
                "false", 241, kFile, "ParseImpl",
                "XRef reference loop detected. The file is not a valid PDF document.");
        }
        // Reading the stream section ends the life of an older trailer on the stack: nothing
        // of it is used after this.
        std::uint64_t xref_stream = 0;
        if (FindOffset(*trailer, "XRefStm", xref_stream)) {
            read_xref_stream(xref_stream);
        }
        last = ParseXRef(prev, header_offset, false, hint);
        if (last.m_trailer == nullptr) {
            throw Common::FormatException("trailer", 256, kFile, "ParseImpl",
                                          "Could not read the trailer.");
        }
        visited.Insert(prev);
        trailer = last.m_trailer;
    }
    std::uint64_t xref_stream = 0;
    // The loop ends at a trailer without "Prev" before looking at its "XRefStm", so the oldest
    // trailer's stream section is read here. For a file with a single section this is the only
    // place that reads it.
    if (FindOffset(*trailer, "XRefStm", xref_stream)) {
        read_xref_stream(xref_stream);
    }

    // The renumbering check on the oldest section reached.
    const std::uint32_t start = last.m_first_start;
    // A section that starts at 0 needs no check, and one that was already read with this hint is
    // accepted as it is.
    if (start == 0 || (hint.m_offset == last.m_offset && hint.m_start == start)) {
        return;
    }
    if (EntryStartsWithItsNumber(start)) {
        return;
    }
    // Only a pass with the empty hint retries, so the reading happens at most twice.
    if (hint.m_start != 0 || hint.m_offset != 0) {
        return;
    }
    // This frees the trailers, so only the plain numbers in the last result may be used from here
    // on. Without clearing the table, entries stored under the doubted numbers would still be
    // there in the second pass.
    PopAll();
    mp_doc->GetXRef().Clear();
    RenumberHint renumber;
    renumber.m_start = start;
    renumber.m_offset = last.m_offset;
    ParseImpl(renumber);
}

// Compares the text before the first space at the entry's offset with the object number: for entry
// 12, "12 0 obj" gives true and "11 0 obj" gives false. A number outside the table or without an
// entry also gives false, which makes the caller try the renumbering.
bool XRefParser::EntryStartsWithItsNumber(std::uint32_t obj_num) {
    XRefTable& table = mp_doc->GetXRef();
    if (obj_num >= table.GetSize() || table.GetEntry(obj_num) == nullptr) {
        return false;
    }
    SeekTo(table.GetEntry(obj_num)->GetOffset());
    char bytes[kNumberCheckBytes];
    const std::uint32_t length = m_stream.Read(bytes, kNumberCheckBytes);
    StringRef text(bytes, length);
    const std::uint32_t space = text.Find(' ');
    if (space != StringRef::npos) {
        text = text.Substr(0, space);
    }
    text = text.Trim(' ');
    std::int32_t value = 0;
    // ToLong keeps only the low 32 bits of a larger number ("4294967297" would read 1); the text
    // read as a real number, which every integer text also is, tells such a number, which is no
    // entry's.
    double magnitude = 0;
    return text.ToLong(value) && text.ToDouble(magnitude) &&
           std::fabs(magnitude) <= std::numeric_limits<std::int32_t>::max() &&
           value == static_cast<std::int32_t>(obj_num);
}

// Returns the position of the header. It is 0 both for a header at the first byte and when none is
// found; in the second case the header text and the first object number are not set.
std::uint32_t XRefParser::ReadHeader() {
    SeekTo(0);
    std::uint8_t bytes[kHeaderBytes];
    const std::uint32_t length = m_stream.Read(bytes, kHeaderBytes);
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    if (!FindHeader(bytes, length, kOpenHeaderSearch, begin, end)) {
        return 0;
    }
    mp_doc->SetHeaderText(StringRef(reinterpret_cast<const char*>(bytes + begin), end - begin));
    // The first object number: comments are passed over, the first digit run counts.
    std::int64_t first_obj_num = 0;
    // After "%PDF-1.4", a comment line and "12 0 obj" the result is 12. The comment skip stops
    // just before the end of line, and without any digits the number stays 0.
    for (std::uint32_t j = end; j < length; ++j) {
        if (bytes[j] == '%') {
            while (j + 1 < length && bytes[j + 1] != '\r' && bytes[j + 1] != '\n') {
                ++j;
            }
        } else if (IsDigit(bytes[j])) {
            for (std::uint32_t k = 0; k < kMaxObjNumDigits && j < length && IsDigit(bytes[j]);
                 ++k, ++j) {
                // At most fifteen digits are taken, so the value stays below 10^15 and cannot
                // overflow 64 bits.
                first_obj_num = first_obj_num * 10 + (bytes[j] - '0');
            }
            break;
        }
    }
    mp_doc->GetFileLayout().m_first_obj_num = first_obj_num;
    return begin;
}

// Searches backwards from the end of the file, so the last "startxref" counts. The number after it
// is returned as written, without the header offset.
std::uint64_t XRefParser::FindXRefOffset() {
    m_stream.AttachFilter(&m_input);
    m_input.Seek(0, Filters::Filter::e_end);
    const std::int64_t file_size = m_input.Tell();
    // The last chunk takes the remainder, so that all earlier chunks begin at multiples of 16384.
    // A file of 40000 bytes has a last chunk of 7232 bytes at 32768, then chunks at 16384 and 0. A
    // remainder too short for the keyword is joined to the chunk before it: 32773 bytes give 16389
    // bytes at 16384.
    std::int64_t chunk_length = file_size % kChunkSize;
    if (chunk_length < kStartXRefLength) {
        chunk_length += kChunkSize;
    }
    // The chunk read, followed by the first bytes of the chunk read before it.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kChunkSize) + kChunkSize);
    std::int64_t position = file_size - chunk_length;
    // Only a file shorter than the keyword gets here: 5 bytes give a chunk of 16389 and a position
    // of -16379.
    if (position < 0) {
        throw Common::FormatException("read_bytes == last_chunk_size", 150, kFile, "FindXRefOffset",
                                      "Backing Filter failed to return the expected bytes. "
                                      "Document failed to load.");
    }
    SeekTo(static_cast<std::uint64_t>(position));
    if (m_stream.Read(bytes.data(), static_cast<std::uint32_t>(chunk_length)) != chunk_length) {
        throw Common::FormatException("read_bytes == last_chunk_size", 150, kFile, "FindXRefOffset",
                                      "Backing Filter failed to return the expected bytes. "
                                      "Document failed to load.");
    }
    const auto search = [&bytes](std::int64_t from) {
        // Each comparison reads nine bytes from i, so the caller must pass a start that leaves
        // nine valid bytes in the buffer.
        for (std::int64_t i = from; i >= 0; --i) {
            if (std::memcmp(bytes.data() + i, "startxref", kStartXRefLength) == 0) {
                return i;
            }
        }
        return static_cast<std::int64_t>(-1);
    };
    std::int64_t hit = search(chunk_length - kStartXRefLength);
    for (std::int32_t chunk = 1; hit < 0; ++chunk) {
        // Positions are multiples of the chunk size here, so the chunk at 0 is searched before the
        // position turns negative.
        position -= kChunkSize;
        if (position < 0) {
            throw Common::FormatException(
                "seek_offset >= 0", 176, kFile, "FindXRefOffset",
                "PDF startxref not found. The file is not a valid PDF document.");
        }
        // The start of the later chunk is saved before the read overwrites it. If "start" ends one
        // chunk and "xref" begins the next, the whole keyword then stands at index 16379.
        std::memmove(bytes.data() + kChunkSize, bytes.data(), kStartXRefLength);
        SeekTo(static_cast<std::uint64_t>(position));
        if (m_stream.Read(bytes.data(), static_cast<std::uint32_t>(kChunkSize)) != kChunkSize) {
            throw Common::FormatException("read_bytes == full_chunk_size", 185, kFile,
                                          "FindXRefOffset",
                                          "Backing Filter failed to return the expected bytes. "
                                          "Document failed to load.");
        }
        // Only the chunk before a short last chunk is searched into the bytes kept behind it.
        const bool across = chunk == 1 && chunk_length <= kChunkSize;
        hit = search(across ? kChunkSize - 1 : kChunkSize - kStartXRefLength);
    }

    // The hit is an index into the current chunk. With the chunk at 16384 and a hit at 100,
    // reading goes on at 16493, right after the keyword.
    SeekTo(static_cast<std::uint64_t>(position + hit) + kStartXRefLength);
    // The stack must be empty here, because the check below counts everything on it.
    PopAll();
    m_max_nesting = 0;
    GetObj();
    if (GetStackSize() != 1) {
        throw Common::FormatException("m_operand_stack.size() == 1", 199, kFile, "FindXRefOffset",
                                      "startxref expects a single argument");
    }
    if (!IsNumberAt(0)) {
        throw Common::FormatException("m_operand_stack[0]->IsNumber()", 203, kFile,
                                      "FindXRefOffset", "startxref expects a single argument");
    }
    // The number is copied out before the stack that holds it is emptied.
    const std::uint64_t value = ToOffset(GetNumberAt(0));
    PopAll();
    return value;
}

// Turns the two numbers before the keyword into the table's entry for that object, so "5 0 R"
// leaves entry 5 on the stack in place of 5 and 0.
bool XRefParser::ContainerOperator(const char* keyword) {
    if (std::strcmp(keyword, "R") != 0) {
        Common::ReportWarning("strcmp(opr_str, \"R\") == 0", 530, kFile, "ContainerOperator",
                              "Unknown operator inside a container; read as a reference");
    }
    const std::uint32_t stack_size = GetStackSize();
    // The operands are counted within the container but addressed by their position on the whole
    // stack, so both numbers are needed.
    if (GetContainerOperandCount() < 2) {
        throw Common::FormatException("stack_size>=2", 536, kFile, "ContainerOperator",
                                      "R takes 2 args");
    }
    const std::uint32_t obj_num =
        static_cast<std::uint32_t>(GetNonNegativeIntAt(static_cast<std::int32_t>(stack_size) - 2));
    const std::uint16_t gen_num =
        static_cast<std::uint16_t>(GetNonNegativeIntAt(static_cast<std::int32_t>(stack_size) - 1));
    PopOperand();
    PopOperand();
    // Number 7 needs a table of 8 entries, and the slot must exist before it is asked for.
    GrowTable(obj_num + 1);
    Indirect** slot = mp_doc->GetXRef().GetEntrySlot(obj_num);
    // An object may be referred to before its section is read, so a missing entry is created as a
    // free placeholder. An existing entry is shared as it is, whatever generation the reference
    // gives.
    if (*slot == nullptr) {
        *slot = new Indirect(mp_doc, nullptr, Indirect::kUnknownOffset, obj_num, gen_num,
                             Indirect::e_free);
    }
    PushObj(*slot);
    return true;
}

// Takes a position from the start of the file; callers add the header offset themselves.
void XRefParser::SeekTo(std::uint64_t offset) {
    m_stream.AttachFilter(&m_input);
    m_input.Seek(static_cast<std::int64_t>(offset), Filters::Filter::e_begin);
}

// Never shrinks the table, so entries already read stay within it.
void XRefParser::GrowTable(std::uint32_t size) {
    XRefTable& table = mp_doc->GetXRef();
    if (table.GetSize() < size) {
        table.Resize(size);
    }
}

std::uint64_t XRefParser::ToOffset(double value) {
    // The negated test also refuses NaN. As a double the upper bound is 2^63, so the strict
    // comparison leaves only values that fit a signed 64-bit position, as SeekTo needs. Fractions
    // are cut off: 116.9 becomes 116.
    if (!(value >= 0 && value < 9223372036854775807.0)) {
        throw Common::FormatException("offset >= 0 && offset <= Int64_Max", 560, kFile, "ToOffset",
                                      "Bad xref");
    }
    return static_cast<std::uint64_t>(value);
}

std::uint32_t XRefParser::ToUInt32(double value) {
    // This bound is exact in a double and may be reached itself, while 4294967295.5 is refused.
    if (!(value >= 0 && value <= 4294967295.0)) {
        throw Common::FormatException("num >= 0 && num <= UInt32_Max", 568, kFile, "ToUInt32",
                                      "Bad xref");
    }
    return static_cast<std::uint32_t>(value);
}

std::int32_t XRefParser::ToInt32(double value) {
    // Both bounds are exact in a double. The cast cuts towards zero, so -7.9 becomes -7.
    if (!(value >= -2147483648.0 && value <= 2147483647.0)) {
        throw Common::FormatException("num >= Int32_Min && num <= Int32_Max", 576, kFile, "ToInt32",
                                      "Bad xref");
    }
    return static_cast<std::int32_t>(value);
}

// False means that the key is absent, and the offset is then left as it was. A negative number
// raises instead, so a bad "Prev" stops the reading and is not taken for the end of the chain.
bool XRefParser::FindOffset(const Obj& dict, const char* key, std::uint64_t& offset) {
    Obj* value = dict.FindObj(Name(key));
    if (value == nullptr) {
        return false;
    }
    offset = ToOffset(value->GetNumber());
    return true;
}

}  // namespace SDF
}  // namespace qel
