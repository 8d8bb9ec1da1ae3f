/*
 * Splits a run's text into spans once and lets line layout read any part of it without splitting
 * it all again. RunSpanCache keeps a copy of the text and fills its span list on first use. A
 * SpanReader is placed with SetText, fills its own list lazily from the cache, and then moves by
 * an index through that list. Offsets in the cache count from the start of the run, those in a
 * reader from the reader's start. The reader holds a plain pointer to the cache, which must
 * outlive it.
 */
#include "Layout/FlowDocument/Text/SpanReader.h"

#include <algorithm>

#include "Layout/FlowDocument/LayoutAssert.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/impl/SpanReader";

// The bytes of `text` from `pos` (at most its length) on.
StringRef From(StringRef text, std::uint32_t pos) {
    text.RemovePrefix(pos);
    return text;
}

// The first `count` bytes of `text` (at most its length).
StringRef Head(StringRef text, std::uint32_t count) {
    // A count beyond the length gives the whole text.
    text.RemoveSuffix(text.Length() - std::min(count, text.Length()));
    return text;
}

}  // namespace

RunSpanCache::RunSpanCache(StringRef text, const SpanFlags& flags)
    : m_text(text.Data(), text.Length()), m_flags(flags) {}

// NextSpan sees only the text from the offset on, so the span's place in the run is set here. The
// loop ends only because each span has a length above zero.
const std::vector<TextSpan>& RunSpanCache::GetSpans() {
    if (!m_computed) {
        const StringRef text = GetText();
        std::uint32_t offset = 0;
        while (offset < text.Length()) {
            TextSpan span = NextSpan(From(text, offset), m_flags);
            span.m_offset = static_cast<std::int32_t>(offset);
            m_spans.push_back(span);
            offset += static_cast<std::uint32_t>(span.m_length);
        }
        m_computed = true;
    }
    return m_spans;
}

// Both values are clamped: in a run of 10 bytes, a start of 4 and a limit of 20 leave 6 bytes to
// read. The reading direction is kept.
void SpanReader::SetText(std::uint32_t start, std::uint32_t limit) {
    const StringRef run = m_cache->GetText();
    m_start = std::min(start, run.Length());
    m_text = From(run, m_start);
    m_limit = std::min(limit, m_text.Length());
    m_current = 0;
    m_filled = false;
    m_spans.clear();
}

// Spans already made are turned round at once, later ones when they are filled. The current index
// is not adjusted, so it may then name another span.
void SpanReader::SetReversed(bool reversed) {
    if (m_reversed != reversed && m_filled) {
        std::reverse(m_spans.begin(), m_spans.end());
    }
    m_reversed = reversed;
}

// A line may start inside a cached span. With cached spans at 0, 5 and 6 and a start of 2, the
// first span is made afresh; if it ends at 5, the cached spans serve from there on.
void SpanReader::FillIfNeeded() {
    if (m_filled) {
        return;
    }
    m_filled = true;
    const std::vector<TextSpan>& cached = m_cache->GetSpans();
    const SpanFlags& flags = m_cache->GetFlags();
    const StringRef text = Head(From(m_cache->GetText(), m_start), m_limit);
    // The cached span that begins at or after the start: where the reader's own tokenization
    // may line up with the cache.
    auto next_cached = std::lower_bound(
        cached.begin(), cached.end(), m_start, [](const TextSpan& span, std::uint32_t offset) {
            return static_cast<std::uint32_t>(span.m_offset) < offset;
        });
    std::uint32_t offset = 0;
    while (offset < text.Length()) {
        const std::uint32_t absolute = m_start + offset;
        // A span made afresh may have run past the starts of cached ones; these are skipped so
        // that the comparison below can line up again.
        while (next_cached != cached.end() &&
               static_cast<std::uint32_t>(next_cached->m_offset) < absolute) {
            ++next_cached;
        }
        TextSpan span;
        // A cached span that crosses the limit cannot be used whole; the text cut at the limit is
        // split instead.
        if (next_cached != cached.end() &&
            static_cast<std::uint32_t>(next_cached->m_offset) == absolute &&
            absolute + static_cast<std::uint32_t>(next_cached->m_length) <= m_start + m_limit) {
            // In line with the cache, and within the limit: the cached span as it is.
            span = *next_cached;
            ++next_cached;
        } else {
            span = NextSpan(From(text, offset), flags);
        }
        // A cached offset counts from the start of the run: 7 there becomes 3 for a reader that
        // starts at 4.
        span.m_offset = static_cast<std::int32_t>(offset);
        m_spans.push_back(span);
        offset += static_cast<std::uint32_t>(span.m_length);
    }
    // Only the order changes; the offsets still give each span's place in the text.
    if (m_reversed) {
        std::reverse(m_spans.begin(), m_spans.end());
    }
}

std::uint32_t SpanReader::SpanCount() {
    FillIfNeeded();
    return static_cast<std::uint32_t>(m_spans.size());
}

TextSpan SpanReader::Span(std::uint32_t i) {
    FillIfNeeded();
    return m_spans.at(i);
}

// For a current span at offset 4 with length 3, the result is the first 7 bytes with
// through_current and the bytes from 4 on without it. The span may come from any position in the
// list, so the text passed in must reach far enough.
StringRef SpanReader::RemainingText(StringRef text, bool through_current) {
    if (m_current >= SpanCount()) {
        return StringRef();
    }
    const TextSpan& span = m_spans[m_current];
    if (through_current) {
        const std::uint32_t count =
            static_cast<std::uint32_t>(span.m_offset) + static_cast<std::uint32_t>(span.m_length);
        if (count > text.Length()) {
            RaiseLayoutAssert("count <= orig.size()", 88, kFile, "RemainingText");
        }
        return Head(text, count);
    }
    const std::uint32_t start = static_cast<std::uint32_t>(span.m_offset);
    if (start > text.Length()) {
        RaiseLayoutAssert("start <= orig.size()", 94, kFile, "RemainingText");
    }
    return From(text, start);
}

void SpanReader::SplitCurrentSpan(std::uint32_t count) {
    FillIfNeeded();
    if (m_current >= m_spans.size() ||
        static_cast<std::uint32_t>(m_spans[m_current].m_length) < count) {
        RaiseLayoutAssert("part_1.m_size >= num_chars", 120, kFile, "SplitCurrentSpan");
    }
    // The copy is taken before the first part is shortened. The insertion below invalidates the
    // reference to the first part, so all writes through it come earlier. A span of 8 bytes at
    // offset 0 cut after 3 gives 0 to 3 and 3 to 8.
    TextSpan second = m_spans[m_current];
    TextSpan& first = m_spans[m_current];
    first.m_length = static_cast<std::int32_t>(count);
    first.m_class = kSpanSplit;
    second.m_offset += static_cast<std::int32_t>(count);
    second.m_length -= static_cast<std::int32_t>(count);
    if (second.m_class != kSpanWordAndSpace && second.m_class != kSpanCjkClosing) {
        second.m_class = kSpanSplit;
    }
    m_spans.insert(m_spans.begin() + m_current + 1, second);
    // The text loses its front, but the start and the span offsets stay as they were, so they
    // still count from the place given to SetText.
    m_text = From(m_text, count);
    ++m_current;
}

// Filling comes first through SpanCount(), so the list may be read directly after it.
std::int32_t SpanReader::SkipSpaceSpans() {
    const std::uint32_t count = SpanCount();
    while (m_current < count && m_spans[m_current].m_class == kSpanSpace) {
        ++m_current;
    }
    return m_current < count ? m_spans[m_current].m_class : static_cast<std::int32_t>(count);
}

}  // namespace Layout
}  // namespace qel
