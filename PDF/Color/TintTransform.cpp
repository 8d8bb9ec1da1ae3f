/*
 * Evaluates tint functions for the colour spaces and writes the one an NChannel space needs. For
 * writing, CreateNChannelTintTransform has WriteNChannelTintCode produce PostScript calculator
 * code, in which ChannelCMYK gives each channel's weight, and wraps it in a function stream with
 * its Domain and Range. For evaluation, EvalTint pads the function's inputs and outputs so that
 * mismatched component counts stay within its buffers.
 */
#include "PDF/Color/TintTransform.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "CMS/ColorTransform.h"
#include "Filters/Filter.h"
#include "SDF/Array.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace Color {
namespace {

void PutPairs(SDF::Obj& function, const char* key, std::int32_t pairs) {
    SDF::Obj* const array = function.PutArray(key);
    for (std::int32_t i = 0; i < pairs; ++i) {
        array->PushBackNumber(0);
        array->PushBackNumber(1);
    }
}

// Appends the printf form of one value.
template <typename T>
void Append(std::string& text, const char* format, T value) {
    // The output of a format must stay under 32 characters: snprintf returns the full length even
    // when it cuts the text, and append copies that many.
    char buffer[32];
    const int length = std::snprintf(buffer, sizeof buffer, format, value);
    text.append(buffer, static_cast<std::size_t>(std::max(length, 0)));
}

// The CMYK equivalent of channel i at full tint, or false when it contributes nothing.
bool ChannelCMYK(const TintChannel& channel, std::size_t i, const CMS::ColorTransform* lab_to_cmyk,
                 double cmyk[4]) {
    if (channel.has_lab) {
        if (lab_to_cmyk == nullptr) {
            return false;
        }
        // Maps L from 0..100 and a, b from -128..128 to 0..1: L 50, a -28, b 64 becomes 0.5
        // 0.390625 0.75.
        const double lab[3] = {channel.l / 100, (channel.a + 128) / 256, (channel.b + 128) / 256};
        lab_to_cmyk->TransformColor(lab, cmyk);
        return true;
    }
    if (i > 3) {
        return false;
    }
    for (std::size_t k = 0; k < 4; ++k) {
        cmyk[k] = k == i ? 1 : 0;
    }
    return true;
}

}  // namespace

std::string WriteNChannelTintCode(const std::vector<TintChannel>& channels,
                                  const CMS::ColorTransform* lab_to_cmyk) {
    const std::uint32_t n = static_cast<std::uint32_t>(channels.size());
    // The tints lie at the bottom of the stack, the accumulators C M Y K above them.
    std::string text = "{0 0 0 0 ";
    std::uint32_t depth = n + 4;
    for (std::uint32_t i = 0; i < n; ++i) {
        double cmyk[4];
        if (!ChannelCMYK(channels[i], i, lab_to_cmyk, cmyk)) {
            continue;
        }
        for (const double component : cmyk) {
            Append(text, "%g ", component);
            // Once the component is pushed, tint i lies depth - i below the top, and after mul the
            // matching old accumulator lies 4 below. With two channels, channel 1 starts at depth
            // 6, so its first component fetches its tint with 5 index.
            Append(text, "%u index mul 4 index add ", depth - i);
            // The new sum stays on the stack, which moves the tint one place deeper for the next
            // component but keeps the next accumulator at 4.
            ++depth;
        }
        // The stack now ends in the old C M Y K and the four new sums; the roll swaps these halves
        // so that the pops remove the old ones.
        text += "8 -4 roll pop pop pop pop ";
        depth -= 4;
    }
    // Brings the tints above the result so they can be popped, leaving just C M Y K: two channels
    // give 6 -2 roll pop pop.
    Append(text, "%i ", static_cast<std::int32_t>(n + 4));
    Append(text, "%i roll ", -static_cast<std::int32_t>(n));
    for (std::uint32_t i = 0; i < n; ++i) {
        text += "pop ";
    }
    if (text.back() == ' ') {
        text.pop_back();
    }
    return text + "}";
}

SDF::Obj* CreateNChannelTintTransform(SDF::SDFDoc& doc, const std::vector<TintChannel>& channels,
                                      const CMS::ColorTransform* lab_to_cmyk) {
    const std::string code = WriteNChannelTintCode(channels, lab_to_cmyk);
    SDF::Obj* const function =
        doc.CreateIndirectStream(reinterpret_cast<const std::uint8_t*>(code.data()), code.size());
    function->PutNumber("FunctionType", 4);
    // The Range must have four pairs because the code leaves four values on the stack.
    WriteTintDomainRange(*function, static_cast<std::int32_t>(channels.size()), 4);
    return function;
}

ColorComponents EvalTint(const Function& tint, const ColorSpace& alternate, const double* tints,
                         std::int32_t n) {
    if (tint.GetImpl() == nullptr) {
        // A null tint transform: every component 0.
        ColorComponents zeros(0, 0, 0, 0);
        const std::int32_t components = alternate.GetComponentNum();
        if (components > 4) {
            zeros.SetCount(static_cast<std::uint32_t>(components));
            for (std::int32_t i = 0; i < components; ++i) {
                zeros.SetAt(static_cast<std::uint32_t>(i), 0);
            }
        }
        return zeros;
    }
    // At least n, so the copy below fits, and at least what the function reads: one tint for a
    // three-input function becomes t 0 0.
    const std::int32_t inputs = std::max(tint.GetInputCardinality(), n);
    // At least 4, because the colour below is built from out[0] to out[3] even when the function
    // yields fewer.
    const std::int32_t outputs =
        std::max({tint.GetOutputCardinality(), alternate.GetComponentNum(), 4});
    std::vector<double> in(static_cast<std::size_t>(inputs), 0.0);
    std::copy(tints, tints + n, in.begin());
    std::vector<double> out(static_cast<std::size_t>(outputs), 0.0);
    tint.Eval(in.data(), out.data());
    ColorComponents colour(out[0], out[1], out[2], out[3]);
    if (outputs > 4) {
        colour.SetCount(static_cast<std::uint32_t>(outputs));
        for (std::int32_t i = 0; i < outputs; ++i) {
            colour.SetAt(static_cast<std::uint32_t>(i), out[static_cast<std::size_t>(i)]);
        }
    }
    return colour;
}

void WriteTintDomainRange(SDF::Obj& function, std::int32_t k, std::int32_t family_size) {
    PutPairs(function, "Domain", k);
    PutPairs(function, "Range", family_size > 3 ? 4 : 3);
}

}  // namespace Color
}  // namespace PDF
}  // namespace qel
