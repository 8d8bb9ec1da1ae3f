// The layout-time text run: construction, copies and pieces, and the placement of its remaining
// text onto one line.
#include "Layout/FlowDocument/impl/MutableTextRun.h"

#include <cmath>
#include <cstring>

#include "Common/IntegerPart.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "Layout/FlowDocument/impl/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/impl/FontState.h"
#include "Layout/FlowDocument/impl/LineMetrics.h"
#include "Layout/FlowDocument/impl/PaginationContext.h"
#include "Layout/FlowDocument/impl/ParagraphStyle.h"
#include "Layout/FlowDocument/impl/PlacementContext.h"
#include "Layout/FlowDocument/impl/ResultBox.h"
#include "Layout/FlowDocument/impl/SimpleBorder.h"
#include "Layout/FlowDocument/impl/SimpleFlowDocument.h"
#include "Layout/FlowDocument/impl/SpanShaping.h"
#include "Layout/FlowDocument/impl/TextSpans.h"
#include "Layout/FlowDocument/impl/TextStyle.h"

namespace qel {
namespace Layout {
// The characters are appended to a newly allocated buffer, which runs, their clones and their
// pieces can then share through the returned pointer.
SharedText MakeSharedTextBuffer(StringRef text) {
    SharedText buffer = std::make_shared<SharedTextBuffer>();
    buffer->m_text.Append(text.Data(), text.Data() + text.Length());
    return buffer;
}

MutableTextRun::MutableTextRun(ObjectPool& pool, PlacementContext& context,
                               const iTextStyle& text_style, const iParagraphStyle& paragraph_style)
    : MutableTextRun(pool, context, text_style, paragraph_style, nullptr) {}

// The run starts with an empty buffer instead of a null one, so GetRemainingText, Clone and
// SplitRun can dereference m_buffer before Setup is called. The styles are held by address and
// must outlive the run.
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

// Start is clamped before length, so size - m_start cannot wrap below zero. In a buffer of 10
// characters, start 8 with length 5 gives a length of 2, and start 12 gives an empty run at 10.
// The buffer passed in must not be null.
void MutableTextRun::Setup(SharedText buffer, std::uint32_t start, std::uint32_t length) {
    m_buffer = std::move(buffer);
    const std::uint32_t size = m_buffer->m_text.GetCount();
    m_start = std::min(start, size);
    m_length = std::min(length, size - m_start);
    // A reader made for the earlier range has offsets that mean nothing in the new one. Without a
    // reader, the whole range counts as remaining.
    m_reader.reset();
}

// Until a reader exists, the whole range remains. After that, the text starts at the reader's
// current span, whose offset counts from m_start and not from the start of the buffer.
StringRef MutableTextRun::GetRemainingText() const {
    StringRef text = m_buffer->GetText().Substr(m_start, m_length);
    if (m_reader) {
        SpanReader& reader = const_cast<SpanReader&>(*m_reader);
        const std::uint32_t current = reader.GetCurrent();
        // With every span used up, the result is a default StringRef that does not point into the
        // buffer, so callers must test for empty before working out an offset from its data
        // pointer.
        if (current >= reader.SpanCount()) {
            return StringRef();
        }
        text.RemovePrefix(static_cast<std::uint32_t>(reader.Span(current).m_offset));
    }
    return text;
}

// Buffer, range, reader and styles are left alone here; Clone and SplitRun set those through the
// constructor and Setup.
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

// The copy shares the buffer and covers only the text that remains. With a range of 20 characters
// from 10 and a current span at offset 5, the copy gets start 15 and length 15.
iMutableElement* MutableTextRun::Clone(PlacementContext& context, iMutableElement* previous) {
    MutableTextRun* copy = context.GetPools().Make<MutableTextRun>(context, *m_text_style,
                                                                   *m_paragraph_style, previous);
    const StringRef remaining = GetRemainingText();
    const StringRef all = m_buffer->GetText();
    copy->Setup(m_buffer, static_cast<std::uint32_t>(remaining.Data() - all.Data()),
                remaining.Length());
    // An empty remainder has no usable position in the buffer, so the copy is set again as a
    // zero-length run at the end of this run's range.
    if (remaining.IsEmpty()) {
        copy->Setup(m_buffer, m_start + m_length, 0);
    }
    copy->CopyAttributesFrom(*this);
    return copy;
}

// Start and length count within the remaining text, not the buffer. If 15 characters remain from
// buffer position 15, start 10 with length 10 gives a piece at 25 of length 5.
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
    // These are set after CopyAttributesFrom, which would otherwise overwrite them with the flags
    // of this run.
    copy->m_piece_flags[0] = piece;
    copy->m_piece_flags[1] = piece;
    return copy;
}

ResultBox& MutableTextRun::PlaceContentImpl(PlacementContext&, ResultBox& box) {
    box.m_last_element = this;
    box.m_next_element = Next();
    return box;
}

}  // namespace Layout
}  // namespace qel
