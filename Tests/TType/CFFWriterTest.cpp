// The CFF CIDFont programs of the writer, read back by fontTools and by a FreeType library of
// the test's own.
#include "TType/CFFWriter.h"

#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H
#include FT_CID_H

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Support/TempFolder.h"

namespace qel {
namespace TType {
namespace {

using Bytes = std::vector<std::uint8_t>;

// What fontTools reads from the program: one line per item, "glyph" lines in order.
struct Summary {
    std::map<std::string, std::string> items;
    std::vector<std::string> glyphs;
};

Summary Summarise(const Bytes& program) {
    // A folder of its own per call: CTest runs the tests side by side, and the 32-bit and
    // 64-bit test runs may share the machine.
    const TestSupport::TempFolder scratch_folder;
    const std::string path = scratch_folder.At("program.cff");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(program.data()),
               static_cast<std::streamsize>(program.size()));
    Summary summary;
    FILE* const pipe = popen(
        (std::string(FONTTOOLS_PYTHON) + " " + CFF_SUMMARY_SCRIPT + " " + path + " 2>&1").c_str(),
        "r");
    if (pipe == nullptr) {
        return summary;
    }
    std::string output;
    char buffer[1024];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, count);
    }
    pclose(pipe);
    std::remove(path.c_str());
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t blank = line.find(' ');
        const std::string key = line.substr(0, blank);
        const std::string value = blank == std::string::npos ? "" : line.substr(blank + 1);
        if (key == "glyph") {
            summary.glyphs.push_back(value);
        } else {
            summary.items[key] = value;
        }
    }
    if (summary.items.empty()) {
        ADD_FAILURE() << output;
    }
    return summary;
}

TEST(CFFWriter, NotdefOnlyProgram) {
    CFFWriter writer;
    writer.AddGlyph(800, nullptr, 0, nullptr, 0);
    const auto program = writer.WriteCIDFontProgram("Generic0-Regular", "Generic0", {});
    ASSERT_TRUE(program.has_value());
    const Summary summary = Summarise(*program);
    EXPECT_EQ("Generic0-Regular", summary.items.at("name"));
    EXPECT_EQ("Vortiq-Identity-0", summary.items.at("ros"));
    EXPECT_EQ("0", summary.items.at("cidcount"));
    EXPECT_EQ(".notdef", summary.items.at("charset"));
    EXPECT_EQ("0", summary.items.at("fdselect"));
    EXPECT_EQ("1e+08 1e+08 -1e+08 -1e+08", summary.items.at("bbox"));
    // SIDs 391 to 394 in order of first use.
    EXPECT_EQ("Generic0-Regular Generic0 Vortiq Identity", summary.items.at("strings"));
    EXPECT_EQ("Generic0-Regular", summary.items.at("fontname"));
    // FDSelect: format 3, one range from glyph 0 to font DICT 0, sentinel 1.
    const Bytes fd_select{3, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_NE(program->end(),
              std::search(program->begin(), program->end(), fd_select.begin(), fd_select.end()));
    ASSERT_EQ(1u, summary.glyphs.size());
    EXPECT_EQ(".notdef 800 None", summary.glyphs[0]);
    // The writer is reset: the next program starts with no glyphs and no strings.
    EXPECT_EQ(0u, writer.GetGlyphCount());
    EXPECT_EQ(99999999, writer.m_bbox[2] * -1);
}

TEST(CFFWriter, GlyphsKeepTheirCidsOutlinesAndScaledWidths) {
    CFFWriter writer;
    // A 2048-unit font written at 1000 units per em.
    writer.m_scale = 1000.0 / 2048;
    writer.AddGlyph(1638.4, nullptr, 0, nullptr, 0);
    // A square from (0, 0) to (1024, 1024) with y pointing down.
    const std::uint8_t square[] = {1, 2, 2, 2, 6};
    const double points[] = {0, 0, 1024, 0, 1024, -1024, 0, -1024};
    for (int i = 0; i < 3; ++i) {
        writer.AddGlyph(1024, square, 5, points, 8);
    }
    const auto program = writer.WriteCIDFontProgram("Generic1-Regular", "Generic1", {1, 2, 3});
    ASSERT_TRUE(program.has_value());
    const Summary summary = Summarise(*program);
    EXPECT_EQ("4", summary.items.at("cidcount"));
    EXPECT_EQ(".notdef cid00001 cid00002 cid00003", summary.items.at("charset"));
    EXPECT_EQ("0 0 0 0", summary.items.at("fdselect"));
    EXPECT_EQ("0 0 500 500", summary.items.at("bbox"));
    ASSERT_EQ(4u, summary.glyphs.size());
    EXPECT_EQ(".notdef 800 None", summary.glyphs[0]);
    EXPECT_EQ("cid00003 500 (0, 0, 500, 500)", summary.glyphs[3]);

    // FreeType reads it as a CID-keyed font with the outline of the source.
    FT_Library library = nullptr;
    ASSERT_EQ(0, FT_Init_FreeType(&library));
    FT_Face face = nullptr;
    ASSERT_EQ(0, FT_New_Memory_Face(library, program->data(), static_cast<FT_Long>(program->size()),
                                    0, &face));
    const char* registry = nullptr;
    const char* ordering = nullptr;
    FT_Int supplement = -1;
    EXPECT_EQ(0, FT_Get_CID_Registry_Ordering_Supplement(face, &registry, &ordering, &supplement));
    EXPECT_STREQ("Vortiq", registry);
    EXPECT_STREQ("Identity", ordering);
    EXPECT_EQ(4, face->num_glyphs);
    ASSERT_EQ(0, FT_Load_Glyph(face, 2, FT_LOAD_NO_SCALE));
    EXPECT_EQ(4, face->glyph->outline.n_points);
    EXPECT_EQ(500, face->glyph->metrics.horiAdvance);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

TEST(CFFWriter, RealsInTheDictsAndARoundedCharstring) {
    CFFWriter writer;
    writer.m_scale = 0.5;
    writer.m_rounding = 1;
    writer.m_rounding_divisor = 1;
    const std::uint8_t line[] = {1, 2};
    const double points[] = {1, -1, 4, -4};
    writer.AddGlyph(1000, line, 2, points, 4);
    const auto program = writer.WriteCIDFontProgram("A", "B", {});
    ASSERT_TRUE(program.has_value());
    // FontMatrix 0.001 is the real 30 0A 00 1F; the box scaled is a real too (0.5).
    const Bytes matrix{30, 0x0A, 0x00, 0x1F};
    EXPECT_NE(program->end(),
              std::search(program->begin(), program->end(), matrix.begin(), matrix.end()));
    const Summary summary = Summarise(*program);
    EXPECT_EQ("0.5 0.5 2 2", summary.items.at("bbox"));
    // Rounded to whole units: 0.5 0.5 becomes 0 0 (ties to even), then 2 2 relative.
    EXPECT_EQ(".notdef 500 (0, 0, 2, 2)", summary.glyphs[0]);
}

}  // namespace
}  // namespace TType
}  // namespace qel
