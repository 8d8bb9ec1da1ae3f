// Takes the input as the text of a run (at most kMaxTextBytes bytes): tokenizes it into spans under
// each combination of the CJK-punctuation and no-hyphen-break flags, reads it through span
// readers from starts and limits taken from the text's length, splits and skips spans, asks the
// CJK break rules of each pair of neighbouring code points and appends the text to a
// bidirectional paragraph. A span that leaves the text, an empty span or offsets that do not
// tile the text abort.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Common/Exception.h"
#include "Layout/FlowDocument/Text/BidiText.h"
#include "Layout/FlowDocument/Text/SpanReader.h"
#include "Layout/FlowDocument/Text/TextSpans.h"

namespace {

using namespace qel;
using namespace qel::Layout;

constexpr std::size_t kMaxTextBytes = 4096;

// Aborts unless the reader's spans follow each other from offset 0 without gaps.
void CheckTiling(SpanReader& reader) {
    const std::uint32_t count = reader.SpanCount();
    std::uint32_t covered = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const TextSpan span = reader.Span(i);
        if (span.m_length <= 0 || static_cast<std::uint32_t>(span.m_offset) != covered) {
            std::abort();
        }
        covered += static_cast<std::uint32_t>(span.m_length);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t length = size < kMaxTextBytes ? size : kMaxTextBytes;
    const StringRef text(reinterpret_cast<const char*>(data), static_cast<std::uint32_t>(length));
    for (int flags = 0; flags < 4; ++flags) {
        SpanFlags span_flags;
        span_flags.m_cjk_punctuation = (flags & 1) != 0;
        span_flags.m_no_hyphen_break = (flags & 2) != 0;
        RunSpanCache cache(text, span_flags);
        std::uint32_t covered = 0;
        for (const TextSpan& span : cache.GetSpans()) {
            if (span.m_length <= 0 || static_cast<std::uint32_t>(span.m_offset) != covered) {
                std::abort();
            }
            covered += static_cast<std::uint32_t>(span.m_length);
        }
        if (covered != text.Length()) {
            std::abort();
        }
        const std::uint32_t n = text.Length();
        const std::uint32_t starts[] = {0, n / 3, n / 2 + 1};
        for (std::uint32_t start : starts) {
            SpanReader reader(cache);
            const std::uint32_t limit = n - (start < n ? start : n);
            reader.SetText(start, limit - limit / 4);
            reader.SetReversed(true);
            reader.SpanCount();
            reader.SetReversed(false);
            CheckTiling(reader);
            try {
                reader.SkipSpaceSpans();
                reader.RemainingText(reader.GetText(), true);
                reader.RemainingText(reader.GetText(), false);
                // A split inside the span; one at its end would leave an empty second part.
                if (reader.GetCurrent() < reader.SpanCount() &&
                    reader.Span(reader.GetCurrent()).m_length >= 2) {
                    const TextSpan span = reader.Span(reader.GetCurrent());
                    reader.SplitCurrentSpan(static_cast<std::uint32_t>(span.m_length) / 2);
                    CheckTiling(reader);
                }
            } catch (const Common::Exception&) {
                // A text shorter than the spans is refused.
            }
        }
    }
    std::uint32_t previous = 0;
    for (std::uint32_t position = 0; position < text.Length();) {
        const DecodedCodePoint decoded = DecodeCodePointAt(text, position);
        position += decoded.m_length;
        CanBreakBetween(previous, decoded.m_code_point);
        previous = decoded.m_code_point;
    }
    BidiText bidi;
    bidi.Append(text);
    if (bidi.GetUnits().size() != bidi.GetOffsets().size() ||
        (!bidi.GetOffsets().empty() &&
         static_cast<std::uint32_t>(bidi.GetOffsets().back()) != text.Length())) {
        std::abort();
    }
    return 0;
}
