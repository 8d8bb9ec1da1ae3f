#include "PDF/Private/DownloadLinearization.h"

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "Filters/FilterReader.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "SDF/XRefTable.h"

namespace qel {
namespace PDF {
namespace Download {

namespace {

constexpr const char* kFile = "PDF/Download/FileLinearization";
// The linearization dictionary lies within the file's first 1024 bytes.
constexpr std::uint64_t kDictionaryWindow = 1024;
// A hint stream's decoded data is read up to this size; a larger one is refused.
constexpr std::uint32_t kMaxHintBytes = 16u << 20;
// The open's search for "startxref" first reads the file's last (size mod 16 KiB) bytes, 16 KiB
// more when they are fewer than the keyword's 9.
constexpr std::uint64_t kSearchBlock = 16384;
constexpr std::uint64_t kKeywordLength = 9;

bool IsWhite(std::uint8_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == 0;
}

bool IsDelimiter(std::uint8_t c) {
    return std::strchr("()<>[]{}/%", c) != nullptr && c != 0;
}

// The keys of the linearization dictionary with their numbers (an array gives several); a key
// whose value is no number or array of numbers gets none.
class DictionaryScanner {
public:
    DictionaryScanner(const std::uint8_t* bytes, std::size_t length)
        : m_bytes(bytes), m_length(length) {}

    bool Scan(std::map<std::string, std::vector<double>>& keys) {
        static const char kKey[] = "/Linearized";
        const std::size_t key_length = sizeof kKey - 1;
        std::size_t at = 0;
        while (at + key_length <= m_length && std::memcmp(m_bytes + at, kKey, key_length) != 0) {
            ++at;
        }
        if (at + key_length > m_length) {
            return false;
        }
        // The dictionary opens at the last "<<" before the key.
        std::size_t open = at;
        while (open >= 2 && !(m_bytes[open - 2] == '<' && m_bytes[open - 1] == '<')) {
            --open;
        }
        if (open < 2) {
            return false;
        }
        m_at = open;
        while (true) {
            SkipWhite();
            if (m_at + 1 < m_length && m_bytes[m_at] == '>' && m_bytes[m_at + 1] == '>') {
                return true;
            }
            if (m_at >= m_length || m_bytes[m_at] != '/') {
                return false;
            }
            ++m_at;
            std::string key;
            while (m_at < m_length && !IsWhite(m_bytes[m_at]) && !IsDelimiter(m_bytes[m_at])) {
                key += static_cast<char>(m_bytes[m_at++]);
            }
            SkipWhite();
            std::vector<double>& values = keys[key];
            if (m_at < m_length && m_bytes[m_at] == '[') {
                ++m_at;
                double value = 0;
                while (SkipWhite(), Number(value)) {
                    values.push_back(value);
                }
                if (m_at >= m_length || m_bytes[m_at] != ']') {
                    return false;
                }
                ++m_at;
            } else {
                double value = 0;
                if (!Number(value)) {
                    return false;
                }
                values.push_back(value);
            }
        }
    }

private:
    void SkipWhite() {
        while (m_at < m_length && IsWhite(m_bytes[m_at])) {
            ++m_at;
        }
    }
    // A number of digits with an optional sign and fraction.
    bool Number(double& value) {
        std::size_t at = m_at;
        bool negative = false;
        if (at < m_length && (m_bytes[at] == '-' || m_bytes[at] == '+')) {
            negative = m_bytes[at] == '-';
            ++at;
        }
        double result = 0;
        bool digits = false;
        while (at < m_length && m_bytes[at] >= '0' && m_bytes[at] <= '9') {
            result = result * 10 + (m_bytes[at++] - '0');
            digits = true;
        }
        if (at < m_length && m_bytes[at] == '.') {
            double scale = 0.1;
            for (++at; at < m_length && m_bytes[at] >= '0' && m_bytes[at] <= '9'; ++at) {
                result += (m_bytes[at] - '0') * scale;
                scale /= 10;
                digits = true;
            }
        }
        if (!digits) {
            return false;
        }
        m_at = at;
        value = negative ? -result : result;
        return true;
    }

    const std::uint8_t* m_bytes;
    std::size_t m_length;
    std::size_t m_at = 0;
};

// A whole number in [0, limit].
bool AsCount(const std::vector<double>& values, std::size_t index, std::uint64_t limit,
             std::uint64_t& out) {
    if (index >= values.size()) {
        return false;
    }
    const double value = values[index];
    if (!(value >= 0) || value > static_cast<double>(limit) || std::floor(value) != value) {
        return false;
    }
    out = static_cast<std::uint64_t>(value);
    return true;
}

// Reads the hint tables' bit fields, high bit first; every read past the end fails.
class BitReader {
public:
    BitReader(const std::vector<std::uint8_t>& bytes, std::uint64_t offset)
        : m_bytes(bytes), m_bit(offset * 8) {}

    bool Read(std::uint32_t width, std::uint64_t& value) {
        if (width > 32 || m_bit + width > m_bytes.size() * 8) {
            return false;
        }
        value = 0;
        for (std::uint32_t i = 0; i < width; ++i, ++m_bit) {
            const std::uint8_t byte = m_bytes[static_cast<std::size_t>(m_bit / 8)];
            value = (value << 1) | ((byte >> (7 - m_bit % 8)) & 1u);
        }
        return true;
    }
    // Each table's sequence of entries starts on a byte.
    void Align() { m_bit = (m_bit + 7) / 8 * 8; }

private:
    const std::vector<std::uint8_t>& m_bytes;
    std::uint64_t m_bit;
};

// A range [offset, offset + length) within a file of `size` bytes.
bool InFile(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
    return offset <= size && length <= size - offset;
}

void Report(const char* what) {
    const std::string text =
        std::string("Bad linearization data (") + what + "): the pages wait for the whole file";
    Common::ReportWarning("false", 0, kFile, "ReadHints", text.c_str());
}

}  // namespace

FileLinearization::FileLinearization(const std::vector<std::uint8_t>& states,
                                     std::uint32_t chunk_size, std::uint64_t file_size)
    : m_states(states), m_chunk_size(chunk_size), m_file_size(file_size) {}

bool FileLinearization::ReadDictionary(const std::uint8_t* bytes, std::uint64_t length) {
    const std::size_t window =
        static_cast<std::size_t>(length < kDictionaryWindow ? length : kDictionaryWindow);
    std::map<std::string, std::vector<double>> keys;
    if (!DictionaryScanner(bytes, window).Scan(keys)) {
        return false;
    }
    Dictionary dict;
    std::uint64_t file_length = 0;
    std::uint64_t value = 0;
    const std::uint64_t size = m_file_size;
    // The dictionary describes this file only when /L is its length: an incremental update
    // leaves the dictionary of the linearized original.
    if (!AsCount(keys["L"], 0, size, file_length) || file_length != size ||
        !AsCount(keys["H"], 0, size, dict.hint_offset) ||
        !AsCount(keys["H"], 1, size, dict.hint_length) ||
        !InFile(dict.hint_offset, dict.hint_length, size) || keys["H"].size() != 2 ||
        !AsCount(keys["O"], 0, 0xFFFFFFFFu, value) || value == 0 ||
        !AsCount(keys["E"], 0, size, dict.first_page_end) ||
        !AsCount(keys["T"], 0, size, dict.main_xref)) {
        return false;
    }
    dict.first_page_obj = static_cast<std::uint32_t>(value);
    if (!AsCount(keys["N"], 0, 0x7FFFFFFFu, value) || value == 0) {
        return false;
    }
    dict.page_count = static_cast<std::uint32_t>(value);
    m_dict = dict;
    m_has_dict = true;
    return true;
}

std::vector<ByteRange> FileLinearization::GetOpenRanges() const {
    if (!m_has_dict) {
        return {};
    }
    std::uint64_t tail = m_file_size % kSearchBlock;
    if (tail < kKeywordLength) {
        tail += kSearchBlock;
    }
    if (tail > m_file_size) {
        tail = m_file_size;
    }
    return {{0, m_dict.first_page_end},
            {m_dict.hint_offset, m_dict.hint_length},
            {m_dict.main_xref, m_file_size - m_dict.main_xref},
            {m_file_size - tail, tail}};
}

void FileLinearization::ReadHints(SDF::SDFDoc& doc) {
    if (!m_has_dict || m_ready) {
        return;
    }
    const SDF::XRefTable& table = doc.GetXRef();
    const std::uint32_t size = table.GetSize();
    if (m_dict.first_page_obj >= size || m_dict.page_count >= size) {
        Report("page count or first page object");
        return;
    }
    // The hint stream is the object that the dictionary's /H places.
    SDF::Indirect* hint = nullptr;
    for (std::uint32_t n = 1; n < size && hint == nullptr; ++n) {
        SDF::Indirect* entry = table.GetEntry(n);
        if (entry != nullptr && entry->GetState() == SDF::Indirect::e_in_use &&
            entry->GetOffset() == m_dict.hint_offset) {
            hint = entry;
        }
    }
    try {
        if (hint == nullptr || !hint->IsStream()) {
            Report("no hint stream");
            return;
        }
        std::vector<std::uint8_t> data;
        {
            std::unique_ptr<Filters::Filter> decoded = hint->GetDecodedStream();
            Filters::FilterReader reader(decoded.get());
            std::uint8_t chunk[4096];
            while (const std::uint32_t n = reader.Read(chunk, sizeof chunk)) {
                if (data.size() + n > kMaxHintBytes) {
                    Report("hint stream too long");
                    return;
                }
                data.insert(data.end(), chunk, chunk + n);
            }
        }
        const auto offset_of = [&](const char* key, std::int64_t& out) {
            const SDF::Obj* value = hint->FindObj(SDF::Name(key));
            out = -1;
            if (value == nullptr) {
                return true;
            }
            if (!value->IsNumber() || !(value->GetNumber() >= 0) ||
                value->GetNumber() >= static_cast<double>(data.size()) ||
                std::floor(value->GetNumber()) != value->GetNumber()) {
                return false;
            }
            out = static_cast<std::int64_t>(value->GetNumber());
            return true;
        };
        std::int64_t shared = -1;
        std::int64_t outline = -1;
        std::int64_t names = -1;
        if (!offset_of("S", shared) || shared < 0 || !offset_of("O", outline) ||
            !offset_of("E", names)) {
            Report("hint table offsets");
            return;
        }
        if (!ParseTables(data, static_cast<std::uint64_t>(shared), outline, names, size)) {
            Report("hint tables");
            return;
        }
    } catch (const Common::Exception& e) {
        Report(e.GetMessage());
        return;
    }
    m_ready = true;
}

bool FileLinearization::ParseTables(const std::vector<std::uint8_t>& hints,
                                    std::uint64_t shared_offset, std::int64_t outline_offset,
                                    std::int64_t names_offset, std::uint32_t table_size) {
    const std::uint32_t pages = m_dict.page_count;
    // The tables give each place as if the hint stream were not in the file: a place at or past
    // the stream's lies that stream's length further on.
    const auto in_file = [this](std::uint64_t place) {
        return place >= m_dict.hint_offset ? place + m_dict.hint_length : place;
    };
    BitReader page_table(hints, 0);
    // The header: least objects, first page's location, bits for objects, least length, bits
    // for lengths, four content-stream fields, bits for shared references, for identifiers, for
    // numerators, and the denominator.
    std::uint64_t header[13];
    const std::uint32_t widths[13] = {32, 32, 16, 32, 16, 32, 16, 32, 16, 16, 16, 16, 16};
    for (int i = 0; i < 13; ++i) {
        if (!page_table.Read(widths[i], header[i])) {
            return false;
        }
    }
    const std::uint64_t least_objects = header[0];
    const std::uint64_t first_location = header[1];
    const std::uint64_t least_length = header[3];
    page_table.Align();
    std::vector<std::uint64_t> objects(pages);
    std::vector<std::uint64_t> lengths(pages);
    std::vector<std::uint64_t> ref_counts(pages);
    for (auto& value : objects) {
        if (!page_table.Read(static_cast<std::uint32_t>(header[2]), value)) {
            return false;
        }
        value += least_objects;
    }
    page_table.Align();
    for (auto& value : lengths) {
        if (!page_table.Read(static_cast<std::uint32_t>(header[4]), value)) {
            return false;
        }
        value += least_length;
    }
    page_table.Align();
    for (auto& value : ref_counts) {
        if (!page_table.Read(static_cast<std::uint32_t>(header[9]), value)) {
            return false;
        }
    }
    page_table.Align();
    // Identifiers of no bits can only name one group, once per page; others take their bits of
    // the data, which bounds how many there can be.
    const std::uint64_t id_bits = header[10];
    const std::uint64_t max_refs = id_bits == 0 ? pages : hints.size() * 8 / id_bits;
    std::uint64_t total_refs = 0;
    for (const std::uint64_t count : ref_counts) {
        total_refs += count;
        if ((id_bits == 0 && count > 1) || total_refs > max_refs) {
            return false;
        }
    }
    std::vector<std::vector<std::uint64_t>> ids(pages);
    for (std::uint32_t page = 0; page < pages; ++page) {
        ids[page].resize(static_cast<std::size_t>(ref_counts[page]));
        for (auto& value : ids[page]) {
            if (!page_table.Read(static_cast<std::uint32_t>(header[10]), value)) {
                return false;
            }
        }
    }

    // The shared object table: first object, its location, entries in the first page's part,
    // all entries, bits for objects per group, least group length, bits for group lengths.
    BitReader shared_table(hints, shared_offset);
    std::uint64_t shared[7];
    const std::uint32_t shared_widths[7] = {32, 32, 32, 32, 16, 32, 16};
    for (int i = 0; i < 7; ++i) {
        if (!shared_table.Read(shared_widths[i], shared[i])) {
            return false;
        }
    }
    const std::uint64_t first_part_groups = shared[2];
    const std::uint64_t groups = shared[3];
    if (first_part_groups > groups || groups > table_size) {
        return false;
    }
    shared_table.Align();
    std::vector<ByteRange> group_ranges(static_cast<std::size_t>(groups));
    std::uint64_t location = shared[1];
    for (std::uint64_t g = 0; g < groups; ++g) {
        std::uint64_t length = 0;
        if (!shared_table.Read(static_cast<std::uint32_t>(shared[6]), length)) {
            return false;
        }
        length += shared[5];
        if (g < first_part_groups) {
            group_ranges[g] = {0, 0};  // in the first page's part, which the open has read
            continue;
        }
        if (!InFile(in_file(location), length, m_file_size)) {
            return false;
        }
        group_ranges[g] = {in_file(location), length};
        location += length;
    }

    // Pages: page 1 is the first part; the others follow each other from the first page's
    // location, their objects numbered on from 1.
    std::vector<PageData> page_data(pages);
    std::uint64_t offset = first_location;
    std::uint64_t next_obj = 1;
    for (std::uint32_t page = 0; page < pages; ++page) {
        if (!InFile(in_file(offset), lengths[page], m_file_size)) {
            return false;
        }
        PageData& data = page_data[page];
        if (page == 0) {
            data.obj_num = m_dict.first_page_obj;
            data.own = {0, m_dict.first_page_end};
        } else {
            if (next_obj >= table_size || objects[page] == 0) {
                return false;
            }
            data.obj_num = static_cast<std::uint32_t>(next_obj);
            data.own = {in_file(offset), lengths[page]};
            next_obj += objects[page];
        }
        offset += lengths[page];
        for (const std::uint64_t id : ids[page]) {
            if (id >= groups) {
                return false;
            }
            if (id >= first_part_groups) {
                data.shared.push_back(static_cast<std::uint32_t>(id));
            }
        }
    }

    // The outline and named destination tables: first object, its location, objects, length.
    const auto generic = [&](std::int64_t at, ByteRange& range) {
        if (at < 0) {
            range = {};
            return true;
        }
        BitReader reader(hints, static_cast<std::uint64_t>(at));
        std::uint64_t fields[4];
        for (auto& field : fields) {
            if (!reader.Read(32, field)) {
                return false;
            }
        }
        if (!InFile(in_file(fields[1]), fields[3], m_file_size)) {
            return false;
        }
        range = {in_file(fields[1]), fields[3]};
        return true;
    };
    if (!generic(outline_offset, m_outline) || !generic(names_offset, m_names)) {
        return false;
    }
    m_pages = std::move(page_data);
    m_shared_groups = std::move(group_ranges);
    return true;
}

bool ChunksArrived(const std::vector<std::uint8_t>& states, std::uint32_t chunk_size,
                   ByteRange range) {
    if (range.length == 0) {
        return true;
    }
    const std::uint64_t last_byte = range.offset + (range.length - 1);
    if (chunk_size == 0 || last_byte < range.offset) {
        return false;
    }
    const std::uint64_t last = last_byte / chunk_size;
    if (last >= states.size()) {
        return false;
    }
    for (std::uint64_t i = range.offset / chunk_size; i <= last; ++i) {
        if (states[static_cast<std::size_t>(i)] == 0) {
            return false;
        }
    }
    return true;
}

bool FileLinearization::IsPageAvailable(std::int32_t page_number) const {
    if (!m_ready || page_number < 1 || static_cast<std::size_t>(page_number) > m_pages.size()) {
        return false;
    }
    const PageData& page = m_pages[static_cast<std::size_t>(page_number - 1)];
    if (!ChunksArrived(m_states, m_chunk_size, page.own)) {
        return false;
    }
    for (const std::uint32_t group : page.shared) {
        if (!ChunksArrived(m_states, m_chunk_size, m_shared_groups[group])) {
            return false;
        }
    }
    return true;
}

std::uint32_t FileLinearization::GetPageObjNum(std::int32_t page_number) const {
    if (!m_ready || page_number < 1 || static_cast<std::size_t>(page_number) > m_pages.size()) {
        return 0;
    }
    return m_pages[static_cast<std::size_t>(page_number - 1)].obj_num;
}

}  // namespace Download
}  // namespace PDF
}  // namespace qel
