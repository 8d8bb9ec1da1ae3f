// The full save of documents made in memory, checked byte by byte and by qpdf and pdfinfo.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include <cstdint>
#include <string>
#include <vector>

#include "Common/Warning.h"
#include "DocTestSupport.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/MemoryFilter.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Number.h"
#include "SDF/Private/DocImplSave.h"
#include "SDF/Reachability.h"
#include "SDF/StdSecurityHandler.h"
#include "SDF/Str.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace SDF {
namespace {

using Testing::RunCommand;

std::vector<std::string> g_warnings;

// A file of the temporary folder, removed with the object.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& bytes) {
        std::string pattern = (std::filesystem::temp_directory_path() / "fullsave-XXXXXX").string();
        if (mkdtemp(&pattern[0]) != nullptr) {
            m_folder = pattern;
        }
        m_path = m_folder + "/saved.pdf";
        std::ofstream(m_path, std::ios::binary) << bytes;
    }
    ~ScratchFile() {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_folder;
    std::string m_path;
};

void RecordWarning(const char*, std::int32_t, const char*, const char*, const char* message) {
    g_warnings.push_back(message);
}

// A one-page document: catalog 1, page tree 2, page 3, an information dictionary 4 and an
// object 5 that nothing refers to.
class FullSaveTest : public ::testing::Test {
protected:
    FullSaveTest() {
        DocImpl& doc = m_pdf.Impl();
        m_catalog = doc.AddObj(new Dict());
        m_pages = doc.AddObj(new Dict());
        m_page = doc.AddObj(new Dict());
        m_info = doc.AddObj(new Dict());
        m_orphan = doc.AddObj(new Number(42));
        m_catalog->PutName("Type", "Catalog");
        m_catalog->Put(Name("Pages"), m_pages);
        m_pages->PutName("Type", "Pages");
        m_pages->PutArray("Kids")->PushBack(m_page);
        m_pages->PutNumber("Count", 1);
        m_page->PutName("Type", "Page");
        m_page->Put(Name("Parent"), m_pages);
        m_page->PutRect("MediaBox", 0, 0, 612, 792);
        m_info->PutString("Title", "Saved (in) memory");
        m_pdf.Trailer().Put(Name("Root"), m_catalog);
        m_pdf.Trailer().Put(Name("Info"), m_info);
        Common::SetWarningObserver(&RecordWarning);
        g_warnings.clear();
    }
    ~FullSaveTest() override { Common::SetWarningObserver(nullptr); }

    std::string Save(std::uint32_t flags, const char* header = "%PDF-1.7") {
        Filters::MemoryFilter memory(64, false);
        SaveToStreamImpl(m_pdf.Impl(), m_state, memory, flags, nullptr, header, nullptr);
        return std::string(reinterpret_cast<const char*>(memory.GetBuffer()), memory.Count());
    }

    // qpdf's verdict and pdfinfo's page count for the bytes.
    void ExpectValidPdf(const std::string& bytes) {
        const ScratchFile file(bytes);
        std::string check;
        EXPECT_EQ(0, RunCommand("qpdf --check " + file.Path(), check)) << check;
        std::string info;
        EXPECT_EQ(0, RunCommand("pdfinfo " + file.Path(), info)) << info;
        EXPECT_NE(std::string::npos, info.find("Pages:           1\n")) << info;
        EXPECT_NE(std::string::npos, info.find("Title:           Saved (in) memory\n")) << info;
    }

    testing::TestPDF m_pdf;
    DocSaveState m_state;
    Indirect* m_catalog;
    Indirect* m_pages;
    Indirect* m_page;
    Indirect* m_info;
    Indirect* m_orphan;
};

const std::string kBinaryLine("\r%\xE2\xE3\xCF\xD3\r\n");

TEST_F(FullSaveTest, ClassicTableWithPdf14Syntax) {
    const std::string bytes = Save(SaveFlags::e_pdf14_syntax, "%PDF-1.4");
    EXPECT_EQ("%PDF-1.4" + kBinaryLine, bytes.substr(0, 16));
    EXPECT_EQ("%%EOF\n", bytes.substr(bytes.size() - 6));
    EXPECT_NE(std::string::npos, bytes.find("\n1 0 obj\r<</Pages 2 0 R/Type/Catalog>>\rendobj\r"));
    EXPECT_NE(std::string::npos, bytes.find("xref\r0 6\r0000000000 65535 f\r\n"));
    EXPECT_NE(std::string::npos, bytes.find("5 0 obj\r42\rendobj\r"));
    EXPECT_EQ("%PDF-1.4", m_pdf.Impl().GetHeaderText());
    EXPECT_FALSE(m_pdf.Impl().GetXRef().AnyModified());
    // Every entry's offset is where its object starts.
    for (std::uint32_t n = 1; n <= 5; ++n) {
        const std::uint64_t offset = m_pdf.Impl().GetXRef().GetEntry(n)->GetOffset();
        EXPECT_EQ(std::to_string(n) + " 0 obj", bytes.substr(offset, 7));
    }
    ExpectValidPdf(bytes);
}

TEST_F(FullSaveTest, CrossReferenceStreamByDefault) {
    const std::string bytes = Save(0);
    EXPECT_EQ("%PDF-1.7" + kBinaryLine, bytes.substr(0, 16));
    EXPECT_EQ(std::string::npos, bytes.find("xref\r0 "));
    EXPECT_NE(std::string::npos, bytes.find("/Type/XRef"));
    EXPECT_NE(std::string::npos, bytes.find("/W[1 2 0]"));
    EXPECT_TRUE(m_state.m_uses_xref_streams);
    // The page tree (reached from the catalog's /Pages) went into object stream 6; the catalog,
    // the page and the information dictionary stay on their own.
    EXPECT_EQ(std::string::npos, bytes.find("2 0 obj"));
    EXPECT_NE(std::string::npos, bytes.find("6 0 obj\r<</Filter/FlateDecode/First 4/Length"));
    EXPECT_NE(std::string::npos, bytes.find("/N 1/Type/ObjStm>>"));
    const Indirect* pages = m_pdf.Impl().GetXRef().GetEntry(2);
    EXPECT_EQ(Indirect::e_compressed, pages->GetState());
    EXPECT_EQ(6u, pages->GetOffset());
    // The cross-reference stream took number 7 and is free again, off the free list.
    const Indirect* stream = m_pdf.Impl().GetXRef().GetEntry(7);
    ASSERT_NE(nullptr, stream);
    EXPECT_TRUE(stream->IsFree());
    EXPECT_EQ(0u, m_pdf.Impl().GetXRef().GetEntry(0)->GetOffset());
    ExpectValidPdf(bytes);
}

TEST_F(FullSaveTest, GenerationOneWidensTheThirdField) {
    m_orphan->SetGenField(1);
    const std::string bytes = Save(0);
    EXPECT_NE(std::string::npos, bytes.find("/W[1 2 1]"));
    EXPECT_NE(std::string::npos, bytes.find("5 1 obj\r42\rendobj\r"));
    ExpectValidPdf(bytes);
}

// Strings and streams are encrypted, the encryption dictionary is not; qpdf opens the result
// with the user password, with and without object streams.
TEST_F(FullSaveTest, EncryptedOutputPassesQpdf) {
    for (const std::uint32_t flags : {SaveFlags::e_pdf14_syntax, 0u}) {
        SCOPED_TRACE(flags);
        auto handler = std::make_unique<StdSecurityHandler>(3);
        handler->ChangeUserPassword(reinterpret_cast<const std::uint8_t*>("user"), 4);
        handler->ChangeMasterPassword(reinterpret_cast<const std::uint8_t*>("owner"), 5);
        m_pdf.Impl().SetSecurityHandler(std::move(handler));
        const std::string bytes = Save(flags);
        EXPECT_EQ(std::string::npos, bytes.find("Saved"));
        EXPECT_NE(std::string::npos, bytes.find("/Filter/Standard"));
        const ScratchFile file(bytes);
        std::string check;
        EXPECT_EQ(0, RunCommand("qpdf --check --password=user " + file.Path(), check)) << check;
        std::string info;
        EXPECT_EQ(0, RunCommand("pdfinfo -upw user " + file.Path(), info)) << info;
        EXPECT_NE(std::string::npos, info.find("Title:           Saved (in) memory\n")) << info;
    }
}

// 250 objects reached from the outline: object streams of 100, 100 and 50 objects, the last
// joined by the page tree, which the catalog's /Pages reaches next.
TEST_F(FullSaveTest, ObjectStreamsHoldAtMostOneHundredObjects) {
    Obj* items = m_catalog->PutArray("Outlines");
    for (int i = 0; i < 250; ++i) {
        items->PushBack(m_pdf.Impl().AddObj(new Number(i)));
    }
    const std::string bytes = Save(0);
    EXPECT_NE(std::string::npos, bytes.find("/N 100/Type/ObjStm"));
    EXPECT_NE(std::string::npos, bytes.find("/N 51/Type/ObjStm"));
    std::size_t streams = 0;
    for (std::size_t at = bytes.find("/Type/ObjStm"); at != std::string::npos;
         at = bytes.find("/Type/ObjStm", at + 1)) {
        ++streams;
    }
    EXPECT_EQ(3u, streams);
    EXPECT_NE(std::string::npos, bytes.find("/W[1 2 1]"));
    ExpectValidPdf(bytes);
}

TEST_F(FullSaveTest, NewFileIdentifierIsTwoEqualStrings) {
    Save(SaveFlags::e_pdf14_syntax);
    Obj* ids = m_pdf.Trailer().FindObj(Name("ID"));
    ASSERT_NE(nullptr, ids);
    ASSERT_EQ(2u, ids->Size());
    ASSERT_EQ(16u, ids->GetAt(0)->Size());
    EXPECT_EQ(0, std::memcmp(ids->GetAt(0)->GetBuffer(), ids->GetAt(1)->GetBuffer(), 16));
}

TEST_F(FullSaveTest, PreparationGivesAnIdentifierAndDropsUsageRights) {
    struct Case {
        const char* what;
        bool has_id;
        bool handler;
        bool ur3;
        bool id_after;
    };
    const Case cases[] = {
        {"plain", false, false, true, true},
        {"with an identifier", true, false, false, true},
        {"encrypted", false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TestPDF pdf;
        DocImpl& doc = pdf.Impl();
        Indirect* const catalog = doc.AddObj(new Dict());
        catalog->PutName("Type", "Catalog");
        Obj* const preferences = catalog->PutDict("ViewerPreferences");
        preferences->PutDict("Rights");
        preferences->PutBool("HideToolbar", true);
        Obj* const perms = catalog->PutDict("Perms");
        perms->PutDict("DocMDP");
        if (c.ur3) {
            perms->PutDict("UR3");
        }
        pdf.Trailer().Put(Name("Root"), catalog);
        pdf.Trailer().PutDict("Encrypt");
        if (c.has_id) {
            Obj* const ids = pdf.Trailer().PutArray("ID");
            for (int copy = 0; copy < 2; ++copy) {
                ids->PushBackString(reinterpret_cast<const std::uint8_t*>("first"), 5);
            }
        }
        if (c.handler) {
            doc.SetSecurityHandler(std::make_unique<testing::ShiftingSecurityHandler>());
        }

        EXPECT_EQ(nullptr, PrepareDocumentForSave(doc));

        const Obj* const ids = pdf.Trailer().FindObj(Name("ID"));
        ASSERT_EQ(c.id_after, ids != nullptr);
        if (c.has_id) {
            EXPECT_EQ("first", ids->GetAt(0)->GetAsPDFText());
        } else if (ids != nullptr) {
            EXPECT_EQ(16u, ids->GetAt(0)->Size());
        }
        // A handler's own encryption dictionary stays; a stale one goes.
        EXPECT_EQ(c.handler, pdf.Trailer().FindObj(Name("Encrypt")) != nullptr);
        EXPECT_EQ(nullptr, preferences->FindObj(Name("Rights")));
        EXPECT_NE(nullptr, preferences->FindObj(Name("HideToolbar")));
        EXPECT_EQ(nullptr, perms->FindObj(Name("UR3")));
        EXPECT_NE(nullptr, perms->FindObj(Name("DocMDP")));
    }
}

TEST_F(FullSaveTest, RemovalOfUnusedObjectsFreesTheOrphan) {
    const std::string bytes = Save(SaveFlags::e_prune_unused | SaveFlags::e_pdf14_syntax);
    EXPECT_TRUE(m_orphan->IsFree());
    EXPECT_EQ(5u, m_pdf.Impl().GetXRef().GetEntry(0)->GetOffset());
    EXPECT_EQ(std::string::npos, bytes.find("5 0 obj"));
    // Entry 0 heads the list with 5; 5 ends it. The information dictionary survives.
    EXPECT_NE(std::string::npos, bytes.find("0000000005 65535 f\r\n"));
    EXPECT_NE(std::string::npos, bytes.find("0000000000 00000 f\r\ntrailer"));
    EXPECT_NE(std::string::npos, bytes.find("4 0 obj"));
    ExpectValidPdf(bytes);
}

// A retired object is freed as another is, but its value stays readable through a pointer
// kept to it, until the document closes.
TEST_F(FullSaveTest, ARetiredObjectIsNotWrittenAndItsValueStays) {
    Obj* const value = m_orphan->GetDirectObj(false);
    RetireObject(m_pdf.Impl(), *m_orphan);
    EXPECT_TRUE(m_orphan->IsFree());
    EXPECT_EQ(5u, m_pdf.Impl().GetXRef().GetEntry(0)->GetOffset());
    EXPECT_EQ(42, value->GetNumber());
    const std::string bytes = Save(SaveFlags::e_pdf14_syntax);
    EXPECT_EQ(std::string::npos, bytes.find("5 0 obj"));
    EXPECT_NE(std::string::npos, bytes.find("0000000005 65535 f\r\n"));
    ExpectValidPdf(bytes);
}

TEST_F(FullSaveTest, RemovalTurnsAReferenceToAFreeObjectIntoNull) {
    m_page->Put(Name("Thumb"), m_orphan);
    FreeObject(m_pdf.Impl(), *m_orphan);
    g_warnings.clear();
    const std::string bytes = Save(SaveFlags::e_prune_unused | SaveFlags::e_pdf14_syntax);
    EXPECT_EQ(std::vector<std::string>{"Corrupt file: a reference to a free object encountered."},
              g_warnings);
    EXPECT_NE(std::string::npos, bytes.find("5 0 obj\rnull\rendobj\r"));
}

// An update deleted object 5 (its number heads the free list with next generation 1), the
// catalog still refers to it, and the page labels are of generation 1. Object streams take new
// numbers of generation 0; the generation-1 object goes into one with generation 0, which the
// references to it name; and the dangling reference reads as null: with removal of unused
// objects through an in-use null, without it written as null.
TEST_F(FullSaveTest, ObjectStreamsTakeNewNumbersAndDanglingReferencesStayNull) {
    for (const std::uint32_t flags : {0u, static_cast<std::uint32_t>(SaveFlags::e_prune_unused)}) {
        SCOPED_TRACE(flags);
        testing::TestPDF pdf;
        DocImpl& doc = pdf.Impl();
        Indirect* catalog = doc.AddObj(new Dict());
        Indirect* pages = doc.AddObj(new Dict());
        Indirect* page = doc.AddObj(new Dict());
        Indirect* labels = doc.AddObj(new Dict());
        Indirect* deleted = doc.AddObj(new Dict());
        catalog->PutName("Type", "Catalog");
        catalog->Put(Name("Pages"), pages);
        catalog->Put(Name("PageLabels"), labels);
        catalog->Put(Name("Outlines"), deleted);
        pages->PutName("Type", "Pages");
        pages->PutArray("Kids")->PushBack(page);
        pages->PutNumber("Count", 1);
        page->PutName("Type", "Page");
        page->Put(Name("Parent"), pages);
        page->PutRect("MediaBox", 0, 0, 612, 792);
        labels->PutArray("Nums");
        labels->SetGenField(1);
        deleted->SetGenField(1);
        FreeObject(doc, *deleted);
        pdf.Trailer().Put(Name("Root"), catalog);

        DocSaveState state;
        Filters::MemoryFilter memory(64, false);
        SaveToStreamImpl(doc, state, memory, flags, nullptr, "%PDF-1.7", nullptr);
        const std::string bytes(reinterpret_cast<const char*>(memory.GetBuffer()), memory.Count());

        EXPECT_NE(std::string::npos, bytes.find("6 0 obj\r<</Filter/FlateDecode/First 9/Length"));
        EXPECT_EQ(Indirect::e_compressed, pages->GetState());
        EXPECT_EQ(6u, pages->GetOffset());
        EXPECT_EQ(Indirect::e_compressed, labels->GetState());
        EXPECT_EQ(6u, labels->GetOffset());
        EXPECT_EQ(0u, labels->GetGenNum());
        EXPECT_NE(std::string::npos, bytes.find("/PageLabels 4 0 R"));
        EXPECT_EQ(std::string::npos, bytes.find("4 1 obj"));
        if (flags == 0) {
            EXPECT_NE(std::string::npos, bytes.find("/Outlines null"));
            EXPECT_TRUE(deleted->IsFree());
        } else {
            EXPECT_NE(std::string::npos, bytes.find("/Outlines 5 1 R"));
            EXPECT_NE(std::string::npos, bytes.find("5 1 obj\rnull\rendobj\r"));
        }
        const ScratchFile file(bytes);
        std::string check;
        EXPECT_EQ(0, RunCommand("qpdf --check " + file.Path(), check)) << check;
        std::string count;
        EXPECT_EQ(0, RunCommand("qpdf --show-npages " + file.Path(), count)) << count;
        EXPECT_EQ("1\n", count);
        // The catalog's reference reaches the page labels in the object stream.
        std::string catalog_text;
        EXPECT_EQ(0, RunCommand("qpdf --show-object=1 " + file.Path(), catalog_text));
        EXPECT_NE(std::string::npos, catalog_text.find("/PageLabels 4 0 R")) << catalog_text;
        std::string labels_text;
        EXPECT_EQ(0, RunCommand("qpdf --show-object=4,0 " + file.Path(), labels_text));
        EXPECT_EQ("<< /Nums [ ] >>\n", labels_text);
    }
}

// Object 4 of a file is of generation 1 and goes into the first object stream with generation
// 0. That stream's group is packed while the walk goes on, and its members read from the file
// give their values back; a stream walked afterwards refers to object 4, so its value is needed
// again and must still be there: the file has it only under its old generation.
TEST(ObjectStreamGenerationTest, ALaterGenerationKeepsItsValueThroughTheSave) {
    testing::TestPDF pdf;
    std::string extra = "[4 1 R";
    for (int n = 5; n <= 104; ++n) {
        extra += " " + std::to_string(n) + " 0 R";
    }
    extra += "]";
    pdf.Define(1, "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n");
    pdf.Define(2, "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n");
    pdf.Define(3, "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Extra " + extra +
                      " >> endobj\n");
    pdf.AddEntry(4, pdf.Write("4 1 obj << /Nums [] >> endobj\n"), Indirect::e_in_use, 1);
    for (std::uint32_t n = 5; n <= 103; ++n) {
        pdf.Define(n, std::to_string(n) + " 0 obj << /V " + std::to_string(n) + " >> endobj\n");
    }
    pdf.Define(104, "104 0 obj << /V 104 /S 105 0 R >> endobj\n");
    pdf.Define(105, "105 0 obj << /Length 5 /Labels 4 1 R >> stream\nBT ET\nendstream\nendobj\n");
    pdf.Open();
    pdf.Trailer().Put(Name("Root"), pdf.Impl().GetXRef().GetEntry(1));
    Common::SetWarningObserver(&RecordWarning);
    g_warnings.clear();

    DocSaveState state;
    Filters::MemoryFilter memory(64, false);
    SaveToStreamImpl(pdf.Impl(), state, memory, 0, nullptr, "%PDF-1.7", nullptr);
    Common::SetWarningObserver(nullptr);
    const std::string bytes(reinterpret_cast<const char*>(memory.GetBuffer()), memory.Count());
    EXPECT_EQ(std::vector<std::string>{}, g_warnings);
    EXPECT_NE(std::string::npos, bytes.find("/Labels 4 0 R"));

    const ScratchFile file(bytes);
    std::string check;
    EXPECT_EQ(0, RunCommand("qpdf --check " + file.Path(), check)) << check;
    std::string labels;
    EXPECT_EQ(0, RunCommand("qpdf --show-object=4,0 " + file.Path(), labels));
    EXPECT_EQ("<< /Nums [ ] >>\n", labels);
}

TEST(FreeObjectTest, PushesOnTheHeadOfTheFreeList) {
    testing::TestPDF pdf;
    std::vector<Indirect*> entries;
    for (int n = 1; n <= 10; ++n) {
        entries.push_back(pdf.Impl().AddObj(new Number(n)));
    }
    Indirect& head = *pdf.Impl().GetXRef().GetEntry(0);
    head.SetOffset(0);
    entries[6]->SetGenField(3);
    FreeObject(pdf.Impl(), *entries[6]);
    FreeObject(pdf.Impl(), *entries[8]);
    EXPECT_EQ(9u, head.GetOffset());
    EXPECT_EQ(7u, entries[8]->GetOffset());
    EXPECT_EQ(0u, entries[6]->GetOffset());
    EXPECT_TRUE(entries[6]->IsFree());
    EXPECT_TRUE(entries[6]->IsDirty());
    EXPECT_EQ(3, entries[6]->GetGenField());
}

TEST_F(FullSaveTest, TrailerOnlyEndsWithTheTrailer) {
    const std::string bytes =
        Save(SaveFlags::e_trailer_only | SaveFlags::e_pdf14_syntax, "%PDF-1.4");
    EXPECT_EQ(std::string::npos, bytes.find("xref"));
    const std::size_t trailer = bytes.rfind("trailer\r<<");
    ASSERT_NE(std::string::npos, trailer);
    EXPECT_EQ(">>\r%%EOF\n", bytes.substr(bytes.size() - 9));
}

// An object that cannot be read is reported with its number, counted and written as null.
// A handler that leaves the metadata unencrypted.
class PlainMetadataHandler : public testing::ShiftingSecurityHandler {
public:
    bool EncryptsMetadata() const override { return false; }
};

// Under a handler that leaves metadata in clear, the metadata stream is written with one /Crypt
// in front of its filters, at every save and also when it already begins with /Crypt.
TEST_F(FullSaveTest, MetadataKeepsOneCryptFilterAcrossSaves) {
    for (const bool led_by_crypt : {false, true}) {
        SCOPED_TRACE(led_by_crypt);
        Obj* metadata = m_pdf.Doc().CreateIndirectStream(
            reinterpret_cast<const std::uint8_t*>("<x:xmpmeta/>"), 12);
        if (led_by_crypt) {
            Obj* filters = metadata->PutArray("Filter");
            filters->PushBackName("Crypt", 5);
            filters->PushBackName("FlateDecode", 11);
        } else {
            metadata->PutName("Filter", "FlateDecode");
        }
        m_catalog->Put(Name("Metadata"), metadata);
        m_pdf.Impl().SetSecurityHandler(std::make_unique<PlainMetadataHandler>());
        for (int save = 1; save <= 2; ++save) {
            SCOPED_TRACE(save);
            const std::uint8_t* buffer = nullptr;
            std::size_t size = 0;
            m_pdf.Doc().SaveToMemory(buffer, size, SaveFlags::e_pdf14_syntax, nullptr, "%PDF-1.7");
            const std::string bytes(reinterpret_cast<const char*>(buffer), size);
            Obj* filters = metadata->FindObj(Name("Filter"));
            ASSERT_TRUE(filters != nullptr && filters->IsArray());
            std::string names;
            for (std::uint32_t i = 0; i < filters->Size(); ++i) {
                names += std::string(" ") + filters->GetAt(i)->GetName();
            }
            EXPECT_EQ(" Crypt FlateDecode", names);
            EXPECT_EQ(std::string::npos, bytes.find("/Crypt /Crypt"));
            EXPECT_NE(std::string::npos, bytes.find("/Filter[/Crypt /FlateDecode]"));
        }
    }
}

TEST(FullSaveLoadTest, UnreadableObjectIsWrittenAsNull) {
    testing::TestPDF pdf;
    pdf.Write("%PDF-1.4\n");
    // No place at all: the load fails (a place past the end would read as null).
    pdf.AddEntry(1, Indirect::kUnknownOffset);
    pdf.Open();
    pdf.Trailer().PutNumber("Custom", 1);
    pdf.Impl().GetXRef().GetEntry(0)->SetDirty(true, nullptr);
    Common::SetWarningObserver(&RecordWarning);
    g_warnings.clear();
    DocSaveState state;
    Filters::MemoryFilter memory(64, false);
    SaveToStreamImpl(pdf.Impl(), state, memory, SaveFlags::e_pdf14_syntax, nullptr, "%PDF-1.4",
                     nullptr);
    Common::SetWarningObserver(nullptr);
    const std::string bytes(reinterpret_cast<const char*>(memory.GetBuffer()), memory.Count());
    EXPECT_NE(std::string::npos, bytes.find("1 0 obj\rnull\rendobj\r"));
    EXPECT_EQ(1u, state.m_lost_objects);
    ASSERT_EQ(1u, g_warnings.size()) << (g_warnings.empty() ? "" : g_warnings[0]);
    EXPECT_EQ(0u, g_warnings[0].find("Error loading the object. "));
}

// The bytes of a file in memory, whose reading fails with a failure that is no library error
// at one offset once the trap is armed.
class TrapFilter : public Filters::ExtBufInputFilter {
public:
    TrapFilter(const std::string& bytes, std::uint64_t trap, const bool& armed)
        : Filters::ExtBufInputFilter(StringRef(bytes)),
          m_bytes(bytes),
          m_trap(trap),
          m_armed(armed) {}
    void Seek(std::int64_t offset, SeekOrigin origin) override {
        if (m_armed && origin == e_begin && static_cast<std::uint64_t>(offset) == m_trap) {
            throw std::runtime_error("the read failed");
        }
        Filters::ExtBufInputFilter::Seek(offset, origin);
    }
    std::unique_ptr<Filter> CreateInputIterator() override {
        auto iterator = std::make_unique<TrapFilter>(m_bytes, m_trap, m_armed);
        CopyPositionTo(*iterator);
        return iterator;
    }

private:
    const std::string& m_bytes;
    std::uint64_t m_trap;
    const bool& m_armed;
};

// A failure of another kind than the library's while the members of an old object stream are
// loaded is reported, and the save goes on: the members it could not load are written as null
// and the file is whole.
TEST(FullSaveLoadTest, AnObjectStreamWhoseMembersFailToLoadIsReportedAndTheSaveGoesOn) {
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.AddObject(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>");
    const std::uint64_t stream = pdf.AddObjectStream(4, {{5, "<< /Title (member) >>"}});
    pdf.WriteXRefStream(6, "/Root 1 0 R /Info 5 0 R");
    const std::string bytes = pdf.Bytes();
    const std::uint64_t data = bytes.find("stream\n", stream) + 7;
    bool armed = false;
    SDFDoc doc(std::make_unique<TrapFilter>(bytes, data, armed), false);
    doc.GetImpl()->GetXRef().GetEntry(0)->GetRefObj()->PutNumber("Edited", 1);
    armed = true;
    Common::SetWarningObserver(&RecordWarning);
    g_warnings.clear();
    const std::uint8_t* buffer = nullptr;
    std::size_t size = 0;
    doc.SaveToMemory(buffer, size, SaveFlags::e_pdf14_syntax, nullptr, "%PDF-1.7");
    Common::SetWarningObserver(nullptr);
    const std::string saved(reinterpret_cast<const char*>(buffer), size);
    ASSERT_FALSE(g_warnings.empty());
    EXPECT_EQ("Error loading the object. the read failed", g_warnings[0]);
    const ScratchFile file(saved);
    std::string check;
    EXPECT_EQ(0, RunCommand("qpdf --check " + file.Path(), check)) << check;
    std::string info;
    EXPECT_EQ(0, RunCommand("pdfinfo " + file.Path(), info)) << info;
    EXPECT_NE(std::string::npos, info.find("Pages:           1\n")) << info;
}

TEST(FullSaveCopyTest, UnchangedDocumentIsCopiedByteForByte) {
    testing::TestPDF pdf;
    const std::string source =
        "%PDF-1.3\n1 0 obj\n<< /Type /Catalog >>\nendobj\nxref\n0 2\n"
        "0000000000 65535 f \n0000000009 00000 n \ntrailer\n<< /Size 2 /Root 1 0 R >>\n"
        "startxref\n44\n%%EOF\n";
    pdf.Write(source);
    pdf.AddEntry(1, 9);
    pdf.Open();
    pdf.Impl().GetXRef().ClearModified();
    DocSaveState state;
    Filters::MemoryFilter memory(64, false);
    SaveToStreamImpl(pdf.Impl(), state, memory, 0, nullptr, "%PDF-1.7", nullptr);
    EXPECT_EQ(source,
              std::string(reinterpret_cast<const char*>(memory.GetBuffer()), memory.Count()));

    // An incremental save of the unchanged document writes nothing at all.
    Filters::MemoryFilter appended(64, false);
    SaveToStreamImpl(pdf.Impl(), state, appended, SaveFlags::e_incremental, nullptr, "%PDF-1.7",
                     nullptr);
    EXPECT_EQ(0u, appended.Count());
}

}  // namespace
}  // namespace SDF
}  // namespace qel
