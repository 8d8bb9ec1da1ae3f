/*
 * Checks how a document reads optional entries of its catalog and how it prepares the metadata
 * stream for an encrypted save. Each test writes a small PDF as text around the catalog entries it
 * needs, opens it and queries the result, so malformed entries pass through the real parser.
 * Missing or mistyped entries give null or false; a missing catalog raises in one query and gives
 * null in another.
 */
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/SDFDoc.h"
#include "Tests/SDF/DocTestSupport.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace SDF {
namespace {

using TestSupport::CaughtMessage;
using TestSupport::OpenDoc;
using TestSupport::TestPdfBuilder;

// A document whose catalog (1) has the given entries; object 2 is an empty page tree, the
// further objects follow.
RefCountedPtr<SDFDoc> DocWithCatalog(
    const std::string& entries,
    const std::vector<std::pair<std::uint32_t, std::string>>& objects = {}) {
    TestPdfBuilder pdf;
    // The entries are pasted into the dictionary as raw PDF text, so a test can pass values of the
    // wrong type as well as references to the objects it adds.
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R " + entries + " >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    for (const auto& [obj_num, text] : objects) {
        pdf.AddObject(obj_num, text);
    }
    pdf.WriteXRefTable("/Root 1 0 R");
    return OpenDoc(pdf.Bytes());
}

TEST(CatalogEntriesTest, CalculationOrder) {
    // An empty CO array is enough: the presence of the entry counts, not its length.
    EXPECT_TRUE(SDFDoc::HasCalculationOrder(*DocWithCatalog("/AcroForm << /CO [] >>")));
    EXPECT_FALSE(SDFDoc::HasCalculationOrder(*DocWithCatalog("/AcroForm << /Fields [] >>")));
    EXPECT_FALSE(SDFDoc::HasCalculationOrder(*DocWithCatalog("")));
    // A document with no catalog at all raises, unlike one whose catalog merely lacks AcroForm.
    SDFDoc without_catalog;
    EXPECT_EQ("Doc root not found",
              CaughtMessage([&] { SDFDoc::HasCalculationOrder(without_catalog); }));
}

TEST(CatalogEntriesTest, OptionalContentProperties) {
    RefCountedPtr<SDFDoc> doc =
        DocWithCatalog("/OCProperties << /OCGs [3 0 R] /D << /BaseState /ON >> >>",
                       {{3, "<< /Type /OCG /Name (layer) >>"}});
    ASSERT_NE(nullptr, SDFDoc::GetOCGs(*doc));
    EXPECT_EQ(1u, SDFDoc::GetOCGs(*doc)->Size());
    ASSERT_NE(nullptr, SDFDoc::GetDefaultOCConfig(*doc));
    EXPECT_STREQ("ON", SDFDoc::GetDefaultOCConfig(*doc)->FindObj(Name("BaseState"))->GetName());

    // Each entry has the wrong type here, a number for the array and an array for the dictionary.
    // Both read as missing instead of raising.
    RefCountedPtr<SDFDoc> malformed = DocWithCatalog("/OCProperties << /OCGs 5 /D [] >>");
    EXPECT_EQ(nullptr, SDFDoc::GetOCGs(*malformed));
    EXPECT_EQ(nullptr, SDFDoc::GetDefaultOCConfig(*malformed));
    EXPECT_EQ(nullptr, SDFDoc::GetOCGs(*DocWithCatalog("/OCProperties 7")));
}

TEST(CatalogEntriesTest, NamesEntriesNeverRaiseForAMissingCatalog) {
    RefCountedPtr<SDFDoc> doc = DocWithCatalog("/Names << /JavaScript << /Names [] >> >>");
    ASSERT_NE(nullptr, doc->GetNamesEntry("JavaScript"));
    EXPECT_TRUE(doc->GetNamesEntry("JavaScript")->IsDict());
    EXPECT_EQ(nullptr, doc->GetNamesEntry("Dests"));
    EXPECT_EQ(nullptr, DocWithCatalog("")->GetNamesEntry("JavaScript"));
    // The same kind of document makes HasCalculationOrder raise; here the answer is null.
    SDFDoc without_catalog;
    EXPECT_EQ(nullptr, without_catalog.GetNamesEntry("JavaScript"));
    EXPECT_EQ(nullptr, SDFDoc::CreateNew()->GetNamesEntry("JavaScript"));
}

// A handler that leaves the metadata unencrypted.
class PlainMetadataHandler : public testing::ShiftingSecurityHandler {
public:
    bool EncryptsMetadata() const override { return false; }
};

TEST(CatalogEntriesTest, MetadataOfAnEncryptedDocumentGetsTheIdentityCryptFilter) {
    struct Case {
        const char* filter;
        const char* expected;
    };
    // The expected text is the resulting filter chain joined with spaces. A single name becomes an
    // array of two, an indirect array is resolved, and a number is dropped, which leaves Crypt
    // alone.
    const Case cases[] = {
        {"", "Crypt"},
        {"/Filter /FlateDecode", "Crypt FlateDecode"},
        {"/Filter [/ASCII85Decode /FlateDecode]", "Crypt ASCII85Decode FlateDecode"},
        {"/Filter 3 0 R", "Crypt ASCIIHexDecode"},
        {"/Filter 12", "Crypt"},
    };
    for (const Case& c : cases) {
        RefCountedPtr<SDFDoc> doc = DocWithCatalog(
            "/Metadata 4 0 R",
            {{3, "[/ASCIIHexDecode]"},
             {4, "<< " + std::string(c.filter) + " /Length 0 >> stream\n\nendstream"}});
        DocImpl& impl = *doc->GetImpl();
        // With no security handler nothing is encrypted, so the stream needs no exemption and null
        // comes back.
        EXPECT_EQ(nullptr, impl.PrepareMetadataForSave()) << "no handler";
        impl.SetSecurityHandler(std::make_unique<PlainMetadataHandler>());
        Obj* metadata = impl.PrepareMetadataForSave();
        // The returned object must be the document's own entry 4, changed in place. The assertion
        // ends the test on null because the pointer is used below.
        ASSERT_EQ(impl.GetXRef().GetEntry(4), metadata) << c.filter;
        // A second save does not stack the filter again.
        impl.PrepareMetadataForSave();
        Obj* filters = metadata->FindObj(Name(e_Filter));
        ASSERT_TRUE(filters->IsArray()) << c.filter;
        // The array must sit directly in the stream dictionary even where the file had a reference
        // to object 3.
        EXPECT_FALSE(filters->IsIndirect()) << c.filter;
        std::string names;
        for (std::uint32_t i = 0; i < filters->Size(); ++i) {
            names += (i > 0 ? " " : "") + std::string(filters->GetAt(i)->GetName());
        }
        EXPECT_EQ(c.expected, names) << c.filter;
        // An indirect filter array is copied, not changed.
        EXPECT_EQ(1u, impl.GetXRef().GetEntry(3)->Size());
    }
    // A handler alone is not enough: with no Metadata entry there is nothing to prepare.
    RefCountedPtr<SDFDoc> without = DocWithCatalog("");
    without->GetImpl()->SetSecurityHandler(std::make_unique<PlainMetadataHandler>());
    EXPECT_EQ(nullptr, without->GetImpl()->PrepareMetadataForSave());
    RefCountedPtr<SDFDoc> encrypted =
        DocWithCatalog("/Metadata 4 0 R", {{4, "<< /Length 0 >> stream\n\nendstream"}});
    // This handler keeps the inherited EncryptsMetadata, so the stream is not exempted and the
    // result is null although the metadata exists.
    encrypted->GetImpl()->SetSecurityHandler(std::make_unique<testing::ShiftingSecurityHandler>());
    EXPECT_EQ(nullptr, encrypted->GetImpl()->PrepareMetadataForSave());
}

}  // namespace
}  // namespace SDF
}  // namespace qel
