#include "Filters/CursorDecoder.h"

#include <utility>

namespace qel {
namespace Filters {

CursorDecoder::CursorDecoder(std::unique_ptr<Filter> source, std::uint32_t buffer_size)
    : BufFilter(std::move(source), buffer_size, true), m_reader(GetAttachedFilter()) {}

void CursorDecoder::AttachFilter(std::unique_ptr<Filter> filter) {
    // Committing first matters when the same source is attached again: the bytes already
    // decoded must not be read a second time.
    m_reader.Flush();
    BufFilter::AttachFilter(std::move(filter));
    m_reader.AttachFilter(GetAttachedFilter());
}

std::unique_ptr<Filter> CursorDecoder::ReleaseAttachedFilter() {
    m_reader.Flush();
    m_reader.Clear();
    return BufFilter::ReleaseAttachedFilter();
}

void CursorDecoder::Flush() {
    m_reader.Flush();
    if (Filter* const source = GetAttachedFilter()) {
        source->Flush();
    }
}

}  // namespace Filters
}  // namespace qel
