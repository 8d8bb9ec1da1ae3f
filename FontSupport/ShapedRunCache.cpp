#include "FontSupport/ShapedRunCache.h"

namespace qel {
namespace FontSupport {

namespace {

template <typename T>
void AppendBytes(std::string& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

void ShapedRunCache::SetKey(StringRef text, const ShapedRunParameters& parameters,
                            const FeatureArray& features) {
    // Fixed-size fields first, then the feature count and records, then the text: no two
    // different keys have the same bytes.
    m_key.clear();
    AppendBytes(m_key, parameters.width);
    AppendBytes(m_key, parameters.height);
    AppendBytes(m_key, parameters.resolution);
    AppendBytes(m_key, parameters.x_scale);
    AppendBytes(m_key, parameters.y_scale);
    AppendBytes(m_key, parameters.spacing_x);
    AppendBytes(m_key, parameters.spacing_y);
    const char flags =
        static_cast<char>((parameters.right_to_left ? 1 : 0) | (parameters.cluster_counts ? 2 : 0));
    m_key.push_back(flags);
    AppendBytes(m_key, features.GetCount());
    for (const hb_feature_t& feature : features) {
        AppendBytes(m_key, feature.tag);
        AppendBytes(m_key, feature.value);
        AppendBytes(m_key, feature.start);
        AppendBytes(m_key, feature.end);
    }
    m_key.append(text.Data(), text.Length());
}

const ShapedRunCache::Run* ShapedRunCache::Find() const {
    const auto found = m_runs.find(m_key);
    return found == m_runs.end() ? nullptr : &found->second;
}

void ShapedRunCache::Store(const ShapedGlyph* glyphs, std::uint32_t count, std::uint32_t script,
                           char mark) {
    if (m_runs.size() >= kMaxEntries) {
        m_runs.clear();
    }
    m_runs[m_key] = Run{std::vector<ShapedGlyph>(glyphs, glyphs + count), script, mark};
}

}  // namespace FontSupport
}  // namespace qel
