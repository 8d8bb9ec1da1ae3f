/*
 * Checks, byte for byte, what SDF objects write into a memory buffer, from scalars and containers
 * to strings, references and whole streams. The two Written helpers turn an object into its text,
 * and WriteStream cuts the text of a stream into dictionary and data so each can be compared
 * alone. Encryption cases build a handler with WritingHandler, keep a clone or the handler itself
 * for reading back, and install one on the document before the write. Writing a stream can change
 * it, since its /Length and the place of its data may be replaced, so the order of calls within a
 * stream case matters.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/FlexVector.h"
#include "DocTestSupport.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "ObjTestSupport.h"
#include "ParserTestSupport.h"
#include "SDF/Array.h"
#include "SDF/Bool.h"
#include "SDF/Dict.h"
#include "SDF/FileStream.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Null.h"
#include "SDF/Number.h"
#include "SDF/ObjWriteContext.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Private/OriginalNumberReader.h"
#include "SDF/SDFDoc.h"
#include "SDF/StdSecurityHandler.h"
#include "SDF/Str.h"
#include "Tests/Filters/WindowedTestFilters.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace SDF {
namespace {

// What `obj` writes, with the context given.
std::string Written(Obj& obj, const ObjWriteContext* context = nullptr) {
    Filters::MemoryFilter memory(64, false);
    Filters::FilterWriter writer(&memory);
    obj.Write(writer, context);
    // The writer must be flushed before the buffer is read, or bytes it still holds would be
    // absent from the result. The string is built with an explicit count, so zero bytes in stream
    // data do not cut it short.
    writer.Flush();
    return std::string(reinterpret_cast<const char*>(memory.GetBuffer()), memory.Count());
}

// Takes ownership, so the object is destroyed when the call returns; the text handed back is a
// copy that does not depend on it.
std::string Written(std::unique_ptr<Obj> obj) {
    return Written(*obj);
}

// The size is passed along with the pointer, so a string holding a zero byte reaches the object
// whole.
std::unique_ptr<Obj> Bytes(const std::string& bytes) {
    return std::make_unique<Str>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                 static_cast<std::uint32_t>(bytes.size()));
}

TEST(ObjWriteTest, ScalarsAndNumbers) {
    EXPECT_EQ("null", Written(std::make_unique<Null>()));
    EXPECT_EQ("true", Written(std::make_unique<Bool>(true)));
    EXPECT_EQ("false", Written(std::make_unique<Bool>(false)));
    // Whole values come out without a fraction, and negative zero loses its sign. Others keep six
    // significant digits and no exponent: 1234567.5 rounds to 1.23457e6 and is written 1234570.0,
    // while 1e-50 has nothing left to show and becomes 0.0.
    const struct {
        double value;
        const char* text;
    } numbers[] = {
        {3, "3"},
        {2.5, "2.5"},
        {0.1, "0.1"},
        {-0.0, "0"},
        {1e-50, "0.0"},
        {-17, "-17"},
        {612, "612"},
        {12.25, "12.25"},
        {3.14159, "3.14159"},
        {1234567.5, "1234570.0"},
    };
    for (const auto& n : numbers) {
        EXPECT_EQ(n.text, Written(std::make_unique<Number>(n.value))) << n.value;
    }
}

TEST(ObjWriteTest, NamesEscapeEveryByteThatIsNotRegular) {
    // An irregular byte becomes # and two uppercase hexadecimal digits. The # itself has to be
    // escaped too, since a reader would take it as the start of an escape: "A B#" gives /A#20B#23.
    // The bytes ! (0x21) and ~ (0x7E) are the edges of the range that stays as it is, and 0x7F
    // just past it is escaped.
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"A B#", "/A#20B#23"},
        {"Type", "/Type"},
        {"a/b", "/a#2Fb"},
        {"\xC3\xA9", "/#C3#A9"},
        {"(x)%<>[]{}", "/#28x#29#25#3C#3E#5B#5D#7B#7D"},
        {"\x01\x7F~!", "/#01#7F~!"},
        {"", "/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, Written(std::make_unique<Name>(c.name))) << c.name;
    }
}

TEST(ObjWriteTest, LiteralStringsEscapeDelimitersControlsAndHighBytes) {
    // Octal escapes are as short as possible, except that a digit following the byte forces all
    // three places. Byte 1 before the character 1 is written \001 and then 1; the short form would
    // read back as \11, a tab. Even 9, which is no octal digit, forces the padding. The split
    // literals below keep the C++ compiler from taking the next character into the \x escape.
    const struct {
        std::string bytes;
        const char* text;
    } cases[] = {
        {"a(b)c\\", "(a\\(b\\)c\\\\)"},
        {std::string("\x01\x31", 2), "(\\0011)"},
        {"\x1B", "(\\33)"},
        {"\xFF", "(\\377)"},
        {"", "()"},
        {std::string(1, '\0'), "(\\0)"},
        {"\x0B", "(\\13)"},
        {"\x7F", "(\\177)"},
        {"\x80", "(\\200)"},
        {"\x07x", "(\\7x)"},
        {"\x1F"
         "9",
         "(\\0379)"},
        {"\x40\x7E \x20", "(@~  )"},
        {"\x08\x09\x0A\x0C\x0D", "(\\b\\t\\n\\f\\r)"},
        // The digit rule looks at the next byte only.
        {std::string("\x02"
                     "a"
                     "\x03"
                     "7",
                     4),
         "(\\2a\\0037)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, Written(Bytes(c.bytes))) << c.text;
    }
}

TEST(ObjWriteTest, ArraysBreakLinesAfterEveryFiftyElementsFromThe51st) {
    Array array;
    EXPECT_EQ("[]", Written(array));
    for (int i = 1; i <= 120; ++i) {
        array.PushBackNumber(i);
    }
    const std::string text = Written(array);
    std::string expected = "[";
    // The separator after elements 51 and 101 is a line feed instead of a blank, so the first line
    // holds 51 numbers, the second 50 (52 to 101) and the last the remaining 19. Nothing follows
    // element 120 but the bracket.
    for (int i = 1; i <= 120; ++i) {
        expected += std::to_string(i);
        if (i < 120) {
            expected += i == 51 || i == 101 ? "\n" : " ";
        }
    }
    expected += "]";
    EXPECT_EQ(expected, text);

    Array nested;
    // Elements of an array are parted by a blank whatever their kind, also where a delimiter such
    // as [ or ( would already end the token before it. Dictionaries are tighter, as the next case
    // shows.
    nested.PushBackArray()->PushBackName("N", 1);
    nested.PushBackDict();
    nested.PushBackString(reinterpret_cast<const std::uint8_t*>("s"), 1);
    nested.PushBackNull();
    EXPECT_EQ("[[/N] <<>> (s) null]", Written(nested));
}

TEST(ObjWriteTest, DictionariesPutABlankOnlyBeforeNumbersBooleansNullsAndReferences) {
    Dict dict;
    EXPECT_EQ("<<>>", Written(dict));
    // The entries go in unsorted and come out ordered by key: A, B, D, N, S, Type, Z. A value that
    // opens with [, <<, ( or / ends the key by itself; 1.5, false or null would run into it, /N1.5
    // being a single name, hence the blank.
    dict.PutNumber("N", 1.5);
    dict.PutBool("B", false);
    dict.PutNull("Z");
    dict.PutName("Type", "Pages");
    dict.PutString("S", "x");
    dict.PutArray("A")->PushBackNumber(0);
    dict.PutDict("D")->PutName("K", "V");
    EXPECT_EQ("<</A[0]/B false/D<</K/V>>/N 1.5/S(x)/Type/Pages/Z null>>", Written(dict));
}

TEST(ObjWriteTest, NumbersKeepTheirOriginalTextOnlyWhenAskedAndFound) {
    // The array is parsed from a file because its numbers need a source text to keep. 0.50 and
    // -003 are chosen since their values alone would give 0.5 and -3, so the output shows which of
    // the two was used.
    testing::TestPDF pdf;
    pdf.Write("%PDF-1.7\n");
    Indirect& entry = pdf.Define(1, "1 0 obj\n[0.50 2 -003]\nendobj\n");
    pdf.Open();
    Obj& array = *entry.GetRefObj();
    OriginalNumberReader source;
    ObjWriteContext keep;
    keep.m_keep_original_numbers = 1;
    keep.m_original_numbers = &source;
    EXPECT_EQ("[0.50 2 -003]", Written(array, &keep));

    // A changed number is written from its value.
    array.GetAt(1)->SetNumber(2.5);
    EXPECT_EQ("[0.50 2.5 -003]", Written(array, &keep));

    // The switch is left at its default here. A reader of original numbers has no effect by
    // itself, and the result equals that of writing without a context.
    ObjWriteContext off;
    off.m_original_numbers = &source;
    EXPECT_EQ("[0.5 2.5 -3]", Written(array, &off));
    EXPECT_EQ("[0.5 2.5 -3]", Written(array));
}

TEST(ObjWriteTest, ReferencesWriteNumberGenerationAndR) {
    testing::TestPDF pdf;
    Indirect& kid = pdf.AddEntry(4, 0);
    Indirect& other = pdf.AddEntry(12, 0, Indirect::e_in_use, 3);
    Dict node;
    node.PutNumber("Count", 3);
    node.PutArray("Kids")->PushBack(&kid);
    node.PutName("Type", "Pages");
    EXPECT_EQ("<</Count 3/Kids[4 0 R]/Type/Pages>>", Written(node));
    node.Put(Name("Parent"), &other);
    EXPECT_EQ("<</Count 3/Kids[4 0 R]/Parent 12 3 R/Type/Pages>>", Written(node));
    // Writing a reference does not load the object it refers to.
    EXPECT_FALSE(kid.IsLoaded());

    // A reference to a free object (deleted by an update) or to a missing one is a reference to
    // null: written with its number it would name whatever takes that number later.
    Indirect& deleted = pdf.AddEntry(7, 0, Indirect::e_free, 1);
    Array refs;
    refs.PushBack(&deleted);
    refs.PushBack(pdf.Impl().GetObj(30));
    // The live reference after the two dead ones shows that only those turn into null and that the
    // array keeps its three places.
    refs.PushBack(&kid);
    EXPECT_EQ("[null null 4 0 R]", Written(refs));
}

TEST(ObjWriteTest, AKindWithoutOutputRaisesTheUnsupportedOperation) {
    // The exception passes through the helper, so the message compared is the one raised by the
    // write itself.
    testing::DictOnlyStream stream;
    const Common::Exception e = testing::CaughtException([&] { Written(stream); });
    EXPECT_STREQ("Write() can't be invoked on Obj of this type.", e.GetMessage());
}

// A handler of `kind` (1 and 2 RC4, 3 AES-128, 4 AES-256) set up for writing `pdf`.
std::unique_ptr<StdSecurityHandler> WritingHandler(testing::TestPDF& pdf, std::int32_t kind) {
    auto handler = std::make_unique<StdSecurityHandler>(kind);
    // New settings: the dictionary and the keys are made anew.
    handler->SetModified(true);
    handler->FillEncryptDict(pdf.Doc());
    return handler;
}

// A document holding an indirect dictionary with a string, for the string forms.
class ObjWriteStringTest : public ::testing::Test {
protected:
    ObjWriteStringTest() {
        // The document holds the new dictionary, and m_string points into it, so the pointer is
        // good only as long as m_pdf lives. The object number is kept because the encryption of
        // the string depends on it.
        Obj* dict = m_pdf.Impl().AddObj(new Dict());
        m_string = dict->PutString("S", "a(b");
        m_obj_num = dict->GetObjNum();
    }

    testing::TestPDF m_pdf;
    Obj* m_string;
    std::uint32_t m_obj_num;
};

TEST_F(ObjWriteStringTest, EncryptedByTheWritingHandlerAsHexadecimal) {
    EXPECT_EQ("(a\\(b)", Written(*m_string));
    m_pdf.Impl().SetHexStrings(true);
    EXPECT_EQ("<612862>", Written(*m_string));

    // RC4 gives the same bytes for the same key and input, so the expected text can be worked out
    // beforehand. With AES each encryption starts from a fresh initialization vector and two
    // results would differ.
    std::unique_ptr<StdSecurityHandler> handler = WritingHandler(m_pdf, 2);
    FlexVector<std::uint8_t> expected;
    expected.Append(m_string->GetBuffer(), m_string->GetBuffer() + 3);
    // Encrypts the copy in place, under the number of the object holding the string and generation
    // 0. This has to come before the handler is moved into the document below.
    handler->EncryptString(expected, m_obj_num, 0);
    std::string hex = "<";
    // Each byte gives its high four bits first, then the low four, as uppercase digits: 0x6B would
    // become 6B.
    for (std::uint32_t i = 0; i < expected.GetCount(); ++i) {
        static const char kDigits[] = "0123456789ABCDEF";
        hex += kDigits[expected.GetData()[i] >> 4];
        hex += kDigits[expected.GetData()[i] & 15];
    }
    hex += ">";
    m_pdf.Impl().SetSecurityHandler(std::move(handler));
    EXPECT_EQ(hex, Written(*m_string));
    // The string keeps its plain bytes.
    EXPECT_EQ("a(b", std::string(reinterpret_cast<const char*>(m_string->GetBuffer()), 3));

    // Objects of an object stream: no encryption, the hex-strings switch still applies.
    m_pdf.Impl().SetStringEncryption(false);
    EXPECT_EQ("<612862>", Written(*m_string));
    m_pdf.Impl().SetHexStrings(false);
    EXPECT_EQ("(a\\(b)", Written(*m_string));
}

// The parts of a written stream: the dictionary, and the data between "stream" LF and LF
// "endstream".
struct WrittenStream {
    std::string dict;
    std::string data;
    std::size_t data_offset = 0;
};

WrittenStream WriteStream(Obj& stream) {
    const std::string text = Written(stream);
    WrittenStream parts;
    // The first match is the right one even if the data contain the same bytes, because the
    // dictionary comes before them. The marker is 8 bytes long and the tail 10. For "<</Length
    // 5>>" followed by hello, head is 13, the data start at 21, and 36 - 10 - 21 leaves 5 bytes.
    const std::size_t head = text.find("\rstream\n");
    EXPECT_NE(std::string::npos, head) << text;
    EXPECT_EQ("\nendstream", text.substr(text.size() - 10));
    parts.dict = text.substr(0, head);
    parts.data_offset = head + 8;
    parts.data = text.substr(parts.data_offset, text.size() - 10 - parts.data_offset);
    return parts;
}

// What the handler decrypts the data of object `obj_num` to.
std::string Decrypted(SecurityHandler& handler, const std::string& data, std::uint32_t obj_num) {
    // The number must be the one the data were encrypted under, since RC4 and AES-128 mix it into
    // the key. The generation is fixed at 0, which fits the objects used here.
    std::unique_ptr<Filters::Filter> filter = handler.CreateDecryptFilter(
        std::make_unique<Filters::ExtBufInputFilter>(StringRef(data)), obj_num, 0);
    return testing::ReadAll(*filter);
}

// One hundred bytes are not a multiple of the 16-byte AES block, while the first 96 are, so one
// text serves both cases.
const std::string kPlain100 = [] {
    std::string text;
    for (int i = 0; i < 100; ++i) {
        text += static_cast<char>('A' + i % 26);
    }
    return text;
}();

TEST(ObjWriteStreamTest, NewStreamIsWrittenAndThenRefersToTheWrittenData) {
    testing::TestPDF pdf;
    Obj* stream = pdf.Doc().CreateIndirectStream(reinterpret_cast<const std::uint8_t*>("hello"), 5);
    FileStream& value = static_cast<FileStream&>(*stream->GetDirectObj(true));
    EXPECT_EQ("<</Length 5>>\rstream\nhello\nendstream", Written(value));
    EXPECT_FALSE(value.IsNewStream());
    // The offset is now the place of the data in the output: 13 bytes of dictionary plus 8 for the
    // stream keyword and its line ends.
    EXPECT_EQ(21u, value.GetDataOffset());
}

TEST(ObjWriteStreamTest, RepairedLengthIsTheLengthWritten) {
    testing::TestPDF pdf;
    pdf.Write("%PDF-1.7\n");
    Indirect& entry = pdf.Define(1,
                                 "1 0 obj\n<</Filter/FlateDecode/Length 5>>stream\r\n"
                                 "0123456789ABCDEFGHIJ\r\nendstream\nendobj\n");
    pdf.Open();
    // Installed after the document is opened and before the write, so the single warning expected
    // below is one raised by writing the stream, which is when the wrong length is found.
    TestSupport::WarningRecorder warnings;
    const WrittenStream plain = WriteStream(*entry.GetRefObj());
    EXPECT_EQ("<</Filter/FlateDecode/Length 20>>", plain.dict);
    EXPECT_EQ("0123456789ABCDEFGHIJ", plain.data);
    EXPECT_EQ(std::vector<std::string>{"Bad stream"}, warnings.Messages());
}

// A /Length beyond the end of the input would make the data swallow the rest of the file: the
// data end at their "endstream", or with the input, and /Length says how many were written.
TEST(ObjWriteStreamTest, ALengthPastTheEndOfTheInputIsWrittenAsTheTrueLength) {
    struct Case {
        std::string dict;
        std::string rest;
        std::string written_dict;
    };
    // The first length does not fit 32 bits and the second does not fit 64. The third goes with a
    // filter, whose entry must survive. In the last the input stops right after the data, so there
    // is no endstream to find and the end of the input bounds them.
    const std::vector<Case> cases = {
        {"<</Length 9999999999>>", "\nendstream\nendobj\n2 0 obj\n(after)\nendobj\n",
         "<</Length 5>>"},
        {"<</Length 99999999999999999999999>>", "\nendstream\nendobj\n", "<</Length 5>>"},
        {"<</Filter/AHx/Length 9999999999>>", "\nendstream\nendobj\n", "<</Filter/AHx/Length 5>>"},
        {"<</Length 9999999999>>", "", "<</Length 5>>"},
    };
    for (const Case& c : cases) {
        testing::TestPDF pdf;
        pdf.Write("%PDF-1.7\n");
        Indirect& entry = pdf.Define(1, "1 0 obj\n" + c.dict + "stream\nhello" + c.rest);
        pdf.Open();
        const WrittenStream written = WriteStream(*entry.GetRefObj());
        EXPECT_EQ(c.written_dict, written.dict) << c.dict << c.rest;
        EXPECT_EQ("hello", written.data) << c.dict << c.rest;
    }
}

// What the sized write (the linearized save's measure) gives for the stream.
std::string WrittenSized(FileStream& stream) {
    Filters::MemoryFilter memory(64, false);
    {
        Filters::FilterWriter writer(&memory);
        stream.WriteSized(writer, nullptr);
        writer.Flush();
    }
    return std::string(reinterpret_cast<const char*>(memory.GetBuffer()),
                       static_cast<std::size_t>(memory.Count()));
}

// Measuring a stream leaves its /Length as the file gave it, also a damaged negative one, which
// no unsigned length can hold.
TEST(ObjWriteStreamTest, SizedWriteRestoresANegativeLength) {
    testing::TestPDF pdf;
    pdf.Write("%PDF-1.7\n");
    Indirect& entry = pdf.Define(1, "1 0 obj\n<</Length -72>>stream\nhello\nendstream\nendobj\n");
    pdf.Open();
    // The bytes returned are of no interest here; the call is made for what it might do to the
    // dictionary.
    WrittenSized(dynamic_cast<FileStream&>(*entry.GetRefObj()));
    EXPECT_EQ(-72, entry.FindObj(Name("Length"))->GetNumber());
}

// The sized write gives what the write then gives, with zero bytes in place of the data: plain
// data of 96 and 100 bytes without encryption and encrypted by AES (a whole number of blocks and
// not), and data whose /Length the file gives wrong.
TEST(ObjWriteStreamTest, SizedWriteIsTheWriteWithTheDataZeroed) {
    struct Case {
        std::size_t plain;
        std::int32_t kind;  // 0: no encryption
        bool damaged;
    };
    // For a damaged stream the first number is a label for the trace: the 20 bytes really present,
    // against the 5 its /Length claims. Both AES cases of intact data come to 128 bytes, as 96
    // gains a full block of padding (112) and 100 is filled up to 112, each plus 16 for the
    // vector.
    for (const Case c : {Case{96, 0, false}, Case{100, 0, false}, Case{96, 3, false},
                         Case{100, 4, false}, Case{20, 0, true}, Case{20, 3, true}}) {
        SCOPED_TRACE(::testing::Message() << c.plain << " " << c.kind << " " << c.damaged);
        testing::TestPDF pdf;
        Obj* stream = nullptr;
        if (c.damaged) {
            pdf.Write("%PDF-1.7\n");
            Indirect& entry = pdf.Define(1,
                                         "1 0 obj\n<</Length 5>>stream\r\n"
                                         "0123456789ABCDEFGHIJ\r\nendstream\nendobj\n");
            pdf.Open();
            stream = entry.GetRefObj();
        } else {
            stream = pdf.Doc()
                         .CreateIndirectStream(
                             reinterpret_cast<const std::uint8_t*>(kPlain100.data()), c.plain)
                         ->GetDirectObj(true);
        }
        if (c.kind != 0) {
            pdf.Impl().SetSecurityHandler(WritingHandler(pdf, c.kind));
        }
        // Measured before the real write, which changes the stream and its /Length. In the other
        // order the sized write would start from an already corrected stream and prove nothing.
        const std::string sized = WrittenSized(dynamic_cast<FileStream&>(*stream));
        const WrittenStream written = WriteStream(*stream);
        const std::string zeroed =
            written.dict + "\rstream\n" + std::string(written.data.size(), '\0') + "\nendstream";
        EXPECT_EQ(zeroed, sized);
    }
}

TEST(ObjWriteStreamTest, NewAESEncryptionGrowsTheLengthToWholeBlocksPlusIV) {
    for (const std::int32_t kind : {3, 4}) {
        testing::TestPDF pdf;
        Obj* stream = pdf.Doc().CreateIndirectStream(
            reinterpret_cast<const std::uint8_t*>(kPlain100.data()), 100);
        std::unique_ptr<StdSecurityHandler> handler = WritingHandler(pdf, kind);
        // The clone is made before the handler moves into the document and carries the same keys,
        // so it can read what the document writes. For 100 bytes the padding gives 112 and the
        // vector adds 16, hence 128.
        std::unique_ptr<SecurityHandler> reader = handler->Clone();
        pdf.Impl().SetSecurityHandler(std::move(handler));
        Obj& value = *stream->GetDirectObj(true);
        const WrittenStream written = WriteStream(value);
        EXPECT_EQ("<</Length 128>>", written.dict) << kind;
        EXPECT_EQ(128u, written.data.size()) << kind;
        EXPECT_EQ(kPlain100, Decrypted(*reader, written.data, stream->GetObjNum())) << kind;
        // The new length is also stored in the object in memory, matching the data it now refers
        // to.
        EXPECT_EQ(128, value.FindObj(Name("Length"))->GetNumber());
    }
}

TEST(ObjWriteStreamTest, RepairedLengthIsUsedWhenEncryptingAgain) {
    for (const std::int32_t kind : {2, 3}) {
        testing::TestPDF pdf;
        pdf.Write("%PDF-1.7\n");
        Indirect& entry = pdf.Define(1,
                                     "1 0 obj\n<</Filter/FlateDecode/Length 5>>stream\r\n"
                                     "0123456789ABCDEFGHIJ\r\nendstream\nendobj\n");
        pdf.Open();
        std::unique_ptr<StdSecurityHandler> handler = WritingHandler(pdf, kind);
        std::unique_ptr<SecurityHandler> reader = handler->Clone();
        pdf.Impl().SetSecurityHandler(std::move(handler));
        const WrittenStream written = WriteStream(*entry.GetRefObj());
        // RC4 keeps the 20 bytes; AES gives 16 + 16 + 16.
        const std::size_t length = kind == 2 ? 20 : 48;
        EXPECT_EQ("<</Filter/FlateDecode/Length " + std::to_string(length) + ">>", written.dict);
        EXPECT_EQ(length, written.data.size());
        EXPECT_EQ("0123456789ABCDEFGHIJ", Decrypted(*reader, written.data, 1));
    }
}

TEST(ObjWriteStreamTest, AESInputIsWrittenWithTheDecryptedLength) {
    // The input: object 1 holds 100 bytes encrypted under AES-128.
    testing::TestPDF source;
    // The source document serves just to set up the handler. The data are encrypted for object 1,
    // generation 0, the same identity they get in the documents below; under another number they
    // would not decrypt.
    std::unique_ptr<StdSecurityHandler> handler = WritingHandler(source, 3);
    const std::string encrypted = testing::ReadAll(*handler->CreateEncryptFilter(
        std::make_unique<Filters::ExtBufInputFilter>(StringRef(kPlain100)), 1, 0));
    ASSERT_EQ(128u, encrypted.size());

    for (const bool encrypt_again : {false, true}) {
        testing::TestPDF pdf;
        pdf.Write("%PDF-1.7\n");
        Indirect& entry =
            pdf.Define(1, "1 0 obj\n<</Length 128>>stream\n" + encrypted + "\nendstream\nendobj\n");
        pdf.Open();
        // The input handler decrypts what is read and the other one encrypts what is written. With
        // the first alone the 128 bytes come out as the 100 plain ones; with both they are
        // decrypted and then encrypted anew.
        pdf.Impl().SetInputSecurityHandler(handler->Clone());
        if (encrypt_again) {
            pdf.Impl().SetSecurityHandler(handler->Clone());
        }
        const WrittenStream written = WriteStream(*entry.GetRefObj());
        if (encrypt_again) {
            EXPECT_EQ("<</Length 128>>", written.dict);
            EXPECT_EQ(kPlain100, Decrypted(*handler, written.data, 1));
            // Same key and same plain text, yet other bytes: the data were encrypted again with a
            // new vector, not copied through.
            EXPECT_NE(encrypted, written.data);
        } else {
            EXPECT_EQ("<</Length 100>>", written.dict);
            EXPECT_EQ(kPlain100, written.data);
        }
    }
}

// A sink that takes at most `capacity` bytes and knows its position after a flush.
class BoundedSink : public Filters::Testing::WindowedSink {
public:
    using WindowedSink::WindowedSink;
    // Written here is the member of the sink giving what has arrived so far, not the helper at the
    // top.
    std::int64_t Tell() override { return static_cast<std::int64_t>(Written().size()); }
};

TEST(ObjWriteStreamTest, AFailedWriteLeavesTheStreamOnItsData) {
    testing::TestPDF pdf;
    Obj* stream = pdf.Doc().CreateIndirectStream(
        reinterpret_cast<const std::uint8_t*>(kPlain100.data()), 100);
    pdf.Impl().SetSecurityHandler(WritingHandler(pdf, 3));
    Obj& value = *stream->GetDirectObj(true);
    // The full output would take 23 bytes up to the data, 128 of data and 10 after them, 161 in
    // all, so the sink gives out partway.
    BoundedSink sink(16, 40);
    Filters::FilterWriter writer(&sink);
    try {
        value.Write(writer, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("Output stream is corrupt", e.GetMessage());
    }
    // The stream must not switch to data that were never completely written. It stays new, its
    // /Length is back at 100 instead of the encrypted 128, and its plain bytes can still be read,
    // so it could be written again elsewhere.
    EXPECT_TRUE(value.IsNewStream());
    EXPECT_EQ(100, value.FindObj(Name("Length"))->GetNumber());
    EXPECT_EQ(kPlain100, testing::ReadAll(*value.GetRawStream(false)));
}

}  // namespace
}  // namespace SDF
}  // namespace qel
