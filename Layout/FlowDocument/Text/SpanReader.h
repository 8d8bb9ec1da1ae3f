// The span cache of a text run and the reader through which the line builder walks the part
// of the run still to be laid out, span by span.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Common/StringRef.h"
#include "Layout/FlowDocument/Text/TextSpans.h"

namespace qel {
namespace Layout {

// The spans of a whole run, made once and shared by every reader of the run.
class RunSpanCache {
public:
    // A cache over a copy of the run's text, tokenized with the flags on first use.
    RunSpanCache(StringRef text, const SpanFlags& flags);

    StringRef GetText() const { return StringRef(m_text.data(), m_text.size()); }
    const SpanFlags& GetFlags() const { return m_flags; }
    // The spans of the whole text, made on the first call.
    const std::vector<TextSpan>& GetSpans();

private:
    std::string m_text;
    SpanFlags m_flags;
    std::vector<TextSpan> m_spans;
    bool m_computed = false;
};

// Reads the run's text from a start offset up to a byte limit. The spans made behind the start
// are the run's own where they line up with the cache's, so many lines share one tokenization;
// each reader holds its spans itself.
class SpanReader {
public:
    explicit SpanReader(RunSpanCache& cache) : m_cache(&cache) {}

    // The reader's text becomes the run's text from `start` to its end, spans being made only
    // below `limit` bytes of it; the reader is refilled on next use and starts at span 0.
    void SetText(std::uint32_t start, std::uint32_t limit);
    // Right-to-left lines read the spans in reverse order.
    void SetReversed(bool reversed);

    std::uint32_t SpanCount();
    // Span i (below SpanCount()); offsets count from the reader's start.
    TextSpan Span(std::uint32_t i);
    // The current span's index.
    std::uint32_t GetCurrent() const { return m_current; }
    void SetCurrent(std::uint32_t index) { m_current = index; }
    // The reader's text: what remains of the run from the start, less what splits consumed.
    StringRef GetText() const { return m_text; }

    // Empty past the last span; else, with the current span s, the first s.offset + s.length
    // bytes of `text` (through_current) or those from s.offset on. Raises
    // Layout::LayoutAssertException "(count <= orig.size())" or "(start <= orig.size())" when
    // `text` is too short.
    StringRef RemainingText(StringRef text, bool through_current);
    // Cuts the current span after `count` bytes: both parts get class 3 (the second keeps 1 or
    // 7), the reader's text drops `count` bytes and the second part becomes current. Raises
    // Layout::LayoutAssertException "(part_1.m_size >= num_chars)" when the span is shorter.
    void SplitCurrentSpan(std::uint32_t count);
    // Advances past spaces; gives the class of the span reached, or the span count when none.
    std::int32_t SkipSpaceSpans();

private:
    void FillIfNeeded();

    RunSpanCache* m_cache;
    std::vector<TextSpan> m_spans;
    StringRef m_text;
    std::uint32_t m_start = 0;
    std::uint32_t m_limit = 0;
    std::uint32_t m_current = 0;
    bool m_filled = false;
    bool m_reversed = false;
};

}  // namespace Layout
}  // namespace qel
