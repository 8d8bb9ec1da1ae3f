// The custom-appearance reader: its element vocabulary, stream data in both encodings, the text
// of strings, its failures, and custom appearances inside XFDF.
#include "FDF/CustomApParser.h"

#include <gtest/gtest.h>

#include <string>

#include "Common/Base64.h"
#include "Common/Exception.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/FDF/XfdfTestSupport.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace FDF {
namespace {

using TestXfdf::Dump;

// The custom appearance of the XML as the XFDF reader reads it (Base64 with line breaks).
std::string Read(const std::string& xml) {
    RefCountedPtr<SDF::SDFDoc> doc = PDF::CreateFDFDocument();
    std::string encoded = Base64Encode(xml.data(), xml.size());
    // Breaks the text into lines of 76 characters. The step is 77 because each inserted break
    // shifts the rest by one: breaks land at 76, 153 and so on. Text of 76 characters or fewer
    // gets none, and no break is added at the end.
    for (std::size_t at = 76; at < encoded.size(); at += 77) {
        encoded.insert(at, "\n");
    }
    SDF::Obj* root = ReadCustomAppearanceText(encoded, *doc);
    const std::string text = Dump(root);
    // A direct root has no owner but the caller, so it is deleted here, after Dump has read it. An
    // indirect root, such as a stream, belongs to the document and must not be deleted. A null
    // root is dumped as well: a lone DATA element gives one.
    if (root != nullptr && !root->IsIndirect()) {
        SDF::DeleteDirectObj(root);
    }
    return text;
}

// Rules that the rows fix: KEY is ignored inside an array, a BOOL other than "true" may read as
// false ("yes" does), an INT keeps its leading digits, and the last of two equal keys wins. In
// strings a leading line break is dropped and a run of breaks becomes one. DATA is hexadecimal by
// default, but an ENCODING on an earlier STRING carries over to it, which is why "q" is read as
// ASCII. ASCII data are stored under FlateDecode, and a DICT holding DATA becomes a stream.
TEST(CustomApParser, Vocabulary) {
    const struct {
        const char* xml;
        const char* expected;
    } cases[] = {
        {"<DICT><NAME KEY=\"Type\" VAL=\"XObject\"/></DICT>", "<</Type /XObject>>"},
        {"<ARRAY><INT VAL=\"1\" KEY=\"k\"/><FIXED VAL=\"2.5\"/><BOOL VAL=\"true\"/>"
         "<BOOL VAL=\"yes\"/><NULL/></ARRAY>",
         "[1 2.5 true false null]"},
        {"<ARRAY><INT VAL=\"12ab\"/></ARRAY>", "[12]"},
        {"<DICT><STRING KEY=\"S\" ENCODING=\"HEX\">\xC3\xA9t\xC3\xA9</STRING>"
         "<NAME KEY=\"N\" VAL=\"x\"/><NAME KEY=\"N\" VAL=\"y\"/></DICT>",
         "<</N /y/S (\xC3\xA9t\xC3\xA9)>>"},
        {"<DICT><STRING KEY=\"S\">\n  first\n\n\n  second\n</STRING></DICT>",
         "<</S (  first\n  second\n)>>"},
        // Text inside a NAME is not consumed and goes to the next string.
        {"<DICT><NAME KEY=\"N\" VAL=\"n\">lost</NAME><STRING KEY=\"S\">s</STRING></DICT>",
         "<</N /n/S (losts)>>"},
        // The hexadecimal data are the raw bytes, still encoded as the stream's filter says.
        {"<DICT><STREAM KEY=\"X\"><NAME KEY=\"Filter\" VAL=\"AHx\"/><DATA>3438 3635\n364336"
         "\n  433646</DATA></STREAM></DICT>",
         "<</X <</Filter /AHx>> stream(Hello)>>"},
        {"<STREAM><DATA>48656C\n6C6F</DATA></STREAM>", "<<>> stream(Hello)"},
        {"<STREAM><DATA ENCODING=\"ASCII\">a b\nc</DATA></STREAM>",
         "<</Filter /FlateDecode>> stream(a b\nc)"},
        {"<DICT><STRING KEY=\"S\" ENCODING=\"ASCII\">s</STRING><STREAM KEY=\"X\"><DATA>q</DATA>"
         "</STREAM></DICT>",
         "<</S (s)/X <</Filter /FlateDecode>> stream(q)>>"},
        {"<DICT><DATA>41</DATA></DICT>", "<<>> stream(A)"},
        {"<DATA>41</DATA>", "null"},
    };
    // In the AHx row the text is decoded twice: 3438 3635 gives the characters 4865, and the whole
    // gives 48656C6C6F, which the stream's own filter turns into Hello.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        EXPECT_EQ(c.expected, Read(c.xml));
    }
}

// Each row must fail with exactly this message. An element nested in an INT reaches PushBack,
// which a number refuses. "x1" fails because no digit comes first, unlike "12ab" in the
// vocabulary, while 99999999999 and 1e999 are numbers too large for their types.
TEST(CustomApParser, Failures) {
    const struct {
        const char* xml;
        const char* message;
    } cases[] = {
        {"<DICT><FOO/></DICT>", "Unknown SDF element or corrupt custom AP object"},
        {"<ARRAY><DATA>41</DATA></ARRAY>", "Invalid custom AP: no dict inside the stream"},
        {"<ARRAY><INT/></ARRAY>", "Invalid custom AP: INT without VAL"},
        {"<ARRAY><BOOL/></ARRAY>", "Invalid custom AP: BOOL without VAL"},
        {"<DICT><NAME/></DICT>", "Invalid custom AP: NAME without VAL"},
        {"<DICT><INT KEY=\"a\" VAL=\"1\"><INT VAL=\"2\"/></INT></DICT>",
         "PushBack() can't be invoked on Obj of this type."},
        // The stream made for the data belongs to the document, also when its parent fails.
        {"<DICT><INT KEY=\"a\" VAL=\"1\"><STREAM><DATA>41</DATA></STREAM></INT></DICT>",
         "PushBack() can't be invoked on Obj of this type."},
        {"<DICT><DICT>", "XML Parsing error"},
        // The standard library's conversion errors become the reader's own.
        {"<ARRAY><INT VAL=\"x1\"/></ARRAY>",
         "Invalid custom AP: the VAL of INT is not a number in range"},
        {"<ARRAY><INT VAL=\"99999999999\"/></ARRAY>",
         "Invalid custom AP: the VAL of INT is not a number in range"},
        {"<ARRAY><FIXED VAL=\"1e999\"/></ARRAY>",
         "Invalid custom AP: the VAL of FIXED is not a number in range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        // Read's text is dropped, since only the exception's message matters.
        EXPECT_EQ(c.message, TestSupport::CaughtMessage([&] { Read(c.xml); }));
    }

    // The arrays are left unclosed on purpose: getting the nesting message and not "XML Parsing
    // error" shows that the depth limit stops the reader before it meets the end of the input.
    std::string deep;
    for (int i = 0; i < 1200; ++i) {
        deep += "<ARRAY>";
    }
    EXPECT_EQ("Exceeds maximum nesting level", TestSupport::CaughtMessage([&] { Read(deep); }));
}

TEST(CustomApParser, AppearanceInsideXfdf) {
    const std::string xml =
        "<DICT KEY=\"AP\"><STREAM KEY=\"N\"><NAME KEY=\"Subtype\" VAL=\"Form\"/>"
        "<DATA ENCODING=\"ASCII\">0 g</DATA></STREAM></DICT>";
    std::string encoded = Base64Encode(xml.data(), xml.size());
    // White space in the middle of the Base64 text, as in indented XFDF, must not disturb
    // decoding.
    encoded.insert(10, "\n  ");
    TestXfdf::Reader reader(
        TestXfdf::Xfdf("<square><appearance>" + encoded + "</appearance></square>"));
    const std::vector<SDF::Obj*> annots = reader.Walk();
    // Fatal on failure, because front() on an empty vector is undefined.
    ASSERT_EQ(1u, annots.size());
    EXPECT_EQ(
        "<</AP <</N <</Filter /FlateDecode/Subtype /Form>> stream(0 g)>>/Subtype "
        "/Square/Type /Annot>>",
        Dump(annots.front()));
}

}  // namespace
}  // namespace FDF
}  // namespace qel
