// Entries that the table places wrongly are read where a scan of the file finds their
// definitions; entries whose definitions are nowhere else keep what the table says.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/UString.h"
#include "Filters/StdFile.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"
#include "SDF/SDFLinarDoc.h"
#include "Tests/SDF/DocTestSupport.h"
#include "Tests/SDF/ObjTestSupport.h"
#include "Tests/SDF/ParserTestSupport.h"
#include "Tests/Support/DamagedPdfs.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TestPdfBuilder.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace SDF {
namespace {

using TestSupport::Damage;
using TestSupport::MakeDamagedPdf;
using TestSupport::OpenDoc;
using TestSupport::WarningRecorder;

constexpr const char* kMoved =
    "Cross-reference entry does not point at its object; the object is read where a scan of the "
    "file found it";

bool Contains(const std::vector<std::string>& messages, const std::string& message) {
    return std::find(messages.begin(), messages.end(), message) != messages.end();
}

TEST(EntryRelocation, AMisplacedContentEntryIsReadWhereItsDefinitionIs) {
    for (Damage damage : {Damage::e_entry_at_other_object, Damage::e_entry_past_the_end,
                          Damage::e_entry_inside_a_stream}) {
        RefCountedPtr<SDFDoc> doc = OpenDoc(MakeDamagedPdf(damage));
        ASSERT_FALSE(doc->HasRepairedXRef()) << static_cast<int>(damage);
        WarningRecorder warnings;
        Indirect* content = doc->GetEntryOrNull(4);
        ASSERT_TRUE(content->IsStream()) << static_cast<int>(damage);
        EXPECT_EQ("BT /F1 24 Tf 72 700 Td (Hello) Tj ET", testing::StreamData(*content));
        EXPECT_TRUE(Contains(warnings.Messages(), kMoved)) << static_cast<int>(damage);
        // The other entries keep their places, and the font is still the font.
        EXPECT_STREQ("Helvetica", doc->GetEntryOrNull(5)->FindObj(Name("BaseFont"))->GetName());
    }
}

TEST(EntryRelocation, ObjectsSaidToLieInTheWrongContainerAreFoundInTheirObjectStream) {
    {
        RefCountedPtr<SDFDoc> doc =
            OpenDoc(MakeDamagedPdf(Damage::e_entry_in_a_compressed_container));
        Indirect* font = doc->GetEntryOrNull(5);
        ASSERT_TRUE(font->IsDict());
        EXPECT_STREQ("Helvetica", font->FindObj(Name("BaseFont"))->GetName());
        EXPECT_EQ(Indirect::e_compressed, font->GetState());
        EXPECT_EQ(7u, font->GetOffset());
    }
    {
        // The font's object stream (7) is said to lie in object stream 12, which does not exist:
        // the container is read where the scan finds it, as an object of its own.
        TestSupport::LinearizedDamage damage;
        damage.container_in_missing_stream = true;
        RefCountedPtr<SDFDoc> doc = OpenDoc(TestSupport::MakeDamagedLinearizedPdf(damage));
        WarningRecorder warnings;
        Indirect* font = doc->GetEntryOrNull(5);
        ASSERT_TRUE(font->IsDict());
        EXPECT_STREQ("Helvetica", font->FindObj(Name("BaseFont"))->GetName());
        EXPECT_TRUE(Contains(warnings.Messages(), kMoved));
        EXPECT_EQ(Indirect::e_in_use, doc->GetEntryOrNull(7)->GetState());
    }
    {
        RefCountedPtr<SDFDoc> doc = OpenDoc(MakeDamagedPdf(Damage::e_xref_stream_said_compressed));
        Indirect* xref = doc->GetEntryOrNull(8);
        ASSERT_TRUE(xref->IsStream());
        EXPECT_STREQ("XRef", xref->FindObj(Name("Type"))->GetName());
    }
}

TEST(EntryRelocation, AnEntryWithoutDefinitionElsewhereKeepsWhatTheTableSays) {
    // Entry 4's offset holds object 9, and the file defines no object 4: the definition found
    // there is used. Entry 5 points past the end, and no object 5 exists either: it reads as
    // null, as an entry whose place holds no header does.
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.AddObject(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>");
    pdf.AddObject(4, "(four)");
    const std::uint64_t five = pdf.AddObject(5, "(five)");
    pdf.WriteXRefTable("/Root 1 0 R");
    pdf.Replace("4 0 obj", "9 0 obj");
    pdf.Replace(std::to_string(five) + " 00000 n", "0009999999 00000 n");
    pdf.Replace("5 0 obj", "8 0 obj");
    RefCountedPtr<SDFDoc> doc = OpenDoc(pdf.Bytes());
    WarningRecorder warnings;
    EXPECT_EQ("four", testing::BytesOf(*doc->GetEntryOrNull(4)));
    EXPECT_TRUE(Contains(warnings.Messages(), "Object numbers don't match"));
    EXPECT_FALSE(Contains(warnings.Messages(), kMoved));
    EXPECT_TRUE(doc->GetEntryOrNull(5)->GetRefObj()->IsNull());
    EXPECT_TRUE(Contains(warnings.Messages(),
                         "Object 5 has no definition (seek failed); it reads as null"));
}

// An entry past the end of the file whose object the file defines nowhere reads as null with a
// warning, whichever reader the document reads its file through.
TEST(EntryRelocation, AnUndefinedEntryPastTheEndReadsAsNullOnEveryInput) {
    const std::string bytes = TestSupport::MakeUndefinedEntryPastTheEndPdf("Potato");
    const TestSupport::TempFolder folder;
    const std::string path = folder.At("past-the-end.pdf");
    std::ofstream(path, std::ios::binary) << bytes;
    const UString upath(path.c_str(), static_cast<std::int32_t>(path.size()), e_utf8_text);
    const std::vector<std::pair<std::string, std::function<RefCountedPtr<SDFDoc>()>>> inputs = {
        {"memory", [&] { return OpenDoc(bytes); }},
        {"mapped file", [&] { return RefCountedPtr<SDFDoc>(SDFLinarDoc::CreateFromPath(upath)); }},
        {"plain file",
         [&] {
             return RefCountedPtr<SDFDoc>(new SDFDoc(
                 std::make_unique<Filters::StdFile>(upath, Filters::StdFile::e_read_mode, 4096),
                 true));
         }},
    };
    for (const auto& [name, open] : inputs) {
        SCOPED_TRACE(name);
        RefCountedPtr<SDFDoc> doc = open();
        ASSERT_FALSE(doc->HasRepairedXRef());
        WarningRecorder warnings;
        EXPECT_TRUE(doc->GetEntryOrNull(7)->GetRefObj()->IsNull());
        const std::vector<std::string> messages = warnings.Messages();
        EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const std::string& text) {
            return text.rfind("Object 7 has no definition (", 0) == 0;
        }));
        EXPECT_EQ("Helvetica",
                  std::string(doc->GetEntryOrNull(5)->FindObj(Name("BaseFont"))->GetName()));
    }
}

// Entry 6's offset holds another object, and the file defines no object 6 but an object numbered
// far beyond its size, which the scan places after its last entry, at number 6: that place is
// not object 6's, and entry 6 keeps what the table says.
TEST(EntryRelocation, APlaceTheScanGivesAHighNumberIsNoEntrysDefinition) {
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.AddObject(3, "<< /Type /Page /Parent 2 0 R >>");
    pdf.AddObject(4, "(four)");
    pdf.AddObject(5, "(five)");
    pdf.Append("100000 0 obj\n(far)\nendobj\n");
    pdf.AddObject(6, "(six)");
    pdf.WriteXRefTable("/Root 1 0 R");
    pdf.Replace("6 0 obj", "4 0 obj");
    RefCountedPtr<SDFDoc> doc = OpenDoc(pdf.Bytes());
    ASSERT_FALSE(doc->HasRepairedXRef());
    WarningRecorder warnings;
    EXPECT_EQ("six", testing::BytesOf(*doc->GetEntryOrNull(6)));
    EXPECT_FALSE(Contains(warnings.Messages(), kMoved));
}

}  // namespace
}  // namespace SDF
}  // namespace qel
