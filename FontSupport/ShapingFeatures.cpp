/*
 * Numbered feature switches become bits of two masks, and the masks become HarfBuzz records by
 * letting HarfBuzz parse short feature texts. A text's index in the list is its bit number, so
 * reordering the list would change what existing masks mean.
 */
#include "FontSupport/ShapingFeatures.h"

#include "FontSupport/Private/LibHarfBuzz.h"

namespace qel {
namespace FontSupport {

namespace {

// The disabling texts of features 1 to 22; the enabling text is the same without its "-".
constexpr const char* kDisablingFeatures[] = {
    "-liga", "-rlig", "-dlig", "-smcp", "-sups", "-subs", "-falt", "-hist",
    "-init", "-hlig", "-ccmp", "-locl", "-mark", "-mkmk", "-rclt", "-curs",
    "-kern", "-calt", "-clig", "-half", "-mset", "-abvm", nullptr,
};

}  // namespace

void FeatureMask::Set(std::uint32_t n, bool on) {
    if (n < 1 || n > 32) {
        return;
    }
    // Feature 17, kern, gives 1 << 16, or 0x10000; the check above keeps the shift within 0 to 31.
    const std::uint32_t bit = 1u << (n - 1);
    if (on) {
        enable |= bit;
        disable &= ~enable;
    } else {
        disable |= bit;
        enable &= ~disable;
    }
}

FeatureArray MakeFeatureArray(std::uint32_t enable, std::uint32_t disable) {
    FeatureArray features(46);
    std::uint32_t parsed = 0;
    const auto parse = [&](const char* text) {
        // The length -1 marks a zero-terminated text. A text that HarfBuzz refuses does not
        // advance the count, so the next one reuses its record.
        if (LibHarfBuzz().hb_feature_from_string(text, -1, &features[parsed])) {
            ++parsed;
        }
    };
    for (std::uint32_t n = 0; kDisablingFeatures[n] != nullptr; ++n) {
        const std::uint32_t bit = 1u << n;
        if ((enable & bit) != 0 && (disable & bit) == 0) {
            // Skipping the first character turns "-kern" into "kern", which enables the feature.
            parse(kDisablingFeatures[n] + 1);
        }
    }
    for (std::uint32_t n = 0; kDisablingFeatures[n] != nullptr; ++n) {
        if ((disable & (1u << n)) != 0) {
            parse(kDisablingFeatures[n]);
        }
    }
    // Cuts the records that no text filled.
    features.Resize(parsed);
    return features;
}

}  // namespace FontSupport
}  // namespace qel
