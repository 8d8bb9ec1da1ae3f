#include "FontSupport/CharMapChoice.h"

namespace qel {
namespace FontSupport {

namespace {

struct Candidate {
    FT_UShort platform;
    // Any encoding when negative.
    std::int32_t encoding;
    CharMapKind kind;
};

// In the order of preference.
constexpr Candidate kCandidates[] = {
    {3, 1, e_charmap_unicode_bmp},  {3, 5, e_charmap_wansung},   {3, 4, e_charmap_big5},
    {3, 3, e_charmap_prc},          {3, 2, e_charmap_shift_jis}, {3, 0, e_charmap_symbol},
    {0, -1, e_charmap_unicode_any}, {1, 0, e_charmap_mac_roman},
};
constexpr std::int32_t kCandidateCount = sizeof kCandidates / sizeof kCandidates[0];

}  // namespace

std::int32_t ChooseCharMap(FT_Face face, std::int32_t& kind) {
    // The last map seen of each candidate, -1 when none.
    std::int32_t seen[kCandidateCount];
    for (std::int32_t& index : seen) {
        index = -1;
    }
    const std::int32_t count = face != nullptr ? face->num_charmaps : 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const FT_CharMap map = face->charmaps[i];
        if (map->platform_id == 3 && map->encoding_id == 10) {
            kind = e_charmap_unicode_full;
            return i;
        }
        for (std::int32_t c = 0; c < kCandidateCount; ++c) {
            const Candidate& candidate = kCandidates[c];
            if (map->platform_id == candidate.platform &&
                (candidate.encoding < 0 || map->encoding_id == candidate.encoding)) {
                seen[c] = i;
                break;
            }
        }
    }
    for (std::int32_t c = 0; c < kCandidateCount; ++c) {
        if (seen[c] >= 0) {
            kind = kCandidates[c].kind;
            return seen[c];
        }
    }
    kind = e_charmap_none;
    return 0;
}

}  // namespace FontSupport
}  // namespace qel
