// Field text lines: tokens in visual order, wrapped and split to the width.
#include "PDF/Annots/FieldTextLines.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Common/TextWords.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Font/Font.h"

namespace qel {
namespace PDF {

namespace {

// Only the first character is looked at, so a "\r\n" token counts as a single break.
bool IsLineBreak(const UString& token) {
    return !token.IsEmpty() && (token.GetAt(0) == '\n' || token.GetAt(0) == '\r');
}

// Reverses the tokens of [begin, end) that form the runs of the opposite direction.
void ReverseOppositeRuns(std::vector<UString>& tokens, std::size_t begin, std::size_t end,
                         bool rtl_paragraph) {
    // In a left-to-right paragraph a run opens at a right-to-left token and also takes the
    // undirected tokens that follow; in a right-to-left one only left-to-right tokens belong to
    // it. With R1 and R2 right-to-left, the tokens a, R1, R2, b become a, R2, R1, b.
    std::size_t i = begin;
    while (i < end) {
        std::size_t j = i;
        if (rtl_paragraph) {
            while (j < end && IsLeftToRightText(tokens[j])) {
                ++j;
            }
        } else if (IsRightToLeftText(tokens[i])) {
            j = i + 1;
            while (j < end && !IsLeftToRightText(tokens[j])) {
                ++j;
            }
        }
        if (j - i >= 2) {
            std::reverse(tokens.begin() + static_cast<std::ptrdiff_t>(i),
                         tokens.begin() + static_cast<std::ptrdiff_t>(j));
        }
        // Where no run starts j equals i, and the step of one keeps the loop moving.
        i = j > i ? j : i + 1;
    }
}

// The line being built, with the run of opposite-direction tokens being gathered.
struct LineState {
    UString m_line;
    // Attach leaves this alone; the caller measures m_line again after attaching.
    double m_width = 0;
    bool m_gathering = false;
    UString m_rest;  // the part of the line beside the gathered run
    UString m_run;
};

// Puts the token at the growing side of the line: the end in a left-to-right paragraph, the front
// in a right-to-left one. An opposite run grows the other way, so the line is rebuilt from m_rest
// and m_run. In a right-to-left paragraph the tokens C, x, y, B, with x and y left-to-right, give
// C, xC, xyC, BxyC.
void Attach(LineState& s, const UString& token, bool rtl_paragraph) {
    if (!rtl_paragraph) {
        if (!IsRightToLeftText(token)) {
            s.m_line.Append(token);
            s.m_gathering = false;
            return;
        }
        if (!s.m_gathering) {
            s.m_rest = s.m_line;
            s.m_run = UString();
            s.m_gathering = true;
        }
        s.m_run = token + s.m_run;
        s.m_line = s.m_rest + s.m_run;
        return;
    }
    if (IsLeftToRightText(token)) {
        if (!s.m_gathering) {
            s.m_rest = s.m_line;
            s.m_run = UString();
            s.m_gathering = true;
        }
        s.m_run.Append(token);
        s.m_line = s.m_run + s.m_rest;
        return;
    }
    s.m_line = token + s.m_line;
    s.m_gathering = false;
}

// Holds the caller's matrix by reference, so the lowering done in Emit stays visible to the
// caller, also when there is no writer and lines are merely counted.
class LineWriter {
public:
    LineWriter(const Font& font, double width, double line_height, std::int32_t quadding,
               Matrix2D& matrix, ElementBuilder& builder, ElementWriter* writer)
        : m_font(font),
          m_width(width),
          m_line_height(line_height),
          m_quadding(quadding),
          m_matrix(matrix),
          m_builder(builder),
          mp_writer(writer) {}

    double Width(const UString& text) {
        if (text.IsEmpty()) {
            return 0;
        }
        return m_builder.CreateUnicodeTextRun(text, m_font)->GetTextLength();
    }

    // Writes the line (an empty one too, as a run of no text), counts it and moves down.
    void Emit(const UString& line) {
        if (mp_writer != nullptr) {
            Element* run = m_builder.CreateUnicodeTextRun(line, m_font);
            WriteAlignedTextRun(*run, m_quadding, m_width, m_matrix, mp_writer);
        }
        ++m_count;
        m_matrix.m_v -= m_line_height;
    }

    std::int32_t Count() const { return m_count; }

private:
    const Font& m_font;
    double m_width;
    double m_line_height;
    std::int32_t m_quadding;
    Matrix2D& m_matrix;
    ElementBuilder& m_builder;
    ElementWriter* mp_writer;
    std::int32_t m_count = 0;
};

}  // namespace

void WriteAlignedTextRun(Element& run, std::int32_t quadding, double width, const Matrix2D& matrix,
                         ElementWriter* writer) {
    if (writer == nullptr) {
        return;
    }
    // The shift goes into a copy, so that it does not add up from line to line. A run wider than
    // the line gets a negative shift: 120 in a width of 100 moves by -10 when centred.
    Matrix2D placed = matrix;
    const double run_width = run.GetTextLength();
    if (quadding == 1) {
        placed.m_h += (width - run_width) / 2;
    } else if (quadding == 2) {
        placed.m_h += width - run_width;
    }
    run.SetTextMatrix(placed.m_a, placed.m_b, placed.m_c, placed.m_d, placed.m_h, placed.m_v);
    writer->WriteElement(run);
}

std::int32_t WriteFieldTextLines(const UString& text, const Font& font, double width,
                                 double line_height, std::int32_t quadding, Matrix2D& matrix,
                                 ElementBuilder& builder, ElementWriter* writer,
                                 std::int32_t max_split_lines) {
    std::vector<UString> tokens = SplitWords(text);
    const bool rtl = IsRightToLeftText(text);
    // Orders the tokens between two breaks on their own. The break at `end` is skipped, so it
    // keeps its place, while the direction is decided once for the whole text.
    for (std::size_t begin = 0; begin < tokens.size();) {
        std::size_t end = begin;
        while (end < tokens.size() && !IsLineBreak(tokens[end])) {
            ++end;
        }
        if (rtl) {
            std::reverse(tokens.begin() + static_cast<std::ptrdiff_t>(begin),
                         tokens.begin() + static_cast<std::ptrdiff_t>(end));
        }
        ReverseOppositeRuns(tokens, begin, end, rtl);
        begin = end + 1;
    }

    LineWriter out(font, width, line_height, quadding, matrix, builder, writer);
    LineState state;
    for (UString token : tokens) {
        if (token.IsEmpty()) {
            continue;
        }
        double token_width = out.Width(token);
        if (token_width > width && state.m_width + token_width > width &&
            out.Count() < max_split_lines) {
            // Each pass cuts off a piece that fits beside what the line already holds, emits that
            // line and goes on with the remainder. The piece has at most length - 1 characters, so
            // the token never becomes empty here.
            while (token.GetLength() > 1) {
                const std::uint32_t length = token.GetLength();
                std::uint32_t c = length - 1;
                LineState candidate;
                double candidate_width = 0;
                for (;;) {
                    const UString piece = rtl ? token.SubStr(length - c, c) : token.SubStr(0, c);
                    candidate = state;
                    Attach(candidate, piece, rtl);
                    candidate_width = out.Width(candidate.m_line);
                    if (candidate_width <= width) {
                        break;
                    }
                    // Computed in doubles: a width of 0 or below, or a piece of no width,
                    // gives no integer count, and nothing of the token fits then.
                    const double scaled = std::floor(c * width / candidate_width);
                    // Three times the proportional count leaves room for uneven glyph widths, and
                    // the -1 makes c fall on every pass, so the search ends. For a width of 100, c
                    // = 40 at 400 wide gives min(30, 40) - 1 = 29, while 40 at 110 wide gives just
                    // 39.
                    const double next = std::min(3 * scaled, static_cast<double>(c)) - 1;
                    if (!(next > 0)) {
                        c = 0;
                        break;
                    }
                    c = static_cast<std::uint32_t>(next);
                }
                // Not one character fits beside the held line, so the token goes on unsplit to the
                // wrapping below.
                if (c == 0) {
                    break;
                }
                out.Emit(candidate.m_line);
                state = LineState();
                token = rtl ? token.SubStr(0, length - c) : token.SubStr(c, length - c);
                token_width = out.Width(token);
                if (token_width <= width || out.Count() >= max_split_lines) {
                    break;
                }
            }
        }
        const bool line_break = IsLineBreak(token);
        // A break emits the held line even when it is empty, which keeps blank lines; the break
        // token itself is never attached.
        if (line_break || state.m_width + token_width > width) {
            out.Emit(state.m_line);
            state = LineState();
            if (line_break) {
                continue;
            }
        }
        Attach(state, token, rtl);
        state.m_width = out.Width(state.m_line);
    }
    // A text that ends in a break leaves an empty state here and gets no extra line.
    if (state.m_width > 0) {
        out.Emit(state.m_line);
    }
    return out.Count();
}

}  // namespace PDF
}  // namespace qel
