/*
 * Builds small PDF documents around one encoded stream, decodes it through the filter chain and
 * compares the result with bytes worked out by hand or by an encoder. Tests that need a whole
 * document go through StreamFile, which ends in GetDecodedStreamHlp; tests of a single step call
 * StreamCreateDecodeFilter or StreamCreatePredictorFilter on bytes held in memory by Source.
 * Warnings are checked through a recorder set up before decoding, since a chain may warn and still
 * deliver data. The JPX and DCT tests also run the cjpeg and opj_compress commands, which have to
 * be installed.
 */
#include "SDF/DecodeChain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DocTestSupport.h"
#include "DocumentServicesTestSupport.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/FilterReader.h"
#include "Filters/JPXEncode.h"
#include "ObjTestSupport.h"
#include "ParserTestSupport.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/DocumentServices.h"
#include "SDF/Name.h"
#include "SDF/Number.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace SDF {
namespace {

using testing::CaughtException;
using testing::Deflate;
using testing::ReadAll;
using testing::ShiftingSecurityHandler;
using testing::TestPDF;
using TestSupport::WarningRecorder;

std::string Hex(const std::string& data) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : data) {
        // The cast comes before the shift because char may be signed: a byte such as 0xFF would
        // otherwise give a negative index into digits. "a" (0x61) becomes "61", and the closing
        // ">" is the end mark of the hex format.
        out += digits[static_cast<std::uint8_t>(c) >> 4];
        out += digits[static_cast<std::uint8_t>(c) & 15];
    }
    return out + ">";
}

// The ASCII85 form of data whose length is a multiple of 4 and holds no zero group.
std::string ASCII85(const std::string& data) {
    std::string out;
    for (std::size_t i = 0; i < data.size(); i += 4) {
        std::uint32_t value = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            value = value << 8 | static_cast<std::uint8_t>(data[i + k]);
        }
        char group[5];
        // The remainder yields the last base-85 digit first, so the group is filled from its end.
        // "abcd" is 0x61626364 = 1633837924, whose digits are 31, 25, 36, 62, 54; added to '!'
        // they read "@:E_W".
        for (int k = 4; k >= 0; --k) {
            group[k] = static_cast<char>('!' + value % 85);
            value /= 85;
        }
        out.append(group, 5);
    }
    return out + "~>";
}

// A document with stream object 5: the dictionary entries between "<<" and ">>" (Length
// is added) and the raw data.
class StreamFile {
public:
    // `object_6`: the definition of another object of the file, when not empty.
    StreamFile(const std::string& entries, const std::string& data,
               ShiftingSecurityHandler* handler = nullptr, const std::string& object_6 = "") {
        // Length is taken from the data itself, so binary data with zero bytes or line ends is
        // read back whole.
        m_pdf.Define(5, "5 0 obj << " + entries + " /Length " + std::to_string(data.size()) +
                            " >>\nstream\n" + data + "\nendstream endobj\n");
        if (!object_6.empty()) {
            m_pdf.Define(6, object_6);
        }
        // Both objects have to be defined before the document is opened, and the security handler
        // is set after that, on the opened document.
        m_pdf.Open();
        if (handler != nullptr) {
            // The handler passes into a unique_ptr here, so callers hand over a plain new object
            // and must not delete it.
            m_pdf.Impl().SetInputSecurityHandler(std::unique_ptr<SecurityHandler>(handler));
        }
    }

    Obj& Stream() { return *m_pdf.Impl().GetXRef().GetEntry(5)->GetRefObj(); }
    // Builds a new chain on each call, so one StreamFile can be decoded again after the
    // surroundings change, as the JPX test does once its lookup is installed. With skip_last the
    // last filter of the list is not applied.
    std::string Decoded(bool skip_last = false) {
        const std::unique_ptr<Filters::Filter> chain = GetDecodedStreamHlp(Stream(), skip_last);
        return ReadAll(*chain);
    }

private:
    TestPDF m_pdf;
};

std::unique_ptr<Filters::Filter> Source(const std::string& bytes) {
    // The filter receives just a pointer and a size, so the bytes are kept here until the program
    // ends. Each string sits behind its own unique_ptr: a short string may store its characters
    // inside the string object, and growing a vector of plain strings would then move them away
    // from under earlier filters.
    static std::vector<std::unique_ptr<std::string>> kept;
    kept.push_back(std::make_unique<std::string>(bytes));
    return std::make_unique<Filters::ExtBufInputFilter>(
        reinterpret_cast<const std::uint8_t*>(kept.back()->data()),
        static_cast<std::uint32_t>(kept.back()->size()));
}

// Three rows of five bytes, PNG-predicted: Sub, Up, None.
const std::string kRows = std::string("\x01\x01\x02\x03\x04\x05", 6) +
                          std::string("\x02\x01\x01\x01\x01\x01", 6) +
                          std::string("\x00\x09\x08\x07\x06\x05", 6);
// Sub adds the byte to the left: 1, 1+2=3, 3+3=6, 6+4=10, 10+5=15. Up adds the byte above: 1+1=2,
// 3+1=4, 6+1=7, 10+1=11, 15+1=16. None leaves the row as it is. The leading tag byte of each row
// is gone, so 18 bytes become 15.
const std::string kDecodedRows = std::string("\x01\x03\x06\x0a\x0f", 5) +
                                 std::string("\x02\x04\x07\x0b\x10", 5) +
                                 std::string("\x09\x08\x07\x06\x05", 5);

TEST(DecodeChainTest, ParametersArePairedWithTheFilterList) {
    {
        // The null holds the place of AHx, so that the predictor entries reach the second filter.
        // Paired the wrong way round, the rows would come out with their tag bytes still in.
        StreamFile file("/Filter [/AHx /Fl] /DecodeParms [null << /Predictor 12 /Columns 5 >>]",
                        Hex(Deflate(kRows)));
        WarningRecorder warnings;
        EXPECT_EQ(kDecodedRows, file.Decoded());
        EXPECT_TRUE(warnings.Messages().empty());
    }
    {
        // A dictionary next to a list: no parameters for any filter, and a warning.
        StreamFile file("/Filter [/A85 /Fl] /DecodeParms << /Predictor 12 >>",
                        ASCII85(Deflate("parameters")));
        WarningRecorder warnings;
        EXPECT_EQ("parameters", file.Decoded());
        EXPECT_EQ(std::vector<std::string>{"Decode parameters do not match filter list"},
                  warnings.Messages());
    }
    {
        // A list next to a single name: the name gets no parameters.
        StreamFile file("/Filter /Fl /DecodeParms [<< /Predictor 12 >>]", Deflate(kRows));
        // Equality with kRows, tag bytes included, shows that Predictor 12 was not applied.
        EXPECT_EQ(kRows, file.Decoded());
    }
    {
        // A shorter list leaves the remaining filters without parameters.
        StreamFile file("/Filter [/AHx /Fl] /DecodeParms [null]", Hex(Deflate(kRows)));
        WarningRecorder warnings;
        EXPECT_EQ(kRows, file.Decoded());
        EXPECT_EQ(1u, warnings.Messages().size());
    }
    {
        StreamFile file("/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 5 >>",
                        Deflate(kRows));
        EXPECT_EQ(kDecodedRows, file.Decoded());
    }
    {
        // Without a Filter entry the chain hands on the stored bytes.
        StreamFile file("", "raw bytes");
        EXPECT_EQ("raw bytes", file.Decoded());
    }
}

TEST(DecodeChainTest, SkipLastLeavesTheLastEncoding) {
    // Not a decodable JPEG, just its first two bytes and some text: the test can pass only if the
    // DCT step is really left out.
    const std::string jpeg = "\xFF\xD8 not decoded";
    StreamFile list("/Filter [/Fl /DCT]", Deflate(jpeg));
    EXPECT_EQ(jpeg, list.Decoded(true));
    StreamFile single("/Filter /DCT", jpeg);
    EXPECT_EQ(jpeg, single.Decoded(true));
    // A list of one filter has nothing left once its last is skipped, so the result is the
    // compressed data itself.
    StreamFile flate("/Filter [/Fl]", Deflate(jpeg));
    EXPECT_EQ(Deflate(jpeg), flate.Decoded(true));
}

TEST(DecodeChainTest, EachNameMakesItsDecoder) {
    const struct {
        const char* name;
        const char* filter;
    } cases[] = {
        {"FlateDecode", "FlateDecode"}, {"Fl", "FlateDecode"},
        {"_qelLZMA", "LZMADecode"},     {"ASCII85Decode", "ASCII85Decode"},
        {"A85", "ASCII85Decode"},       {"ASCIIHexDecode", "ASCIIHexDecode"},
        {"AHx", "ASCIIHexDecode"},      {"RunLengthDecode", "RunLengthDecode"},
        {"RL", "RunLengthDecode"},      {"LZWDecode", "LZWDecode"},
        {"LZW", "LZWDecode"},           {"DCTDecode", "DCTDecode"},
        {"DCT", "DCTDecode"},           {"CCITTFaxDecode", "CCITTFaxDecode"},
        {"CCF", "CCITTFaxDecode"},      {"JBIG2Decode", "JBIG2Decode"},
    };
    // (JPXDecode reads its data when it is made: the JPX tests below.)
    for (const auto& c : cases) {
        // Each round needs a new source, because the factory takes the filter out of the variable
        // passed to it.
        std::unique_ptr<Filters::Filter> input = Source("x");
        const std::unique_ptr<Filters::Filter> made =
            StreamCreateDecodeFilter(Name(c.name), nullptr, input, nullptr);
        EXPECT_STREQ(c.filter, made->GetName()) << c.name;
        // The input goes in by reference and is empty afterwards: the new decoder owns it, and a
        // caller must not read from it any more.
        EXPECT_EQ(nullptr, input) << c.name;
    }

    // Names match exactly: case counts, and "Flate" or "JPX" are not accepted as short forms. The
    // empty name is refused in the same way.
    for (const char* name : {"flatedecode", "FLATEDECODE", "Flate", "JPX", ""}) {
        std::unique_ptr<Filters::Filter> input = Source("x");
        const Common::Exception e =
            CaughtException([&] { StreamCreateDecodeFilter(Name(name), nullptr, input, nullptr); });
        EXPECT_STREQ("Unknown filter", e.GetMessage()) << name;
        EXPECT_EQ("StreamCreateDecodeFilter", e.GetFunction());
    }
    // A number in the place of the filter name fails in the object's own GetName, before the name
    // can be compared, hence the different message.
    std::unique_ptr<Filters::Filter> input = Source("x");
    EXPECT_STREQ("GetName() can't be invoked on Obj of this type.",
                 CaughtException([&] {
                     StreamCreateDecodeFilter(Number(1), nullptr, input, nullptr);
                 }).GetMessage());
}

// Group 4 code of three white rows: three V0 codes.
const std::string kThreeWhiteRows = "\xE0";

// K -1 selects Group 4 coding. In that coding V0 is the single bit 1, so the byte 0xE0 (1110 0000)
// is three rows that each repeat the white line assumed above the first; the five zero bits fill
// up the byte.
TEST(DecodeChainTest, CCITTTakesColumnsAndRowsFromTheImageToo) {
    {
        // A negative Columns gives way to the image's Width.
        StreamFile file("/Filter /CCF /DecodeParms << /K -1 /Columns -1 >> /Width 100",
                        kThreeWhiteRows);
        // A row of 100 pixels takes 13 bytes, as 12 bytes hold just 96 pixels.
        EXPECT_EQ(3u * 13, file.Decoded().size());
    }
    // Width can't help when it is missing, negative itself or not a number. The negative Columns
    // then stands and is refused; a Width of the wrong type gives no type error of its own.
    for (const char* entries : {"/Filter /CCF /DecodeParms << /K -1 /Columns -1 >>",
                                "/Filter /CCF /DecodeParms << /K -1 /Columns -8 >> /Width -20",
                                "/Filter /CCF /DecodeParms << /K -1 /Columns -1 >> /Width /Wide"}) {
        StreamFile file(entries, kThreeWhiteRows);
        const Common::Exception e = CaughtException([&] { file.Decoded(); });
        EXPECT_STREQ("CCITTFaxDecode Columns is negative", e.GetMessage()) << entries;
        EXPECT_EQ("Columns >= 0", e.GetCondition());
    }
    {
        // Rows is raised to the image's Height; the rows missing from the data repeat the last.
        StreamFile file("/Filter /CCF /DecodeParms << /K -1 /Columns 12 /Rows 2 >> /Height 5",
                        kThreeWhiteRows);
        WarningRecorder warnings;
        // Twelve columns fill two bytes per row, and white is stored as 1 bits, the four padding
        // bits included. Height 5 wins over Rows 2; three rows come from the data and two more
        // copy the third.
        EXPECT_EQ(std::string(5 * 2, '\xFF'), file.Decoded());
        EXPECT_EQ(std::vector<std::string>{"CCITTFaxDecode Columns not a multiple of 8"},
                  warnings.Messages());
    }
    {
        // Without Rows the Height does not count.
        StreamFile file("/Filter /CCF /DecodeParms << /K -1 /Columns 16 >> /Height 5",
                        kThreeWhiteRows);
        // Height 5 would give 10 bytes if it counted; the three coded rows of 16 pixels give 6.
        EXPECT_EQ(3u * 2, file.Decoded().size());
    }
    {
        StreamFile file("/Filter /CCF /DecodeParms << /K -1 /Columns 8 /BlackIs1 true >>",
                        kThreeWhiteRows);
        // BlackIs1 turns the meaning of the bits round, so a white row of eight pixels is 0x00
        // instead of 0xFF.
        EXPECT_EQ(std::string(3, '\0'), file.Decoded());
    }
    {
        // A value of the wrong type is an error here, not a reason to fall back to the default.
        StreamFile file("/Filter /CCF /DecodeParms << /K -1 /BlackIs1 /Yes >>", kThreeWhiteRows);
        EXPECT_STREQ("GetBool() can't be invoked on Obj of this type.",
                     CaughtException([&] { file.Decoded(); }).GetMessage());
    }
}

TEST(DecodeChainTest, DCTTakesTheColorTransform) {
    // A JFIF JPEG of red by cjpeg: YCbCr (76, 85, 255) inside.
    const TestSupport::TempFolder scratch_folder;
    const std::string ppm_path = scratch_folder.At("decode-chain-red.ppm");
    const std::string jpeg_path = scratch_folder.At("decode-chain-red.jpg");
    {
        // The inner block closes the file, and with it writes out what is buffered, before cjpeg
        // reads it. The header announces 16 x 16 pixels with a maximum of 255, followed by 256
        // binary RGB triples.
        std::ofstream ppm(ppm_path, std::ios::binary);
        ppm << "P6\n16 16\n255\n";
        for (int i = 0; i < 256; ++i) {
            ppm << '\xFF' << '\0' << '\0';
        }
    }
    std::string output;
    // A command that fails or is not installed ends the test here, with its output in the message,
    // since the checks below would have no image to work on.
    ASSERT_EQ(0, qel::Testing::RunCommand("cjpeg -outfile " + jpeg_path + " " + ppm_path, output))
        << output;
    std::ifstream in(jpeg_path, std::ios::binary);
    const std::string jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(ppm_path.c_str());
    std::remove(jpeg_path.c_str());

    StreamFile converted("/Filter /DCT", jpeg);
    // ColorTransform 0 tells the decoder to leave the stored components as they are, so the same
    // JPEG comes out as YCbCr instead of RGB.
    StreamFile raw("/Filter /DCT /DecodeParms << /ColorTransform 0 >>", jpeg);
    const std::string rgb = converted.Decoded();
    const std::string ycc = raw.Decoded();
    ASSERT_EQ(16u * 16 * 3, rgb.size());
    ASSERT_EQ(rgb.size(), ycc.size());
    EXPECT_GT(static_cast<std::uint8_t>(rgb[0]), 250);
    EXPECT_LT(static_cast<std::uint8_t>(rgb[1]), 5);
    // For pure red, Y is 0.299 * 255 = 76 and Cb is 128 - 0.169 * 255 = 85. The margins allow for
    // the losses of JPEG coding.
    EXPECT_NEAR(76, static_cast<std::uint8_t>(ycc[0]), 3);
    EXPECT_NEAR(85, static_cast<std::uint8_t>(ycc[1]), 3);
}

std::string BigEndian32(std::uint32_t value) {
    // Each cast keeps the low eight bits of the shifted value, so 8 becomes the bytes 00 00 00 08.
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

// An embedded JBIG2 segment (no referred-to segments, page association in one byte).
std::string Jbig2Segment(std::uint32_t number, char type, char page, const std::string& data) {
    // The header is eleven bytes: the number, the type, the zero byte for no referred-to segments,
    // the page, and the data length. The braces build the middle part from single characters,
    // which keeps its zero byte; a C string would end there.
    return BigEndian32(number) + std::string{type, '\0', page} +
           BigEndian32(static_cast<std::uint32_t>(data.size())) + data;
}

TEST(DecodeChainTest, JBIG2TakesItsGlobalsAndTheImageSize) {
    // Globals: the page information of an 8 x 3 page; the page: an MMR region of three white
    // rows.
    const std::string info =
        Jbig2Segment(1, 48, 1, std::string("\0\0\0\x08\0\0\0\x03", 8) + std::string(11, '\0'));
    // Width 8 and height 3 come first, then nine zero bytes for the position and the way of
    // combining, then the flag byte that selects MMR. MMR is the Group 4 coding, so the fax rows
    // from above serve here too.
    const std::string region = Jbig2Segment(
        2, 38, 1,
        std::string("\0\0\0\x08\0\0\0\x03", 8) + std::string(9, '\0') + "\x01" + kThreeWhiteRows);
    // The explicit lengths matter: the segment is full of zero bytes and goes into the object
    // through its size.
    const std::string globals = "6 0 obj << /Length " + std::to_string(info.size()) +
                                " >>\nstream\n" + info + "\nendstream endobj\n";
    StreamFile file(
        "/Filter /JBIG2Decode /DecodeParms << /JBIG2Globals 6 0 R >> /Width 8 "
        "/Height 3",
        region, nullptr, globals);
    // Eight pixels make one byte per row, and white comes out as set bits. The page size is found
    // in the globals alone, so this result needs object 6 to have been read.
    EXPECT_EQ(std::string(3, '\xFF'), file.Decoded());

    // Globals whose own decoding names them again take no globals there.
    const std::string looping =
        "6 0 obj << /Filter /JBIG2Decode /DecodeParms << /JBIG2Globals "
        "6 0 R >> /Length 1 >>\nstream\nx\nendstream endobj\n";
    StreamFile loop(
        "/Filter /JBIG2Decode /DecodeParms << /JBIG2Globals 6 0 R >> /Width 8 "
        "/Height 3",
        region, nullptr, looping);
    // Object 6 names itself as its globals, so following the reference each time would never end.
    // Its data, the single byte "x", is shorter than a segment header, and the decoding stops with
    // an ordinary error.
    EXPECT_STREQ("An error occurred while decoding JBIG2 stream",
                 CaughtException([&] { loop.Decoded(); }).GetMessage());
}

// The image colour the JPX test's lookup service answers, and the image it was asked about.
ImageColorSpaceInfo g_image_colour;
// The lookup is installed as a plain function with no state of its own, so these globals carry its
// answer in and its question out. The pointer is compared by address and not followed.
const Obj* g_image_asked = nullptr;

ImageColorSpaceInfo LookUpImageColour(Obj& image) {
    g_image_asked = &image;
    return g_image_colour;
}

// What a file written by a command holds; the file is removed.
std::string CommandOutput(const std::string& command, const std::string& path) {
    std::string output;
    // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
    // After a failed command the test goes on with whatever could be read, perhaps nothing.
    EXPECT_EQ(0, qel::Testing::RunCommand(command, output)) << output;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    return bytes;
}

TEST(DecodeChainTest, JPXTakesTheComponentsOfTheImagesColourSpace) {
    std::string grey;
    for (int i = 0; i < 40 * 36; ++i) {
        // The cast keeps the low eight bits, so the pattern wraps: sample 36 is 252 and sample 37
        // is 259 - 256 = 3.
        grey += static_cast<char>(i * 7);
    }
    Filters::ExtBufInputFilter rows(reinterpret_cast<const std::uint8_t*>(grey.data()),
                                    static_cast<std::uint32_t>(grey.size()));
    // The reader works on rows, which in turn points into grey, so both have to stay alive and
    // unchanged until the encoded data has been read.
    Filters::FilterReader reader(&rows);
    const std::string jp2 = ReadAll(*Filters::JPXEncodeRows(reader, 40, 36, 40, 1, 1, true));
    std::string grey_as_rgb;
    for (const char v : grey) {
        grey_as_rgb += std::string(3, v);
    }

    // Without the lookup the components are unknown, and the composed image comes as RGB; with
    // it, the one grey component of the image's colour space.
    StreamFile file("/Filter /JPXDecode /Width 40 /Height 36", jp2);
    EXPECT_EQ(grey_as_rgb, file.Decoded());
    // Called directly without an image object there is nothing to ask about, and the result is RGB
    // as well.
    std::unique_ptr<Filters::Filter> input = Source(jp2);
    EXPECT_EQ(grey_as_rgb,
              ReadAll(*StreamCreateDecodeFilter(Name("JPXDecode"), nullptr, input, nullptr)));
    DocumentServices services;
    // The lookup stays in place for the rest of the test; later cases change its answer through
    // g_image_colour.
    services.m_get_image_color_space = &LookUpImageColour;
    const testing::ScopedDocumentServices installed(services);
    g_image_colour = {1, false};
    // The same StreamFile gave RGB above, so the lookup is consulted when a chain is made and not
    // when the document is opened.
    EXPECT_EQ(grey, file.Decoded());
    // The lookup has to receive the image stream itself, the one object from which a colour space
    // could be read.
    EXPECT_EQ(&file.Stream(), g_image_asked);

    // 4-bit samples are widened to 8 bits when BitsPerComponent says 4, except the indexes of an
    // Indexed image without Decode.
    const TestSupport::TempFolder scratch_folder;
    const std::string raw_path = scratch_folder.At("decode-chain-4-bits.raw");
    const std::string j2k_path = scratch_folder.At("decode-chain-4-bits.j2k");
    std::string samples;
    for (int i = 0; i < 40 * 36; ++i) {
        // One 4-bit sample per byte, with values 0 to 15 in turn.
        samples += static_cast<char>(i % 16);
    }
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before opj_compress opens it.
    std::ofstream(raw_path, std::ios::binary) << samples;
    const std::string j2k = CommandOutput(
        "opj_compress -i " + raw_path + " -o " + j2k_path + " -F 40,36,1,4,u -n 2", j2k_path);
    std::remove(raw_path.c_str());
    std::string widened;
    for (const char v : samples) {
        // Each 4-bit value goes to the top of its range of 16: 0 becomes 15, 1 becomes 31 and 15
        // becomes 255.
        widened += static_cast<char>(16 * (v + 1) - 1);
    }
    const struct {
        const char* entries;
        bool indexed;
        // A reference, so the strings it names must outlive the table; both are locals declared
        // before it.
        const std::string& decoded;
    } cases[] = {
        {"/BitsPerComponent 4", false, widened},
        {"/BitsPerComponent 4", true, samples},
        {"/BitsPerComponent 4 /Decode [0 15]", true, widened},
    };
    for (const auto& c : cases) {
        // The answer has to be set before decoding. Indexes of an Indexed image select palette
        // entries, so widening 3 to 63 would pick another colour; a Decode array makes the filter
        // widen them all the same.
        g_image_colour = {1, c.indexed};
        StreamFile four_bits(std::string("/Filter /JPXDecode ") + c.entries, j2k);
        EXPECT_EQ(c.decoded, four_bits.Decoded()) << c.entries << " " << c.indexed;
    }
}

TEST(DecodeChainTest, UnknownNamesFailTheWholeChain) {
    // The first filter is valid and its data is sound hex, yet no partly decoded data comes back.
    StreamFile file("/Filter [/AHx /flatedecode]", Hex("abc"));
    EXPECT_STREQ("Unknown filter", CaughtException([&] { file.Decoded(); }).GetMessage());
    StreamFile not_a_name("/Filter [/AHx 3]", Hex("abc"));
    EXPECT_STREQ("GetName() can't be invoked on Obj of this type.",
                 CaughtException([&] { not_a_name.Decoded(); }).GetMessage());
    // Any other kind of "Filter" leaves the raw data.
    StreamFile number("/Filter 7", "abc");
    EXPECT_EQ("abc", number.Decoded());
}

TEST(DecodeChainTest, PredictorChoosesItsFilter) {
    // The number is cut to an integer before it is judged: 1.9 counts as 1 and means no
    // prediction, 2.7 counts as 2. Values from 10 to 15 share one PNG filter, as each row's tag
    // byte names its own method.
    const struct {
        double predictor;
        const char* filter;
    } cases[] = {
        {-1, nullptr},
        {0, nullptr},
        {1, nullptr},
        {1.9, nullptr},
        {2, "TIFFPredictorDecode"},
        {2.7, "TIFFPredictorDecode"},
        {10, "PNGPredictorDecode"},
        {12, "PNGPredictorDecode"},
        {15, "PNGPredictorDecode"},
    };
    for (const auto& c : cases) {
        Dict parms;
        parms.PutNumber("Predictor", c.predictor);
        std::unique_ptr<Filters::Filter> input = Source("x");
        // Taken before the move, to show that without prediction the very same filter object comes
        // back, with nothing wrapped round it.
        Filters::Filter* raw = input.get();
        const std::unique_ptr<Filters::Filter> made =
            StreamCreatePredictorFilter(parms, std::move(input));
        if (c.filter == nullptr) {
            EXPECT_EQ(raw, made.get()) << c.predictor;
        } else {
            EXPECT_STREQ(c.filter, made->GetName()) << c.predictor;
        }
    }
    // The neighbours of the accepted values, and one too large for a 32-bit integer, which must
    // not end up as an accepted value when converted.
    for (double predictor : {3.0, 9.0, 16.0, 1e12}) {
        Dict parms;
        parms.PutNumber("Predictor", predictor);
        const Common::Exception e =
            CaughtException([&] { StreamCreatePredictorFilter(parms, Source("x")); });
        EXPECT_STREQ("Unknown predictor function.", e.GetMessage()) << predictor;
        EXPECT_EQ("StreamCreatePredictorFilter", e.GetFunction());
    }
    Dict no_predictor;
    // Columns alone asks for no prediction.
    no_predictor.PutNumber("Columns", 5);
    std::unique_ptr<Filters::Filter> input = Source("x");
    Filters::Filter* raw = input.get();
    EXPECT_EQ(raw, StreamCreatePredictorFilter(no_predictor, std::move(input)).get());

    Dict wrong_kind;
    wrong_kind.PutName("Predictor", "Twelve");
    EXPECT_STREQ("GetNumber() can't be invoked on Obj of this type.",
                 CaughtException([&] {
                     StreamCreatePredictorFilter(wrong_kind, Source("x"));
                 }).GetMessage());

    // TIFF prediction with the Colors and BitsPerComponent given: two RGB pixels per row.
    StreamFile tiff("/Filter /Fl /DecodeParms << /Predictor 2 /Columns 2 /Colors 3 >>",
                    Deflate(std::string("\x0a\x14\x1e\x01\x02\x03", 6)));
    // Each component is added to the same one of the pixel before, three bytes back: 10+1=11,
    // 20+2=22, 30+3=33, in hex 0b 16 21. The samples are 8 bits wide without a BitsPerComponent
    // entry.
    EXPECT_EQ(std::string("\x0a\x14\x1e\x0b\x16\x21", 6), tiff.Decoded());
}

TEST(DecodeChainTest, AFreeUnloadedReferenceIsNoParameters) {
    testing::RecordingEntry free_parms(9, nullptr, nullptr, Indirect::e_free);
    std::unique_ptr<Filters::Filter> input = Source(Deflate(kRows));
    const std::unique_ptr<Filters::Filter> flate =
        StreamCreateDecodeFilter(Name("Fl"), &free_parms, input, nullptr);
    EXPECT_STREQ("FlateDecode", flate->GetName());
    EXPECT_EQ(kRows, ReadAll(*flate));
    // Finding out that the entry is free must not load it; the rows above come out unpredicted
    // because the reference counts as no parameters.
    EXPECT_FALSE(free_parms.IsLoaded());
}

TEST(DecodeChainTest, CryptReadsTheDataWithoutDecryption) {
    // The handler would shift every byte; the crypt filter takes the bytes as stored.
    StreamFile encrypted("/Filter [/Crypt /AHx] /DecodeParms [<< /Name /Identity >> null]",
                         Hex("plain"), new ShiftingSecurityHandler());
    EXPECT_EQ("plain", encrypted.Decoded());
    // The shift depends on the object, so the data is encrypted for number 5, generation 0, the
    // stream that StreamFile defines. Without a Crypt filter the handler undoes it before the hex
    // is decoded.
    StreamFile shifted("/Filter /AHx", ShiftingSecurityHandler::Encrypt(Hex("plain"), 5, 0),
                       new ShiftingSecurityHandler());
    EXPECT_EQ("plain", shifted.Decoded());

    StreamFile unencrypted("/Filter [/Crypt /AHx]", Hex("plain"));
    WarningRecorder warnings;
    EXPECT_EQ("plain", unencrypted.Decoded());
    // With no security handler there is nothing for Crypt to switch off: it is passed over with a
    // warning, and the filters after it still run.
    EXPECT_EQ(std::vector<std::string>{"Bad Crypt stm"}, warnings.Messages());
}

TEST(DecodeChainTest, OverlongFilterListsAreRefused) {
    std::string list;
    for (int i = 0; i < 1000; ++i) {
        list += "/AHx ";
    }
    // The data is just the end mark, valid hex for nothing, so the error comes from the thousand
    // filters and not from what they read.
    StreamFile file("/Filter [" + list + "]", ">");
    EXPECT_STREQ("Exceeds maximum nesting level",
                 CaughtException([&] { file.Decoded(); }).GetMessage());
}

}  // namespace
}  // namespace SDF
}  // namespace qel
