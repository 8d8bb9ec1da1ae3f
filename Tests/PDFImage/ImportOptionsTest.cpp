/*
 * Checks how Image::ReadImportOptions turns an options dictionary, read back from a small PDF,
 * into its two fields, and which input leaves the defaults of false and -1.
 */
#include <gtest/gtest.h>

#include <string>

#include "PDF/Image/Image.h"
#include "SDF/Indirect.h"
#include "SDF/SDFDoc.h"
#include "SDF/XRefTable.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

// An entry counts only when its kind fits: the number 1 is no boolean and the string (2) is no
// number. Fractions are cut toward zero, so 2.9 gives 2 and -2.9 gives -2. A number too large for
// 32 bits leaves -1 instead of a wrapped value.
TEST(ImageImportOptions, EntriesOfTheRightKindSetTheirFields) {
    struct Case {
        const char* options;
        bool xps_mode;
        std::int32_t page_number;
    };
    const Case cases[] = {
        {"<< >>", false, -1},
        {"<< /XPS_SPEC true /PageNumber 3 >>", true, 3},
        {"<< /XPS_SPEC false >>", false, -1},
        {"<< /XPS_SPEC 1 >>", false, -1},
        {"<< /PageNumber 2.9 >>", false, 2},
        {"<< /PageNumber -2.9 >>", false, -2},
        {"<< /PageNumber (2) >>", false, -1},
        {"<< /PageNumber 1000000000000 >>", false, -1},
        // Entries that name a free entry keep the defaults.
        {"<< /XPS_SPEC 9 0 R /PageNumber 9 0 R >>", false, -1},
        // Anything but a dictionary gives the defaults.
        {"[/XPS_SPEC true]", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        TestSupport::TestPdfBuilder pdf;
        pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.AddObject(2, "<< /Type /Pages /Kids [] /Count 0 >>");
        pdf.AddObject(3, c.options);
        pdf.WriteXRefTable("/Root 1 0 R");
        RefCountedPtr<SDF::SDFDoc> doc = TestSupport::OpenDoc(pdf.Bytes());
        // Nothing in the catalog refers to object 3, so it is fetched by number from the
        // cross-reference table.
        const Image::ImportOptions options = Image::ReadImportOptions(doc->GetXRef().GetEntry(3));
        EXPECT_EQ(c.xps_mode, options.m_xps_mode);
        EXPECT_EQ(c.page_number, options.m_page_number);
    }
    // A null object is valid input and gives the defaults.
    const Image::ImportOptions none = Image::ReadImportOptions(nullptr);
    EXPECT_FALSE(none.m_xps_mode);
    EXPECT_EQ(-1, none.m_page_number);
}

}  // namespace
}  // namespace PDF
}  // namespace qel
