/*
 * Reserves the glyph storage up front and builds the feature array of each mask pair once, sharing
 * it afterwards.
 */
#include "FontSupport/ShapingContext.h"

namespace qel {
namespace FontSupport {

ShapingContext::ShapingContext() {
    m_glyphs.Reserve(1024);
}

std::shared_ptr<const FeatureArray> ShapingContext::GetFeatureArray(std::uint32_t enable,
                                                                    std::uint32_t disable) {
    // A new pair gets a null entry here, and the reference lets the array be filled in place.
    std::shared_ptr<const FeatureArray>& entry = m_features[{disable, enable}];
    if (!entry) {
        entry = std::make_shared<const FeatureArray>(MakeFeatureArray(enable, disable));
    }
    return entry;
}

}  // namespace FontSupport
}  // namespace qel
