// The memory of a pagination's face lookups: per font request, whether the box library supplied
// the face or nothing was found (with or without the box library). Entries sit in a sorted array
// and an unsorted tail of recent additions, merged once the tail grows past 8.
#pragma once

#include <cstdint>
#include <vector>

#include "FontSupport/FontRequest.h"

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

private:
    struct Entry {
        State state;
        FontSupport::FontRequest request;
    };
    Entry* Lookup(const FontSupport::FontRequest& request);

    std::vector<Entry> m_sorted;
    std::vector<Entry> m_tail;
};

}  // namespace Layout
}  // namespace qel
