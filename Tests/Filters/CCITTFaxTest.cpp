/*
 * Tests the CCITT fax decoder on hand-written code words, on the output of CCITTFaxEncode and on
 * strips made by libtiff, with pdfimages as a second opinion. Bits turns code words into bytes,
 * Params carries the decoder settings, and DecodeRows returns one entry for each window, which the
 * tests count as rows. Encode and DecodeRows together make the round trip. Colour needs care: the
 * encoder takes 1 as black, while the decoder gives 1 for white unless black_is_1 is set.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Filters/CCITTFaxDecode.h"
#include "Filters/CCITTFaxEncode.h"
#include "Tests/Filters/ImageFixtures.h"
#include "Tests/Filters/WindowedTestFilters.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace Filters {
namespace {

using Testing::Bytes;
using Testing::Join;
using Testing::ReadAll;
using Testing::WindowedSink;
using Testing::WindowedSource;
using Testing::Windows;
using TestSupport::WarningRecorder;

// Bytes from code words written as '0' and '1' (blanks ignored), padded with 0 bits.
Bytes Bits(const std::string& text) {
    // For instance "0111 10 1000" packs to 0x7A 0x00: ten bits, then six of padding.
    Bytes out;
    int count = 0;
    for (const char c : text) {
        if (c != '0' && c != '1') {
            continue;
        }
        // A new byte is begun only when a bit arrives for it, so text without digits gives no
        // bytes.
        if (count % 8 == 0) {
            out.push_back(0);
        }
        if (c == '1') {
            out.back() |= static_cast<std::uint8_t>(0x80 >> (count % 8));
        }
        ++count;
    }
    return out;
}

// Eleven zeros and a one. The trailing blank only keeps joined codes readable, since Bits skips
// it.
const std::string kEol = "000000000001 ";

// The defaults describe Group 4 rows one byte wide. A negative k means purely two-dimensional
// coding, 0 one-dimensional and a positive k mixed; rows = 0 sets no height, so the data decides
// where the image ends.
struct Params {
    std::int32_t k = -1;
    bool end_of_line = false;
    bool encoded_byte_align = false;
    std::int32_t columns = 8;
    std::int32_t rows = 0;
    bool end_of_block = true;
    bool black_is_1 = false;
    std::int32_t damaged_rows_before_error = 0;
};

std::unique_ptr<CCITTFaxDecode> MakeDecoder(const Bytes& data, const Params& p,
                                            std::uint32_t window = 4096) {
    // The constructor itself checks the columns, so this can throw before any data is read.
    return std::make_unique<CCITTFaxDecode>(
        std::make_unique<WindowedSource>(data, window), p.k, p.end_of_line, p.encoded_byte_align,
        p.columns, p.rows, p.end_of_block, p.black_is_1, p.damaged_rows_before_error);
}

// The rows the decoder gives, one window each.
std::vector<Bytes> DecodeRows(const Bytes& data, const Params& p, std::uint32_t window = 4096) {
    // The temporary decoder lives until the end of this statement, by which time the windows have
    // been gathered into the result.
    return Windows(*MakeDecoder(data, p, window));
}

// The bits after the last column are not defined: they are cleared for comparing.
Bytes Masked(Bytes rows, std::uint32_t columns) {
    const std::uint32_t row_size = (columns + 7) / 8;
    // Full bytes must be skipped: with a remainder of 0 the mask would come out as 0x00 and wipe
    // the last byte of each row. For 13 columns the remainder is 5, and 0xFF00 >> 5 leaves 0xF8 in
    // the low byte, which keeps the top five bits.
    if (columns % 8 != 0) {
        for (std::size_t end = row_size; end <= rows.size(); end += row_size) {
            rows[end - 1] &= static_cast<std::uint8_t>(0xFF00 >> (columns % 8));
        }
    }
    return rows;
}

Bytes Inverted(Bytes rows) {
    for (std::uint8_t& b : rows) {
        // Padding bits are flipped as well, so Masked has to be applied after this and not before.
        b = static_cast<std::uint8_t>(~b);
    }
    return rows;
}

Bytes Encode(const Bytes& rows, std::int32_t columns, std::uint32_t buffer_size = 65536) {
    auto sink = std::make_unique<WindowedSink>(1000);
    // The encoder owns the sink once it is moved in. The plain pointer stays valid to the end of
    // this function, and the bytes are copied out before the encoder is destroyed.
    WindowedSink* out = sink.get();
    CCITTFaxEncode encoder(std::move(sink), columns, buffer_size);
    Testing::WriteAll(encoder, rows);
    // Flush has to come before Written, or what the encoder still holds would be missing.
    encoder.Flush();
    return out->Written();
}

TEST(CCITTFaxDecodeTest, AllWhiteGroup4RowsStopAtEndOfBlock) {
    // Three V0 codes, then EOFB; Rows 0 leaves the end to the EOFB.
    const Bytes data = Bits("1 1 1 " + kEol + kEol);
    for (const bool black_is_1 : {false, true}) {
        Params p;
        p.black_is_1 = black_is_1;
        const std::vector<Bytes> rows = DecodeRows(data, p);
        ASSERT_EQ(rows.size(), 3u) << black_is_1;
        for (const Bytes& row : rows) {
            EXPECT_EQ(row, Bytes{static_cast<std::uint8_t>(black_is_1 ? 0x00 : 0xFF)});
        }
    }
}

TEST(CCITTFaxDecodeTest, RowsPadsWithTheLastRowOrCutsTheData) {
    const Bytes source = Testing::BilevelTestRows(40, 8, 7);
    // Rows are five bytes long at 40 columns, so 35 bytes are seven rows.
    const Bytes coded = Encode(source, 40);
    // The same rows with an EOFB after the seventh: the end of the data is no end of the image.
    const Bytes seven_coded = Encode(Bytes(source.begin(), source.begin() + 35), 40);
    struct Case {
        const Bytes& data;
        std::int32_t rows;
        std::size_t from_data;
    };
    for (const Case& c : {Case{coded, 5, 5}, Case{seven_coded, 10, 7}}) {
        Params p;
        p.columns = 40;
        p.rows = c.rows;
        // With 1 as black the decoded bytes can be compared directly with the rows given to the
        // encoder.
        p.black_is_1 = true;
        const std::vector<Bytes> rows = DecodeRows(c.data, p);
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.rows));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Past the coded rows the expected row stays at the last one: with seven coded and ten
            // asked for, rows 7, 8 and 9 must all equal row 6.
            const std::size_t from = i < c.from_data ? i : c.from_data - 1;
            EXPECT_EQ(Masked(rows[i], 40),
                      Bytes(source.begin() + 5 * from, source.begin() + 5 * from + 5))
                << "row " << i;
        }
    }
    Params p;
    p.rows = 10;
    EXPECT_EQ(DecodeRows(Bits("1 1 1 1 1 1 1 " + kEol + kEol), p).size(), 10u);
}

TEST(CCITTFaxDecodeTest, CorruptCodeEndsTheImageAfterTheRowCompletedWithWhite) {
    WarningRecorder warnings;
    // Row 1: horizontal white 2, black 3, then V0. Row 2: V0, then the extension code.
    const Bytes data = Bits("001 0111 10 1   1 0000001 111 1 1 1");
    const std::vector<Bytes> rows = DecodeRows(data, Params());
    ASSERT_EQ(rows.size(), 2u);
    // White 2, black 3, white 3 is 11000111, or 0xC7.
    EXPECT_EQ(rows[0], Bytes{0xC7});
    // The second row had only reached column 2, still white, when the bad code came. Filling up
    // with white gives 0xFF, and the V0 codes behind it produce no further row.
    EXPECT_EQ(rows[1], Bytes{0xFF});
    ASSERT_EQ(warnings.Get().size(), 1u);
    EXPECT_EQ(warnings.Get()[0].message, "CCITTFaxDecode::Unexpected");
    EXPECT_EQ(warnings.Get()[0].function, "Unexpected");
    EXPECT_EQ(warnings.Get()[0].file, "Filters/CCITTFaxDecode");
}

TEST(CCITTFaxDecodeTest, DamagedRowsBeforeErrorSkipsToTheNextEndOfLine) {
    // One-dimensional rows with EOLs: white 2, black 3, white 3; a row with an invalid code and
    // junk; the first row again.
    const std::string row = "0111 10 1000 ";
    // The middle row decodes white 2, then meets a black code that does not exist. The EOL after
    // it is where decoding can pick up again.
    const Bytes data = Bits(kEol + row + kEol + "0111 0000000011 0110 " + kEol + row);
    struct Case {
        std::int32_t damaged_rows_before_error;
        std::vector<Bytes> rows;
    };
    // With 0 the damaged row is the last one; with 1 it is passed over and the third row follows.
    // Either way it is delivered as white and warned about once.
    for (const Case& c : {Case{0, {{0xC7}, {0xFF}}}, Case{1, {{0xC7}, {0xFF}, {0xC7}}}}) {
        WarningRecorder warnings;
        Params p;
        p.k = 0;
        p.end_of_line = true;
        p.damaged_rows_before_error = c.damaged_rows_before_error;
        EXPECT_EQ(DecodeRows(data, p), c.rows) << c.damaged_rows_before_error;
        EXPECT_EQ(warnings.Get().size(), 1u);
    }
}

TEST(CCITTFaxDecodeTest, NegativeRunRaisesBadStream) {
    Params p;
    p.columns = 2;
    // The code is VL3, three columns left of the reference change. On a white reference two
    // columns wide that change is at 2, so the run would be 2 - 0 - 3 = -1.
    const std::unique_ptr<CCITTFaxDecode> decoder = MakeDecoder(Bits("0000010"), p);
    try {
        // Construction succeeds outside the try block; the first request for data starts the
        // decoding and raises the error.
        decoder->Size();
        FAIL() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_STREQ(e.GetMessage(), "Bad stream");
        EXPECT_EQ(e.GetCondition(), "int(b1 - a0 - tab_entry->Param)>=0");
        EXPECT_EQ(e.GetFunction(), "Process");
    }
}

TEST(CCITTFaxDecodeTest, MixedRowsStopAtTheFirstPairOfEndOfLines) {
    // A one-dimensional row, a two-dimensional one (three V0 codes), a white row, then RTC and
    // bytes that are no part of the image.
    std::string text = kEol + "1 0111 10 1000 " + kEol + "0 1 1 1 " + kEol + "1 10011 ";
    // In mixed coding the bit after each EOL gives the kind of the next row, 1 for one-dimensional
    // and 0 for two-dimensional. RTC is six EOLs with that bit set.
    for (int i = 0; i < 6; ++i) {
        text += kEol + "1 ";
    }
    Bytes data = Bits(text);
    data.insert(data.end(), {0xFF, 0x00, 0xAA});
    Params p;
    p.k = 2;
    p.end_of_line = true;
    EXPECT_EQ(DecodeRows(data, p), (std::vector<Bytes>{{0xC7}, {0xC7}, {0xFF}}));
}

TEST(CCITTFaxDecodeTest, EncodedByteAlignStartsEachRowOnAByte) {
    // White 8 (10011) and white 2, black 3, white 3, each row padded to a byte.
    const Bytes data = {0x98, 0x7A, 0x00, 0x98};
    WarningRecorder warnings;
    Params p;
    p.k = 0;
    p.encoded_byte_align = true;
    // No end code follows the rows, so the height has to stop the decoder.
    p.rows = 3;
    EXPECT_EQ(DecodeRows(data, p), (std::vector<Bytes>{{0xFF}, {0xC7}, {0xFF}}));
    EXPECT_TRUE(warnings.Get().empty());
}

TEST(CCITTFaxDecodeTest, ColumnsOutsideTheBoundsAreRefused) {
    struct Case {
        std::int32_t columns;
        const char* message;
    };
    for (const Case& c :
         {Case{-1, "CCITTFaxDecode Columns is negative"},
          Case{CCITTFaxDecode::kMaxColumns + 1, "CCITTFaxDecode Columns is too large"}}) {
        Params p;
        p.columns = c.columns;
        try {
            MakeDecoder(Bytes{}, p);
            // A non-fatal failure lets the loop go on to the other bound.
            ADD_FAILURE() << c.columns;
        } catch (const Common::Exception& e) {
            EXPECT_STREQ(e.GetMessage(), c.message);
        }
    }
}

TEST(CCITTFaxDecodeTest, HostileRunsStayInsideTheRow) {
    // Endless zero-length runs (horizontal mode with white 0, black 0) and make-up codes far past
    // the row: damaged rows, never writes past the run arrays.
    std::string zero_runs;
    // Each round codes two runs of length 0, so the position in the row does not move while the
    // number of runs grows.
    for (int i = 0; i < 40; ++i) {
        zero_runs += "001 00110101 0000110111 ";
    }
    std::string long_run = "001 ";
    for (int i = 0; i < 40; ++i) {
        // This make-up code stands for 2560 columns; forty of them ask for 102400 in a row of
        // eight.
        long_run += "000000011111 ";
    }
    for (const std::string& text : {zero_runs, long_run}) {
        WarningRecorder warnings;
        Params p;
        p.rows = 2;
        const std::vector<Bytes> rows = DecodeRows(Bits(text), p);
        // The height is still honoured: damaged data gives two rows, not fewer.
        EXPECT_EQ(rows.size(), 2u);
        EXPECT_FALSE(warnings.Get().empty());
    }
}

TEST(CCITTFaxDecodeTest, SevenZeroBitsThatAreNoEndOfLineEndTheData) {
    // In the mode table seven 0 bits begin an EOL; followed by a 1 bit within eleven they are no
    // code, and no row may end there without reading on.
    WarningRecorder warnings;
    Params p;
    p.columns = 7;
    // Eight zeros come before the first 1, three short of an EOL. The row under way is still
    // delivered, with one warning, and the 1 bits that follow start no new row.
    EXPECT_EQ(DecodeRows(Bits("0000000 01 1 1 1"), p).size(), 1u);
    EXPECT_EQ(warnings.Get().size(), 1u);
}

TEST(CCITTFaxEncodeTest, WhiteRowOnTheWhiteReferenceIsOneVerticalCode) {
    // The row before the first counts as white, so a white row is the single bit 1, padded to
    // 0x80. Three rows give 111, hence 0xE0, and no end code follows.
    EXPECT_EQ(Encode(Bytes{0x00}, 8), Bytes{0x80});
    EXPECT_EQ(Encode(Bytes(3 * 216, 0x00), 1728), Bytes{0xE0});
}

TEST(CCITTFaxEncodeTest, IncompleteLastRowIsDropped) {
    const Bytes rows = Testing::BilevelTestRows(16, 4, 3);
    // At 16 columns a row is two bytes, so seven bytes are three rows and half of a fourth.
    const Bytes coded = Encode(Bytes(rows.begin(), rows.begin() + 7), 16);
    EXPECT_EQ(coded, Encode(Bytes(rows.begin(), rows.begin() + 6), 16));
    Params p;
    p.columns = 16;
    p.black_is_1 = true;
    EXPECT_EQ(Join(DecodeRows(coded, p)), Bytes(rows.begin(), rows.begin() + 6));
}

TEST(CCITTFaxEncodeTest, BufferSmallerThanARowCodesTheSameRows) {
    // Process hands the coder whole rows only, whatever the window size.
    const Bytes rows = Testing::BilevelTestRows(1728, 3, 5);
    // A row is 216 bytes here, so the buffer of 100 splits it over three windows.
    EXPECT_EQ(Encode(rows, 1728, 100), Encode(rows, 1728));
}

TEST(CCITTFaxEncodeTest, EncodedRowsDecodeToTheRowsWritten) {
    // Widths 1, 7 and 13 leave unused bits in the last byte. Widths 2700 and 5000 allow runs
    // beyond 2623, the most that one make-up code and a terminating code can express.
    for (const std::uint32_t width : {1u, 7u, 8u, 13u, 64u, 1728u, 2700u, 5000u}) {
        const std::uint32_t height = 24;
        const Bytes rows = Testing::BilevelTestRows(width, height, width);
        const Bytes coded = Encode(rows, static_cast<std::int32_t>(width), 512);
        Params p;
        p.columns = static_cast<std::int32_t>(width);
        p.rows = static_cast<std::int32_t>(height);
        // With the end-of-block check off, the row count alone decides where the image ends.
        p.end_of_block = false;
        p.black_is_1 = true;
        for (const std::uint32_t window : {1u, 4096u}) {
            WarningRecorder warnings;
            // Only the decoded side is masked, so the test rows must themselves have zeros after
            // the last column.
            EXPECT_EQ(Masked(Join(DecodeRows(coded, p, window)), width), rows) << width;
            EXPECT_TRUE(warnings.Get().empty()) << width;
        }
        // pdfimages (poppler's own decoder) reads our code the same way.
        const std::string entries = "/Width " + std::to_string(width) + " /Height " +
                                    std::to_string(height) +
                                    " /BitsPerComponent 1 /ColorSpace /DeviceGray /Filter "
                                    "/CCITTFaxDecode /DecodeParms << /K -1 /Columns " +
                                    std::to_string(width) + " /Rows " + std::to_string(height) +
                                    " /BlackIs1 true /EndOfBlock false >> /Decode [1 0]";
        // BlackIs1 with the reversed Decode array keeps 1 as black in the image, which is also the
        // meaning in the bitmap pdfimages writes, so no inversion is needed.
        const Testing::PnmImage image =
            Testing::PdfimagesImage(Testing::OneImagePdf(entries, coded));
        EXPECT_EQ(Masked(image.data, width), rows) << width;
    }
}

// Strips coded by libtiff's tiffcp, decoded by us and by pdfimages.
TEST(CCITTFaxDecodeTest, TiffStripsDecodeLikeTheImageAndLikePdfimages) {
    // This test needs ppm2tiff, tiffcp and pdfimages to be installed.
    struct Case {
        const char* compression;
        std::int32_t k;
        bool encoded_byte_align;
    };
    // Width 301 leaves five bits in the last byte of a row, while 1728 fills its bytes.
    for (const std::uint32_t width : {1728u, 301u}) {
        const std::uint32_t height = 40;
        const Bytes rows = Testing::BilevelTestRows(width, height, 11 * width);
        Testing::PnmImage pbm;
        pbm.kind = '4';
        pbm.width = width;
        pbm.height = height;
        pbm.data = rows;
        // The width in the name keeps the files of the two passes apart; the compression is added
        // to it below.
        const std::string stem = Testing::TempPath("ccitt-" + std::to_string(width));
        Testing::WritePnm(stem + ".pbm", pbm);
        Testing::RunTool("ppm2tiff -c none " + stem + ".pbm " + stem + ".tif");
        for (const Case& c : {Case{"g3", 0, false}, Case{"g3:2d", 1, false},
                              Case{"g3:fill", 0, true}, Case{"g4", -1, false}}) {
            const std::string coded_path = stem + "-" + c.compression + ".tif";
            // Asking for far more rows per strip than the image has puts all 40 in a single strip,
            // so its bytes can be decoded as one stream.
            Testing::RunTool(std::string("tiffcp -r 100000 -c ") + c.compression + " " + stem +
                             ".tif " + coded_path);
            const Bytes strip = Testing::TiffImageData(coded_path);
            Params p;
            p.k = c.k;
            // Group 3 strips carry EOLs, Group 4 strips do not.
            p.end_of_line = c.k >= 0;
            p.encoded_byte_align = c.encoded_byte_align;
            p.columns = static_cast<std::int32_t>(width);
            p.rows = static_cast<std::int32_t>(height);
            WarningRecorder warnings;
            const Bytes ours = Join(DecodeRows(strip, p));
            // Here black_is_1 stays false, so white comes out as 1 and has to be inverted to match
            // the bitmap, where 1 is black.
            EXPECT_EQ(Masked(Inverted(ours), width), rows) << c.compression << " " << width;
            EXPECT_TRUE(warnings.Get().empty()) << c.compression;
            const std::string entries =
                "/Width " + std::to_string(width) + " /Height " + std::to_string(height) +
                " /BitsPerComponent 1 /ColorSpace /DeviceGray /Filter /CCITTFaxDecode "
                "/DecodeParms << /K " +
                std::to_string(c.k) + " /Columns " + std::to_string(width) + " /Rows " +
                std::to_string(height) + (p.end_of_line ? " /EndOfLine true" : "") +
                (c.encoded_byte_align ? " /EncodedByteAlign true" : "") + " >>";
            const Testing::PnmImage image =
                Testing::PdfimagesImage(Testing::OneImagePdf(entries, strip));
            EXPECT_EQ(Masked(image.data, width), Masked(Inverted(ours), width)) << c.compression;
        }
    }
}

}  // namespace
}  // namespace Filters
}  // namespace qel
