/*
 * Checks the PostScript calculator code that turns the tints of an NChannel space into CMYK, at
 * three levels: its exact text, its evaluation as a PDF function, and a page rendered by mutool. A
 * stub transform stands in for the colour engine, so the expected inks are known numbers and the
 * Lab encoding passed to it can be inspected. The rendering test puts the same code into a PDF,
 * then compares the first pixel with the library's own conversion of the same tints; it is skipped
 * where mutool cannot be run.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "CMS/ColorTransform.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Color/ColorSpaceImpl.h"
#include "PDF/Color/TintTransform.h"
#include "PDF/Function/Function.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/PDFColor/ColorTestDoc.h"

namespace qel {
namespace PDF {
namespace Color {
namespace {

// A Lab to CMYK transform that gives one colour and keeps the input it was handed.
class FixedTransform : public CMS::ColorTransform {
public:
    // Four values are expected, since TransformColor copies the whole vector to the caller's
    // output.
    explicit FixedTransform(std::vector<double> cmyk) : m_cmyk(std::move(cmyk)) {}
    // The buffer form writes nothing; these tests read the single-colour path.
    void TransformBuffer(const std::uint8_t*, std::size_t, std::uint8_t*) const override {}
    void TransformColor(const double* in, double* out) const override {
        m_in.assign(in, in + 3);
        std::copy(m_cmyk.begin(), m_cmyk.end(), out);
    }

    std::vector<double> m_cmyk;
    // Mutable because TransformColor is const; each call replaces the previous input.
    mutable std::vector<double> m_in;
};

std::string StreamData(const SDF::Obj& stream) {
    // The filter has to outlive the reader, which is given a bare pointer to it.
    std::unique_ptr<Filters::Filter> data = stream.GetDecodedStream();
    Filters::FilterReader reader(data.get());
    std::string text;
    char buffer[256];
    std::uint32_t got;
    while ((got = reader.Read(buffer, sizeof buffer)) > 0) {
        // Appending by count keeps zero bytes and ignores what an earlier read left in the buffer.
        text.append(buffer, got);
    }
    return text;
}

using NChannelTintTransformTest = ColorDocTest;

TEST_F(NChannelTintTransformTest, WritesTheCodeOfOneLabChannel) {
    const FixedTransform transform({0.2, 0, 0.5, 0});
    TintChannel channel;
    channel.has_lab = true;
    channel.l = 50;
    channel.a = 0;
    channel.b = 64;
    // The four zeros are the running C, M, Y and K above the tint. Each new sum pushes the tint
    // one place deeper, hence 5, 6, 7 and 8 index, while 4 index keeps finding the matching old
    // sum. The roll by -4 brings the old sums to the top to be popped, and the last roll does the
    // same for the tint. A tint of 0.5 leaves 0.1 0 0.25 0.
    EXPECT_EQ(
        "{0 0 0 0 0.2 5 index mul 4 index add 0 6 index mul 4 index add 0.5 7 index mul 4 index "
        "add 0 8 index mul 4 index add 8 -4 roll pop pop pop pop 5 -1 roll pop}",
        WriteNChannelTintCode({channel}, &transform));
    // Lab is handed over scaled to 0..1: L is 50 / 100, a is (0 + 128) / 256 and b is (64 + 128) /
    // 256.
    EXPECT_EQ((std::vector<double>{0.5, 0.5, 0.75}), transform.m_in);
    // Without a transform the Lab channel adds nothing.
    EXPECT_EQ("{0 0 0 0 5 -1 roll pop}", WriteNChannelTintCode({channel}, nullptr));
}

TEST_F(NChannelTintTransformTest, WrittenFunctionAddsTheProcessComponents) {
    Open({});
    // Channels 0 and 1 are cyan and magenta; channel 4 (past the process ones) adds nothing.
    SDF::Obj* const stream =
        CreateNChannelTintTransform(*m_doc, std::vector<TintChannel>(5), nullptr);
    ASSERT_TRUE(stream->IsIndirect());
    // Each of the five tints and four inks takes a lower and an upper bound.
    EXPECT_EQ(10u, stream->Get(SDF::Name("Domain")).Value()->Size());
    EXPECT_EQ(8u, stream->Get(SDF::Name("Range")).Value()->Size());
    const Function function(stream);
    EXPECT_EQ(FunctionImpl::e_postscript, function.GetType());
    const double tints[5] = {0.3, 0.6, 0.7, 0.8, 0.9};
    // -1 lies outside the range of an ink, so an output left unwritten shows.
    double cmyk[4] = {-1, -1, -1, -1};
    function.Eval(tints, cmyk);
    for (int k = 0; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(tints[k], cmyk[k]) << k;
    }
    // The five tints lie below the four sums; rolling nine entries by -5 lifts the tints to the
    // top, where five pops drop them.
    EXPECT_NE(std::string::npos, StreamData(*stream).find("9 -5 roll pop pop pop pop pop}"));
}

// A page filled through an NChannel space whose tint transform is the written code renders,
// in an independent reader, with the CMYK that our conversion gives.
TEST_F(NChannelTintTransformTest, RenderedPageShowsTheConvertedColour) {
    std::string output;
    if (Testing::RunCommand("mutool -v", output) != 0) {
        GTEST_SKIP() << "mutool is not installed";
    }
    const FixedTransform transform({0.2, 0, 0.5, 0});
    std::vector<TintChannel> channels(2);
    // The Lab values can stay at their defaults, as the stub answers every input with the same
    // colour. Channel 1 has no Lab colour and so counts as magenta.
    channels[0].has_lab = true;
    const std::string code = WriteNChannelTintCode(channels, &transform);
    const std::string content = "/CS0 cs 0.5 0.4 scn 0 0 10 10 re f";
    const std::string pdf = TestSupport::MakePdf(
        {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
         {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
         {3,
          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Contents 4 0 R /Resources << "
          "/ColorSpace << /CS0 6 0 R >> >> >>"},
         {4, StreamText("", content)},
         {5, StreamText("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1]", code)},
         {6, "[/DeviceN [/Spot1 /Spot2] /DeviceCMYK 5 0 R << /Subtype /NChannel >>]"}},
        "/Root 1 0 R");
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir());
    const std::filesystem::path pdf_path = folder / "nchannel-tint.pdf";
    const std::filesystem::path pam_path = folder / "nchannel-tint.pam";
    // The temporary stream closes at the end of the statement, so the file is complete before
    // mutool opens it.
    std::ofstream(pdf_path, std::ios::binary) << pdf;
    output.clear();
    ASSERT_EQ(0, Testing::RunCommand("mutool draw -q -r 72 -c cmyk -o '" + pam_path.string() +
                                         "' '" + pdf_path.string() + "'",
                                     output))
        << output;
    std::ifstream pam(pam_path, std::ios::binary);
    const std::string image((std::istreambuf_iterator<char>(pam)),
                            std::istreambuf_iterator<char>());
    // A PAM header is text that ends with this 7-character line; the samples follow at once.
    const std::size_t header_end = image.find("ENDHDR\n");
    ASSERT_NE(std::string::npos, header_end);
    // Four channels mean CMYK without alpha, which the pixel comparison relies on.
    ASSERT_NE(std::string::npos, image.find("DEPTH 4"));
    ASSERT_GE(image.size(), header_end + 7 + 4);
    const std::uint8_t* const pixel =
        reinterpret_cast<const std::uint8_t*>(image.data() + header_end + 7);

    m_doc = TestSupport::OpenDoc(pdf, false);
    const ColorSpace space(ColorSpaceImpl::Create(m_doc->GetEntryOrNull(6)).release());
    ColorComponents cmyk(0, 0, 0, 0);
    space.Convert2CMYK(Colour({0.5, 0.4}), cmyk);
    // Cyan and yellow from the Lab channel's half tint, magenta from channel 1.
    ExpectNear({0.1, 0.4, 0.25, 0}, cmyk, 1e-9);
    // The tolerance of 1.5 steps allows for rounding to bytes: cyan 0.1 is 25.5.
    for (std::uint32_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(cmyk.GetAt(k) * 255, pixel[k], 1.5) << "component " << k;
    }
    std::filesystem::remove(pdf_path);
    std::filesystem::remove(pam_path);
}

}  // namespace
}  // namespace Color
}  // namespace PDF
}  // namespace qel
