#include "Layout/FlowDocument/Lines/Private/RunMeasurement.h"

#include <string>

#include "FontSupport/FreeTypeFace.h"
#include "Layout/FlowDocument/Blocks/Private/FieldText.h"
#include "Layout/FlowDocument/Blocks/Private/MutableFloatingBox.h"
#include "Layout/FlowDocument/Blocks/Private/MutableReference.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Lines/Private/MutableTextRun.h"
#include "Layout/FlowDocument/Model/SimpleField.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleReference.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Styles/TextStyle.h"
#include "Layout/FlowDocument/Text/FontState.h"
#include "Layout/FlowDocument/Text/GlyphShaping.h"
#include "Layout/FlowDocument/Text/SpanShaping.h"
#include "Layout/FlowDocument/Text/TextSpans.h"

namespace qel {
namespace Layout {

namespace {

// The extent of `extents` along both sides of the axis of `direction`.
std::int64_t AlongAxis(const PaddingX4& extents, std::uint8_t direction) {
    return std::int64_t(extents.At(direction & 3)) + extents.At((direction + 2) & 3);
}

// The last code point of a text that is not empty: the sequence that starts at most three bytes
// before the end and reaches it, else the last byte alone (damaged UTF-8 reads as U+FFFD).
std::uint32_t LastCodePoint(StringRef text) {
    const std::uint32_t end = text.Length();
    for (std::uint32_t back = 1; back <= 4 && back <= end; ++back) {
        const DecodedCodePoint c = DecodeCodePointAt(text, end - back);
        if (c.m_length == back) {
            return c.m_code_point;
        }
    }
    return DecodeCodePointAt(text, end - 1).m_code_point;
}

// Whether a line may break after the code point in the word rule: a space or, unless dashes join
// words, a dash.
bool EndsWord(std::uint32_t code_point, bool dashes_join) {
    SpanFlags flags;
    flags.m_no_hyphen_break = dashes_join;
    return SpanClassOf(code_point, flags) != kSpanText;
}

// The characters that text runs are split into signals at: tab, line break, form feed, carriage
// return and byte-order mark.
bool IsControlSignal(std::uint32_t code_point) {
    return code_point == 0x09 || code_point == 0x0A || code_point == 0x0C || code_point == 0x0D ||
           code_point == 0xFEFF;
}

// Out of the text flow: a floating box, or an element whose content floats.
bool IsFloating(const iConstElement& element) {
    return (element.GetTypeMask() & (TypeBit::kFloatingBox | TypeBit::kMutableFloatingBox)) != 0 ||
           element.HasFloatingContent();
}

// Inline content; a floating box by the element that it holds.
bool IsInline(const iConstElement& element) {
    if (const MutableFloatingBox* box = element.AsConst<MutableFloatingBox>()) {
        const iConstElement* held = box->FirstChild();
        return held != nullptr && held->IsInlineContent();
    }
    return element.IsInlineContent();
}

// The text an element adds to a continued word and the style it is shaped in; no text for an
// element that adds none.
struct ContinuationSource {
    StringRef m_text;
    const iTextStyle* m_style = nullptr;
};

// The field that a reference shows first, when it begins with one.
const SimpleField* FieldOfReference(const iConstElement& element) {
    const iReference* reference = element.AsConst<iReference>();
    if (const MutableReference* mutable_reference = element.AsConst<MutableReference>()) {
        reference = &mutable_reference->GetNode();
    }
    const iConstElement* first = reference != nullptr ? reference->FirstChild() : nullptr;
    return first != nullptr ? first->AsConst<SimpleField>() : nullptr;
}

// The text of a field, and of a reference that begins with one, is the field's text on this page,
// made into `storage`.
ContinuationSource SourceOf(const iConstElement& element, const iTextStyle& default_style,
                            PaginationContext& context, std::string& storage) {
    const SimpleField* field = element.AsConst<SimpleField>();
    if (field == nullptr) {
        field = FieldOfReference(element);
    }
    if (field != nullptr) {
        storage = FieldText(*field, context);
        const iTextStyle* style = field->GetTextStyle();
        return {storage, style != nullptr ? style : &default_style};
    }
    if (const iTextRun* run = element.AsConst<iTextRun>()) {
        const iTextStyle* style = run->GetTextStyle();
        return {run->GetText(), style != nullptr ? style : &default_style};
    }
    const iConstElement* held = &element;
    if (const MutableFloatingBox* box = element.AsConst<MutableFloatingBox>()) {
        held = box->FirstChild();
    }
    if (const MutableTextRun* run = held != nullptr ? held->AsConst<MutableTextRun>() : nullptr) {
        return {run->GetRemainingText(), run->GetTextStyle()};
    }
    return {};
}

// The width of the space that follows a word ending at `end` of `text` in the same piece of the
// line (a word and one space, unless the space ends the text); 0 when there is none.
std::int32_t SpaceAfterWordWidth(PaginationContext& context, StringRef text, std::uint32_t end,
                                 const iTextStyle& style) {
    const DecodedCodePoint space = DecodeCodePointAt(text, end);
    if (SpanClassOf(space.m_code_point, SpanFlags{}) != kSpanSpace ||
        end + space.m_length >= text.Length()) {
        return 0;
    }
    const ShapedGlyphRun glyphs =
        ShapeText(context, text.Substr(static_cast<std::int32_t>(end), space.m_length),
                  context.GetFontState().CurrentFontFace()->GetShaper(), style, 0, true, false);
    return GlyphRunWidth(glyphs.m_glyphs, glyphs.m_count, style);
}

}  // namespace

std::uint32_t ContinuingWordLength(std::uint32_t previous, StringRef text, bool dashes_join,
                                   bool& break_found) {
    break_found = false;
    if (EndsWord(previous, dashes_join) || IsControlSignal(previous)) {
        return 0;
    }
    std::uint32_t before = previous;
    for (std::uint32_t i = 0; i < text.Length();) {
        const DecodedCodePoint c = DecodeCodePointAt(text, i);
        if (EndsWord(c.m_code_point, dashes_join) || IsControlSignal(c.m_code_point) ||
            SpanDirectionOf(c.m_code_point) == kSpanRightToLeft ||
            CanBreakBetween(before, c.m_code_point)) {
            break_found = true;
            return i;
        }
        before = c.m_code_point;
        i += c.m_length;
    }
    return text.Length();
}

std::int32_t ContinuationLimit(PaginationContext& context, const MutableTextRun& run,
                               std::int32_t measured) {
    const FontLineContext& line = context.GetFontState().GetLineContext();
    const std::uint8_t direction = line.m_direction & 3;
    std::int64_t limit = std::int64_t(line.m_room.At(direction)) - run.PlacedAlong(direction);
    const std::optional<HyphenationRecord>& record = run.GetHyphenationRecord();
    if (record && record->m_zone_on && !record->m_zone_closed &&
        context.GetDocument().GetLayoutMode() == 1 &&
        context.GetPaginationOptions().GetCompatibilityLevel() >= 15.0f) {
        if (record->m_no_limit) {
            limit = measured;
        } else {
            limit += std::min((std::int64_t(measured) + record->m_lead) / 3,
                              std::int64_t(record->m_zone_width) / 4);
        }
    }
    return SaturateUnits(limit);
}

std::int32_t MeasureWordContinuation(PaginationContext& context, MutableTextRun& run,
                                     StringRef text, bool& break_found) {
    run.ClearContinuation();
    break_found = false;
    if (text.IsEmpty()) {
        return 0;
    }
    FontState& fonts = context.GetFontState();
    const bool dashes_join = context.GetPaginationOptions().GetNoHyphenBreak();
    const iTextStyle& default_style = context.GetDocument().GetStyleManager().GetDefaultTextStyle();
    std::uint32_t previous = LastCodePoint(text);
    std::int32_t total = 0;
    std::int32_t count = 0;
    bool loaded = false;
    for (const iConstElement* element = run.Next(); element != nullptr; element = element->Next()) {
        if (!IsInline(*element)) {
            if (IsFloating(*element)) {
                continue;
            }
            break;
        }
        if (count == kContinuationElements) {
            break;
        }
        ++count;
        if (ContinuationLimit(context, run, total) < total) {
            break;
        }
        std::string field_text;
        const ContinuationSource source = SourceOf(*element, default_style, context, field_text);
        const std::uint32_t length =
            ContinuingWordLength(previous, source.m_text, dashes_join, break_found);
        if (length == 0) {
            break;
        }
        const StringRef word = source.m_text.Substr(0, length);
        fonts.LoadFontForStyle(*source.m_style, false);
        loaded = true;
        const ShapedGlyphRun glyphs = ShapeText(context, word, fonts.CurrentFontFace()->GetShaper(),
                                                *source.m_style, 0, true, false);
        total = SaturateUnits(std::int64_t(total) +
                              GlyphRunWidth(glyphs.m_glyphs, glyphs.m_count, *source.m_style));
        run.AppendContinuation(glyphs.m_glyphs, glyphs.m_count, text, word);
        if (length < source.m_text.Length()) {
            // The line places the word's end with the space after it in one piece, which goes
            // to the next line when the space does not fit: the word fits only with it.
            total =
                SaturateUnits(std::int64_t(total) +
                              SpaceAfterWordWidth(context, source.m_text, length, *source.m_style));
            break;
        }
        previous = LastCodePoint(word);
    }
    if (loaded) {
        fonts.LoadFontForStyle(*run.GetTextStyle(), false);
    }
    return total;
}

std::int32_t GlyphRunWidth(const FontSupport::ShapedGlyph* glyphs, std::uint32_t count,
                           const iTextStyle& style) {
    std::int64_t sum = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        sum += glyphs[i].advance;
    }
    return RoundUnits(style.GetXScaling() * static_cast<double>(sum));
}

std::uint32_t DecimalTabPrefix(std::uint8_t& state, StringRef text) {
    for (std::uint32_t i = 0; i < text.Length(); ++i) {
        const char c = text.Data()[i];
        const bool digit = c >= '0' && c <= '9';
        if (c == '.' || (!digit && c != ',' && state == eDecimalTabDigitsSeen)) {
            state = eDecimalTabDone;
            return i;
        }
        if (digit) {
            state = eDecimalTabDigitsSeen;
        }
    }
    return text.Length();
}

std::optional<std::int32_t> DecimalTabPosition(std::uint8_t& state, PaginationContext& context,
                                               StringRef text, const iTextStyle& style,
                                               std::uint8_t direction, const PaddingX4& run,
                                               const PaddingX4& before) {
    if (state == eDecimalTabOff || state == eDecimalTabDone) {
        return std::nullopt;
    }
    const std::uint32_t prefix = DecimalTabPrefix(state, text);
    std::int64_t width = 0;
    if (prefix == text.Length()) {
        width = AlongAxis(run, direction);
    } else if (prefix > 0) {
        FontState& fonts = context.GetFontState();
        fonts.LoadFontForStyle(style, false);
        const ShapedGlyphRun glyphs =
            ShapeText(context, StringRef(text.Data(), prefix), fonts.CurrentFontFace()->GetShaper(),
                      style, 0, true, false);
        width = GlyphRunWidth(glyphs.m_glyphs, glyphs.m_count, style);
    }
    return SaturateUnits(AlongAxis(before, direction) + width);
}

}  // namespace Layout
}  // namespace qel
