// A save that fails after the pre-save font pass regenerated a library font leaves the document
// whole: the regenerated font and every object it refers to stay, and the document saves again.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "Filters/Filter.h"
#include "Filters/MemoryFilter.h"
#include "PDF/DocumentServices.h"
#include "PDF/Font/Font.h"
#include "PDF/PDFDoc.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/DocumentServices.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "SDF/SDFDocSave.h"
#include "Tests/Support/OpenTestPdf.h"

namespace qel {
namespace PDF {
namespace {

SDF::Obj* Entry(SDF::Obj* dict, const char* key) {
    return dict != nullptr ? dict->FindObj(SDF::Name(key)) : nullptr;
}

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

// The regenerated font's program, reached from the page's font resource.
std::string FontProgram(SDF::Obj* page) {
    SDF::Obj* const font = Entry(Entry(Entry(page, "Resources"), "Font"), "F1");
    EXPECT_STREQ("Type0", Entry(font, "Subtype")->GetName());
    SDF::Obj* const cid_font = Entry(font, "DescendantFonts")->GetAt(0);
    EXPECT_STREQ("CIDFontType0", Entry(cid_font, "Subtype")->GetName());
    SDF::Obj* const program = Entry(Entry(cid_font, "FontDescriptor"), "FontFile3");
    if (program == nullptr) {
        ADD_FAILURE() << "no FontFile3";
        return {};
    }
    const std::unique_ptr<Filters::Filter> decoded = program->GetDecodedStream();
    std::string bytes;
    for (std::uint64_t n = decoded->Size(); n != 0; n = decoded->Size()) {
        bytes.append(reinterpret_cast<const char*>(decoded->Begin()), n);
        decoded->Consume(n);
    }
    return bytes;
}

class FailedSaveFontsTest : public ::testing::Test {
protected:
    void SetUp() override { InstallDocumentServices(); }
    void TearDown() override { SDF::ClearDocumentServices(); }
};

TEST_F(FailedSaveFontsTest, AFontRegeneratedBeforeTheFailureStaysWhole) {
    for (const std::uint64_t limit : {20u, 600u}) {
        PDFDoc pdf;
        SDF::SDFDoc& doc = pdf.GetSDFDoc();
        const UString text(StringRef("AB"));
        const Font font = Font::CreateByName(doc, "Helvetica", &text, 0);
        for (const std::uint64_t code : {0x41u, 0x42u}) {
            Entry(font.GetSDFObj(), "_Subst")
                ->PushBackNumber(static_cast<double>((std::uint64_t{2} << 32) | (code << 16)));
        }
        SDF::Obj* const pages = doc.GetRoot()->FindObj(SDF::Name("Pages"));
        SDF::Obj* const page = doc.AddObj(new SDF::Dict());
        page->PutName("Type", "Page");
        page->Put(SDF::Name("Parent"), pages);
        page->PutRect("MediaBox", 0, 0, 100, 100);
        page->PutDict("Resources")->PutDict("Font")->Put(SDF::Name("F1"), font.GetSDFObj());
        const std::string content = "BT /F1 12 Tf 10 10 Td <00410042> Tj ET";
        page->Put(SDF::Name("Contents"),
                  doc.CreateIndirectStream(reinterpret_cast<const std::uint8_t*>(content.data()),
                                           content.size()));
        pages->PutArray("Kids")->PushBack(page);
        pages->PutNumber("Count", 1);

        // The font pass runs, then the output fails: in the header, or among the objects.
        FailingOutput output(limit);
        EXPECT_THROW(SDF::SaveToFilter(doc, output, 0, nullptr, "%PDF-1.7"), Common::Exception);
        const std::string program = FontProgram(page);
        EXPECT_GT(program.size(), 10u) << "limit " << limit;

        // Saved again, the file holds the same font, and the document closes whole.
        const std::uint8_t* bytes = nullptr;
        std::size_t size = 0;
        doc.SaveToMemory(bytes, size, 0, nullptr, "%PDF-1.7");
        const RefCountedPtr<SDF::SDFDoc> reopened =
            TestSupport::OpenDoc(std::string(reinterpret_cast<const char*>(bytes), size), false);
        ASSERT_TRUE(reopened);
        SDF::Obj* const saved_page =
            Entry(reopened->GetRoot()->FindObj(SDF::Name("Pages")), "Kids")->GetAt(0);
        EXPECT_EQ(program, FontProgram(saved_page)) << "limit " << limit;
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
