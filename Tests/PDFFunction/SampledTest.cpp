/*
 * Checks sampled functions, which look their outputs up in a table held in the stream data. Each
 * test builds a small dictionary and table whose results can be worked out by hand, then evaluates
 * the function through Eval. An input is encoded to a table position, clipped there, interpolated
 * between neighbouring samples, decoded and clipped to the Range. Dictionary errors are expected
 * at construction, while a table longer than its data is accepted and reads as zeros past the end.
 */
#include "PDF/Function/Sampled.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Tests/PDFFunction/FunctionTestDoc.h"

namespace qel {
namespace PDF {
namespace {

using SampledTest = FunctionDocTest;

// One input over [0 1], five 8-bit samples 0 64 128 192 255.
std::string FiveSamples(const std::string& domain = "[0 1]", const std::string& more = "") {
    // The explicit length 5 is needed because the first sample is a zero byte, at which a plain C
    // string would end. The text in more lands behind /BitsPerSample 8, so it has to start with a
    // space or a slash.
    return StreamText(
        "/FunctionType 0 /Domain " + domain + " /Range [0 1] /Size [5] /BitsPerSample 8" + more,
        std::string("\x00\x40\x80\xC0\xFF", 5));
}

// For functions of one input and one output only, as Eval reads and writes through pointers to
// single doubles. The initial -1 lies outside the Range [0 1] used here, so an unwritten output
// can't pass for a result.
double Eval1(const Function& function, double x) {
    double out = -1;
    function.Eval(&x, &out);
    return out;
}

TEST_F(SampledTest, RefusesBadDictionaries) {
    struct Case {
        std::string entries;
        std::string error;
    };
    // Size needs one entry per input, so [2 1] is refused for one input although its product is
    // still 2. [5000 5000] asks for 25,000,000 samples, more than the 16,777,216 accepted in the
    // next test. Encode takes two numbers per input and Decode two per output. A missing
    // BitsPerSample and a value outside 1 to 32 give different errors.
    const Case cases[] = {
        {"/Domain [0 1] /Size [2] /BitsPerSample 8", "Sampled function is missing the range"},
        {"/Domain [0 1] /Range [0 1] /Size [2 2] /BitsPerSample 8",
         "The function has invalid sample size."},
        {"/Domain [0 1] /Range [0 1] /Size [0] /BitsPerSample 8",
         "The function has invalid sample size."},
        {"/Domain [0 1 0 1] /Range [0 1] /Size [5000 5000] /BitsPerSample 8",
         "The function has invalid sample size."},
        {"/Domain [0 1] /Range [0 1] /Size [2] /Encode [0] /BitsPerSample 8",
         "The function has invalid Encode array."},
        {"/Domain [0 1] /Range [0 1] /Size [2] /Decode [0 1 0 1] /BitsPerSample 8",
         "The function has invalid Decode array."},
        {"/Domain [0 1] /Range [0 1] /Size [2]",
         "The dictionary does not contain required key: BitsPerSample"},
        {"/Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 0",
         "BitsPerSample per sample is not valid."},
        {"/Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 33",
         "BitsPerSample per sample is not valid."},
        {"/Domain [0 1] /Range [0 1] /Size [2 1] /BitsPerSample 8",
         "The function has invalid sample size."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error, ErrorOf(StreamText("/FunctionType 0 " + c.entries, "\xFF\xFF")))
            << c.entries;
    }
    // 17 inputs of one sample each.
    std::string domain, size;
    // The table would hold just 1 sample, which the data supplies, so it is the number of inputs
    // that gets refused.
    for (int i = 0; i < 17; ++i) {
        domain += "0 1 ";
        size += "1 ";
    }
    EXPECT_EQ("The function has invalid sample size.",
              ErrorOf(StreamText("/FunctionType 0 /Domain [" + domain + "] /Range [0 1] /Size [" +
                                     size + "] /BitsPerSample 8",
                                 "\xFF")));
}

TEST_F(SampledTest, SamplesPastTheEndOfTheStreamAreZero) {
    // Size [4] of 8 bits over three bytes: the fourth sample reads as 0.
    const Function short_table(
        Single(StreamText("/FunctionType 0 /Domain [0 3] /Range [0 1] /Size [4] /BitsPerSample 8",
                          std::string("\x40\x80\xFF", 3))));
    // With Domain [0 3] and four samples the default Encode leaves x as the table position. At 2.5
    // the result is halfway between the last real sample, 1, and the missing one, 0.
    EXPECT_DOUBLE_EQ(0x40 / 255.0, Eval1(short_table, 0));
    EXPECT_DOUBLE_EQ(1, Eval1(short_table, 2));
    EXPECT_DOUBLE_EQ(0.5, Eval1(short_table, 2.5));
    EXPECT_DOUBLE_EQ(0, Eval1(short_table, 3));
    // A sample cut by the end of the data reads as 0 too; the largest table over one byte is
    // made without memory for its samples.
    const Function cut(Single(StreamText(
        "/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 16", "\xFF\xFF\xFF")));
    EXPECT_DOUBLE_EQ(1, Eval1(cut, 0));
    // One of this sample's two bytes is present, but it isn't used as a partial value: 0xFF00
    // would give nearly 1.
    EXPECT_DOUBLE_EQ(0, Eval1(cut, 1));
    const Function large(Single(StreamText(
        "/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [16777216] /BitsPerSample 8", "\xFF")));
    EXPECT_DOUBLE_EQ(1, Eval1(large, 0));
    // Position 0.5 * 16777215 lies far beyond the single byte of data.
    EXPECT_DOUBLE_EQ(0, Eval1(large, 0.5));
}

TEST_F(SampledTest, InputsAreNotClippedBeforeEncoding) {
    struct Case {
        std::string encode;
        double x;
        double y;
    };
    const Case cases[] = {
        {"", 0.25, 0.25},
        {"", -1, 0},
        {"", 7, 1},
        // e = (-1 - 0) * 0.5 + 0.5 = 0, not Encode's 0.5.
        {" /Encode [0.5 1]", -1, 0},
        {" /Encode [0.5 1]", 0, 0.5},
    };
    for (const Case& c : cases) {
        // The samples 0 and 255 decode to 0 and 1, so the output equals the encoded position after
        // clipping and shows directly how the input was encoded.
        const Function function(Single(StreamText(
            "/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8" + c.encode,
            std::string("\x00\xFF", 2))));
        EXPECT_DOUBLE_EQ(c.y, Eval1(function, c.x)) << c.encode << " at " << c.x;
    }
}

TEST_F(SampledTest, InterpolatesOverTheDefaultEncodeAndDecode) {
    const Function function(Single(FiveSamples()));
    EXPECT_EQ(FunctionImpl::e_sampled, function.GetType());
    struct Case {
        double x;
        double y;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 0.125 encodes to 0.125 * 4 = 0.5, midway between samples 0 and 64, hence 32. NaN compares
    // false with everything, so clipping by comparison alone could let it through to the table
    // index; it has to give 0.
    const Case cases[] = {
        {0, 0}, {1, 1}, {0.5, 128 / 255.0}, {0.125, 32 / 255.0}, {-3, 0}, {7, 1}, {nan, 0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(c.y, Eval1(function, c.x)) << c.x;
    }
    // A domain of zero width maps every input to Encode[0], the first sample.
    const Function flat(Single(FiveSamples("[0.5 0.5]")));
    EXPECT_DOUBLE_EQ(0, Eval1(flat, 0.7));
    // Decode onto another range, clipped to the Range.
    const Function decoded(Single(FiveSamples("[0 1]", " /Decode [1 0]")));
    EXPECT_DOUBLE_EQ(0, Eval1(decoded, 1));
    // The sample 128 decodes to 1 + 128/255 * (0 - 1), so the reversed Decode turns the ramp
    // around.
    EXPECT_DOUBLE_EQ(1 - 128 / 255.0, Eval1(decoded, 0.5));
}

TEST_F(SampledTest, OneBitAndTwoInputs) {
    // 0x40 is 01000000 in binary: samples are read from the high bit down, giving 0 and then 1.
    // Read from the low bit, both would be 0.
    const Function bits(Single(StreamText(
        "/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 1", "\x40")));
    EXPECT_DOUBLE_EQ(0, Eval1(bits, 0));
    EXPECT_DOUBLE_EQ(1, Eval1(bits, 1));
    // Input 0 varies fastest: (0,0) 0, (1,0) 1, (0,1) 1, (1,1) 0.
    const Function grid(Single(
        StreamText("/FunctionType 0 /Domain [0 1 0 1] /Range [0 1] /Size [2 2] /BitsPerSample 8",
                   std::string("\x00\xFF\xFF\x00", 4))));
    struct Case {
        double x0, x1, y;
    };
    // At (0.5, 0.5) the four corners weigh a quarter each: (0 + 1 + 1 + 0) / 4 = 0.5. At (0.25, 0)
    // only the first row counts: 0.75 * 0 + 0.25 * 1 = 0.25.
    for (const Case& c :
         {Case{1, 0, 1}, Case{0, 1, 1}, Case{1, 1, 0}, Case{0.5, 0.5, 0.5}, Case{0.25, 0, 0.25}}) {
        const double in[2] = {c.x0, c.x1};
        double out = -1;
        grid.Eval(in, &out);
        EXPECT_DOUBLE_EQ(c.y, out) << c.x0 << " " << c.x1;
    }
}

TEST_F(SampledTest, SixInputsHaveACache) {
    for (int inputs : {5, 6}) {
        std::string domain, size;
        for (int i = 0; i < inputs; ++i) {
            domain += "0 1 ";
            size += "2 ";
        }
        // Two samples per input make 2^inputs bytes, 32 or 64. They are all equal, so the result
        // is 128/255 whatever the interpolation weights.
        const std::string data(std::size_t{1} << inputs, '\x80');
        const Function function(
            Single(StreamText("/FunctionType 0 /Domain [" + domain + "] /Range [0 1] /Size [" +
                                  size + "] /BitsPerSample 8",
                              data)));
        const auto* const sampled = static_cast<const Funct::Sampled*>(function.GetImpl());
        EXPECT_EQ(inputs == 6, sampled->GetCache() != nullptr);
        const double in[6] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
        // The second pass repeats the same inputs, so the cache must still hold a single entry
        // afterwards.
        for (int pass = 0; pass < 2; ++pass) {
            double out = -1;
            function.Eval(in, &out);
            EXPECT_DOUBLE_EQ(128 / 255.0, out);
        }
        if (sampled->GetCache() != nullptr) {
            EXPECT_EQ(1u, sampled->GetCache()->GetEntryCount());
        }
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
