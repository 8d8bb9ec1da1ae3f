// The interface of everything that stands in for a font without a program: a face that answers
// advances, outlines, descriptors, font data and names for the code points a font shows.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Common/SmallString.h"

namespace qel {
namespace Filters {
class Filter;
}  // namespace Filters
namespace FT {
class FreeTypeFace;
}  // namespace FT
namespace SDF {
class Obj;
}  // namespace SDF

namespace PDF {

// Code points handed to a substitute; the caller keeps them.
struct CodePointSpan {
    const std::uint32_t* data = nullptr;
    std::uint32_t count = 0;

    CodePointSpan() = default;
    CodePointSpan(const std::uint32_t* points, std::uint32_t size) : data(points), count(size) {}
    explicit CodePointSpan(const std::vector<std::uint32_t>& points)
        : data(points.data()), count(static_cast<std::uint32_t>(points.size())) {}

    bool empty() const { return count == 0; }
    const std::uint32_t* begin() const { return data; }
    const std::uint32_t* end() const { return data + count; }
};

class iPlatformFontSubst {
public:
    virtual ~iPlatformFontSubst() = default;

    // A counter that changes whenever the substitute starts using another face.
    virtual std::uint32_t GetSubstIDNumber() = 0;
    // Fills the descriptor's entries from the substitute face; false without one.
    virtual bool InitFontDescriptor(SDF::Obj* descriptor) = 0;
    // The substitute's descriptor, or none.
    virtual SDF::Obj* GetFontDescriptor() = 0;
    // The advance of a code point (of a glyph id with `gid_mode`) in 1/1000 em.
    virtual bool GetAdvance(std::uint32_t code, bool gid_mode, std::int32_t& width) = 0;
    // The outline of a code point (code 0: of `glyph_id`) in 1/1000 em, y negated, narrowed to
    // `width` (1/1000 em) but never widened; quadratic segments come as cubic ones with
    // `conics_to_cubics`.
    virtual bool GetGlyphPath(std::uint32_t code, double width, std::uint32_t glyph_id,
                              std::vector<std::uint8_t>& operators, std::vector<double>& points,
                              bool conics_to_cubics) = 0;
    // The units per em of the values reported.
    virtual std::uint32_t GetUnitsPerEm() = 0;
    // A new input filter over the substitute's program bytes, owned by the caller; none without
    // a face.
    virtual std::unique_ptr<Filters::Filter> GetFontData() = 0;
    // Chooses a face that shows every code point of the span; with `gid_mode` a face that is the
    // requested font itself, since glyph ids mean something only there.
    virtual bool Select(CodePointSpan span, bool gid_mode) = 0;
    // Whether the selected face also shows these code points.
    virtual bool AddCodePoints(CodePointSpan) { return false; }
    // Whether this kind can work at all.
    virtual bool IsAvailable() { return true; }
    virtual void Reset() = 0;
    virtual SmallString<128> GetFontName() = 0;
    // The constant name of the kind.
    virtual const char* GetClassName() const = 0;
    // The face in use, or none.
    virtual std::shared_ptr<FT::FreeTypeFace> GetFace() = 0;
};

}  // namespace PDF
}  // namespace qel
