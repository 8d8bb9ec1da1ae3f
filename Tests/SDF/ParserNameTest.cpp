/*
 * Checks how the parser reads PDF names: where a name ends, how "#xx" escapes decode, who holds
 * the text and which conformance issues it raises. Each test gives a TextParser a short text,
 * calls GetObj and looks at the operand stack, where index 0 is the bottom. A ConformanceRecord
 * must be attached before GetObj, because issues are recorded while the name is being read. The
 * level in the record decides which checks run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ParserTestSupport.h"
#include "SDF/ConformanceRecord.h"
#include "SDF/Name.h"
#include "SDF/Parser.h"
#include "SDF/PredefinedNames.h"

namespace qel {
namespace SDF {
namespace {

using testing::TextParser;

// The text of the name read from `text` (which starts with "/").
std::string NameRead(const std::string& text, std::uint32_t window = 0) {
    TextParser parser(text, nullptr, window);
    EXPECT_TRUE(parser.GetObj()) << text;
    EXPECT_TRUE(parser.IsTopName()) << text;
    // The return type copies the text, which is needed because the characters belong to the parser
    // and the parser ends with this function.
    return parser.GetNameAt(0);
}

TEST(ParserNameTest, EscapesAndDelimiters) {
    struct Case {
        std::string text;
        std::string name;
    };
    // A "#" decodes only with two hex digits after it; otherwise it stays as text. In "/A##41" the
    // first "#" is followed by "#" and is kept, then "#41" gives 0x41, so the name is "A#A". "#00"
    // decodes to a zero byte, which ends the C string and hides the "B".
    for (const Case& c : std::vector<Case>{
             {"/Type ", "Type"},
             {"/A#20B", "A B"},
             {"/A#42", "AB"},
             {"/A#4a", "AJ"},
             {"/A#4A", "AJ"},
             {"/A#2 ", "A#2"},
             {"/A#4 ", "A#4"},
             {"/A#G1", "A#G1"},
             {"/A#", "A#"},
             {"/A#2", "A#2"},
             {"/A##41", "A#A"},
             {"/ ", ""},
             {"/", ""},
             {"/(x)", ""},
             {"/A#00B", "A"},
             {"/A%comment", "A"},
             {"/A/B", "A"},
             {"/A\x80\xFF]", "A\x80\xFF"},
             {"/a.b-c_d*e!", "a.b-c_d*e!"},
             {std::string("/A") + std::string(1, '\0') + "B", "A"},
         }) {
        EXPECT_EQ(c.name, NameRead(c.text)) << c.text;
        // With windows of one byte every escape is split across refills, so decoding must not
        // depend on the digits being in the buffer together.
        EXPECT_EQ(c.name, NameRead(c.text, 1)) << c.text << " in windows of 1 byte";
    }
}

TEST(ParserNameTest, TheEndingByteStaysUnread) {
    for (const char* text : {"/Type ", "/Type(", "/Type%", "/Type/", "/Type\r"}) {
        TextParser parser(text);
        ASSERT_TRUE(parser.GetObj());
        // "/Type" takes up indexes 0 to 4, so text[5] is the byte that ended the name. It must
        // remain for the next token, as a "(" or "/" starts one.
        EXPECT_EQ(text[5], parser.m_stream.Peek()) << text;
    }
}

TEST(ParserNameTest, NamesMaterialiseAsNameObjects) {
    TextParser parser("/A#20B");
    ASSERT_TRUE(parser.GetObj());
    std::unique_ptr<Obj> name(parser.PopObj());
    ASSERT_TRUE(name->IsName());
    EXPECT_STREQ("A B", name->GetName());
}

TEST(ParserNameTest, PushNameCopiesEveryTextIntoTheParser) {
    TextParser parser("");
    const char* predefined = Name("Type").GetName();
    ASSERT_TRUE(PredefinedNameTable::Contains(predefined));
    // The results differ in address but not in text: even a name that the table already holds is
    // copied.
    const char* pushed = parser.PushName(predefined);
    EXPECT_NE(predefined, pushed);
    EXPECT_STREQ("Type", pushed);

    const std::string custom = "NotInTheTable";
    const char* copy = parser.PushName(custom.c_str());
    EXPECT_NE(custom.c_str(), copy);
    EXPECT_STREQ("NotInTheTable", copy);
    EXPECT_STREQ("", parser.PushName(nullptr));
    EXPECT_STREQ("", parser.PushName(""));
    // Null and "" each push an entry with empty text, so four calls make four entries.
    EXPECT_EQ(4u, parser.GetStackSize());
    EXPECT_STREQ("NotInTheTable", parser.GetNameAt(1));

    // A name read from the input is the parser's copy, a "#00" escape cutting it; its object
    // is interned, so a name of the table shares the table's text.
    TextParser read("/Type /Typ#65 /NotInTheTable /Type#00X");
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(read.GetObj());
    }
    for (int i = 0; i < 4; ++i) {
        // Contains goes by address, not by text: entry 1 reads "Type" and is still not in the
        // table.
        EXPECT_FALSE(PredefinedNameTable::Contains(read.GetNameAt(i))) << i;
    }
    EXPECT_STREQ("Type", read.GetNameAt(1));
    EXPECT_STREQ("Type", read.GetNameAt(3));
    std::unique_ptr<Obj> name(read.PopObj());
    // Compares addresses. The popped entry is "/Type#00X", cut to "Type" by the zero byte, and its
    // object points at the table's own text.
    EXPECT_EQ(predefined, name->GetName());
}

// Reads `text` with a conformance record of the given level and gives the codes recorded.
class ConformanceCase {
public:
    ConformanceCase(std::int32_t level, const std::string& text, bool replace = false) {
        m_record.m_level = level;
        m_record.m_replace_bad_names = replace ? 1 : 0;
        TextParser parser(text);
        parser.SetConformanceRecord(&m_record);
        EXPECT_TRUE(parser.GetObj());
        // Copied into a string because the parser, which holds the text, is gone once the
        // constructor returns.
        m_name = parser.GetNameAt(0);
    }

    // The codes come in the map's iteration order, and expected lists such as {187, 1123} depend
    // on it.
    std::vector<std::int32_t> Codes() const {
        std::vector<std::int32_t> codes;
        for (const auto& issue : m_record.m_issues) {
            EXPECT_TRUE(issue.second.m_marked);
            codes.push_back(issue.first);
        }
        return codes;
    }
    const std::string& Text() const { return m_name; }

private:
    ConformanceRecord m_record;
    std::string m_name;
};

TEST(ParserNameTest, LongNamesAreIssuesAtLevelsOneToEight) {
    const std::string long_name = "/" + std::string(128, 'a');
    const std::string limit_name = "/" + std::string(127, 'a');
    // Escapes count as one decoded byte each.
    const std::string escaped = "/" + std::string(126, 'a') + "#41#42";
    for (std::int32_t level : {1, 2, 5, 8}) {
        EXPECT_EQ(std::vector<std::int32_t>{1123}, ConformanceCase(level, long_name).Codes())
            << level;
        EXPECT_EQ(std::vector<std::int32_t>{1123}, ConformanceCase(level, escaped).Codes())
            << level;
        EXPECT_TRUE(ConformanceCase(level, limit_name).Codes().empty()) << level;
    }
    for (std::int32_t level : {0, 9, 10, 11, 12, -1}) {
        EXPECT_TRUE(ConformanceCase(level, long_name).Codes().empty()) << level;
    }
}

TEST(ParserNameTest, NamesThatAreNotUtf8AreIssuesAtLevelsThreeToEleven) {
    for (std::int32_t level : {3, 5, 8, 11}) {
        const ConformanceCase kept(level, "/A\xFF");
        EXPECT_EQ(std::vector<std::int32_t>{187}, kept.Codes()) << level;
        EXPECT_EQ("A\xFF", kept.Text());
        // "#FF" is plain ASCII in the file, so the issue shows that the test runs on decoded
        // bytes. The byte 0xFF cannot occur in UTF-8, while C3 A9 below is a valid two-byte
        // sequence.
        const ConformanceCase replaced(level, "/A#FF", true);
        EXPECT_EQ(std::vector<std::int32_t>{187}, replaced.Codes()) << level;
        EXPECT_EQ("null", replaced.Text());
        EXPECT_TRUE(ConformanceCase(level, "/A#C3#A9").Codes().empty()) << level;
    }
    for (std::int32_t level : {0, 1, 2, 12}) {
        // Replacement depends on the check: at a level that does not test for UTF-8 the flag has
        // no effect.
        const ConformanceCase unchecked(level, "/A\xFF", true);
        EXPECT_TRUE(unchecked.Codes().empty()) << level;
        EXPECT_EQ("A\xFF", unchecked.Text());
    }
    // The empty name is not tested.
    EXPECT_TRUE(ConformanceCase(5, "/ ", true).Codes().empty());
    // Level 6 lies in both ranges, so one name of 128 bad bytes raises both codes.
    EXPECT_EQ(std::vector<std::int32_t>({187, 1123}),
              ConformanceCase(6, "/" + std::string(128, '\xFF')).Codes());
}

TEST(ParserNameTest, NoRecordNoChecks) {
    TextParser parser("/" + std::string(200, '\xFF'));
    ASSERT_TRUE(parser.GetObj());
    EXPECT_EQ(std::string(200, '\xFF'), parser.GetNameAt(0));
}

TEST(ParserNameTest, RecordingAgainMarksTheSameEntry) {
    ConformanceIssueMap issues;
    RecordConformanceIssue(issues, 187);
    // Clearing the mark and adding a detail shows that a second recording sets the mark again and
    // keeps the details.
    issues[187].m_marked = false;
    issues[187].m_details.insert("seen");
    RecordConformanceIssue(issues, 187);
    ASSERT_EQ(1u, issues.size());
    EXPECT_TRUE(issues[187].m_marked);
    EXPECT_EQ(1u, issues[187].m_details.size());

    ConformanceRecord record;
    // Level 2 checks the length but not UTF-8. Both names are too long, yet issues are keyed by
    // code, so one entry remains.
    record.m_level = 2;
    TextParser parser("/" + std::string(130, 'x') + " /" + std::string(140, 'y'));
    parser.SetConformanceRecord(&record);
    ASSERT_TRUE(parser.GetObj());
    ASSERT_TRUE(parser.GetObj());
    EXPECT_EQ(1u, record.m_issues.size());
}

}  // namespace
}  // namespace SDF
}  // namespace qel
