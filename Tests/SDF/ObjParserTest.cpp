/*
 * Checks how objects are loaded from the bytes of a PDF. A test writes definitions into a TestPDF,
 * which ties them to entries by offset, opens it and then touches an entry; that first access runs
 * the parser. Some faults are tolerated and read as a value or as null with a warning, others
 * raise and leave the entry unloaded, and the tests fix which is which. The last ones use the
 * parser that keeps number texts, directly and through OriginalNumberReader, for plain and for
 * compressed objects.
 */
#include "SDF/Private/ObjParser.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DocTestSupport.h"
#include "ObjTestSupport.h"
#include "ParserTestSupport.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/FileStream.h"
#include "SDF/Name.h"
#include "SDF/Null.h"
#include "SDF/Number.h"
#include "SDF/Private/KeepOriginalParsers.h"
#include "SDF/Private/OriginalNumberReader.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace SDF {
namespace {

using testing::BytesOf;
using testing::CaughtException;
using testing::TestPDF;
using TestSupport::WarningRecorder;

TEST(ObjParserTest, LoadsTheDefinitionAtTheEntrysOffset) {
    struct Case {
        const char* definition;
        // The document is passed along because some results are its shared objects and are checked
        // by identity.
        std::function<void(Obj& value, DocImpl& doc)> check;
    };
    // What the parser accepts: an empty definition is null, of two operands the first is the
    // value, letters directly after "obj" do not spoil the header, a reference with a negative
    // number becomes null, and "endstream" ends a definition as well.
    const std::vector<Case> cases = {
        {"5 0 obj 42 endobj", [](Obj& v, DocImpl&) { EXPECT_EQ(42, v.GetNumber()); }},
        {"5 0 obj endobj", [](Obj& v, DocImpl& d) { EXPECT_EQ(d.GetSharedNull(), &v); }},
        {"5 0 obj 1 2 endobj", [](Obj& v, DocImpl&) { EXPECT_EQ(1, v.GetNumber()); }},
        {"5 0 objx (a) endobj", [](Obj& v, DocImpl&) { EXPECT_EQ("a", BytesOf(v)); }},
        // At the top of a definition "R" is not resolved.
        {"5 0 obj 2 0 R endobj", [](Obj& v, DocImpl&) { EXPECT_EQ(2, v.GetNumber()); }},
        {"5 0 obj << /A -3 0 R >> endobj",
         [](Obj& v, DocImpl& d) { EXPECT_EQ(d.GetSharedNull(), v.Get(Name("A")).Value()); }},
        {"5 0 obj [1 0 R 99 0 R] endobj",
         [](Obj& v, DocImpl& d) {
             ASSERT_EQ(2u, v.Size());
             // The array holds the document's own entry for object 1, not the value 1. Object 99
             // has no entry, so the shared null entry takes its place.
             EXPECT_EQ(d.GetXRef().GetEntry(1), v.GetAt(0));
             EXPECT_EQ(d.GetSharedNullEntry(), v.GetAt(1));
         }},
        {"5 0 obj /N endstream", [](Obj& v, DocImpl&) { EXPECT_STREQ("N", v.GetName()); }},
    };
    for (const Case& c : cases) {
        TestPDF pdf;
        // Gives "1 0 R" a target. The trailing space keeps this definition apart from the one
        // written next.
        pdf.Define(1, "1 0 obj 1 endobj ");
        Indirect& entry = pdf.Define(5, c.definition);
        pdf.Open();
        // The value is parsed here, on first access, not by Open.
        Obj* value = entry.GetRefObj();
        ASSERT_NE(nullptr, value) << c.definition;
        c.check(*value, pdf.Impl());
        // The shared null serves many places and cannot point back to one entry, so the link to
        // the owner is checked only for values parsed for this entry.
        if (!value->IsSharedObj()) {
            EXPECT_EQ(&entry, value->GetIndirectObj()) << c.definition;
        }
    }
}

TEST(ObjParserTest, MismatchedNumbersAreReportedAndTheDefinitionUsed) {
    TestPDF pdf;
    // One definition is shared by three entries. Entry 5 agrees with its header "5 0", entry 6 has
    // another number, and entry 7 differs in number and generation.
    const std::uint64_t offset = pdf.Write("5 0 obj 42 endobj");
    Indirect& five = pdf.AddEntry(5, offset);
    Indirect& six = pdf.AddEntry(6, offset);
    Indirect& other_generation = pdf.AddEntry(7, offset, Indirect::e_in_use, 1);
    pdf.Open();
    {
        // The block ends this recorder before the loop below creates its own.
        WarningRecorder warnings;
        EXPECT_EQ(42, five.GetNumber());
        EXPECT_TRUE(warnings.Messages().empty());
    }
    // The first mismatch has the file scanned for the object's definition (which reports
    // what it finds wrong with the file); with none elsewhere, the definition found is used.
    const std::vector<std::vector<std::string>> expected = {
        {"PDF header not found. The file is not a valid PDF document.",
         "Object numbers don't match"},
        {"Object numbers don't match"}};
    // The order matters: six has to be read first, since the message about the missing header
    // comes from the scan that the first mismatch starts. The second mismatch reports only itself.
    for (std::size_t i = 0; i < 2; ++i) {
        Indirect* entry = i == 0 ? &six : &other_generation;
        WarningRecorder warnings;
        EXPECT_EQ(42, entry->GetNumber());
        EXPECT_EQ(expected[i], warnings.Messages());
    }
}

TEST(ObjParserTest, MalformedDefinitionsRaise) {
    struct Case {
        const char* definition;
        const char* message;
    };
    // An operator takes the operands directly before it. In "<< >> 7 stream" that is the 7, and
    // the dictionary in front of it does not help; "[1 R]" has one operand where two are needed.
    const std::vector<Case> cases = {
        {"5 0 obj 7 stream\nabc", "Stream expects a dictionary as an argument"},
        {"5 0 obj << >> 7 stream\nabc", "Stream expects a dictionary as an argument"},
        {"5 0 obj [1 R] endobj", "Reference expects two arguments"},
    };
    for (const Case& c : cases) {
        TestPDF pdf;
        Indirect& entry = pdf.Define(5, c.definition);
        pdf.Open();
        EXPECT_STREQ(c.message, CaughtException([&] { entry.GetRefObj(); }).GetMessage())
            << c.definition;
        // A definition that raises leaves no partly read value in the entry.
        EXPECT_FALSE(entry.IsLoaded());
    }
}

// No object header "n g obj" at the entry's place, and no definition that a scan of the file
// finds: the file does not define the object, which reads as the null object with a warning
// naming it and the cause. The next access finds it loaded.
TEST(ObjParserTest, AnEntryWhosePlaceHoldsNoHeaderReadsAsNull) {
    struct Case {
        const char* definition;
        const char* cause;
    };
    // Three groups of causes: the first four texts are not recognized as a header at all, the next
    // two have one and three operands before "obj" instead of two, and the last two have an object
    // number of 0 and a generation of -1, both out of range.
    const std::vector<Case> cases = {
        {"x 0 obj 1 endobj", "Object header not found"},
        {"5 x obj 1 endobj", "Object header not found"},
        {"5 0 ob 1 endobj", "Object header not found"},
        {"", "Object header not found"},
        {"5 obj 1 endobj", "Operator obj expects two arguments"},
        {"4 5 0 obj 1 endobj", "Operator obj expects two arguments"},
        {"0 0 obj 1 endobj", "Positive integer outside allowed range"},
        {"5 -1 obj 1 endobj", "Non-negative integer outside allowed range"},
    };
    for (const Case& c : cases) {
        TestPDF pdf;
        Indirect& entry = pdf.Define(5, c.definition);
        pdf.Open();
        // Created after Open, so it holds only what the access reports.
        WarningRecorder warnings;
        EXPECT_EQ(pdf.Impl().GetSharedNull(), entry.GetRefObj()) << c.definition;
        // The check has to stop the test here, because back() on an empty list is undefined. The
        // scan may report messages of its own first, so the one about the object is looked for at
        // the end.
        ASSERT_FALSE(warnings.Messages().empty()) << c.definition;
        EXPECT_EQ("Object 5 has no definition (" + std::string(c.cause) + "); it reads as null",
                  warnings.Messages().back())
            << c.definition;
        EXPECT_TRUE(entry.IsLoaded());
        // The entry keeps its state: reading as null does not turn it into a free one.
        EXPECT_EQ(Indirect::e_in_use, entry.GetState());
    }
}

TEST(ObjParserTest, AStreamDefinitionRecordsWhereItsDataBegin) {
    struct Case {
        const char* definition;
        std::uint64_t data_offset;
    };
    // The definition starts the file, and its "stream" keyword ends at offset 29. The data begin
    // after the line end: 31 after CR LF, 30 after a lone CR or LF, and 32 when two spaces come
    // before the LF. With nothing after the keyword the offset stays 29.
    const std::vector<Case> cases = {
        {"5 0 obj << /Length 3 >>stream\r\nabcendstream", 31},
        {"5 0 obj << /Length 3 >>stream\rabc\nendstream", 30},
        {"5 0 obj << /Length 3 >>stream\nabc\nendstream", 30},
        {"5 0 obj << /Length 3 >>stream  \nabc\nendstream", 32},
        {"5 0 obj << /Length 3 >>stream", 29},
    };
    for (const Case& c : cases) {
        TestPDF pdf;
        Indirect& entry = pdf.Define(5, c.definition);
        pdf.Open();
        // Has to stop the test on failure, since the static_cast below relies on the value being a
        // stream read from the file.
        ASSERT_TRUE(entry.IsStream()) << c.definition;
        auto& stream = static_cast<FileStream&>(*entry.GetRefObj());
        EXPECT_EQ(c.data_offset, stream.GetDataOffset()) << c.definition;
        EXPECT_EQ(3, stream.FindObj(Name("Length"))->GetNumber());
        // The dictionary of the stream leads back to the same entry as the stream.
        EXPECT_EQ(&entry, stream.GetStreamDict().GetIndirectObj());
    }
}

TEST(ObjParserTest, StringsAreDecryptedWithTheNumbersOfTheHeaderRead) {
    using Handler = testing::ShiftingSecurityHandler;
    TestPDF pdf;
    // The definition at entry 4's offset is that of object 9, generation 2.
    const std::string hidden = Handler::Encrypt("secret", 9, 2);
    Indirect& entry = pdf.Define(4, "9 2 obj [(" + hidden + ")] endobj");
    pdf.Open();
    // Set before the first access, because strings are decrypted while the object is parsed.
    pdf.Impl().SetInputSecurityHandler(std::make_unique<Handler>());
    EXPECT_EQ("secret", BytesOf(*entry.GetAt(0)));
}

TEST(ObjParserTest, CompressedEntriesNeedAnObjectStreamInUse) {
    TestPDF pdf;
    // For a compressed entry the second argument is the number of the object stream that holds it.
    // The four entries name one that has no entry (50), a free one (6), one that is a plain number
    // (7) and themselves (8).
    Indirect& beyond = pdf.AddEntry(3, 50, Indirect::e_compressed);
    Indirect& in_free = pdf.AddEntry(4, 6, Indirect::e_compressed);
    Indirect& in_number = pdf.AddEntry(5, 7, Indirect::e_compressed);
    // An entry that claims to lie inside itself must fail like the others rather than load itself
    // without end.
    Indirect& in_itself = pdf.AddEntry(8, 8, Indirect::e_compressed);
    pdf.AddEntry(6, 0, Indirect::e_free);
    pdf.Define(7, "7 0 obj 12 endobj");
    pdf.Open();
    for (Indirect* entry : {&beyond, &in_free, &in_number, &in_itself}) {
        EXPECT_STREQ("Bad obj stream", CaughtException([&] { entry->GetRefObj(); }).GetMessage())
            << entry->GetObjNum();
        EXPECT_FALSE(entry->IsLoaded());
    }

    // The value 3 is not a state that loading knows, so it is refused by name instead of being
    // treated like one of the others.
    Indirect& unknown = pdf.AddEntry(9, 0, static_cast<Indirect::State>(3));
    EXPECT_STREQ("Unknown object type", CaughtException([&] { unknown.GetRefObj(); }).GetMessage());
}

// An offset past the end is a place without a header: with no definition elsewhere the object
// reads as null. An entry without a place (met only in a reference) stays unloaded.
TEST(ObjParserTest, AnOffsetOutsideTheFileReadsAsNull) {
    TestPDF pdf;
    pdf.Write("1 0 obj 1 endobj");
    // The file is only 16 bytes long, so offset 1000 lies well beyond its end.
    Indirect& past_end = pdf.AddEntry(2, 1000);
    Indirect& unknown_place = pdf.AddEntry(3, Indirect::kUnknownOffset);
    pdf.Open();
    EXPECT_TRUE(past_end.GetRefObj()->IsNull());
    // The text of the exception is not checked; what matters is that the entry does not count as
    // loaded afterwards.
    CaughtException([&] { unknown_place.GetRefObj(); });
    EXPECT_FALSE(unknown_place.IsLoaded());
}

TEST(ObjParserTest, TheKeepOriginalParserKeepsNumberTexts) {
    TestPDF pdf;
    Indirect& entry = pdf.Define(3, "3 0 obj [0.500 -00012 7] endobj");
    pdf.Open();
    // Runs the parser by hand before anything else touches the entry, since an ordinary access
    // would load it through the normal parser.
    KeepOriginalStringObjParser parser(&pdf.Impl(), pdf.Impl().GetInputFilter());
    parser.GetObj(entry);
    Obj* array = entry.GetDirectObj(false);
    ASSERT_TRUE(array != nullptr && array->IsArray());
    const std::vector<std::string> texts = {"0.500", "-00012", "7"};
    for (std::uint32_t i = 0; i < texts.size(); ++i) {
        // The cast tells a number that kept its text from a plain Number; for the latter it gives
        // null and the assertion names the index.
        auto* number = dynamic_cast<OriginalStringNumber*>(array->GetAt(i));
        ASSERT_NE(nullptr, number) << i;
        EXPECT_EQ(texts[i], std::string(number->GetOriginalText().Data(),
                                        number->GetOriginalText().Length()));
    }
    // Keeping the text "-00012" does not change the value, which is still -12.
    EXPECT_EQ(-12, array->GetAt(1)->GetNumber());
}

TEST(ObjParserTest, TheOriginalNumberReaderFindsNumberTextsAgain) {
    TestPDF pdf;
    pdf.Write("%PDF-1.7\n");
    // The numbers lie at different depths: directly in the dictionary, inside an array within it
    // and, in object 4, as the whole value. The reader has to find the place of each one in its
    // object.
    Indirect& entry = pdf.Define(3, "3 0 obj << /A 0.500 /B [-00012 7] /C 2 >> endobj");
    Indirect& other = pdf.Define(4, "4 0 obj 1.50 endobj");
    pdf.Open();
    auto& a = static_cast<Number&>(*entry.FindObj(Name("A")));
    auto& b = static_cast<Number&>(*entry.FindObj(Name("B"))->GetAt(0));
    auto& c = static_cast<Number&>(*entry.FindObj(Name("C")));
    c.SetNumber(3);
    // One reader serves both objects, so moving on from object 3 to object 4 must not mix up their
    // texts.
    OriginalNumberReader source;
    std::string text;
    EXPECT_TRUE(source.GetOriginalNumberString(a, text));
    EXPECT_EQ("0.500", text);
    EXPECT_TRUE(source.GetOriginalNumberString(b, text));
    EXPECT_EQ("-00012", text);
    // A number changed since it was read is written from its value.
    EXPECT_FALSE(source.GetOriginalNumberString(c, text));
    EXPECT_TRUE(source.GetOriginalNumberString(static_cast<Number&>(*other.GetRefObj()), text));
    EXPECT_EQ("1.50", text);

    // Numbers that did not come from the file have no text of their own.
    Number loose(1);
    EXPECT_FALSE(source.GetOriginalNumberString(loose, text));
    // Has an entry, unlike the loose number, but was never read from the file, so having an entry
    // alone is not enough.
    Indirect* added = pdf.Impl().AddObj(new Number(2));
    EXPECT_FALSE(source.GetOriginalNumberString(static_cast<Number&>(*added->GetRefObj()), text));
}

TEST(ObjParserTest, CompressedEntriesLoadWithTheirObjectStream) {
    TestPDF pdf;
    pdf.Write("%PDF-1.7\n");
    // The decoded data start with the pairs "10 0 11 4 ", exactly the 10 bytes that First gives.
    // Object 10 is at 10 + 0, "(a)", and object 11 at 10 + 4, "042"; the end at byte 17 matches
    // Length.
    pdf.Define(5,
               "5 0 obj << /Type /ObjStm /N 2 /First 10 /Length 17 >>stream\n"
               "10 0 11 4 (a) 042\nendstream\nendobj\n");
    // For compressed entries the last argument is the index within the object stream, not a
    // generation. N is 2, so index 2 of the third entry does not exist.
    Indirect& first = pdf.AddEntry(10, 5, Indirect::e_compressed, 0);
    Indirect& second = pdf.AddEntry(11, 5, Indirect::e_compressed, 1);
    Indirect& missing = pdf.AddEntry(12, 5, Indirect::e_compressed, 2);
    pdf.Open();
    EXPECT_EQ("a", BytesOf(*first.GetRefObj()));
    // The whole object stream was read at once.
    EXPECT_TRUE(second.IsLoaded());
    EXPECT_EQ(42, second.GetNumber());
    EXPECT_STREQ("Bad obj stream", CaughtException([&] { missing.GetRefObj(); }).GetMessage());

    // The keep-original parser reads one object of the stream again with its number texts.
    OriginalNumberReader source;
    std::string text;
    // The loaded value is 42; the leading zero can only come from reading the object stream again.
    EXPECT_TRUE(source.GetOriginalNumberString(static_cast<Number&>(*second.GetRefObj()), text));
    EXPECT_EQ("042", text);

    // A free-standing entry that is not in the table, describing the same absent object 12 at
    // index 2 of stream 5. Giving it straight to the parser shows that this parser looks for the
    // object itself and fails with its own message.
    Indirect copy(&pdf.Impl(), nullptr, 5, 12, 2, Indirect::e_compressed);
    KeepOriginalStringObjParser parser(&pdf.Impl(), pdf.Impl().GetInputFilter());
    EXPECT_STREQ("Could not locate expected object in object stream",
                 CaughtException([&] { parser.GetObj(copy); }).GetMessage());
}

}  // namespace
}  // namespace SDF
}  // namespace qel
