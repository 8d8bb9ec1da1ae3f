#include <string>

#include <gtest/gtest.h>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/SDFDoc.h"
#include "SDF/SDFDocSave.h"
#include "SDF/SDFLinarDoc.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/SDF/DocTestSupport.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TestPdfBuilder.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace SDF {
namespace {

using testing::ObjectSummary;
using TestSupport::AddMinimalDocument;
using TestSupport::OpenDoc;
using TestSupport::TestPdfBuilder;
using TestSupport::WarningRecorder;

// A file without cross-reference data: opening it rebuilds the table.
class XRefRebuildTest : public ::testing::Test {
protected:
    DocImpl& Rebuild(const std::string& bytes) {
        m_doc = OpenDoc(bytes, false);
        EXPECT_TRUE(m_doc->GetImpl()->HasRepairedXRef());
        return *m_doc->GetImpl();
    }
    Indirect* Entry(std::uint32_t obj_num) {
        XRefTable& table = m_doc->GetImpl()->GetXRef();
        return obj_num < table.GetSize() ? table.GetEntry(obj_num) : nullptr;
    }
    Obj& Trailer() { return *Entry(0)->GetRefObj(); }
    std::string Text(std::uint32_t obj_num) { return Entry(obj_num)->GetRefObj()->GetAsPDFText(); }

    TestPdfBuilder m_pdf;
    RefCountedPtr<SDFDoc> m_doc;
};

TEST_F(XRefRebuildTest, EntriesPointAtTheFirstDigitOfTheirHeaders) {
    AddMinimalDocument(m_pdf);
    m_pdf.Append("trailer\n<< /Root 1 0 R >>\n%%EOF\n");
    DocImpl& impl = Rebuild(m_pdf.Bytes());
    ASSERT_EQ(5u, impl.GetXRef().GetSize());
    for (std::uint32_t obj_num = 1; obj_num <= 4; ++obj_num) {
        EXPECT_EQ(m_pdf.OffsetOf(obj_num), Entry(obj_num)->GetOffset()) << obj_num;
        EXPECT_EQ(Indirect::e_in_use, Entry(obj_num)->GetState());
        EXPECT_TRUE(Entry(obj_num)->IsDirty());
    }
    // Plain objects load lazily; streams keep the value the scan built.
    EXPECT_FALSE(Entry(3)->IsLoaded());
    EXPECT_TRUE(Entry(4)->IsLoaded());
    EXPECT_TRUE(Entry(0)->IsFree());
    EXPECT_EQ(65535, Entry(0)->GetGenField());
    EXPECT_EQ(Entry(1), m_doc->GetRoot());
    EXPECT_FALSE(impl.IsTrailerFromStream());
}

TEST_F(XRefRebuildTest, TheLaterDefinitionOfANumberWins) {
    AddMinimalDocument(m_pdf);
    m_pdf.AddObject(5, "(first)");
    const std::uint64_t later = m_pdf.AddObject(5, "(second)", 3);
    m_pdf.Append("trailer << /Root 1 0 R >>");
    Rebuild(m_pdf.Bytes());
    EXPECT_EQ(later, Entry(5)->GetOffset());
    EXPECT_EQ(3, Entry(5)->GetGenNum());
    EXPECT_EQ("second", Text(5));
}

TEST_F(XRefRebuildTest, StreamLengthsAreMeasured) {
    const std::string data(20, 'd');
    struct Case {
        const char* name;
        std::string stream;
        double length;
        std::string raw;
        std::string declared = "100";
    };
    const Case cases[] = {
        {"LF", "stream\n" + data + "\nendstream\nendobj\n", 20, data},
        {"CRLF", "stream\r\n" + data + "\r\nendstream\r\nendobj\r\n", 20, data},
        {"CRLF without endobj", "stream\r\n" + data + "\r\nendstream\n", 21, data + "\r"},
        {"empty", "stream\nendstream\nendobj\n", 0, ""},
        // Data that end with an end of line of their own, right before "endstream", keep their
        // declared length, their last byte among them.
        {"own LF before endstream", "stream\n" + data + "\nendstream\nendobj\n", 21, data + "\n",
         "21"},
        {"own CR before endstream", "stream\n" + data + "\rendstream\nendobj\n", 21, data + "\r",
         "21"},
        {"declared with CRLF", "stream\r\n" + data + "\r\nendstream\r\nendobj\r\n", 20, data, "20"},
        // A declared length that leaves other bytes before "endstream" is measured anew.
        {"declared short", "stream\n" + data + "\nendstream\nendobj\n", 20, data, "10"},
    };
    for (const Case& c : cases) {
        TestPdfBuilder pdf;
        AddMinimalDocument(pdf);
        pdf.Append("5 0 obj\n<< /Length " + c.declared + " >>\n" + c.stream);
        pdf.Append("6 0 obj (after) endobj\ntrailer << /Root 1 0 R >>\n");
        m_doc = OpenDoc(pdf.Bytes(), false);
        Indirect* stream = Entry(5);
        ASSERT_NE(nullptr, stream) << c.name;
        EXPECT_EQ(c.length, stream->FindObj(Name(e_Length))->GetNumber()) << c.name;
        std::unique_ptr<Filters::Filter> raw = stream->GetRawStream(false);
        EXPECT_EQ(c.raw, testing::ReadAll(*raw)) << c.name;
        EXPECT_EQ("after", Text(6)) << c.name;
    }
}

// A damaged "endstream" ends the stream's object at its "endobj": the objects after it are
// found (the "Length" object among them), and the stream's data end where its "Length" says, as
// in a file whose table is intact, instead of running to a later object's "endstream".
TEST_F(XRefRebuildTest, AStreamWhoseEndKeywordIsDamagedKeepsItsLength) {
    // Where no number is found for "Length", the data run to the next "endstream" that an
    // "endobj" follows, as they do in a file whose table is intact.
    const std::string far_end = "abc\nendstreaX\nendobj\n7 0 obj\n<< /Length 1>>\nstream\nd";
    struct Case {
        const char* name;
        std::string before;
        std::string length;
        std::string after;
        std::string raw;
    };
    const Case cases[] = {
        {"a reference to a number defined after the stream", "", "6 0 R", "6 0 obj 3 endobj\n",
         "abc"},
        {"a reference to a number defined before it", "6 0 obj 3 endobj\n", "6 0 R", "", "abc"},
        {"a number", "", "3", "", "abc"},
        // An object whose value is "8 0 R" reads as the number 8: references that close a loop
        // are never followed.
        {"a reference to references that close a loop", "", "6 0 R",
         "6 0 obj 8 0 R endobj\n8 0 obj 6 0 R endobj\n", "abc\nends"},
        {"a reference to the stream itself", "", "5 0 R", "", far_end},
        {"a reference to another stream", "", "7 0 R", "", far_end},
        {"a reference to a number nothing defines", "", "9 0 R", "", far_end},
    };
    for (const Case& c : cases) {
        TestPdfBuilder pdf;
        AddMinimalDocument(pdf);
        pdf.Append(c.before);
        pdf.Append("5 0 obj\n<< /Length " + c.length + " >>\nstream\nabc\nendstreaX\nendobj\n");
        pdf.Append(c.after);
        pdf.AddStream(7, "", "d");
        pdf.AddObject(10, "(after)");
        pdf.Append("trailer << /Root 1 0 R >>\n");
        m_doc = OpenDoc(pdf.Bytes(), false);
        ASSERT_TRUE(m_doc->GetImpl()->HasRepairedXRef()) << c.name;
        EXPECT_EQ(c.raw, testing::ReadAll(*Entry(5)->GetRawStream(false))) << c.name;
        EXPECT_EQ("d", testing::ReadAll(*Entry(7)->GetRawStream(false))) << c.name;
        EXPECT_EQ("after", Text(10)) << c.name;
    }
}

// An object stream whose "endstream" is damaged is unpacked too: also when it is unpacked
// before the scan reaches its "Length" object (at a trailer between them) and when nothing
// defines that object (its data then end at the next "endstream" that an "endobj" follows).
TEST_F(XRefRebuildTest, AnObjectStreamWhoseEndKeywordIsDamagedIsUnpacked) {
    const std::string data = "5 0 (compressed)";
    struct Case {
        const char* name;
        std::string between;
        std::string length;
    };
    const Case cases[] = {
        {"the Length object follows", "", "11 0 obj 16 endobj\n"},
        {"a trailer comes first", "trailer << /Root 1 0 R >>\n", "11 0 obj 16 endobj\n"},
        {"nothing defines the Length object", "", ""},
    };
    for (const Case& c : cases) {
        TestPdfBuilder pdf;
        AddMinimalDocument(pdf);
        pdf.Append("10 0 obj\n<< /Type /ObjStm /N 1 /First 4 /Length 11 0 R >>\nstream\n" + data +
                   "\nendstreaX\nendobj\n");
        pdf.Append(c.between + c.length);
        pdf.AddStream(7, "", "d");
        pdf.Append("trailer << /Root 1 0 R >>\n");
        m_doc = OpenDoc(pdf.Bytes(), false);
        ASSERT_TRUE(m_doc->GetImpl()->HasRepairedXRef()) << c.name;
        EXPECT_EQ("compressed", Text(5)) << c.name;
        EXPECT_EQ("d", testing::ReadAll(*Entry(7)->GetRawStream(false))) << c.name;
    }
}

TEST_F(XRefRebuildTest, UndefinedNumbersBecomeFree) {
    AddMinimalDocument(m_pdf);
    m_pdf.AddObject(5, "[9 4 R]");
    m_pdf.AddObject(8, "(eight)");
    m_pdf.Append("trailer << /Root 1 0 R >>");
    DocImpl& impl = Rebuild(m_pdf.Bytes());
    ASSERT_EQ(10u, impl.GetXRef().GetSize());
    // Referenced but never defined.
    EXPECT_TRUE(Entry(9)->IsFree());
    EXPECT_EQ(0u, Entry(9)->GetOffset());
    EXPECT_EQ(4, Entry(9)->GetGenNum());
    // Neither defined nor referenced.
    for (std::uint32_t obj_num : {6u, 7u}) {
        EXPECT_TRUE(Entry(obj_num)->IsFree()) << obj_num;
        EXPECT_EQ(1, Entry(obj_num)->GetGenNum()) << obj_num;
        EXPECT_TRUE(Entry(obj_num)->IsDirty()) << obj_num;
    }
    EXPECT_TRUE(Entry(5)->GetRefObj()->GetAt(0)->IsNull());
}

TEST_F(XRefRebuildTest, ALaterTrailerReplacesTheFirstOnlyWithoutPrev) {
    struct Case {
        const char* second;
        const char* kept;
    };
    const Case cases[] = {
        {"<< /Root 1 0 R /Which (second) /Prev 10 >>", "first"},
        {"<< /Root 1 0 R /Which (second) >>", "second"},
    };
    for (const Case& c : cases) {
        TestPdfBuilder pdf;
        AddMinimalDocument(pdf);
        pdf.Append("trailer << /Root 1 0 R /Which (first) >>\n");
        pdf.AddObject(5, "(five)");
        pdf.Append(std::string("trailer ") + c.second + "\n");
        m_doc = OpenDoc(pdf.Bytes(), false);
        EXPECT_EQ(c.kept, Trailer().FindObj(Name("Which"))->GetAsPDFText()) << c.second;
        EXPECT_EQ("five", Text(5));
    }
}

TEST_F(XRefRebuildTest, ACrossReferenceStreamBecomesTheTrailer) {
    AddMinimalDocument(m_pdf);
    m_pdf.AddStream(7, "/Type /XRef /Size 8 /W [1 1 1] /Root 1 0 R", "garbage rows");
    DocImpl& impl = Rebuild(m_pdf.Bytes());
    EXPECT_TRUE(impl.IsTrailerFromStream());
    EXPECT_TRUE(Trailer().IsStream());
    EXPECT_EQ(Entry(1), m_doc->GetRoot());
    // The stream gets no entry of its own.
    EXPECT_TRUE(Entry(7)->IsFree());
}

TEST_F(XRefRebuildTest, ObjectStreamsTakeOverNumbersUntilAPlainDefinitionFollows) {
    struct Case {
        const char* name;
        bool plain_before;
        bool trailer_between;
        const char* expected;
    };
    const Case cases[] = {
        {"plain before", true, false, "compressed"},
        {"plain after, unpacked at the end", false, false, "compressed"},
        {"plain after the unpacking", false, true, "plain"},
    };
    for (const Case& c : cases) {
        TestPdfBuilder pdf;
        AddMinimalDocument(pdf);
        if (c.plain_before) {
            pdf.AddObject(5, "(plain)");
        }
        pdf.AddObjectStream(10, {{5, "(compressed)"}, {6, "[7 0 R]"}});
        if (c.trailer_between) {
            pdf.Append("trailer << /Root 1 0 R >>\n");
        }
        if (!c.plain_before) {
            pdf.AddObject(5, "(plain)");
        }
        pdf.Append("trailer << /Root 1 0 R >>\n");
        m_doc = OpenDoc(pdf.Bytes(), false);
        EXPECT_EQ(c.expected, Text(5)) << c.name;
        // A reference inside the object stream to a number nothing defines ends up free.
        EXPECT_TRUE(Entry(7)->IsFree()) << c.name;
        EXPECT_EQ(Indirect::e_compressed, Entry(6)->GetState()) << c.name;
        EXPECT_EQ(10u, Entry(6)->GetOffset()) << c.name;
    }
}

TEST_F(XRefRebuildTest, DamagedObjectsAreSkippedAndDamagedEndKeywordsKeepTheirObjects) {
    AddMinimalDocument(m_pdf);
    m_pdf.AddObject(2000000000, "(too large)");
    m_pdf.AddObject(5, "<< /A ) >>");
    // A reference as an object's value is a value, not an operator.
    m_pdf.AddObject(6, "4 0 R");
    m_pdf.AddObject(7, "(seven)");
    m_pdf.Append("trailer << /Root 1 0 R >>\n");
    // A damaged "endobj" keeps its object and the scan goes on to the objects after it.
    m_pdf.Append("8 0 obj\n(eight)\ndndobj\n");
    m_pdf.AddObject(9, "(nine)");
    m_pdf.Append("10 0 obj\n<< /Ten 10 >>\nendstrean\n");
    m_pdf.AddObject(11, "(eleven)");
    WarningRecorder warnings;
    DocImpl& impl = Rebuild(m_pdf.Bytes());
    EXPECT_TRUE(warnings.Has("Unexpected operator encountered"));
    EXPECT_EQ(12u, impl.GetXRef().GetSize());
    EXPECT_TRUE(Entry(5)->IsFree());
    EXPECT_EQ(Indirect::e_in_use, Entry(6)->GetState());
    EXPECT_EQ("seven", Text(7));
    EXPECT_EQ("eight", Text(8));
    EXPECT_EQ("nine", Text(9));
    EXPECT_EQ(10, Entry(10)->GetRefObj()->FindObj(Name("Ten"))->GetNumber());
    EXPECT_EQ("eleven", Text(11));
    EXPECT_EQ(Entry(1), m_doc->GetRoot());
}

TEST_F(XRefRebuildTest, ATrailerRightAfterAnObjectsValueIsTaken) {
    AddMinimalDocument(m_pdf);
    m_pdf.Append("5 0 obj\n(five)\ntrailer\n<< /Root 1 0 R /Size 6 >>\n");
    Rebuild(m_pdf.Bytes());
    EXPECT_EQ("five", Text(5));
    EXPECT_EQ(Entry(1), m_doc->GetRoot());
    EXPECT_EQ(6, Trailer().FindObj(Name("Size"))->GetNumber());
}

TEST_F(XRefRebuildTest, ObjectNumberZeroEndsTheScan) {
    AddMinimalDocument(m_pdf);
    m_pdf.Append("trailer << /Root 1 0 R >>\n");
    m_pdf.AddObject(0, "(zero)");
    m_pdf.AddObject(5, "(five)");
    DocImpl& impl = Rebuild(m_pdf.Bytes());
    EXPECT_EQ(5u, impl.GetXRef().GetSize());
    EXPECT_EQ(Entry(1), m_doc->GetRoot());
}

TEST_F(XRefRebuildTest, AFileWithoutTrailerFindsItsCatalog) {
    m_pdf.AddObject(1, "<< /Type /Catalog >>");
    AddMinimalDocument(m_pdf);
    RefCountedPtr<SDFLinarDoc> doc = TestSupport::OpenLinarDoc(m_pdf.Bytes());
    m_doc = doc;
    EXPECT_TRUE(doc->GetImpl()->HasRepairedXRef());
    ASSERT_TRUE(Trailer().IsDict());
    // The later definition of 1 is the catalog with "Pages".
    EXPECT_EQ(Entry(1), Trailer().FindObj(Name(e_Root)));
    EXPECT_EQ(Entry(2), doc->GetRoot()->FindObj(Name(e_Pages)));

    // A catalog without "Pages" is not taken.
    TestPdfBuilder no_pages;
    no_pages.AddObject(1, "<< /Type /Catalog >>");
    no_pages.AddObject(2, "<< /Type /Catalog /Pages 3 0 R >>");
    no_pages.AddObject(3, "<< /Type /Pages /Kids [] /Count 0 >>");
    m_doc = TestSupport::OpenLinarDoc(no_pages.Bytes());
    EXPECT_EQ(Entry(2), Trailer().FindObj(Name(e_Root)));
}

TEST_F(XRefRebuildTest, AStreamWithoutEndstreamEndsTheScan) {
    AddMinimalDocument(m_pdf);
    m_pdf.Append("trailer << /Root 1 0 R >>\n5 0 obj << >> stream\nno end");
    WarningRecorder warnings;
    DocImpl& impl = Rebuild(m_pdf.Bytes());
    EXPECT_TRUE(warnings.Has("Unexpected end of stream"));
    EXPECT_EQ(6u, impl.GetXRef().GetSize());
    EXPECT_TRUE(Entry(5)->IsFree());
    EXPECT_EQ(Entry(1), m_doc->GetRoot());
}

TEST_F(XRefRebuildTest, AClassicTableIsSkippedToItsTrailer) {
    AddMinimalDocument(m_pdf);
    m_pdf.WriteXRefTable("/Root 1 0 R /Which (table)");
    // The startxref value is damaged, so the file is rebuilt.
    std::string bytes = m_pdf.Bytes();
    bytes.replace(bytes.rfind("startxref\n") + 10, 1, "9");
    Rebuild(bytes);
    EXPECT_EQ("table", Trailer().FindObj(Name("Which"))->GetAsPDFText());
    EXPECT_EQ(m_pdf.OffsetOf(4), Entry(4)->GetOffset());
}

// A few hundred bytes cannot hold millions of objects, but a file may number its objects
// sparsely: a number beyond what the input's size can plausibly number does not grow the table
// to it, yet every object the file defines up to 8388607 is kept, under a number after the
// table's last entry, and the references to it, before and after its definition, in plain
// objects and in object streams, find it. A number above 8388607 stays refused.
TEST_F(XRefRebuildTest, HighNumbersAreKeptWithoutATableThatReachesThem) {
    AddMinimalDocument(m_pdf);
    m_pdf.AddObject(5, "[4 0 R 6500000 0 R 100000 0 R 8000000 0 R 300000 0 R (kept)]");
    m_pdf.AddObject(60000, "(within reach)");
    m_pdf.AddObject(100000, "(beyond reach)");
    m_pdf.AddObject(8000000, "[100000 0 R 300000 0 R]");
    m_pdf.AddObjectStream(7000000, {{300000, "[(compressed) 100000 0 R]"}, {8, "[300000 0 R]"}});
    m_pdf.AddObject(9000000, "(above the limit)");
    m_pdf.Append("trailer << /Root 1 0 R >>\n");
    ASSERT_LT(m_pdf.Bytes().size(), 8192u);
    WarningRecorder warnings;
    DocImpl& impl = Rebuild(m_pdf.Bytes());
    EXPECT_FALSE(warnings.Has("Object numbers don't match"));
    // 60001 entries within reach, then one for each high number the file names.
    EXPECT_EQ(60006u, impl.GetXRef().GetSize());
    EXPECT_EQ("within reach", Text(60000));
    Obj* items = Entry(5)->GetRefObj();
    ASSERT_EQ(6u, items->Size());
    EXPECT_EQ(Entry(4), items->GetAt(0));
    EXPECT_TRUE(items->GetAt(1)->IsNull());
    EXPECT_EQ("beyond reach", items->GetAt(2)->GetIndirectObj()->GetRefObj()->GetAsPDFText());
    Obj* compressed = items->GetAt(4);
    ASSERT_EQ(2u, compressed->Size());
    EXPECT_EQ("compressed", compressed->GetAt(0)->GetAsPDFText());
    EXPECT_EQ(items->GetAt(2), compressed->GetAt(1));
    Obj* near_limit = items->GetAt(3);
    ASSERT_EQ(2u, near_limit->Size());
    EXPECT_EQ(items->GetAt(2), near_limit->GetAt(0));
    EXPECT_EQ(compressed, near_limit->GetAt(1));
    EXPECT_EQ(compressed, Entry(8)->GetRefObj()->GetAt(0));
    EXPECT_EQ("kept", items->GetAt(5)->GetAsPDFText());
    // The file's own numbers find the objects too.
    EXPECT_EQ(items->GetAt(2), impl.GetObj(100000));
    EXPECT_EQ(items->GetAt(3), impl.GetObj(8000000));
    EXPECT_TRUE(impl.GetObj(9000000)->IsNull());
    for (std::uint32_t n = 60001; n < impl.GetXRef().GetSize(); ++n) {
        EXPECT_EQ(n, Entry(n)->GetObjNum());
    }
}

// A file of a few bytes that names one object near the limit is given one entry for it.
TEST_F(XRefRebuildTest, AFileNamingOneHighNumberStaysSmall) {
    m_pdf.AddObject(1, "<< /Type /Catalog /Pages 8000000 0 R >>");
    m_pdf.AddObject(8000000, "<< /Type /Pages /Kids [] /Count 0 >>");
    m_pdf.Append("trailer << /Root 1 0 R >>\n");
    DocImpl& impl = Rebuild(m_pdf.Bytes());
    EXPECT_EQ(3u, impl.GetXRef().GetSize());
    EXPECT_STREQ("Pages", m_doc->GetRoot()->FindObjWithPath("Pages/Type")->GetName());
}

// A damaged file whose page content is a high number keeps its text through a save.
TEST_F(XRefRebuildTest, APageContentWithAHighNumberIsSaved) {
    m_pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    m_pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    m_pdf.AddObject(3,
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 100000 0 R "
                    "/Resources << /Font << /F1 4 0 R >> >> >>");
    m_pdf.AddObject(4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    m_pdf.AddStream(100000, "", "BT /F1 12 Tf 72 700 Td (Far away content) Tj ET");
    m_pdf.Append("trailer << /Root 1 0 R >>\n");
    ASSERT_LT(m_pdf.Bytes().size(), 12288u);
    Rebuild(m_pdf.Bytes());
    const TestSupport::TempFolder folder;
    const std::string path = folder.At("far.pdf");
    SaveToPath(*m_doc, UString(path), 0, nullptr, "%PDF-1.7");
    std::string text;
    EXPECT_EQ(0, Testing::RunCommand("pdftotext '" + path + "' -", text)) << text;
    EXPECT_NE(std::string::npos, text.find("Far away content")) << text;
    std::string check;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check '" + path + "'", check)) << check;
}

// A stream whose "Type" is a reference to an object that cannot be loaded ends the scan; the
// stream goes with the stack instead of leaking, and what was found before it stays.
TEST_F(XRefRebuildTest, AStreamWhoseTypeCannotBeLoadedEndsTheScan) {
    AddMinimalDocument(m_pdf);
    m_pdf.Append("trailer << /Root 1 0 R >>\n");
    m_pdf.Append("5 0 obj <</Type 9 0 R>> stream\n(data) endstream\n");
    m_pdf.AddObject(6, "(after)");
    WarningRecorder warnings;
    Rebuild(m_pdf.Bytes());
    EXPECT_TRUE(warnings.Has("Corrupt PDF"));
    EXPECT_EQ(10u, m_doc->GetImpl()->GetXRef().GetSize());
    EXPECT_TRUE(Entry(5)->IsFree());
    EXPECT_TRUE(Entry(6)->IsFree());
    EXPECT_EQ(Entry(1), m_doc->GetRoot());
}

// A reference inside an array whose number stands before the array ("2 [0 R]") takes an
// operand that the array did not push; the document still opens and closes cleanly.
TEST_F(XRefRebuildTest, AReferenceReachingOutOfItsContainer) {
    const RefCountedPtr<SDFDoc> doc = OpenDoc("%PDF-1.7\n4 0 obj 2[0 R]obj", false);
    EXPECT_TRUE(doc->GetImpl()->HasRepairedXRef());
    XRefTable& table = doc->GetImpl()->GetXRef();
    for (std::uint32_t n = 1; n < table.GetSize(); ++n) {
        try {
            const Obj* value = table.GetEntry(n)->GetDirectObj(true);
            EXPECT_FALSE(value != nullptr && value->IsIndirect()) << n;
        } catch (const Common::Exception&) {
        }
    }
}

// ".3 0 obj" has a positive number that rounds to 0: it ends the scan as number 0 does,
// instead of making an object stream the value of entry 0, where the trailer then replaces
// (and frees) it while the stream still waits to be unpacked.
TEST_F(XRefRebuildTest, AnObjectNumberThatRoundsToZeroEndsTheScan) {
    AddMinimalDocument(m_pdf);
    m_pdf.Append("trailer << /Root 1 0 R >>\n.3 0 obj<</Type/ObjStm>>stream\nendstream ");
    m_pdf.Append("trailer<<>>\n");
    WarningRecorder warnings;
    Rebuild(m_pdf.Bytes());
    EXPECT_TRUE(warnings.Has("Bad obj num"));
    EXPECT_EQ(Entry(1), m_doc->GetRoot());
}

// The first cross-reference stream becomes the trailer; the trailer step of the second fails
// after the scan let go of it: the stream is freed there, not leaked (the leak check of the
// sanitizer build sees it).
TEST_F(XRefRebuildTest, CrossReferenceStreamsFoundByTheScanAreOwned) {
    m_pdf.Append(
        std::string("%PF-1.7to\n3 0 obj\n<< /Type /XRef >>\nstream\n\x9c"
                    "endstreamj\n33 0 obj<</Type /XRef  /Prev 1 0 Rn>>\nstream\n"
                    "endstream\n"));
    try {
        Rebuild(m_pdf.Bytes());
    } catch (const Common::Exception&) {
    }
}

}  // namespace
}  // namespace SDF
}  // namespace qel
