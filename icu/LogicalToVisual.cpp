#include "icu/LogicalToVisual.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Common/Exception.h"
#include "icu/LibICU.h"

namespace qel {
namespace BIDI {

namespace {

constexpr const char* kFile = "icu/BIDIwrap";
constexpr const char* kFunction = "LogicalToVisual";

struct BidiCloser {
    void operator()(UBiDi* bidi) const { ICU::LibICU().ubidi_close(bidi); }
};

void Check(UErrorCode error, std::int32_t line) {
    if (U_FAILURE(error)) {
        throw Common::FormatException("U_FAILURE(error_code) == 0", line, kFile, kFunction, "%s",
                                      ICU::LibICU().u_errorName(error));
    }
}

bool IsSeparator(Unicode unit) {
    return unit == 0x000A || unit == 0x000C || unit == 0x000D;
}

// The reordered units of one non-empty segment, their Arabic letters shaped, followed by the
// separator when there is one (0: none). Both ICU buffers are sized by asking ICU first.
std::vector<UChar> ReorderSegment(UBiDi* bidi, const UChar* segment, std::int32_t length,
                                  UBiDiLevel level, std::uint16_t options, Unicode separator) {
    const ICU::LibICUFunctions& kit = ICU::LibICU();
    UErrorCode error = U_ZERO_ERROR;
    kit.ubidi_setReorderingMode(bidi, UBIDI_REORDER_DEFAULT);
    kit.ubidi_setPara(bidi, segment, length, level, nullptr, &error);
    Check(error, 357);

    error = U_ZERO_ERROR;
    const std::int32_t reordered_length =
        kit.ubidi_writeReordered(bidi, nullptr, 0, options, &error);
    if (error != U_BUFFER_OVERFLOW_ERROR) {
        Check(error, 361);
    }
    std::vector<UChar> reordered(static_cast<std::size_t>(reordered_length) + 1);
    error = U_ZERO_ERROR;
    const std::int32_t t =
        kit.ubidi_writeReordered(bidi, reordered.data(), reordered_length, options, &error);
    Check(error, 361);

    constexpr std::uint32_t kShaping = U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_VISUAL_LTR;
    error = U_ZERO_ERROR;
    std::int32_t capacity = kit.u_shapeArabic(reordered.data(), t, nullptr, 0, kShaping, &error);
    if (error != U_BUFFER_OVERFLOW_ERROR) {
        Check(error, 365);
    }
    // ICU's size asked in advance can fall short of what it writes (isolated marks), while
    // shaping letters never lengthens the text: the larger of the two. The unit after them is
    // room for the separator.
    capacity = std::max(capacity, t);
    std::vector<UChar> shaped(static_cast<std::size_t>(capacity) + 1);
    error = U_ZERO_ERROR;
    const std::int32_t n =
        kit.u_shapeArabic(reordered.data(), t, shaped.data(), capacity, kShaping, &error);
    Check(error, 365);
    shaped.resize(static_cast<std::size_t>(n));
    if (separator != 0) {
        shaped.push_back(static_cast<UChar>(separator));
    }
    return shaped;
}

// Appends the units, isolated Arabic marks turned back into their base marks or dropped.
void AppendShaped(const std::vector<UChar>& units, UString& result) {
    for (std::size_t i = 0; i < units.size(); ++i) {
        const Unicode unit = static_cast<Unicode>(units[i]);
        if (unit < 0xFE70 || unit > 0xFE7F) {
            result.PushBack(unit);
        } else if (i + 1 < units.size() && units[i + 1] != 0xFE76) {
            result.PushBack(static_cast<Unicode>(0x064B + (unit - 0xFE70) / 2));
        }
    }
}

}  // namespace

UString LogicalToVisual(const UString& text, std::uint8_t paragraph_level, bool reverse) {
    UString result;
    if (text.IsEmpty()) {
        return result;
    }
    const std::vector<UChar> units(text.GetBuffer(), text.GetBuffer() + text.GetLength());
    std::unique_ptr<UBiDi, BidiCloser> bidi(ICU::LibICU().ubidi_open());
    if (!bidi) {
        throw Common::FormatException("bidi != NULL", 311, kFile, kFunction, "ubidi_open failed");
    }
    std::uint16_t options = UBIDI_DO_MIRRORING | UBIDI_REMOVE_BIDI_CONTROLS;
    if (reverse) {
        options |= UBIDI_OUTPUT_REVERSE;
    }
    const std::size_t count = units.size();
    std::size_t start = 0;
    for (std::size_t i = 0; i <= count; ++i) {
        const bool at_end = i == count;
        if (!at_end && !IsSeparator(units[i])) {
            continue;
        }
        if (i == start) {
            if (!at_end) {
                result.PushBack(units[i]);
            }
        } else {
            AppendShaped(ReorderSegment(bidi.get(), units.data() + start,
                                        static_cast<std::int32_t>(i - start), paragraph_level,
                                        options, at_end ? 0 : units[i]),
                         result);
        }
        start = i + 1;
    }
    return result;
}

}  // namespace BIDI
}  // namespace qel
