// Width and height ratios of a pair of fonts, recorded in the second font's descriptor and read
// back by GetFontScaling, and the averages of glyph-width records.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "PDF/Font/Font.h"
#include "PDF/Font/FontServices.h"
#include "PDF/Font/SubstitutionScaling.h"
#include "SDF/Array.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/PDFFont/FontTestDoc.h"

namespace qel {
namespace PDF {
namespace {

constexpr double kNone = -1;

// A simple TrueType font without program named `name`: every code from 65 to 122 `width` wide,
// with the ascent and cap height given (kNone: no /CapHeight; a negative ascent: no
// descriptor) and `extra` entries.
std::string SimpleFont(const std::string& name, double width, double ascent, double cap_height,
                       const std::string& extra = "") {
    std::string widths;
    for (int code = 65; code <= 122; ++code) {
        widths += std::to_string(width) + " ";
    }
    std::string descriptor;
    if (ascent >= 0) {
        descriptor = " /FontDescriptor << /Type /FontDescriptor /FontName /" + name +
                     " /Flags 32 /Ascent " + std::to_string(ascent) +
                     (cap_height != kNone ? " /CapHeight " + std::to_string(cap_height) : "") +
                     " >>";
    }
    return "<< /Type /Font /Subtype /TrueType /BaseFont /" + name +
           " /FirstChar 65 /LastChar 122 /Widths [" + widths + "]" + descriptor + " " + extra +
           " >>";
}

// A glyph-width record of 256 entries: `sample` at the letters, `other` at code 200.
std::string Record(double sample, double other) {
    std::string entries;
    for (int code = 0; code < 256; ++code) {
        const bool letter = (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
        entries += std::to_string(letter ? sample : (code == 200 ? other : 0)) + " ";
    }
    return "/__qelGlyphWidths [" + entries + "]";
}

// The ratios recorded in the descriptor of the font at 3 under the name "First", or none.
std::vector<double> Recorded(const testing::FontTestDoc& doc) {
    SDF::Obj* const descriptor = doc.Get(3)->FindObj(SDF::Name("FontDescriptor"));
    SDF::Obj* const table =
        descriptor != nullptr ? descriptor->FindObj(SDF::Name("__qelScaling")) : nullptr;
    SDF::Obj* const ratios = table != nullptr ? table->FindObj(SDF::Name("First")) : nullptr;
    std::vector<double> values;
    for (std::uint32_t i = 0; ratios != nullptr && i < ratios->Size(); ++i) {
        values.push_back(ratios->GetAt(i)->GetNumber());
    }
    return values;
}

TEST(SubstitutionScaling, RatiosOfThePair) {
    const struct {
        const char* what;
        std::string first;
        std::string second;
        std::vector<double> ratios;
    } cases[] = {
        {"equal metrics",
         SimpleFont("First", 500, 700, 650),
         SimpleFont("Second", 500, 700, 650),
         {1, 1}},
        {"ascents",
         SimpleFont("First", 600, 800, kNone),
         SimpleFont("Second", 300, 400, kNone),
         {2, 2}},
        {"one cap height",
         SimpleFont("First", 500, 800, 100),
         SimpleFont("Second", 500, 400, kNone),
         {1, 2}},
        {"both cap heights",
         SimpleFont("First", 500, 800, 700),
         SimpleFont("Second", 500, 800, 350),
         {1, 2}},
        {"a second height of 0",
         SimpleFont("First", 500, 700, 800),
         SimpleFont("Second", 500, 700, 0),
         {1, 1.6}},
        {"both records",
         SimpleFont("First", 500, 700, kNone, Record(400, 0)),
         SimpleFont("Second", 500, 700, kNone, Record(200, 0)),
         {2, 1}},
        {"one record",
         SimpleFont("First", 500, 700, kNone, Record(400, 0)),
         SimpleFont("Second", 250, 700, kNone),
         {2, 1}},
        // The second record's letters are all 0: its other entries are averaged.
        {"record without samples",
         SimpleFont("First", 500, 700, kNone, Record(400, 0)),
         SimpleFont("Second", 500, 700, kNone, Record(0, 100)),
         {4, 1}},
        // Nothing measured on one side: that ratio stays 1.
        {"no widths", SimpleFont("First", 0, 0, 0), SimpleFont("Second", 500, 700, 650), {1, 1}},
        {"no descriptor",
         SimpleFont("First", 500, -1, kNone),
         SimpleFont("Second", 500, 700, 650),
         {}},
    };
    for (const auto& c : cases) {
        testing::FontTestDoc doc;
        doc.Object(2, c.first).Object(3, c.second).Open();
        ComputeSubstitutionScaling(Font(doc.Get(2)), Font(doc.Get(3)));
        EXPECT_EQ(c.ratios, Recorded(doc)) << c.what;
    }
}

TEST(SubstitutionScaling, GetFontScalingReadsWhatWasRecorded) {
    testing::FontTestDoc doc;
    doc.Object(2, SimpleFont("First", 600, 800, kNone))
        .Object(3,
                "<< /Type /Font /Subtype /Type0 /BaseFont /Second /Encoding /Identity-H "
                "/DescendantFonts [4 0 R] >>")
        .Object(4,
                "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Second /DW 300 /FontDescriptor "
                "5 0 R /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
                ">>")
        .Object(5,
                "<< /Type /FontDescriptor /FontName /Second /Flags 32 /Ascent 400 "
                "/__qelScaling << /First [9 9] /Other [3 4] >> >>")
        .Open();
    const Font first(doc.Get(2));
    const Font second(doc.Get(3));
    ComputeSubstitutionScaling(first, second);
    // The earlier entry of the name is replaced; the other stays.
    EXPECT_EQ(std::make_pair(2.0, 2.0), GetFontScaling(first, second));
    const SDF::Obj* const table = doc.Get(5)->FindObj(SDF::Name("__qelScaling"));
    EXPECT_EQ(2u, table->Size());
    EXPECT_EQ(3, table->FindObj(SDF::Name("Other"))->GetAt(0)->GetNumber());
    EXPECT_EQ(nullptr, doc.Get(3)->FindObj(SDF::Name("__qelScaling")));
}

// A record whose entry at each code is `entry(code)`, for codes below `count`.
template <class tEntry>
std::string RecordArray(int count, tEntry entry) {
    std::string text = "[";
    for (int code = 0; code < count; ++code) {
        text += std::string(entry(code)) + " ";
    }
    return text + "]";
}

TEST(SubstitutionScaling, AverageOfARecord) {
    testing::FontTestDoc doc;
    doc.Object(2, RecordArray(
                      256,
                      [](int code) {
                          return code == 'a' ? "100" : code == 'b' ? "400" : code == 7 ? "50" : "0";
                      }))
        .Object(3, RecordArray(256,
                               [](int code) { return code == 7   ? "50"
                                                     : code == 9 ? "150"
                                                                 : "0"; }))
        .Object(4, RecordArray(256, [](int) { return "0"; }))
        // Short (up to "A"), and with entries that are not numbers.
        .Object(5, RecordArray(
                       66,
                       [](int code) {
                           return code == 1 ? "(x)" : code == 2 ? "/N" : code == 65 ? "120" : "0";
                       }))
        .Open();
    // The sample letters hold "a" twice (100) and "b" once (400); code 7 is no sample.
    EXPECT_DOUBLE_EQ(200, AverageRecordedWidth(*doc.Get(2)));
    // No sample letter has a width: the average of all non-zero entries.
    EXPECT_DOUBLE_EQ(100, AverageRecordedWidth(*doc.Get(3)));
    EXPECT_DOUBLE_EQ(0, AverageRecordedWidth(*doc.Get(4)));
    EXPECT_DOUBLE_EQ(120, AverageRecordedWidth(*doc.Get(5)));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
