/*
 * Opens small PDF files built in memory and checks the cross-reference table that results: which
 * entries exist, their state, offset and generation. The central distinction is whether the open
 * read the table as written or had to rebuild it, which HasRepairedXRef tells; a rebuild also
 * leaves a warning that starts with "Corrupt PDF: ". Valid files are made by TestPdfBuilder or
 * qpdf, and damaged ones come from replacing a few bytes in a valid one. The fixture in the middle
 * skips the open and feeds raw cross-reference stream rows straight to XRefParser, so that single
 * field values can be checked.
 */
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Common/Exception.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/FilterReader.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Private/XRefParser.h"
#include "SDF/SDFDoc.h"
#include "SDF/SDFLinarDoc.h"
#include "Tests/SDF/DocTestSupport.h"
#include "Tests/SDF/QpdfSupport.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace SDF {
namespace {

using testing::ObjectSummary;
using testing::StreamData;
using TestSupport::AddMinimalDocument;
using TestSupport::OpenDoc;
using TestSupport::OpenLinarDoc;
using TestSupport::TestPdfBuilder;
using TestSupport::WarningRecorder;

// One line per object, starting with its number; a stream shows its data in brackets. Tests whose
// files hold further objects compare only the leading part of their summary with this text.
constexpr const char kMinimalSummary[] =
    "1:5/Catalog\n2:5/Pages\n3:5/Page\n4:7 [BT /F1 12 Tf (Hello) Tj ET]\n";

// Other tests search these bytes for exact pieces such as "xref\n0 5\n", "/Size 5" and
// "trailer\n<<" in order to damage them, so a change to the minimal document must be matched
// there.
std::string MinimalPdf() {
    TestPdfBuilder pdf;
    AddMinimalDocument(pdf);
    pdf.WriteXRefTable("/Root 1 0 R");
    return pdf.Bytes();
}

// Gives the message of the exception that the open raises, or an empty string if the file opens.
// Only Common::Exception is caught; another exception type fails the calling test.
std::string MessageOf(const std::string& bytes) {
    try {
        OpenDoc(bytes);
    } catch (const Common::Exception& e) {
        return e.GetMessage();
    }
    return "";
}

TEST(XRefReaderTest, ClassicTableOpensWithoutRepair) {
    TestPdfBuilder pdf;
    AddMinimalDocument(pdf);
    const std::uint64_t section = pdf.WriteXRefTable("/Root 1 0 R");
    // The recorder has to exist before the open, since the warnings it looks for are raised while
    // the table is read.
    WarningRecorder warnings;
    RefCountedPtr<SDFDoc> doc = OpenDoc(pdf.Bytes());
    DocImpl& impl = *doc->GetImpl();

    EXPECT_FALSE(impl.HasRepairedXRef());
    EXPECT_FALSE(warnings.Has("Corrupt PDF: "));
    EXPECT_EQ("%PDF-1.7", impl.GetHeaderText());
    EXPECT_EQ(section, impl.GetFileLayout().m_startxref);
    EXPECT_EQ(0u, impl.GetFileLayout().m_header_offset);
    EXPECT_EQ(1, impl.GetFileLayout().m_first_obj_num);
    EXPECT_FALSE(impl.GetFileLayout().m_newest_xref_is_stream);
    EXPECT_TRUE(impl.IsSecurityInitialized());
    // Entries 0 to 4: the four objects and the head of the free list.
    ASSERT_EQ(5u, impl.GetXRef().GetSize());
    for (std::uint32_t obj_num = 1; obj_num <= 4; ++obj_num) {
        Indirect* entry = impl.GetXRef().GetEntry(obj_num);
        EXPECT_EQ(pdf.OffsetOf(obj_num), entry->GetOffset());
        EXPECT_FALSE(entry->IsDirty()) << obj_num;
    }
    // Entry 0 has two roles. Its state and generation come from the table's first row, "0000000000
    // 65535 f", while its object is the trailer dictionary, which other tests search through this
    // same entry.
    Indirect* trailer = impl.GetXRef().GetEntry(0);
    EXPECT_TRUE(trailer->IsFree());
    EXPECT_EQ(65535, trailer->GetGenField());
    EXPECT_EQ(impl.GetXRef().GetEntry(1), doc->GetRoot());
    EXPECT_EQ(kMinimalSummary, ObjectSummary(*doc));
}

TEST(XRefReaderTest, StartXRefIsFoundAcrossTheChunkBoundary) {
    TestPdfBuilder pdf;
    AddMinimalDocument(pdf);
    // The body is padded so that the last chunk (the file size modulo 16384) begins in the
    // middle of "startxref".
    pdf.Append("%" + std::string(16384, 'x') + "\n");
    // The table is written by hand here because the padding must go between the trailer and
    // "startxref". Each row is 20 bytes long: ten digits, a space, five digits, a space, the
    // letter, a space and the line feed.
    const std::uint64_t section = pdf.Append("xref\n0 5\n0000000000 65535 f \n");
    for (std::uint32_t obj_num = 1; obj_num <= 4; ++obj_num) {
        char line[32];
        std::snprintf(line, sizeof(line), "%010llu 00000 n \n",
                      static_cast<unsigned long long>(pdf.OffsetOf(obj_num)));
        pdf.Append(line);
    }
    pdf.Append("trailer\n<< /Size 5 /Root 1 0 R >>\n");
    // This is 32764, four bytes before the boundary at 32768: "star" ends one chunk and "txref"
    // starts the next. A search that looks at each chunk alone would miss the keyword.
    const std::uint64_t keyword = 2 * 16384 - 4;
    // Guards the unsigned subtraction in the padding below, which would wrap to a huge length if
    // the body had already grown past the keyword's place.
    ASSERT_LT(pdf.Size(), keyword);
    pdf.Append(std::string(keyword - pdf.Size(), ' '));
    pdf.Append("startxref\n" + std::to_string(section) + "\n%%EOF\n");
    // 9 is the length of "startxref" and 8 that of the line feed behind it plus "\n%%EOF\n". This
    // confirms that the keyword landed exactly where the test needs it.
    ASSERT_EQ(keyword + 9 + 8 + std::to_string(section).size(), pdf.Size());

    RefCountedPtr<SDFDoc> doc = OpenDoc(pdf.Bytes());
    EXPECT_FALSE(doc->GetImpl()->HasRepairedXRef());
    EXPECT_EQ(section, doc->GetImpl()->GetFileLayout().m_startxref);
    EXPECT_EQ(kMinimalSummary, ObjectSummary(*doc));
}

TEST(XRefReaderTest, TheLastStartXRefWins) {
    std::string bytes = MinimalPdf();
    // The insertion point lies behind the table, so neither the objects nor the table move and the
    // offsets in the file stay right.
    const std::size_t good = bytes.rfind("startxref");
    // An earlier "startxref" with a value that points nowhere.
    bytes.insert(good, "startxref\n3\n%%EOF\n");
    RefCountedPtr<SDFDoc> doc = OpenDoc(bytes);
    EXPECT_FALSE(doc->GetImpl()->HasRepairedXRef());
}

TEST(XRefReaderTest, DamagedFilesOpenRepairedWithTheSameObjects) {
    TestPdfBuilder updated;
    AddMinimalDocument(updated);
    const std::uint64_t first = updated.WriteXRefTable("/Root 1 0 R");
    updated.AddStream(4, "", "updated content");
    const std::uint64_t update = updated.WriteXRefTable("/Root 1 0 R");
    std::string prev_loop = updated.Bytes();
    // The builder links the second table to the first with /Prev. Turning that value into the
    // second table's own offset makes the section its own predecessor. Searching from the end
    // finds the newest trailer, and the offsets before it are not moved by the replacement.
    const std::string prev = "/Prev " + std::to_string(first);
    prev_loop.replace(prev_loop.rfind(prev), prev.size(), "/Prev " + std::to_string(update));

    const std::string single = MinimalPdf();
    std::string bad_startxref = single;
    // Adding 10 steps over "startxref" and its line feed to the first digit of the value. The new
    // value 17 lies inside the file, but no table starts there.
    const std::size_t value = bad_startxref.rfind("startxref\n") + 10;
    bad_startxref.replace(value, bad_startxref.find('\n', value) - value, "17");
    // Cuts the file where the table begins, which removes the rows, the trailer and "startxref"
    // together. The rebuild then has no /Root to read and must still arrive at object 1 as the
    // root.
    const std::string truncated = single.substr(0, single.rfind("xref\n0 5"));

    struct Case {
        const char* name;
        std::string good;
        std::string damaged;
        const char* reason;
    };
    const Case cases[] = {
        {"Prev loop", updated.Bytes(), prev_loop, "XRef reference loop detected"},
        {"bad startxref", single, bad_startxref, ""},
        {"truncated", single, truncated, "PDF startxref not found"},
    };
    for (const Case& c : cases) {
        // The intact file is opened before the recorder exists, so the warnings checked below can
        // only come from the damaged one.
        const std::string expected = ObjectSummary(*OpenDoc(c.good));
        WarningRecorder warnings;
        RefCountedPtr<SDFLinarDoc> doc = OpenLinarDoc(c.damaged);
        EXPECT_TRUE(doc->GetImpl()->HasRepairedXRef()) << c.name;
        EXPECT_TRUE(warnings.Has("Corrupt PDF: ", c.reason)) << c.name;
        EXPECT_EQ(expected, ObjectSummary(*doc)) << c.name;
        EXPECT_EQ(doc->GetImpl()->GetXRef().GetEntry(1), doc->GetRoot()) << c.name;
    }
    // Object 4 stands in this file twice. The rebuild has to keep the later one, or the update
    // would be lost without notice.
    EXPECT_NE(std::string::npos, ObjectSummary(*OpenDoc(prev_loop)).find("[updated content]"));
}

TEST(XRefReaderTest, ASubsectionNumberedOffByOneIsReadRenumbered) {
    TestPdfBuilder pdf;
    AddMinimalDocument(pdf);
    // The second argument becomes the number in the subsection header: "1 5" stands above rows
    // that belong to objects 0 to 4.
    pdf.WriteXRefTable("/Root 1 0 R", 1);
    ASSERT_NE(std::string::npos, pdf.Bytes().find("xref\n1 5\n"));
    RefCountedPtr<SDFDoc> doc = OpenDoc(pdf.Bytes());
    EXPECT_FALSE(doc->GetImpl()->HasRepairedXRef());
    EXPECT_EQ(kMinimalSummary, ObjectSummary(*doc));
    // Taken literally, the header would give row 0 to entry 1 and object 2's row to entry 3. Entry
    // 3 holding object 3's offset shows that the rows were moved down by one.
    EXPECT_EQ(pdf.OffsetOf(3), doc->GetImpl()->GetXRef().GetEntry(3)->GetOffset());
}

// The counterpart of the test above: the header also starts at 1, but its first row really points
// at object 1. Shifting such a table because of its header alone would break a correct file.
TEST(XRefReaderTest, ATableThatRightlyStartsAtOneIsUsedUnchanged) {
    TestPdfBuilder pdf;
    AddMinimalDocument(pdf);
    const std::uint64_t section = pdf.Append("xref\n1 4\n");
    for (std::uint32_t obj_num = 1; obj_num <= 4; ++obj_num) {
        char line[32];
        std::snprintf(line, sizeof(line), "%010llu 00000 n\r\n",
                      static_cast<unsigned long long>(pdf.OffsetOf(obj_num)));
        pdf.Append(line);
    }
    pdf.Append("trailer << /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(section) +
               "\n%%EOF\n");
    RefCountedPtr<SDFDoc> doc = OpenDoc(pdf.Bytes());
    EXPECT_FALSE(doc->GetImpl()->HasRepairedXRef());
    EXPECT_EQ(kMinimalSummary, ObjectSummary(*doc));
}

// A header number beyond 32 bits is no entry's number, whatever its low bits say: the table is
// read renumbered, as for any header that does not begin with the entry's number.
TEST(XRefReaderTest, AHeaderNumberBeyond32BitsIsNotTheEntrysNumber) {
    // Builds a file with one object, whose header carries the given number, and one table row that
    // claims to be object 1. The row's offset is right in each file, so only the number found at
    // that place can decide whether the row is kept.
    const auto make = [](const std::string& number) {
        std::string bytes = "%PDF-1.7\n";
        const std::size_t object = bytes.size();
        bytes += number + " 0 obj << /Type /Catalog >> endobj\n";
        const std::size_t section = bytes.size();
        char line[32];
        std::snprintf(line, sizeof(line), "%010zu 00000 n\r\n", object);
        return bytes + "xref\n1 1\n" + line + "trailer << /Size 2 >>\nstartxref\n" +
               std::to_string(section) + "\n%%EOF\n";
    };
    // Whether the table kept the row for object 1.
    const auto keeps_object_one = [](const RefCountedPtr<SDFDoc>& doc) {
        // When the table is renumbered, its single row moves to entry 0 and entry 1 is left null.
        return doc->GetImpl()->GetXRef().GetEntry(1) != nullptr;
    };
    EXPECT_TRUE(keeps_object_one(OpenDoc(make("1"))));
    EXPECT_FALSE(keeps_object_one(OpenDoc(make("9999999999"))));
    // 4294967297 is 2^32 + 1, so cut to 32 bits it would read as 1 and match the entry by mistake.
    // The number before it does not come out as 1 either way.
    EXPECT_FALSE(keeps_object_one(OpenDoc(make("4294967297"))));
}

TEST(XRefReaderTest, JunkBeforeTheHeaderShiftsEveryOffset) {
    const std::string junk(300, '#');
    // The inner file's offsets were computed before the junk was put in front, so they count from
    // "%PDF". The reader must add 301, the 300 junk bytes and the line feed, to each one.
    const std::string bytes = junk + "\n" + MinimalPdf();
    RefCountedPtr<SDFDoc> doc = OpenDoc(bytes);
    DocImpl& impl = *doc->GetImpl();
    EXPECT_FALSE(impl.HasRepairedXRef());
    EXPECT_EQ(301u, impl.GetFileLayout().m_header_offset);
    EXPECT_EQ(kMinimalSummary, ObjectSummary(*doc));
    // The free list head is an object number, not a file position.
    EXPECT_EQ(0u, impl.GetXRef().GetEntry(0)->GetOffset());

    // Beyond the first 1024 bytes the header is not seen by the reader, only by the rebuild.
    RefCountedPtr<SDFDoc> far = OpenDoc(std::string(2000, '#') + "\n" + MinimalPdf());
    EXPECT_TRUE(far->GetImpl()->HasRepairedXRef());
    EXPECT_EQ(kMinimalSummary, ObjectSummary(*far));
}

// The open's own header rules, which differ from the rebuild's (ParserTest's SkipHeader cases):
// a "%" that no letter follows lets the search go on at the very next byte, and a header text
// may be 30 bytes long. A longer first match means no header: offsets count from 0.
TEST(XRefReaderTest, TheOpenFindsTheHeaderByItsOwnRules) {
    struct Case {
        std::string before;
        std::string header;
        std::string text;
        std::uint32_t offset;
    };
    // One "%" and 25 letters make 26 bytes; with "-1.7" the text is exactly 30 long and is
    // accepted. The "Z" in the last case makes it 31, one too many.
    const std::string long_letters = "%ABCDEFGHIJKLMNOPQRSTUVWXY";
    for (const Case& c : {Case{"%", "%PDF-1.7\n", "%PDF-1.7", 1},
                          Case{"", long_letters + "-1.7\n", long_letters + "-1.7", 0},
                          Case{"", long_letters + "Z-1.7\n", "", 0}}) {
        TestPdfBuilder pdf(c.header);
        AddMinimalDocument(pdf);
        pdf.WriteXRefTable("/Root 1 0 R");
        RefCountedPtr<SDFDoc> doc = OpenDoc(c.before + pdf.Bytes());
        DocImpl& impl = *doc->GetImpl();
        // A header that the open does not recognize is no damage as long as the offsets are still
        // right when counted from 0; the table is then used as it stands.
        EXPECT_FALSE(impl.HasRepairedXRef()) << c.header;
        EXPECT_EQ(c.text, impl.GetHeaderText()) << c.header;
        EXPECT_EQ(c.offset, impl.GetFileLayout().m_header_offset) << c.header;
        EXPECT_EQ(kMinimalSummary, ObjectSummary(*doc)) << c.header;
    }
}

// Three inputs end in the same message: a document behind 5000 spaces, where the rebuild finds no
// header either, a header with nothing after it, and no bytes at all. Here the open raises instead
// of falling back to a repaired document.
TEST(XRefReaderTest, FilesWithoutAHeaderCannotBeOpened) {
    const std::string message = "PDF header not found. The file is not a valid PDF document.";
    EXPECT_EQ(message, MessageOf(std::string(5000, ' ') + MinimalPdf()));
    EXPECT_EQ(message, MessageOf("%PDF-1.4"));
    EXPECT_EQ(message, MessageOf(""));
}

TEST(XRefReaderTest, XRefStreamWithObjectStream) {
    TestPdfBuilder pdf;
    pdf.AddObjectStream(5, {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                            {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                            {3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>"}});
    pdf.AddStream(4, "", "BT /F1 12 Tf (Hello) Tj ET");
    pdf.WriteXRefStream(6, "/Root 1 0 R");
    RefCountedPtr<SDFDoc> doc = OpenDoc(pdf.Bytes(), false);
    DocImpl& impl = *doc->GetImpl();
    EXPECT_FALSE(impl.HasRepairedXRef());
    EXPECT_TRUE(impl.GetFileLayout().m_newest_xref_is_stream);
    Indirect* compressed = impl.GetXRef().GetEntry(2);
    EXPECT_EQ(Indirect::e_compressed, compressed->GetState());
    // For a compressed entry the offset field holds the number of the object stream that contains
    // it, here 5, and not a position in the file.
    EXPECT_EQ(5u, compressed->GetOffset());
    // With a cross-reference stream there is no separate trailer; entry 0 refers to the stream
    // itself, whose dictionary takes the trailer's place.
    EXPECT_TRUE(impl.GetXRef().GetEntry(0)->GetRefObj()->IsStream());
    // The object stream and the cross-reference stream, objects 5 and 6, are in the table too, so
    // only the first part of the summary can match.
    EXPECT_EQ(kMinimalSummary, ObjectSummary(*doc).substr(0, std::strlen(kMinimalSummary)));
}

TEST(XRefReaderTest, HybridFileReadsTheXRefStmSection) {
    TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.AddObjectStream(5, {{3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>"}});
    pdf.AddStream(4, "", "BT /F1 12 Tf (Hello) Tj ET");
    // The stream section lists the compressed object; the table lists the others.
    const std::uint64_t stream_section = pdf.WriteXRefStream(6, "", false);
    // Object 3, the page, is reachable only through /XRefStm. A reader that ignored the key would
    // find the catalog and the page tree but not the page.
    pdf.WriteXRefTable("/Root 1 0 R /XRefStm " + std::to_string(stream_section));
    RefCountedPtr<SDFDoc> doc = OpenDoc(pdf.Bytes());
    EXPECT_FALSE(doc->GetImpl()->HasRepairedXRef());
    EXPECT_EQ(Indirect::e_compressed, doc->GetImpl()->GetXRef().GetEntry(3)->GetState());
    EXPECT_EQ(kMinimalSummary, ObjectSummary(*doc).substr(0, std::strlen(kMinimalSummary)));
}

TEST(XRefReaderTest, NewerSectionsWinAndXRefStmBeatsPrev) {
    TestPdfBuilder pdf;
    AddMinimalDocument(pdf);
    pdf.WriteXRefTable("/Root 1 0 R");
    // An update whose stream section moves object 4 into an object stream: that beats the
    // older table's entry for it.
    pdf.AddObjectStream(7, {{4, "(compressed four)"}});
    // Sections count in this order: the newest table, the stream section it names, then the older
    // table behind /Prev. An entry that is already filled is not overwritten by a later section.
    const std::uint64_t stream_section = pdf.WriteXRefStream(8, "", false);
    pdf.AddObject(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Contents 4 0 R >>");
    pdf.WriteXRefTable("/Root 1 0 R /XRefStm " + std::to_string(stream_section));
    RefCountedPtr<SDFDoc> doc = OpenDoc(pdf.Bytes());
    DocImpl& impl = *doc->GetImpl();
    EXPECT_FALSE(impl.HasRepairedXRef());
    EXPECT_EQ(pdf.OffsetOf(3), impl.GetXRef().GetEntry(3)->GetOffset());
    // If /Prev were followed first, entry 4 would be in use at the offset of the original content
    // stream instead of compressed.
    Indirect* four = impl.GetXRef().GetEntry(4);
    EXPECT_EQ(Indirect::e_compressed, four->GetState());
    EXPECT_EQ("compressed four", four->GetRefObj()->GetAsPDFText());
}

TEST(XRefReaderTest, TrailerReferencesBecomePlaceholdersThatOlderSectionsFill) {
    TestPdfBuilder pdf;
    AddMinimalDocument(pdf);
    pdf.AddObject(5, "(information)");
    pdf.WriteXRefTable("/Root 1 0 R");
    pdf.AddObject(6, "(new)");
    // The newest trailer is read before the older table, so its reference to object 5 needs an
    // entry that no section has described yet.
    pdf.WriteXRefTable("/Root 1 0 R /Info 5 0 R /Extra 40 0 R");
    RefCountedPtr<SDFDoc> doc = OpenDoc(pdf.Bytes());
    DocImpl& impl = *doc->GetImpl();
    EXPECT_FALSE(impl.HasRepairedXRef());
    Indirect* info = impl.GetXRef().GetEntry(5);
    EXPECT_EQ(Indirect::e_in_use, info->GetState());
    EXPECT_EQ(pdf.OffsetOf(5), info->GetOffset());
    // The trailer and the table must share one and the same object. The older section therefore
    // has to fill the placeholder in place; a new entry would leave the trailer pointing at the
    // empty one.
    EXPECT_EQ(info, impl.GetXRef().GetEntry(0)->FindObj(Name(e_Info)));
    // A reference that no section defines stays a free placeholder and reads as null.
    ASSERT_EQ(41u, impl.GetXRef().GetSize());
    EXPECT_TRUE(impl.GetXRef().GetEntry(40)->IsFree());
    EXPECT_EQ(nullptr, impl.GetXRef().GetEntry(0)->FindObj(Name("Extra")));
}

TEST(XRefReaderTest, AnInUseEntryAtOffsetZeroIsFreeUnlessItIsTheFirstObject) {
    // "1 0 obj" stands right behind the header; the table gives it offset 0 (the header's
    // place), and object 5 likewise.
    TestPdfBuilder pdf("%PDF-1.4\n");
    AddMinimalDocument(pdf);
    pdf.AddObject(5, "(five)");
    std::string bytes = pdf.Bytes();
    const std::uint64_t section = bytes.size();
    bytes += "xref\n0 6\n0000000000 65535 f \n0000000000 00000 n \n";
    for (std::uint32_t obj_num = 2; obj_num <= 4; ++obj_num) {
        char line[32];
        std::snprintf(line, sizeof(line), "%010llu 00000 n \n",
                      static_cast<unsigned long long>(pdf.OffsetOf(obj_num)));
        bytes += line;
    }
    bytes += "0000000000 00000 n \ntrailer << /Size 6 /Root 1 0 R >>\nstartxref\n" +
             std::to_string(section) + "\n%%EOF\n";
    RefCountedPtr<SDFDoc> doc = OpenDoc(bytes);
    DocImpl& impl = *doc->GetImpl();
    EXPECT_FALSE(impl.HasRepairedXRef());
    // Offset 0 is accepted here because this is the lowest object, which may stand directly behind
    // the header. Entry 5 has the same row but is not the first, so it becomes free, and neither
    // row leads to a repair.
    EXPECT_EQ(Indirect::e_in_use, impl.GetXRef().GetEntry(1)->GetState());
    EXPECT_EQ(0u, impl.GetXRef().GetEntry(1)->GetOffset());
    EXPECT_TRUE(impl.GetXRef().GetEntry(5)->IsFree());
}

// Entries in the standard spelling and in the looser ones that readers accept (short fields,
// doubled spaces, a comment, a lone line feed or carriage return, no space before the line end)
// all give their offsets and generations, whichever way each is read.
TEST(XRefReaderTest, EntriesOfEverySpellingGiveTheirOffsetsAndGenerations) {
    TestPdfBuilder pdf("%PDF-1.4\n");
    AddMinimalDocument(pdf);
    // Together with the four minimal objects these make eleven, one for each spelling below, so
    // each row has an offset of its own to check.
    for (std::uint32_t obj_num = 5; obj_num <= 11; ++obj_num) {
        pdf.AddObject(obj_num, "(" + std::to_string(obj_num) + ")");
    }
    // The position in this list decides which object gets the spelling: the first belongs to
    // object 1. The doubled percent sign prints as a single one and starts a comment inside the
    // row.
    const char* const spellings[] = {
        "%010llu 00000 n \n",  "%010llu 00000 n\r\n",  "%010llu 00000 n\n",
        "%llu 0 n\n",          "%010llu  00000  n \n", "%010llu 00000 n %% note\n",
        "%010llu 00000 n\r",   "%010llu 00002 n \n",   "%010llu 00000 n \r\n",
        "%010llu 00000 n\t\n", "%010llu 65534 n\n"};
    std::string bytes = pdf.Bytes();
    const std::uint64_t section = bytes.size();
    bytes += "xref\n0 12\n0000000000 65535 f \n";
    for (std::uint32_t obj_num = 1; obj_num <= 11; ++obj_num) {
        char line[64];
        std::snprintf(line, sizeof(line), spellings[obj_num - 1],
                      static_cast<unsigned long long>(pdf.OffsetOf(obj_num)));
        bytes += line;
    }
    bytes +=
        "trailer << /Size 12 /Root 1 0 R >>\nstartxref\n" + std::to_string(section) + "\n%%EOF\n";
    RefCountedPtr<SDFDoc> doc = OpenDoc(bytes);
    DocImpl& impl = *doc->GetImpl();
    EXPECT_FALSE(impl.HasRepairedXRef());
    for (std::uint32_t obj_num = 1; obj_num <= 11; ++obj_num) {
        SCOPED_TRACE(obj_num);
        const Indirect* entry = impl.GetXRef().GetEntry(obj_num);
        EXPECT_EQ(Indirect::e_in_use, entry->GetState());
        EXPECT_EQ(pdf.OffsetOf(obj_num), entry->GetOffset());
        // The eighth and the eleventh spelling carry generations 2 and 65534; the others carry 0.
        // Reordering the list above means changing these numbers.
        EXPECT_EQ(obj_num == 8 ? 2 : obj_num == 11 ? 65534 : 0, entry->GetGenField());
    }
    EXPECT_EQ(kMinimalSummary, ObjectSummary(*doc).substr(0, std::strlen(kMinimalSummary)));
}

TEST(XRefReaderTest, SizesBeyondTheTableLimitCountAsDamage) {
    const std::string base = MinimalPdf();
    struct Case {
        const char* from;
        const char* to;
    };
    // The last case aims at overflow: 4294967295 + 9 wraps to 8 in 32 bits, so a limit checked
    // against the wrapped sum would let the subsection through.
    const Case cases[] = {
        {"/Size 5", "/Size 90000000"},
        {"xref\n0 5\n", "xref\n0 99999999\n"},
        {"xref\n0 5\n", "xref\n4294967295 9\n"},
    };
    for (const Case& c : cases) {
        std::string bytes = base;
        // The text to replace must occur in the base file; otherwise find returns npos and replace
        // throws std::out_of_range.
        bytes.replace(bytes.find(c.from), std::strlen(c.from), c.to);
        RefCountedPtr<SDFDoc> doc = OpenDoc(bytes);
        EXPECT_TRUE(doc->GetImpl()->HasRepairedXRef()) << c.to;
        EXPECT_EQ(kMinimalSummary, ObjectSummary(*doc)) << c.to;
    }
}

TEST(XRefReaderTest, MalformedTablesFailWithTheirMessages) {
    const std::string base = MinimalPdf();
    struct Case {
        const char* from;
        const char* to;
        const char* message;
    };
    // In the first case the header promises six rows and the sixth read runs into "trailer". The
    // next two blank out or change a row's type letter without moving any byte. After them come a
    // subsection with no rows, a misspelled trailer keyword, an extra operand before the
    // dictionary and a misspelled table keyword.
    const Case cases[] = {
        {"xref\n0 5\n", "xref\n0 6\n", "Cross reference table is corrupt."},
        {"00000 n \ntrailer", "00000   \ntrailer", "Cross reference table is corrupt."},
        {"xref\n0 5\n0000000000 65535 f", "xref\n0 5\n0000000000 65535 x",
         "Cross reference table is corrupt."},
        {"xref\n0 5\n", "xref\n0 0\n0 5\n", "Bad xref"},
        {"trailer\n", "trailxr\n", "Missing trailer."},
        {"trailer\n<<", "trailer\n1 <<", "Operator trailer expects a single dictionary"},
        {"xref\n", "xreg\n", "xref table not found"},
    };
    for (const Case& c : cases) {
        std::string bytes = base;
        // Only the first match is changed. For "xref\n" that is the table's own keyword, because
        // "startxref" comes later in the file.
        bytes.replace(bytes.find(c.from), std::strlen(c.from), c.to);
        WarningRecorder warnings;
        RefCountedPtr<SDFDoc> doc = OpenDoc(bytes);
        // None of these errors reaches the caller: the message turns up in the warning and the
        // document opens with a rebuilt table.
        EXPECT_TRUE(doc->GetImpl()->HasRepairedXRef()) << c.to;
        EXPECT_TRUE(warnings.Has("Corrupt PDF: ", c.message)) << c.to;
    }
}

// A reader over rows of a cross-reference stream, for ReadXRefStream.
class XRefStreamRowsTest : public ::testing::Test {
protected:
    // Reads count rows, numbered from first, into the fixture's document. w1, w2 and w3 are the
    // byte widths of the three fields: type, offset or number, and generation or index. The
    // filter, reader and parser end with the call; the entries stay in m_doc to be checked.
    void Read(const std::string& rows, std::uint32_t w1, std::uint32_t w2, std::uint32_t w3,
              std::uint32_t first, std::uint32_t count, std::uint32_t header_offset = 0) {
        m_rows = rows;
        Filters::ExtBufInputFilter input(reinterpret_cast<const std::uint8_t*>(m_rows.data()),
                                         static_cast<std::uint32_t>(m_rows.size()));
        Filters::FilterReader reader(&input);
        XRefParser parser(Impl(), input);
        parser.ReadXRefStream(reader, w1, w2, w3, first, count, header_offset);
    }
    DocImpl& Impl() { return *m_doc.GetImpl(); }
    Indirect* Entry(std::uint32_t obj_num) { return Impl().GetXRef().GetEntry(obj_num); }

    SDFDoc m_doc;
    // Owns the bytes that the input filter is given by pointer, so they outlive the filter and its
    // reader.
    std::string m_rows;
};

TEST_F(XRefStreamRowsTest, RowsBecomeEntries) {
    // Rows hold zero bytes, at which a plain literal would end, so each length is given
    // explicitly.
    Read(std::string("\x01\x00\x0A\x00", 4) + std::string("\x02\x00\x05\x03", 4) +
             std::string("\x00\x00\x07\x01", 4),
         1, 2, 1, 1, 3, 100);
    ASSERT_EQ(4u, Impl().GetXRef().GetSize());
    EXPECT_EQ(nullptr, Entry(0));
    EXPECT_EQ(Indirect::e_in_use, Entry(1)->GetState());
    // The row says 0x000A, which is 10, and the header offset of 100 is added. The other two rows
    // keep 5 and 7 unchanged, since those are object numbers and not positions.
    EXPECT_EQ(110u, Entry(1)->GetOffset());
    EXPECT_EQ(Indirect::e_compressed, Entry(2)->GetState());
    EXPECT_EQ(5u, Entry(2)->GetOffset());
    EXPECT_EQ(3, Entry(2)->GetGenField());
    EXPECT_TRUE(Entry(3)->IsFree());
    EXPECT_EQ(7u, Entry(3)->GetOffset());
    EXPECT_EQ(1, Entry(3)->GetGenNum());
    EXPECT_FALSE(Entry(1)->IsDirty());
}

TEST_F(XRefStreamRowsTest, AMissingTypeFieldMeansInUse) {
    // With a width of 0 the type is not stored, so each row is just two bytes, 0x0020 and 0x0030,
    // for entries 7 and 8.
    Read(std::string("\x00\x20\x00\x30", 4), 0, 2, 0, 7, 2);
    EXPECT_EQ(Indirect::e_in_use, Entry(7)->GetState());
    EXPECT_EQ(0x20u, Entry(7)->GetOffset());
    EXPECT_EQ(0x30u, Entry(8)->GetOffset());
}

TEST_F(XRefStreamRowsTest, AnUnknownTypeIsReportedAndLeavesAModifiedEntry) {
    WarningRecorder warnings;
    // Type 5 does not stop the read. The entry is created without the row's 0x000A as its offset,
    // and it counts as modified, unlike entries from well-formed rows.
    Read(std::string("\x05\x00\x0A\x00", 4), 1, 2, 1, 0, 1);
    EXPECT_TRUE(warnings.Has("Bad fld"));
    ASSERT_NE(nullptr, Entry(0));
    EXPECT_EQ(Indirect::e_in_use, Entry(0)->GetState());
    EXPECT_EQ(0u, Entry(0)->GetOffset());
    EXPECT_TRUE(Entry(0)->IsDirty());
    EXPECT_EQ(1u, Impl().GetXRef().GetModifiedCount());
}

TEST_F(XRefStreamRowsTest, BadRowsRaise) {
    EXPECT_STREQ("Bad xref", TestSupport::CaughtMessage([&] { Read("", 64, 1, 1, 0, 1); }).c_str());
    // Rows missing at the end of the data.
    EXPECT_STREQ("Bad xref", TestSupport::CaughtMessage([&] {
                                 // Widths 1, 2 and 1 need four bytes for a row, but only two are
                                 // there.
                                 Read(std::string("\x01\x00", 2), 1, 2, 1, 0, 1);
                             }).c_str());
    // 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits, so the end of the range would look small if it
    // were not checked for overflow.
    EXPECT_STREQ("Bad xref",
                 TestSupport::CaughtMessage([&] { Read("", 1, 2, 1, 0xFFFFFFF0u, 0x20); }).c_str());
}

TEST(XRefReaderTest, IndexPairsFillOnlyTheirEntries) {
    TestPdfBuilder pdf;
    AddMinimalDocument(pdf);
    std::string rows;
    // Appends one row of seven bytes to match /W [1 4 2]: type 1, the offset with its high byte
    // first, and a zero generation. Offset 0x1234, for example, is written as 00 00 12 34.
    const auto row = [&rows](std::uint64_t offset) {
        rows += '\x01';
        for (int shift = 24; shift >= 0; shift -= 8) {
            rows += static_cast<char>((offset >> shift) & 0xFF);
        }
        rows += std::string(2, '\0');
    };
    row(pdf.OffsetOf(1));
    row(pdf.OffsetOf(2));
    row(pdf.OffsetOf(3));
    // /Index [1 2 3 1] is two pairs, two rows from object 1 and one row from object 3, so the
    // three rows fill entries 1 to 3.
    const std::uint64_t section =
        pdf.AddStream(20, "/Type /XRef /W [1 4 2] /Index [1 2 3 1] /Size 21 /Root 1 0 R", rows);
    pdf.Append("startxref\n" + std::to_string(section) + "\n%%EOF\n");
    RefCountedPtr<SDFDoc> doc = OpenDoc(pdf.Bytes(), false);
    DocImpl& impl = *doc->GetImpl();
    EXPECT_FALSE(impl.HasRepairedXRef());
    ASSERT_EQ(21u, impl.GetXRef().GetSize());
    for (std::uint32_t obj_num = 1; obj_num <= 3; ++obj_num) {
        EXPECT_EQ(pdf.OffsetOf(obj_num), impl.GetXRef().GetEntry(obj_num)->GetOffset());
    }
    // /Size 21 makes room for these entries, but no row describes them. Objects 4 and 20 do exist
    // in the file; being unlisted, they stay null and do not cause a repair.
    for (std::uint32_t obj_num : {4u, 5u, 19u, 20u}) {
        EXPECT_EQ(nullptr, impl.GetXRef().GetEntry(obj_num)) << obj_num;
    }
}

TEST(XRefReaderTest, FilesWrittenByQpdfOpen) {
    struct Case {
        const char* arguments;
        bool newest_is_stream;
    };
    const Case cases[] = {
        {"--object-streams=disable", false},
        {"--object-streams=generate", true},
        {"--linearize", false},
        {"--linearize --object-streams=generate", true},
    };
    for (const Case& c : cases) {
        const std::string bytes = testing::QpdfWrite(MinimalPdf(), c.arguments);
        ASSERT_FALSE(bytes.empty()) << c.arguments;
        RefCountedPtr<SDFDoc> doc = OpenDoc(bytes);
        EXPECT_FALSE(doc->GetImpl()->HasRepairedXRef()) << c.arguments;
        EXPECT_EQ(c.newest_is_stream, doc->GetImpl()->GetFileLayout().m_newest_xref_is_stream)
            << c.arguments;
        // The page is reached from the root by its keys and not by object number, since qpdf may
        // number the objects differently when it writes the file.
        Obj* pages = doc->GetRoot()->FindObj(Name(e_Pages));
        ASSERT_NE(nullptr, pages) << c.arguments;
        Obj* page = pages->FindObj(Name(e_Kids))->GetAt(0);
        EXPECT_EQ("BT /F1 12 Tf (Hello) Tj ET", StreamData(*page->FindObj(Name(e_Contents))))
            << c.arguments;
    }
    const std::string empty = testing::QpdfWrite("", "--empty");
    ASSERT_FALSE(empty.empty());
    RefCountedPtr<SDFDoc> doc = OpenDoc(empty);
    EXPECT_FALSE(doc->GetImpl()->HasRepairedXRef());
    // A document without pages is valid as well: the page tree is there and its count is 0.
    EXPECT_EQ(0, doc->GetRoot()->FindObj(Name(e_Pages))->FindObj(Name(e_Count))->GetNumber());
}

}  // namespace
}  // namespace SDF
}  // namespace qel
