// A save that fails part-way puts the document's entries back as they were before it, so that
// the document goes on reading its input and a later save writes every object.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "DocTestSupport.h"
#include "Filters/MemoryFilter.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Number.h"
#include "SDF/Private/DocImplSave.h"
#include "SDF/SDFDoc.h"
#include "SDF/SDFDocSave.h"
#include "Tests/Common/RunCommand.h"

namespace qel {
namespace SDF {
namespace {

namespace fs = std::filesystem;

// An output that fails once more than `limit` bytes were written into it.
class FailingOutput : public Filters::MemoryFilter {
public:
    explicit FailingOutput(std::uint64_t limit) : MemoryFilter(64, false), m_limit(limit) {}
    std::uint64_t Consume(std::uint64_t n) override {
        const std::uint64_t taken = MemoryFilter::Consume(n);
        if (Count() > m_limit) {
            throw Common::FormatException("false", 0, "Tests", "Consume", "Disk full");
        }
        return taken;
    }

private:
    std::uint64_t m_limit;
};

struct EntryRecord {
    std::uint64_t offset;
    std::uint16_t gen;
    Indirect::State state;
    bool dirty;
    bool operator==(const EntryRecord& other) const {
        return offset == other.offset && gen == other.gen && state == other.state &&
               dirty == other.dirty;
    }
};

std::vector<EntryRecord> Record(DocImpl& doc) {
    std::vector<EntryRecord> records;
    for (std::uint32_t i = 0; i < doc.GetXRef().GetSize(); ++i) {
        const Indirect* const entry = doc.GetXRef().GetEntry(i);
        records.push_back(
            {entry->GetOffset(), entry->GetGenField(), entry->GetState(), entry->IsDirty()});
    }
    return records;
}

// A document with 150 small objects reached from the catalog, saved once into memory (with
// object streams), so that it reads its objects from those bytes; then one object is changed.
class SaveRollbackTest : public ::testing::TestWithParam<std::int64_t> {
protected:
    SaveRollbackTest() {
        DocImpl& doc = m_pdf.Impl();
        Indirect* catalog = doc.AddObj(new Dict());
        Indirect* pages = doc.AddObj(new Dict());
        Indirect* page = doc.AddObj(new Dict());
        catalog->PutName("Type", "Catalog");
        catalog->Put(Name("Pages"), pages);
        pages->PutName("Type", "Pages");
        pages->PutArray("Kids")->PushBack(page);
        pages->PutNumber("Count", 1);
        page->PutName("Type", "Page");
        page->Put(Name("Parent"), pages);
        page->PutRect("MediaBox", 0, 0, 612, 792);
        Obj* list = catalog->PutArray("Names");
        for (int i = 0; i < 150; ++i) {
            list->PushBack(doc.AddObj(new Number(i)));
        }
        const std::string content = "BT (kept) Tj ET";
        m_stream = m_pdf.Doc().CreateIndirectStream(
            reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
        page->Put(Name("Contents"), m_stream);
        m_pdf.Trailer().Put(Name("Root"), catalog);
        const std::uint8_t* bytes = nullptr;
        std::size_t size = 0;
        // A longer first line than the later saves write: their offsets all differ from these.
        SaveToBuffer(m_pdf.Doc(), bytes, size, 0, nullptr, "%PDF-1.7 first");
        m_first_size = size;
        m_changed = doc.GetXRef().GetEntry(40);
        m_changed->SetNumber(-1);
    }

    testing::TestPDF m_pdf;
    std::size_t m_first_size = 0;
    Indirect* m_changed = nullptr;
    Obj* m_stream = nullptr;
};

TEST_P(SaveRollbackTest, FailedSaveRestoresEntries) {
    DocImpl& doc = m_pdf.Impl();
    const std::vector<EntryRecord> before = Record(doc);
    const std::string header = doc.GetHeaderText();
    const bool uses_streams = doc.GetSaveState().m_uses_xref_streams;
    for (const std::uint32_t flags :
         {0u, std::uint32_t(SaveFlags::e_pdf14_syntax), std::uint32_t(SaveFlags::e_prune_unused)}) {
        // A negative point counts back from the end of the first file.
        const std::int64_t point = GetParam();
        FailingOutput output(point > 0 ? std::uint64_t(point) : m_first_size + point);
        EXPECT_THROW(
            SaveToStreamImpl(doc, doc.GetSaveState(), output, flags, nullptr, "%PDF-1.4", nullptr),
            Common::Exception);
        EXPECT_TRUE(before == Record(doc)) << "flags " << flags;
        EXPECT_EQ("BT (kept) Tj ET", testing::ReadAll(*m_stream->GetDecodedStream()));
        EXPECT_EQ(header, doc.GetHeaderText());
        EXPECT_EQ(uses_streams, doc.GetSaveState().m_uses_xref_streams);
    }

    // The stream still reads its own data, not the bytes of a failed output.
    EXPECT_EQ("BT (kept) Tj ET", testing::ReadAll(*m_stream->GetDecodedStream()));

    // A later save writes every object, the changed one with its new value.
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    SaveToBuffer(m_pdf.Doc(), bytes, size, SaveFlags::e_pdf14_syntax, nullptr, "%PDF-1.4");
    const std::string saved(reinterpret_cast<const char*>(bytes), size);
    EXPECT_NE(std::string::npos, saved.find("40 0 obj\r-1\rendobj\r"));
    EXPECT_NE(std::string::npos, saved.find("41 0 obj\r37\rendobj\r"));
    const fs::path file =
        fs::temp_directory_path() / ("rollback-" + std::to_string(GetParam() + 100));
    std::ofstream(file, std::ios::binary) << saved;
    std::string check;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + file.string(), check)) << check;
    fs::remove(file);
}

// Failing in the header, among the objects, and near the end.
INSTANTIATE_TEST_SUITE_P(FailurePoints, SaveRollbackTest,
                         ::testing::Values(std::int64_t(10), std::int64_t(300), std::int64_t(-20)));

}  // namespace
}  // namespace SDF
}  // namespace qel
