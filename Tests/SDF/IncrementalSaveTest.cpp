// The incremental save: the bytes read stay as they are and the update is appended after them,
// onto the document's own file, to another path or into memory; when an incremental save is
// refused or becomes a full one; the checks that keep a file that changed on disk intact. The
// files written are checked by qpdf.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "DocTestSupport.h"
#include "DocumentServicesTestSupport.h"
#include "Filters/FilterWriter.h"
#include "Filters/MappedFile.h"
#include "Filters/MemoryFilter.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/DocumentServices.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Private/IncrementalSave.h"
#include "SDF/SDFDocSave.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Support/FileBytes.h"

namespace qel {
namespace SDF {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHeader = "%PDF-1.7";

using TestSupport::ReadFile;
using TestSupport::WriteFile;

UString U(const std::string& text) {
    return UString(text.c_str(), static_cast<std::int32_t>(text.size()), e_utf8_text);
}

std::string QpdfCheck(const fs::path& path) {
    std::string output;
    const int status = Testing::RunCommand("qpdf --check " + path.string(), output);
    return status == 0 ? std::string() : output;
}

// The position of the last "xref" keyword (not the one in "startxref").
std::size_t LastSection(const std::string& bytes) {
    const std::size_t at = bytes.rfind("\rxref\r");
    return at == std::string::npos ? at : at + 1;
}

// The 10-digit offset fields of the 20-byte entries that follow the subsection header `header`
// ("\n9 1\r") in the last "xref" section of `bytes`.
std::vector<std::uint64_t> EntryOffsets(const std::string& bytes, const std::string& header) {
    std::vector<std::uint64_t> offsets;
    const std::size_t xref = LastSection(bytes);
    std::size_t at = bytes.find(header, xref);
    if (xref == std::string::npos || at == std::string::npos) {
        return offsets;
    }
    at += header.size();
    const std::size_t count = std::stoul(header.substr(header.find(' ') + 1));
    for (std::size_t i = 0; i < count; ++i) {
        offsets.push_back(std::stoull(bytes.substr(at + 20 * i, 10)));
    }
    return offsets;
}

// A file of ten numbered objects (a catalog, a page tree with one page, an information
// dictionary and six small dictionaries) written by the full save with a classic table, and a
// document opened from it.
class IncrementalSaveTest : public ::testing::Test {
protected:
    IncrementalSaveTest() {
        std::string pattern = (fs::temp_directory_path() / "incremental-XXXXXX").string();
        if (mkdtemp(&pattern[0]) != nullptr) {
            m_folder = pattern;
        }
    }
    ~IncrementalSaveTest() override {
        m_doc.Reset();
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    // Writes the file, with `junk` in front of its header, and opens it.
    fs::path MakeFile(const std::string& name, const std::string& junk = std::string(),
                      std::uint32_t flags = SaveFlags::e_pdf14_syntax) {
        testing::TestPDF pdf;
        DocImpl& doc = pdf.Impl();
        Indirect* catalog = doc.AddObj(new Dict());
        Indirect* pages = doc.AddObj(new Dict());
        Indirect* page = doc.AddObj(new Dict());
        Indirect* info = doc.AddObj(new Dict());
        for (int i = 5; i <= 10; ++i) {
            doc.AddObj(new Dict())->PutNumber("Value", i);
        }
        catalog->PutName("Type", "Catalog");
        catalog->Put(Name("Pages"), pages);
        pages->PutName("Type", "Pages");
        pages->PutArray("Kids")->PushBack(page);
        pages->PutNumber("Count", 1);
        page->PutName("Type", "Page");
        page->Put(Name("Parent"), pages);
        page->PutRect("MediaBox", 0, 0, 612, 792);
        Array* extra = page->PutArray("Extra");
        for (std::uint32_t i = 5; i <= 10; ++i) {
            extra->PushBack(doc.GetObj(i));
        }
        info->PutString("Title", "First");
        pdf.Trailer().Put(Name("Root"), catalog);
        pdf.Trailer().Put(Name("Info"), info);
        const fs::path path = m_folder / name;
        SaveToPath(pdf.Doc(), U(path.string()), flags, nullptr, kHeader);
        if (!junk.empty()) {
            WriteFile(path, junk + ReadFile(path));
        }
        Open(path);
        return path;
    }

    void Open(const fs::path& path) {
        m_doc.Reset();
        m_doc = RefCountedPtr<SDFDoc>(new SDFDoc(DocImpl::OpenMappedFile(U(path.string())), false));
        m_doc->SetFilePath(U(path.string()));
    }

    DocImpl& Impl() { return *m_doc->GetImpl(); }
    Obj* Object(std::uint32_t n) { return Impl().GetObj(n); }

    // The document's own file, saved incrementally with `flags`; gives the failure's message
    // (empty on success).
    std::string SaveOwn(const fs::path& path, std::uint32_t flags = SaveFlags::e_incremental) {
        try {
            SaveToPath(*m_doc, U(path.string()), flags, nullptr, kHeader);
        } catch (const Common::Exception& e) {
            return e.GetMessage();
        }
        return std::string();
    }

    fs::path m_folder;
    RefCountedPtr<SDFDoc> m_doc;
};

TEST_F(IncrementalSaveTest, UnchangedDocumentLeavesItsFileByteForByte) {
    const fs::path path = MakeFile("same.pdf");
    const std::string before = ReadFile(path);
    EXPECT_EQ("", SaveOwn(path));
    EXPECT_EQ(before, ReadFile(path));
}

// Changed objects 3, 4, 5 and 9 give the subsections "3 3" and "9 1"; every offset of the update
// counts from the header, so 10 bytes of junk before it make each one 10 less than the position.
TEST_F(IncrementalSaveTest, UpdateListsRunsOfChangedObjectsFromTheHeader) {
    for (const std::string& junk : {std::string(), std::string("0123456789")}) {
        SCOPED_TRACE(junk.size());
        const fs::path path = MakeFile("runs.pdf", junk);
        const std::string before = ReadFile(path);
        const std::size_t old_startxref =
            std::stoul(before.substr(before.rfind("startxref\r") + 10));
        for (const std::uint32_t n : {3u, 4u, 5u, 9u}) {
            Object(n)->PutNumber("Changed", n);
        }
        ASSERT_EQ("", SaveOwn(path));
        const std::string after = ReadFile(path);
        ASSERT_EQ(0u, after.compare(0, before.size(), before));
        EXPECT_EQ('\n', after[before.size()]);
        const std::size_t xref = LastSection(after);
        const std::string section = after.substr(xref);
        EXPECT_EQ(0u, section.find("xref\r3 3\r"));
        const std::vector<std::uint64_t> run = EntryOffsets(after, "xref\r3 3\r");
        const std::vector<std::uint64_t> single = EntryOffsets(after, "\n9 1\r");
        ASSERT_EQ(3u, run.size());
        ASSERT_EQ(1u, single.size());
        EXPECT_EQ(std::string::npos, section.find("\n0 1\r"));
        const std::uint64_t positions[] = {run[0], run[1], run[2], single[0]};
        const char* names[] = {"3 0 obj", "4 0 obj", "5 0 obj", "9 0 obj"};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(0u, after.compare(positions[i] + junk.size(), 7, names[i])) << names[i];
        }
        EXPECT_NE(std::string::npos, section.find("/Prev " + std::to_string(old_startxref - 0)));
        const std::size_t startxref = std::stoul(after.substr(after.rfind("startxref\r") + 10));
        EXPECT_EQ(xref, startxref + junk.size());
        EXPECT_EQ(after.size() - 6, after.rfind("%%EOF\n"));
        EXPECT_EQ("", QpdfCheck(path));

        // The document reads the grown file, and so does a new opening.
        EXPECT_EQ(3.0, Object(3)->FindObj(Name("Changed"))->GetNumber());
        Open(path);
        EXPECT_EQ(9.0, Object(9)->FindObj(Name("Changed"))->GetNumber());
        EXPECT_FALSE(Impl().HasRepairedXRef());
    }
}

// The update keeps the form of the file it extends: a cross-reference stream after one.
TEST_F(IncrementalSaveTest, UpdateOfAStreamFileIsAStream) {
    const fs::path path = MakeFile("stream.pdf", std::string(), 0);
    const std::string before = ReadFile(path);
    Object(4)->PutString("Title", "Second");
    ASSERT_EQ("", SaveOwn(path, SaveFlags::e_incremental | SaveFlags::e_pdf14_syntax));
    const std::string update = ReadFile(path).substr(before.size());
    EXPECT_NE(std::string::npos, update.find("/Type/XRef"));
    EXPECT_EQ(std::string::npos, LastSection(update));
    EXPECT_EQ("", QpdfCheck(path));
    Open(path);
    EXPECT_EQ("Second", Object(4)->FindObj(Name("Title"))->GetAsPDFText());
}

// A second update appends after the first and names it as its previous section.
TEST_F(IncrementalSaveTest, SecondUpdateFollowsTheFirst) {
    const fs::path path = MakeFile("twice.pdf");
    Object(4)->PutString("Title", "Second");
    ASSERT_EQ("", SaveOwn(path));
    const std::string first = ReadFile(path);
    Object(6)->PutNumber("Value", 60);
    ASSERT_EQ("", SaveOwn(path));
    const std::string second = ReadFile(path);
    ASSERT_EQ(0u, second.compare(0, first.size(), first));
    const std::size_t first_xref = LastSection(first);
    EXPECT_NE(std::string::npos, second.find("/Prev " + std::to_string(first_xref), first.size()));
    EXPECT_EQ("", QpdfCheck(path));
    Open(path);
    EXPECT_EQ("Second", Object(4)->FindObj(Name("Title"))->GetAsPDFText());
    EXPECT_EQ(60.0, Object(6)->FindObj(Name("Value"))->GetNumber());
}

TEST_F(IncrementalSaveTest, AnotherPathGetsTheWholeFileAndTheDocumentMoves) {
    const fs::path path = MakeFile("source.pdf");
    const std::string before = ReadFile(path);
    Object(7)->PutNumber("Value", 70);
    const fs::path other = m_folder / "other.pdf";
    SaveToPath(*m_doc, U(other.string()), SaveFlags::e_incremental, nullptr, kHeader);
    EXPECT_EQ(before, ReadFile(path));
    const std::string written = ReadFile(other);
    ASSERT_GT(written.size(), before.size());
    EXPECT_EQ(0u, written.compare(0, before.size(), before));
    EXPECT_EQ("", QpdfCheck(other));
    EXPECT_EQ(other.string(), Impl().GetFilePath().ConvertToUtf8());
    EXPECT_EQ(other.string(), Impl().GetSourcePath().ConvertToUtf8());
}

// A file another writer shrank or extended since it was opened is refused before anything is
// written: neither its bytes nor the document's change.
TEST_F(IncrementalSaveTest, OwnFileOfAnotherSizeIsLeftAlone) {
    for (const int change : {-5, +5}) {
        SCOPED_TRACE(change);
        const fs::path path = MakeFile("moved.pdf");
        Object(5)->PutNumber("Value", 50);
        std::string bytes = ReadFile(path);
        bytes = change < 0 ? bytes.substr(0, bytes.size() - 5) : bytes + "12345";
        // The document reads its mapping; the file on disk is rewritten in place.
        {
            std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        if (change < 0) {
            fs::resize_file(path, bytes.size());
        }
        const std::string message = SaveOwn(path);
        EXPECT_NE(std::string::npos,
                  message.find("Detailed error:\n\tFile is not the expected size: will not write"))
            << message;
        EXPECT_EQ(bytes, ReadFile(path));
        EXPECT_TRUE(Object(5)->IsDirty());
    }
}

// An append the disk refuses part-way leaves the file at its old size.
TEST_F(IncrementalSaveTest, FailedAppendCutsTheFileBack) {
    const fs::path path = MakeFile("limited.pdf");
    const std::string before = ReadFile(path);
    Object(8)->PutString("Big", std::string(4000, 'x').c_str());
    rlimit saved_limit;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved_limit));
    const auto saved_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved_limit;
    small.rlim_cur = before.size() + 100;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    const std::string message = SaveOwn(path);
    setrlimit(RLIMIT_FSIZE, &saved_limit);
    std::signal(SIGXFSZ, saved_handler);
    EXPECT_EQ(0u, message.find("An error occurred while trying to save the file.\n")) << message;
    EXPECT_EQ(before, ReadFile(path));
    // The change is still to be saved.
    EXPECT_EQ("", SaveOwn(path));
    EXPECT_EQ("", QpdfCheck(path));
}

// Into a caller's filter: one that holds exactly the document's bytes receives only the update;
// an empty one the whole file.
TEST_F(IncrementalSaveTest, FilterThatHoldsTheFileReceivesOnlyTheUpdate) {
    const fs::path path = MakeFile("filter.pdf");
    const std::string before = ReadFile(path);
    Object(5)->PutNumber("Value", 50);
    Filters::MemoryFilter whole(64, false);
    SaveToFilter(*m_doc, whole, SaveFlags::e_incremental, nullptr, kHeader);
    const std::string written(reinterpret_cast<const char*>(whole.GetBuffer()), whole.Count());
    ASSERT_GT(written.size(), before.size());
    EXPECT_EQ(0, written.compare(0, before.size(), before));

    Object(6)->PutNumber("Value", 60);
    Filters::MemoryFilter holding(static_cast<std::uint32_t>(written.size()), false);
    Filters::FilterWriter fill(&holding);
    fill.WriteBuffer(written.data(), written.size());
    fill.Flush();
    SaveToFilter(*m_doc, holding, SaveFlags::e_incremental_data_only, nullptr, kHeader);
    const std::string appended(reinterpret_cast<const char*>(holding.GetBuffer()), holding.Count());
    EXPECT_EQ(0, appended.compare(0, written.size(), written));
    EXPECT_EQ(written.size(), appended.find("\n6 0 obj", written.size()));
    const fs::path file = m_folder / "filter-out.pdf";
    WriteFile(file, appended);
    EXPECT_EQ("", QpdfCheck(file));
    EXPECT_EQ(60.0, Object(6)->FindObj(Name("Value"))->GetNumber());
}

TEST_F(IncrementalSaveTest, RepairedDocumentIsRefusedUntilSavedInFull) {
    const fs::path path = MakeFile("repaired.pdf");
    std::string bytes = ReadFile(path);
    const std::size_t startxref = bytes.rfind("startxref\r") + 10;
    bytes.replace(startxref, bytes.find('\r', startxref) - startxref, "7");
    WriteFile(path, bytes);
    Open(path);
    ASSERT_TRUE(Impl().HasRepairedXRef());
    Object(5)->PutNumber("Value", 50);
    EXPECT_NE(std::string::npos,
              SaveOwn(path).find("Can not perform an incremental save on a document with a "
                                 "repaired XRef table. See HasRepairedXRef()\n"));
    EXPECT_EQ(bytes, ReadFile(path));
    EXPECT_EQ("", SaveOwn(path, 0));
    EXPECT_FALSE(Impl().HasRepairedXRef());
    const std::string full = ReadFile(path);
    Object(6)->PutNumber("Value", 60);
    EXPECT_EQ("", SaveOwn(path));
    EXPECT_EQ(0u, ReadFile(path).compare(0, full.size(), full));
    EXPECT_EQ("", QpdfCheck(path));
}

TEST(IncrementalSaveMemoryTest, DocumentMadeInMemoryIsSavedInFull) {
    testing::TestPDF pdf;
    pdf.Impl().AddObj(new Dict())->PutName("Type", "Catalog");
    pdf.Trailer().Put(Name("Root"), pdf.Impl().GetObj(1));
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    try {
        SaveToBuffer(pdf.Doc(), bytes, size, SaveFlags::e_incremental_data_only, nullptr, kHeader);
        FAIL() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("Full save required -- can't save incremental data only", e.GetMessage());
    }
    SaveToBuffer(pdf.Doc(), bytes, size, SaveFlags::e_incremental, nullptr, kHeader);
    EXPECT_EQ(0, std::string(reinterpret_cast<const char*>(bytes), size).compare(0, 8, kHeader));

    // A path of its own gives a new document no bytes to append to: still a full save.
    testing::TestPDF fresh;
    fresh.Impl().AddObj(new Dict())->PutName("Type", "Catalog");
    fresh.Trailer().Put(Name("Root"), fresh.Impl().GetObj(1));
    fresh.Doc().SetFilePath(U("never-written.pdf"));
    SaveToBuffer(fresh.Doc(), bytes, size, SaveFlags::e_incremental, nullptr, kHeader);
    EXPECT_EQ(0, std::string(reinterpret_cast<const char*>(bytes), size).compare(0, 8, kHeader));
}

// Each data-only save into memory gives the new update alone; the document reads its file and
// every update so far, so that the second update rests on the first.
TEST_F(IncrementalSaveTest, UpdatesIntoMemoryKeepEachOther) {
    const fs::path path = MakeFile("memory.pdf");
    std::string whole = ReadFile(path);
    for (const int value : {50, 60}) {
        Object(value / 10)->PutNumber("Value", value);
        const std::uint8_t* bytes = nullptr;
        std::size_t size = 0;
        SaveToBuffer(*m_doc, bytes, size, SaveFlags::e_incremental_data_only, nullptr, kHeader);
        const std::string update(reinterpret_cast<const char*>(bytes), size);
        EXPECT_EQ(0u, update.find("\n" + std::to_string(value / 10) + " 0 obj"));
        whole += update;
    }
    const fs::path joined = m_folder / "joined.pdf";
    WriteFile(joined, whole);
    EXPECT_EQ("", QpdfCheck(joined));
    Open(joined);
    EXPECT_EQ(50.0, Object(5)->FindObj(Name("Value"))->GetNumber());
    EXPECT_EQ(60.0, Object(6)->FindObj(Name("Value"))->GetNumber());
}

// Removal of unused objects rewrites the file: asked for with an update, the save writes one
// whole new file, never a second file behind the old bytes, and refuses an update of the data
// only.
TEST_F(IncrementalSaveTest, RemovalOfUnusedObjectsRewritesTheFile) {
    const fs::path path = MakeFile("pruned.pdf");
    // Object 10 is no longer referred to.
    Object(3)->Erase(Name("Extra"));
    const std::string before = ReadFile(path);
    EXPECT_NE(std::string::npos,
              SaveOwn(path, SaveFlags::e_incremental_data_only | SaveFlags::e_prune_unused)
                  .find("Full save required -- can't save incremental data only"));
    EXPECT_EQ(before, ReadFile(path));

    EXPECT_EQ("", SaveOwn(path, SaveFlags::e_incremental | SaveFlags::e_prune_unused));
    const std::string after = ReadFile(path);
    EXPECT_EQ(0u, after.find(kHeader));
    EXPECT_EQ(after.find("%%EOF"), after.rfind("%%EOF"));
    EXPECT_EQ(std::string::npos, after.find("/Value 10"));
    EXPECT_TRUE(Impl().GetXRef().GetEntry(10)->IsFree());
    EXPECT_EQ("", QpdfCheck(path));
}

TEST_F(IncrementalSaveTest, RedactedDocumentIsRefusedAndDropsUnusedObjects) {
    const fs::path path = MakeFile("redacted.pdf");
    Impl().GetPrivateDict().PutBoolTrue("QEL_REDACTED");
    // Object 10 is no longer referred to.
    Object(3)->Erase(Name("Extra"));
    const std::string before = ReadFile(path);
    EXPECT_NE(std::string::npos, SaveOwn(path, SaveFlags::e_incremental_data_only)
                                     .find("Full save required -- can't save incremental data "
                                           "only"));
    EXPECT_TRUE(Impl().GetPrivateDict().HasKey("QEL_REDACTED"));
    EXPECT_EQ(before, ReadFile(path));
    // Flags 0 still drop the unused objects; the marker goes with the successful save.
    EXPECT_EQ("", SaveOwn(path, 0));
    EXPECT_FALSE(Impl().GetPrivateDict().HasKey("QEL_REDACTED"));
    EXPECT_TRUE(Impl().GetXRef().GetEntry(10)->IsFree());
    EXPECT_EQ("", QpdfCheck(path));
}

}  // namespace
}  // namespace SDF
}  // namespace qel

namespace qel {
namespace SDF {
namespace {

// Whether the document holds a signature is asked of the document services: with one, the
// update writes the numbers it changes as they were read ("0.50"), without the services from
// their values ("0.5").
TEST(IncrementalSaveNumbersTest, SignedDocumentKeepsTheTextOfItsNumbers) {
    for (const bool signed_document : {false, true}) {
        SCOPED_TRACE(signed_document);
        testing::TestPDF pdf;
        pdf.Write("%PDF-1.7\n");
        pdf.Define(1, "1 0 obj\r<</Type/Catalog/Value 0.50>>\rendobj\r");
        pdf.Trailer().Put(Name("Root"), pdf.Impl().GetObj(1));
        pdf.Open();
        pdf.Doc().SetFilePath(U("numbers.pdf"));
        pdf.Impl().GetObj(1)->PutName("Changed", "Yes");
        DocumentServices services;
        if (signed_document) {
            services.m_has_cryptographic_signatures = [](SDFDoc&) { return true; };
        }
        const testing::ScopedDocumentServices installed(services);
        const std::uint8_t* bytes = nullptr;
        std::size_t size = 0;
        SaveToBuffer(pdf.Doc(), bytes, size, SaveFlags::e_incremental, nullptr, kHeader);
        const std::string saved(reinterpret_cast<const char*>(bytes), size);
        const std::size_t update = saved.rfind("1 0 obj");
        ASSERT_NE(std::string::npos, update);
        const std::string expected = signed_document ? "/Value 0.50>>" : "/Value 0.5>>";
        EXPECT_NE(std::string::npos, saved.find(expected, update)) << saved.substr(update, 60);
    }
}

}  // namespace
}  // namespace SDF
}  // namespace qel

namespace qel {
namespace SDF {
namespace {

// An encrypted file keeps its handler: the update is encrypted as the file is, and qpdf reads it
// with the same password.
TEST_F(IncrementalSaveTest, UpdateOfAnEncryptedFileIsEncryptedAlike) {
    const fs::path plain = MakeFile("plain.pdf");
    m_doc.Reset();
    const fs::path path = m_folder / "encrypted.pdf";
    std::string output;
    ASSERT_EQ(0, Testing::RunCommand("qpdf --encrypt user owner 128 --use-aes=y -- " +
                                         plain.string() + " " + path.string(),
                                     output))
        << output;
    Open(path);
    ASSERT_TRUE(m_doc->InitStdSecurityHandler(U("user")));
    Object(4)->PutString("Title", "Secret second");
    const std::string before = ReadFile(path);
    ASSERT_EQ("", SaveOwn(path));
    const std::string after = ReadFile(path);
    EXPECT_EQ(0, after.compare(0, before.size(), before));
    EXPECT_EQ(std::string::npos, after.find("Secret second"));
    std::string check;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check --password=user " + path.string(), check))
        << check;
    std::string shown;
    Testing::RunCommand("qpdf --password=user --show-object=4 " + path.string(), shown);
    EXPECT_NE(std::string::npos, shown.find("Secret second")) << shown;
}

}  // namespace
}  // namespace SDF
}  // namespace qel
