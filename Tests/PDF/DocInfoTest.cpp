// The document information entries: reading, writing as PDF text strings, creating the
// information dictionary, and what an independent reader sees in a saved file.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "PDF/PDFDocInfo.h"
#include "PDF/Pages/Create.h"
#include "PDF/Rect.h"
#include "SDF/Indirect.h"
#include "SDF/SDFDoc.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/PDF/FormTestSupport.h"

namespace qel {
namespace PDF {
namespace {

using namespace testing;

// The trailer of a new document without its "Info" dictionary.
SDF::Obj* TrailerWithoutInfo(PDFDoc& doc) {
    SDF::Obj* trailer = doc.GetDocInfo().GetTrailer();
    trailer->Erase(SDF::Name("Info"));
    return trailer;
}

TEST(DocInfoTest, SetterCreatesInfoAndGettersReadStringsOnly) {
    PDFDoc doc;
    SDF::Obj* trailer = TrailerWithoutInfo(doc);
    // Taken while the trailer has no "Info". The same handle must later see the dictionary its
    // setter creates, so it can't rest on a lookup made here.
    PDFDocInfo info = doc.GetDocInfo();
    for (const UString& text : {info.GetTitle(), info.GetAuthor(), info.GetSubject(),
                                info.GetKeywords(), info.GetCreator(), info.GetProducer()}) {
        EXPECT_TRUE(text.IsEmpty());
    }
    info.SetAuthor(U("Ann"));
    SDF::Obj* dict = Entry(trailer, "Info");
    ASSERT_NE(nullptr, dict);
    EXPECT_TRUE(dict->IsIndirect());
    // Creating the dictionary adds nothing but the entry being set.
    EXPECT_EQ(1u, dict->Size());
    EXPECT_EQ("Ann", UStringToStdString(info.GetAuthor()));

    // Values of the wrong type read as empty text: the name is not turned into "NameTitle", nor
    // the number into "4".
    dict->PutName("Title", "NameTitle");
    dict->PutNumber("Subject", 4);
    EXPECT_TRUE(info.GetTitle().IsEmpty());
    EXPECT_TRUE(info.GetSubject().IsEmpty());
    info.SetTitle(U("Replaced"));
    EXPECT_TRUE(Entry(dict, "Title")->IsString());
    EXPECT_EQ("Replaced", UStringToStdString(info.GetTitle()));

    // Empty text is stored as a string of length 0; it does not remove the entry.
    info.SetKeywords(UString());
    ASSERT_TRUE(Has(dict, "Keywords"));
    EXPECT_EQ(0u, Entry(dict, "Keywords")->Size());

    // A reference to a free object counts as missing.
    SDF::Indirect* freed = doc.GetSDFDoc().AddObj(nullptr);
    freed->SetState(SDF::Indirect::e_free);
    dict->Put(SDF::Name("Creator"), freed);
    EXPECT_EQ(nullptr, GetInfoEntry(trailer, "Creator"));
    EXPECT_EQ(nullptr, GetInfoEntry(nullptr, "Creator"));
}

TEST(DocInfoTest, TextIsStoredAsPdfTextString) {
    PDFDoc doc;
    PDFDocInfo info = doc.GetDocInfo();
    info.SetProducer(U("caf\xC3\xA9"));
    info.SetCreator(U("\xE2\x82\xAC"));              // the euro sign has a PDFDocEncoding byte
    info.SetSubject(U("\xD0\x96\xF0\x9F\x98\x80"));  // Cyrillic and an emoji have none
    // Gives the stored bytes undecoded, with their length because UTF-16 text can hold zero bytes.
    // The entry must exist, as it is dereferenced unchecked.
    const auto bytes = [&](const char* key) {
        const SDF::Obj* entry = GetInfoEntry(info.GetTrailer(), key);
        return std::string(reinterpret_cast<const char*>(entry->GetBuffer()), entry->Size());
    };
    EXPECT_EQ("caf\xE9", bytes("Producer"));
    EXPECT_EQ("\xA0", bytes("Creator"));
    // FE FF marks big-endian UTF-16. U+0416 follows as 04 16, and U+1F600 as a surrogate pair:
    // 1F600 - 10000 = F600, whose upper ten bits 3D give D83D and lower ten bits 200 give DE00.
    // The length 8 is explicit because the last byte is zero.
    EXPECT_EQ(std::string("\xFE\xFF\x04\x16\xD8\x3D\xDE\x00", 8), bytes("Subject"));
    EXPECT_EQ("\xD0\x96\xF0\x9F\x98\x80", UStringToStdString(info.GetSubject()));
    EXPECT_EQ("\xE2\x82\xAC", UStringToStdString(info.GetCreator()));
}

TEST(DocInfoTest, SavedEntriesReadByPdfinfo) {
    PDFDoc doc;
    TrailerWithoutInfo(doc);
    doc.PagePushBack(Page(PageCreate(doc.GetSDFDoc(), Rect(0, 0, 612, 792))));
    PDFDocInfo info = doc.GetDocInfo();
    info.SetTitle(U("A title"));
    // The Cyrillic letter forces UTF-16, while the plain title fits PDFDocEncoding, so the reader
    // meets both forms.
    info.SetAuthor(U("\xD0\x96 author"));
    // The process number keeps test processes that run at the same time from sharing a file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("docinfo-" + std::to_string(getpid()) + ".pdf");
    const std::string text = path.string();
    doc.Save(UString(text.c_str(), static_cast<std::int32_t>(text.size()), e_utf8_text), 0,
             nullptr);
    std::string output;
    const int status = Testing::RunCommand("pdfinfo '" + text + "'", output);
    // Removed before the skip and the checks, so the file goes however they turn out.
    std::filesystem::remove(path);
    // 127 is the shell's status for a command it can't find.
    if (status == 127) {
        GTEST_SKIP() << "pdfinfo is not installed";
    }
    EXPECT_EQ(0, status) << output;
    // The spaces are part of the match: pdfinfo pads its labels, so both values start after 17
    // characters.
    EXPECT_NE(std::string::npos, output.find("Title:           A title")) << output;
    EXPECT_NE(std::string::npos, output.find("Author:          \xD0\x96 author")) << output;
}

}  // namespace
}  // namespace PDF
}  // namespace qel
