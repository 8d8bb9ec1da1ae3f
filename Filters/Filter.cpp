/*
 * Supplies the ownership chain shared by the filters and the defaults for what a filter may leave
 * out. Optional abilities come in pairs: a query such as CanSeek() answers false and the matching
 * call raises. The two size functions rest on that pairing: they ask CanSeek() before they seek to
 * the end, read the position and go back.
 */
#include "Filters/Filter.h"

#include <limits>
#include <utility>

#include "Common/Exception.h"

namespace qel {
namespace Filters {

Filter::Filter(std::unique_ptr<Filter> attached) : m_attached(std::move(attached)) {}

Filter::~Filter() = default;

void Filter::AttachFilter(std::unique_ptr<Filter> filter) {
    if (filter.get() == m_attached.get()) {
        // The same filter handed over again: it stays, and the second owner must not delete it.
        filter.release();
        return;
    }
    m_attached = std::move(filter);
}

std::unique_ptr<Filter> Filter::ReleaseAttachedFilter() {
    // The move leaves m_attached null, so this filter's destructor no longer touches the rest of
    // the chain.
    return std::move(m_attached);
}

Filter* Filter::GetAttachedFilter() {
    return m_attached.get();
}

Filter* Filter::GetLastAttachedFilter() {
    Filter* last = this;
    // Uses the virtual getter, so an override decides what counts as attached. The chain must not
    // loop back, or the walk would not end.
    while (Filter* next = last->GetAttachedFilter()) {
        last = next;
    }
    return last;
}

const char* Filter::GetDecodeName() const {
    return GetName();
}

void Filter::SetReadLimit(std::uint64_t) {}

// An override that returns true needs Seek() and Tell() overridden as well, since both size
// functions then call them.
bool Filter::CanSeek() const {
    return false;
}

void Filter::Seek(std::int64_t, SeekOrigin) {
    throw Common::FormatException("false", 51, "Filters/Filter", "Seek",
                                  "Seek is not supported by this filter");
}

std::int64_t Filter::Tell() {
    throw Common::FormatException("false", 56, "Filters/Filter", "Tell",
                                  "Tell is not supported by this filter");
}

std::unique_ptr<Filter> Filter::CreateInputIterator() {
    throw Common::FormatException("false", 61, "Filters/Filter", "CreateInputIterator",
                                  "CreateInputIterator() is not supported by this filter (\"%s\")",
                                  GetName());
}

UString Filter::GetFilePath() const {
    return UString();
}

std::uint64_t Filter::Truncate(std::uint64_t) {
    throw Common::FormatException("false", 71, "Filters/Filter", "Truncate",
                                  "Truncate() is not supported by this filter");
}

std::uint64_t Filter::GetStreamSize() {
    // A filter without its own CreateInputIterator() raises here instead of giving 0.
    const std::unique_ptr<Filter> iterator = CreateInputIterator();
    if (!iterator->CanSeek()) {
        return 0;
    }
    const std::int64_t position = iterator->Tell();
    iterator->Seek(0, e_end);
    const std::int64_t size = iterator->Tell();
    iterator->Seek(position, e_begin);
    return static_cast<std::uint64_t>(size);
}

bool Filter::CanSetReadMode() const {
    return false;
}

void Filter::SetReadMode(bool) {
    throw Common::FormatException("false", 92, "Filters/Filter", "SetReadMode",
                                  "Not supported call");
}

void Filter::FlushAll(Filter& filter) {
    for (Filter* f = &filter; f != nullptr; f = f->GetAttachedFilter()) {
        f->Flush();
    }
}

std::uint64_t GetFilterSize(Filter& filter) {
    if (!filter.CanSeek()) {
        return 0;
    }
    const std::int64_t position = filter.Tell();
    // Moves the filter itself, unlike GetStreamSize(). At position 40 of 100 bytes, 40 is kept,
    // the end gives 100, and Seek(40, e_begin) goes back.
    filter.Seek(0, Filter::e_end);
    const std::int64_t size = filter.Tell();
    filter.Seek(position, Filter::e_begin);
    return static_cast<std::uint64_t>(size);
}

std::size_t VerifyMemSized(std::uint64_t n) {
    // Without this test a 32-bit cast would drop the high bits: 4294967296 would become 0.
    if (n > std::numeric_limits<std::size_t>::max()) {
        throw Common::FormatException("num <= Size_Max", 115, "Filters/Filter", "VerifyMemSized",
                                      "stream out of range");
    }
    return static_cast<std::size_t>(n);
}

}  // namespace Filters
}  // namespace qel
