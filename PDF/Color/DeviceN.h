// The DeviceN colour space: n tints of named colorants, converted through the tint transform
// into the alternate space, or by mixing the colorants one by one when every colorant's colour
// is known: the spot colorants' from the attributes' Colorants, the process colorants' being
// their own inks (all of them in an NChannel space of process colorants over DeviceCMYK).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "PDF/Color/ColorSpaceImpl.h"
#include "PDF/Function/Function.h"

namespace qel {
namespace PDF {
namespace Color {

class DeviceN : public ColorSpaceImpl {
public:
    // The most colorants a DeviceN space may name.
    static constexpr std::int32_t kMaxColorants = 32;

    // `obj` is [/DeviceN names alternate tintTransform attributes?] (at most 32 names, else
    // "Corrupt DeviceN ColorSpace - too many channels"); `depth` is the factory's nesting
    // depth.
    DeviceN(SDF::Obj* obj, std::int32_t depth);

    ColorSpace::Type GetType() const override;
    std::int32_t GetComponentNum() const override;
    // Only the first component becomes 0.
    void InitColor(ColorComponents& colour) const override;
    using ColorSpaceImpl::Convert2Gray;
    void Convert2Gray(const ColorComponents& in, ColorComponents& out) const override;
    void Convert2RGB(const ColorComponents& in, ColorComponents& out) const override;
    void Convert2CMYK(const ColorComponents& in, ColorComponents& out) const override;
    // A pixel equal to the one before repeats its output.
    void Convert2RGB(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const override;
    void Convert2CMYK(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const override;
    ColorSpace GetAlternateColorSpace() const override;
    void SetAlternateColorSpace(const ColorSpace& space) override;
    bool IsNone() const override;
    // The 1-based channels of Cyan, Magenta, Yellow and Black (0 when absent) and one value a
    // channel (0 to 3, -1 for other colorants); none when no process colorant is named.
    const std::int32_t* GetProcessColorantIndices() const override;
    const std::int32_t* GetChannelProcessColorants() const override;

    // The 1-based position of the colorant among the names; 0 when absent.
    std::int32_t FindColorant(const char* name) const;
    // From the attributes dictionary (element 4): whether its Subtype is NChannel, and its
    // Colorants and MixingHints dictionaries (none when absent).
    bool IsNChannel() const;
    SDF::Obj* GetColorants() const;
    SDF::Obj* GetMixingHints() const;

private:
    // A colorant whose colour is known: from its own colour space, or, for a process colorant,
    // its CMYK colour at full tint scaled by the tint. `component` is its place among the
    // names; its weight is 1 − its mixing value.
    struct Colorant {
        std::unique_ptr<ColorSpaceImpl> space;
        std::uint32_t component = 0;
        double mixing = 0;
        double cmyk[4] = {0, 0, 0, 0};
    };

    SDF::Obj* Attributes() const;
    void ReadColorants(std::int32_t depth);
    // The colour of one colorant's tint as gray, RGB or CMYK (`out_n` 1, 3 or 4).
    void ColourOfColorant(const Colorant& entry, const ColorComponents& in, std::uint32_t out_n,
                          ColorComponents& out) const;
    // The colorants' colours combined in order: CMYK by adding, gray and RGB by multiplying,
    // each weighted and kept at most 1.
    void MixColorants(const ColorComponents& in, std::uint32_t out_n, ColorComponents& out) const;
    void ConvertBuffer(const std::uint8_t* in, std::size_t length, std::uint8_t* out,
                       std::uint32_t out_n) const;

    Function m_tint;
    ColorSpace m_alternate;
    std::int32_t m_component_num = 0;
    bool m_is_none = false;
    std::vector<std::string> m_names;
    std::int32_t m_positions[4] = {0, 0, 0, 0};
    std::int32_t m_process_count = 0;
    std::vector<std::int32_t> m_channel_process;
    std::vector<Colorant> m_colorants;
};

}  // namespace Color
}  // namespace PDF
}  // namespace qel
