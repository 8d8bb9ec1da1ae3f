// The calls of the low-level document into the libraries above it: what each does when its slot
// of the document services is not installed (as in these tests, which run without the PDF
// library), and that an installed slot is called with what it needs and its answer used. The
// PDF library's own services are tested in Tests/PDF/DocumentServicesTest.cpp.
#include "SDF/DocumentServices.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "SDF/DecodeChain.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"
#include "SDF/SDFDocSave.h"
#include "SDF/SDFLinarDoc.h"
#include "SDF/SaveFlags.h"
#include "SDF/Str.h"
#include "Tests/SDF/DocTestSupport.h"
#include "Tests/SDF/DocumentServicesTestSupport.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/DownloadInput.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace SDF {
namespace {

using testing::ReadAll;
using testing::ScopedDocumentServices;
using TestSupport::AddMinimalDocument;
using TestSupport::CaughtMessage;
using TestSupport::OpenDoc;
using TestSupport::TestPdfBuilder;

// Runs a document's calls into the service table with slots left empty and with small test
// functions installed, and compares the outcomes. The test functions note their arguments in one
// global record, which the fixture resets before each test, so the lists compared at the end of a
// test hold that test's calls alone. Where a test covers both cases, the empty one comes first,
// because ScopedDocumentServices fills the table from its declaration to the end of its scope. The
// save tests also check what a failed save leaves behind, both in the target file and in the
// document.
std::string MinimalPdf() {
    TestPdfBuilder pdf;
    AddMinimalDocument(pdf);
    pdf.WriteXRefTable("/Root 1 0 R");
    return pdf.Bytes();
}

// What the slots below were called with.
struct Calls {
    std::vector<std::string> headers;
    std::vector<bool> stream_modes;
    // KeepPacket also takes its packet number from the length of this list.
    std::vector<SDFDoc*> docs;
    std::vector<std::string> inputs;
};
// The slots hold plain function pointers, which carry no state of their own, so the functions can
// report to a test only through a global.
Calls g_calls;

// Notes the call and neither writes nor changes the document, so whatever a save outputs with this
// slot installed comes from the save itself.
void NoteLinearizedOrder(SDFDoc& doc, bool stream_mode) {
    g_calls.docs.push_back(&doc);
    g_calls.stream_modes.push_back(stream_mode);
}

// Ignores the document's content and writes the fixed bytes of MinimalPdf, so a test can tell from
// the output alone that the slot produced it. The header is copied into a string and the record
// does not depend on the caller's pointer.
void WriteMinimalPdf(SDFDoc& doc, Filters::Filter& output, SaveProgressMonitor*, const char* header,
                     bool stream_mode) {
    g_calls.docs.push_back(&doc);
    g_calls.headers.push_back(header);
    g_calls.stream_modes.push_back(stream_mode);
    Filters::FilterWriter writer(&output);
    writer.WriteString(MinimalPdf());
    writer.Flush();
}

// Keeps each packet's bytes as a pending value named after its place in the calls.
void KeepPacket(SDFDoc& doc, Filters::FilterReader& packet, PendingFieldValues& pending) {
    // Noted before the name is built: the first packet finds a length of 1 and becomes "packet1".
    // Noting it afterwards would start the names at "packet0".
    g_calls.docs.push_back(&doc);
    std::string bytes;
    char block[64];
    // A read gives up to 64 bytes and 0 at the end. The 32-byte packet
    // "<xfa:datasets>one</xfa:datasets>" fits in one block, and only the n bytes read are
    // appended, because the rest of the block is not set.
    for (std::uint32_t n = packet.Read(block, sizeof(block)); n > 0;
         n = packet.Read(block, sizeof(block))) {
        bytes.append(block, n);
    }
    const std::string name = "packet" + std::to_string(g_calls.docs.size());
    pending[StdStringToUString(name)] = std::make_unique<Str>(StringRef(bytes));
}

// The pending values as name=text lines.
std::vector<std::string> PendingTexts(SDFDoc& doc) {
    std::vector<std::string> texts;
    for (const auto& [name, value] : doc.GetPendingFieldValues()) {
        texts.push_back(UStringToStdString(name) + "=" + value->GetAsPDFText());
    }
    return texts;
}

void WriteFixedDate(Obj& string_obj) {
    // The length leaves out the terminating zero: 2 for "D:", 14 digits and 1 for "Z" make 17.
    string_obj.SetString(reinterpret_cast<const std::uint8_t*>("D:20240102030405Z"), 17);
}

void CountFontPass(SDFDoc& doc) {
    g_calls.docs.push_back(&doc);
}

// The %s takes "F", which gives the text "The font program of F could not be laid out" that the
// failing save is searched for.
void FailingFontPass(SDFDoc&) {
    throw Common::FormatException("program", 0, "SDF/FontGenerator", "GenerateAndReplaceFont",
                                  "The font program of %s could not be laid out", "F");
}

// Finishes one font as the font pass does, a new dictionary that refers to a new program put
// under the old font's number, then fails on the next font.
void HalfDoneFontPass(SDFDoc& doc) {
    // Both objects are added to the document as indirect ones, so that the font can refer to the
    // program and has a number of its own to swap.
    Indirect* const program = doc.AddObj(new Dict());
    program->PutName("Kind", "Program");
    Indirect* const font = doc.AddObj(new Dict());
    font->Put(Name("FontFile"), program);
    // The root must already have a "Font" entry. Its reference keeps the old number, and after the
    // swap that number leads to the new dictionary with its "FontFile".
    doc.Swap(doc.GetRoot()->FindObj(Name("Font"))->GetObjNum(), font->GetObjNum());
    // Raises only after the swap, so the document already holds the finished font when the save
    // fails.
    FailingFontPass(doc);
}

// Reads the input to its end but does not take it over: the caller's pointer still owns the
// filter. The answer is always the four bytes "rows", whatever the input held.
std::unique_ptr<Filters::Filter> DecodeAsRows(std::unique_ptr<Filters::Filter>& input) {
    g_calls.inputs.push_back(ReadAll(*input));
    auto rows = std::make_unique<Filters::MemoryFilter>(4, false);
    Filters::FilterWriter writer(rows.get());
    writer.WriteString("rows");
    writer.Flush();
    // The writer is flushed first, so that the four bytes have reached the memory filter when it
    // turns from being written to being read.
    rows->SetAsInputFilter();
    return rows;
}

class DocumentServicesTest : public ::testing::Test {
protected:
    // Without the reset, the calls of an earlier test in the same process would show up in the
    // lists and in the packet numbers.
    void SetUp() override { g_calls = Calls(); }
};

TEST_F(DocumentServicesTest, TheTableIsCopiedInAndOutAndClearedAgain) {
    EXPECT_EQ(nullptr, GetDocumentServices().m_save_linearized);
    DocumentServices services;
    services.m_write_current_date = &WriteFixedDate;
    services.m_decode_png = &DecodeAsRows;
    InstallDocumentServices(services);
    // Changes the local table only. The installed one must still hold the decoder below, which
    // shows that it is a copy.
    services.m_decode_png = nullptr;
    EXPECT_EQ(&WriteFixedDate, GetDocumentServices().m_write_current_date);
    EXPECT_EQ(&DecodeAsRows, GetDocumentServices().m_decode_png);
    // A slot that was never assigned is null, so a table may be filled in part.
    EXPECT_EQ(nullptr, GetDocumentServices().m_finalize_fonts);
    // This test installs without a scope object and has to clear the table itself. The checks
    // before it are EXPECTs, which carry on after a failure, so the clear is still reached.
    ClearDocumentServices();
    EXPECT_EQ(nullptr, GetDocumentServices().m_write_current_date);
    EXPECT_EQ(nullptr, GetDocumentServices().m_decode_png);
}

TEST_F(DocumentServicesTest, TheLinearizedSaveIsTheInstalledWriters) {
    RefCountedPtr<SDFLinarDoc> doc = SDFDoc::CreateNew();
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    const std::uint32_t linear = SaveFlags::e_linear_layout;
    EXPECT_EQ("An error occurred during linearization: Linearization Failed.",
              CaughtMessage([&] { doc->SaveToMemory(bytes, size, linear, nullptr, "%PDF-1.7"); }));
    // A save to a path without the writer leaves the target as it was.
    const TestSupport::TempFolder scratch_folder;
    const std::string path = scratch_folder.At("sheafmill-document-services-test.pdf");
    // The temporary stream closes at the end of this statement, so the old bytes are in the file
    // before the save starts.
    std::ofstream(path, std::ios::binary) << "old bytes";
    EXPECT_EQ("An error occurred during linearization: Linearization Failed.", CaughtMessage([&] {
                  doc->Save(UString(StringRef(path)), linear, nullptr, "%PDF-1.7");
              }));
    std::ifstream kept(path, std::ios::binary);
    EXPECT_EQ("old bytes", std::string(std::istreambuf_iterator<char>(kept), {}));
    std::remove(path.c_str());

    DocumentServices services;
    services.m_save_linearized = &WriteMinimalPdf;
    const ScopedDocumentServices installed(services);
    doc->SaveToMemory(bytes, size, linear, nullptr, "%PDF-1.7");
    EXPECT_EQ(MinimalPdf(), std::string(reinterpret_cast<const char*>(bytes), size));
    // The PDF 1.4 flag turns the stream mode off, hence true and then false in the record below,
    // while the header arrives as the caller gave it.
    doc->SaveToMemory(bytes, size, linear | SaveFlags::e_pdf14_syntax, nullptr, "%PDF-1.4");
    EXPECT_EQ((std::vector<SDFDoc*>{doc.Get(), doc.Get()}), g_calls.docs);
    EXPECT_EQ((std::vector<std::string>{"%PDF-1.7", "%PDF-1.4"}), g_calls.headers);
    EXPECT_EQ((std::vector<bool>{true, false}), g_calls.stream_modes);
}

// The full save with the linearize flag asks for the linearized order of the objects (with
// object streams unless the save writes PDF 1.4 syntax); without it, it writes nothing.
TEST_F(DocumentServicesTest, TheLinearizedOrderOfAFullSaveIsTheInstalledPlan) {
    RefCountedPtr<SDFLinarDoc> doc = SDFDoc::CreateNew();
    const std::uint32_t linear = SaveFlags::e_linear_layout;
    Filters::MemoryFilter refused(1024, false);
    const std::string message =
        CaughtMessage([&] { SaveToFilter(*doc, refused, linear, nullptr, "%PDF-1.7"); });
    EXPECT_NE(std::string::npos,
              message.find("An error occurred during linearization: Linearization Failed."))
        << message;
    // The failure has to come before any output: not even a header may have reached the filter.
    EXPECT_EQ(0u, refused.Count());

    DocumentServices services;
    services.m_plan_linearized = &NoteLinearizedOrder;
    const ScopedDocumentServices installed(services);
    for (const std::uint32_t flags : {linear, linear | SaveFlags::e_pdf14_syntax}) {
        Filters::MemoryFilter output(1024, false);
        SaveToFilter(*doc, output, flags, nullptr, "%PDF-1.7");
        // The installed plan writes nothing, so these bytes show that the full save goes on to
        // write the file after asking for the order.
        EXPECT_LT(0u, output.Count());
    }
    EXPECT_EQ((std::vector<SDFDoc*>{doc.Get(), doc.Get()}), g_calls.docs);
    EXPECT_EQ((std::vector<bool>{true, false}), g_calls.stream_modes);
}

TEST_F(DocumentServicesTest, XFADatasetsPacketsGoToTheInstalledReader) {
    TestPdfBuilder pdf;
    AddMinimalDocument(pdf);
    // Gives object 1, the catalog named by /Root, an /AcroForm entry that leads to the XFA array.
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 5 0 R >>");
    // The array pairs names with packets. The template is not for the reader, the two datasets
    // packets are, and the last name has no packet after it, so exactly two calls are expected.
    pdf.AddObject(5,
                  "<< /Fields [] /XFA [(template) 6 0 R (datasets) 7 0 R (datasets) 8 0 R "
                  "(datasets)] >>");
    pdf.AddStream(6, "", "<template/>");
    pdf.AddStream(7, "", "<xfa:datasets>one</xfa:datasets>");
    pdf.AddStream(8, "", "<xfa:datasets>two</xfa:datasets>");
    pdf.WriteXRefTable("/Root 1 0 R");
    RefCountedPtr<SDFDoc> unread = OpenDoc(pdf.Bytes());
    PendingFieldValues pending;
    // With no reader installed the load raises nothing and leaves the caller's map empty.
    unread->LoadXFADatasets(pending);
    EXPECT_TRUE(pending.empty());

    DocumentServices services;
    services.m_read_xfa_datasets = &KeepPacket;
    const ScopedDocumentServices installed(services);
    RefCountedPtr<SDFDoc> doc = OpenDoc(pdf.Bytes());
    const std::vector<std::string> expected = {"packet1=<xfa:datasets>one</xfa:datasets>",
                                               "packet2=<xfa:datasets>two</xfa:datasets>"};
    // No load is asked for by hand here: the packets have been read by the time the pending values
    // are returned.
    EXPECT_EQ(expected, PendingTexts(*doc));
    // They are read once.
    doc->InitXFAData();
    EXPECT_EQ(expected, PendingTexts(*doc));
    // A second read would have added two more entries here, and its values would be named
    // "packet3" and "packet4".
    EXPECT_EQ((std::vector<SDFDoc*>{doc.Get(), doc.Get()}), g_calls.docs);
}

// A download's XFA data are read once its last chunk has arrived, not before.
TEST_F(DocumentServicesTest, XFADatasetsOfADownloadWaitForItsLastChunk) {
    TestPdfBuilder pdf;
    AddMinimalDocument(pdf);
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 5 0 R >>");
    pdf.AddObject(5, "<< /Fields [] /XFA [(datasets) 7 0 R] >>");
    pdf.AddStream(7, "", "<xfa:datasets>one</xfa:datasets>");
    pdf.WriteXRefTable("/Root 1 0 R");
    DocumentServices services;
    services.m_read_xfa_datasets = &KeepPacket;
    const ScopedDocumentServices installed(services);
    RefCountedPtr<SDFDoc> doc(
        new SDFDoc(std::make_unique<TestSupport::DownloadInput>(pdf.Bytes()), false));
    EXPECT_TRUE(PendingTexts(*doc).empty());
    // Asking too early must read nothing and must not count as the one read either, or the call
    // after the last chunk would find nothing left to do.
    doc->InitXFAData();
    EXPECT_TRUE(PendingTexts(*doc).empty());
    doc->MarkDownloadComplete();
    doc->InitXFAData();
    // The number 1 shows that the reader had not run before: an earlier call would have raised the
    // count and changed the name.
    EXPECT_EQ(std::vector<std::string>{"packet1=<xfa:datasets>one</xfa:datasets>"},
              PendingTexts(*doc));
}

TEST_F(DocumentServicesTest, NewDocumentsTakeTheirDatesFromTheInstalledWriter) {
    const auto dates = [](SDFDoc& doc) {
        Obj* info = doc.GetTrailer()->FindObj(Name(e_Info));
        return info->FindObj(Name(e_ModDate))->GetAsPDFText() + " " +
               info->FindObj(Name(e_CreationDate))->GetAsPDFText();
    };
    // Without a writer both dates exist but are empty, so only the space that joins them is left.
    EXPECT_EQ(" ", dates(*SDFDoc::CreateNew()));
    DocumentServices services;
    services.m_write_current_date = &WriteFixedDate;
    const ScopedDocumentServices installed(services);
    EXPECT_EQ("D:20240102030405Z D:20240102030405Z", dates(*SDFDoc::CreateNew()));
}

TEST_F(DocumentServicesTest, FullSavesRunTheInstalledFontPass) {
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    RefCountedPtr<SDFDoc> without = OpenDoc(MinimalPdf());
    // The change is needed for a real full save, since an unchanged document is copied from its
    // input.
    without->GetRoot()->PutBool("Changed", true);
    without->SaveToMemory(bytes, size, 0, nullptr, "%PDF-1.7");
    // Called directly with an empty slot, the pass does nothing and raises nothing.
    without->FinalizeFonts();

    DocumentServices services;
    services.m_finalize_fonts = &CountFontPass;
    const ScopedDocumentServices installed(services);
    RefCountedPtr<SDFDoc> doc = OpenDoc(MinimalPdf());
    // An unchanged document is saved as a copy of its input, without the font pass.
    doc->SaveToMemory(bytes, size, 0, nullptr, "%PDF-1.7");
    EXPECT_TRUE(g_calls.docs.empty());
    doc->GetRoot()->PutBool("Changed", true);
    doc->SaveToMemory(bytes, size, 0, nullptr, "%PDF-1.7");
    EXPECT_EQ(std::vector<SDFDoc*>{doc.Get()}, g_calls.docs);
    // The direct call runs the pass without a save, which makes the second entry.
    doc->FinalizeFonts();
    EXPECT_EQ((std::vector<SDFDoc*>{doc.Get(), doc.Get()}), g_calls.docs);
}

TEST_F(DocumentServicesTest, AFontPassThatRaisesEndsTheSaveBeforeTheTarget) {
    DocumentServices services;
    services.m_finalize_fonts = &FailingFontPass;
    const ScopedDocumentServices installed(services);
    RefCountedPtr<SDFDoc> doc = OpenDoc(MinimalPdf());
    doc->GetRoot()->PutBool("Changed", true);
    const TestSupport::TempFolder scratch_folder;
    const std::string path = scratch_folder.At("sheafmill-failing-font-pass.pdf");
    std::ofstream(path, std::ios::binary) << "old bytes";
    // A full save (0) and an incremental one both run the font pass. The first failure leaves the
    // document changed, so the second round reaches the pass again.
    for (const std::uint32_t flags : {std::uint32_t{0}, std::uint32_t{SaveFlags::e_incremental}}) {
        const std::string message =
            CaughtMessage([&] { doc->Save(UString(StringRef(path)), flags, nullptr, "%PDF-1.7"); });
        EXPECT_NE(std::string::npos,
                  message.find("Detailed error:\n\tThe font program of F could not be laid out"))
            << message;
        std::ifstream kept(path, std::ios::binary);
        // Checked after each failed save: the target may not be opened for writing before the
        // fonts are done.
        EXPECT_EQ("old bytes", std::string(std::istreambuf_iterator<char>(kept), {})) << flags;
    }
    std::remove(path.c_str());
}

TEST_F(DocumentServicesTest, WhatAFontPassFinishedBeforeItRaisedStaysAfterTheFailedSave) {
    RefCountedPtr<SDFDoc> doc = OpenDoc(MinimalPdf());
    // Added as an indirect object because HalfDoneFontPass swaps by object number.
    doc->GetRoot()->Put(Name("Font"), doc->AddObj(new Dict()));
    // Gives an empty string while the font has no "FontFile", so a lost swap fails the comparison
    // instead of following a null pointer.
    const auto program_kind = [](SDFDoc& of) {
        Obj* const program = of.GetRoot()->FindObj(Name("Font"))->FindObj(Name("FontFile"));
        return program != nullptr ? std::string(program->FindObj(Name("Kind"))->GetName()) : "";
    };
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    {
        DocumentServices services;
        services.m_finalize_fonts = &HalfDoneFontPass;
        // Ends with the inner block, so the save after it runs without a font pass and can
        // succeed.
        const ScopedDocumentServices installed(services);
        EXPECT_THROW(doc->SaveToMemory(bytes, size, 0, nullptr, "%PDF-1.7"), Common::Exception);
    }
    // The failed save does not undo the swap, and the save below writes the new font, as the
    // reopened file shows.
    EXPECT_EQ("Program", program_kind(*doc));
    doc->SaveToMemory(bytes, size, 0, nullptr, "%PDF-1.7");
    EXPECT_EQ("Program",
              program_kind(*OpenDoc(std::string(reinterpret_cast<const char*>(bytes), size))));
}

TEST_F(DocumentServicesTest, PNGCompressDataGoToTheInstalledDecoder) {
    const auto decode = [] {
        // The filter reads straight from this string, which therefore has to live until ReadAll is
        // done in the return statement. The text is no real PNG, as the installed function accepts
        // any bytes.
        const std::string png = "a whole PNG file";
        std::unique_ptr<Filters::Filter> input = std::make_unique<Filters::ExtBufInputFilter>(
            reinterpret_cast<const std::uint8_t*>(png.data()),
            static_cast<std::uint32_t>(png.size()));
        return ReadAll(*StreamCreateDecodeFilter(Name("PNGCompress"), nullptr, input, nullptr));
    };
    EXPECT_EQ(
        "Decoding PNGCompress data is not supported yet: the library was not started "
        "(Setup::StartLibrary installs its decoder)",
        CaughtMessage(decode));
    DocumentServices services;
    services.m_decode_png = &DecodeAsRows;
    const ScopedDocumentServices installed(services);
    EXPECT_EQ("rows", decode());
    // One entry only: the call with the empty slot raised without reaching a decoder, and the
    // second handed over the whole data unchanged.
    EXPECT_EQ(std::vector<std::string>{"a whole PNG file"}, g_calls.inputs);
}

}  // namespace
}  // namespace SDF
}  // namespace qel
