// Page import brings the source's library fonts to their final form before copying them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Common/UString.h"
#include "Filters/Filter.h"
#include "PDF/DocumentServices.h"
#include "PDF/Font/Font.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "SDF/Dict.h"
#include "SDF/DocumentServices.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace {

// A null `dict` gives null, so nested calls pass a missing outer entry on to the final check
// instead of crashing inside the chain.
SDF::Obj* Entry(SDF::Obj* dict, const char* key) {
    return dict != nullptr ? dict->FindObj(SDF::Name(key)) : nullptr;
}

class ImportedFontsTest : public ::testing::Test {
protected:
    // The services are process-wide state, so each test installs them and the teardown clears them
    // for the tests that follow.
    void SetUp() override { InstallDocumentServices(); }
    void TearDown() override { SDF::ClearDocumentServices(); }
};

TEST_F(ImportedFontsTest, ACreatedFontTravelsRegenerated) {
    PDFDoc source;
    SDF::SDFDoc& doc = source.GetSDFDoc();
    const UString text(StringRef("AB"));
    const Font font = Font::CreateByName(doc, "Helvetica", &text, 0);
    // Two-byte codes of "A" and "B", as the content writer records them.
    for (const std::uint64_t code : {0x41u, 0x42u}) {
        // The code sits in bits 16 to 31 below a 2 at bit 32: 0x41 gives 0x200410000, or
        // 8594194432. That is far below 2^53, so the double holds it exactly.
        Entry(font.GetSDFObj(), "_Subst")
            ->PushBackNumber(static_cast<double>((std::uint64_t{2} << 32) | (code << 16)));
    }
    SDF::Obj* const pages = doc.GetRoot()->FindObj(SDF::Name("Pages"));
    SDF::Obj* const page = doc.AddObj(new SDF::Dict());
    page->PutName("Type", "Page");
    page->Put(SDF::Name("Parent"), pages);
    page->PutRect("MediaBox", 0, 0, 100, 100);
    page->PutDict("Resources")->PutDict("Font")->Put(SDF::Name("F1"), font.GetSDFObj());
    // The string shows 0041 and 0042, the same two codes recorded in `_Subst` above.
    const std::string content = "BT /F1 12 Tf 10 10 Td <00410042> Tj ET";
    page->Put(SDF::Name("Contents"),
              doc.CreateIndirectStream(reinterpret_cast<const std::uint8_t*>(content.data()),
                                       content.size()));
    SDF::Obj* const kids = pages->FindObj(SDF::Name("Kids"));
    kids->PushBack(page);
    // The count is read after the push, so it includes the new page. `GetPage(1)` below relies on
    // this hand-built tree.
    pages->PutNumber("Count", kids->Size());

    PDFDoc target;
    const std::vector<Page> copies = target.ImportPagesToList({source.GetPage(1)}, false);
    ASSERT_EQ(1u, copies.size());
    SDF::Obj* const copied =
        Entry(Entry(copies.front().GetSDFObj()->FindObj(SDF::Name("Resources")), "Font"), "F1");
    // Stops here on a missing font, since the lines below dereference what they find in it.
    ASSERT_NE(nullptr, copied);
    // The recorded codes must not reach the copy; it carries the finished font instead.
    EXPECT_EQ(nullptr, Entry(copied, "_Subst"));
    EXPECT_EQ(nullptr, Entry(copied, "__qelSubst"));
    SDF::Obj* const cid_font = Entry(copied, "DescendantFonts")->GetAt(0);
    EXPECT_STREQ("CIDFontType0", Entry(cid_font, "Subtype")->GetName());
    // `FontFile3` with subtype `CIDFontType0C` is an embedded CFF program for a CID-keyed font,
    // matching the descendant's `CIDFontType0`.
    SDF::Obj* const program = Entry(Entry(cid_font, "FontDescriptor"), "FontFile3");
    ASSERT_NE(nullptr, program);
    EXPECT_STREQ("CIDFontType0C", Entry(program, "Subtype")->GetName());
}

}  // namespace
}  // namespace PDF
}  // namespace qel
