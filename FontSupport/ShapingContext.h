// The reusable state of shaping calls: the glyph storage that results point into, the copy of a
// remapped run, the context text that runs are cut from and the feature arrays of mask pairs.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "Common/FlexVector.h"
#include "Common/SmallString.h"
#include "Common/StringRef.h"
#include "FontSupport/ShapedGlyph.h"
#include "FontSupport/ShapingFeatures.h"

namespace qel {
namespace FontSupport {

// Used by one thread at a time. A run shaped on it stays valid until the next shaping call.
class ShapingContext {
public:
    // Room for 1024 glyph records.
    ShapingContext();
    ShapingContext(const ShapingContext&) = delete;
    ShapingContext& operator=(const ShapingContext&) = delete;

    // The shared array of the mask pair, built on first request and kept with the context.
    std::shared_ptr<const FeatureArray> GetFeatureArray(std::uint32_t enable,
                                                        std::uint32_t disable);
    // The records of the last run; callers may take over its contents.
    FlexVector<ShapedGlyph>& GetGlyphStorage() { return m_glyphs; }

    // The whole text that runs are cut from (runs lie inside its storage); empty: none.
    void SetContextText(StringRef text) { m_context = text; }
    StringRef GetContextText() const { return m_context; }
    // On: the first record of a cluster counts the records of the cluster instead of its bytes.
    void SetClusterCounts(bool on) { m_cluster_counts = on; }
    bool GetClusterCounts() const { return m_cluster_counts; }
    // The copy of a run that is remapped for a symbol font.
    SmallString<16>& GetRemapText() { return m_remap_text; }

private:
    FlexVector<ShapedGlyph> m_glyphs;
    SmallString<16> m_remap_text;
    StringRef m_context;
    bool m_cluster_counts = false;
    // Keyed by (disable word, enable word).
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::shared_ptr<const FeatureArray>>
        m_features;
};

}  // namespace FontSupport
}  // namespace qel
