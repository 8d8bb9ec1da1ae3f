/*
 * Checks the PDF file of CMaps, fonts and the form script that is built into the program, and the
 * one shared document opened from it. The EmbeddedResources tests treat the file as plain text,
 * using string searches and regular expressions instead of the PDF reader. The ResourcesDoc tests
 * go through the library: a document is opened, kept for later callers and dropped by
 * ReleaseResourcesDoc. That document is state of the whole process, so tests that depend on a
 * closed start release it first, and pointers taken from it must not be used after a release.
 */
#include "PDF/Runtime/ResourcesDoc.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "Filters/ExtBufInputFilter.h"
#include "Filters/FilterReader.h"
#include "Filters/FlateDecode.h"
#include "PDF/Forms/CompiledScript.h"
#include "PDF/Runtime/EmbeddedResources.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/Support/FileBytes.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

std::string ReadAll(Filters::Filter& filter) {
    Filters::FilterReader reader(&filter);
    std::string bytes;
    char chunk[1000];
    for (std::uint32_t n; (n = reader.Read(chunk, sizeof(chunk))) != 0;) {
        bytes.append(chunk, n);
    }
    return bytes;
}

std::string EmbeddedBytes() {
    const EmbeddedData resources = GetEmbeddedResources();
    return std::string(reinterpret_cast<const char*>(resources.data), resources.length);
}

std::string Inflate(const std::string& packed) {
    auto source = std::make_unique<Filters::ExtBufInputFilter>(
        reinterpret_cast<const std::uint8_t*>(packed.data()),
        static_cast<std::uint32_t>(packed.size()));
    Filters::FlateDecode decoder(std::move(source), 4096);
    return ReadAll(decoder);
}

// The names of a dictionary of indirect references "/Key N 0 R ..." in the trailer, in order.
std::vector<std::string> TrailerDictionaryKeys(const std::string& pdf, const std::string& key) {
    // The last trailer is searched, so that a matching key in an earlier object does not count.
    // Without a trailer or key, begin and end become npos and the list is empty.
    const std::size_t trailer = pdf.rfind("trailer");
    const std::size_t begin = pdf.find("/" + key + " << ", trailer);
    const std::size_t end = pdf.find(">>", begin);
    std::vector<std::string> keys;
    if (begin == std::string::npos || end == std::string::npos) {
        return keys;
    }
    const std::string body = pdf.substr(begin, end - begin);
    const std::regex entry("/([^ /<>]+) \\d+ 0 R");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), entry);
         it != std::sregex_iterator(); ++it) {
        keys.push_back((*it)[1]);
    }
    return keys;
}

// The decoded data of the stream that the trailer dictionary `key` lists under `name`.
std::string DecodedStream(const std::string& pdf, const std::string& key, const std::string& name) {
    const std::size_t trailer = pdf.rfind("trailer");
    const std::size_t dict = pdf.find("/" + key + " << ", trailer);
    std::smatch reference;
    const std::string tail = pdf.substr(dict);
    // The slash before the name and the space after it keep /Helvetica-Bold from being taken for
    // Helvetica.
    if (!std::regex_search(tail, reference, std::regex("/" + name + " (\\d+) 0 R"))) {
        return "";
    }
    // The line break in front makes the number match whole: object 5 is not found inside 15 0 obj.
    const std::size_t object = pdf.find("\n" + reference[1].str() + " 0 obj\n");
    std::smatch length;
    // The window may run past the object itself. Helvetica names a font dictionary, so the match
    // is the first stream that starts within these 300 bytes, its font program. Length must be the
    // last key of the stream's dictionary to match.
    const std::string header = pdf.substr(object, 300);
    if (!std::regex_search(header, length, std::regex("/Length (\\d+) >>\nstream\n"))) {
        return "";
    }
    // Match positions count from the start of header, which is at object in the file, so the sum
    // is the first byte after the stream keyword's line break.
    const std::size_t data = object + length.position(0) + length.length(0);
    return Inflate(pdf.substr(data, std::stoul(length[1].str())));
}

TEST(EmbeddedResources, IsAPdfFileWithClassicCrossReferenceTable) {
    const std::string pdf = EmbeddedBytes();
    ASSERT_GT(pdf.size(), 1000u);
    EXPECT_EQ(0u, pdf.find("%PDF-1.7\n"));
    EXPECT_NE(std::string::npos, pdf.find("\nxref\n0 "));
    // The marker and its line break are 6 bytes, so it must be the very end of the file.
    EXPECT_EQ(pdf.size() - 6, pdf.rfind("%%EOF\n"));
    EXPECT_EQ(std::string::npos, pdf.find("/Encrypt"));
}

TEST(EmbeddedResources, TrailerListsCMapsFontsAndScriptLibrary) {
    const std::string pdf = EmbeddedBytes();
    const std::vector<std::string> cmaps = TrailerDictionaryKeys(pdf, "C");
    ASSERT_EQ(121u, cmaps.size());
    EXPECT_EQ("83pv-RKSJ-H", cmaps.front());
    EXPECT_EQ("Adobe-Japan1-UCS2", cmaps[30]);
    EXPECT_EQ("Identity-H", cmaps[82]);
    EXPECT_EQ("V", cmaps.back());
    EXPECT_EQ((std::vector<std::string>{
                  "Courier", "Courier-Bold", "Courier-BoldOblique", "Courier-Oblique", "Helvetica",
                  "Helvetica-Bold", "Helvetica-BoldOblique", "Helvetica-Oblique", "Symbol",
                  "Times-Bold", "Times-BoldItalic", "Times-Italic", "Times-Roman", "ZapfDingbats"}),
              TrailerDictionaryKeys(pdf, "F"));
    EXPECT_EQ((std::vector<std::string>{"compiled.js"}), TrailerDictionaryKeys(pdf, "JS"));
}

TEST(EmbeddedResources, StreamsInflateToCMapsAndFontPrograms) {
    const std::string pdf = EmbeddedBytes();
    const std::string cmap = DecodedStream(pdf, "C", "Identity-H");
    EXPECT_EQ(0u, cmap.find("%!PS-Adobe-3.0 Resource-CMap"));
    EXPECT_NE(std::string::npos, cmap.find("/CMapName /Identity-H def"));
    const std::string font = DecodedStream(pdf, "F", "Helvetica");
    EXPECT_EQ(0u, font.find("%!PS-AdobeFont-1.0"));
    EXPECT_NE(std::string::npos, font.find("cleartomark"));
}

// The trailer dictionary of the resources document under `key`, or none.
SDF::Obj* TrailerDict(SDF::SDFDoc& doc, const char* key) {
    SDF::Obj* trailer = doc.GetTrailer();
    SDF::Obj* entry = trailer->FindObj(SDF::Name(StringRef(key)));
    return SDF::ObjIsDict(entry) ? entry : nullptr;
}

TEST(ResourcesDoc, OpensTheEmbeddedBytesOnceAndAgainAfterRelease) {
    // Another test may have left the document open, so the closed state is made first.
    ReleaseResourcesDoc();
    EXPECT_FALSE(IsResourcesDocOpen());
    SDF::SDFDoc* first = GetResourcesDoc();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, GetResourcesDoc());
    // The document reads the program's bytes in place.
    ASSERT_NE(nullptr, first->GetInputFilter());
    const EmbeddedData bytes = GetEmbeddedResources();
    // A pointer inside the embedded array shows that no copy was made; a buffer of the filter's
    // own would lie outside it.
    const std::uint8_t* window = first->GetInputFilter()->Begin();
    EXPECT_TRUE(window >= bytes.data && window < bytes.data + bytes.length);

    ReleaseResourcesDoc();
    EXPECT_FALSE(IsResourcesDocOpen());
    // Only tested for null, as a new document may well get the address of the first.
    ASSERT_NE(nullptr, GetResourcesDoc());
    ReleaseResourcesDoc();
}

// The internal start counts the document as open and leaves the reading of its bytes to the first
// user; a release ends that too.
TEST(ResourcesDoc, TheStartLeavesTheOpeningToTheFirstUse) {
    ReleaseResourcesDoc();
    OpenResourcesDocAtFirstUse();
    EXPECT_TRUE(IsResourcesDocOpen());
    SDF::SDFDoc* doc = GetResourcesDoc();
    ASSERT_NE(nullptr, doc);
    EXPECT_NE(nullptr, TrailerDict(*doc, "F"));
    EXPECT_EQ(doc, GetResourcesDoc());
    ReleaseResourcesDoc();
    EXPECT_FALSE(IsResourcesDocOpen());
    // This time nobody asks for the document, so the release has to cancel an opening that is
    // still pending.
    OpenResourcesDocAtFirstUse();
    ReleaseResourcesDoc();
    EXPECT_FALSE(IsResourcesDocOpen());
}

TEST(ResourcesDoc, AFailedOpeningLeavesTheOpeningToTheNextUser) {
    ReleaseResourcesDoc();
    OpenResourcesDocAtFirstUse();
    static const char kNotAPdf[] = "this is no PDF";
    EXPECT_ANY_THROW(OpenResourcesDoc(std::make_unique<Filters::ExtBufInputFilter>(
        reinterpret_cast<const std::uint8_t*>(kNotAPdf), sizeof(kNotAPdf) - 1)));
    // The exception must leave the pending start as it was: the next call then opens the embedded
    // bytes, whose F dictionary proves it.
    EXPECT_TRUE(IsResourcesDocOpen());
    SDF::SDFDoc* doc = GetResourcesDoc();
    ASSERT_NE(nullptr, doc);
    EXPECT_NE(nullptr, TrailerDict(*doc, "F"));
}

TEST(ResourcesDoc, TrailerEntriesLoadAsObjects) {
    SDF::SDFDoc* doc = GetResourcesDoc();
    ASSERT_NE(nullptr, doc);
    SDF::Obj* cmaps = TrailerDict(*doc, "C");
    SDF::Obj* fonts = TrailerDict(*doc, "F");
    ASSERT_NE(nullptr, cmaps);
    ASSERT_NE(nullptr, fonts);
    ASSERT_NE(nullptr, TrailerDict(*doc, "JS"));
    SDF::Obj* identity = cmaps->FindObj(SDF::Name("Identity-H"));
    ASSERT_NE(nullptr, identity);
    EXPECT_TRUE(SDF::ObjIsStream(identity));
    SDF::Obj* helvetica = fonts->FindObj(SDF::Name("Helvetica"));
    ASSERT_NE(nullptr, helvetica);
    EXPECT_TRUE(SDF::ObjIsDict(helvetica));
    EXPECT_STREQ("Helvetica", helvetica->FindObj(SDF::Name("BaseFont"))->GetName());
    SDF::Obj* program = helvetica->FindObjWithPath("FontDescriptor/FontFile");
    ASSERT_NE(nullptr, program);
    EXPECT_TRUE(SDF::ObjIsStream(program));
    EXPECT_NE(nullptr, program->FindObj(SDF::Name("Length1")));
    ReleaseResourcesDoc();
}

TEST(ResourcesDoc, OpenWithANullFilterLeavesNoDocument) {
    // Opens a document first, so that the null filter has something to close.
    GetResourcesDoc();
    EXPECT_EQ(nullptr, OpenResourcesDoc(nullptr));
    EXPECT_FALSE(IsResourcesDocOpen());
    const EmbeddedData bytes = GetEmbeddedResources();
    SDF::SDFDoc* other =
        OpenResourcesDoc(std::make_unique<Filters::ExtBufInputFilter>(bytes.data, bytes.length));
    ASSERT_NE(nullptr, other);
    EXPECT_NE(nullptr, TrailerDict(*other, "F"));
    ReleaseResourcesDoc();
}

// The built-in form script comes as a copy, which stays readable after the resources document
// that it was read from has gone.
TEST(ResourcesDoc, FlateBlobsInflateInPlace) {
    // The text is 55,890 bytes long (3000 lines of 15 fixed characters, and 10,890 digits), so
    // ReadAll must put it together from many chunks.
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        text += "profile bytes " + std::to_string(i) + "\n";
    }
    // compress lowers packed_size from this upper bound to the real size, which is why it is
    // passed on below and not the length of the vector.
    uLongf packed_size = compressBound(static_cast<uLong>(text.size()));
    std::vector<std::uint8_t> packed(packed_size);
    ASSERT_EQ(Z_OK,
              compress(packed.data(), &packed_size, reinterpret_cast<const Bytef*>(text.data()),
                       static_cast<uLong>(text.size())));
    const std::unique_ptr<Filters::FlateDecode> blob =
        OpenFlateBlob(packed.data(), static_cast<std::uint32_t>(packed_size));
    ASSERT_NE(nullptr, blob);
    EXPECT_EQ(text, ReadAll(*blob));
}

TEST(CompiledScript, ACopyOfTheFormScriptOfTheResources) {
    ReleaseResourcesDoc();
    std::unique_ptr<Filters::Filter> script = GetCompiledScript();
    ASSERT_NE(nullptr, script);
    EXPECT_TRUE(IsResourcesDocOpen());
    // Released before the script is read: a filter that still leaned on the document would fail
    // here.
    ReleaseResourcesDoc();
    EXPECT_EQ(TestSupport::ReadFile(FORM_SCRIPT), ReadAll(*script));

    // compiled.js names the catalog, a plain dictionary, and the only stream goes by another name,
    // so no script may be returned.
    const std::string without = TestSupport::MakePdf(
        {{1, "<< /Type /Catalog >>"}, {2, "<< /Length 1 >>\nstream\nx\nendstream"}},
        "/Root 1 0 R /JS << /other.js 2 0 R /compiled.js 1 0 R >>");
    OpenResourcesDoc(std::make_unique<Filters::ExtBufInputFilter>(
        reinterpret_cast<const std::uint8_t*>(without.data()),
        static_cast<std::uint32_t>(without.size())));
    EXPECT_EQ(nullptr, GetCompiledScript());
    // The document was opened over the bytes of without, so it has to go before that string does.
    ReleaseResourcesDoc();
}

}  // namespace
}  // namespace PDF
}  // namespace qel
