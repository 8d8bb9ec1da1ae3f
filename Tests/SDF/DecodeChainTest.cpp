#include "SDF/DecodeChain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DocTestSupport.h"
#include "Filters/ExtBufInputFilter.h"
#include "ObjTestSupport.h"
#include "ParserTestSupport.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Number.h"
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
    StreamFile(const std::string& entries, const std::string& data,
               ShiftingSecurityHandler* handler = nullptr) {
        m_pdf.Define(5, "5 0 obj << " + entries + " /Length " + std::to_string(data.size()) +
                            " >>\nstream\n" + data + "\nendstream endobj\n");
        m_pdf.Open();
        if (handler != nullptr) {
            m_pdf.Impl().SetInputSecurityHandler(std::unique_ptr<SecurityHandler>(handler));
        }
    }

    Obj& Stream() { return *m_pdf.Impl().GetXRef().GetEntry(5)->GetRefObj(); }
    std::string Decoded(bool skip_last = false) {
        const std::unique_ptr<Filters::Filter> chain = GetDecodedStreamHlp(Stream(), skip_last);
        return ReadAll(*chain);
    }

private:
    TestPDF m_pdf;
};

std::unique_ptr<Filters::Filter> Source(const std::string& bytes) {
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
const std::string kDecodedRows = std::string("\x01\x03\x06\x0a\x0f", 5) +
                                 std::string("\x02\x04\x07\x0b\x10", 5) +
                                 std::string("\x09\x08\x07\x06\x05", 5);

TEST(DecodeChainTest, ParametersArePairedWithTheFilterList) {
    {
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
        StreamFile file("", "raw bytes");
        EXPECT_EQ("raw bytes", file.Decoded());
    }
}

TEST(DecodeChainTest, SkipLastLeavesTheLastEncoding) {
    const std::string jpeg = "\xFF\xD8 not decoded";
    StreamFile list("/Filter [/Fl /DCT]", Deflate(jpeg));
    EXPECT_EQ(jpeg, list.Decoded(true));
    StreamFile single("/Filter /DCT", jpeg);
    EXPECT_EQ(jpeg, single.Decoded(true));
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
        {"LZW", "LZWDecode"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Filters::Filter> input = Source("x");
        const std::unique_ptr<Filters::Filter> made =
            StreamCreateDecodeFilter(Name(c.name), nullptr, input, nullptr);
        EXPECT_STREQ(c.filter, made->GetName()) << c.name;
        EXPECT_EQ(nullptr, input) << c.name;
    }

    for (const char* name : {"flatedecode", "FLATEDECODE", "Flate", "JPX", ""}) {
        std::unique_ptr<Filters::Filter> input = Source("x");
        const Common::Exception e =
            CaughtException([&] { StreamCreateDecodeFilter(Name(name), nullptr, input, nullptr); });
        EXPECT_STREQ("Unknown filter", e.GetMessage()) << name;
        EXPECT_EQ("StreamCreateDecodeFilter", e.GetFunction());
    }
    // The PDF filters whose decoders are still missing are named as such.
    for (const char* name :
         {"DCTDecode", "DCT", "CCITTFaxDecode", "CCF", "JBIG2Decode", "JPXDecode"}) {
        std::unique_ptr<Filters::Filter> input = Source("x");
        const std::string message =
            CaughtException([&] {
                StreamCreateDecodeFilter(Name(name), nullptr, input, nullptr);
            }).GetMessage();
        EXPECT_NE(std::string::npos, message.find("is not supported yet")) << name;
    }

    std::unique_ptr<Filters::Filter> input = Source("x");
    EXPECT_STREQ("GetName() can't be invoked on Obj of this type.",
                 CaughtException([&] {
                     StreamCreateDecodeFilter(Number(1), nullptr, input, nullptr);
                 }).GetMessage());
}

TEST(DecodeChainTest, UnknownNamesFailTheWholeChain) {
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
        Filters::Filter* raw = input.get();
        const std::unique_ptr<Filters::Filter> made =
            StreamCreatePredictorFilter(parms, std::move(input));
        if (c.filter == nullptr) {
            EXPECT_EQ(raw, made.get()) << c.predictor;
        } else {
            EXPECT_STREQ(c.filter, made->GetName()) << c.predictor;
        }
    }
    for (double predictor : {3.0, 9.0, 16.0, 1e12}) {
        Dict parms;
        parms.PutNumber("Predictor", predictor);
        const Common::Exception e =
            CaughtException([&] { StreamCreatePredictorFilter(parms, Source("x")); });
        EXPECT_STREQ("Unknown predictor function.", e.GetMessage()) << predictor;
        EXPECT_EQ("StreamCreatePredictorFilter", e.GetFunction());
    }
    Dict no_predictor;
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
    EXPECT_EQ(std::string("\x0a\x14\x1e\x0b\x16\x21", 6), tiff.Decoded());
}

TEST(DecodeChainTest, AFreeUnloadedReferenceIsNoParameters) {
    testing::RecordingEntry free_parms(9, nullptr, nullptr, Indirect::e_free);
    std::unique_ptr<Filters::Filter> input = Source(Deflate(kRows));
    const std::unique_ptr<Filters::Filter> flate =
        StreamCreateDecodeFilter(Name("Fl"), &free_parms, input, nullptr);
    EXPECT_STREQ("FlateDecode", flate->GetName());
    EXPECT_EQ(kRows, ReadAll(*flate));
    EXPECT_FALSE(free_parms.IsLoaded());
}

TEST(DecodeChainTest, CryptReadsTheDataWithoutDecryption) {
    // The handler would shift every byte; the crypt filter takes the bytes as stored.
    StreamFile encrypted("/Filter [/Crypt /AHx] /DecodeParms [<< /Name /Identity >> null]",
                         Hex("plain"), new ShiftingSecurityHandler());
    EXPECT_EQ("plain", encrypted.Decoded());
    StreamFile shifted("/Filter /AHx", ShiftingSecurityHandler::Encrypt(Hex("plain"), 5, 0),
                       new ShiftingSecurityHandler());
    EXPECT_EQ("plain", shifted.Decoded());

    StreamFile unencrypted("/Filter [/Crypt /AHx]", Hex("plain"));
    WarningRecorder warnings;
    EXPECT_EQ("plain", unencrypted.Decoded());
    EXPECT_EQ(std::vector<std::string>{"Bad Crypt stm"}, warnings.Messages());
}

TEST(DecodeChainTest, OverlongFilterListsAreRefused) {
    std::string list;
    for (int i = 0; i < 1000; ++i) {
        list += "/AHx ";
    }
    StreamFile file("/Filter [" + list + "]", ">");
    EXPECT_STREQ("Exceeds maximum nesting level",
                 CaughtException([&] { file.Decoded(); }).GetMessage());
}

}  // namespace
}  // namespace SDF
}  // namespace qel
