/*
 * Compresses rows of 1-bit pixels, 1 being black, with the two-dimensional fax codes of T.6.
 * Process gathers the bytes written to the window into whole rows, and each row is coded against
 * the one before it. The codes pass bit by bit through a pending byte and a staging buffer to the
 * attached filter. Rows must therefore be encoded in order, and Flush must come last to push out
 * the partial byte and the staged bytes.
 */
#include "Filters/CCITTFaxEncode.h"

#include <array>
#include <utility>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "Filters/FilterWriter.h"
#include "Filters/Private/CCITTFaxCodes.h"

namespace qel {
namespace Filters {

namespace {

constexpr const char* kFile = "Filters/CCITTFaxEncode";

// Leading zero bits of each byte value (8 for 0).
constexpr std::array<std::uint8_t, 256> MakeLeadingZeros() {
    std::array<std::uint8_t, 256> table{};
    for (int value = 0; value < 256; ++value) {
        int n = 0;
        while (n < 8 && (value & (0x80 >> n)) == 0) {
            ++n;
        }
        table[value] = static_cast<std::uint8_t>(n);
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> kLeadingZeros = MakeLeadingZeros();

// The first pixel at or after `start` whose colour is not `colour` (0 white, 1 black); `end`
// when there is none before it.
std::uint32_t FindChange(const std::uint8_t* row, std::uint32_t start, std::uint32_t end,
                         int colour) {
    // After the XOR, pixels of the wanted colour are 0 bits, so the first 1 bit is the change.
    const std::uint8_t flip = colour != 0 ? 0xFF : 0x00;
    std::uint32_t position = start;
    while (position < end) {
        const std::uint32_t bit = position % 8;
        // The shift drops the pixels before position. For byte 0xF3, colour 1 and start 3, the XOR
        // gives 0x0C and the shift 0x60, whose one leading zero puts the change at pixel 4.
        const std::uint8_t byte =
            static_cast<std::uint8_t>(static_cast<std::uint8_t>(row[position / 8] ^ flip) << bit);
        if (byte != 0) {
            position += kLeadingZeros[byte];
            // The hit may lie in the padding bits after the last pixel, hence the cut to end.
            return position < end ? position : end;
        }
        position += 8 - bit;
        // Whole bytes of the colour, four at a time where the row allows.
        const std::uint32_t word_flip = colour != 0 ? 0xFFFFFFFFu : 0u;
        // position is a multiple of 8 here, and the bound keeps the four-byte read inside the row.
        while (position + 32 <= end) {
            const std::uint8_t* p = row + position / 8;
            const std::uint32_t word =
                (static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
                 static_cast<std::uint32_t>(p[2]) << 8 | p[3]) ^
                word_flip;
            if (word != 0) {
                break;
            }
            position += 32;
        }
        while (position + 8 <= end && static_cast<std::uint8_t>(row[position / 8] ^ flip) == 0) {
            position += 8;
        }
    }
    return end;
}

// Runs in the initialiser list, so the row size is at least 1 before Process divides by it.
std::int32_t CheckedColumns(std::int32_t columns) {
    if (columns < 1) {
        throw Common::FormatException("Columns > 0", 64, kFile, "CCITTFaxEncode",
                                      "CCITTFaxEncode Columns is not positive");
    }
    return columns;
}

}  // namespace

struct CCITTFaxEncode::EncoderState {
    EncoderState(Filter* sink, std::int32_t columns_, std::uint32_t staging_size)
        : staging(staging_size > 0 ? staging_size : 1),
          writer(sink),
          row_size((static_cast<std::uint32_t>(columns_) + 7) / 8),
          reference(row_size, 0),
          columns(static_cast<std::uint32_t>(columns_)) {}

    // Writes the low `length` bits, highest first, split at byte borders. With 3 bits free, a
    // 7-bit code puts its top 3 bits in the pending byte and its other 4 at the top of the next.
    void PutBits(std::uint32_t bits, int length) {
        while (length > 0) {
            const int n = length < free_bits ? length : free_bits;
            length -= n;
            const std::uint32_t piece = (bits >> length) & ((1u << n) - 1);
            free_bits -= n;
            pending_byte = static_cast<std::uint8_t>(pending_byte | piece << free_bits);
            if (free_bits == 0) {
                PutByte(pending_byte);
                pending_byte = 0;
                free_bits = 8;
            }
        }
    }
    void PutCode(CCITTFax::Code code) { PutBits(code.bits, code.length); }
    void PutByte(std::uint8_t byte) {
        staging[staging_fill++] = byte;
        // Emptying a full buffer at once leaves room for the next byte; the constructor makes the
        // size at least 1.
        if (staging_fill == staging.size()) {
            WriteStaging();
        }
    }
    void WriteStaging() {
        writer.WriteBuffer(staging.data(), staging_fill);
        staging_fill = 0;
    }
    // A run of the colour: 2560 make-up codes while 2624 or more remain, one make-up code for the
    // multiple of 64, then the terminating code of the rest.
    void PutRun(std::uint32_t run, int colour) {
        // Below 2624 the multiple of 64 is at most 40, which keeps the index multiple - 28 within
        // 0 to 12. A run of 5200 becomes 2560 + 2560 + 64 + 16.
        while (run >= 2624) {
            PutCode(CCITTFax::kExtendedMakeUp[12]);
            run -= 2560;
        }
        if (run >= 64) {
            const std::uint32_t multiple = run / 64;
            if (multiple <= 27) {
                PutCode(colour == 0 ? CCITTFax::kWhiteMakeUp[multiple - 1]
                                    : CCITTFax::kBlackMakeUp[multiple - 1]);
            } else {
                PutCode(CCITTFax::kExtendedMakeUp[multiple - 28]);
            }
            run -= 64 * multiple;
        }
        // Written even for a rest of 0, because only a terminating code ends a run for the
        // decoder.
        PutCode(colour == 0 ? CCITTFax::kWhiteTerminating[run] : CCITTFax::kBlackTerminating[run]);
    }

    void EncodeRow(const std::uint8_t* row) {
        const std::uint8_t* ref = reference.data();
        std::uint32_t a0 = 0;
        int colour = 0;
        // A row starts as if a white pixel stood before it, so a black first pixel gives a1 = 0.
        std::uint32_t a1 = FindChange(row, 0, columns, 0);
        std::uint32_t b1 = FindChange(ref, 0, columns, 0);
        for (;;) {
            const std::uint32_t b2 = FindChange(ref, b1, columns, colour ^ 1);
            // The reference run from b1 to b2 ends before the current run does: skip past it and
            // keep the colour, as no change has been coded yet.
            if (b2 < a1) {
                PutCode(CCITTFax::kPass);
                a0 = b2;
            } else {
                // Signed, since a1 may lie on either side of b1. With a1 = 10 and b1 = 12, d is -2
                // and kVertical[1] is written.
                const std::int64_t d = static_cast<std::int64_t>(a1) - b1;
                if (d >= -3 && d <= 3) {
                    PutCode(CCITTFax::kVertical[d + 3]);
                    a0 = a1;
                    colour ^= 1;
                } else {
                    const std::uint32_t a2 = FindChange(row, a1, columns, colour ^ 1);
                    PutCode(CCITTFax::kHorizontal);
                    PutRun(a1 - a0, colour);
                    PutRun(a2 - a1, colour ^ 1);
                    // Two runs were written, so the colour at a0 is the same as before.
                    a0 = a2;
                }
            }
            // Tested after a code is written, so even a white row under a white reference gets
            // one: a1 and b1 both equal columns, and d is 0.
            if (a0 >= columns) {
                break;
            }
            a1 = FindChange(row, a0, columns, colour);
            // b1 must be a change to the opposite colour to the right of a0. The first search
            // leaves an opposite-coloured run that already covers a0; the second finds where the
            // next one starts.
            b1 = FindChange(ref, a0, columns, colour ^ 1);
            b1 = FindChange(ref, b1, columns, colour);
        }
        reference.assign(row, row + row_size);
    }

    std::vector<std::uint8_t> staging;
    std::size_t staging_fill = 0;
    FilterWriter writer;
    // Must stay declared before reference, whose initial length is taken from it.
    std::uint32_t row_size;
    // The previous row; all white before the first one.
    std::vector<std::uint8_t> reference;
    std::uint32_t columns;
    std::uint8_t pending_byte = 0;
    // Unfilled low bits of pending_byte, 1 to 8 between calls; 8 means nothing is pending.
    int free_bits = 8;
};

CCITTFaxEncode::CCITTFaxEncode(std::unique_ptr<Filter> sink, std::int32_t columns,
                               std::uint32_t buffer_size)
    : BufFilter(std::move(sink), buffer_size, false), m_columns(CheckedColumns(columns)) {
    // The sink has been moved into the base by now, so its pointer comes from there.
    m_state = std::make_unique<EncoderState>(GetAttachedFilter(), m_columns, m_buf_size);
}

// Defined here, where EncoderState is complete, so that its owner can delete it.
CCITTFaxEncode::~CCITTFaxEncode() = default;

void CCITTFaxEncode::AttachFilter(std::unique_ptr<Filter> filter) {
    // Takes the raw pointer before the move below empties `filter`. The new state starts again
    // from a white reference row.
    m_state = std::make_unique<EncoderState>(filter.get(), m_columns, m_buf_size);
    BufFilter::AttachFilter(std::move(filter));
}

std::uint32_t CCITTFaxEncode::Process() {
    if (m_finished) {
        return 0;
    }
    // The window start marks the end of the bytes written so far.
    m_pending.insert(m_pending.end(), mp_buf_begin, mp_window);
    const std::size_t row_size = m_state->row_size;
    // With rows of 3 bytes and 8 pending, 6 are encoded and 2 wait for the next call.
    const std::size_t whole = m_pending.size() / row_size * row_size;
    if (whole > 0) {
        Fax4Encode(m_pending.data(), whole);
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(whole));
    }
    return m_buf_size;
}

void CCITTFaxEncode::Fax4Encode(const std::uint8_t* data, std::size_t length) {
    const std::size_t row_size = m_state->row_size;
    if (length % row_size != 0) {
        Common::ReportWarning("false", 187, kFile, "Fax4Encode",
                              "CCITTFaxEncode: Fractional scanlines cannot be written");
        return;
    }
    for (std::size_t offset = 0; offset < length; offset += row_size) {
        m_state->EncodeRow(data + offset);
    }
}

void CCITTFaxEncode::Flush() {
    if (m_finished) {
        return;
    }
    // Takes in the bytes still in the window. m_finished must be unset here, as Process would
    // otherwise ignore them.
    m_window_size = Process();
    mp_window = mp_buf_begin;
    EncoderState& state = *m_state;
    // The unused low bits of the last byte go out as 0.
    if (state.free_bits < 8) {
        state.PutByte(state.pending_byte);
        state.pending_byte = 0;
        state.free_bits = 8;
    }
    state.WriteStaging();
    state.writer.Flush();
    m_finished = true;
}

}  // namespace Filters
}  // namespace qel
