// The XML dump of objects of an opened document, checked with xmllint.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "Filters/XMLWriter.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace SDF {
namespace {

// Writes one object as XML; a null key leaves out the KEY attribute. The writer's second argument
// omits the declaration, hence the negation.
std::string Dump(const Obj& obj, const char* key, bool indent, bool declaration = false) {
    Filters::MemoryFilter memory(256, false);
    Filters::FilterWriter output(&memory);
    {
        XMLWriter writer(output, !declaration, indent);
        XmlVisitedSet visited;
        obj.WriteXML(writer, key, visited);
        // Each object entered in the set while it is being written must be taken out again when it
        // is done, so nothing may remain.
        EXPECT_TRUE(visited.empty());
    }
    output.Flush();
    return std::string(reinterpret_cast<const char*>(memory.GetBuffer()), memory.Count());
}

// Object 4 is referred to but not defined, which makes /Gone a reference to a free object. Nothing
// refers to object 6; it is fetched by number for its unprintable data.
std::string Document() {
    return TestSupport::MakePdf(
        {
            {1, "<< /Type /Catalog /Pages 2 0 R >>"},
            {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
            {3,
             "<< /Type /Page /Parent 2 0 R /Open true /N 12 /F 0.5 /Neg -3.25 /S (Hello) "
             "/H (a<b) /Gone 4 0 R /Z null /Contents 5 0 R >>"},
            {5, "<< /Length 11 >>\nstream\nq 1 0 0 1 Q\nendstream"},
            {6, "<< /Length 3 >>\nstream\n\x01\x02\x03\nendstream"},
        },
        "/Root 1 0 R");
}

TEST(ObjXml, EachKindWritesItsElement) {
    const auto doc = TestSupport::OpenDoc(Document());
    const Obj& page = *doc->GetEntryOrNull(3)->GetDirectObj(true);
    struct Case {
        const char* key;
        const char* expected;
    };
    // A string goes out as text or as hexadecimal depending on its bytes: the < in "a<b" is enough
    // to give 613C62. Real numbers carry six decimals.
    const Case cases[] = {
        {"Open", "<BOOL VAL=\"true\" KEY=\"Open\" />"},
        {"N", "<INT VAL=\"12\" KEY=\"N\" />"},
        {"F", "<FIXED VAL=\"0.500000\" KEY=\"F\" />"},
        {"Neg", "<FIXED VAL=\"-3.250000\" KEY=\"Neg\" />"},
        {"Type", "<NAME VAL=\"Page\" KEY=\"Type\" />"},
        {"S", "<STRING ENCODING=\"ASCII\" KEY=\"S\">Hello</STRING>"},
        {"H", "<STRING ENCODING=\"HEX\" KEY=\"H\">613C62</STRING>"},
        {"Z", "<NULL KEY=\"Z\" />"},
        {"Gone", ""},  // a free object
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const Obj* value = page.Get(Name(c.key)).Value();
        EXPECT_EQ(c.expected, Dump(*value, c.key, false));
    }
    EXPECT_EQ("<STRING ENCODING=\"ASCII\">Hello</STRING>",
              Dump(*page.Get(Name("S")).Value(), nullptr, false));
}

TEST(ObjXml, AParentCycleIsWrittenOnceAndStreamsCarryTheirData) {
    const auto doc = TestSupport::OpenDoc(Document());
    const Obj& page = *doc->GetEntryOrNull(3)->GetDirectObj(true);
    // The dump starts at the page, so when Parent leads to the tree, the page in its Kids is
    // already being written and is skipped; the array comes out empty instead of looping.
    const std::string xml = Dump(page, nullptr, true, true);
    // The page tree holds the page, whose Parent is the tree still being written.
    EXPECT_NE(std::string::npos,
              xml.find("<DICT KEY=\"Parent\">\n\t\t<INT VAL=\"1\" KEY=\"Count\" />\n\t\t<ARRAY "
                       "KEY=\"Kids\" />\n\t\t<NAME VAL=\"Pages\" KEY=\"Type\" />\n\t</DICT>"))
        << xml;
    EXPECT_NE(std::string::npos,
              xml.find("<DATA ENCODING=\"ASCII\" MODE=\"FILTERED\">q 1 0 0 1 Q</DATA>"))
        << xml;
    EXPECT_EQ(std::string::npos, xml.find("KEY=\"Gone\""));

    const std::string binary = Dump(*doc->GetEntryOrNull(6)->GetDirectObj(true), nullptr, false);
    EXPECT_EQ(
        "<STREAM><INT VAL=\"3\" KEY=\"Length\" /><DATA ENCODING=\"HEX\" MODE=\"RAW\">010203"
        "</DATA></STREAM>",
        binary);

    char path[] = "/tmp/objxml-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // mkstemp has created the file and filled in its name; the descriptor is not needed, as the
    // file is written by name. The temporary stream on the next line is closed at the end of its
    // statement, so xmllint sees the complete text.
    close(fd);
    std::ofstream(path, std::ios::binary) << xml;
    std::string output;
    EXPECT_EQ(0, Testing::RunCommand(std::string("xmllint --noout ") + path + " 2>&1", output))
        << output;
    std::remove(path);

    // The trailer writes nothing.
    EXPECT_EQ("", Dump(*doc->GetTrailer(), nullptr, false));
}

TEST(ObjXml, ALongNextChainIsWalkedWithoutRecursion) {
    constexpr std::uint32_t kItems = 50000;
    std::map<std::uint32_t, std::string> objects;
    objects[1] = "<< /Type /Catalog /Pages 2 0 R /Outlines 3 0 R >>";
    objects[2] = "<< /Type /Pages /Kids [] /Count 0 >>";
    // Objects 3 to 50002 form the chain, each pointing to the next, and the last has no /Next. One
    // nested call per link would go 50000 levels deep and could exhaust the stack.
    for (std::uint32_t i = 3; i < 3 + kItems; ++i) {
        objects[i] = i + 1 < 3 + kItems ? "<< /Next " + std::to_string(i + 1) + " 0 R >>" : "<< >>";
    }
    const auto doc = TestSupport::OpenDoc(TestSupport::MakePdf(objects, "/Root 1 0 R"), false);
    const std::string xml = Dump(*doc->GetEntryOrNull(3)->GetDirectObj(true), nullptr, false);
    std::size_t dicts = 0;
    // Counts opening tags alone, since a closing one begins with </. Equality with kItems means
    // that no link was dropped or written twice.
    for (std::size_t at = xml.find("<DICT"); at != std::string::npos;
         at = xml.find("<DICT", at + 1)) {
        ++dicts;
    }
    EXPECT_EQ(kItems, dicts);
}

}  // namespace
}  // namespace SDF
}  // namespace qel
