/*
 * Turns palette indices into colours of a base space and lets that space do the conversion. The
 * constructor validates the array and copies the lookup table, so later calls need not go back to
 * the PDF object for it. Single colours pass through BaseColorOf and buffers through
 * ConvertBuffer; both decode the entry with GetBaseColor, which scales its bytes with the
 * component ranges taken from the base at construction.
 */
#include "PDF/Color/Indexed.h"

#include <cmath>
#include <string>

#include "Common/Exception.h"
#include "PDF/Color/StreamBytes.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Color {
namespace {

constexpr const char* kFile = "PDF/Color/Indexed";

// A colour of n zeros (at least four).
ColorComponents Zeros(std::int32_t n) {
    ColorComponents colour(0, 0, 0, 0);
    if (n > 4) {
        colour.SetCount(static_cast<std::uint32_t>(n));
        for (std::int32_t i = 0; i < n; ++i) {
            colour.SetAt(static_cast<std::uint32_t>(i), 0);
        }
    }
    return colour;
}

}  // namespace

Indexed::Indexed(SDF::Obj* obj, std::int32_t depth) : ColorSpaceImpl(obj) {
    m_base = ColorSpace(obj->GetAt(1), depth + 1);
    m_base_n = m_base.GetComponentNum();
    if (m_base.GetType() == ColorSpace::e_pattern) {
        throw Common::FormatException("base_cs_type != ColorSpace::e_pattern", 41, kFile, "Init",
                                      "Indexed base color space can not be Pattern");
    }
    const double highval = obj->GetAt(2)->GetNumber();
    // Written as negations, this test and the next also refuse NaN. A fractional 255.5 passes and
    // is truncated to 255.
    if (!(highval < 256)) {
        throw Common::FormatException("m_highval<256", 47, kFile, "Init",
                                      "Indexed hival can be no greater than 255");
    }
    // A negative hival (a damaged file) leaves no palette entry to read.
    if (!(highval >= 0)) {
        throw Common::FormatException("m_highval>=0", 52, kFile, "Init",
                                      "Indexed hival can not be negative");
    }
    m_highval = static_cast<std::int32_t>(highval);
    // One byte per base component and entry: hival 255 over a three-component base needs 768.
    const std::size_t lookup_sz = static_cast<std::size_t>(m_highval + 1) *
                                  static_cast<std::size_t>(m_base_n > 0 ? m_base_n : 0);
    const SDF::Obj* const lookup = obj->GetAt(3);
    std::string bytes;
    if (lookup->IsStream()) {
        // A stream shorter than the table leaves the rest of the table 0.
        bytes = DecodedStreamBytes(*lookup, lookup_sz);
        // A stream therefore always meets the length test below. A string that is too short fails
        // it, as does an object of another type unless the table size is 0.
        bytes.resize(lookup_sz, '\0');
    } else if (lookup->IsString()) {
        bytes.assign(reinterpret_cast<const char*>(lookup->GetBuffer()), lookup->Size());
    }
    if (bytes.size() < lookup_sz) {
        throw Common::FormatException("(int)lookup->Size()>=lookup_sz", 69, kFile, "Init",
                                      "Lookup table string too short for Indexed ColorSpace");
    }
    m_palette.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(lookup_sz));
    // GetBaseColor indexes both vectors by base component, so they need at least m_base_n
    // elements.
    m_base.InitComponentRanges(m_low, m_width);
}

ColorSpace::Type Indexed::GetType() const {
    return ColorSpace::e_indexed;
}

std::int32_t Indexed::GetComponentNum() const {
    return 1;
}

void Indexed::InitColor(ColorComponents& colour) const {
    colour.SetAt(0, 0);
}

void Indexed::InitComponentRanges(std::vector<double>& low, std::vector<double>& range) const {
    low = {0};
    range = {static_cast<double>(m_highval)};
}

void Indexed::GetBaseColor(std::uint8_t index, ColorComponents& out) const {
    if (index > m_highval) {
        return;
    }
    if (m_base_n > 4) {
        out.SetCount(static_cast<std::uint32_t>(m_base_n));
    }
    // Entries lie end to end, so index 2 over a three-component base starts at byte 6.
    const std::size_t first = static_cast<std::size_t>(index) * static_cast<std::size_t>(m_base_n);
    for (std::int32_t i = 0; i < m_base_n; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        // A byte spans the component's range: 128 with low -100 and width 200 gives about 0.39.
        out.SetAt(static_cast<std::uint32_t>(i),
                  m_palette[first + k] / 255.0 * m_width[k] + m_low[k]);
    }
}

ColorComponents Indexed::BaseColorOf(const ColorComponents& in) const {
    // Adding 0.5 rounds: 2.4 gives 2 and 2.5 gives 3. The mask below wraps the integer, so 256
    // gives 0 and -2 gives 255.
    double position = 0.5 + in.GetAt(0);
    // A NaN or a value no integer holds is index 0.
    if (!(std::fabs(position) < 2147483648.0)) {
        position = 0;
    }
    ColorComponents base = Zeros(m_base_n);
    GetBaseColor(static_cast<std::uint8_t>(static_cast<std::int64_t>(position) & 0xFF), base);
    return base;
}

void Indexed::Convert2Gray(const ColorComponents& in, ColorComponents& out) const {
    m_base.Convert2Gray(BaseColorOf(in), out);
}

void Indexed::Convert2RGB(const ColorComponents& in, ColorComponents& out) const {
    m_base.Convert2RGB(BaseColorOf(in), out);
}

void Indexed::Convert2CMYK(const ColorComponents& in, ColorComponents& out) const {
    m_base.Convert2CMYK(BaseColorOf(in), out);
}

void Indexed::ConvertBuffer(const std::uint8_t* in, std::size_t length, std::uint8_t* out,
                            std::uint32_t out_n) const {
    // The indices are copied first, since the output may begin where they do.
    const std::vector<std::uint8_t> indices(in, in + length);
    // Both colours live outside the loop because an index above hival skips the conversion and
    // writes `colour` as the previous pixel left it. With hival 1, the indices 1, 7, 0 give entry
    // 1 twice, then entry 0.
    ColorComponents base = Zeros(m_base_n);
    ColorComponents colour(0, 0, 0, 0);
    for (std::size_t p = 0; p < indices.size(); ++p) {
        if (indices[p] <= m_highval) {
            GetBaseColor(indices[p], base);
            if (out_n == 3) {
                m_base.Convert2RGB(base, colour);
            } else {
                m_base.Convert2CMYK(base, colour);
            }
        }
        for (std::uint32_t i = 0; i < out_n; ++i) {
            out[out_n * p + i] = ComponentToByte(colour.GetAt(i));
        }
    }
}

void Indexed::Convert2RGB(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const {
    ConvertBuffer(in, length, out, 3);
}

void Indexed::Convert2CMYK(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const {
    ConvertBuffer(in, length, out, 4);
}

ColorSpace Indexed::GetBaseColorSpace() const {
    return m_base;
}

// m_base_n stays too, so the new space is given colours with the old base's component count and
// ranges.
void Indexed::SetBaseColorSpace(const ColorSpace& space) {
    m_base = space;
}

std::int32_t Indexed::GetHighVal() const {
    return m_highval;
}

// No method changes the palette after construction, so the pointer holds as long as the object
// does. It covers (hival + 1) × GetBaseCompNum() bytes.
const std::uint8_t* Indexed::GetLookupTable() const {
    return m_palette.data();
}

std::int32_t Indexed::GetBaseCompNum() const {
    return m_base_n;
}

}  // namespace Color
}  // namespace PDF
}  // namespace qel
