/*
 * Builds JBIG2 streams segment by segment and checks what JBIG2Decode makes of them against the
 * source picture, jbig2dec and pdfimages. Segment puts a header before its data; the page
 * information, a region and sometimes an end of page are then joined with operator+ in stream
 * order, and global segments are passed separately. The source rows have 1 for black and the
 * decoder gives 0 for black, so its output goes through Inverted before it is compared with them.
 * The last tests cover input and sizes that must fail when the decoder is first read.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "Filters/CCITTFaxEncode.h"
#include "Filters/JBIG2Decode.h"
#include "Tests/Filters/ImageFixtures.h"
#include "Tests/Filters/WindowedTestFilters.h"

namespace qel {
namespace Filters {
namespace {

using Testing::Bytes;
using Testing::ReadAll;
using Testing::WindowedSink;
using Testing::WindowedSource;

// The left operand is taken by value, so a chain of segments can be joined without changing any of
// them.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Most significant byte first, as JBIG2 stores its numbers: 200 becomes 00 00 00 C8.
void Put32(Bytes& out, std::uint32_t value) {
    out.insert(out.end(),
               {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)});
}

// One embedded segment: number, type, page association (one byte) and data; no referred-to
// segments.
Bytes Segment(std::uint32_t number, std::uint8_t type, std::uint8_t page, const Bytes& data) {
    Bytes out;
    Put32(out, number);
    // The 0 is the byte that counts the referred-to segments. With it the header has 11 bytes:
    // four of number, these three and four of data length.
    out.insert(out.end(), {type, 0, page});
    Put32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes PageInformation(std::uint32_t width, std::uint32_t height) {
    Bytes data;
    Put32(data, width);
    Put32(data, height);
    // The two resolutions, left at 0 for unknown.
    Put32(data, 0);
    Put32(data, 0);
    // One byte of page flags, where 0 also makes the default pixel white, and two of striping
    // information, here none.
    data.insert(data.end(), {0, 0, 0});
    return Segment(1, 48, 1, data);
}

// An immediate generic region over the whole page, MMR-coded by our Group 4 encoder.
Bytes MmrRegion(const Bytes& rows, std::uint32_t width, std::uint32_t height) {
    auto sink = std::make_unique<WindowedSink>(4096);
    // The encoder takes over the sink, so this plain pointer is the way back to the coded bytes.
    // It is valid as long as `encoder` lives.
    WindowedSink* coded = sink.get();
    CCITTFaxEncode encoder(std::move(sink), static_cast<std::int32_t>(width), 65536);
    Testing::WriteAll(encoder, rows);
    // Has to come before Written is read, since the encoder may still hold coded bytes.
    encoder.Flush();
    Bytes data;
    // The region's size is followed by its position, 0 and 0, which puts its top left corner on
    // that of the page.
    Put32(data, width);
    Put32(data, height);
    Put32(data, 0);
    Put32(data, 0);
    data.push_back(0);  // combination operator OR
    // With MMR the coded rows follow this flag byte directly; no template pixels stand in between.
    data.push_back(1);  // MMR
    data.insert(data.end(), coded->Written().begin(), coded->Written().end());
    return Segment(2, 38, 1, data);
}

Bytes EndOfPage() {
    return Segment(3, 49, 1, {});
}

// A comment extension segment of page 0, as global data.
Bytes CommentGlobals() {
    Bytes data;
    Put32(data, 0x20000000);
    Put32(data, 0);
    // Number 0 keeps it ahead of the page information, which is segment 1, and page 0 ties it to
    // no single page. It draws nothing, so decoding with or without it must give the same rows.
    return Segment(0, 62, 0, data);
}

Bytes Decode(const Bytes& page, const Bytes* globals, std::int32_t width, std::int32_t height) {
    // Stays null when there are no globals, as for an image without /JBIG2Globals.
    std::unique_ptr<Filter> globals_filter;
    if (globals != nullptr) {
        globals_filter = std::make_unique<WindowedSource>(*globals, 3);
    }
    JBIG2Decode decoder(std::make_unique<WindowedSource>(page, 500), std::move(globals_filter),
                        width, height);
    return ReadAll(decoder);
}

// The bits after the last column cleared.
Bytes Masked(Bytes rows, std::uint32_t width) {
    const std::uint32_t row_size = (width + 7) / 8;
    // Visits the last byte of each row. A width of 50 has rows of 7 bytes and 2 columns in the
    // last one, so the mask is 0xC0; a multiple of 8 has no spare bits and the loop does not run.
    for (std::size_t i = row_size - 1; width % 8 != 0 && i < rows.size(); i += row_size) {
        rows[i] &= static_cast<std::uint8_t>(0xFF00 >> (width % 8));
    }
    return rows;
}

Bytes Inverted(Bytes rows, std::uint32_t width) {
    for (std::uint8_t& b : rows) {
        b = static_cast<std::uint8_t>(~b);
    }
    // Inverting turns the padding bits over as well, so they are cleared afterwards to match
    // source rows, whose padding is 0.
    return Masked(rows, width);
}

TEST(JBIG2DecodeTest, GenericRegionDecodesLikeJbig2dec) {
    // A width of 9 leaves seven padding bits in each row, a width of 200 none.
    for (const std::uint32_t width : {9u, 200u}) {
        const std::uint32_t height = 30;
        const Bytes rows = Testing::BilevelTestRows(width, height, width + 1);
        const Bytes page =
            PageInformation(width, height) + MmrRegion(rows, width, height) + EndOfPage();
        const Bytes globals = CommentGlobals();

        const Bytes ours = Decode(page, &globals, static_cast<std::int32_t>(width),
                                  static_cast<std::int32_t>(height));
        ASSERT_EQ(ours.size(), std::size_t{(width + 7) / 8} * height) << width;
        // 0 is black in the rows we hand out; 1 in the JBIG2 page and in PBM files.
        EXPECT_EQ(Inverted(ours, width), rows) << width;
        EXPECT_EQ(Decode(page, nullptr, static_cast<std::int32_t>(width),
                         static_cast<std::int32_t>(height)),
                  ours);

        const std::string stem = Testing::TempPath("jbig2-" + std::to_string(width));
        Testing::WriteFileBytes(stem + ".globals", globals);
        Testing::WriteFileBytes(stem + ".page", page);
        // Given two files, jbig2dec reads the first as the global segments and the second as the
        // page, so their order matters.
        Testing::RunTool("jbig2dec -q -t pbm -o " + stem + ".pbm " + stem + ".globals " + stem +
                         ".page");
        EXPECT_EQ(Masked(Testing::ReadPnm(stem + ".pbm").data, width), rows) << width;
    }
}

// pdfimages reads the rows, globals included, as black where we give 0. (poppler's MMR decoder of
// JBIG2 regions misreads a horizontal code whose black run of length 0 ends a row, which its own
// CCITT decoder and jbig2dec read as we do, so the picture here has none.)
TEST(JBIG2DecodeTest, RowsEqualPdfimages) {
    const std::uint32_t width = 50;
    const std::uint32_t height = 40;
    const std::uint32_t row_size = (width + 7) / 8;
    Bytes rows(std::size_t{row_size} * height, 0);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            // Rows 2 and 37 are black all the way across and columns 2 and 47 all the way down.
            const bool frame = x == 2 || x == width - 3 || y == 2 || y == height - 3;
            const bool diagonal = x == y || x == y + 1;
            if (frame || diagonal || (x > 20 && x < 30 && y > 10 && y < 20)) {
                rows[y * row_size + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    // This page has no end-of-page segment; both decoders have to manage without it.
    const Bytes page = PageInformation(width, height) + MmrRegion(rows, width, height);
    const Bytes globals = CommentGlobals();
    const Bytes ours = Decode(page, &globals, width, height);
    EXPECT_EQ(Inverted(ours, width), rows);
    // The width and height repeat the constants above, and object 6 is the one OneImagePdf writes
    // for its `extra` argument.
    const std::string entries =
        "/Width 50 /Height 40 /BitsPerComponent 1 /ColorSpace /DeviceGray /Filter /JBIG2Decode "
        "/DecodeParms << /JBIG2Globals 6 0 R >>";
    const Testing::PnmImage image =
        Testing::PdfimagesImage(Testing::OneImagePdf(entries, page, &globals));
    // Not inverted: the PBM file has 1 for black, like the source rows.
    EXPECT_EQ(Masked(image.data, width), rows);
}

TEST(JBIG2DecodeTest, GlobalSegmentsComeBeforeThePageSegments) {
    const Bytes rows = Testing::BilevelTestRows(40, 12, 5);
    const Bytes info = PageInformation(40, 12);
    const Bytes region = MmrRegion(rows, 40, 12);
    // The page information given as global data must precede the region to make a page.
    EXPECT_EQ(Decode(region, &info, 40, 12), Decode(info + region, nullptr, 40, 12));
}

TEST(JBIG2DecodeTest, PageIsCutOrCompletedWithWhiteToWidthAndHeight) {
    const Bytes rows(2 * 16, 0xFF);  // all black, 16 x 16
    const Bytes page = PageInformation(16, 16) + MmrRegion(rows, 16, 16);
    const Bytes ours = Decode(page, nullptr, 12, 20);
    ASSERT_EQ(ours.size(), 2u * 20);
    for (std::size_t y = 0; y < 20; ++y) {
        // The first 12 columns are black: one byte 0x00, then four 0 bits followed by four padding
        // bits, which come out as 1. Rows 16 to 19 lie below the coded page and are white.
        const Bytes expected = y < 16 ? Bytes{0x00, 0x0F} : Bytes{0xFF, 0xFF};
        EXPECT_EQ(Bytes(ours.begin() + 2 * y, ours.begin() + 2 * y + 2), expected) << y;
    }
}

TEST(JBIG2DecodeTest, FailuresRaiseAtTheFirstRead) {
    const Bytes rows(8, 0x00);
    const Bytes good = PageInformation(8, 8) + MmrRegion(rows, 8, 8);
    // The segment header is well formed but its 40 bytes of data are junk, so the failure comes
    // from the region and not from the segment structure.
    Bytes colored = PageInformation(8, 8) + Segment(2, 6, 1, Bytes(40, 0xFF));
    struct Case {
        const char* name;
        Bytes page;
        std::int32_t width;
        std::int32_t height;
    };
    // Each case has one cause: the first two pair bad data with a valid size, the last two good
    // data with a size that is not positive.
    for (const Case& c : {Case{"not JBIG2", Testing::BytesOf("This is no JBIG2 stream."), 8, 8},
                          Case{"bad region", colored, 8, 8}, Case{"width 0", good, 0, 8},
                          Case{"height -3", good, 8, -3}}) {
        // Built outside the try block, so the test also requires that the constructor does not
        // throw, whatever the data and the size.
        JBIG2Decode decoder(std::make_unique<WindowedSource>(c.page, 500), nullptr, c.width,
                            c.height);
        try {
            decoder.Size();
            ADD_FAILURE() << c.name;
        } catch (const Common::Exception& e) {
            // The message and the condition are the same for all four causes.
            EXPECT_STREQ(e.GetMessage(), "An error occurred while decoding JBIG2 stream") << c.name;
            EXPECT_EQ(e.GetCondition(), "m_dec_ok");
        }
    }
}

TEST(JBIG2DecodeTest, BitmapBeyondMemoryIsABadAllocation) {
    const Bytes page = PageInformation(8, 8) + MmrRegion(Bytes(8, 0x00), 8, 8);
    // Both sizes are positive, so they are not refused like those above, but rows of 2^28 bytes
    // times nearly 2^31 rows come to about 2^59 bytes.
    JBIG2Decode decoder(std::make_unique<WindowedSource>(page, 500), nullptr, 0x7FFFFFFF,
                        0x7FFFFFFF);
    EXPECT_THROW(decoder.Size(), Common::BadAllocException);
}

}  // namespace
}  // namespace Filters
}  // namespace qel
