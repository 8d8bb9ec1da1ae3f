// The OpenType feature switches of shaping: two bit masks and the HarfBuzz feature arrays built
// from them.
#pragma once

#include <hb.h>

#include <cstdint>

#include "Common/FlexVector.h"

namespace qel {
namespace FontSupport {

// Feature n (1 to 22: liga, rlig, dlig, smcp, sups, subs, falt, hist, init, hlig, ccmp, locl,
// mark, mkmk, rclt, curs, kern, calt, clig, half, mset, abvm) is bit n - 1 of the enable or the
// disable word, never of both; a feature in neither keeps HarfBuzz's default.
struct FeatureMask {
    std::uint32_t enable = 0;
    std::uint32_t disable = 0;

    // On: the bit goes into the enable word, off: into the disable word; the other word loses
    // every bit of the word just set. Nothing for n outside 1 to 32.
    void Set(std::uint32_t n, bool on);
    void Enable(std::uint32_t n) { Set(n, true); }
    void Disable(std::uint32_t n) { Set(n, false); }
};

// The enabled features, then the disabled ones, each in feature-number order.
using FeatureArray = FlexVector<hb_feature_t, 23>;

// The features of the mask pair: numbers 1 to 22 only; a bit in both words counts as disabled.
FeatureArray MakeFeatureArray(std::uint32_t enable, std::uint32_t disable);

}  // namespace FontSupport
}  // namespace qel
