/*
 * Turns a stretch of text into a linked chain of runs and signals for the line builder. SplitText
 * first cuts off what lies past a fixed number of signals and leaves it to a PendingText, which
 * calls SplitText again when asked for its elements. What remains is divided by font coverage or
 * by small capitals, or goes whole to SplitSegment, where a ChainBuilder makes the elements.
 * Divided text is built from its last piece to its first, because each piece needs the element
 * that follows it. Runs refer to the shared buffer by offset, so a request's text must be a view
 * into its own buffer.
 */
#include "Layout/FlowDocument/Lines/Private/TextSplit.h"

#include <cmath>
#include <memory>
#include <vector>

#include "Common/FlexStringStream.h"
#include "Common/IntegerPart.h"
#include "FontSupport/FontRequest.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "Layout/FlowDocument/Lines/Private/TextDisplay.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"
#include "Layout/FlowDocument/Placement/NullElement.h"
#include "Layout/FlowDocument/Placement/Private/MutableSignal.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Layout/FlowDocument/Styles/TextStyle.h"
#include "Layout/FlowDocument/Text/FontState.h"
#include "Layout/FlowDocument/Text/Private/CoverageSegments.h"

namespace qel {
namespace Layout {
namespace {

constexpr std::int32_t kRightJustification = 2;
constexpr std::int32_t kFullJustification = 4;
// The signal kinds as SplitAtSignal returns them; it returns 1 when no signal is left.
constexpr std::int32_t kNewLineSignal = 3;
constexpr std::int32_t kPageBreakSignal = 4;
constexpr std::int32_t kColumnBreakSignal = 5;
constexpr std::int32_t kCarriageReturnSignal = 11;
// The signals of one piece of a split: past them the rest is left to an element made when the
// line builder reaches it.
constexpr std::int32_t kSignalsPerPiece = 64;

// Only the length shrinks: the view keeps its start, so AddRun can still work out the offset in
// the buffer.
StringRef TrimTrailingSpaces(StringRef text) {
    std::uint32_t length = text.Length();
    while (length > 0 && text.Data()[length - 1] == ' ') {
        --length;
    }
    return StringRef(text.Data(), length);
}

// A copy of `base` in the document's store, kept by the buffer.
iTextStyle& PieceStyle(SharedTextBuffer& buffer, PlacementContext& context,
                       const iTextStyle& base) {
    iStyleManager& store = context.GetPaginationContext().GetDocument().GetStyleManager();
    buffer.m_piece_styles.push_back(store.AddTextStyle(base));
    return *buffer.m_piece_styles.back().ResolveText();
}

// Links each new element after the last one made and on into the next element.
class ChainBuilder {
public:
    // `m_last` starts at the request's previous element, so the first element made is linked after
    // it. The justify mark needs both full justification in the paragraph style and the pagination
    // option.
    ChainBuilder(const SplitRequest& request, const iTextStyle& style, double nominal_size)
        : m_request(request),
          m_style(style),
          m_nominal_size(nominal_size),
          m_last(request.m_previous) {
        const std::int32_t justification = request.m_paragraph_style.GetJustification();
        m_right_trim = justification == kRightJustification;
        m_justify_mark = justification == kFullJustification &&
                         request.m_context.GetPaginationOptions().GetJustify();
    }

    bool RightTrim() const { return m_right_trim; }

    void AddRun(StringRef piece) {
        PlacementContext& context = m_request.m_context;
        MutableTextRun* run = context.GetPools().Make<MutableTextRun>(
            context, m_style, m_request.m_paragraph_style, m_last);
        const StringRef all = m_request.m_buffer->GetText();
        // The offset is the distance between two pointers, so `piece` must point into the text of
        // `m_buffer`. A piece that starts 14 bytes into the buffer gives offset 14, even when the
        // request's own text starts at 10.
        run->Setup(m_request.m_buffer, static_cast<std::uint32_t>(piece.Data() - all.Data()),
                   piece.Length());
        run->SetJustifyMark(m_justify_mark);
        if (!m_request.m_link_target.IsEmpty()) {
            run->SetLinkTarget(m_request.m_link_target);
        }
        // Zero means that there is no separate nominal size. SplitSmallCaps passes the full font
        // size here for its reduced runs.
        if (m_nominal_size != 0) {
            run->SetNominalFontSize(m_nominal_size);
        }
        Add(*run);
    }

    void AddSignal(std::int32_t kind) {
        PlacementContext& context = m_request.m_context;
        MutableSignal* signal =
            context.GetPools().Make<MutableSignal>(context, kind, &m_style, m_last);
        // A tab's space and leader lie in the link too.
        if (!m_request.m_link_target.IsEmpty()) {
            signal->SetLinkTarget(m_request.m_link_target);
        }
        Add(*signal);
    }

    // An empty text, or one trimmed down to nothing, has made no element. The NullElement then
    // stands between the previous and the next element, so the chain is not broken.
    iMutableElement* Finish() {
        if (m_first == nullptr) {
            return NullElement::Make(m_request.m_context, m_request.m_previous, m_request.m_next);
        }
        return m_first;
    }

private:
    void Add(iMutableElement& element) {
        element.AddFlags(m_request.m_element_flags);
        // The sibling is what follows the whole segment, not the next element of this chain; the
        // links inside the chain come from `m_last`, handed over when each element is made.
        element.SetSibling(m_request.m_next);
        if (m_first == nullptr) {
            m_first = &element;
        }
        m_last = &element;
    }

    // Held by reference, as is the style, so the builder must not outlive the request it was made
    // from.
    const SplitRequest& m_request;
    const iTextStyle& m_style;
    double m_nominal_size;
    iMutableElement* m_first = nullptr;
    iMutableElement* m_last;
    bool m_right_trim = false;
    bool m_justify_mark = false;
};

// Runs and signals of the text in one style.
iMutableElement* SplitSegment(const SplitRequest& request, StringRef text, const iTextStyle& style,
                              double nominal_size) {
    ChainBuilder chain(request, style, nominal_size);
    StringRef rest = text;
    while (!rest.IsEmpty()) {
        StringRef piece;
        // Takes the text before the next signal into `piece` and moves `rest` past that signal.
        // For "ab", a tab and "cd", the first turn adds a run "ab" and a signal, and the second
        // gets kind 1 with "cd" and ends the loop.
        const std::int32_t kind = SplitAtSignal(piece, rest);
        if (kind == 1) {
            // No control character is left: `piece` is the tail.
            const SimpleFlowDocument& document =
                request.m_context.GetPaginationContext().GetDocument();
            const std::int32_t rule = request.m_paragraph_style.GetLineBreakingRule();
            // In layout mode 2 the line breaking rules 2, 4 and 5 keep the spaces at the end of a
            // right-justified text.
            const bool keeps_spaces =
                document.GetLayoutMode() == 2 && (rule == 2 || rule == 4 || rule == 5);
            // Spaces go only when nothing follows; before another element they still separate the
            // two.
            if (request.m_next == nullptr && chain.RightTrim() && !keeps_spaces) {
                piece = TrimTrailingSpaces(piece);
            }
            if (!piece.IsEmpty()) {
                chain.AddRun(piece);
            }
            break;
        }
        // A line that ends at one of these signals must not carry its spaces to the right edge:
        // "end" with two spaces before a new line becomes "end". Before any other kind, such as a
        // page break, the spaces stay.
        if (chain.RightTrim() && (kind == kNewLineSignal || kind == kCarriageReturnSignal ||
                                  kind == kColumnBreakSignal)) {
            piece = TrimTrailingSpaces(piece);
        }
        // Two signals in a row leave an empty piece between them, and no run of length zero is
        // made for it.
        if (!piece.IsEmpty()) {
            chain.AddRun(piece);
        }
        chain.AddSignal(kind);
    }
    return chain.Finish();
}

// The length of the text's first kSignalsPerPiece signals and what stands before them; the
// whole length when it holds no more.
std::uint32_t FirstPieceLength(StringRef text) {
    // The cut falls directly after a signal, never inside a stretch of plain text. With 64 tabs
    // followed by "x" the result is 64, and the "x" is left over.
    StringRef rest = text;
    for (std::int32_t signals = 0; signals < kSignalsPerPiece && !rest.IsEmpty(); ++signals) {
        StringRef piece;
        SplitAtSignal(piece, rest);
    }
    return text.Length() - rest.Length();
}

}  // namespace

// Keeps all that a later SplitText needs except the context and the previous element, which
// AsMutable receives. The styles and the next element are held by address and must outlive this
// object; the link target is kept as a string of its own.
PendingText::PendingText(const SplitRequest& request, StringRef rest)
    : m_buffer(request.m_buffer),
      m_text(rest),
      m_next(request.m_next),
      m_text_style(&request.m_text_style),
      m_paragraph_style(&request.m_paragraph_style),
      m_element_flags(request.m_element_flags),
      m_font_fallback(request.m_font_fallback),
      m_small_caps_done(request.m_small_caps_done),
      m_nominal_size(request.m_nominal_size),
      m_link_target(request.m_link_target.ToString()) {}

// Each call builds a new chain and stores none here. SplitText again stops after 64 signals and
// leaves the rest to another PendingText, so 150 waiting signals are made as 64, 64 and 22.
// Without a context nothing can be made and the result is null.
iMutableElement* PendingText::AsMutable(iMutableElement* previous, PlacementContext* context) {
    if (context == nullptr) {
        return nullptr;
    }
    return SplitText({m_buffer, m_text, *context, m_next, *m_text_style, *m_paragraph_style,
                      previous, m_element_flags, m_font_fallback, m_small_caps_done, m_nominal_size,
                      m_link_target});
}

// Answered from the stored text, so the question can be asked before any element is made.
bool PendingText::IsPageBreak() const {
    return GetTextSignal(m_text).m_kind == kPageBreakSignal;
}

bool PendingText::IsCarriageReturn() const {
    return GetTextSignal(m_text).m_kind == kColumnBreakSignal;
}

namespace {

// The request for one piece, which runs on into `next`.
SplitRequest PieceRequest(const SplitRequest& request, const SharedText& buffer, StringRef text,
                          const iConstElement* next) {
    // Starting from a copy keeps the paragraph style, flags, link target and previous element the
    // same for all pieces.
    SplitRequest piece = request;
    piece.m_buffer = buffer;
    piece.m_text = text;
    piece.m_next = next;
    piece.m_small_caps_done = true;
    return piece;
}

// Full-size capitals and reduced pieces of the other letters and spaces, from the last to the
// first.
iMutableElement* SplitSmallCaps(const SplitRequest& request) {
    const iTextStyle& style = request.m_text_style;
    const SimpleFlowDocument& document = request.m_context.GetPaginationContext().GetDocument();
    FlexStringStream<256> capitals;
    // The pieces are cut from the capitals, not from the request's text, so they need this buffer
    // as their own; offsets into the request's buffer would not fit them.
    const SharedText upper =
        MakeSharedTextBuffer(ToCapitals(request.m_text, capitals, style, document));
    iTextStyle& reduced = PieceStyle(*upper, request.m_context, style);
    // Four fifths of the size, rounded to the nearest half: 11 gives 8.8 and then 9, 12 gives 9.6
    // and then 9.5.
    reduced.SetFontSize(std::round(style.GetFontSize() * 0.8 * 2) / 2);

    // Start and length count bytes of the capital text.
    struct Piece {
        bool m_unchanged;
        std::uint32_t m_start;
        std::uint32_t m_length;
    };
    std::vector<Piece> pieces;
    const StringRef lower = request.m_text;
    const StringRef text = upper->GetText();
    // The two texts are walked with separate positions, since a capital can differ in length from
    // its letter: in UTF-8 an e with acute takes two bytes, and the plain E that French capitals
    // give it takes one.
    for (std::uint32_t at = 0, upper_at = 0; at < lower.Length() && upper_at < text.Length();) {
        const DecodedCodePoint original = DecodeCodePointAt(lower, at);
        const DecodedCodePoint capital = DecodeCodePointAt(text, upper_at);
        // Whatever the mapping leaves alone, digits included, stays full size, but a space counts
        // as changed. "Ab 1C" thus gives "A" full size, "B " reduced and "1C" full size.
        const bool unchanged =
            original.m_code_point == capital.m_code_point && original.m_code_point != 0x20;
        if (pieces.empty() || pieces.back().m_unchanged != unchanged) {
            pieces.push_back({unchanged, upper_at, 0});
        }
        pieces.back().m_length += capital.m_length;
        at += original.m_length;
        upper_at += capital.m_length;
    }

    const iConstElement* next = request.m_next;
    iMutableElement* head = nullptr;
    // Backwards, so that the head of the piece after this one is already there to serve as `next`.
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
        const SplitRequest part = PieceRequest(
            request, upper, text.Substr(static_cast<std::int32_t>(piece->m_start), piece->m_length),
            next);
        head = piece->m_unchanged ? SplitSegment(part, part.m_text, style, 0)
                                  : SplitSegment(part, part.m_text, reduced, style.GetFontSize());
        next = head;
    }
    // No pieces means an empty text; splitting an empty string still yields an element instead of
    // null.
    return head != nullptr ? head : SplitSegment(request, StringRef(), style, 0);
}

// The box font's face for the style, or none.
std::shared_ptr<FT::FreeTypeFace> BoxFace(PlacementContext& context, const iTextStyle& style) {
    // The size is passed in 64ths, the fixed-point form FreeType uses: 9.5 becomes 608.
    FontSupport::FontRequest request;
    FontState::FillFontRequestFromStyle(style, request, nullptr, true);
    return context.GetPaginationContext().FindBoxFontFace(
        request, IntegerPart(std::nearbyint(style.GetFontSize() * 64)),
        PaginationContext::kResolution);
}

}  // namespace

// The steps run in a fixed order: cutting off the rest, then font fallback, then small capitals,
// then the plain split. `request.m_text` must lie within `request.m_buffer`.
iMutableElement* SplitText(const SplitRequest& request) {
    // Past its first piece the text is left to a PendingText, when the chain runs on into a
    // document element or none (a layout-time next element cannot be shared): the first piece
    // runs on into it, and is all that is measured, segmented and made now.
    if (MutableOf(request.m_next) == nullptr) {
        const std::uint32_t first = FirstPieceLength(request.m_text);
        if (first < request.m_text.Length()) {
            PaginationContext& pagination = request.m_context.GetPaginationContext();
            // The pagination context owns the new element, while the chain only points to it. That
            // pointer stays good when the list grows, because the list holds owning pointers and
            // not the elements themselves.
            pagination.m_shared_elements.push_back(std::make_unique<PendingText>(
                request, request.m_text.Substr(static_cast<std::int32_t>(first),
                                               request.m_text.Length() - first)));
            SplitRequest piece = request;
            piece.m_text = StringRef(request.m_text.Data(), first);
            piece.m_next = pagination.m_shared_elements.back().get();
            // This goes one level deep: the piece has no more than the allowed signals, so
            // FirstPieceLength returns its whole length.
            return SplitText(piece);
        }
    }
    const iTextStyle& style = request.m_text_style;
    if (request.m_font_fallback) {
        const std::shared_ptr<FT::FreeTypeFace> face = BoxFace(request.m_context, style);
        std::vector<CoverageSegment> segments;
        if (face != nullptr) {
            // The lock must cover the whole segmentation, which reads the coverage of the face; it
            // is released at the end of this block.
            const FT::LockFreeType lock;
            segments = SegmentByCoverage(request.m_text, &face->GetCoverage());
        } else {
            segments = SegmentByCoverage(request.m_text, nullptr);
        }
        // A single segment of kind 0 needs no fallback and goes on below with the style as it is.
        // As soon as there are several segments, those of kind 0 get a copied style too.
        if (segments.size() > 1 || (segments.size() == 1 && segments[0].m_kind != 0)) {
            // The fallback style of each kind, made on first use.
            iTextStyle* styles[3] = {nullptr, nullptr, nullptr};
            const iConstElement* next = request.m_next;
            iMutableElement* head = nullptr;
            for (auto segment = segments.rbegin(); segment != segments.rend(); ++segment) {
                // A reference to the slot, so the style made below is found again by later
                // segments of the same kind. Kinds must lie between 0 and 2 to fit the array.
                iTextStyle*& fallback = styles[segment->m_kind];
                if (fallback == nullptr) {
                    fallback = &PieceStyle(*request.m_buffer, request.m_context, style);
                    fallback->SetTextClass(segment->m_kind);
                }
                const SplitRequest part =
                    PieceRequest(request, request.m_buffer, segment->m_text, next);
                head = SplitSegment(part, part.m_text, *fallback, 0);
                next = head;
            }
            return head;
        }
    }
    // All capitals win over small capitals, and text already divided for small capitals is not
    // divided again.
    if (style.GetSmallCaps() && !style.GetAllCaps() && !request.m_small_caps_done) {
        return SplitSmallCaps(request);
    }
    return SplitSegment(request, request.m_text, style, request.m_nominal_size);
}

iMutableElement* SplitTextFromString(StringRef text, PlacementContext& context,
                                     const iConstElement* next, const iTextStyle& text_style,
                                     const iParagraphStyle& paragraph_style,
                                     iMutableElement* previous, std::uint32_t element_flags,
                                     bool font_fallback) {
    const SharedText buffer = MakeSharedTextBuffer(text);
    // The text is taken from the new buffer and not from the argument, because run offsets are
    // counted from the start of the buffer's own text.
    return SplitText({buffer, buffer->GetText(), context, next, text_style, paragraph_style,
                      previous, element_flags, font_fallback});
}

}  // namespace Layout
}  // namespace qel
