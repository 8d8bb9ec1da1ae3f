/*
 * Checks how a stream finds, repairs, decrypts and replaces its data. Tests of parsed streams
 * write objects into a TestPDF with Define, call Open, and then read through the entry that Define
 * returned. The first read settles the raw length by comparing Length with the place of the
 * endstream keyword, and later reads reuse the result. Further tests create streams from buffers,
 * filters, readers and encoder chains, and the last one does so with disk caching on, where the
 * data land in a temporary file.
 */
#include "SDF/FileStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Common/UString.h"
#include "DocTestSupport.h"
#include "Filters/FilterReader.h"
#include "Filters/FlateDecode.h"
#include "Filters/FlateEncode.h"
#include "Filters/PNGPredictorEncode.h"
#include "Filters/StdFile.h"
#include "ObjTestSupport.h"
#include "ParserTestSupport.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/DocumentServices.h"
#include "SDF/Name.h"
#include "SDF/Stream.h"
#include "SDF/TempFile.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace SDF {
namespace {

using testing::BytesOf;
using testing::CaughtException;
using testing::ReadAll;
using testing::TestPDF;
using TestSupport::WarningRecorder;

// Reads the data as stored, with no decoding by the stream's own filters; an encoded stream gives
// its encoded bytes.
std::string RawData(const Obj& stream, bool decrypt = false) {
    return ReadAll(*stream.GetRawStream(decrypt));
}

FileStream& AsFileStream(Obj& indirect) {
    return static_cast<FileStream&>(*indirect.GetDirectObj(true));
}

TEST(StreamTest, RawDataEndAfterTheCheckedLength) {
    struct Case {
        const char* label;
        std::string dict;
        std::string rest;
        std::string raw;
        // True when reading must report "Bad stream", which includes the cases where the stated
        // Length is kept because no end was found.
        bool repaired;
    };
    // A Length stands without a warning when endstream follows it, with at most white space or a
    // comment between: "abcd " with Length 4 gives "abcd". Otherwise the data are scanned for an
    // endstream followed by endobj, and one end of line before it is dropped, so "abc \r\n\n"
    // gives "abc \r\n". When the scan finds no end, a Length that fits the input is used, and one
    // that does not fit gives all bytes up to the end of the input.
    const std::vector<Case> cases = {
        {"no filters and a right Length: it stands", "/Length 3", "abc\nendstream\nendobj", "abc",
         false},
        {"no filters and Length short of endstream: scanned", "/Length 3",
         "abcde\nendstream\nendobj", "abcde", true},
        {"no filters and Length beyond endstream: scanned", "/Length 30",
         "abc\nendstream\nendobj\n2 0 obj (a string) endobj", "abc", true},
        {"a filter and Length one short: scanned", "/Filter /FlateDecode /Length 4",
         "abcde\r\nendstream\nendobj", "abcde", true},
        {"the short Length ends at white space: it stands", "/Filter /FlateDecode /Length 4",
         "abcd \nendstream\nendobj", "abcd", false},
        {"a comment before endstream", "/Filter [/FlateDecode] /Length 3",
         "abc\n% note\nendstream endobj", "abc", false},
        {"no Length: only the end of line before endstream is dropped", "",
         "abc \r\n\nendstream\nendobj", "abc \r\n", true},
        {"no Length: a CR LF before endstream is one end of line", "", "ab\n\r\nendstream\nendobj",
         "ab\n", true},
        {"a wrong Length: white space ending binary data is kept", "/Length 1",
         "ab\x20\x09\rendstream\nendobj", "ab\x20\x09", true},
        {"endstream without endobj does not end the data", "/Filter /AHx",
         "ab endstream cd\nendstream\nendobj", "ab endstream cd", true},
        {"Length 0 is scanned too", "/Length 0", "abc\nendstream\nendobj", "abc", true},
        {"Length 0 and no end: empty", "/Length 0", "abc", "", true},
        {"a wrong Length and no end: Length stands", "/Filter /FlateDecode /Length 2", "abcdef",
         "ab", true},
        {"no filters, a wrong Length and no end: Length stands", "/Length 2", "abcdef", "ab", true},
        {"no filters and a Length past the end: scanned", "/Length 9999999999",
         "abc\nendstream\nendobj\n2 0 obj 7 endobj", "abc", true},
        {"a Length beyond 64 bits: scanned", "/Length 99999999999999999999999",
         "abc\nendstream\nendobj\n2 0 obj 7 endobj", "abc", true},
        {"a filter and a Length past the end: scanned", "/Filter /AHx /Length 9999999999",
         "abc\nendstream\nendobj\n2 0 obj 7 endobj", "abc", true},
        {"a Length past the end and no end: the data end with the input", "/Length 10", "abcdef",
         "abcdef", true},
        {"a damaged endstream: the next object's end is not taken, Length stands", "/Length 3",
         "abc\nendstreaX\nendobj\n2 0 obj << /Length 1 >>stream\nd\nendstream\nendobj", "abc",
         true},
        {"a filter and a damaged endstream: Length stands", "/Filter /AHx /Length 3",
         "abc\nendstreaX\nendobj\n2 0 obj << /Length 1 >>stream\nd\nendstream\nendobj", "abc",
         true},
    };
    for (const Case& c : cases) {
        TestPDF pdf;
        Indirect& entry = pdf.Define(1, "1 0 obj << " + c.dict + " >>stream\n" + c.rest);
        pdf.Open();
        // Parsed first: what the parser reports (a /Length beyond 32 bits is a "Bad integer")
        // is not the stream's.
        entry.GetRefObj();
        WarningRecorder warnings;
        EXPECT_EQ(c.raw, RawData(entry)) << c.label;
        EXPECT_EQ(c.repaired, !warnings.Messages().empty()) << c.label;
        if (c.repaired) {
            EXPECT_EQ(std::vector<std::string>{"Bad stream"}, warnings.Messages()) << c.label;
        }
        EXPECT_EQ(c.raw, RawData(entry)) << c.label;
    }
}

// A Length given by reference is checked the same way: with the stream's end keyword damaged,
// the endstream of the object after it is not taken.
TEST(StreamTest, AnIndirectLengthStandsWhenTheEndKeywordIsDamaged) {
    TestPDF pdf;
    // The capital E hides the keyword, so the scan finds no end before object 2 begins. Length
    // resolves to 3 through object 2, and abc is read.
    Indirect& entry = pdf.Define(1, "1 0 obj << /Length 2 0 R >>stream\nabc\nEndstream\nendobj\n");
    pdf.Define(2, "2 0 obj\n3\nendobj\n");
    pdf.Define(3, "3 0 obj << /Length 1 >>stream\nd\nendstream\nendobj\n");
    pdf.Open();
    entry.GetRefObj();
    WarningRecorder warnings;
    EXPECT_EQ("abc", RawData(entry));
}

// A Length whose object cannot be loaded counts as none: the data end at their endstream.
TEST(StreamTest, ALengthObjectThatCannotBeLoadedCountsAsNone) {
    TestPDF pdf;
    Indirect& entry = pdf.Define(1, "1 0 obj << /Length 2 0 R >>stream\nabc\nendstream\nendobj\n");
    pdf.Define(2, "no object here");
    pdf.Open();
    entry.GetRefObj();
    WarningRecorder warnings;
    EXPECT_EQ("abc", RawData(entry));
    EXPECT_TRUE(warnings.Has("Bad stream"));
}

TEST(StreamTest, ARepairedLengthIsKeptBesideTheDictionarysLength) {
    TestPDF pdf;
    Indirect& entry =
        pdf.Define(1,
                   "1 0 obj << /Filter /FlateDecode /Length 4 >>stream\nabcde\r\nendstream "
                   "endobj");
    pdf.Open();
    FileStream& stream = AsFileStream(entry);
    // Zero means that no length has been checked yet. Asking for the raw length answers from the
    // dictionary and starts no check.
    EXPECT_EQ(0u, stream.GetCheckedRawLength());
    EXPECT_EQ(4u, entry.GetRawStreamLength());
    WarningRecorder warnings;
    // Read for its effect: the byte after the first four is e and not the end of the data, so the
    // scan finds five.
    RawData(entry);
    EXPECT_EQ(5u, stream.GetCheckedRawLength());
    // Later reads use the repaired length without scanning again.
    EXPECT_EQ("abcde", RawData(entry));
    EXPECT_EQ(1u, warnings.Messages().size());
    // The repair is not written back: the raw length and the dictionary still say 4, so code that
    // needs the real size has to look at the checked length.
    EXPECT_EQ(4u, entry.GetRawStreamLength());
    EXPECT_EQ(4, entry.FindObj(Name("Length"))->GetNumber());
}

TEST(StreamTest, AnIndirectLengthCountsAsANumber) {
    TestPDF pdf;
    Indirect& entry = pdf.Define(
        1, "1 0 obj << /Filter /FlateDecode /Length 2 0 R >>stream\nabc\nendstream endobj\n");
    pdf.Define(2, "2 0 obj 3 endobj");
    pdf.Open();
    WarningRecorder warnings;
    EXPECT_EQ("abc", RawData(entry));
    EXPECT_EQ(3u, entry.GetRawStreamLength());
    EXPECT_TRUE(warnings.Messages().empty());
}

TEST(StreamTest, WithoutALengthTheRawLengthIsTheScannedOne) {
    TestPDF pdf;
    Indirect& entry = pdf.Define(1, "1 0 obj << >>stream\nabcd\nendstream\nendobj");
    pdf.Open();
    // No read comes first, so asking for the length runs the scan itself: abcd is 4 bytes and the
    // line end is left out.
    EXPECT_EQ(4u, entry.GetRawStreamLength());
}

TEST(StreamTest, RawDataAreDecryptedOnRequest) {
    using Handler = testing::ShiftingSecurityHandler;
    TestPDF pdf;
    // The object is defined as entry 3 but its header reads 7 1, and the data are encrypted with 7
    // and 1, so decryption has to use the numbers of the header.
    const std::string hidden = Handler::Encrypt("plain", 7, 1);
    Indirect& entry =
        pdf.Define(3, "7 1 obj << /Length 5 >>stream\n" + hidden + "\nendstream endobj");
    pdf.Open();
    EXPECT_EQ(hidden, RawData(entry, true));
    pdf.Impl().SetInputSecurityHandler(std::make_unique<Handler>());
    // The handler was installed after the first read and still takes effect, so decryption is
    // decided when the data are read and not when the stream is parsed.
    EXPECT_EQ("plain", RawData(entry, true));
    EXPECT_EQ(hidden, RawData(entry, false));
}

TEST(StreamTest, AStreamOfNoDocumentHasNoData) {
    FileStream stream(new Dict(), 0, 0, 0);
    EXPECT_STREQ("Stm -> NULL doc",
                 CaughtException([&] { stream.GetRawStream(false); }).GetMessage());
    EXPECT_EQ(nullptr, stream.Clone());
    EXPECT_FALSE(stream.IsNewStream());

    // An ownerless stream read for a document reads that document's input.
    TestPDF pdf;
    const std::uint64_t start = pdf.Write("xyz");
    pdf.Open();
    Dict* dict = new Dict();
    dict->PutNumber("Length", 3);
    // Nothing is parsed here: the offset returned by Write and the Length set by hand locate the
    // data, and the last argument names the document to read from.
    FileStream ownerless(dict, start, 0, 0, &pdf.Impl());
    EXPECT_EQ("xyz", RawData(ownerless));
}

TEST(StreamTest, AnswersDictionaryOperationsThroughItsDictionary) {
    TestPDF pdf;
    Indirect& entry = pdf.Define(1, "1 0 obj << /Length 1 /A 2 >>stream\nx\nendstream endobj");
    pdf.Open();
    ASSERT_TRUE(entry.IsStream());
    // A stream is not reported as a dictionary even though dictionary calls on it work, so code
    // that accepts either has to test for both.
    EXPECT_FALSE(entry.IsDict());
    EXPECT_EQ(Obj::e_stream, entry.GetType());
    // Counts the dictionary's entries, Length and A, and not the single data byte.
    EXPECT_EQ(2u, entry.Size());
    EXPECT_EQ(2, entry.FindObj(Name("A"))->GetNumber());
    EXPECT_STREQ("A", entry.DictBegin().Key()->GetName());
    entry.PutNumber("B", 3);
    EXPECT_TRUE(entry.IsDirty());
    EXPECT_EQ(&entry, entry.FindObj(Name("B"))->GetIndirectObj());
    entry.Erase(Name("A"));
    EXPECT_FALSE(entry.HasKey("A"));
    // Cloning an indirect stream gives back the indirect object itself and no copy of the data.
    EXPECT_EQ(&entry, entry.GetRefObj()->Clone());
}

TEST(StreamTest, NewDataInMemory) {
    TestPDF pdf;
    Indirect& entry =
        pdf.Define(1, "1 0 obj << /Filter /FlateDecode /Length 3 >>stream\nabc\nendstream endobj");
    pdf.Open();
    entry.ClearDirty();
    const std::string data = "new data";
    entry.SetStreamData(reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), nullptr);
    EXPECT_TRUE(entry.IsNewStream());
    EXPECT_TRUE(entry.IsDirty());
    EXPECT_EQ(data, RawData(entry));
    EXPECT_EQ(data.size(), entry.GetRawStreamLength());
    // The new bytes were given without an encoder, so the old Filter entry has to go; readers
    // would otherwise try to inflate plain text.
    EXPECT_FALSE(entry.HasKey("Filter"));

    Obj* created = pdf.Doc().CreateIndirectStream(
        reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
    EXPECT_TRUE(created->IsIndirect() && created->IsStream() && created->IsNewStream());
    EXPECT_EQ(data, RawData(*created));
    EXPECT_EQ(8, created->FindObj(Name("Length"))->GetNumber());

    Filters::ExtBufInputFilter source(StringRef("from a filter"));
    Obj* copied = pdf.Doc().CreateIndirectStream(source);
    EXPECT_EQ("from a filter", RawData(*copied));
    EXPECT_TRUE(pdf.Doc().CreateIndirectArray()->IsArray());

    // A reader gives what it has not read yet; the dictionary given becomes the stream's.
    Filters::ExtBufInputFilter text(StringRef("skipped, then read"));
    Filters::FilterReader reader(&text);
    char skipped[9];
    // The nine characters "skipped, " are used up, leaving "then read" for the new stream.
    ASSERT_EQ(9u, reader.Read(skipped, 9));
    auto dict = std::make_unique<Dict>();
    dict->PutName("Type", "Metadata");
    // Kept from before the move, to show below that the stream took this very dictionary and did
    // not copy it.
    Dict* given = dict.get();
    Obj* read = pdf.Doc().CreateIndirectStream(reader, std::move(dict));
    EXPECT_EQ("then read", RawData(*read));
    EXPECT_STREQ("Metadata", read->FindObj(Name("Type"))->GetName());
    EXPECT_EQ(given, &static_cast<Stream*>(read->GetDirectObj(true))->GetStreamDict());
    Filters::ExtBufInputFilter empty(StringRef(""));
    Filters::FilterReader empty_reader(&empty);
    // Without a dictionary the stream gets a new one, and an empty reader still leaves a Length of
    // 0 in it.
    Obj* no_dict = pdf.Doc().CreateIndirectStream(empty_reader, nullptr);
    EXPECT_EQ("", RawData(*no_dict));
    EXPECT_EQ(0, no_dict->FindObj(Name("Length"))->GetNumber());

    // Names and strings as objects of their own.
    Obj* name = pdf.Doc().CreateIndirectName("Spot");
    EXPECT_TRUE(name->IsIndirect() && name->IsName());
    EXPECT_STREQ("Spot", name->GetName());
    const std::uint8_t bytes[] = {'a', 0, 'b'};
    Obj* string = pdf.Doc().CreateIndirectString(bytes, 3);
    EXPECT_TRUE(string->IsIndirect() && string->IsString());
    EXPECT_EQ(std::string("a\0b", 3), BytesOf(*string));
    EXPECT_EQ(0u, pdf.Doc().CreateIndirectString(nullptr, 0)->Size());
}

TEST(StreamTest, AnEncoderChainNamesItsFiltersLastFirst) {
    TestPDF pdf;
    const std::string rows = "abcdefgh";
    // The predictor wraps the Flate encoder, so data pass through prediction first and deflating
    // last. Decoding goes the other way, which is why FlateDecode stands first in the Filter
    // array.
    auto predictor = std::make_unique<Filters::PNGPredictorEncode>(
        std::make_unique<Filters::FlateEncode>(nullptr, -1, 256), 4, 2, 1, 8, 256);
    Obj* stream = pdf.Doc().CreateIndirectStream(reinterpret_cast<const std::uint8_t*>(rows.data()),
                                                 rows.size(), std::move(predictor));
    Obj* filter = stream->FindObj(Name("Filter"));
    ASSERT_TRUE(filter->IsArray());
    ASSERT_EQ(2u, filter->Size());
    EXPECT_STREQ("FlateDecode", filter->GetAt(0)->GetName());
    EXPECT_STREQ("PNGPredictorEncode", filter->GetAt(1)->GetName());
    const std::string raw = RawData(*stream);
    EXPECT_EQ(raw.size(), stream->GetRawStreamLength());
    Filters::FlateDecode decoded(stream->GetRawStream(false), 256);
    // Only Flate is undone here. The eight bytes form two rows of four, and PNG prediction puts
    // one tag byte before each row: 2 * (4 + 1) = 10.
    EXPECT_EQ(10u, ReadAll(decoded).size());

    Obj* single = pdf.Doc().CreateIndirectStream(
        reinterpret_cast<const std::uint8_t*>(rows.data()), rows.size(),
        std::make_unique<Filters::FlateEncode>(nullptr, -1, 256));
    EXPECT_STREQ("FlateDecode", single->FindObj(Name("Filter"))->GetName());
    Filters::FlateDecode inflated(single->GetRawStream(false), 256);
    EXPECT_EQ(rows, ReadAll(inflated));
}

TEST(StreamTest, UpdatingNeedsAnIndirectStream) {
    TestPDF pdf;
    Indirect* dict = pdf.Impl().AddObj(new Dict());
    std::unique_ptr<Filters::Filter> encoder;
    std::unique_ptr<Dict> no_dict;
    EXPECT_STREQ("Wrong object type", CaughtException([&] {
                                          pdf.Doc().CreateIndirectHelper(nullptr, nullptr, 0,
                                                                         encoder, no_dict, dict);
                                      }).GetMessage());
}

// Supplies the temporary folder through the document services, which are installed before each
// test and cleared after it so that other tests do not see them.
class StreamDiskTest : public ::testing::Test {
protected:
    static UString Folder() { return UString(StringRef(::testing::TempDir().c_str())); }
    void SetUp() override {
        DocumentServices services;
        services.m_get_temp_folder = &Folder;
        InstallDocumentServices(services);
    }
    void TearDown() override { ClearDocumentServices(); }
};

TEST_F(StreamDiskTest, NewDataGoToTheTemporaryDataFile) {
    TestPDF pdf(true);
    ASSERT_TRUE(pdf.Impl().IsDiskCachingEnabled());
    Obj* first = pdf.Doc().CreateIndirectStream(reinterpret_cast<const std::uint8_t*>("abc"), 3);
    Obj* second = pdf.Doc().CreateIndirectStream(reinterpret_cast<const std::uint8_t*>("de"), 2);
    EXPECT_EQ("abc", RawData(*first));
    EXPECT_EQ("de", RawData(*second));
    // Each record is "stream\r", the data and "\rendstream\r", which adds 7 bytes before the data
    // and 11 after. The first data start at 7, their record ends at 7 + 3 + 11 = 21, and the
    // second data start at 21 + 7 = 28.
    EXPECT_EQ(7u, AsFileStream(*first).GetDataOffset());
    EXPECT_EQ(28u, AsFileStream(*second).GetDataOffset());
    EXPECT_EQ(3, first->FindObj(Name("Length"))->GetNumber());
    EXPECT_EQ("stream\rabc\rendstream\rstream\rde\rendstream\r",
              ReadAll(*pdf.Impl().OpenTempReader()));
    // The file has no name: a crash leaves none of the data on disk, and nobody opens it.
    const std::string path = pdf.Impl().OpenTempStdFile()->GetFilePath().ConvertToUtf8();
    // The folder has to exist, or the missing file checked next could just be the result of a
    // wrong path.
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(path).parent_path())) << path;
    EXPECT_FALSE(std::filesystem::exists(path)) << path;

    // Replaced data are appended; the old bytes stay where they were.
    first->SetStreamData(reinterpret_cast<const std::uint8_t*>("xyzw"), 4, nullptr);
    EXPECT_EQ("xyzw", RawData(*first));
    // The second record ended at 28 + 2 + 11 = 41, and 7 more bytes of keyword give 48.
    EXPECT_EQ(48u, AsFileStream(*first).GetDataOffset());
    EXPECT_EQ("de", RawData(*second));
}

}  // namespace
}  // namespace SDF
}  // namespace qel
