// The layout-time text run: construction, copies and pieces, and the placement of its remaining
// text onto one line.
#include "Layout/FlowDocument/Lines/Private/MutableTextRun.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Common/ExceptionKinds.h"
#include "Common/FlexStringStream.h"
#include "Common/IntegerPart.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "Layout/FlowDocument/Blocks/Private/FieldText.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Lines/Private/LineMetrics.h"
#include "Layout/FlowDocument/Lines/Private/RunMeasurement.h"
#include "Layout/FlowDocument/Lines/Private/TextDisplay.h"
#include "Layout/FlowDocument/Lines/Private/TextSplit.h"
#include "Layout/FlowDocument/Model/ContentNode.h"
#include "Layout/FlowDocument/Model/Private/TrackedRunStyle.h"
#include "Layout/FlowDocument/Model/ResourceProvider.h"
#include "Layout/FlowDocument/Model/SimpleField.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Model/TrackedChanges.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/NullElement.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/Private/MutableSignal.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Layout/FlowDocument/Styles/SimpleBorder.h"
#include "Layout/FlowDocument/Styles/TextStyle.h"
#include "Layout/FlowDocument/Text/FontState.h"
#include "Layout/FlowDocument/Text/SpanShaping.h"
#include "Layout/FlowDocument/Text/TextSpans.h"

namespace qel {
namespace Layout {
namespace {

// Bits of the placement context's axis words.
// A line that holds nothing yet: it takes what fits of a word, and breaks anywhere in an
// emergency (0x100000) until a piece is placed.
constexpr std::uint32_t kEmptyLine = 0x2;
constexpr std::uint32_t kPlaceWhole = 0x8;
constexpr std::uint32_t kNoHyphenation = 0x80;
// The last glyph of a run that fits only up to it stays off the line.
constexpr std::uint32_t kDropLastGlyph = 0x200;
constexpr std::uint32_t kCjkStart = 0x4000;
// The paragraph captures the text of its lines for running headers.
constexpr std::uint32_t kCaptureText = 0x40;
constexpr std::uint32_t kJustified = 0x40000;
constexpr std::uint32_t kEmergencyBreak[2] = {0x100000, 0x200000};
constexpr std::uint32_t kForced = 0x100;
constexpr std::uint32_t kTruncate = 0x8000000;

// A span longer than this that may break is shaped only as far as its line can reach, in pieces
// that start at this length.
constexpr std::uint32_t kLongSpanBytes = 256;

// The length of the leading part of `text` of at least `bytes` bytes that ends where a character
// starts.
std::uint32_t LeadingCharacters(StringRef text, std::uint32_t bytes) {
    std::uint32_t end = std::min(bytes, text.Length());
    while (end < text.Length() && (static_cast<unsigned char>(text.Data()[end]) & 0xC0) == 0x80) {
        ++end;
    }
    return end;
}

// Bits of the result box's flags.
constexpr std::uint32_t kBoxPlacementMark = 0x8;
constexpr std::uint32_t kBoxGlyphsWritten = 0x20;
constexpr std::uint32_t kBoxWholeText = 0x200;
constexpr std::uint32_t kBoxKeepsFlags = 0x800;
constexpr std::uint32_t kBoxIncomplete = 0x1000;

// The break mode of the spans of a run.
constexpr std::int32_t kBreakMode = 2;

// Region kinds of the text box.
constexpr std::int32_t kTextRegion = 2;
constexpr std::int32_t kTemplateRegion = 4;

std::int32_t Round(double value) {
    return IntegerPart(std::nearbyint(value));
}

// Grows a length, kept inside the 32-bit range (widths from hostile styles may be huge).
void Grow(std::int32_t& length, std::int64_t by) {
    length = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t(length) + by, INT32_MIN, INT32_MAX));
}

bool IsCjkStartCharacter(std::uint32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3000 && c <= 0x30FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF0F) ||
           (c >= 0xFF1A && c <= 0xFF1F) || (c >= 0xFF3B && c <= 0xFF40) ||
           (c >= 0xFF5B && c <= 0xFF60) || (c >= 0xFF61 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x2A6DF) || (c >= 0x2A700 && c <= 0x2CEAF) ||
           (c >= 0x2F800 && c <= 0x2FA1F);
}

// The bytes of a span's text before the kept break of its line, when `placed` bytes of the
// line's text come before the span: all of them when the break lies past the span.
std::uint32_t KeptBytes(const LineTextBreak& kept, std::uint32_t placed, StringRef text) {
    if (!kept.m_set || kept.m_bytes < placed || kept.m_bytes - placed >= text.Length()) {
        return text.Length();
    }
    return kept.m_bytes - placed;
}

// The glyphs that stand for at most the first `bytes` bytes of their text, and those bytes.
LineBreak GlyphsUpTo(const FontSupport::ShapedGlyph* glyphs, std::uint32_t count,
                     std::uint32_t bytes) {
    LineBreak taken;
    while (taken.m_glyphs < count) {
        const auto glyph_bytes =
            static_cast<std::uint32_t>(std::max(glyphs[taken.m_glyphs].count, 0));
        if (std::uint64_t(taken.m_bytes) + glyph_bytes > bytes) {
            break;
        }
        taken.m_bytes += glyph_bytes;
        ++taken.m_glyphs;
    }
    return taken;
}

std::uint32_t& LineFlags(PlacementContext& context) {
    return context.m_axis_state[AxisOf(context.m_secondary_direction)];
}

bool DrawsTextBorder(const iTextStyle& style) {
    const iBorder& border = style.GetTextBorder();
    return border.GetStyle() != 0 && border.GetThickness() > 0;
}

// The width of a text border's edge by its line style, in emulation mode 1; 0 otherwise.
std::int32_t TextBorderWidth(const iTextStyle& style, std::int32_t emulation_mode) {
    if (emulation_mode != 1 || !DrawsTextBorder(style)) {
        return 0;
    }
    const iBorder& border = style.GetTextBorder();
    const std::int32_t width = border.GetThickness();
    switch (border.GetStyle()) {
        case 1:
        case 15:
            return width * 3;
        case 2:
            return width * 5;
        case 10:
        case 11:
            return Round(width * 1.5);
        default:
            return width;
    }
}

// The stretchable positions of a span of a kind: its spaces for spaces, one for a word with its
// space and for CJK punctuation, none for other text.
std::int32_t JustificationUnits(const TextSpan& span, StringRef text) {
    switch (span.m_class) {
        case kSpanSpace: {
            std::int32_t spaces = 0;
            for (std::uint32_t i = 0; i < text.Length(); ++i) {
                spaces += text.Data()[i] == ' ' ? 1 : 0;
            }
            return spaces;
        }
        case kSpanWordAndSpace:
        case kSpanCjkOpening:
        case kSpanCjkMiddle:
        case kSpanCjkClosing:
            return 1;
        default:
            return 0;
    }
}

}  // namespace

// The text state of the run's glyphs.
TextStyleRecord TextStateOf(const iTextStyle& style, std::int32_t font_size, bool cjk_start) {
    TextStyleRecord record;
    record.m_flags = static_cast<std::int32_t>(cjk_start && style.GetFlowDirection() != 2
                                                   ? FlagsWithFlowDirection(style.GetFlags(), 2)
                                                   : style.GetFlags());
    record.m_font_size = font_size;
    record.m_char_spacing = style.GetSpacingAdjustment();
    record.m_width_factor = style.GetXScaling();
    record.m_fill_color = style.GetColor().m_color;
    record.m_stroke_color = style.GetStrokeColor();
    record.m_stroke_width = style.GetStrokeWidth();
    record.m_name = style.GetName();
    return record;
}

SharedText MakeSharedTextBuffer(StringRef text) {
    SharedText buffer = std::make_shared<SharedTextBuffer>();
    buffer->m_text.Append(text.Data(), text.Data() + text.Length());
    return buffer;
}

MutableTextRun::MutableTextRun(ObjectPool& pool, PlacementContext& context,
                               const iTextStyle& text_style, const iParagraphStyle& paragraph_style)
    : MutableTextRun(pool, context, text_style, paragraph_style, nullptr) {}

MutableTextRun::MutableTextRun(ObjectPool& pool, PlacementContext& context,
                               const iTextStyle& text_style, const iParagraphStyle& paragraph_style,
                               iConstElement* previous)
    : iMutableElement(pool, context, previous),
      m_text_style(&text_style),
      m_paragraph_style(&paragraph_style),
      m_buffer(std::make_shared<SharedTextBuffer>()) {
    m_break.m_text_style = m_text_style;
    m_break.m_paragraph_style = m_paragraph_style;
}

MutableTextRun::~MutableTextRun() = default;

void MutableTextRun::Setup(SharedText buffer, std::uint32_t start, std::uint32_t length) {
    m_buffer = std::move(buffer);
    const std::uint32_t size = m_buffer->m_text.GetCount();
    m_start = std::min(start, size);
    m_length = std::min(length, size - m_start);
    m_reader.reset();
}

StringRef MutableTextRun::GetRemainingText() const {
    StringRef text = m_buffer->GetText().Substr(m_start, m_length);
    if (m_reader) {
        SpanReader& reader = *m_reader;
        const std::uint32_t current = reader.GetCurrent();
        if (current >= reader.SpanCount()) {
            return StringRef();
        }
        text.RemovePrefix(static_cast<std::uint32_t>(reader.Span(current).m_offset));
    }
    return text;
}

void MutableTextRun::CopyAttributesFrom(const MutableTextRun& other) {
    m_link_target = other.m_link_target;
    m_justify_mark = other.m_justify_mark;
    m_piece_flags[0] = other.m_piece_flags[0];
    m_piece_flags[1] = other.m_piece_flags[1];
    m_bookkeeping_text = other.m_bookkeeping_text;
    m_nominal_font_size = other.m_nominal_font_size;
    m_bookkeeping_value = other.m_bookkeeping_value;
    if ((other.GetFlags() & ~GetFlags()) != 0) {
        AddFlags(other.GetFlags());
    }
}

iMutableElement* MutableTextRun::Clone(PlacementContext& context, iMutableElement* previous) {
    MutableTextRun* copy = context.GetPools().Make<MutableTextRun>(context, *m_text_style,
                                                                   *m_paragraph_style, previous);
    const StringRef remaining = GetRemainingText();
    const StringRef all = m_buffer->GetText();
    copy->Setup(m_buffer, static_cast<std::uint32_t>(remaining.Data() - all.Data()),
                remaining.Length());
    if (remaining.IsEmpty()) {
        copy->Setup(m_buffer, m_start + m_length, 0);
    }
    copy->CopyAttributesFrom(*this);
    return copy;
}

MutableTextRun* MutableTextRun::SplitRun(PlacementContext& context, iMutableElement* previous,
                                         std::uint32_t start, std::uint32_t length, bool piece) {
    MutableTextRun* copy = context.GetPools().Make<MutableTextRun>(context, *m_text_style,
                                                                   *m_paragraph_style, previous);
    const StringRef remaining = GetRemainingText();
    const std::uint32_t offset =
        remaining.IsEmpty()
            ? m_start + m_length
            : static_cast<std::uint32_t>(remaining.Data() - m_buffer->GetText().Data());
    const std::uint32_t from = std::min(start, remaining.Length());
    copy->Setup(m_buffer, offset + from, std::min(length, remaining.Length() - from));
    copy->CopyAttributesFrom(*this);
    copy->m_piece_flags[0] = piece;
    copy->m_piece_flags[1] = piece;
    return copy;
}

void MutableTextRun::ClearContinuation() {
    m_continuation_glyphs.Resize(0);
    m_continuation_text.clear();
    m_break.m_continuation_glyphs = nullptr;
    m_break.m_continuation_count = 0;
}

void MutableTextRun::AppendContinuation(const FontSupport::ShapedGlyph* glyphs, std::uint32_t count,
                                        StringRef own_text, StringRef word) {
    if (count != 0) {
        m_continuation_glyphs.Append(glyphs, glyphs + count);
    }
    if (m_continuation_text.empty()) {
        m_continuation_text.assign(own_text.Data(), own_text.Length());
    }
    m_continuation_text.append(word.Data(), word.Length());
    m_break.m_continuation_glyphs = m_continuation_glyphs.GetData();
    m_break.m_continuation_count = m_continuation_glyphs.GetCount();
}

SpanReader& MutableTextRun::Reader(const PlacementContext& context) {
    if (!m_buffer->m_spans) {
        SpanFlags flags;
        flags.m_cjk_punctuation = context.CheckEitherState(kCjkStart);
        flags.m_no_hyphen_break = context.GetPaginationOptions().GetNoHyphenBreak();
        m_buffer->m_spans = std::make_unique<RunSpanCache>(m_buffer->GetText(), flags);
    }
    if (!m_reader) {
        m_reader.emplace(*m_buffer->m_spans);
        m_reader->SetText(m_start, m_length);
        // A piece of a right-to-left visual run places its words from the last: they stand
        // right to left on the line.
        m_reader->SetReversed(m_piece_flags[0]);
    }
    return *m_reader;
}

void MutableTextRun::ResetPending(std::uint8_t direction, double scale) {
    m_pending_glyphs.Resize(0);
    m_pending_text.clear();
    m_pen[0] = 0;
    m_pen[1] = 0;
    m_direction = direction & 3;
    m_scale = scale > 0 ? scale : 1;
    m_hard_extents = PaddingX4();
    m_soft_extents = PaddingX4();
    m_placement_mark = false;
}

std::int32_t MutableTextRun::PenAlong() const {
    const DirectionVector u = DirectionOf(m_direction);
    std::int32_t along = 0;
    Grow(along, std::int64_t(m_pen[0]) * u.m_x + std::int64_t(m_pen[1]) * u.m_y);
    return along;
}

void MutableTextRun::AdvancePen(std::int32_t amount) {
    const DirectionVector u = DirectionOf(m_direction);
    const std::int32_t step = Round(amount / m_scale);
    Grow(m_pen[0], std::int64_t(step) * u.m_x);
    Grow(m_pen[1], std::int64_t(step) * u.m_y);
    Grow(m_hard_extents.At(m_direction), amount);
}

std::int32_t MutableTextRun::TakeJustificationAmount(PaginationContext& context) {
    std::vector<std::vector<std::int32_t>>& queue = context.m_justification_queue;
    if (queue.empty() || queue.back().empty()) {
        return 0;
    }
    const std::int32_t amount = queue.back().back();
    queue.back().pop_back();
    AdvancePen(amount);
    return amount;
}

void MutableTextRun::AppendGlyphs(const FontSupport::ShapedGlyph* glyphs, std::uint32_t count,
                                  StringRef text, bool keep_pen) {
    if (count != 0) {
        const DirectionVector u = DirectionOf(m_direction);
        const std::uint32_t first = m_pending_glyphs.GetCount();
        m_pending_glyphs.Append(glyphs, glyphs + count);
        FontSupport::ShapedGlyph* added = m_pending_glyphs.GetData() + first;
        const std::int64_t dx = keep_pen ? 0 : std::int64_t(m_pen[0]) - added[0].x;
        const std::int64_t dy = keep_pen ? 0 : std::int64_t(m_pen[1]) - added[0].y;
        for (std::uint32_t i = 0; i < count; ++i) {
            Grow(added[i].x, dx);
            Grow(added[i].y, dy);
            m_pen[0] = added[i].x;
            m_pen[1] = added[i].y;
            Grow(m_pen[0], std::int64_t(added[i].advance) * u.m_x);
            Grow(m_pen[1], std::int64_t(added[i].advance) * u.m_y);
        }
        m_hard_extents.At(m_direction) = Round(PenAlong() * m_scale);
    }
    m_pending_text.append(text.Data(), text.Length());
}

bool MutableTextRun::PlaceSpan(const TextSpan& span, PlacementContext& line, ResultBox& box) {
    if (span.m_length <= 0) {
        return true;
    }
    PaginationContext& pc = line.GetPaginationContext();
    SpanReader& reader = Reader(line);
    const StringRef text =
        m_buffer->GetText().Substr(m_start + static_cast<std::uint32_t>(span.m_offset),
                                   static_cast<std::uint32_t>(span.m_length));
    const std::uint32_t line_flags = LineFlags(line);
    const bool right_to_left = span.m_direction == kSpanRightToLeft;
    const bool last_span = reader.GetCurrent() + 1 == reader.SpanCount();
    const bool may_break = !right_to_left && (line_flags & kPlaceWhole) == 0 && last_span;

    // The room of the line from where the span starts.
    const std::int32_t room = line.m_bounds.At(line.m_secondary_direction);
    const std::int32_t used = m_hard_extents.At(m_direction);
    LineBreakContext conditions;
    conditions.m_reach = [room, used](std::int32_t) {
        return static_cast<std::int32_t>(
            std::clamp<std::int64_t>(std::int64_t(room) - used, INT32_MIN, INT32_MAX));
    };
    conditions.m_place_whole = (line_flags & kPlaceWhole) != 0;
    conditions.m_overflow = (line_flags & kForced) != 0;
    conditions.m_hyphenation = true;
    conditions.m_word_breaking[0] = true;
    conditions.m_word_breaking[1] = true;
    conditions.m_emergency_break[0] = (line_flags & kEmergencyBreak[0]) != 0;
    conditions.m_emergency_break[1] = (line_flags & kEmergencyBreak[1]) != 0;
    conditions.m_flags = line_flags & kNoHyphenation;

    FontState& fonts = pc.GetFontState();
    const std::int32_t start = PenAlong();
    auto shape = [&](StringRef piece, bool rtl) {
        const std::shared_ptr<FT::FreeTypeFace> face = fonts.CurrentFontFace();
        return ShapeText(pc, piece, face->GetShaper(), *m_text_style, start, true, rtl);
    };
    JustificationRecord* const record = m_justification;
    // A long span of text that cannot all fit on the line is shaped, measured and hyphenated only
    // as far as twice the line's reach, so that what lies beyond a break is never cut short: a
    // word of a million characters would otherwise be shaped whole again for every line it
    // fills. A line laid out again keeps what its first pass placed, and spaces hang whole.
    StringRef piece = text;
    ShapedGlyphRun shaped;
    if (may_break && !right_to_left && span.m_class != kSpanSpace &&
        (record == nullptr || !record->m_replaying) && text.Length() > kLongSpanBytes) {
        const std::int64_t margin = 2 * std::int64_t(std::max(conditions.m_reach(0), 0));
        std::uint32_t bytes = kLongSpanBytes;
        while (true) {
            piece = text.Substr(0, LeadingCharacters(text, bytes));
            shaped = shape(piece, false);
            if (piece.Length() == text.Length() ||
                GlyphRunWidth(shaped.m_glyphs, shaped.m_count, *m_text_style) > margin) {
                break;
            }
            bytes = static_cast<std::uint32_t>(
                std::min<std::uint64_t>(2 * std::uint64_t(piece.Length()), text.Length()));
        }
    } else {
        shaped = shape(text, right_to_left);
    }
    bool whole_span = piece.Length() == text.Length();
    FlexVector<FontSupport::ShapedGlyph> glyphs;
    auto keep = [&glyphs](const ShapedGlyphRun& run) {
        glyphs.Resize(0);
        if (run.m_count != 0) {
            glyphs.Append(run.m_glyphs, run.m_glyphs + run.m_count);
        }
    };
    keep(shaped);

    const bool take_fitted = (line_flags & kEmptyLine) != 0;
    const std::uint32_t min_bytes = take_fitted ? 0 : 0xFFFFFFFF;
    const bool drop_last_glyph = (line_flags & kDropLastGlyph) != 0;
    m_break.m_text = piece;
    m_break.m_origin = start;
    LineBreak placed;
    bool finished = false;
    if (record != nullptr && record->m_replaying) {
        // Laid out again with its extra widths, the line keeps the text that the pass which
        // measured it placed: a span before the break whole, the span that holds the break up
        // to it, with the hyphen set there.
        const std::uint32_t bytes = KeptBytes(record->m_kept_break, record->m_placed_bytes, text);
        if (bytes < text.Length()) {
            if (right_to_left && bytes != 0) {
                shaped = shape(text, false);
                keep(shaped);
            }
            placed = GlyphsUpTo(glyphs.GetData(), glyphs.GetCount(), bytes);
            placed.m_broken = record->m_kept_break.m_hyphen;
            m_break.m_pending_break = -1;
        } else {
            placed = LineBreak{glyphs.GetCount(), text.Length(), false};
        }
        finished = placed.m_glyphs == glyphs.GetCount();
    } else if (span.m_class == kSpanSpace && !take_fitted) {
        // Spaces at a break hang past the end of a line that holds something: they are no text
        // that the next line would start with.
        placed = LineBreak{glyphs.GetCount(), text.Length(), false};
        finished = true;
    } else {
        HyphenationCheck check;
        if (may_break) {
            // The word the span ends in may go on in the elements after the run: the run fits
            // only with that continuation. What the word took in the runs before this one lies
            // before the run's start, outside the room the run is given.
            bool keep_word = false;
            const std::int32_t continuation = MeasureWordContinuation(pc, *this, text, keep_word);
            check = CheckHyphenationBreak(pc, m_break, conditions, glyphs.GetData(),
                                          glyphs.GetCount(), continuation, keep_word);
            if (check.m_placed_overflowing) {
                box.m_flags |= kBoxKeepsFlags;
            }
        }
        if (!check.m_move_to_next_line) {
            placed = FindLineBreak(pc, m_break, conditions, 0, piece.Length(), kBreakMode,
                                   glyphs.GetData(), glyphs.GetCount(), min_bytes, drop_last_glyph,
                                   check.m_cannot_break);
        }
        if (!whole_span && placed.m_glyphs == glyphs.GetCount()) {
            // The break took all of the shaped part (a line with no room left, with emergency
            // breaks allowed): it is no break inside the span, which is shaped and broken whole,
            // so that a word is never cut where the shaped part happened to end.
            piece = text;
            whole_span = true;
            shaped = shape(text, false);
            keep(shaped);
            m_break.m_text = text;
            placed = FindLineBreak(pc, m_break, conditions, 0, text.Length(), kBreakMode,
                                   glyphs.GetData(), glyphs.GetCount(), min_bytes, drop_last_glyph,
                                   check.m_cannot_break);
        }
        finished = whole_span && placed.m_glyphs == glyphs.GetCount();
        if (right_to_left && !finished && placed.m_glyphs != 0) {
            shaped = shape(text, false);
            keep(shaped);
            placed = FindLineBreak(pc, m_break, conditions, 0, text.Length(), kBreakMode,
                                   glyphs.GetData(), glyphs.GetCount(), min_bytes, drop_last_glyph,
                                   false);
            finished = placed.m_glyphs == glyphs.GetCount();
        }
        // A line that holds nothing yet takes the first cluster of a span too wide for it, so
        // that every line consumes text.
        if (placed.m_glyphs == 0 && take_fitted && m_pending_glyphs.IsEmpty() &&
            !glyphs.IsEmpty()) {
            std::uint32_t n = 1;
            while (n < glyphs.GetCount() && glyphs[n].count == 0) {
                ++n;
            }
            placed = LineBreak{
                n, std::min<std::uint32_t>(std::max(glyphs[0].count, 1), text.Length()), false};
            finished = whole_span && n == glyphs.GetCount();
        }
    }
    placed.m_bytes = finished ? text.Length() : std::min(placed.m_bytes, piece.Length());
    if (placed.m_bytes == 0) {
        // Glyphs without text would be placed again on the next line.
        placed.m_glyphs = 0;
    }
    const bool hyphen_after = placed.m_broken && !finished && placed.m_glyphs != 0;
    if (record != nullptr) {
        record->m_placed_bytes += placed.m_bytes;
        if (!finished) {
            record->m_break = LineTextBreak{true, record->m_placed_bytes, hyphen_after};
        }
    }

    const std::int32_t before = m_hard_extents.At(m_direction);
    AppendGlyphs(glyphs.GetData(), placed.m_glyphs, text.Substr(0, placed.m_bytes),
                 shaped.m_direction == 'R');
    if (hyphen_after) {
        const ShapedGlyphRun hyphen = shape(StringRef("-"), right_to_left);
        keep(hyphen);
        AppendGlyphs(glyphs.GetData(), glyphs.GetCount(), StringRef("-"),
                     hyphen.m_direction == 'R');
    }
    if (record != nullptr) {
        const std::int64_t width = std::int64_t(m_hard_extents.At(m_direction)) - before;
        Grow(record->m_used_width, width);
        ++record->m_spans;
        const std::int32_t positions = finished ? JustificationUnits(span, text) : 0;
        record->m_positions += positions;
        if (placed.m_glyphs != 0) {
            // A span that places nothing leaves the line ending where it did.
            record->m_trailing_positions =
                span.m_class == kSpanSpace || span.m_class == kSpanWordAndSpace ? positions : 0;
        }
    }
    if (finished) {
        return true;
    }
    m_placement_mark = true;
    if (placed.m_bytes != 0) {
        reader.SplitCurrentSpan(placed.m_bytes);
    }
    return false;
}

bool MutableTextRun::EmitGlyphRun(PlacementContext& context, ResultBox& box) {
    PaginationContext& pc = context.GetPaginationContext();
    ContentBlock& block = box.Block();
    block.m_extents = m_hard_extents;
    block.m_padding_extents = m_soft_extents;
    const LineMetrics metrics = CurrentLineMetrics(pc);
    if (m_pending_text.empty()) {
        m_pending_glyphs.Resize(0);
        m_placed = GlyphSpan();
        return false;
    }
    const DirectionVector u = DirectionOf(m_direction);
    const std::uint32_t count = m_pending_glyphs.GetCount();
    const FontSupport::ShapedGlyph* last = count != 0 ? &m_pending_glyphs[count - 1] : nullptr;
    const std::int32_t end =
        last != nullptr
            ? Round((double(last->x) * u.m_x + double(last->y) * u.m_y + last->advance) * m_scale)
            : 0;

    PositionedGlyph* stored = nullptr;
    if (count != 0) {
        stored = static_cast<PositionedGlyph*>(pc.m_page_allocator.Allocate(
            static_cast<std::uint32_t>(count * sizeof(PositionedGlyph))));
        for (std::uint32_t i = 0; i < count; ++i) {
            const FontSupport::ShapedGlyph& g = m_pending_glyphs[i];
            stored[i] = PositionedGlyph{g.x,
                                        g.y,
                                        static_cast<std::int32_t>(g.glyph),
                                        g.advance,
                                        static_cast<std::int32_t>(g.code_point),
                                        g.count};
        }
    }
    m_placed = GlyphSpan(stored, count);

    const bool horizontal = AxisOf(m_direction) == 0;
    const std::int32_t along_start = std::min(0, end * (horizontal ? u.m_x : u.m_y));
    const std::int32_t length = end < 0 ? -end : end;
    const std::int32_t across = metrics.m_ascent + metrics.m_descent;
    auto region = [&](std::int32_t kind) {
        if (horizontal) {
            block.OnBoundingBox(along_start, -metrics.m_ascent, length, across, kind);
        } else {
            block.OnBoundingBox(-metrics.m_ascent, along_start, across, length, kind);
        }
    };
    const std::string counter = std::to_string(pc.GetCounters().m_lines[0]);
    // The link's structure tag and its marker, "{{REF}}" for targets inside the document
    // ("@..."), else "{{URL}}".
    const std::string link_tag = "<<Link::" + std::to_string(GetId()) + ">>";
    const std::string link_kind = !m_link_target.empty() && m_link_target[0] == '@' ? "REF" : "URL";
    if (!m_link_target.empty()) {
        block.BeginTag(link_tag);
        block.HandleSignal("{{" + link_kind + "}}" + m_link_target);
    }
    if (!m_template_box_name.empty()) {
        block.HandleSignal("{{template_box}} " + m_template_box_name);
        region(kTemplateRegion);
    }
    region(kTextRegion);
    block.HandleSignal(m_pending_text);
    // A heading's text goes to the running-header capture of its style as it is placed.
    if (context.CheckEitherState(kCaptureText) && !IsListSymbol() &&
        pc.m_style_capture != nullptr) {
        *pc.m_style_capture += m_pending_text;
    }
    if (IsListSymbol()) {
        block.HandleSignal("{{ExpectListSymbol}}1" + counter);
    }
    block.AddGlyphs(m_placed);
    if (IsListSymbol()) {
        block.HandleSignal("{{ExpectListSymbol}}0" + counter);
    }
    if (!m_link_target.empty()) {
        block.HandleSignal("{{" + link_kind + "_END}}" + m_link_target);
        block.EndTag(link_tag);
    }
    if (m_text_style->GetUsePreciseAscender() || m_text_style->GetUsePreciseDescender()) {
        MeasurePreciseExtents(context, box);
    }
    // The block's pen stays where the text starts: the line moves it over the piece by the
    // piece's post-move, so a move here would shift every later line.
    box.m_flags |= kBoxGlyphsWritten;
    if (DrawsTextBorder(*m_text_style) || m_text_style->GetUnderlineStyle() != 0 ||
        m_text_style->GetStrikethrough() || m_text_style->GetDoubleStrikethrough()) {
        box.m_decoration = m_text_style;
    }
    return true;
}

void MutableTextRun::MeasurePreciseExtents(PlacementContext& context, ResultBox& box) {
    PaginationContext& pc = context.GetPaginationContext();
    ContentBlock& block = box.Block();
    const double scale = pc.m_shaping.m_glyph_scale;
    try {
        const std::shared_ptr<FT::FreeTypeFace> face = pc.GetFontState().CurrentFontFace();
        // The outlines are measured in the shaper's units.
        FlexVector<FontSupport::ShapedGlyph> glyphs(m_pending_glyphs.begin(),
                                                    m_pending_glyphs.end());
        for (FontSupport::ShapedGlyph& glyph : glyphs) {
            glyph.x = Round(glyph.x / scale);
            glyph.y = Round(glyph.y / scale);
        }
        FT::RunBox bounds;
        {
            const FT::LockFreeType lock;
            bounds = face->GetRunBBox(glyphs.GetData(), glyphs.GetCount(), 0, 0);
        }
        if (m_text_style->GetUsePreciseAscender()) {
            MergeExtentPair(block.m_extents, block.m_padding_extents, eUpDir,
                            Round(-bounds.top * scale), 0);
        }
        if (m_text_style->GetUsePreciseDescender()) {
            MergeExtentPair(block.m_extents, block.m_padding_extents, eDownDir,
                            Round((double(bounds.top) + bounds.height) * scale), 0);
        }
    } catch (const FT::FreeTypeException&) {
        ApplyElementLineMetrics(*m_text_style, m_paragraph_style, GetFlags(), m_nominal_font_size,
                                pc, block.m_extents, block.m_padding_extents,
                                context.m_primary_direction, true);
    }
}

void MutableTextRun::DrawTruncationMark(PlacementContext& context, ResultBox& box) {
    const std::uint8_t block_direction = context.m_primary_direction;
    const std::uint8_t axis = AxisOf(block_direction);
    const ContentBlock& block = box.Block();
    const std::int64_t room = std::int64_t(context.m_bounds.At(block_direction)) +
                              context.m_bounds.At(Opposite(block_direction)) -
                              context.m_margins.At(block_direction) -
                              context.m_margins.At(Opposite(block_direction));
    const std::int64_t content =
        std::int64_t(block.m_extents.At(axis)) + block.m_extents.At(axis + 2);
    if (room >= 2 * content) {
        return;
    }
    PaginationContext& pc = context.GetPaginationContext();
    const StringRef ellipsis("\xE2\x80\xA6");
    const std::shared_ptr<FT::FreeTypeFace> face = pc.GetFontState().CurrentFontFace();
    const ShapedGlyphRun run =
        ShapeText(pc, ellipsis, face->GetShaper(), *m_text_style, 0, true, false);
    FlexVector<PositionedGlyph> glyphs;
    for (std::uint32_t i = 0; i < run.m_count; ++i) {
        const FontSupport::ShapedGlyph& g = run.m_glyphs[i];
        glyphs.PushBack(PositionedGlyph{g.x, g.y, static_cast<std::int32_t>(g.glyph), g.advance,
                                        static_cast<std::int32_t>(g.code_point), g.count});
    }
    ContentBlock& target = box.Block();
    target.MoveRelative(m_pen[0], m_pen[1]);
    target.HandleSignal(ellipsis);
    target.AddGlyphs(GlyphSpan(glyphs.GetData(), glyphs.GetCount()));
    target.MoveRelative(-m_pen[0], -m_pen[1]);
}

ResultBox& MutableTextRun::PlaceContentImpl(PlacementContext& context, ResultBox& box) {
    PaginationContext& pc = context.GetPaginationContext();
    FontState& fonts = pc.GetFontState();
    const StringRef remaining = GetRemainingText();
    fonts.LoadFontForStyle(*m_text_style, remaining.IsEmpty());

    PlacementContext k = context;
    ++k.m_depth;
    if (k.CheckEitherState(kCjkStart) && !remaining.IsEmpty() &&
        IsCjkStartCharacter(DecodeCodePointAt(remaining, 0).m_code_point)) {
        m_starts_with_cjk = true;
    }
    const std::int32_t emulation_mode = pc.GetDocument().GetLayoutMode();
    k.m_secondary_direction = m_paragraph_style->GetFlowDirection() & 3;
    k.m_primary_direction = m_paragraph_style->GetStackingDirection() & 3;
    const std::shared_ptr<FT::FreeTypeFace> face = fonts.CurrentFontFace();
    if (!remaining.IsEmpty()) {
        ContentBlock& block = box.Block();
        const std::int32_t size = Round(fonts.GetCurrentStyle().GetFontSize() * 40);
        block.SetTextStyle(TextStateOf(*m_text_style, size, m_starts_with_cjk));
        const LineMetrics metrics = CurrentLineMetrics(pc);
        const std::int32_t face_metrics[3] = {metrics.m_ascent, metrics.m_descent, metrics.m_gap};
        block.SetFont(fonts.GetCurrentRequest(), face_metrics, face.get());
    }
    m_start_width = TextBorderWidth(*m_text_style, emulation_mode);
    m_end_width = m_start_width;
    ResetPending(k.m_secondary_direction, m_text_style->GetXScaling());
    fonts.SetLineContext(FontLineContext{k.m_secondary_direction, k.m_bounds});

    SpanReader& reader = Reader(k);
    const std::uint32_t span_count = reader.SpanCount();
    // An empty text is one empty span, whose glyph record holds no glyph but the font's
    // metrics: the box takes the line metrics of the run's style, so that the paragraph-end run
    // gives an empty paragraph one line of its height. Emulation mode 1 leaves them out and sizes
    // a line of such runs by its own rules.
    const bool empty_text = remaining.IsEmpty();
    const bool last_is_empty = empty_text || (reader.GetCurrent() + 1 == span_count &&
                                              reader.Span(reader.GetCurrent()).m_length == 0);
    if (!(emulation_mode == 1 && last_is_empty)) {
        ApplyElementLineMetrics(*m_text_style, m_paragraph_style, GetFlags(), m_nominal_font_size,
                                pc, m_hard_extents, m_soft_extents, k.m_primary_direction, false);
    }

    const bool justified = k.CheckEitherState(kJustified);
    bool all_text = true;
    bool complete = true;
    while (reader.GetCurrent() < reader.SpanCount()) {
        const TextSpan span = reader.Span(reader.GetCurrent());
        const std::int32_t kind = span.m_class;
        // Words and their pieces offer no break position of their own.
        all_text = all_text && (kind == kSpanText || kind == kSpanSplit);
        const StringRef span_text =
            m_buffer->GetText().Substr(m_start + static_cast<std::uint32_t>(span.m_offset),
                                       static_cast<std::uint32_t>(span.m_length));
        if (m_start_width != 0) {
            AdvancePen(m_start_width);
            m_start_width = 0;
        }
        const bool done = PlaceSpan(span, k, box);
        if (!done) {
            if (reader.GetCurrent() < reader.SpanCount()) {
                all_text = false;
                box.m_flags |= kBoxIncomplete;
                complete = false;
            }
            break;
        }
        if (justified && !m_pending_glyphs.IsEmpty()) {
            FontSupport::ShapedGlyph& last = m_pending_glyphs[m_pending_glyphs.GetCount() - 1];
            // One extra width per space of the span, after it.
            const std::int32_t spaces = kind == kSpanSpace || kind == kSpanWordAndSpace
                                            ? JustificationUnits(span, span_text)
                                            : 0;
            for (std::int32_t i = 0; i < spaces; ++i) {
                Grow(last.advance, Round(TakeJustificationAmount(pc) / m_scale));
            }
            if (kind == kSpanCjkOpening || kind == kSpanCjkMiddle || kind == kSpanCjkClosing) {
                const std::int32_t j = Round(TakeJustificationAmount(pc) / m_scale);
                Grow(last.advance, j);
                Grow(last.x, kind == kSpanCjkOpening ? j : kind == kSpanCjkMiddle ? j / 2 : 0);
            }
        }
        const std::uint8_t inline_direction = k.m_secondary_direction;
        if (std::int64_t(m_hard_extents.At(inline_direction)) +
                m_soft_extents.At(inline_direction) +
                m_hard_extents.At(Opposite(inline_direction)) +
                m_soft_extents.At(Opposite(inline_direction)) >
            0) {
            if (!IsListSymbol()) {
                std::uint32_t& flags = LineFlags(k);
                flags &= ~kDropLastGlyph;
                if ((box.m_flags & kBoxKeepsFlags) == 0) {
                    flags &= ~(kEmptyLine | kEmergencyBreak[0]);
                }
            }
        }
        reader.SetCurrent(reader.GetCurrent() + 1);
    }

    const bool emitted = empty_text || !m_pending_glyphs.IsEmpty() || !m_pending_text.empty()
                             ? EmitGlyphRun(k, box)
                             : false;
    box.m_last_element = this;
    if (complete) {
        Grow(box.Block().m_extents.At(k.m_secondary_direction), m_end_width);
        m_end_width = 0;
        box.m_next_element = Next();
    } else {
        box.m_next_element = this;
        ApplyLineMetrics(*m_text_style, *m_paragraph_style, pc, box.Block().m_extents,
                         box.Block().m_padding_extents, k.m_primary_direction, false);
        if (k.CheckEitherState(kTruncate)) {
            DrawTruncationMark(k, box);
        }
        if (!emitted) {
            box.m_flags |= ResultBox::kCannotPlace;
        }
        if (m_placement_mark && !m_starts_with_cjk) {
            box.m_flags |= kBoxPlacementMark;
        }
    }
    if (all_text) {
        box.m_flags |= kBoxWholeText;
    }
    return box;
}

iMutableElement* SimpleTextRun::AsMutable(iMutableElement* previous, PlacementContext* context) {
    if (context == nullptr) {
        return nullptr;
    }
    if (IsSkipped(context)) {
        return NullElement::Make(*context, previous, Next());
    }
    return MakeLayoutElements(previous, *context);
}

namespace {

constexpr std::int32_t kFirstMathClass = 3;
constexpr std::int32_t kLastMathClass = 8;

// Whether the run is left out of this layout: skipped, or its insertion hidden in the view of
// the text before the changes (0), or its deletion in the view of the text after them (1).
bool IsHiddenIn(const SimpleTextRun& run, PlacementContext& context) {
    if (run.IsSkipped(&context)) {
        return true;
    }
    const std::int32_t view = context.GetPaginationOptions().GetChangeView();
    const iTrackedChange* change =
        context.GetPaginationContext().GetDocument().GetTrackChangesManager().GetInsertOrDelete(
            run);
    if (change == nullptr || view == 2) {
        return false;
    }
    const bool inserted = change->GetKind() == 1 || change->GetKind() == 4;
    return inserted ? view == 0 : view == 1;
}

// Whether a run's text is a signal of the output ("{{...}}", such as the page count's
// "{{NumberOfPages}}"): the output reads the text of a piece as a signal only when the piece
// holds it alone, so such a run is never merged with the runs around it.
bool IsSignalText(StringRef text) {
    return text.Length() >= 4 && text.StartsWith("{{") && text.EndsWith("}}");
}

}  // namespace

iMutableElement* SimpleTextRun::MakeLayoutElements(iMutableElement* previous,
                                                   PlacementContext& context) {
    const iTextStyle* style = GetTextStyle();
    if (style == nullptr || GetParent() == nullptr) {
        return nullptr;
    }
    const SharedText buffer = MakeSharedTextBuffer(StringRef());
    // The style the run shows under the tracked-change display, kept by the buffer as long as
    // the runs made from it.
    buffer->m_display_style = TrackedRunStyle(*this);
    if (const iTextStyle* shown = buffer->m_display_style.ResolveText()) {
        style = shown;
    }
    FlexVector<char, 512>& text = buffer->m_text;
    const std::string key = GetLinkTarget().ToString();
    const SimpleFlowDocument& document = m_provider->GetDocument();
    FlexStringStream<256> caps;
    const SimpleTextRun* run = this;
    const bool signal = IsSignalText(GetText());
    const iContentElement* end = nullptr;
    while (true) {
        if (!IsHiddenIn(*run, context)) {
            const StringRef piece = ApplyAllCaps(run->GetText(), caps, *style, document);
            text.Append(piece.Data(), piece.Data() + piece.Length());
        }
        end = run->NextElement();
        const SimpleTextRun* next = end != nullptr ? end->AsConst<SimpleTextRun>() : nullptr;
        // A field's text is its own on each page: it never joins the text before it.
        if (next == nullptr || next->AsConst<SimpleField>() != nullptr) {
            break;
        }
        const StyleHandle next_handle = TrackedRunStyle(*next);
        const iTextStyle* next_style = next_handle.ResolveText();
        const bool joins =
            next->GetText().IsEmpty() || IsHiddenIn(*next, context) ||
            (!signal && !IsSignalText(next->GetText()) &&
             std::uint64_t(text.GetCount()) + next->GetText().Length() + 1 < text.GetCapacity() &&
             next_style != nullptr && next_style->Equals(*style) &&
             next_style->GetLocale() == style->GetLocale() && next->GetLinkTarget() == key);
        if (!joins) {
            break;
        }
        run = next;
    }
    const std::int32_t text_class = style->GetTextClass();
    // Every run made takes the link target, of a hyperlink run none other joins.
    return SplitText({buffer, buffer->GetText(), context, end, *style, GetParent()->GetStyle(),
                      previous, 0, text_class < kFirstMathClass || text_class > kLastMathClass,
                      false, 0, key});
}

iMutableElement* SimpleField::MakeLayoutElements(iMutableElement* previous,
                                                 PlacementContext& context) {
    const iTextStyle* style = GetTextStyle();
    if (style == nullptr || GetParent() == nullptr) {
        return nullptr;
    }
    if (IsHiddenIn(*this, context)) {
        return NullElement::Make(context, previous, Next());
    }
    const SharedText buffer = MakeSharedTextBuffer(StringRef());
    buffer->m_display_style = TrackedRunStyle(*this);
    if (const iTextStyle* shown = buffer->m_display_style.ResolveText()) {
        style = shown;
    }
    // The text is made now, as the page that shows it is laid out.
    const std::string shown = FieldText(*this, context.GetPaginationContext());
    FlexStringStream<256> caps;
    const StringRef piece = ApplyAllCaps(shown, caps, *style, GetResourceProvider().GetDocument());
    buffer->m_text.Append(piece.Data(), piece.Data() + piece.Length());
    return SplitText({buffer, buffer->GetText(), context, Next(), *style, GetParent()->GetStyle(),
                      previous, 0, true});
}

}  // namespace Layout
}  // namespace qel
