// The failures a program meets first carry a kind it can act on, and the numbers it needs in their
// messages: a file that cannot be opened or written, a page the document lacks, bytes that are no
// metafile, Markdown text that is not UTF-8.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "EMF2PDF/EMF2PDF_Base.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Template/MarkupWriter.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/Pages/Create.h"
#include "Setup/Start.h"
#include "Tests/EMF2PDF/EmfBuilder.h"
#include "Tests/Support/TempFolder.h"

namespace qel {
namespace Setup {
namespace {

struct Failure {
    std::string m_type;
    std::string m_message;
};

// Turns a library exception into its type name and message so that the table can compare both. An
// action that completes gives "nothing raised"; an exception of another type is not caught here
// and fails the test.
Failure Caught(const std::function<void()>& action) {
    try {
        action();
    } catch (const Common::Exception& e) {
        return {e.GetTypeName(), e.GetMessage()};
    }
    return {"nothing raised", ""};
}

UString Path(const std::string& utf8) {
    return UString(StringRef(utf8));
}

// InsertMarkup needs a position in a document, so a paragraph with an empty text run is made
// first. The length is passed explicitly, which hands over the bytes exactly as the case wrote
// them, malformed ones included.
void InsertMarkdown(const std::string& markdown) {
    Layout::SimpleFlowDocument document;
    Layout::DocumentSection& section = document.GetCurrentSection();
    Layout::SimpleParagraph* paragraph = section.InsertParagraph(
        document.GetStyleManager().CreateParagraphStyle(), Layout::ChildPosition::AtEnd());
    Template::InsertMarkup(StringRef(markdown.data(), static_cast<std::uint32_t>(markdown.size())),
                           static_cast<std::int32_t>(Template::MarkupKind::kMarkdown), document,
                           {&section, paragraph, paragraph->AddTextRun(StringRef())}, nullptr);
}

void ConvertMetafile(PDF::PDFDoc& doc, const std::vector<std::uint8_t>& bytes) {
    PDF::EMF::EMF_ConvertOptions options;
    options.m_target_box = PDF::Rect(0, 0, 100, 100);
    PDF::EMF::EMF2PDF_Base converter(doc.GetSDFDoc());
    converter.Convert(nullptr, bytes.data(), bytes.size(), options);
}

// Copies the bytes out, because the builder at the call sites is a temporary that is gone after
// the statement.
std::vector<std::uint8_t> MetafileBytes(const PDF::EMF::testing::EmfBuilder& emf) {
    return std::vector<std::uint8_t>(emf.Data(), emf.Data() + emf.Size());
}

TEST(FailureKinds, EachFailureNamesItsKindAndWhatItWasAsked) {
    // The checks up to StopLibrary are EXPECT and not ASSERT, so a failing case does not leave the
    // test before the library is stopped.
    StartLibrary(PDF::FontConfigStart::kOnFirstUse);
    const TestSupport::TempFolder folder;
    const std::string missing = folder.At("missing.pdf");
    const std::string no_folder = folder.At("no-such-folder") + "/out.pdf";
    PDF::PDFDoc doc;
    // Two pages make 3 the first number past the end.
    doc.PagePushBack(PDF::Page(PageCreate(doc.GetSDFDoc(), PDF::Rect(0, 0, 612, 792))));
    doc.PagePushBack(PDF::Page(PageCreate(doc.GetSDFDoc(), PDF::Rect(0, 0, 612, 792))));

    PDF::EMF::testing::EmfHeaderFields bad_signature;
    bad_signature.signature = 0x12345678;
    // Eight bytes fill the type and size fields that open an EMF record, but the type they give is
    // not that of a header.
    const std::vector<std::uint8_t> not_a_metafile = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
    // An end record in first place: a real record, but not the header that a metafile has to begin
    // with.
    const std::vector<std::uint8_t> eof_first =
        MetafileBytes(PDF::EMF::testing::EmfBuilder().Eof());
    const std::vector<std::uint8_t> wrong_signature =
        MetafileBytes(PDF::EMF::testing::EmfBuilder(bad_signature).Eof());

    // Byte numbers count from 0 and name the start of the bad sequence. In the first Markdown case
    // "# Title" takes 0 to 6, the line ends 7 and 8, and "ab" 9 and 10, which puts 0xFF at 11. C0
    // AF spells a slash, 0x2F, in two bytes where one is enough, and ED A0 80 spells the surrogate
    // U+D800. For the text cut off after C3 the number is 3, the position of that lead byte, and
    // not 4, the end of the text.
    const struct {
        const char* m_failure;
        // Lambdas written with [&] refer to doc and the other locals above, which therefore have
        // to live until the loop below has run.
        std::function<void()> m_call;
        const char* m_type;
        // Fragments that must occur somewhere in the message, so the wording around a path or a
        // byte number can change without breaking a case.
        std::vector<std::string> m_message_holds;
    } cases[] = {
        {"a file not found",
         [&] { PDF::PDFDoc opened(Path(missing)); },
         "FileException",
         {missing}},
        {"a folder opened as a file",
         [&] { PDF::PDFDoc opened(Path(folder.Path())); },
         "FileException",
         {folder.Path()}},
        {"a save to an empty path",
         [&] { doc.Save(UString(), 0, nullptr); },
         "FileException",
         {"Cannot save to empty path"}},
        {"a save into a folder that does not exist",
         [&] { doc.Save(Path(no_folder), 0, nullptr); },
         "FileException",
         {"no-such-folder", "No such file or directory"}},
        {"page 0 (pages count from 1)",
         [&] { doc.GetPage(0); },
         "PageNotFoundException",
         {"The page does not exist"}},
        {"the page after the last",
         [&] { doc.GetPage(3); },
         "PageNotFoundException",
         {"The page does not exist"}},
        {"bytes that begin with no record",
         [&] { ConvertMetafile(doc, not_a_metafile); },
         "ParseException",
         {"EMF file is invalid!"}},
        {"a metafile whose first record is no header",
         [&] { ConvertMetafile(doc, eof_first); },
         "ParseException",
         {"EMF file is invalid!"}},
        {"a metafile header of another signature",
         [&] { ConvertMetafile(doc, wrong_signature); },
         "ParseException",
         {"Signature"}},
        {"Markdown with a byte that cannot lead",
         [] { InsertMarkdown("# Title\n\nab\xFF"); },
         "UnicodeException",
         {"at byte 11."}},
        {"Markdown with an overlong slash",
         [] { InsertMarkdown("a/b \xC0\xAF c"); },
         "UnicodeException",
         {"at byte 4."}},
        {"Markdown with an encoded surrogate",
         [] { InsertMarkdown("*x* \xED\xA0\x80"); },
         "UnicodeException",
         {"at byte 4."}},
        {"Markdown cut off inside a sequence",
         [] { InsertMarkdown("caf\xC3"); },
         "UnicodeException",
         {"at byte 3."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_failure);
        const Failure failure = Caught(c.m_call);
        // The message is printed on a mismatch because the type alone would not tell which failure
        // was met instead.
        EXPECT_EQ(c.m_type, failure.m_type) << failure.m_message;
        for (const std::string& piece : c.m_message_holds) {
            EXPECT_NE(std::string::npos, failure.m_message.find(piece))
                << failure.m_message << " lacks " << piece;
        }
    }
    // Well-formed text, four-byte sequences included, goes in.
    EXPECT_EQ(
        "nothing raised",
        Caught([] { InsertMarkdown("# Caf\xC3\xA9\n\n\xF0\x9F\x98\x80 \xE2\x82\xAC"); }).m_type);
    StopLibrary();
}

}  // namespace
}  // namespace Setup
}  // namespace qel
