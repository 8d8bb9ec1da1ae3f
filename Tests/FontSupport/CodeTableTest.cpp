// The built-in 8-bit code tables, symbol code point unmapping and the charmap choice, on
// synthetic faces and on tiny fonts made with fontTools.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FontSupport/CharMapChoice.h"
#include "FontSupport/SingleByteCodeTable.h"
#include "FontSupport/SymbolCodePoints.h"
#include "Tests/FontSupport/FontFixtures.h"

namespace qel {
namespace FontSupport {
namespace {

// One expected mapping from an 8-bit code to a code point; a unicode value of 0 means the table
// has no character for the code.
struct TellingRow {
    std::uint32_t id;
    const char* name;
    std::uint8_t code;
    std::uint32_t unicode;
};

TEST(SingleByteCodeTable, TellingRowsMapForward) {
    // Code page ids are consecutive, so 1250 + 8 selects 1258. In code page 1252 the code 0x81 has
    // no printable character and maps to the control character of the same value.
    const TellingRow rows[] = {
        {e_symbol, "Symbol", 0x22, 0x2200},
        {e_symbol, "Symbol", 0xFE, 0x23AD},
        {e_symbol, "Symbol", 0x41, 0x0391},
        {e_wingdings1, "Wingdings1", 0x22, 0x2702},
        {e_wingdings1, "Wingdings1", 0x28, 0x260E},
        {e_wingdings1, "Wingdings1", 0x24, 0x1F453},  // beyond 16 bits
        {e_wingdings2, "Wingdings2", 0x00, 0},
        {e_wingdings3, "Wingdings3", 0x21, 0x2B60},
        {e_webdings, "Webdings", 0x33, 0x23F4},
        {e_webdings, "Webdings", 0xE9, 0x267F},
        {e_code_page_874, "874", 0xFE, 0xF8C7},
        {e_code_page_874, "874", 0xA1, 0x0E01},
        {e_code_page_1250, "1250", 0xA3, 0x0141},
        {e_code_page_1252, "1252", 0x80, 0x20AC},
        {e_code_page_1252, "1252", 0x81, 0x0081},
        {e_code_page_1250 + 8, "1258", 0xD2, 0x0309},
        {e_ibm850, "IBM850", 0x80, 0x00C7},
        {e_macintosh, "Macintosh", 0x80, 0x00C4},
        {e_adobe_standard, "AdobeStandard", 0x27, 0x2019},
        {e_adobe_standard, "AdobeStandard", 0xA0, 0},
        // The ligatures of the standard encoding.
        {e_adobe_standard, "AdobeStandard", 0xAE, 0xFB01},
        {e_adobe_standard, "AdobeStandard", 0xAF, 0xFB02},
    };
    for (const TellingRow& row : rows) {
        const SingleByteCodeTable table(row.id);
        EXPECT_STREQ(table.GetName(), row.name);
        // The code is converted to int for the failure message, because a std::uint8_t would be
        // streamed as a character.
        EXPECT_EQ(table.GetUnicode(row.code), row.unicode) << row.name << " " << int{row.code};
    }
}

// Several code points can lead back to one code, while the forward direction gives one character
// per code.
TEST(SingleByteCodeTable, LaterEntriesOnlyMapBack) {
    struct Case {
        std::uint32_t id;
        std::uint32_t unicode;
        bool found;
        std::uint8_t code;
    };
    // In the Symbol table both 0x2200 and its private-use form 0xF022 lead to 0x22. The Latin
    // letter 0x0041 is not found, since code 0x41 stands for 0x0391 there.
    const Case cases[] = {
        {e_symbol, 0x2200, true, 0x22},
        {e_symbol, 0xF022, true, 0x22},
        {e_symbol, 0x00A0, true, 0x20},
        {e_symbol, 0x0041, false, 0},
        {e_code_page_1252, 0x0100, true, 0x41},  // best fit: A with macron
        {e_code_page_1252, 0x20AC, true, 0x80},
        {e_code_page_1252, 0x4E00, false, 0},
        {e_wingdings1, 0x260E, true, 0x28},
        // The published character of a code whose character is a 16-bit alternate.
        {e_wingdings1, 0x1F589, true, 0x21},
    };
    for (const Case& c : cases) {
        const SingleByteCodeTable table(c.id);
        // Starting from 0 lets the check of the code also cover failed searches, after which it
        // must still be 0.
        std::uint8_t code = 0;
        EXPECT_EQ(table.FindCode(c.unicode, code), c.found) << c.id << " " << c.unicode;
        EXPECT_EQ(code, c.code);
    }
    // The forward entry of a code is its first character, not the private-use form listed after.
    EXPECT_EQ(SingleByteCodeTable(e_symbol).GetUnicode(0x20), 0x20u);
}

TEST(SingleByteCodeTable, ReverseEntriesAscend) {
    const SingleByteCodeTable table(e_code_page_1252);
    const std::vector<SingleByteCodeTable::Entry>& entries = table.GetReverseEntries();
    // There are just 256 codes, so a larger count proves that some entries exist for the reverse
    // direction alone.
    ASSERT_GT(entries.size(), 256u);
    for (std::size_t i = 1; i < entries.size(); ++i) {
        // Equal neighbours are allowed, so the order is ascending but not strictly so.
        EXPECT_LE(entries[i - 1].unicode, entries[i].unicode);
    }
}

TEST(SingleByteCodeTable, SlotsWithoutDataAreEmpty) {
    // Ids without a table, including the largest 32-bit value, give an empty table instead of an
    // error: the lookup of 0x41 answers 0, which means no character.
    for (const std::uint32_t id : {0u, 3u, 12u, 29u, 0xFFFFFFFFu}) {
        const SingleByteCodeTable table(id);
        EXPECT_STREQ(table.GetName(), "Invalid");
        EXPECT_TRUE(table.GetReverseEntries().empty());
        EXPECT_EQ(table.GetUnicode(0x41), 0u);
    }
}

TEST(UnmapSymbolCodePoint, BlocksSelectTheSymbolFont) {
    // Bits 8 to 11 choose the table and the low byte is the code in it: 0xEE28 has 0xE there, for
    // Wingdings1, and code 0x28 gives 0x260E. A code without a character falls back to 0xF000 plus
    // the code. 0x1EE28 must not be cut to 16 bits and treated as 0xEE28, and 0xF9FF lies beyond
    // the private-use area, which ends at 0xF8FF.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0xEE28, 0x260E},  // Wingdings1 0x28
        {0xED22, 0x2200},  // Symbol 0x22
        {0xEE00, 0xF000},  // no character for code 0
        {0xE121, 0x2B60},  // Wingdings3
        {0xF121, 0x2B60},  // only bits 8 to 11 choose the font
        {0xE2E9, 0x267F},  // Webdings
        {0xF020, 0xF020},  // bits 8 to 11 are 0
        {0x0141, 0x0141},  // outside the private-use area
        {0x00E1, 0x00E1}, {0x1EE28, 0x1EE28}, {0xF8FF + 0x100, 0xF9FF},
    };
    for (const auto& [code_point, unmapped] : cases) {
        EXPECT_EQ(UnmapSymbolCodePoint(code_point), unmapped) << std::hex << code_point;
    }
}

// A face record with the given maps, for ChooseCharMap's walk.
struct SyntheticFace {
    explicit SyntheticFace(const std::vector<std::pair<int, int>>& maps) {
        for (const auto& [platform, encoding] : maps) {
            // Zero-initialised, so apart from the platform and encoding ids the record carries
            // nothing a choice could rest on.
            FT_CharMapRec record{};
            record.platform_id = static_cast<FT_UShort>(platform);
            record.encoding_id = static_cast<FT_UShort>(encoding);
            records.push_back(record);
        }
        // Pointers are taken in a second loop, once the records are complete, because a growing
        // vector may move its elements and leave earlier pointers dangling.
        for (FT_CharMapRec& record : records) {
            pointers.push_back(&record);
        }
        face.num_charmaps = static_cast<FT_Int>(records.size());
        // The face borrows this array, which in turn points into records. Both vectors must stay
        // unchanged while the face is used, and a copied SyntheticFace would still point into the
        // original.
        face.charmaps = pointers.data();
    }
    std::vector<FT_CharMapRec> records;
    std::vector<FT_CharMap> pointers;
    FT_FaceRec face{};
};

TEST(SymbolFontRemapBase, ByFamilyNameInAnyCase) {
    // The whole name must match, ignoring case; near misses such as "Wingdings2" or "Symbol MT"
    // give 0. The bases fit the blocks unmapped above: 0xEE00 for Wingdings plus code 0x28 is
    // 0xEE28.
    const std::vector<std::pair<const char*, std::uint32_t>> cases = {
        {"Wingdings", 0xEE00},   {"WINGDINGS", 0xEE00},    {"wingdings", 0xEE00},
        {"Wingdings 2", 0xEF00}, {"Wingdings 3", 0xE100},  {"Wingdings 4", 0},
        {"Wingdings2", 0},       {"Wingdings-Regular", 0}, {"sYmBoL", 0xED00},
        {"Symbol MT", 0},        {"Webdings", 0xE200},     {"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetSymbolFontRemapBase(c.first), c.second) << c.first;
    }
}

TEST(ChooseCharMap, PrefersByKindAndTakesTheLastOfAKind) {
    struct Case {
        std::vector<std::pair<int, int>> maps;
        std::int32_t index;
        std::int32_t kind;
    };
    // Pairs are platform and encoding ids. A full Unicode map (3/10) wins over the BMP map (3/1),
    // which wins over the symbol map (3/0). Among the East Asian maps the higher encoding id wins,
    // from 3/5 down to 3/2. Of two symbol maps the later is taken, but of two full maps the first:
    // the third case gives index 1, not 2.
    const Case cases[] = {
        {{{1, 0}, {3, 0}, {3, 1}}, 2, e_charmap_unicode_bmp},
        {{{3, 10}, {1, 0}, {3, 0}, {3, 1}}, 0, e_charmap_unicode_full},
        {{{3, 1}, {3, 10}, {3, 10}}, 1, e_charmap_unicode_full},
        {{{3, 0}, {1, 0}, {3, 0}}, 2, e_charmap_symbol},
        {{{3, 2}, {3, 3}, {3, 4}, {3, 5}}, 3, e_charmap_wansung},
        {{{3, 2}, {3, 3}, {3, 4}}, 2, e_charmap_big5},
        {{{3, 2}, {3, 3}}, 1, e_charmap_prc},
        {{{1, 0}, {3, 2}}, 1, e_charmap_shift_jis},
        {{{1, 0}, {0, 4}, {0, 3}}, 2, e_charmap_unicode_any},
        {{{2, 1}, {1, 0}}, 1, e_charmap_mac_roman},
        {{{2, 1}, {3, 6}, {1, 1}}, 0, e_charmap_none},
        {{}, 0, e_charmap_none},
    };
    for (const Case& c : cases) {
        SyntheticFace synthetic(c.maps);
        // The kind starts at a value no case expects, so it must be written even when nothing
        // suits. Index 0 is returned both for a chosen first map and for none, so only the kind
        // tells them apart.
        std::int32_t kind = -1;
        EXPECT_EQ(ChooseCharMap(&synthetic.face, kind), c.index);
        EXPECT_EQ(kind, c.kind);
    }
    std::int32_t kind = -1;
    // A null face is accepted and treated like a face without maps.
    EXPECT_EQ(ChooseCharMap(nullptr, kind), 0);
    EXPECT_EQ(kind, e_charmap_none);
}

// Fonts made with fontTools' fontBuilder and opened by FreeType.
class CharMapFont : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(FT_Init_FreeType(&m_library), 0);
        // The process id in the folder name keeps test processes running at the same time from
        // overwriting each other's fonts.
        m_folder = std::filesystem::temp_directory_path() /
                   ("charmap-fonts-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override {
        // The library is closed before the folder is removed, which also discards faces a failed
        // test left open on files in it.
        FT_Done_FreeType(m_library);
        std::filesystem::remove_all(m_folder);
    }

    // The face of a new font with the maps, after ttx has read its cmap back.
    FT_Face MakeFace(const std::string& name, const std::string& maps,
                     const std::vector<std::string>& expected_ttx) {
        const std::string path = (m_folder / (name + ".ttf")).string();
        int status = 0;
        // The maps go into the command unquoted, so each pair becomes an argument of its own and
        // an empty string adds none.
        const std::string made = RunCommand(
            std::string(FONTTOOLS_PYTHON) + " " + CHARMAP_FONT_SCRIPT + " " + path + " " + maps,
            status);
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns a face. A failed step therefore does not end the function; the
        // command's output serves as the failure message.
        EXPECT_EQ(status, 0) << made;
        const std::string dump =
            RunCommand(std::string(FONTTOOLS_TTX) + " -q -t cmap -o - " + path, status);
        EXPECT_EQ(status, 0) << dump;
        for (const std::string& line : expected_ttx) {
            EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
        }
        FT_Face face = nullptr;
        EXPECT_EQ(FT_New_Face(m_library, path.c_str(), 0, &face), 0);
        // The caller owns the face and releases it with FT_Done_Face. It stays null if the font
        // could not be opened.
        return face;
    }

    FT_Library m_library = nullptr;
    std::filesystem::path m_folder;
};

TEST_F(CharMapFont, RealFacesChooseTheirMap) {
    // The maps are platform/encoding pairs separated by spaces, and ttx lists fragments that the
    // dump of the finished font must contain. They confirm that the font really has the maps
    // before the choice is judged.
    struct Case {
        const char* name;
        const char* maps;
        std::vector<std::string> ttx;
        std::int32_t index;
        std::int32_t kind;
    };
    // fontTools writes the subtables sorted by platform and encoding.
    const Case cases[] = {
        {"mac-symbol-bmp",
         "1/0 3/0 3/1",
         {"<cmap_format_6 platformID=\"1\" platEncID=\"0\"",
          "<cmap_format_4 platformID=\"3\" platEncID=\"0\"",
          "<cmap_format_4 platformID=\"3\" platEncID=\"1\""},
         2,
         e_charmap_unicode_bmp},
        {"with-full",
         "1/0 3/0 3/1 3/10",
         {"<cmap_format_12 platformID=\"3\" platEncID=\"10\""},
         3,
         e_charmap_unicode_full},
        {"unicode-platform",
         "0/3 1/0",
         {"<cmap_format_4 platformID=\"0\" platEncID=\"3\""},
         0,
         e_charmap_unicode_any},
        {"no-maps", "", {"<cmap>"}, 0, e_charmap_none},
    };
    for (const Case& c : cases) {
        FT_Face face = MakeFace(c.name, c.maps, c.ttx);
        // Stops the test when no face could be opened, since the later calls need a real one.
        ASSERT_NE(face, nullptr) << c.name;
        std::int32_t kind = -1;
        EXPECT_EQ(ChooseCharMap(face, kind), c.index) << c.name;
        EXPECT_EQ(kind, c.kind) << c.name;
        FT_Done_Face(face);
    }
}

}  // namespace
}  // namespace FontSupport
}  // namespace qel
