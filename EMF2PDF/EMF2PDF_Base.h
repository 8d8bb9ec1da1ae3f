// The base of the metafile converters: the input held in memory, the cursor over it, the WMF
// header and whether the input is valid.
#pragma once

#include <cstddef>
#include <cstdint>

#include "EMF2PDF/WMFHeader.h"
#include "Filters/BufferCursors.h"

namespace qel {
namespace PDF {
namespace EMF {

class EMF2PDF_Base {
public:
    // Over the caller's bytes, which must outlive the converter.
    EMF2PDF_Base(const std::uint8_t* data, std::size_t length);
    EMF2PDF_Base(const EMF2PDF_Base&) = delete;
    EMF2PDF_Base& operator=(const EMF2PDF_Base&) = delete;

    // Reads the WMF header at the cursor and makes the result the valid flag: false for fewer
    // than 4 bytes, for a placeable header cut before its standard header's size, and for a
    // standard header whose size is not 9 words. The checksum is not verified, and the fields
    // after the size are read without testing their results.
    bool ReadWMFHeader();

    const WMFHeader& GetWMFHeader() const { return m_wmf_header; }
    bool IsValid() const { return m_valid; }

private:
    const std::uint8_t* m_data;
    Filters::BufferReader m_reader;
    WMFHeader m_wmf_header;
    bool m_valid = false;
};

}  // namespace EMF
}  // namespace PDF
}  // namespace qel
