/*
 * Converts a single tint by evaluating the tint function into a colour of the alternate space and
 * letting that space do the final conversion. The constructor reads the array once and classifies
 * the colorant name, and the conversions and queries then work from those fields. The byte
 * versions for RGB and CMYK share ConvertBuffer, which sends each pixel through the single-colour
 * versions.
 */
#include "PDF/Color/Separation.h"

#include "PDF/Color/TintTransform.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Color {
namespace {

constexpr const char* kProcessColorants[4] = {"Cyan", "Magenta", "Yellow", "Black"};

}  // namespace

bool IsProcessColorantName(const std::string& name) {
    for (const char* colorant : kProcessColorants) {
        if (name == colorant) {
            return true;
        }
    }
    return false;
}

// The tint transform, the alternate space and the colorant name are read in that order, so a
// damaged array raises the error of the first of them.
Separation::Separation(SDF::Obj* obj, std::int32_t depth) : ColorSpaceImpl(obj) {
    m_tint = Function(obj->GetAt(3));
    m_alternate = ColorSpace(obj->GetAt(2), depth + 1);
    m_name = obj->GetAt(1)->GetName();
    m_is_all = m_name == "All";
    m_is_none = m_name == "None";
    // The comparison is exact: "Magenta" gives positions 0 1 0 0 and index 1, while "magenta"
    // matches nothing and leaves the defaults.
    for (std::int32_t i = 0; i < 4; ++i) {
        if (m_name == kProcessColorants[i]) {
            m_positions[i] = 1;
            m_is_process = true;
            m_process_index = i;
            break;
        }
    }
}

ColorSpace::Type Separation::GetType() const {
    return ColorSpace::e_separation;
}

std::int32_t Separation::GetComponentNum() const {
    return 1;
}

void Separation::InitColor(ColorComponents& colour) const {
    colour.SetAt(0, 1);
}

void Separation::Convert2Gray(const ColorComponents& in, ColorComponents& out) const {
    const double t = in.GetAt(0);
    if (m_is_all) {
        // All bypasses the tint function and the alternate space. Tint is subtractive and gray
        // additive, so tint 1 gives 0 (black) and tint 0 gives 1 (white).
        out.SetAt(0, 1 - t);
        return;
    }
    m_alternate.Convert2Gray(EvalTint(m_tint, m_alternate, &t, 1), out);
}

void Separation::Convert2RGB(const ColorComponents& in, ColorComponents& out) const {
    // The tint is copied before out is written, because ConvertBuffer passes the same object as in
    // and out.
    const double t = in.GetAt(0);
    if (m_is_all) {
        out.SetAt(0, 1 - t);
        out.SetAt(1, 1 - t);
        out.SetAt(2, 1 - t);
        return;
    }
    m_alternate.Convert2RGB(EvalTint(m_tint, m_alternate, &t, 1), out);
}

void Separation::Convert2CMYK(const ColorComponents& in, ColorComponents& out) const {
    const double t = in.GetAt(0);
    if (m_is_all) {
        // CMYK is subtractive like the tint, so here the value is not inverted.
        out.Set4(t, t, t, t);
        return;
    }
    m_alternate.Convert2CMYK(EvalTint(m_tint, m_alternate, &t, 1), out);
}

// Each input byte is one pixel, so out must hold out_n * length bytes. An out_n of 3 selects RGB;
// the other caller passes 4 for CMYK.
void Separation::ConvertBuffer(const std::uint8_t* in, std::size_t length, std::uint8_t* out,
                               std::uint32_t out_n) const {
    ColorComponents colour(0, 0, 0, 0);
    // Backwards, so that the output may begin where the input does.
    for (std::size_t p = length; p-- > 0;) {
        colour.Set4(in[p] / 255.0, 0, 0, 0);
        if (out_n == 3) {
            Convert2RGB(colour, colour);
        } else {
            Convert2CMYK(colour, colour);
        }
        for (std::uint32_t i = 0; i < out_n; ++i) {
            // Pixel p writes from byte out_n * p on, never below p, so the inputs still to be read
            // survive: with three RGB pixels, pixel 2 fills bytes 6 to 8 and pixel 1 then fills 3
            // to 5.
            out[out_n * p + i] = ComponentToByte(colour.GetAt(i));
        }
    }
}

void Separation::Convert2RGB(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const {
    ConvertBuffer(in, length, out, 3);
}

void Separation::Convert2CMYK(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const {
    ConvertBuffer(in, length, out, 4);
}

ColorSpace Separation::GetAlternateColorSpace() const {
    return m_alternate;
}

void Separation::SetAlternateColorSpace(const ColorSpace& space) {
    // The tint function stays as it is; later conversions interpret its results in the new space.
    m_alternate = space;
}

Function Separation::GetTintFunction() const {
    return m_tint;
}

bool Separation::IsAll() const {
    return m_is_all;
}

bool Separation::IsNone() const {
    return m_is_none;
}

const std::int32_t* Separation::GetProcessColorantIndices() const {
    // Points into this object, so it must not be used after the space is gone.
    return m_is_process ? m_positions : nullptr;
}

const std::int32_t* Separation::GetChannelProcessColorants() const {
    return m_is_process ? &m_process_index : nullptr;
}

}  // namespace Color
}  // namespace PDF
}  // namespace qel
