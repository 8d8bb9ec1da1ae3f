// One record of an EMF picture, viewed in place over the caller's bytes: its type, its size and
// its little-endian fields, read only inside the record.
#pragma once

#include <cstdint>
#include <cstring>

#include "Common/ColorComponents.h"
#include "Common/Matrix2D.h"

namespace qel {
namespace PDF {
namespace EMF {

// The record types the converter names.
enum EmfRecordType : std::uint32_t {
    kEmrHeader = 1,
    kEmrPolygon = 3,
    kEmrPolyBezierTo = 5,
    kEmrPolylineTo = 6,
    kEmrPolyPolygon = 8,
    kEmrEof = 14,
    kEmrComment = 70,
    kEmrStretchDIBits = 81,
    kEmrPolyBezier16 = 85,
    kEmrPolygon16 = 86,
    kEmrPolyline16 = 87,
    kEmrPolyBezierTo16 = 88,
    kEmrPolylineTo16 = 89,
    kEmrPolyPolyline16 = 90,
    kEmrPolyPolygon16 = 91,
    kEmrPolyDraw16 = 92,
    kEmrCreateMonoBrush = 93,
    kEmrLastType = 122,
};

// The colour of a COLORREF: red, green and blue from its first three bytes, over 255.
inline ColorComponents ColorOfColorRef(std::uint32_t colorref) {
    return ColorComponents((colorref & 0xFF) / 255.0, ((colorref >> 8) & 0xFF) / 255.0,
                           ((colorref >> 16) & 0xFF) / 255.0, 0);
}

class EmfRecord {
public:
    // Over `size` bytes at `data`, all of which the caller has checked to lie in the picture.
    EmfRecord(const std::uint8_t* data, std::uint32_t size) : m_data(data), m_size(size) {}

    const std::uint8_t* Data() const { return m_data; }
    std::uint32_t Type() const { return U32(0); }
    std::uint32_t Size() const { return m_size; }
    // Whether `length` bytes from `offset` lie inside the record (in 64 bits, so that no sum of
    // record fields overflows).
    bool Has(std::uint64_t offset, std::uint64_t length) const {
        return offset <= m_size && length <= m_size - offset;
    }

    // The fields; 0 for a field that does not lie inside the record.
    std::uint32_t U32(std::uint64_t offset) const {
        if (!Has(offset, 4)) {
            return 0;
        }
        const std::uint8_t* const p = m_data + offset;
        return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
               (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    }
    std::int32_t I32(std::uint64_t offset) const { return static_cast<std::int32_t>(U32(offset)); }
    std::uint16_t U16(std::uint64_t offset) const {
        if (!Has(offset, 2)) {
            return 0;
        }
        return static_cast<std::uint16_t>(m_data[offset] | (m_data[offset + 1] << 8));
    }
    std::int16_t I16(std::uint64_t offset) const { return static_cast<std::int16_t>(U16(offset)); }
    std::uint8_t U8(std::uint64_t offset) const { return Has(offset, 1) ? m_data[offset] : 0; }
    float F32(std::uint64_t offset) const {
        const std::uint32_t bits = U32(offset);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // A point of two 32-bit or two 16-bit signed coordinates.
    Matrix2D::Point Point32(std::uint64_t offset) const {
        return {static_cast<double>(I32(offset)), static_cast<double>(I32(offset + 4))};
    }
    Matrix2D::Point Point16(std::uint64_t offset) const {
        return {static_cast<double>(I16(offset)), static_cast<double>(I16(offset + 2))};
    }

private:
    const std::uint8_t* m_data;
    std::uint32_t m_size;
};

}  // namespace EMF
}  // namespace PDF
}  // namespace qel
