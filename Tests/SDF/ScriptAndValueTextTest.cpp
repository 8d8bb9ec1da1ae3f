// The script texts of a document and the value texts of objects: "JS" entries as strings and
// streams, the document-level scripts with a damaged name tree, and objects, colours and
// numbers as the form code reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "SDF/Array.h"
#include "SDF/JSUtils.h"
#include "SDF/Name.h"
#include "SDF/Null.h"
#include "SDF/Number.h"
#include "SDF/NumberObjToText.h"
#include "SDF/ObjValueText.h"
#include "SDF/SDFDoc.h"
#include "SDF/Str.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace {

using TestSupport::OpenDoc;
using TestSupport::TestPdfBuilder;

// Builds a small PDF in memory and returns the scripts that ExtractJavaScriptNameTreeActions finds
// in it. `names` is spliced into the catalog (object 1), object 2 is an empty page tree, and
// `objects` are numbered from 3 in order, so a name tree in `names` must refer to its first entry
// as 3 0 R.
std::vector<std::string> Scripts(const std::string& names,
                                 const std::vector<std::string>& objects) {
    TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R " + names + " >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    std::uint32_t number = 3;
    for (const std::string& object : objects) {
        if (object.rfind("stream:", 0) == 0) {
            // The text between "stream:" and the bar becomes the stream's dictionary entries, the
            // rest its data: "stream:|stream()" has no extra entries and the data "stream()". The
            // bar is required, because without it npos + 1 wraps to 0 and the whole text would
            // become the data.
            const std::size_t bar = object.find('|');
            pdf.AddStream(number++, object.substr(7, bar - 7), object.substr(bar + 1));
        } else {
            pdf.AddObject(number++, object);
        }
    }
    pdf.WriteXRefTable("/Root 1 0 R");
    RefCountedPtr<SDF::SDFDoc> doc = OpenDoc(pdf.Bytes());
    std::vector<std::string> texts;
    for (const UString& script : ExtractJavaScriptNameTreeActions(*doc)) {
        texts.push_back(UStringToStdString(script));
    }
    return texts;
}

// Entries a to f are objects 3 to 8. Only a and e are JavaScript actions; the Launch action, the
// dictionary without /S, the plain string and the stream named directly by f are passed over
// without ending the walk. Object 8 still counts once, as the /JS value of e.
TEST(ScriptTextTest, DocumentLevelScriptsInTreeOrder) {
    const std::string tree =
        "/Names << /JavaScript << /Names [(a) 3 0 R (b) 4 0 R (c) 5 0 R "
        "(d) 6 0 R (e) 7 0 R (f) 8 0 R] >> >>";
    EXPECT_EQ((std::vector<std::string>{"one()", "stream()"}),
              Scripts(tree, {"<< /S /JavaScript /JS (one\\(\\)) >>", "<< /S /Launch /JS (no) >>",
                             "<< /JS (no S) >>", "(not a dictionary)",
                             "<< /S /JavaScript /JS 8 0 R >>", "stream:|stream()"}));
    // A catalog without /Names, or with /Names but no /JavaScript, gives an empty list and not an
    // exception.
    EXPECT_TRUE(Scripts("", {}).empty());
    EXPECT_TRUE(Scripts("/Names << /Dests << >> >>", {}).empty());
}

// Entry c leads to a stream whose filter does not exist, so reading its script fails. Entry d
// names object 3 again: had the walk gone on after the damage, a second "1" would follow "2".
TEST(ScriptTextTest, DamagedTreeGivesTheScriptsBeforeTheDamage) {
    const std::string tree =
        "/Names << /JavaScript << /Names [(a) 3 0 R (b) 4 0 R (c) 5 0 R (d) 3 0 R] >> >>";
    TestSupport::WarningRecorder warnings;
    EXPECT_EQ((std::vector<std::string>{"1", "2"}),
              Scripts(tree, {"<< /S /JavaScript /JS (1) >>", "<< /S /JavaScript /JS (2) >>",
                             "<< /S /JavaScript /JS 6 0 R >>", "stream:/Filter /NoSuchDecode|x"}));
    // The count is asserted, not just expected, because the next line reads element 0.
    ASSERT_EQ(1u, warnings.Get().size());
    EXPECT_EQ("ExtractJavaScriptNameTreeActions", warnings.Get()[0].function);
}

TEST(ValueTextTest, ObjectsAsText) {
    const SDF::Number half(0.5);
    const SDF::Number twelve(12);
    EXPECT_EQ("0.5", NumberObjToText(&half));
    EXPECT_EQ("12", NumberObjToText(&twelve));
    // A null number gives the fallback, which is 0 unless the caller passes another.
    EXPECT_EQ("0", NumberObjToText(nullptr));
    EXPECT_EQ("2.5", NumberObjToText(nullptr, 2.5));
    // Byte 1 comes back as a tab, while C3 A9, the UTF-8 form of U+00E9, comes back unchanged.
    const SDF::Str text(StdStringToUString("a\x01\xC3\xA9"));
    EXPECT_EQ("a\t\xC3\xA9", StringObjToText(&text));
    EXPECT_EQ("a\t\xC3\xA9", ObjToText(&text));
    // The single name byte E9 is read as the character U+00E9 and written as the two UTF-8 bytes
    // C3 A9.
    const SDF::Name name("x\xE9");
    EXPECT_EQ("x\xC3\xA9", NameObjToText(&name));
    EXPECT_EQ("0.5", ObjToText(&half));
    EXPECT_EQ("", ObjToText(nullptr));
    // An object of the wrong kind gives empty text here, as null and arrays do for ObjToText.
    EXPECT_EQ("", StringObjToText(&half));
    const SDF::Array array;
    EXPECT_EQ("", ObjToText(&array));
    const SDF::Str js(StdStringToUString("s()"));
    EXPECT_EQ("s()", UStringToStdString(ExtractJavaScriptText(&js)));
    EXPECT_EQ("", UStringToStdString(ExtractJavaScriptText(&half)));
}

TEST(ValueTextTest, ColoursAndNumbersFromArrays) {
    SDF::Array colour;
    colour.PushBackNumber(1.5);
    colour.PushBackNumber(0.5);
    colour.PushBackNumber(-1);
    // Components are clamped to the range 0 to 1: 1.5 becomes 1 and -1 becomes 0. Component 3,
    // beyond the three entries, reads as 0.
    const ColorComponents rgb = ArrayToRGB(&colour);
    EXPECT_EQ(1, rgb.GetAt(0));
    EXPECT_EQ(0.5, rgb.GetAt(1));
    EXPECT_EQ(0, rgb.GetAt(2));
    EXPECT_EQ(0, rgb.GetAt(3));

    SDF::Array numbers;
    numbers.PushBackNumber(1);
    numbers.PushBackNull();
    numbers.PushBackNumber(3);
    EXPECT_EQ(3, ArrayNumberAt(&numbers, 2, 9));
    // The default 9 stands in for a null entry, an index past the end and a null array.
    EXPECT_EQ(9, ArrayNumberAt(&numbers, 1, 9));
    EXPECT_EQ(9, ArrayNumberAt(&numbers, 5, 9));
    EXPECT_EQ(9, ArrayNumberAt(nullptr, 0, 9));
    numbers.PushBackText(StdStringToUString("x"));
    // An entry that is present but is not a number throws; the default does not cover it.
    EXPECT_THROW(ArrayNumberAt(&numbers, 3, 9), Common::Exception);
}

}  // namespace
}  // namespace qel
