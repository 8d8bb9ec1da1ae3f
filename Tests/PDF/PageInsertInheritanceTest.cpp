// Page insertion into trees whose nodes pass boxes, rotation and resources on to their pages:
// every page that was there keeps what it inherited, and the new page inherits nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Common/UString.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/PageIterator.h"
#include "PDF/Pages/Create.h"
#include "PDF/Rect.h"
#include "SDF/Indirect.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/PDF/PageTreeFixture.h"
#include "Tests/Support/InheritingTreePdf.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TempFolder.h"

namespace qel {
namespace PDF {
namespace {

using namespace testing;

void SaveTo(PDFDoc& doc, const std::string& path) {
    doc.Save(UString(path.c_str(), static_cast<std::int32_t>(path.size()), e_utf8_text), 0,
             nullptr);
}

// Inserts a page of its own size before page 1 or 3, or after the last page (0), saves, and
// reads every page back with pdfinfo and pdffonts.
TEST(PageInsertInheritanceTest, OldPagesKeepTheirBoxesRotationAndFonts) {
    const TestSupport::TempFolder folder;
    const std::string input = folder.Path() + "/tree.pdf";
    const std::string bytes = TestSupport::MakeInheritingTreePdf();
    std::ofstream(input, std::ios::binary) << bytes;
    std::vector<std::string> old_pages;
    for (int n = 1; n <= 4; ++n) {
        old_pages.push_back(TestSupport::SeenPageAttributes(input, n));
    }
    ASSERT_EQ("media 0.00 0.00 200.00 200.00 crop 0.00 0.00 180.00 190.00 rot 180 fonts Helvetica",
              old_pages[1]);
    ASSERT_EQ("media 0.00 0.00 500.00 700.00 crop 0.00 0.00 180.00 190.00 rot 90 fonts Courier",
              old_pages[2]);

    for (const int before : {1, 3, 0}) {
        PDFDoc doc(TestSupport::OpenDoc(bytes));
        PageIterator where = before == 0 ? doc.PageEnd() : doc.GetPageIterator(before);
        doc.PageInsert(where, Page(PageCreate(doc.GetSDFDoc(), Rect(0, 0, 300, 300))));
        const std::string output = folder.Path() + "/inserted.pdf";
        SaveTo(doc, output);

        std::string check;
        EXPECT_EQ(0, Testing::RunCommand("qpdf --check '" + output + "'", check)) << check;
        const int inserted = before == 0 ? 5 : before;
        for (int n = 1; n <= 4; ++n) {
            EXPECT_EQ(old_pages[n - 1],
                      TestSupport::SeenPageAttributes(output, n < inserted ? n : n + 1))
                << "page " << n << " after an insertion before " << before;
        }
        EXPECT_EQ("media 0.00 0.00 300.00 300.00 crop 0.00 0.00 300.00 300.00 rot 0 fonts",
                  TestSupport::SeenPageAttributes(output, inserted))
            << "inserted before " << before;
    }
}

// The media box height and rotation `page` inherits ("700/180"; "-" for none).
std::string Inherited(SDF::Obj* page) {
    const SDF::Obj* box = FindInheritedAttribute(page, "MediaBox");
    const SDF::Obj* rotate = FindInheritedAttribute(page, "Rotate");
    return (box != nullptr ? std::to_string(static_cast<int>(box->GetAt(3)->GetNumber()))
                           : std::string("-")) +
           "/" +
           (rotate != nullptr ? std::to_string(static_cast<int>(rotate->GetNumber()))
                              : std::string("-"));
}

struct DamagedTreeCase {
    const char* name;
    const char* root_kids;   // the root (2) holds the media box 200 high and the rotation 180
    const char* first_kids;  // of node 3, which holds nothing
    int before;
};

// Node 4 holds its own media box, 700 high, and page 6; node 3 holds page 5 and what the case
// gives.
TEST(PageInsertInheritanceTest, DamagedTreesKeepWhatEachPageInherited) {
    const DamagedTreeCase cases[] = {
        {"a kid that is no dictionary", "3 0 R 4 0 R", "5 0 R 7", 1},
        {"a kid that closes a loop to the root", "3 0 R 4 0 R", "5 0 R 2 0 R", 1},
        {"a node listed twice", "3 0 R 4 0 R 4 0 R", "5 0 R", 1},
        {"into a node listed twice", "3 0 R 4 0 R 4 0 R", "5 0 R", 2},
    };
    for (const DamagedTreeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::map<std::uint32_t, std::string> objects = {
            {1, "<< /Type /Catalog /Pages 2 0 R >>"},
            {2, std::string("<< /Type /Pages /Kids [") + c.root_kids +
                    "] /Count 2 /MediaBox [0 0 200 200] /Rotate 180 >>"},
            {3,
             std::string("<< /Type /Pages /Parent 2 0 R /Kids [") + c.first_kids + "] /Count 1 >>"},
            {4, "<< /Type /Pages /Parent 2 0 R /Kids [6 0 R] /Count 1 /MediaBox [0 0 500 700] >>"},
            {5, PageText(3, "p5")},
            {6, PageText(4, "p6")},
        };
        const RefCountedPtr<SDF::SDFDoc> sdf = OpenPdf(objects);
        PDFDoc doc(sdf);
        SDF::Obj* page = PageCreate(doc.GetSDFDoc(), Rect(0, 0, 300, 300));
        PageIterator where = doc.GetPageIterator(c.before);
        doc.PageInsert(where, Page(page));
        EXPECT_EQ("200/180", Inherited(sdf->GetEntryOrNull(5)));
        EXPECT_EQ("700/180", Inherited(sdf->GetEntryOrNull(6)));
        EXPECT_EQ("300/-", Inherited(page));
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
