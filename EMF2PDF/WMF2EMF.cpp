/*
 * Converts a WMF metafile held in memory into the bytes of an EMF metafile. The constructor reads
 * the WMF header and finds the first record; ConvertToEMF then writes a provisional EMF header,
 * passes the records one by one to ConvertWMRToEMR and lets FinishHeader fill in what is known
 * only at the end. Parameters are read through Params, whose failure flag lets a cut-off record be
 * refused, and output goes through Append into one growing block. Window origin and extent, y
 * flip, current position, object indexes and drawn bounds carry over between records, so these
 * must be converted in file order.
 */
#include "EMF2PDF/WMF2EMF.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "EMF2PDF/EMF2PDF_Base.h"

namespace qel {
namespace PDF {
namespace EMF {

namespace {

constexpr const char* kFile = "EMF2PDF/WMF2EMF";

// The reference device of the synthetic header, in pixels.
constexpr std::uint32_t kDevicePixels = 16384;
// The header's fixed part and the standard WMF header, in bytes.
constexpr std::size_t kEmfHeaderSize = 108;
// The placeable header is optional and stands before the standard one, so the records start at
// byte 18 or at byte 40.
constexpr std::size_t kPlaceableSize = 22;
constexpr std::size_t kStandardHeaderSize = 18;
// The raster operation that fills the destination with the current brush. It needs no source
// bitmap, which is why TranslateBitmap can write it for a record without one.
constexpr std::uint32_t kPatCopy = 0x00F00021;

// The parameters of a WMF record, read in order; reading past them clears `ok`.
class Params {
public:
    // Keeps a pointer into the caller's bytes and copies nothing, so the record must outlive the
    // reader.
    Params(const std::uint8_t* bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}

    std::int16_t S16() { return static_cast<std::int16_t>(U16()); }
    // Little-endian. m_at never passes m_size, so the subtraction cannot wrap. A failed read moves
    // m_at to the end, which makes every later read of a value fail too; callers may therefore
    // read a whole record and test Ok() once.
    std::uint16_t U16() {
        if (m_size - m_at < 2) {
            m_ok = false;
            m_at = m_size;
            return 0;
        }
        const std::uint16_t v =
            static_cast<std::uint16_t>(m_bytes[m_at] | (m_bytes[m_at + 1] << 8));
        m_at += 2;
        return v;
    }
    // The low word comes first in the record, so it is read in a statement of its own before the
    // high word.
    std::uint32_t U32() {
        const std::uint32_t low = U16();
        return low | (static_cast<std::uint32_t>(U16()) << 16);
    }
    // A ColorRef (red, green, blue, reserved) as a COLORREF.
    std::uint32_t Color() {
        // The bytes 11 22 33 00 (hex) read as the words 0x2211 and 0x0033 and give 0x00332211;
        // masking the high word drops the reserved byte.
        const std::uint32_t low = U16();
        const std::uint32_t high = U16();
        return (low & 0xFF) | (low & 0xFF00) | ((high & 0xFF) << 16);
    }
    // All or nothing: with fewer than `count` bytes left it returns an empty string, clears the
    // flag and uses up the rest. A count of 0 succeeds even at the end.
    std::string Bytes(std::size_t count) {
        if (m_size - m_at < count) {
            m_ok = false;
            m_at = m_size;
            return std::string();
        }
        std::string bytes(reinterpret_cast<const char*>(m_bytes + m_at), count);
        m_at += count;
        return bytes;
    }
    void Skip(std::size_t count) { Bytes(count); }
    std::size_t Left() const { return m_size - m_at; }
    // Valid for Left() bytes. The pointer goes into the record itself, so it stays usable after
    // later reads move on.
    const std::uint8_t* Here() const { return m_bytes + m_at; }
    bool Ok() const { return m_ok; }

private:
    const std::uint8_t* m_bytes;
    std::size_t m_size;
    std::size_t m_at = 0;
    bool m_ok = true;
};

// Keeps the two's complement pattern, so -1 becomes 0xFFFFFFFF and signed coordinates can go into
// the unsigned fields of Append.
std::uint32_t U(std::int32_t value) {
    return static_cast<std::uint32_t>(value);
}

// Copies the bits instead of converting the value: 1.0f gives 0x3F800000, the form in which a
// record stores a float.
std::uint32_t FloatBits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Raises "Bad Allocation" for an output block of `bytes` that no block holds, with the count
// an aligned block of that size would ask for.
[[noreturn]] void RaiseNoBlock(std::uint64_t bytes) {
    // Rounds up to a multiple of 16 and adds 16 more: 100 bytes give 112 + 16 = 128.
    AlignedBufferDetail::ThrowAllocationFailure((bytes + 15) / 16 * 16 + 16);
}

// The nearest integer, halves to the even one.
std::int32_t Nearest(double value) {
    // nearbyint follows the current rounding mode; halves go to the even integer in the default
    // one, so 2.5 gives 2 and 3.5 gives 4.
    return static_cast<std::int32_t>(std::nearbyint(value));
}

// The colour table's byte size of a DIB header.
std::uint32_t ColorTableSize(const std::uint8_t* dib, std::size_t size) {
    // The fields read below reach up to byte 35 of the header, so a shorter block must not get
    // past this test. It counts as having no table.
    if (size < 40) {
        return 0;
    }
    const std::uint32_t used =
        dib[32] | (dib[33] << 8) | (dib[34] << 16) | (static_cast<std::uint32_t>(dib[35]) << 24);
    const std::uint32_t bits = dib[14] | (dib[15] << 8);
    if (used != 0) {
        // At most 65536 entries of 4 bytes count. The cap also keeps 4 * used from overflowing 32
        // bits when the header states a huge number.
        return used > 0x10000 ? 0x40000 : 4 * used;
    }
    // Without a stated number the table is full for the bit depth: 8 bits give 4 << 8 = 1024 bytes
    // and 1 bit gives 8. From 16 bits on there is none.
    return bits <= 15 ? 4u << bits : 0;
}

}  // namespace

// The input is not copied and must stay valid until ConvertToEMF has returned. A header that
// cannot be read is recorded in m_headerOk and does not raise here.
WMF2EMF::WMF2EMF(const std::uint8_t* data, std::size_t length) : m_data(data), m_length(length) {
    EMF2PDF_Base reader(data, length);
    m_headerOk = reader.ReadWMFHeader();
    m_header = reader.GetWMFHeader();
    m_firstRecord = (m_header.placeable ? kPlaceableSize : 0) + kStandardHeaderSize;
    // For input shorter than its headers this makes the record loop of ConvertToEMF end before its
    // first turn.
    if (m_firstRecord > length) {
        m_firstRecord = length;
    }
    // Comparing against half the limit keeps the doubled length within what a block holds, so the
    // cast to 32 bits below loses nothing.
    if (length > kMaxBlockBytes / 2) {
        RaiseNoBlock(2 * static_cast<std::uint64_t>(length));
    }
    // Twice the input is a starting size, not a limit; Append grows the block when a conversion
    // needs more.
    m_output.m_block.Allocate(static_cast<std::uint32_t>(2 * length));
}

// Maps a WMF function number to the EMF record type, and to 0 when the table has no entry. The
// table is searched from the front, so its order does not affect the result. ConvertWMRToEMR looks
// the type up before it knows the function, so a case whose function is missing here must not use
// `type`.
std::uint32_t WMF2EMF::RecordTypeFor(std::uint16_t function) {
    static constexpr std::pair<std::uint16_t, std::uint32_t> kTypes[] = {
        {0x0000, 14},  {0x001E, 33}, {0x0102, 18}, {0x0103, 17}, {0x0104, 20}, {0x0106, 19},
        {0x0107, 21},  {0x0127, 34}, {0x012C, 75}, {0x012D, 37}, {0x012E, 22}, {0x0142, 94},
        {0x01F0, 40},  {0x0201, 25}, {0x0209, 24}, {0x020B, 10}, {0x020C, 9},  {0x020E, 11},
        {0x0213, 54},  {0x0214, 27}, {0x0234, 48}, {0x02FA, 38}, {0x02FB, 82}, {0x02FC, 39},
        {0x0324, 86},  {0x0325, 87}, {0x0412, 31}, {0x0416, 30}, {0x0418, 42}, {0x041B, 43},
        {0x0521, 108}, {0x0538, 91}, {0x061C, 44}, {0x0817, 45}, {0x081A, 47}, {0x0830, 46},
        {0x0922, 81},  {0x0940, 81}, {0x0A32, 84}, {0x0B41, 81}, {0x0F43, 81},
    };
    for (const auto& pair : kTypes) {
        if (pair.first == function) {
            return pair.second;
        }
    }
    return 0;
}

// Returns the lowest index that is free. WMF records name an object by its slot, and a new object
// takes the lowest free slot, so these numbers must follow the same rule. With 0, 1 and 2 in use
// and 1 deleted, the next object gets 1 and the one after it 3.
std::uint32_t WMF2EMF::AllocateObjectIndex() {
    std::uint32_t index = static_cast<std::uint32_t>(m_usedIndexes.size());
    if (!m_freeIndexes.empty()) {
        // std::greater makes the heap put its smallest element first; pop_heap moves that one to
        // the back, where it can be removed. FreeObjectIndex has to push with the same comparison,
        // or the order breaks.
        std::pop_heap(m_freeIndexes.begin(), m_freeIndexes.end(), std::greater<>());
        index = m_freeIndexes.back();
        m_freeIndexes.pop_back();
    }
    m_usedIndexes.insert(index);
    return index;
}

void WMF2EMF::FreeObjectIndex(std::uint32_t index) {
    m_freeIndexes.push_back(index);
    std::push_heap(m_freeIndexes.begin(), m_freeIndexes.end(), std::greater<>());
    const auto found = m_usedIndexes.find(index);
    if (found != m_usedIndexes.end()) {
        m_usedIndexes.erase(found);
    }
}

// Grows the box of all that was drawn. The first call takes its box as it is: merging it with the
// initial values would pull in a point that was never drawn. Coordinates are expected with the y
// flip already applied.
void WMF2EMF::ExtendDrawnBounds(std::int16_t left, std::int16_t top, std::int16_t right,
                                std::int16_t bottom) {
    if (!m_hasDrawnBounds) {
        m_drawnBounds[0] = left;
        m_drawnBounds[1] = top;
        m_drawnBounds[2] = right;
        m_drawnBounds[3] = bottom;
        m_hasDrawnBounds = true;
        return;
    }
    m_drawnBounds[0] = std::min(m_drawnBounds[0], left);
    m_drawnBounds[1] = std::min(m_drawnBounds[1], top);
    m_drawnBounds[2] = std::max(m_drawnBounds[2], right);
    m_drawnBounds[3] = std::max(m_drawnBounds[3], bottom);
}

// Writes one EMF record: type, size in bytes, the 32-bit fields, then the tail. Field i lands at
// byte 8 + 4 * i of the record, a rule that the offsets in the callers' fields and in FinishHeader
// depend on.
void WMF2EMF::Append(std::uint32_t type, const std::vector<std::uint32_t>& fields,
                     const std::string& tail) {
    std::size_t size = 8 + 4 * fields.size() + tail.size();
    // EMF records take whole multiples of 4 bytes. One field and a tail of 5 bytes make 17,
    // rounded up to 20; the size field states the rounded value.
    size = (size + 3) / 4 * 4;
    // An append needs more free bytes than it writes.
    while (m_output.m_block.GetSize() - m_output.m_size <= size) {
        GrowOutputBuffer();
    }
    const std::size_t at = m_output.m_size;
    // Clears the whole record first, so that the padding after the tail is zero and not leftover
    // memory.
    std::memset(m_output.m_block.GetData() + at, 0, size);
    m_output.m_size += size;
    Put32(at, type);
    Put32(at + 4, static_cast<std::uint32_t>(size));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        Put32(at + 8 + 4 * i, fields[i]);
    }
    std::copy(tail.begin(), tail.end(), m_output.m_block.GetData() + at + 8 + 4 * fields.size());
}

// Doubles the block, or starts it at 4096 bytes when it is empty, as doubling 0 would never get
// anywhere. Sizes are computed in 64 bits so that the limit is tested before the cast. Pointers
// into the old block are no longer valid afterwards.
void WMF2EMF::GrowOutputBuffer() {
    const std::uint64_t capacity = m_output.m_block.GetSize();
    const std::uint64_t grown = capacity == 0 ? 4096 : 2 * capacity;
    if (grown > kMaxBlockBytes) {
        RaiseNoBlock(grown);
    }
    AlignedBuffer<16> block;
    block.Allocate(static_cast<std::uint32_t>(grown));
    // Only the bytes written so far are carried over; m_size itself does not change.
    if (m_output.m_size != 0) {
        std::memcpy(block.GetData(), m_output.m_block.GetData(), m_output.m_size);
    }
    m_output.m_block.Swap(block);
}

// Stores the value least significant byte first, whatever the byte order of the machine. The
// caller must make sure that the 4 bytes lie inside the block, since nothing here grows it.
void WMF2EMF::Put32(std::size_t at, std::uint32_t value) {
    std::uint8_t* const bytes = m_output.m_block.GetData() + at;
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Runs the whole conversion and hands the output over to the caller. Only the output size is reset
// at the start; counts, bounds and object indexes carry on from earlier calls, so an object is
// good for one conversion.
EMFBytes WMF2EMF::ConvertToEMF() {
    m_output.m_size = 0;
    // 25 fields after the 8 bytes of type and size make the 108 bytes of the header. Bounds,
    // frame, total size and counts stay 0 until FinishHeader.
    std::vector<std::uint32_t> header(25, 0);
    header[8] = 0x464D4520;
    header[9] = 0x00010000;
    header[16] = kDevicePixels;
    header[17] = kDevicePixels;
    const double inch = m_header.units_per_inch != 0 ? m_header.units_per_inch : 1440;
    // The device size in millimetres follows from the units per inch, so that one pixel stands for
    // one unit: 16384 / 1440 * 25.4 gives 289, and 96 units per inch give 4335. An unstated
    // resolution counts as 1440, as in FinishHeader.
    const std::uint32_t mm = static_cast<std::uint32_t>(Nearest(kDevicePixels / inch * 25.4));
    header[18] = mm;
    header[19] = mm;
    Append(1, header);
    ++m_recordCount;
    // Sets the viewport extent to the full reference device before any converted record, so later
    // window extents are mapped onto all of it.
    Append(RecordTypeFor(0x020E), {kDevicePixels, kDevicePixels});
    ++m_recordCount;

    std::size_t at = m_firstRecord;
    while (at < m_length && m_length - at >= 4) {
        const std::uint8_t* const record = m_data + at;
        const std::uint64_t words = record[0] | (record[1] << 8) | (record[2] << 16) |
                                    (static_cast<std::uint64_t>(record[3]) << 24);
        // The smallest record has 3 words: 2 for the size and 1 for the function. Less than that
        // ends the conversion; a size of 0 would otherwise keep `at` in place forever.
        if (words <= 2) {
            break;
        }
        const std::size_t available = m_length - at;
        // A record that claims more than is left is cut to the remaining bytes: 100 words with 50
        // bytes left become 50 bytes. Its reader then finds out whether its parameters are
        // complete.
        const std::size_t size =
            words * 2 < available ? static_cast<std::size_t>(words * 2) : available;
        if (ConvertWMRToEMR(record, size)) {
            ++m_recordCount;
        }
        at += size;
    }
    FinishHeader();
    return std::move(m_output);
}

// Works out bounds and frame and patches them into the header at the start of the output. It must
// run after the last record, because the drawn bounds, the window and the counts are final only
// then.
void WMF2EMF::FinishHeader() {
    const std::int32_t inch = m_header.units_per_inch != 0 ? m_header.units_per_inch : 1440;
    const auto i16 = [](std::int32_t v) { return static_cast<std::int16_t>(v); };
    const std::int16_t ox = m_windowOrg[0];
    const std::int16_t oy = m_windowOrg[1];
    std::int16_t b[4] = {0, 0, 0, 0};
    bool degenerate = true;
    if (m_hasDrawnBounds) {
        for (int i = 0; i < 4; ++i) {
            // Even positions are x and odd ones y; each is made relative to the window origin. The
            // bounds 100 to 300 with an origin of 100 become 0 to 200.
            b[i] = i16(m_drawnBounds[i] - (i % 2 == 0 ? ox : oy));
        }
        degenerate = b[2] - b[0] == 0 || b[3] - b[1] == 0;
    }
    // The reference box comes from the WMF header, failing that from the drawn bounds, and failing
    // that from a square of one inch. With nothing drawn, an all-zero header box and 1440 units
    // per inch it is 0, 1440, 1440, 0.
    std::int16_t p[4] = {m_header.box_left, m_header.box_top, m_header.box_right,
                         m_header.box_bottom};
    const auto empty = [](const std::int16_t* r) { return r[2] - r[0] == 0 || r[3] - r[1] == 0; };
    if (empty(p) && m_hasDrawnBounds) {
        std::copy(m_drawnBounds, m_drawnBounds + 4, p);
    }
    if (empty(p)) {
        const std::int16_t left = p[0];
        const std::int16_t bottom = p[3];
        p[0] = left;
        p[1] = i16(bottom + inch);
        p[2] = i16(left + inch);
        p[3] = bottom;
    }
    for (int i = 0; i < 4; ++i) {
        p[i] = i16(p[i] - (i % 2 == 0 ? ox : oy));
    }
    if (degenerate) {
        std::copy(p, p + 4, b);
    }
    if (!m_flipY) {
        // The header box widens the bounds only while it reaches less than twice as far. With a
        // right edge of 600, a box edge of 1000 is taken over and one of 1300 is not. The bottom
        // edge follows the same rule; left and top take the smaller value.
        if (p[2] - b[2] > 0 && p[2] - b[2] < b[2]) {
            b[2] = p[2];
        }
        if (p[3] - b[3] > 0 && p[3] - b[3] < b[3]) {
            b[3] = p[3];
        }
        b[0] = std::min(b[0], p[0]);
        b[1] = std::min(b[1], p[1]);
    }
    if (b[2] - b[0] == 0 || b[3] - b[1] == 0) {
        b[2] = i16(b[0] + inch);
        b[3] = i16(b[1] + inch);
    }
    for (int i = 0; i < 4; ++i) {
        Put32(8 + 4 * static_cast<std::size_t>(i), U(b[i]));
    }
    // Hundredths of a millimetre per logical unit, the measure of the EMF frame. An extent of 1440
    // units at 1440 per inch gives 2540, which is 25.4 mm.
    const double k = 25.4 / inch * 100;
    std::int32_t frame[4] = {0, 0, 0, 0};
    if (m_windowExt[0] != 0 && m_windowExt[1] != 0) {
        frame[2] = Nearest(m_windowExt[0] * k);
        if (m_flipY) {
            frame[3] = Nearest(b[3] * k);
            // The extent is negative here, so adding it puts the top above the bottom: with a
            // bottom of 0 and an extent of -1440 at 1440 per inch the frame runs from -2540 to 0.
            frame[1] = frame[3] + Nearest(m_windowExt[1] * k);
        } else {
            frame[3] = Nearest(m_windowExt[1] * k);
        }
    } else {
        // Without a window extent only the proportions are known, so the longer side gets 25400
        // and the other its share: 2000 by 1000 units give 25400 by 12700. A box without any size
        // leaves the frame at zero.
        const double w = std::abs(p[2] - p[0]);
        const double h = std::abs(p[3] - p[1]);
        const double m = std::max(w, h);
        if (m != 0) {
            frame[2] = Nearest(w * 25400 / m);
            frame[3] = Nearest(h * 25400 / m);
        }
    }
    for (int i = 0; i < 4; ++i) {
        Put32(24 + 4 * static_cast<std::size_t>(i), U(frame[i]));
    }
    Put32(48, static_cast<std::uint32_t>(m_output.m_size));
    Put32(52, m_recordCount);
    Put32(56, static_cast<std::uint16_t>(m_objectCount));
}

// Converts one record, given with its size and function words. True makes ConvertToEMF count it;
// false leaves it out. A WMF record lists its parameters in about the reverse of the EMF order, so
// the cases read them into locals, one after the other, and only then arrange the fields.
bool WMF2EMF::ConvertWMRToEMR(const std::uint8_t* record, std::size_t size) {
    if (size < 6) {
        return false;
    }
    const std::uint16_t function = static_cast<std::uint16_t>(record[4] | (record[5] << 8));
    // The size as the record states it, which can be more than `size` for a cut-off record.
    // TranslateBitmap needs the stated value to tell the forms of a record apart.
    const std::size_t words =
        static_cast<std::size_t>(record[0] | (record[1] << 8) | (record[2] << 16) |
                                 (static_cast<std::uint64_t>(record[3]) << 24));
    Params in(record + 6, size - 6);
    const std::uint32_t type = RecordTypeFor(function);
    // Negates y while the window has a negative height. The flag changes only at a window extent
    // record, so coordinates of earlier records are not affected.
    const auto y = [this](std::int32_t v) { return m_flipY ? -v : v; };
    // The output is appended only once every parameter was there.
    const auto emit = [&](std::uint32_t t, const std::vector<std::uint32_t>& fields,
                          const std::string& tail = std::string()) {
        if (!in.Ok()) {
            return false;
        }
        Append(t, fields, tail);
        return true;
    };
    // A box of Bottom, Right, Top, Left as a RECTL (Left, ±Top, Right, ±Bottom).
    const auto read_box = [&](std::int32_t box[4]) {
        const std::int32_t bottom = in.S16();
        const std::int32_t right = in.S16();
        const std::int32_t top = in.S16();
        const std::int32_t left = in.S16();
        box[0] = left;
        box[1] = y(top);
        box[2] = right;
        box[3] = y(bottom);
    };
    const auto bounds_of = [&](const std::int32_t box[4]) {
        ExtendDrawnBounds(static_cast<std::int16_t>(box[0]), static_cast<std::int16_t>(box[1]),
                          static_cast<std::int16_t>(box[2]), static_cast<std::int16_t>(box[3]));
    };
    switch (function) {
        case 0x0000:
            // The last field repeats the size of this record: 8 + 3 * 4 = 20 bytes.
            return emit(type, {0, 16, 20});
        case 0x001E:
            return emit(type, {});
        case 0x0102:
        case 0x0104:
        case 0x0106:
        case 0x0107:
        case 0x012E: {
            const std::uint32_t mode = in.U16();
            return emit(type, {mode});
        }
        case 0x0127: {
            const std::int32_t relative = in.S16();
            return emit(type, {U(relative)});
        }
        case 0x012D: {
            const std::uint32_t index = in.U16();
            // WMF numbers objects from 0, whereas EMF reserves index 0 for the metafile itself,
            // hence the shift by one here and wherever an object is created or deleted.
            return emit(type, {index + 1});
        }
        case 0x0234: {
            const std::uint32_t index = in.U16();
            return emit(type, {index});
        }
        case 0x01F0: {
            const std::uint32_t index = in.U16();
            if (!emit(type, {index + 1})) {
                return false;
            }
            // The index becomes free only after the delete record is written. A cut-off record
            // leaves the object in use.
            FreeObjectIndex(index);
            return true;
        }
        case 0x0201:
        case 0x0209: {
            const std::uint32_t colour = in.Color();
            return emit(type, {colour});
        }
        case 0x020B:
        case 0x020C:
        case 0x020E: {
            const std::int16_t wy = in.S16();
            const std::int16_t wx = in.S16();
            if (!emit(type, {U(wx), U(wy)})) {
                return false;
            }
            if (function == 0x020B) {
                m_windowOrg[0] = wx;
                m_windowOrg[1] = wy;
            } else if (function == 0x020C) {
                m_windowExt[0] = wx;
                m_windowExt[1] = wy;
                m_flipY = wy < 0;
                // Bounds collected before the flip are brought to the new direction of y: 0 to 50
                // becomes -50 to 0, while bounds that begin above 0 are moved to end at 0, so 10
                // to 50 becomes -40 to 0.
                if (m_flipY && m_hasDrawnBounds) {
                    const std::int16_t low = m_drawnBounds[1];
                    const std::int16_t high = m_drawnBounds[3];
                    if (low > 0) {
                        m_drawnBounds[1] = static_cast<std::int16_t>(low - high);
                        m_drawnBounds[3] = 0;
                    } else {
                        m_drawnBounds[1] = static_cast<std::int16_t>(-high);
                        m_drawnBounds[3] = static_cast<std::int16_t>(-low);
                    }
                }
            }
            return true;
        }
        case 0x0213:
        case 0x0214: {
            const std::int32_t py = y(in.S16());
            const std::int32_t px = in.S16();
            if (!emit(type, {U(px), U(py)})) {
                return false;
            }
            if (function == 0x0214) {
                m_currentPos[0] = static_cast<std::int16_t>(px);
                m_currentPos[1] = static_cast<std::int16_t>(py);
            } else {
                // The line's box spans the current position and its end. A line does not move
                // m_currentPos; its end is already within the bounds, so a further line from there
                // adds all it needs with its own end.
                ExtendDrawnBounds(std::min<std::int16_t>(m_currentPos[0], px),
                                  std::min<std::int16_t>(m_currentPos[1], py),
                                  std::max<std::int16_t>(m_currentPos[0], px),
                                  std::max<std::int16_t>(m_currentPos[1], py));
            }
            return true;
        }
        case 0x02FA: {
            const std::uint32_t style = in.U16();
            const std::int32_t width = in.S16();
            // The pen width is a point of which only x counts; y is read just to get to the
            // colour.
            in.S16();
            const std::uint32_t colour = in.Color();
            // Tested before AllocateObjectIndex, so that a cut-off record takes no index and later
            // objects keep their numbers. The brush and font cases do the same.
            if (!in.Ok()) {
                return false;
            }
            ++m_objectCount;
            return emit(type, {AllocateObjectIndex() + 1, style, U(width), 0, colour});
        }
        case 0x02FC: {
            const std::uint32_t style = in.U16();
            const std::uint32_t colour = in.Color();
            const std::uint32_t hatch = in.U16();
            if (!in.Ok()) {
                return false;
            }
            ++m_objectCount;
            return emit(type, {AllocateObjectIndex() + 1, style, colour, hatch});
        }
        case 0x02FB: {
            // 81 fields make a record of 332 bytes. Field 0 is the object index, 1 to 5 are the
            // five 16-bit numbers widened with their sign, 6 and 7 hold the eight single-byte
            // settings, and fields after the names stay 0.
            std::vector<std::uint32_t> fields(81, 0);
            for (int i = 0; i < 5; ++i) {
                fields[1 + static_cast<std::size_t>(i)] = U(in.S16());
            }
            const std::string bytes = in.Bytes(8);
            if (!in.Ok()) {
                return false;
            }
            for (int i = 0; i < 2; ++i) {
                fields[6 + static_cast<std::size_t>(i)] =
                    static_cast<std::uint8_t>(bytes[4 * i]) |
                    (static_cast<std::uint8_t>(bytes[4 * i + 1]) << 8) |
                    (static_cast<std::uint8_t>(bytes[4 * i + 2]) << 16) |
                    (static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[4 * i + 3])) << 24);
            }
            // The face name may be shorter than 32 bytes when the record ends early. It is cut at
            // its first zero byte; without one, find returns npos and substr keeps the whole text.
            std::size_t face_length = std::min<std::size_t>(in.Left(), 32);
            std::string face = in.Bytes(face_length);
            face = face.substr(0, face.find('\0'));
            const UString name(face.data(), static_cast<std::int32_t>(face.size()), e_ascii_bytes);
            // Two names in 16-bit units: 32 units (64 bytes) for the face and 64 units (128 bytes)
            // for the full name, which gets the same text and so starts at byte 64.
            std::string units(128 + 64, '\0');
            for (std::uint32_t i = 0; i < name.GetLength() && i < 32; ++i) {
                units[2 * i] = static_cast<char>(name.GetAt(i) & 0xFF);
                units[2 * i + 1] = static_cast<char>(name.GetAt(i) >> 8);
                units[64 + 2 * i] = units[2 * i];
                units[64 + 2 * i + 1] = units[2 * i + 1];
            }
            // The face name, then the full name: fields 8 to 55 of the record.
            for (std::size_t i = 0; i < units.size() / 4 && 8 + i < fields.size(); ++i) {
                fields[8 + i] =
                    static_cast<std::uint8_t>(units[4 * i]) |
                    (static_cast<std::uint8_t>(units[4 * i + 1]) << 8) |
                    (static_cast<std::uint8_t>(units[4 * i + 2]) << 16) |
                    (static_cast<std::uint32_t>(static_cast<std::uint8_t>(units[4 * i + 3])) << 24);
            }
            ++m_objectCount;
            fields[0] = AllocateObjectIndex() + 1;
            return emit(type, fields);
        }
        case 0x0324:
        case 0x0325: {
            const std::uint32_t count = in.U16();
            // A polygon must fill its record exactly with 4 bytes per point. A mismatch raises and
            // ends the whole conversion instead of skipping the record.
            if (function == 0x0324 && in.Ok() && 4 * static_cast<std::size_t>(count) != in.Left()) {
                throw Common::FormatException("tmp == tmp1", 4410, kFile, "ConvertWMRToEMR",
                                              "Something is very wrong!");
            }
            std::string points;
            std::int32_t box[4] = {0, 0, 0, 0};
            for (std::uint32_t i = 0; i < count && in.Ok(); ++i) {
                const std::int32_t px = in.S16();
                const std::int32_t py = y(in.S16());
                // The first point starts the box, so that the origin is not drawn into it. A
                // negative y keeps its sign when split into two bytes.
                if (i == 0) {
                    box[0] = box[2] = px;
                    box[1] = box[3] = py;
                }
                box[0] = std::min(box[0], px);
                box[1] = std::min(box[1], py);
                box[2] = std::max(box[2], px);
                box[3] = std::max(box[3], py);
                for (const std::int32_t v : {px, py}) {
                    points.push_back(static_cast<char>(v & 0xFF));
                    points.push_back(static_cast<char>((v >> 8) & 0xFF));
                }
            }
            // The zero bytes lie behind the points and are not part of `count`. A polygon of 3
            // points takes 8 + 20 + 12 + 4 = 44 bytes.
            points.append(function == 0x0324 ? 4 : 8, '\0');
            if (!emit(type, {U(box[0]), U(box[1]), U(box[2]), U(box[3]), count}, points)) {
                return false;
            }
            bounds_of(box);
            return true;
        }
        case 0x0538: {
            const std::uint32_t polygons = in.U16();
            std::vector<std::uint32_t> fields = {0, 0, 0, 0, polygons, 0};
            // 64 bits are needed for the test below: 65535 polygons of 65535 points still fit 32
            // bits, but four times that number does not. The test ensures that all points are
            // there before the first is read.
            std::uint64_t total = 0;
            for (std::uint32_t i = 0; i < polygons && in.Ok(); ++i) {
                const std::uint32_t n = in.U16();
                fields.push_back(n);
                total += n;
            }
            if (!in.Ok() || 4 * total > in.Left()) {
                return false;
            }
            fields[5] = static_cast<std::uint32_t>(total);
            std::string points;
            std::int32_t box[4] = {0, 0, 0, 0};
            for (std::uint64_t i = 0; i < total; ++i) {
                const std::int32_t px = in.S16();
                const std::int32_t py = y(in.S16());
                if (i == 0) {
                    box[0] = box[2] = px;
                    box[1] = box[3] = py;
                }
                box[0] = std::min(box[0], px);
                box[1] = std::min(box[1], py);
                box[2] = std::max(box[2], px);
                box[3] = std::max(box[3], py);
                for (const std::int32_t v : {px, py}) {
                    points.push_back(static_cast<char>(v & 0xFF));
                    points.push_back(static_cast<char>((v >> 8) & 0xFF));
                }
            }
            // The box comes first in the record but is known only after the last point, so its
            // four fields are filled in here.
            for (int i = 0; i < 4; ++i) {
                fields[static_cast<std::size_t>(i)] = U(box[i]);
            }
            if (!emit(type, fields, points)) {
                return false;
            }
            bounds_of(box);
            return true;
        }
        case 0x0412: {
            const std::int32_t y_denom = in.S16();
            const std::int32_t y_num = in.S16();
            const std::int32_t x_denom = in.S16();
            const std::int32_t x_num = in.S16();
            return emit(type, {U(x_num), U(x_denom), U(y_num), U(y_denom)});
        }
        case 0x0416:
        case 0x0418:
        case 0x041B: {
            std::int32_t box[4];
            read_box(box);
            if (!emit(type, {U(box[0]), U(box[1]), U(box[2]), U(box[3])})) {
                return false;
            }
            // 0x0416 narrows the clipping region and draws nothing, so its box must not extend the
            // drawn bounds.
            if (function != 0x0416) {
                bounds_of(box);
            }
            return true;
        }
        case 0x061C: {
            const std::int32_t height = in.S16();
            const std::int32_t width = in.S16();
            std::int32_t box[4];
            read_box(box);
            if (!emit(type, {U(box[0]), U(box[1]), U(box[2]), U(box[3]), U(width), U(height)})) {
                return false;
            }
            bounds_of(box);
            return true;
        }
        case 0x0817:
        case 0x081A:
        case 0x0830: {
            // The record gives the end point before the start point; the EMF fields take the start
            // first.
            const std::int32_t end_y = y(in.S16());
            const std::int32_t end_x = in.S16();
            const std::int32_t start_y = y(in.S16());
            const std::int32_t start_x = in.S16();
            std::int32_t box[4];
            read_box(box);
            if (!emit(type, {U(box[0]), U(box[1]), U(box[2]), U(box[3]), U(start_x), U(start_y),
                             U(end_x), U(end_y)})) {
                return false;
            }
            bounds_of(box);
            return true;
        }
        case 0x061D: {
            in.U32();
            std::int32_t height = in.S16();
            std::int32_t width = in.S16();
            const std::int32_t top = in.S16();
            const std::int32_t left = in.S16();
            if (height > width) {
                width /= 2;
            }
            if (height < width) {
                height /= 2;
            }
            const std::int32_t box[4] = {left, top + height, left + width, top};
            // RecordTypeFor has no entry for 0x061D and would give 0, so the type is taken from
            // the rectangle function.
            if (!emit(RecordTypeFor(0x041B), {U(box[0]), U(box[1]), U(box[2]), U(box[3])})) {
                return false;
            }
            bounds_of(box);
            return true;
        }
        case 0x0521: {
            const std::uint32_t length = in.U16();
            const std::string text = in.Bytes(length);
            // Text of odd length is followed by a filler byte that keeps the next parameter on a
            // word boundary: 5 characters take 6 bytes.
            if (length % 2 != 0) {
                in.Skip(1);
            }
            const std::int32_t start_y = y(in.S16());
            const std::int32_t start_x = in.S16();
            // Four bytes after the text keep the record of the size the EMF layout gives it.
            return emit(type,
                        {U(start_x), U(start_y), length, 0x300, 1, FloatBits(1), FloatBits(1)},
                        text + std::string(4, '\0'));
        }
        case 0x0A32: {
            const std::int32_t ty = y(in.S16());
            const std::int32_t tx = in.S16();
            const std::uint32_t length = in.U16();
            const std::uint32_t options = in.U16();
            std::int32_t rect[4] = {0, 0, 0, 0};
            // The rectangle is present only when one of these option bits is set. Reading it
            // without them would take the first 8 bytes of the text.
            if ((options & 0x2C96) != 0) {
                for (std::int32_t& v : rect) {
                    v = in.S16();
                }
            }
            if (!in.Ok() || in.Left() < length) {
                return false;
            }
            const std::string rest = in.Bytes(in.Left());
            // The 17 fields end at byte 76, where the text starts; the spacing array follows it,
            // after a filler byte for an odd length. Text of 5 bytes puts the array at 82. If the
            // data end there, the record has no spacing and the offset is 0.
            std::uint32_t dx_offset = 76 + length + (length % 2);
            if (76 + rest.size() <= dx_offset) {
                dx_offset = 0;
            }
            return emit(type,
                        {U(rect[0]), U(rect[1]), U(rect[2]), U(rect[3]), 2, FloatBits(1),
                         FloatBits(1), U(tx), U(ty), length, 76, options, U(rect[0]), U(rect[1]),
                         U(rect[2]), U(rect[3]), dx_offset},
                        rest);
        }
        case 0x0142: {
            in.U16();
            const std::uint32_t usage = in.U16();
            if (!in.Ok() || in.Left() < 40) {
                return false;
            }
            // Taken before Bytes moves the reading position to the end. The test for 40 bytes
            // above covers the header fields read through it.
            const std::uint8_t* const dib = in.Here();
            const std::string bytes = in.Bytes(in.Left());
            const std::uint32_t header_size = dib[0] | (dib[1] << 8) | (dib[2] << 16) |
                                              (static_cast<std::uint32_t>(dib[3]) << 24);
            const std::uint32_t image_size = dib[20] | (dib[21] << 8) | (dib[22] << 16) |
                                             (static_cast<std::uint32_t>(dib[23]) << 24);
            const std::uint32_t table = ColorTableSize(dib, bytes.size());
            ++m_objectCount;
            // The 6 fields end at byte 32, where the bitmap header starts; the pixels follow
            // header and colour table. A 40-byte header with a full 8-bit table puts them at 32 +
            // 40 + 1024 = 1096.
            return emit(type,
                        {AllocateObjectIndex() + 1, usage, 32, header_size,
                         32 + header_size + table, image_size},
                        bytes + std::string(4, '\0'));
        }
        case 0x0922:
        case 0x0940:
        case 0x0B41:
        case 0x0F43:
            return TranslateBitmap(function, record + 6, size - 6, words);
        case 0x00F7:
        case 0x01F9:
        case 0x06FF:
            // These functions create objects for which nothing is written, yet each takes its slot
            // in the WMF object table. Without the index every later object would be numbered one
            // too low.
            AllocateObjectIndex();
            ++m_objectCount;
            return true;
        case 0x012C:
        case 0x0B23:
        case 0x0D33:
        case 0x0035:
        case 0x0037:
        case 0x0103:
        case 0x0105:
        case 0x0108:
        case 0x012A:
        case 0x012B:
        case 0x0139:
        case 0x0149:
        case 0x020A:
        case 0x020D:
        case 0x020F:
        case 0x0211:
        case 0x0220:
        case 0x0228:
        case 0x0231:
        case 0x0410:
        case 0x0415:
        case 0x0419:
        case 0x041F:
        case 0x0429:
        case 0x0436:
        case 0x0548:
            return true;
        default:
            return false;
    }
}

// Converts the four bitmap functions, all of which share the order of their parameters but differ
// in the optional ones at the front. Nothing is appended before the checks are passed, so a result
// of false leaves the output as it was.
bool WMF2EMF::TranslateBitmap(std::uint16_t function, const std::uint8_t* params, std::size_t size,
                              std::size_t words) {
    Params in(params, size);
    const auto wrong = [] {
        throw Common::FormatException("read != 0", 4520, kFile, "ConvertWMRToEMR", "Wrong!");
    };
    const std::uint32_t rop = in.U32();
    std::uint32_t usage = 0;
    std::int32_t src_h = 0;
    std::int32_t src_w = 0;
    if (function == 0x0F43) {
        usage = in.U16();
    }
    if (function == 0x0B41 || function == 0x0F43) {
        src_h = in.S16();
        src_w = in.S16();
    }
    const std::int32_t y_src = in.S16();
    const std::int32_t x_src = in.S16();
    const bool plain = function == 0x0922 || function == 0x0940;
    // A stated size of (function >> 8) + 3 words marks the form without a bitmap; for 0x0922 that
    // is 9 + 3 = 12. Nothing is written for it.
    if (function == 0x0922 && words == static_cast<std::size_t>((function >> 8) + 3)) {
        return true;
    }
    bool without_bitmap = false;
    // 18 bytes are exactly the parameters without a bitmap: 4 for the operation, 4 for the source
    // position, 2 reserved and 8 for the destination. The reserved word must be skipped, or it
    // would be read as the height.
    if (function == 0x0940 && in.Left() >= 2 && in.Here()[0] == 0 && in.Here()[1] == 0 &&
        size == 18) {
        // The Reserved field of the form without a bitmap.
        in.S16();
        without_bitmap = true;
    }
    const std::int32_t dest_h = in.S16();
    const std::int32_t dest_w = in.S16();
    const std::int32_t y_dest = in.S16();
    // This one test covers the reads before it as well, because a failed read leaves nothing
    // behind it. Unlike other cut-off records, such a record raises.
    if (in.Left() < 2) {
        wrong();
    }
    const std::int32_t x_dest = in.S16();
    // These two functions copy without scaling and state no source size, so the destination size
    // serves for both.
    if (plain) {
        src_w = dest_w;
        src_h = dest_h;
    }
    const auto y = [this](std::int32_t v) { return m_flipY ? -v : v; };
    // The bounds of the destination.
    std::int32_t box[4];
    const std::int32_t x = x_dest;
    const std::int32_t w = dest_w;
    if (function == 0x0B41) {
        const std::int32_t yy = y(y_dest);
        const std::int32_t hh = y(dest_h);
        // The edges are inclusive, hence the - 1: x 10 with width 5 covers 10 to 14. For a
        // negative width min and max put the edges in order, so -5 gives 4 to 10.
        box[0] = std::min(x, x + w - 1);
        box[2] = std::max(x, x + w - 1);
        box[1] = std::min(yy, yy + hh - 1);
        box[3] = std::max(yy, yy + hh - 1);
    } else {
        const std::int32_t yy = function == 0x0F43 ? y(y_dest) : y_dest;
        const std::int32_t hh = function == 0x0F43 ? y(dest_h) : dest_h;
        box[0] = std::min(x, x + w - 1);
        box[2] = x + w == 1 ? x : x + w - 1;
        if (yy < yy + hh) {
            box[1] = yy;
            box[3] = yy + hh - 1;
        } else {
            box[1] = yy + hh - 1;
            box[3] = yy;
        }
        if (function != 0x0F43 && m_flipY) {
            box[1] = -box[1];
            box[3] = -box[3];
        }
    }
    const auto bounds = [&] {
        ExtendDrawnBounds(static_cast<std::int16_t>(box[0]), static_cast<std::int16_t>(box[1]),
                          static_cast<std::int16_t>(box[2]), static_cast<std::int16_t>(box[3]));
    };
    if (without_bitmap || (function == 0x0940 && in.Left() == 0)) {
        // Without a bitmap only the brush fill can be expressed; for another operation the record
        // is accepted and nothing is written.
        if (rop != kPatCopy || in.Left() != 0) {
            return true;
        }
        // 23 fields make 100 bytes. The 1, 0, 0, 1, 0, 0 after the source position is the identity
        // transform; the zeros at the end state that no bitmap follows.
        Append(76, {U(box[0]),
                    U(box[1]),
                    U(box[2]),
                    U(box[3]),
                    U(x_dest),
                    U(y(y_dest)),
                    U(dest_w),
                    U(y(dest_h)),
                    kPatCopy,
                    U(x_src),
                    U(y_src),
                    FloatBits(1),
                    0,
                    0,
                    FloatBits(1),
                    0,
                    0,
                    0,
                    0,
                    0,
                    0,
                    0,
                    0});
        bounds();
        return true;
    }
    if (in.Left() < 40) {
        return false;
    }
    const std::uint8_t* const dib = in.Here();
    const std::size_t dib_size = in.Left();
    const std::uint32_t table = ColorTableSize(dib, dib_size);
    // Header and colour table must fit into the data. This also keeps the size of the pixel data
    // in the record below from wrapping.
    if (40 + table > dib_size) {
        return false;
    }
    const std::string bytes(reinterpret_cast<const char*>(dib), dib_size);
    // The 18 fields end at byte 80, where the bitmap starts; the pixels follow its 40-byte header
    // and the table. With a table of 1024 bytes the header part is 1064 long and the pixels start
    // at 1144. The bitmap is copied whole, so these offsets fit its own layout.
    Append(81,
           {U(box[0]), U(box[1]), U(box[2]), U(box[3]), U(x_dest), U(y(y_dest)), U(x_src), U(y_src),
            U(src_w), U(src_h), 80, 40 + table, 120 + table,
            static_cast<std::uint32_t>(dib_size - table - 40), usage, rop, U(dest_w), U(y(dest_h))},
           bytes);
    bounds();
    return true;
}

}  // namespace EMF
}  // namespace PDF
}  // namespace qel
