#include "SDF/Private/ObjStmParser.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DocTestSupport.h"
#include "ObjTestSupport.h"
#include "ParserTestSupport.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Number.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace SDF {
namespace {

using testing::CaughtException;
using testing::Deflate;
using testing::TestPDF;
using TestSupport::WarningRecorder;

// A document with object stream 4 (Flate-compressed) holding `data`, with the given "N" and
// "First", and compressed entries in it for the listed object numbers.
class ObjStmFile {
public:
    ObjStmFile(const std::string& n, const std::string& first, const std::string& data,
               const std::vector<std::uint32_t>& compressed) {
        const std::string packed = Deflate(data);
        m_pdf.Define(4, "4 0 obj << /Type /ObjStm /Filter /FlateDecode /N " + n + " /First " +
                            first + " /Length " + std::to_string(packed.size()) + " >>\nstream\n" +
                            packed + "\nendstream endobj\n");
        for (std::uint16_t i = 0; i < compressed.size(); ++i) {
            m_pdf.AddEntry(compressed[i], 4, Indirect::e_compressed, i);
        }
    }

    TestPDF& PDF() { return m_pdf; }
    DocImpl& Impl() { return m_pdf.Impl(); }
    Indirect& Entry(std::uint32_t obj_num) { return *Impl().GetXRef().GetEntry(obj_num); }
    Indirect& Stream() { return Entry(4); }
    // Opens the file and loads the object stream's objects.
    void Load() {
        m_pdf.Open();
        LoadCompressedObjects(Impl(), Stream());
    }

private:
    TestPDF m_pdf;
};

TEST(ObjectStreamTest, OneDecodeBindsEveryObjectOfTheStream) {
    ObjStmFile file("3", "15", "10 0 11 2 12 4 1 2 3", {10, 11, 12});
    file.PDF().Open();
    // Loading one object loads its siblings with it.
    EXPECT_EQ(2, file.Entry(11).GetNumber());
    for (std::uint32_t obj_num : {10u, 11u, 12u}) {
        Indirect& entry = file.Entry(obj_num);
        ASSERT_TRUE(entry.IsLoaded()) << obj_num;
        EXPECT_EQ(obj_num - 9, entry.GetNumber());
        EXPECT_EQ(0u, entry.GetGenField());
        EXPECT_EQ(&entry, entry.GetDirectObj(false)->GetIndirectObj());
    }
}

TEST(ObjectStreamTest, ObjectsBehindTheReadingPositionRestartTheDecoding) {
    ObjStmFile file("2", "10", "10 4 11 0 111 [1 0 R]", {10, 11});
    file.PDF().Define(1, "1 0 obj (one) endobj ");
    WarningRecorder warnings;
    file.Load();
    ASSERT_TRUE(file.Entry(10).IsArray());
    EXPECT_EQ(&file.Entry(1), file.Entry(10).GetAt(0));
    EXPECT_EQ(111, file.Entry(11).GetNumber());
    EXPECT_EQ(std::vector<std::string>{"Invalid object offset in compressed object stream"},
              warnings.Messages());
}

TEST(ObjectStreamTest, LoadedAndStaleEntriesAreLeftAlone) {
    ObjStmFile file("4", "19", "0 0 10 2 11 4 12 6 1 2 3 4", {10, 11});
    // Object 11 was edited; object 12 now lives in another object stream.
    file.PDF().AddEntry(12, 9, Indirect::e_compressed);
    file.PDF().Open();
    Number* edited = new Number(99);
    file.Impl().AssocObjWithEntry(file.Entry(11), edited);
    LoadCompressedObjects(file.Impl(), file.Stream());
    EXPECT_EQ(2, file.Entry(10).GetNumber());
    EXPECT_EQ(edited, file.Entry(11).GetDirectObj(false));
    EXPECT_FALSE(file.Entry(12).IsLoaded());
}

TEST(ObjectStreamTest, PairsNamingMissingEntriesFail) {
    {
        ObjStmFile file("1", "5", "99 0 1", {});
        file.PDF().Open();
        const Common::Exception e =
            CaughtException([&] { LoadCompressedObjects(file.Impl(), file.Stream()); });
        EXPECT_STREQ("Bad obj stream", e.GetMessage());
        EXPECT_EQ("objnum<UInt32(mp_doc->m_xref.size())", e.GetCondition());
    }
    {
        // Slot 2 exists but holds no entry.
        ObjStmFile file("2", "8", "5 0 2 2 1 2", {5});
        file.PDF().Open();
        const Common::Exception e =
            CaughtException([&] { LoadCompressedObjects(file.Impl(), file.Stream()); });
        EXPECT_STREQ("Bad obj stream", e.GetMessage());
        EXPECT_EQ("false", e.GetCondition());
        // What was bound before the failure stays.
        EXPECT_EQ(1, file.Entry(5).GetNumber());
    }
}

// Object 11 of the stream cannot be read. Its neighbours read at their first read, whether the
// pass that loads the stream binds them before reaching 11 or never reaches them; 11 fails at
// every read.
TEST(ObjectStreamTest, AnUnreadableObjectFailsOnlyItsOwnLoad) {
    for (const std::uint32_t first : {10u, 12u}) {
        SCOPED_TRACE(first);
        ObjStmFile file("3", "15", "10 0 11 2 12 4 1 ) 3", {10, 11, 12});
        file.PDF().Open();
        EXPECT_EQ(first - 9, file.Entry(first).GetNumber());
        EXPECT_EQ(0u, file.Entry(first).GetGenField());
        for (int read = 0; read < 2; ++read) {
            EXPECT_STREQ("')' is not matched",
                         CaughtException([&] { file.Entry(11).GetRefObj(); }).GetMessage());
        }
        EXPECT_EQ(1, file.Entry(10).GetNumber());
        EXPECT_EQ(3, file.Entry(12).GetNumber());
    }
}

TEST(ObjectStreamTest, NAndFirstMustBeNumbersOutsideTheStream) {
    {
        // "N" is object 10, which the stream itself is said to hold.
        ObjStmFile file("10 0 R", "4", "10 0 3", {10});
        file.PDF().Open();
        const Common::Exception e =
            CaughtException([&] { ObjStmParser(file.Stream(), file.Impl(), false); });
        EXPECT_STREQ("Compressed object stream is corrupt", e.GetMessage());
        EXPECT_EQ("ObjStmParser", e.GetFunction());
        // Loading object 10 opens the stream, which is refused instead of loading 10 again.
        EXPECT_STREQ("Compressed object stream is corrupt",
                     CaughtException([&] { file.Entry(10).GetRefObj(); }).GetMessage());
        EXPECT_FALSE(file.Entry(10).IsLoaded());
    }
    // "4 0 R" is the object stream itself.
    for (const char* n : {"/Three", "(3)", "99 0 R", "4 0 R"}) {
        ObjStmFile file(n, "4", "10 0 3", {10});
        file.PDF().Open();
        EXPECT_STREQ(
            "Compressed object stream is corrupt",
            CaughtException([&] { ObjStmParser(file.Stream(), file.Impl(), false); }).GetMessage())
            << n;
    }
    {
        // "N" given by an ordinary object is fine.
        ObjStmFile file("6 0 R", "4", "10 0 3", {10});
        file.PDF().Define(6, "6 0 obj 1 endobj");
        file.Load();
        EXPECT_EQ(3, file.Entry(10).GetNumber());
    }
}

TEST(ObjectStreamTest, StreamsWhoseNumbersLieInEachOtherAreACycle) {
    // Stream 4's "N" is object 10 in stream 5, and stream 5's "N" is object 11 in stream 4.
    TestPDF pdf;
    pdf.Define(4, "4 0 obj << /N 10 0 R /First 0 /Length 0 >>\nstream\n\nendstream endobj\n");
    pdf.Define(5, "5 0 obj << /N 11 0 R /First 0 /Length 0 >>\nstream\n\nendstream endobj\n");
    pdf.AddEntry(10, 5, Indirect::e_compressed);
    pdf.AddEntry(11, 4, Indirect::e_compressed);
    pdf.Define(6, "6 0 obj << /N 3 /First 0 /Length 0 >>\nstream\n\nendstream endobj\n");
    pdf.AddEntry(12, 7, Indirect::e_compressed);
    pdf.AddEntry(13, 6, Indirect::e_compressed);
    pdf.Open();
    Indirect& four = *pdf.Impl().GetXRef().GetEntry(4);
    std::set<const Obj*> visited;
    EXPECT_TRUE(HasObjectStreamCycle(pdf.Impl().GetXRef().GetEntry(10), four, pdf.Impl(), visited));
    EXPECT_TRUE(visited.empty());
    // Object 13 lies in stream 6, whose numbers are direct.
    EXPECT_FALSE(
        HasObjectStreamCycle(pdf.Impl().GetXRef().GetEntry(13), four, pdf.Impl(), visited));
    EXPECT_FALSE(HasObjectStreamCycle(four.FindObj(Name(e_First)), four, pdf.Impl(), visited));
    // A value in an object stream that does not exist is no cycle.
    EXPECT_FALSE(
        HasObjectStreamCycle(pdf.Impl().GetXRef().GetEntry(12), four, pdf.Impl(), visited));
    EXPECT_STREQ("Compressed object stream is corrupt",
                 CaughtException([&] { ObjStmParser(four, pdf.Impl(), false); }).GetMessage());
}

TEST(ObjectStreamTest, PairTableEdgeCases) {
    {
        ObjStmFile file("2.9", "8", "10 0 11 2 7 8 9", {10, 11});
        file.PDF().Open();
        const ObjStmParser parser(file.Stream(), file.Impl(), false);
        ASSERT_EQ(2u, parser.GetPairCount());
        EXPECT_EQ(11u, parser.GetPairObjNum(1));
        EXPECT_EQ(2u, parser.GetPairOffset(1));
        EXPECT_EQ(8u, parser.GetFirst());
    }
    {
        ObjStmFile file("-1", "0", "", {});
        file.PDF().Open();
        EXPECT_EQ(0u, ObjStmParser(file.Stream(), file.Impl(), false).GetPairCount());
    }
    {
        ObjStmFile file("1", "100", "10 0 5", {10});
        file.PDF().Open();
        const Common::Exception e =
            CaughtException([&] { LoadCompressedObjects(file.Impl(), file.Stream()); });
        EXPECT_STREQ("Compressed object is corrupt", e.GetMessage());
        EXPECT_EQ("GetObj()", e.GetCondition());
        EXPECT_EQ("GetNextObj", e.GetFunction());
    }
    const struct {
        const char* n;
        const char* data;
        const char* message;
    } broken[] = {
        {"2", "10 0 11", "Compressed object is corrupt"},
        {"1", "/X 0", "Identifier required to be a non-negative integer was not a number."},
        {"1", "10 -1", "Non-negative integer outside allowed range"},
    };
    for (const auto& c : broken) {
        ObjStmFile file(c.n, "0", c.data, {});
        file.PDF().Open();
        EXPECT_STREQ(c.message, CaughtException([&] {
                                    ObjStmParser(file.Stream(), file.Impl(), false);
                                }).GetMessage())
            << c.data;
    }
}

TEST(ObjectStreamTest, ObjectsAreSingleTokenGroups) {
    ObjStmFile file("3", "13", "1 0 2 6 3 10 5 0 R (s) << /A 1 0 S >>", {});
    file.PDF().Open();
    ObjStmParser parser(file.Stream(), file.Impl(), false);
    // At the top of an object "R" is not resolved.
    const std::unique_ptr<Obj> first(parser.GetNextObj());
    EXPECT_EQ(5, first->GetNumber());
    const std::unique_ptr<Obj> string(parser.GetNextObj());
    EXPECT_TRUE(string->IsString());
    WarningRecorder warnings;
    const std::unique_ptr<Obj> dict(parser.GetNextObj());
    // The keyword closes the dictionary, and its odd entry is dropped.
    EXPECT_EQ((std::vector<std::string>{"Bad ObjStm", "Bad dict", "Bad dict"}),
              warnings.Messages());
    ASSERT_TRUE(dict->IsDict());
    EXPECT_EQ(1u, dict->Size());
    EXPECT_EQ(1, dict->FindObj(Name("A"))->GetNumber());
}

// A reference within the rebuild's reach grows the table to it; one beyond it gets a far entry
// instead; one above the format's limit raises.
TEST(ObjectStreamTest, TheRebuildGrowsTheTableForReferences) {
    ObjStmFile file("3", "13", "1 0 2 8 3 22 [7 3 R] [2000000 0 R] [9000000 0 R]", {});
    file.PDF().Open();
    file.Impl().StartFarEntries(65535);
    ObjStmParser parser(file.Stream(), file.Impl(), true);
    const std::unique_ptr<Obj> array(parser.GetNextObj());
    ASSERT_GE(file.Impl().GetXRef().GetSize(), 8u);
    Indirect& seven = file.Entry(7);
    EXPECT_EQ(&seven, array->GetAt(0));
    EXPECT_FALSE(seven.IsLoaded());
    EXPECT_EQ(Indirect::kUnknownOffset, seven.GetOffset());
    EXPECT_EQ(3u, seven.GetGenNum());
    EXPECT_EQ(Indirect::e_in_use, seven.GetState());
    EXPECT_TRUE(seven.IsDirty());
    EXPECT_TRUE(seven.IsChanged());
    EXPECT_EQ(1u, file.Impl().GetXRef().GetModifiedCount());
    const std::uint32_t size = file.Impl().GetXRef().GetSize();
    const std::unique_ptr<Obj> far(parser.GetNextObj());
    EXPECT_EQ(size, file.Impl().GetXRef().GetSize());
    Indirect* far_entry = file.Impl().GetFarEntries().at(2000000);
    EXPECT_EQ(far_entry, far->GetAt(0));
    EXPECT_EQ(2000000u, far_entry->GetObjNum());
    EXPECT_EQ(Indirect::kUnknownOffset, far_entry->GetOffset());
    // A rebuild places its far entries into the table, which frees them.
    far_entry->SetObjNum(size);
    file.Impl().GetXRef().Append(far_entry);
    const Common::Exception e = CaughtException([&] { parser.GetNextObj(); });
    EXPECT_STREQ("Bad obj num", e.GetMessage());
    EXPECT_EQ("XRefResize", e.GetFunction());

    // Without growth a missing number reads as the shared null entry.
    ObjStmParser plain(file.Stream(), file.Impl(), false);
    plain.SetPairIndex(2);
    const std::unique_ptr<Obj> missing(plain.GetNextObj());
    EXPECT_EQ(file.Impl().GetSharedNullEntry(), missing->GetAt(0));
}

TEST(ObjectStreamTest, RebuildPlacesFollowTheReach) {
    TestPDF pdf;
    DocImpl& impl = pdf.Impl();
    impl.StartFarEntries(100);
    ASSERT_NE(nullptr, impl.GetRebuildSlot(40));
    EXPECT_EQ(41u, impl.GetXRef().GetSize());
    ASSERT_NE(nullptr, impl.GetRebuildSlot(20));
    EXPECT_EQ(41u, impl.GetXRef().GetSize());
    EXPECT_EQ(impl.GetXRef().GetEntrySlot(100), impl.GetRebuildSlot(100));
    EXPECT_EQ(&impl.GetFarEntries()[8388607], impl.GetRebuildSlot(8388607));
    EXPECT_EQ(nullptr, impl.GetRebuildSlot(8388608));
    EXPECT_EQ(101u, impl.GetXRef().GetSize());
    EXPECT_EQ(1u, impl.GetFarEntries().size());
}

}  // namespace
}  // namespace SDF
}  // namespace qel
