/*
 * Owns filters by slot and hands them out as raw pointers, with a list of free slot numbers so
 * that a released filter is used again before a new iterator is made.
 */
#include "Filters/FilterPool.h"

#include <utility>

namespace qel {
namespace Filters {

FilterPool::~FilterPool() {
    for (std::uint32_t i = m_filters.GetCount(); i-- > 0;) {
        m_filters[i].reset();
    }
}

Filter* FilterPool::AddFilter(std::unique_ptr<Filter> filter) {
    return m_filters.EmplaceBack(std::move(filter)).get();
}

Filter* FilterPool::AcquireFilter(Filter& source) {
    if (!m_free_indices.IsEmpty()) {
        // The slot released last is reused first; its filter is not rewound here.
        const std::uint32_t index = m_free_indices[m_free_indices.GetCount() - 1];
        m_free_indices.Resize(m_free_indices.GetCount() - 1);
        return m_filters[index].get();
    }
    return AddFilter(source.CreateInputIterator());
}

void FilterPool::ReleaseFilter(const Filter* filter) {
    for (std::uint32_t i = 0; i < m_filters.GetCount(); ++i) {
        if (m_filters[i].get() == filter) {
            // Release once per use: a second call would list the slot twice and give one filter to
            // two users.
            m_free_indices.PushBack(i);
        }
    }
}

}  // namespace Filters
}  // namespace qel
