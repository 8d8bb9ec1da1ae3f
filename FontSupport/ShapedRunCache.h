// The memory of a face's shaped runs: the glyphs of a short text shaped on its own, per size,
// scales, spacings, features and direction, with positions from the origin, so that a word met
// again is not shaped again. At most kMaxEntries runs; a full memory starts afresh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Common/StringRef.h"
#include "FontSupport/ShapedGlyph.h"
#include "FontSupport/ShapingFeatures.h"

namespace qel {
namespace FontSupport {

// What a run's glyphs depend on besides its text and the face.
struct ShapedRunParameters {
    std::int32_t width;
    std::int32_t height;
    std::int32_t resolution;
    double x_scale;
    double y_scale;
    double spacing_x;
    double spacing_y;
    bool right_to_left;
    bool cluster_counts;
};

// Used under the face's serialisation, as its shaper is.
class ShapedRunCache {
public:
    static constexpr std::uint32_t kMaxTextBytes = 64;
    static constexpr std::size_t kMaxEntries = 4096;

    struct Run {
        std::vector<ShapedGlyph> glyphs;
        std::uint32_t script;
        char mark;
    };

    // Makes the key that Find and Store use next.
    void SetKey(StringRef text, const ShapedRunParameters& parameters,
                const FeatureArray& features);
    // The run of the key; none when it is not known.
    const Run* Find() const;
    // Keeps the run under the key.
    void Store(const ShapedGlyph* glyphs, std::uint32_t count, std::uint32_t script, char mark);
    std::size_t Size() const { return m_runs.size(); }

private:
    std::string m_key;
    std::unordered_map<std::string, Run> m_runs;
};

}  // namespace FontSupport
}  // namespace qel
