// The face lookup memory of a pagination.
#include "Layout/FlowDocument/Text/FaceLookupCache.h"

#include <algorithm>
#include <iterator>

#include "FontSupport/FreeTypeFace.h"

namespace qel {
namespace Layout {

// Searches the tail, then the sorted array; null when neither has the request. The pointer goes
// into a vector, so use it before the next Lookup or Set, which may move the entries.
FaceLookupCache::Entry* FaceLookupCache::Lookup(const FontSupport::FontRequest& request) {
    // The ninth entry of the tail triggers the merge at the next lookup. The tail is then empty
    // and the sorted array answers.
    if (m_tail.size() > kTailLimit) {
        m_sorted.insert(m_sorted.end(), std::make_move_iterator(m_tail.begin()),
                        std::make_move_iterator(m_tail.end()));
        m_tail.clear();
        std::stable_sort(m_sorted.begin(), m_sorted.end(),
                         [](const Entry& a, const Entry& b) { return a.request < b.request; });
    }
    for (Entry& entry : m_tail) {
        if (entry.request == request) {
            return &entry;
        }
    }
    // The comparison must match the one used for sorting, or the binary search would miss entries.
    const auto found =
        std::lower_bound(m_sorted.begin(), m_sorted.end(), request,
                         [](const Entry& entry, const FontSupport::FontRequest& key) {
                             return entry.request < key;
                         });
    // lower_bound yields the first entry not less than the request, which may be a different one,
    // hence the equality test.
    return found != m_sorted.end() && found->request == request ? &*found : nullptr;
}

FaceLookupCache::State FaceLookupCache::Find(const FontSupport::FontRequest& request) {
    const Entry* entry = Lookup(request);
    return entry == nullptr ? eUnknown : entry->state;
}

void FaceLookupCache::Set(const FontSupport::FontRequest& request, State state) {
    // Overwriting a known request in place keeps it in one of the two vectors once, so Size counts
    // distinct requests.
    if (Entry* entry = Lookup(request)) {
        entry->state = state;
        return;
    }
    m_tail.push_back(Entry{state, request});
}

std::shared_ptr<FT::FreeTypeFace> FaceLookupCache::FindFace(const FaceKey& key) const {
    const auto found = m_faces.find(key);
    return found == m_faces.end() ? nullptr : found->second;
}

void FaceLookupCache::SetFace(const FaceKey& key, std::shared_ptr<FT::FreeTypeFace> face) {
    m_faces[key] = std::move(face);
}

}  // namespace Layout
}  // namespace qel
