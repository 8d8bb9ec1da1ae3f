// Companion objects: one indirect object per place of an object, made once and kept.
#include "SDF/CompanionObjects.h"

#include <gtest/gtest.h>

#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "SDF/XRefTable.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace SDF {
namespace {

TEST(CompanionObjects, OnePerPlaceMadeOnceAndKept) {
    const RefCountedPtr<SDFDoc> doc = TestSupport::OpenDoc(
        TestSupport::MakePdf(
            {{1, "<< /Type /Catalog >>"}, {2, "<< /A << /B [1 << /C 2 >>] >> /D << >> >>"}},
            "/Root 1 0 R"),
        false);
    Obj* const holder = doc->GetEntryOrNull(2);
    const std::uint32_t size = doc->GetXRef().GetSize();
    Obj* const whole = GetCompanionDict(*doc, *holder);
    ASSERT_NE(nullptr, whole);
    EXPECT_TRUE(whole->IsIndirect());
    EXPECT_EQ(size, whole->GetObjNum());
    EXPECT_TRUE(whole->GetDirectObj(true)->IsDict());
    EXPECT_EQ(whole, GetCompanionDict(*doc, *holder));

    // A direct object is found by its place below the holder, also through another pointer to
    // the same place.
    Obj* const nested = holder->FindObj(Name("A"))->FindObj(Name("B"))->GetAt(1);
    Obj* const companion = GetCompanionObject(*doc, *nested);
    EXPECT_NE(whole, companion);
    EXPECT_EQ(companion,
              GetCompanionObject(
                  *doc, *doc->GetEntryOrNull(2)->FindObj(Name("A"))->FindObj(Name("B"))->GetAt(1)));
    EXPECT_NE(companion, GetCompanionObject(*doc, *holder->FindObj(Name("D"))));
    // The holder itself is not changed.
    EXPECT_EQ(2u, holder->Size());
}

// A document made in memory has no file to load the new companion from.
TEST(CompanionObjects, DocumentWithoutFile) {
    const RefCountedPtr<SDFLinarDoc> doc = SDFDoc::CreateNew();
    Obj* const holder = doc->AddObj(new Dict());
    Obj* const companion = GetCompanionDict(*doc, *holder);
    ASSERT_NE(nullptr, companion);
    EXPECT_TRUE(companion->GetDirectObj(false)->IsDict());
    EXPECT_EQ(companion, GetCompanionDict(*doc, *holder));
}

}  // namespace
}  // namespace SDF
}  // namespace qel
