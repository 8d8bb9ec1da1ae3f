#include "EMF2PDF/EMF2PDF_Base.h"

namespace qel {
namespace PDF {
namespace EMF {

namespace {

// Little-endian values; false when the input ends first.
bool Read16(Filters::BufferReader& reader, std::uint16_t& value) {
    std::uint8_t bytes[2];
    if (reader.Read(bytes, 2) != 2) {
        return false;
    }
    value = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    return true;
}

bool Read16(Filters::BufferReader& reader, std::int16_t& value) {
    std::uint16_t raw = 0;
    const bool read = Read16(reader, raw);
    value = static_cast<std::int16_t>(raw);
    return read;
}

bool Read32(Filters::BufferReader& reader, std::uint32_t& value) {
    std::uint8_t bytes[4];
    if (reader.Read(bytes, 4) != 4) {
        return false;
    }
    value = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
            (static_cast<std::uint32_t>(bytes[2]) << 16) |
            (static_cast<std::uint32_t>(bytes[3]) << 24);
    return true;
}

}  // namespace

EMF2PDF_Base::EMF2PDF_Base(const std::uint8_t* data, std::size_t length) : m_data(data) {
    m_reader.Init(&m_data, length);
}

bool EMF2PDF_Base::ReadWMFHeader() {
    m_valid = false;
    WMFHeader& h = m_wmf_header;
    if (!Read32(m_reader, h.key)) {
        return false;
    }
    if (h.key == WMFHeader::kPlaceableKey) {
        h.placeable = true;
        Read16(m_reader, h.handle);
        Read16(m_reader, h.left);
        Read16(m_reader, h.top);
        Read16(m_reader, h.right);
        Read16(m_reader, h.bottom);
        Read16(m_reader, h.units_per_inch);
        Read32(m_reader, h.reserved);
        Read16(m_reader, h.checksum);
        Read16(m_reader, h.type);
        if (!Read16(m_reader, h.header_size)) {
            return false;
        }
        h.box_left = h.left;
        h.box_top = h.top;
        h.box_right = h.right;
        h.box_bottom = h.bottom;
    } else {
        h.type = static_cast<std::uint16_t>(h.key & 0xFFFFu);
        h.header_size = static_cast<std::uint16_t>(h.key >> 16);
        h.placeable = false;
        h.handle = 0;
        h.left = h.top = h.right = h.bottom = 0;
        h.units_per_inch = 0;
        h.reserved = 0;
        h.checksum = 0;
    }
    if (h.header_size != 9) {
        return false;
    }
    Read16(m_reader, h.version);
    Read32(m_reader, h.file_size);
    Read16(m_reader, h.number_of_objects);
    Read32(m_reader, h.largest_record);
    Read16(m_reader, h.number_of_members);
    m_valid = true;
    return true;
}

}  // namespace EMF
}  // namespace PDF
}  // namespace qel
