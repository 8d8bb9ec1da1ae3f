/*
 * Turns the level segments of a text into visual runs indexed in the caller's UTF-16 units. For
 * each segment, Compute has Prepare build the text ICU sees, then CalculateAndAppendVisualRuns
 * reorders it and maps the runs back. That mapping reads the prefix length and space list left by
 * Prepare, so the two steps must alternate segment by segment. The control stack outlives Compute
 * and carries open embeddings into the next call.
 */
#include "icu/VisualRunBuilder.h"

#include <algorithm>

#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "icu/LibICU.h"

namespace qel {
namespace BIDI {

namespace {

constexpr const char* kFile = "icu/BIDIwrap";

bool IsSpace(Unicode unit) {
    return unit == 0x0020 || unit == 0xF020;
}

bool OpensEmbedding(Unicode unit) {
    return unit == 0x202A || unit == 0x202B || unit == 0x202D || unit == 0x202E;
}

}  // namespace

VisualRunBuilder::~VisualRunBuilder() {
    if (m_bidi != nullptr) {
        ICU::LibICU().ubidi_close(m_bidi);
    }
}

void VisualRunBuilder::SetEmbeddingStack(const Unicode* units, std::uint32_t count) {
    m_stack.Resize(0);
    m_stack.Append(units, units + count);
}

// The pointer leads into the builder's own storage, so a later Compute or SetEmbeddingStack can
// invalidate it.
std::pair<const Unicode*, std::uint32_t> VisualRunBuilder::GetEmbeddingStack() const {
    if (m_stack.IsEmpty()) {
        return {nullptr, 0};
    }
    return {m_stack.GetData(), m_stack.GetCount()};
}

std::int32_t VisualRunBuilder::Compute(const UString& text, const LevelSegment* segments,
                                       std::uint32_t segment_count, bool reverse_order) {
    if (m_bidi == nullptr) {
        m_bidi = ICU::LibICU().ubidi_open();
        if (m_bidi == nullptr) {
            throw Common::FormatException("bidi != NULL", 742, kFile, "Compute",
                                          "ubidi_open failed");
        }
    }
    m_runs.Resize(0);
    const std::uint32_t text_length = text.GetLength();
    // A start outside the text counts as its end.
    const auto clamped_start = [&](std::uint32_t i) {
        const std::int32_t start = segments[i].start;
        return start < 0 ? 0u : std::min(static_cast<std::uint32_t>(start), text_length);
    };
    std::int32_t runs = 0;
    for (std::uint32_t n = 0; n < segment_count; ++n) {
        const std::uint32_t i = reverse_order ? segment_count - 1 - n : n;
        const std::uint32_t start = clamped_start(i);
        // The end comes from the next segment in text order, even when segments are taken in
        // reverse. With starts 0 and 6 in a text of 10 units, the pieces are 0 to 6 and 6 to 10.
        // The max keeps descending starts from wrapping the unsigned length; such a piece is
        // empty.
        const std::uint32_t end =
            i + 1 < segment_count ? std::max(start, clamped_start(i + 1)) : text_length;
        Prepare(text, start, end - start);
        runs = CalculateAndAppendVisualRuns(static_cast<std::int32_t>(start), segments[i].level);
    }
    return runs;
}

void VisualRunBuilder::Prepare(const UString& text, std::uint32_t start, std::uint32_t length) {
    // The prefix is copied before the loop changes the stack, so controls opened in this segment
    // prefix only later ones.
    m_prepared.Assign(m_stack.GetData(), static_cast<std::int32_t>(m_stack.GetCount()));
    m_prefix_length = static_cast<std::int32_t>(m_stack.GetCount());
    m_spaces.Resize(0);
    bool after_space = false;
    for (std::uint32_t k = 0; k < length; ++k) {
        const Unicode unit = text.GetAt(start + k);
        if (OpensEmbedding(unit)) {
            m_stack.PushBack(unit);
        } else if (unit == 0x202C && !m_stack.IsEmpty()) {
            m_stack.Resize(m_stack.GetCount() - 1);
        }
        const bool space = IsSpace(unit);
        if (space && after_space) {
            // Only the first space of a run enters the prepared text: "ab   c" becomes "ab c" with
            // the space run {2, 3}.
            ++m_spaces[m_spaces.GetCount() - 1].count;
        } else {
            if (space) {
                m_spaces.PushBack(SpaceRun{static_cast<std::int32_t>(k), 1});
            }
            m_prepared.PushBack(unit);
        }
        after_space = space;
    }
}

std::int32_t VisualRunBuilder::CalculateAndAppendVisualRuns(std::int32_t offset,
                                                            std::uint8_t level) {
    UErrorCode error = U_ZERO_ERROR;
    // ICU refers to this text without copying it, so m_prepared must stay unchanged until the
    // segment's runs are read.
    ICU::LibICU().ubidi_setPara(m_bidi, reinterpret_cast<const UChar*>(m_prepared.GetBuffer()),
                                static_cast<std::int32_t>(m_prepared.GetLength()), level, nullptr,
                                &error);
    if (U_FAILURE(error)) {
        throw ICU::ICUException("U_FAILURE(error_code) == 0", 779, kFile,
                                "CalculateAndAppendVisualRuns", ICU::LibICU().u_errorName(error));
    }
    const std::int32_t count = ICU::LibICU().ubidi_countRuns(m_bidi, &error);
    if (count < 1) {
        return count;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        VisualRun run = GetVisualRunOfPrepared(i);
        run.start += offset;
        if (!m_runs.IsEmpty()) {
            VisualRun& last = m_runs[m_runs.GetCount() - 1];
            // The last run may belong to the previous segment, so merging crosses segment borders:
            // {0, 3} and {3, 4} become {0, 7}.
            if (!last.right_to_left && !run.right_to_left &&
                last.start + last.length == run.start) {
                last.length += run.length;
                continue;
            }
        }
        m_runs.PushBack(run);
    }
    return count;
}

VisualRun VisualRunBuilder::GetVisualRunOfPrepared(std::int32_t index) const {
    std::int32_t start = 0;
    std::int32_t length = 0;
    const UBiDiDirection direction =
        ICU::LibICU().ubidi_getVisualRun(m_bidi, index, &start, &length);
    const std::int32_t prefix = m_prefix_length;
    // Units of the control prefix don't exist in the caller's text. With a prefix of 2, a run at 0
    // of length 5 becomes 0 and 3; a run wholly inside the prefix becomes empty.
    if (start >= prefix) {
        start -= prefix;
    } else if (prefix - start < length) {
        length -= prefix - start;
        start = 0;
    } else {
        start = 0;
        length = 0;
    }
    // Space runs are in ascending order of original index, so start and length are already widened
    // for the earlier ones when compared. For "a  b  c", the prepared run at 2 of length 3 moves
    // to 3 past the first pair, then grows to 4 over the second.
    for (const SpaceRun& spaces : m_spaces) {
        if (spaces.index < start) {
            start += spaces.count - 1;
        } else if (spaces.index < start + length) {
            length += spaces.count - 1;
        } else {
            break;
        }
    }
    return VisualRun{direction == UBIDI_RTL, start, length};
}

// The new builder is made before the old one is destroyed, so a failed allocation leaves the
// holder unchanged.
void CreateVisualRunBuilder(std::unique_ptr<VisualRunBuilder>& holder) {
    holder = std::make_unique<VisualRunBuilder>();
}

void DestroyVisualRunBuilder(std::unique_ptr<VisualRunBuilder>& holder) {
    holder.reset();
}

}  // namespace BIDI
}  // namespace qel
