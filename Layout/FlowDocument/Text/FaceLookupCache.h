// The memory of a pagination's face lookups: per font request, whether the box library supplied
// the face or nothing was found (with or without the box library), and per request, size,
// resolution and set of excluded providers the face a provider found. The states sit in a sorted
// array and an unsorted tail of recent additions, merged once the tail grows past 8.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "FontSupport/FontRequest.h"

namespace qel {
namespace FT {
class FreeTypeFace;
}  // namespace FT
}  // namespace qel

namespace qel {
namespace Layout {

class FaceLookupCache {
public:
    enum State : std::int32_t {
        eUnknown = 0,
        eFromBoxLibrary = 1,
        eNotFoundBoxExcluded = 2,
        eNotFound = 3,
    };
    static constexpr std::size_t kTailLimit = 8;

    // The state of the request; eUnknown when it has none.
    State Find(const FontSupport::FontRequest& request);
    // Sets the state of the request, adding it to the tail when it is new.
    void Set(const FontSupport::FontRequest& request, State state);
    std::size_t Size() const { return m_sorted.size() + m_tail.size(); }

    // A found face's key: the request, size and resolution, and the excluded providers as a bit
    // per position in the provider list (bit 63: the box library's last resort).
    struct FaceKey {
        FontSupport::FontRequest request;
        std::int32_t size;
        std::int32_t resolution;
        std::uint64_t excluded;
        bool operator<(const FaceKey& other) const {
            if (size != other.size || resolution != other.resolution ||
                excluded != other.excluded) {
                return std::tie(size, resolution, excluded) <
                       std::tie(other.size, other.resolution, other.excluded);
            }
            return request < other.request;
        }
    };
    // The face found before for the key; none when there is none.
    std::shared_ptr<FT::FreeTypeFace> FindFace(const FaceKey& key) const;
    // Keeps the face for the key for the rest of the pagination.
    void SetFace(const FaceKey& key, std::shared_ptr<FT::FreeTypeFace> face);
    // Drops the found faces (the provider list changed).
    void ForgetFaces() { m_faces.clear(); }

private:
    struct Entry {
        State state;
        FontSupport::FontRequest request;
    };
    Entry* Lookup(const FontSupport::FontRequest& request);

    std::vector<Entry> m_sorted;
    std::vector<Entry> m_tail;
    std::map<FaceKey, std::shared_ptr<FT::FreeTypeFace>> m_faces;
};

}  // namespace Layout
}  // namespace qel
