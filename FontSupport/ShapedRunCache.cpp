/*
 * Shaped runs are kept in a hash map under a byte string made from the text and everything else
 * the shaping depends on. SetKey leaves that string in m_key, and both Find and Store read it from
 * there. After a miss the caller shapes the text and calls Store without another SetKey in
 * between, or the run would land under the wrong key.
 */
#include "FontSupport/ShapedRunCache.h"

#include <cstring>

namespace qel {
namespace FontSupport {

namespace {

// The fixed part of a key, written as its bytes; the padding is zeroed first.
struct KeyHeader {
    double x_scale;
    double y_scale;
    double spacing_x;
    double spacing_y;
    std::int32_t width;
    std::int32_t height;
    std::int32_t resolution;
    std::uint32_t features;
    std::uint8_t flags;
};

}  // namespace

void ShapedRunCache::SetKey(StringRef text, const ShapedRunParameters& parameters,
                            const FeatureArray& features) {
    // The header, the feature records and then the text: no two different keys have the same
    // bytes.
    KeyHeader header;
    // Stray bytes in the padding after flags would make equal parameters give different keys, and
    // known runs would be missed.
    std::memset(&header, 0, sizeof header);
    header.x_scale = parameters.x_scale;
    header.y_scale = parameters.y_scale;
    header.spacing_x = parameters.spacing_x;
    header.spacing_y = parameters.spacing_y;
    header.width = parameters.width;
    header.height = parameters.height;
    header.resolution = parameters.resolution;
    // The count fixes where the feature records end and the text begins.
    header.features = features.GetCount();
    header.flags = static_cast<std::uint8_t>((parameters.right_to_left ? 1 : 0) |
                                             (parameters.cluster_counts ? 2 : 0));
    static_assert(sizeof(hb_feature_t) == 16, "a feature record has no padding");
    m_key.assign(reinterpret_cast<const char*>(&header), sizeof header);
    m_key.append(reinterpret_cast<const char*>(features.GetData()),
                 sizeof(hb_feature_t) * features.GetCount());
    m_key.append(text.Data(), text.Length());
}

const ShapedRunCache::Run* ShapedRunCache::Find() const {
    const auto found = m_runs.find(m_key);
    // The pointer leads into the map and holds until Store replaces that run or clears the map.
    return found == m_runs.end() ? nullptr : &found->second;
}

void ShapedRunCache::Store(const ShapedGlyph* glyphs, std::uint32_t count, std::uint32_t script,
                           char mark) {
    if (m_runs.size() >= kMaxEntries) {
        // With 4096 runs held, the next Store drops them all, even if its key is among them. The
        // glyphs passed in must therefore not lie in a cached run.
        m_runs.clear();
    }
    m_runs[m_key] = Run{std::vector<ShapedGlyph>(glyphs, glyphs + count), script, mark};
}

}  // namespace FontSupport
}  // namespace qel
