// The Separation colour space: one tint of a named colorant, converted through its tint
// transform into the alternate space. The colorant All converts as the tint on every process
// colorant.
#pragma once

#include <string>

#include "PDF/Color/ColorSpaceImpl.h"
#include "PDF/Function/Function.h"

namespace qel {
namespace PDF {
namespace Color {

class Separation : public ColorSpaceImpl {
public:
    // `obj` is [/Separation name alternate tintTransform]; `depth` is the factory's nesting
    // depth.
    Separation(SDF::Obj* obj, std::int32_t depth);

    ColorSpace::Type GetType() const override;
    std::int32_t GetComponentNum() const override;
    // Full tint.
    void InitColor(ColorComponents& colour) const override;
    using ColorSpaceImpl::Convert2Gray;
    void Convert2Gray(const ColorComponents& in, ColorComponents& out) const override;
    void Convert2RGB(const ColorComponents& in, ColorComponents& out) const override;
    void Convert2RGB(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const override;
    void Convert2CMYK(const ColorComponents& in, ColorComponents& out) const override;
    void Convert2CMYK(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const override;
    ColorSpace GetAlternateColorSpace() const override;
    void SetAlternateColorSpace(const ColorSpace& space) override;
    Function GetTintFunction() const override;
    bool IsAll() const override;
    bool IsNone() const override;
    // For a colorant named exactly Cyan, Magenta, Yellow or Black: the positions (1 for it, 0
    // for the others) and the process index 0 to 3; none otherwise.
    const std::int32_t* GetProcessColorantIndices() const override;
    const std::int32_t* GetChannelProcessColorants() const override;

    const std::string& GetColorantName() const { return m_name; }

private:
    void ConvertBuffer(const std::uint8_t* in, std::size_t length, std::uint8_t* out,
                       std::uint32_t out_n) const;

    Function m_tint;
    ColorSpace m_alternate;
    bool m_is_all = false;
    bool m_is_none = false;
    std::string m_name;
    // Classified at construction, so that concurrent first callers need no lock.
    std::int32_t m_positions[4] = {0, 0, 0, 0};
    bool m_is_process = false;
    std::int32_t m_process_index = -1;
};

// Whether the text is exactly "Black", "Cyan", "Magenta" or "Yellow".
bool IsProcessColorantName(const std::string& name);

}  // namespace Color
}  // namespace PDF
}  // namespace qel
