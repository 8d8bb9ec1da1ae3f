/*
 * Exercises the PDF object parser from single bytes up to whole objects: character classes,
 * tokens, scalars, strings, arrays, dictionaries, the operand stack and the scans for headers and
 * keywords. A TextParser reads from a string; GetObj pushes a value and returns true, or returns
 * false with the stopping keyword left in GetToken. Small subclasses override the parser's hooks
 * to handle container keywords, bad numbers and string bytes. Operand indexes count from the
 * bottom of the stack, and PopObj hands the top object to the caller, who must delete it. Failures
 * are caught with ThrownBy, which gives the message, condition, function and type to compare.
 */
#include "SDF/Parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ParserTestSupport.h"
#include "SDF/CharClass.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Null.h"
#include "SDF/Number.h"
#include "SDF/Private/DocImpl.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace SDF {
namespace {

using testing::BytesOf;
using testing::TextParser;
using testing::Thrown;
using testing::ThrownBy;
using TestSupport::WarningRecorder;

// Reads one token group that must push an object and hands the object to the caller.
std::unique_ptr<Obj> ReadOne(Parser& parser) {
    // A failed expectation does not end the function, so PopObj runs in either case and callers
    // may receive null from an empty stack.
    EXPECT_TRUE(parser.GetObj());
    return std::unique_ptr<Obj>(parser.PopObj());
}

// The parser is destroyed on return while the object lives on, so the object must not point into
// the parser's storage.
std::unique_ptr<Obj> ReadOne(const std::string& text) {
    TextParser parser(text);
    return ReadOne(parser);
}

std::vector<std::string> Tokens(TextParser& parser) {
    std::vector<std::string> tokens;
    for (;;) {
        parser.ReadToken();
        // The end of input shows up as an empty token, which is the only thing that ends this
        // loop.
        if (*parser.GetToken() == '\0') {
            return tokens;
        }
        tokens.push_back(parser.GetToken());
    }
}

// A hook that turns "n g R" into the number n * 1000 + g and ignores "skip" by emptying the
// whole stack.
class RefParser : public TextParser {
public:
    using TextParser::TextParser;

    // Returning true tells the parser that the keyword was dealt with and the container stays
    // open. Returning false lets the keyword close it.
    bool ContainerOperator(const char* keyword) override {
        if (std::string(keyword) == "R" && GetStackSize() >= 2) {
            // Both numbers are read before anything is popped, as popping moves the top. For "12 3
            // R", n is 12 and g is 3; the two entries are replaced by one, 12003, so the array or
            // dictionary counts a single element.
            const double n = GetNumberAt(static_cast<std::int32_t>(GetStackSize()) - 2);
            const double g = GetTopNumber();
            PopOperand();
            PopOperand();
            PushOperand(n * 1000 + g);
            return true;
        }
        if (std::string(keyword) == "skip") {
            PopAll();
            return true;
        }
        return false;
    }
};

TEST(CharClassTest, TableHoldsTheFourClasses) {
    for (unsigned byte : {0x00u, 0x09u, 0x0Au, 0x0Cu, 0x0Du, 0x20u}) {
        EXPECT_EQ(3, kPDFCharClass[byte]) << byte;
    }
    for (char byte : std::string("()/<>[]{}")) {
        // The cast keeps the index non-negative where char is signed.
        EXPECT_EQ(10, kPDFCharClass[static_cast<std::uint8_t>(byte)]) << byte;
    }
    EXPECT_EQ(2, kPDFCharClass['%']);
    for (unsigned byte : {0x01u, 0x08u, 0x0Bu, 0x0Eu, 0x1Fu, 0x23u, 0x7Fu, 0x80u, 0xFFu}) {
        EXPECT_EQ(0, kPDFCharClass[byte]) << byte;
    }
    // Counts the whole table, so a stray regular byte outside the samples above would also be
    // noticed. The range 0x21 to 0x7E holds 94 bytes, which leaves 83.
    int regular = 0;
    for (unsigned byte = 0; byte < 256; ++byte) {
        regular += kPDFCharClass[byte] == e_char_regular ? 1 : 0;
    }
    // 0x21 to 0x7E without "#", "%" and the nine delimiters.
    EXPECT_EQ(94 - 11, regular);
    EXPECT_EQ(4, kPDFCharClass['A']);
    EXPECT_EQ(4, kPDFCharClass['~']);
}

TEST(ParserTest, ReadTokenSplitsAtDelimitersAndSkipsComments) {
    // The zero byte is appended separately because it would cut the literal short. It separates
    // tokens like a space. Each delimiter is a token of its own, so "<<" arrives as two, and a
    // comment ends at "\r" as well as at "\n".
    TextParser parser(" %first\r\n\t%second\nabc/def[]<<(x)%c\r12.5" + std::string(1, '\0') + "{}");
    EXPECT_EQ((std::vector<std::string>{"abc", "/", "def", "[", "]", "<", "<", "(", "x", ")",
                                        "12.5", "{", "}"}),
              Tokens(parser));
}

TEST(ParserTest, ReadTokenCopiesLongTokensAcrossWindows) {
    const std::string text = "averyveryverylongkeyword1234567 next%c\nlast";
    // The first keyword has 31 characters, more than the largest window of 16, so its pieces have
    // to be collected over at least two windows.
    for (std::uint32_t window : {1u, 3u, 7u, 8u, 9u, 16u}) {
        TextParser parser(text, nullptr, window);
        EXPECT_EQ((std::vector<std::string>{"averyveryverylongkeyword1234567", "next", "last"}),
                  Tokens(parser))
            << "window " << window;
    }
}

TEST(ParserTest, GetObjReadsScalars) {
    struct Case {
        const char* text;
        double number;
    };
    // "12abc" starts like a number, so the whole token becomes the number 0 and not a keyword.
    // 4294967296 does not fit into 32 bits and is kept as a double.
    for (const Case& c : std::vector<Case>{{"42", 42},
                                           {"-3.5", -3.5},
                                           {"+.5", 0.5},
                                           {"12abc", 0},
                                           {"4294967296", 4294967296.0}}) {
        TextParser parser(c.text);
        ASSERT_TRUE(parser.GetObj()) << c.text;
        ASSERT_TRUE(parser.IsNumberAt(0)) << c.text;
        EXPECT_EQ(c.number, parser.GetNumberAt(0)) << c.text;
    }
    TextParser sign("-");
    ASSERT_TRUE(sign.GetObj());
    EXPECT_TRUE(sign.IsNumberAt(0));

    EXPECT_TRUE(ReadOne("true")->GetBool());
    EXPECT_FALSE(ReadOne("false")->GetBool());
    std::unique_ptr<Obj> null = ReadOne("null");
    EXPECT_TRUE(null->IsNull());
    // Without a document there is no shared null, so the parser makes one that the caller may
    // delete.
    EXPECT_FALSE(null->IsSharedObj());
}

TEST(ParserTest, GetObjStopsAtKeywords) {
    // Keywords are case-sensitive and must match in full, so "True" and "nul" are not values.
    // Nothing is pushed, and the caller finds the word in GetToken.
    for (const char* text : {"nul", "True", "{", "}", "]", ">", "obj", "R"}) {
        TextParser parser(text);
        EXPECT_FALSE(parser.GetObj()) << text;
        EXPECT_STREQ(text, parser.GetToken());
        EXPECT_EQ(0u, parser.GetStackSize());
    }
    TextParser empty("  %only a comment");
    // The end of input also gives false; only the empty token tells it apart from a keyword.
    EXPECT_FALSE(empty.GetObj());
    EXPECT_STREQ("", empty.GetToken());
    TextParser close(")");
    // A stray ")" raises, unlike "]" and ">" above, which are handed back as tokens.
    const Thrown thrown = ThrownBy([&] { close.GetObj(); });
    EXPECT_EQ("')' is not matched", thrown.message);
    EXPECT_EQ("GetObj", thrown.function);
}

TEST(ParserTest, CommentEndsANumber) {
    TextParser parser("12%x\n3");
    ASSERT_TRUE(parser.GetObj());
    ASSERT_TRUE(parser.GetObj());
    // The comment separates the digits: the result is 12 and 3, not 123.
    EXPECT_EQ(12, parser.GetNumArg0());
    EXPECT_EQ(3, parser.GetNumArg1());
}

class LenientParser : public TextParser {
public:
    using TextParser::TextParser;
    bool ZeroBadNumbers() override { return true; }
};

TEST(ParserTest, BadNumbersStayOrBecomeZero) {
    TextParser strict("4294967296");
    ASSERT_TRUE(strict.GetObj());
    EXPECT_EQ(4294967296.0, strict.GetTopNumber());
    // Reading keeps the large value. The range is checked only when the operand is asked for as an
    // integer.
    const Thrown thrown = ThrownBy([&] { strict.GetNonNegativeIntAt(0); });
    EXPECT_EQ("Non-negative integer outside allowed range", thrown.message);
    EXPECT_EQ("raw_num >= 0 && raw_num <= Int32_Max", thrown.condition);

    // With ZeroBadNumbers returning true, 4294967296 already becomes 0 while reading. The 7 shows
    // that good numbers are not touched.
    LenientParser lenient("4294967296 12abc 7");
    ASSERT_TRUE(lenient.GetObj());
    ASSERT_TRUE(lenient.GetObj());
    ASSERT_TRUE(lenient.GetObj());
    EXPECT_EQ(0, lenient.GetNumArg0());
    EXPECT_EQ(0, lenient.GetNumArg1());
    EXPECT_EQ(7, lenient.GetNumArg2());
}

TEST(ParserTest, ArraysKeepInputOrder) {
    // Seven elements: the nested array counts once, and "<" ends the keyword "null" without a
    // space. The byte 0x41 in the hex string is "A".
    std::unique_ptr<Obj> array = ReadOne("[1 /A (s) [2 []] true null<41>]");
    ASSERT_TRUE(array->IsArray());
    ASSERT_EQ(7u, array->Size());
    EXPECT_EQ(1, array->GetAt(0)->GetNumber());
    EXPECT_STREQ("A", array->GetAt(1)->GetName());
    EXPECT_EQ("s", BytesOf(*array->GetAt(2)));
    EXPECT_EQ(2u, array->GetAt(3)->Size());
    EXPECT_EQ(0u, array->GetAt(3)->GetAt(1)->Size());
    EXPECT_TRUE(array->GetAt(4)->GetBool());
    EXPECT_TRUE(array->GetAt(5)->IsNull());
    EXPECT_EQ("A", BytesOf(*array->GetAt(6)));
}

TEST(ParserTest, ArrayClosedByTheEndOfInput) {
    WarningRecorder warnings;
    TextParser parser("[1 2");
    // False does not mean that nothing was pushed: the unfinished array is on the stack, and the
    // caller has to look there and pop it.
    EXPECT_FALSE(parser.GetObj());
    EXPECT_STREQ("", parser.GetToken());
    EXPECT_EQ(std::vector<std::string>{"Bad arr"}, warnings.Messages());
    ASSERT_EQ(1u, parser.GetStackSize());
    std::unique_ptr<Obj> array(parser.PopObj());
    ASSERT_EQ(2u, array->Size());
    EXPECT_EQ(2, array->GetAt(1)->GetNumber());
    // The depth count must return to zero on this way out too, or later objects would reach the
    // nesting limit early.
    EXPECT_EQ(0, parser.m_max_nesting);
}

TEST(ParserTest, ArrayClosedByAKeywordLeavesTheKeyword) {
    WarningRecorder warnings;
    TextParser parser("[1 2 endobj");
    EXPECT_FALSE(parser.GetObj());
    // The keyword stays available, so a caller waiting for "endobj" still sees it after the broken
    // array.
    EXPECT_STREQ("endobj", parser.GetToken());
    EXPECT_EQ(std::vector<std::string>{"Bad arr"}, warnings.Messages());
    std::unique_ptr<Obj> array(parser.PopObj());
    EXPECT_EQ(2u, array->Size());
}

TEST(ParserTest, ContainerOperatorKeepsContainersOpen) {
    WarningRecorder warnings;
    RefParser parser("[1 0 R 5] << /K 12 3 R >>");
    std::unique_ptr<Obj> array = ReadOne(parser);
    ASSERT_EQ(2u, array->Size());
    EXPECT_EQ(1000, array->GetAt(0)->GetNumber());
    EXPECT_EQ(5, array->GetAt(1)->GetNumber());
    std::unique_ptr<Obj> dict = ReadOne(parser);
    EXPECT_EQ(12003, dict->FindObj(Name("K"))->GetNumber());
    // No warning means that "R" did not close either container.
    EXPECT_TRUE(warnings.Messages().empty());
}

TEST(ParserTest, HooksThatPopTooMuchMakeContainersFail) {
    RefParser array("7 [1 skip]");
    ASSERT_TRUE(array.GetObj());
    // One entry, the 7, lay below the array when it opened. "skip" empties the stack, so the
    // element count is 0 - 1 = -1 and must be refused before it is used as a size.
    const Thrown thrown = ThrownBy([&] { array.GetObj(); });
    EXPECT_EQ("Incorrect array size", thrown.message);
    EXPECT_EQ("sz >= 0", thrown.condition);

    RefParser dict("7 << skip >>");
    ASSERT_TRUE(dict.GetObj());
    // Dictionaries make the same check on their own elements but raise a ParseException.
    const Thrown negative = ThrownBy([&] { dict.GetObj(); });
    EXPECT_EQ("The number of key and value elements must not be negative.", negative.message);
    EXPECT_EQ("ParseException", negative.type_name);
}

TEST(ParserTest, NestingStopsAtTheThousandthLevel) {
    // The limit test is "++m_max_nesting < gl_max_levels": 999 open arrays pass and the thousandth
    // raises. Closing them all brings the count back to 0.
    TextParser accepted(std::string(999, '[') + std::string(999, ']'));
    std::unique_ptr<Obj> outer = ReadOne(accepted);
    EXPECT_EQ(1u, outer->Size());
    EXPECT_EQ(0, accepted.m_max_nesting);

    TextParser refused(std::string(1000, '['));
    Thrown thrown = ThrownBy([&] { refused.GetObj(); });
    EXPECT_EQ("Exceeds maximum nesting level", thrown.message);
    EXPECT_EQ("++m_max_nesting < gl_max_levels", thrown.condition);
    EXPECT_EQ("LexArray", thrown.function);

    // Dictionaries count towards the same depth.
    TextParser dict(std::string(999, '[') + "<<");
    thrown = ThrownBy([&] { dict.GetObj(); });
    EXPECT_EQ("Exceeds maximum nesting level", thrown.message);
    EXPECT_EQ("LexDict", thrown.function);
}

TEST(ParserTest, DictionariesReadKeysAndValues) {
    std::unique_ptr<Obj> dict = ReadOne("<< /Type /Page /Kids [1 2] /Sub << /X (y) >> >>");
    ASSERT_TRUE(dict->IsDict());
    EXPECT_EQ(3u, dict->Size());
    EXPECT_STREQ("Page", dict->FindObj(Name("Type"))->GetName());
    EXPECT_EQ(2u, dict->FindObj(Name("Kids"))->Size());
    EXPECT_EQ("y", BytesOf(*dict->FindObj(Name("Sub"))->FindObj(Name("X"))));
}

TEST(ParserTest, RepeatedKeysKeepTheLastValue) {
    // Three pairs are read but /A occurs twice, which leaves two entries.
    std::unique_ptr<Obj> dict = ReadOne("<< /A 1 /B 5 /A 2 >>");
    EXPECT_EQ(2u, dict->Size());
    EXPECT_EQ(2, dict->FindObj(Name("A"))->GetNumber());
    // A null counts as a value here: it wins over the earlier number.
    std::unique_ptr<Obj> nulled = ReadOne("<< /A 1 /A null >>");
    ASSERT_EQ(1u, nulled->Size());
    EXPECT_TRUE(nulled->Get(Name("A")).Value()->IsNull());
}

TEST(ParserTest, OddDictionaryDropsTheDanglingKey) {
    WarningRecorder warnings;
    // Three operands, /A 1 /B, cannot form pairs. The last one is dropped with a warning and the
    // complete pair is kept.
    std::unique_ptr<Obj> dict = ReadOne("<< /A 1 /B >>");
    EXPECT_EQ(std::vector<std::string>{"Bad dict"}, warnings.Messages());
    EXPECT_EQ(1u, dict->Size());
    EXPECT_EQ(1, dict->FindObj(Name("A"))->GetNumber());
}

TEST(ParserTest, DictionaryClosedByAKeywordLosesIt) {
    WarningRecorder warnings;
    TextParser parser("<< /A 1 foo >>");
    // Here GetObj succeeds and "foo" is used up, whereas an array closed by a keyword returns
    // false and keeps the word.
    std::unique_ptr<Obj> dict = ReadOne(parser);
    EXPECT_EQ(std::vector<std::string>{"Bad dict"}, warnings.Messages());
    EXPECT_EQ(1u, dict->Size());
    // The ">>" of the source is still unread, so the next read stops at its first ">".
    EXPECT_FALSE(parser.GetObj());
    EXPECT_STREQ(">", parser.GetToken());
}

TEST(ParserTest, DictionaryErrorsAreParseExceptions) {
    TextParser bad_key("<< 1 2 >>");
    Thrown thrown = ThrownBy([&] { bad_key.GetObj(); });
    EXPECT_EQ("Bad key", thrown.message);
    EXPECT_EQ("ParseException", thrown.type_name);
    EXPECT_EQ("LexDict", thrown.function);
    // The operands stay on the stack for the owner to clear.
    EXPECT_EQ(2u, bad_key.GetStackSize());

    // The first ">" begins the closing mark, and the byte after it must be another ">".
    TextParser unmatched("<< /A 1 >x");
    thrown = ThrownBy([&] { unmatched.GetObj(); });
    EXPECT_EQ("'<<' is not matched", thrown.message);
    EXPECT_EQ("m_stream.Get() == '>'", thrown.condition);
    EXPECT_EQ("ParseException", thrown.type_name);
}

TEST(ParserTest, LiteralStrings) {
    struct Case {
        std::string text;
        std::string bytes;
    };
    // Balanced inner parentheses need no escape. A backslash before a line end removes both, while
    // a bare "\r\n" or "\r" becomes "\n". Octal escapes take at most three digits, so "\0053" is
    // byte 5 and then "3"; "\777" is 511, of which the low eight bits, 0xFF, are kept. An unknown
    // escape such as "\q" loses only its backslash.
    for (const Case& c : std::vector<Case>{
             {"(a(b)c)", "a(b)c"},
             {"()", ""},
             {"(a\\\r\nb)", "ab"},
             {"(a\\\nb)", "ab"},
             {"(a\\\rb)", "ab"},
             {"(a\r\nb\rc\nd)", "a\nb\nc\nd"},
             {"(\\0053)", std::string("\x05") + "3"},
             {"(\\1a)", std::string("\x01") + "a"},
             {"(\\777)", "\xFF"},
             {"(\\n\\r\\t\\b\\f)", "\n\r\t\b\f"},
             {"(\\(\\q\\\\\\))", "(q\\)"},
             {std::string("(a\0b)", 5), std::string("a\0b", 3)},
         }) {
        std::unique_ptr<Obj> str = ReadOne(c.text);
        ASSERT_TRUE(str->IsString());
        EXPECT_EQ(c.bytes, BytesOf(*str)) << c.text;
    }
    // Three ways to run out of input: in plain text, right after a backslash, and with the outer
    // parenthesis still open after the inner one closed.
    for (const char* text : {"(abc", "(abc\\", "(a(b)"}) {
        TextParser parser(text);
        const Thrown thrown = ThrownBy([&] { parser.GetObj(); });
        EXPECT_EQ("Corrupt string", thrown.message) << text;
        EXPECT_EQ("LexLiteralString", thrown.function);
    }
}

TEST(ParserTest, HexStrings) {
    struct Case {
        const char* text;
        const char* bytes;
    };
    // A missing last digit counts as 0, so "5" gives 0x50, which is "P". White space and comments
    // may stand between digits, even within one pair: "4 1" is 0x41.
    for (const Case& c : std::vector<Case>{{"<41 42 5>", "ABP"},
                                           {"<4 1>", "A"},
                                           {"<41 %c\n42>", "AB"},
                                           {"<6a6B>", "jk"},
                                           {"<>", ""},
                                           {"< \r\n>", ""}}) {
        std::unique_ptr<Obj> str = ReadOne(c.text);
        ASSERT_TRUE(str->IsString());
        EXPECT_EQ(c.bytes, BytesOf(*str)) << c.text;
    }
    // A byte that is no hex digit and a missing ">" raise the same error, whether or not a pair is
    // half read.
    for (const char* text : {"<4G>", "<41", "<4", "<G1>"}) {
        TextParser parser(text);
        const Thrown thrown = ThrownBy([&] { parser.GetObj(); });
        EXPECT_EQ("Bad String", thrown.message) << text;
        EXPECT_EQ("LexHexString", thrown.function);
    }
}

// Decrypts by dropping the first byte and upper-casing the rest.
class DecryptingParser : public TextParser {
public:
    using TextParser::TextParser;
    // The vector is both input and output: what the hook leaves in it becomes the string. The
    // subtraction suits lower-case letters only, which is all that the test passes.
    bool OnString(FlexVector<std::uint8_t>& bytes) override {
        FlexVector<std::uint8_t> plain;
        for (std::uint32_t i = 1; i < bytes.GetCount(); ++i) {
            plain.PushBack(static_cast<std::uint8_t>(bytes[i] - 'a' + 'A'));
        }
        bytes = plain;
        return false;
    }
};

TEST(ParserTest, OnStringSeesEveryString) {
    // The hex string decodes to "xcd" before the hook sees it, so both notations lose their "x"
    // and come out in upper case.
    DecryptingParser parser("(xab) <786364>");
    EXPECT_EQ("AB", BytesOf(*ReadOne(parser)));
    EXPECT_EQ("CD", BytesOf(*ReadOne(parser)));
}

TEST(ParserTest, OperandsMaterialiseInPlace) {
    TextParser parser("1.5 /N (s) true");
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(parser.GetObj());
    }
    EXPECT_TRUE(parser.IsNumberAt(0));
    EXPECT_TRUE(parser.IsNameAt(1));
    EXPECT_FALSE(parser.IsNameAt(2));
    EXPECT_FALSE(parser.IsTopName());
    // The type queries answer false for an index outside the stack, while GetNameAt raises for
    // one.
    EXPECT_FALSE(parser.IsNumberAt(-1));
    EXPECT_FALSE(parser.IsNameAt(4));
    EXPECT_STREQ("N", parser.GetNameAt(1));

    Obj* number = parser.GetObjAt(0);
    // The first call replaces the plain entry by an object, and later calls return that same
    // object. The number and name accessors must therefore read both kinds of entry.
    EXPECT_EQ(number, parser.GetObjAt(0));
    EXPECT_EQ(OperandEntry::eObject, parser.m_operand_stack[0].m_type);
    EXPECT_TRUE(parser.IsNumberAt(0));
    EXPECT_EQ(1.5, parser.GetNumArg0());
    Obj* name = parser.GetObjAt(1);
    EXPECT_STREQ("N", name->GetName());
    EXPECT_STREQ("N", parser.GetNameAt(1));
    EXPECT_EQ(nullptr, parser.GetObjAt(4));

    Thrown thrown = ThrownBy([&] { parser.GetNameAt(5); });
    EXPECT_EQ("No name object at given location location", thrown.message);
    // Pushes a plain number at index 4. It raises the same message as index 5, which does not
    // exist.
    parser.PushOperand(2);
    thrown = ThrownBy([&] { parser.GetNameAt(4); });
    EXPECT_EQ("No name object at given location location", thrown.message);
    EXPECT_EQ("GetNameAt", thrown.function);
    // An object entry answers through its object.
    thrown = ThrownBy([&] { parser.GetNameAt(2); });
    EXPECT_EQ("GetName() can't be invoked on Obj of this type.", thrown.message);

    // Popping turns the plain number into an object first, then hands it over, leaving the four
    // earlier entries.
    std::unique_ptr<Obj> top(parser.PopObj());
    EXPECT_EQ(2, top->GetNumber());
    EXPECT_EQ(4u, parser.GetStackSize());
}

TEST(ParserTest, PoppingEverythingReleasesTheNameStorage) {
    TextParser parser("/Custom1 /Custom2");
    ASSERT_TRUE(parser.GetObj());
    ASSERT_TRUE(parser.GetObj());
    EXPECT_NE(nullptr, parser.m_slab.GetCurrentSlab());
    parser.PopOperand();
    // /Custom1 is still on the stack and needs its text, so the storage may go only when the last
    // entry is popped.
    EXPECT_NE(nullptr, parser.m_slab.GetCurrentSlab());
    std::unique_ptr<Obj> name(parser.PopObj());
    // By now PopObj has emptied the stack and the storage is gone, so the object must have its own
    // text.
    EXPECT_STREQ("Custom1", name->GetName());
    EXPECT_EQ(nullptr, parser.m_slab.GetCurrentSlab());
    // Popping from an empty stack raises nothing, and PopObj then returns null.
    parser.PopOperand();
    EXPECT_EQ(nullptr, parser.PopObj());
}

TEST(ParserTest, IntegerOperands) {
    TextParser parser("7 /N -3");
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(parser.GetObj());
    }
    EXPECT_EQ(7, parser.GetPositiveIntAt(0));
    EXPECT_EQ(-3, parser.GetIntAt(2));
    // The type is tested before the range, so a name is reported as not being a number.
    Thrown thrown = ThrownBy([&] { parser.GetPositiveIntAt(1); });
    EXPECT_EQ("Identifier required to be a positive integer was not a number.", thrown.message);
    EXPECT_EQ("IsNumber(i)", thrown.condition);
    // Index 3 is past the end and gets the message for a wrong type, not one about the index.
    thrown = ThrownBy([&] { parser.GetNonNegativeIntAt(3); });
    EXPECT_EQ("Identifier required to be a non-negative integer was not a number.", thrown.message);
    thrown = ThrownBy([&] { parser.GetIntAt(1); });
    EXPECT_EQ("Identifier required to be an integer was not a number.", thrown.message);
    thrown = ThrownBy([&] { parser.GetNonNegativeIntAt(2); });
    EXPECT_EQ("Non-negative integer outside allowed range", thrown.message);
}

TEST(ParserTest, IntegerConversionChecksThenRoundsHalfToEven) {
    EXPECT_EQ(2, Parser::ToNonNegativeInt(2.5));
    EXPECT_EQ(4, Parser::ToNonNegativeInt(3.5));
    EXPECT_EQ(0, Parser::ToNonNegativeInt(0));
    // The range test sees the value before rounding: 0.4 is above zero and passes, then rounds to
    // 0. Callers of ToPositiveInt can thus receive 0.
    EXPECT_EQ(0, Parser::ToPositiveInt(0.4));
    EXPECT_EQ(2147483647, Parser::ToPositiveInt(2147483647.0));
    EXPECT_EQ(-2, Parser::ToInt(-2.5));
    EXPECT_EQ(std::numeric_limits<std::int32_t>::min(), Parser::ToInt(-2147483648.0));

    // Comparisons with NaN are false, so a check that states what must hold refuses it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double x : {0.0, -1.0, 2147483648.0, nan}) {
        EXPECT_EQ("Positive integer outside allowed range",
                  ThrownBy([&] { Parser::ToPositiveInt(x); }).message)
            << x;
    }
    // -0.5 would round to 0 and 2147483647.5 lies above the largest 32-bit integer by a fraction;
    // both are refused before rounding.
    for (double x : {-0.5, 2147483647.5, nan}) {
        EXPECT_EQ("Non-negative integer outside allowed range",
                  ThrownBy([&] { Parser::ToNonNegativeInt(x); }).message)
            << x;
    }
    for (double x : {-2147483649.0, 2147483648.0, nan}) {
        const Thrown thrown = ThrownBy([&] { Parser::ToInt(x); });
        EXPECT_EQ("Integer outside allowed range", thrown.message) << x;
        EXPECT_EQ("raw_num >= Int32_Min && raw_num <= Int32_Max", thrown.condition);
    }
}

TEST(ParserTest, NullsOfADocumentAreItsSharedNull) {
    // Declared before the parser, so that it is destroyed after it; the stack holds pointers to
    // the document's null.
    DocImpl doc;
    TextParser parser("null [null 1] 5", &doc);
    ASSERT_TRUE(parser.GetObj());
    EXPECT_EQ(doc.GetSharedNull(), parser.GetObjAt(0));
    ASSERT_TRUE(parser.GetObj());
    EXPECT_EQ(doc.GetSharedNull(), parser.GetObjAt(1)->GetAt(0));
    parser.PushLazyNull();
    // The lazy null is entry 2, above the null and the array, and turns into the shared null when
    // it is asked for as an object.
    EXPECT_EQ(doc.GetSharedNull(), parser.GetObjAt(2));
    // Popping and destroying the array leave the shared null to its document.
    parser.PopAll();
    EXPECT_TRUE(doc.GetSharedNull()->IsSharedObj());

    TextParser detached("");
    detached.PushLazyNull();
    // Without a document the caller receives a null of its own and has to delete it.
    std::unique_ptr<Obj> null(detached.PopObj());
    EXPECT_TRUE(null->IsNull());
    EXPECT_FALSE(null->IsSharedObj());
}

TEST(ParserTest, SkipToKeywordStartsAfresh) {
    TextParser parser("1 2 [3] endcmap rest");
    // The operand 9 and the depth 5 are leftovers that the skip must clear. Afterwards the stack
    // holds 1, 2 and the array, so the first operand is 1.
    parser.PushOperand(9);
    parser.m_max_nesting = 5;
    EXPECT_STREQ("endcmap", parser.SkipToKeyword());
    EXPECT_EQ(3u, parser.GetStackSize());
    EXPECT_EQ(1, parser.GetNumArg0());
    EXPECT_EQ(0, parser.m_max_nesting);
}

TEST(ParserTest, SkipEOL) {
    struct Case {
        std::string text;
        int get;
        int peek;
    };
    // At most one line end is skipped, and "\r\n" counts as one. In "\r\n\nX" the second "\n" is
    // therefore what comes back, and -1 stands for the end of input.
    for (const Case& c : std::vector<Case>{{"\r\nX", 'X', 'X'},
                                           {"\nX", 'X', 'X'},
                                           {"\rX", 'X', 'X'},
                                           {"X", 'X', 'X'},
                                           {"\r\n\nX", '\n', '\n'},
                                           {"\n\nX", '\n', '\n'},
                                           {"", -1, -1},
                                           {"\r", -1, -1}}) {
        TextParser get(c.text);
        EXPECT_EQ(c.get, get.SkipEOLAndGet()) << c.text.size();
        // A second parser is needed because the first has already consumed its byte.
        TextParser peek(c.text);
        EXPECT_EQ(c.peek, peek.SkipEOLAndPeek()) << c.text.size();
        // Peeking leaves the byte in place.
        EXPECT_EQ(c.peek, peek.m_stream.Get());
    }
}

TEST(ParserTest, ResetCommitsWhatWasRead) {
    TextParser parser("12 /A 56");
    ASSERT_TRUE(parser.GetObj());
    ASSERT_TRUE(parser.GetObj());
    parser.Reset();
    EXPECT_EQ(0u, parser.GetStackSize());
    EXPECT_STREQ("", parser.GetToken());
    EXPECT_EQ(nullptr, parser.m_slab.GetCurrentSlab());
    // "12 /A" is five bytes long. The input must stand right after the last token and not at the
    // end of what was buffered, or the 56 would be lost.
    EXPECT_EQ(5, parser.Input().Tell());
    EXPECT_EQ(56, ReadOne(parser)->GetNumber());
}

TEST(ParserTest, SkipHeaderFindsTheHeader) {
    struct Case {
        std::string text;
        const char* header;
        std::int64_t position;
    };
    // The position is the one just after the version. In "%P-1.\n%PDF-1.10x" the first line has no
    // digit after the dot, so the search goes on: 6 + 9 = 15. A "%" inside a failed attempt can
    // start a new one, as in "%1%PDF-1.4". The name before the "-" may have 15 letters.
    for (const Case& c :
         std::vector<Case>{{"%PDF-1.7\n1 0 obj", "%PDF-1.7", 8},
                           {"junk\n%PDF-1.5 rest", "%PDF-1.5", 13},
                           {"%FDF-1.2\r", "%FDF-1.2", 8},
                           {"%P-1.\n%PDF-1.10x", "%PDF-1.10", 15},
                           {"%1%PDF-1.4\n", "%PDF-1.4", 10},
                           {"%ABCDEFGHIJKLMNO-1.7\n", "%ABCDEFGHIJKLMNO-1.7", 20},
                           {std::string(4000, ' ') + "%PDF-2.0\n", "%PDF-2.0", 4008}}) {
        DocImpl doc;
        TextParser parser(c.text, &doc);
        parser.SkipHeader();
        EXPECT_EQ(c.header, doc.GetHeaderText()) << c.text;
        EXPECT_EQ(c.position, parser.Input().Tell()) << c.text;
    }
    // Without a document there is nowhere to store the header text, but the input is still moved
    // past it.
    TextParser parser("%PDF-1.7 42");
    parser.SkipHeader();
    EXPECT_EQ(42, ReadOne(parser)->GetNumber());
}

TEST(ParserTest, SkipHeaderStartsWhereTheInputStands) {
    TextParser parser("abcde%PDF-1.3 x");
    parser.Input().Seek(5, Filters::Filter::e_begin);
    parser.SkipHeader();
    // The position counts from the start of the input, not from where the search began: 5 + 8 =
    // 13.
    EXPECT_EQ(13, parser.Input().Tell());
}

TEST(ParserTest, SkipHeaderRefusesFilesWithoutAHeader) {
    // A version that touches the end of input is refused, as is one without a dot. A name of 16
    // letters ends the search even though a good header follows on the next line. The search is
    // also bounded: a header after 4000 spaces is found, one after 4090 is not.
    for (const std::string& text :
         {std::string("%%PDF-1.4\n"), std::string("no header here"), std::string("%PDF-1.7"),
          std::string("%PDF-17\n"), std::string("%ABCDEFGHIJKLMNOP-1.7\n%PDF-1.4\n"),
          std::string(4090, ' ') + "%PDF-1.4\n", std::string()}) {
        TextParser parser(text);
        const Thrown thrown = ThrownBy([&] { parser.SkipHeader(); });
        EXPECT_EQ("PDF header not found. The file is not a valid PDF document.", thrown.message)
            << text.substr(0, 24);
        EXPECT_EQ("SkipHeader", thrown.function);
    }
}

TEST(ParserTest, ScanToObjHeaderFindsTheNumbersBeforeObj) {
    struct Case {
        const char* text;
        const char* keyword;
        std::int64_t older;
        std::int64_t newer;
    };
    // For "obj" the results are where the input stood before each of the last two numbers, which
    // includes the space in front: in "x 12 0 obj" they are 1 and 4, not 2 and 5. For "trailer",
    // "xref" and "startxref" both give the place before the keyword. An "endobj" discards the
    // numbers seen so far, and -1 means that there was none.
    for (const Case& c : std::vector<Case>{
             {"x 12 0 obj", "obj", 1, 4},
             {"(a) 5 0 R /N#20x <4142> <</T 3 4 obj", "obj", 28, 30},
             {"1 2 (s) 3 trailer", "trailer", 9, 9},
             {"7 xref", "xref", 1, 1},
             {"1 2 startxref", "startxref", 3, 3},
             {"4 5", "", 0, 1},
             {"<<>> /A", "", -1, -1},
             {"8 9 endobj obj", "obj", -1, -1},
         }) {
        TextParser parser(c.text);
        // No case expects 99, so a result that the scan fails to set is noticed.
        std::int64_t older = 99;
        std::int64_t newer = 99;
        EXPECT_STREQ(c.keyword, parser.ScanToObjHeader(older, newer)) << c.text;
        EXPECT_EQ(c.older, older) << c.text;
        EXPECT_EQ(c.newer, newer) << c.text;
    }
    TextParser corrupt("1 (unterminated");
    std::int64_t older = 0;
    std::int64_t newer = 0;
    // The scan reads strings in full, so an unterminated one raises instead of being skipped.
    EXPECT_EQ("Corrupt string", ThrownBy([&] { corrupt.ScanToObjHeader(older, newer); }).message);
}

TEST(ParserTest, ScanKeepsTheNumbersOnTheStack) {
    TextParser parser("9 12 0 obj");
    std::int64_t older = 0;
    std::int64_t newer = 0;
    parser.ScanToObjHeader(older, newer);
    // The unrelated 9 stays at the bottom, so the object and generation numbers are to be taken
    // from the top of the stack, not from index 0.
    ASSERT_EQ(3u, parser.GetStackSize());
    EXPECT_EQ(12, parser.GetNumArg1());
    EXPECT_EQ(0, parser.GetTopNumber());
}

}  // namespace
}  // namespace SDF
}  // namespace qel
