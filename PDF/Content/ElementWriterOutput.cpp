// Path and text output of the element writer: the operators of a path, a text line move, and
// the queue of text runs that leaves as one "Tj" or "TJ" with its position adjustments; the
// character codes written with a font made by the library are recorded in its "_Subst" array.
#include <cmath>
#include <cstdint>
#include <vector>

#include "Common/Exception.h"
#include "Filters/FilterWriter.h"
#include "PDF/Private/ElementWriterImpl.h"
#include "SDF/Name.h"
#include "SDF/Number.h"
#include "SDF/Obj.h"
#include "SDF/Str.h"

namespace qel {
namespace PDF {
namespace {

// Writes path operators at once, but holds text runs back in a queue. QueueTextRun fills the queue
// and WriteText turns it into operators and empties it. In between, the bytes of the strings lie
// end to end in one buffer, a list of end offsets cuts them apart, and the adjustments, offsets,
// replacement texts and flags are matched to the strings by position. Output goes to the writer of
// the open target, whose presence the callers check.
constexpr const char* kFile = "PDF/ElementWriterImpl";

// The value under which a code of `width` bytes is recorded: the code left-aligned in 32 bits
// with its length above them.
std::int64_t UsedCodeValue(std::uint32_t code, std::uint32_t width) {
    // The width is held to 1 to 4 bytes. The one-byte code 0x41 is shifted by 24 bits and gets its
    // length above it, giving 0x141000000, while a two-byte 0x0041 gives 0x200410000. Values
    // therefore sort by length first and then by code, and equal codes of different lengths stay
    // apart. They need 35 bits at most, which a double holds exactly.
    const std::uint32_t n = width < 1 ? 1 : (width > 4 ? 4 : width);
    const std::uint64_t aligned =
        n == 4 ? code : (static_cast<std::uint64_t>(code) << (32 - 8 * n));
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(n) << 32) +
                                     (aligned & 0xFFFFFFFFu));
}

}  // namespace

void ElementWriterImpl::WritePath(const Element& element) {
    const std::uint8_t* const codes = element.GetSegmentCodes();
    const std::int32_t code_count = element.GetSegmentCodeCount();
    const double* const coords = element.GetPathCoordinates();
    const std::int32_t coord_count = element.GetPathCoordinateCount();
    // Runs through the coordinates across all segments; each operator takes its operands from
    // where the one before stopped.
    std::int32_t next = 0;
    for (std::int32_t i = 0; i < code_count; ++i) {
        std::int32_t needed = 0;
        const char* op = nullptr;
        switch (codes[i]) {
            case 1:
                needed = 2;
                op = " m";
                break;
            case 2:
                needed = 2;
                op = " l";
                break;
            case 3:
                needed = 6;
                op = " c";
                break;
            case 5:
                needed = 4;
                op = " re";
                break;
            case 6:
                WriteLine("h");
                continue;
            // An unlisted code is passed over and uses up no coordinates.
            default:
                continue;
        }
        // Tested before reading, so that a short list is not overrun: with 4 coordinates, a move
        // and a line use them up, and a further line finds 0 where it needs 2. Operators written
        // before the exception stay in the buffer.
        if (coord_count - next < needed) {
            throw Common::FormatException("false", 0, kFile, "WritePath", "Corrupted path data.");
        }
        for (std::int32_t k = 0; k < needed; ++k) {
            if (k > 0) {
                Write(" ");
            }
            WriteNumber(coords[next++]);
        }
        WriteLine(op);
    }
    // The clip operator has to stand between the path and its painting operator. A path that only
    // clips ends with W and then n.
    if (element.IsClippingPath()) {
        WriteLine(element.IsClipNonzero() ? "W" : "W*");
    }
    if (element.IsFilled() && element.IsStroked()) {
        WriteLine(element.IsFillNonzero() ? "B" : "B*");
    } else if (element.IsFilled()) {
        WriteLine(element.IsFillNonzero() ? "f" : "f*");
    } else if (element.IsStroked()) {
        WriteLine("S");
    } else {
        WriteLine("n");
    }
}

void ElementWriterImpl::WriteNewLine(Element& element) {
    double dx = 0;
    double dy = 0;
    element.GetNewTextLineOffset(dx, dy);
    // T* moves by zero and minus the leading, so with a leading of 12 the offset (0, -12) becomes
    // T*. The comparison is exact, and a near miss is written as Td. WriteElement passes the same
    // state to WriteGStateChanges before this runs.
    if (dx == 0 && -dy == element.GetGState()->GetLeading()) {
        WriteLine("T*");
        return;
    }
    WriteNumber(dx);
    Write(" ");
    WriteNumber(dy);
    WriteLine(" Td");
}

void ElementWriterImpl::RecordUsedCodes(Element& element) {
    const Font& font = element.GetGState()->GetFont();
    SDF::Obj* const dict = font.GetImpl() != nullptr ? font.GetSDFObj() : nullptr;
    SDF::Obj* const used = dict != nullptr ? dict->FindObj(SDF::Name(SDF::e__Subst)) : nullptr;
    // Codes are recorded only for a font whose dictionary already holds this array.
    if (used == nullptr || !used->IsArray()) {
        return;
    }
    for (CharCodeIterator it = element.CharactersBegin(); it != element.CharactersEnd();
         it.Next()) {
        const std::int64_t value = UsedCodeValue(it.GetCode(), it.GetCodeWidth());
        // Binary search in an array kept in rising order. If the value is absent, low ends at the
        // first larger entry, so inserting there keeps the order that the next search relies on: 5
        // goes into [2, 7] at index 1.
        std::uint32_t low = 0;
        std::uint32_t high = used->Size();
        bool present = false;
        while (low < high) {
            const std::uint32_t middle = low + (high - low) / 2;
            const SDF::Obj* const item = used->GetAt(middle);
            // An entry that is not a number counts as 0, which is below any code value.
            const std::int64_t held =
                item->IsNumber() ? static_cast<std::int64_t>(item->GetNumber()) : 0;
            if (held == value) {
                present = true;
                break;
            }
            if (held < value) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        if (!present) {
            used->Insert(low, new SDF::Number(static_cast<double>(value)));
        }
    }
}

// Adds bytes to the shared buffer and moves or adds an end offset. "ab" followed by "cd" gives the
// ends [2, 4], or [4] when joined. A join on an empty queue starts the first string instead.
void ElementWriterImpl::QueueString(const std::uint8_t* bytes, std::size_t length, bool join_last) {
    m_pending_bytes.insert(m_pending_bytes.end(), bytes, bytes + length);
    if (join_last && !m_string_ends.empty()) {
        m_string_ends.back() = m_pending_bytes.size();
    } else {
        m_string_ends.push_back(m_pending_bytes.size());
    }
}

void ElementWriterImpl::WritePendingString(std::size_t index) {
    const std::size_t start = index == 0 ? 0 : m_string_ends[index - 1];
    const std::uint8_t* const bytes = m_pending_bytes.data() + start;
    SDF::Str text(bytes, static_cast<std::uint32_t>(m_string_ends[index] - start));
    text.Write(*mp_writer, nullptr);
}

void ElementWriterImpl::QueueTextRun(Element& element) {
    RecordUsedCodes(element);
    const double adjustment = element.GetPosAdjustment();
    const std::uint8_t* const data = element.GetTextData();
    const std::int32_t size = element.GetTextDataSize();
    // Missing data counts as an empty string, which is still queued, so that strings and
    // adjustments stay paired.
    const std::size_t length = data != nullptr && size > 0 ? static_cast<std::size_t>(size) : 0;
    // A piece adds one entry to each list and a string of its own, so one index serves them all.
    // Flag 1 marks a piece with its own offset; with flag 0 the (0, 0) only fills the place.
    if (element.GetTextRunFlag()) {
        const double* const offset = element.GetTJPairOffset();
        if (offset != nullptr) {
            m_segment_flags.push_back(1);
            m_segment_offsets.emplace_back(offset[0], offset[1]);
        } else {
            m_segment_flags.push_back(0);
            m_segment_offsets.emplace_back(0, 0);
        }
        SDF::Obj* const replacement = element.GetTJPairString();
        std::vector<std::uint8_t> replacement_text;
        // The bytes are copied because the queue is written later, when the element may have moved
        // to its next piece.
        if (replacement != nullptr && replacement->IsString() && replacement->Size() > 0) {
            replacement_text.assign(replacement->GetBuffer(),
                                    replacement->GetBuffer() + replacement->Size());
        }
        m_segment_texts.push_back(std::move(replacement_text));
        m_adjustments.push_back(adjustment);
        QueueString(data, length, false);
        return;
    }
    // An adjusted plain run starts a new string, and one without adjustment extends the last. With
    // plain runs alone there are thus as many strings as adjustments, or one more if the first run
    // had none.
    if (adjustment != 0 || std::isnan(adjustment)) {
        m_adjustments.push_back(adjustment);
        QueueString(data, length, false);
    } else {
        QueueString(data, length, true);
    }
}

// Writes the queue and empties it. An empty queue writes nothing, so callers can flush without
// asking first.
void ElementWriterImpl::WriteText() {
    if (m_string_ends.empty()) {
        return;
    }
    Filters::FilterWriter& out = *mp_writer;
    const std::size_t strings = m_string_ends.size();
    if (m_segment_flags.empty()) {
        if (m_adjustments.empty()) {
            WritePendingString(0);
            WriteLine(" Tj");
        } else {
            Write("[");
            std::size_t next_string = 0;
            // One string too many means that the first came without an adjustment and leads the
            // array. Run A, then B with -120, then C without one give the strings A and BC,
            // written as [(A)-120(BC)] TJ.
            if (strings == m_adjustments.size() + 1) {
                WritePendingString(next_string++);
            }
            for (std::size_t i = 0; i < m_adjustments.size() && next_string < strings; ++i) {
                WriteNumber(m_adjustments[i]);
                WritePendingString(next_string++);
            }
            WriteLine("] TJ");
        }
    } else {
        const std::size_t pieces = m_segment_flags.size();
        std::size_t next_string = 0;
        // Here the extra string is plain text that was queued before the first piece; it goes out
        // by itself.
        if (strings == pieces + 1) {
            WritePendingString(next_string++);
            WriteLine(" Tj");
        }
        std::size_t piece = 0;
        const auto positioned = [&](std::size_t i, std::size_t string_index) {
            WriteNumber(m_segment_offsets[i].first);
            Write(" ");
            WriteNumber(m_segment_offsets[i].second);
            WriteLine(" TD");
            WritePendingString(string_index);
            WriteLine(" Tj");
        };
        while (piece < pieces && next_string < strings) {
            if (!m_segment_texts[piece].empty()) {
                // ActualText gives readers the text that stands for the glyphs. FEFF marks it as
                // UTF-16BE and the bytes follow unchanged in hex, so 00 41 gives <FEFF0041>.
                Write("/Span<</ActualText<FEFF");
                for (std::uint8_t byte : m_segment_texts[piece]) {
                    static const char kDigits[] = "0123456789abcdef";
                    out.WriteUChar(static_cast<std::uint8_t>(kDigits[byte >> 4]));
                    out.WriteUChar(static_cast<std::uint8_t>(kDigits[byte & 15]));
                }
                // The first > closes the hex string, the other two close the dictionary.
                WriteLine(">>> BDC");
                positioned(piece, next_string);
                WriteLine("EMC");
                ++piece;
                ++next_string;
            } else if (m_segment_flags[piece] != 0) {
                positioned(piece, next_string);
                ++piece;
                ++next_string;
            } else {
                Write("[");
                // Neighbouring pieces with neither offset nor replacement text share one array.
                // The loop stops at the first piece that has either, since that one needs
                // operators of its own.
                do {
                    WriteNumber(m_adjustments[piece]);
                    WritePendingString(next_string);
                    ++piece;
                    ++next_string;
                } while (piece < pieces && next_string < strings && m_segment_flags[piece] == 0 &&
                         m_segment_texts[piece].empty());
                WriteLine("] TJ");
            }
        }
    }
    // The lists are emptied together: a leftover flag would send the next plain text into the
    // branch for pieces, and a leftover end would point at bytes that are gone.
    m_pending_bytes.clear();
    m_string_ends.clear();
    m_adjustments.clear();
    m_segment_offsets.clear();
    m_segment_texts.clear();
    m_segment_flags.clear();
}

}  // namespace PDF
}  // namespace qel
