// Merging imported optional-content groups and their default configuration into a target, and
// the reference counts that decide which groups travel with imported pages.
#include <gtest/gtest.h>

#include <string>

#include "PDF/OCG/ImportMerge.h"
#include "PDF/RefCountingVisitor.h"
#include "SDF/Name.h"
#include "Tests/PDF/ImportTestSupport.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

using testing::ObjNum;
using testing::WrittenValue;

// Objects 10 and 11 are the copies of two imported groups, 12 a group of the target; 20 is the
// copied default configuration and 21 the copied "OCGs" array [10 0 R 11 0 R].
RefCountedPtr<SDF::SDFDoc> MergeTarget(const std::string& catalog_extra,
                                       const std::string& imported_config) {
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R " + catalog_extra + " >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.AddObject(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>");
    pdf.AddObject(10, "<< /Type /OCG /Name (g1) >>");
    pdf.AddObject(11, "<< /Type /OCG /Name (g2) >>");
    pdf.AddObject(12, "<< /Type /OCG /Name (t) >>");
    pdf.AddObject(20, imported_config);
    pdf.AddObject(21, "[10 0 R 11 0 R]");
    pdf.WriteXRefTable("/Root 1 0 R");
    RefCountedPtr<SDF::SDFDoc> doc = TestSupport::OpenDoc(pdf.Bytes());
    OCG::MergeImportedOCProperties(*doc, *ObjNum(*doc, 20), *ObjNum(*doc, 21));
    return doc;
}

std::string Entry(SDF::SDFDoc& doc, const char* path) {
    return WrittenValue(doc.GetRoot()->FindObjWithPath(path));
}

TEST(ImportOptionalContent, InitialStatesOfNewGroups) {
    struct Case {
        const char* name;
        const char* target_properties;
        const char* imported_config;
        const char* base_state;
        const char* on;
        const char* off;
    };
    const Case cases[] = {
        {"new target, imported off", "", "<< /BaseState /OFF /ON [10 0 R] >>", "/OFF", "[10 0 R]",
         "none"},
        {"new target, imported on", "", "<< /OFF [11 0 R] >>", "none", "none", "[11 0 R]"},
        {"target off, imported on",
         "/OCProperties << /OCGs [12 0 R] /D << /BaseState /OFF /ON [12 0 R] >> >>",
         "<< /OFF [11 0 R] >>", "/OFF", "[12 0 R 10 0 R]", "none"},
        {"target on without lists, imported off", "/OCProperties << /OCGs [12 0 R] /D << >> >>",
         "<< /BaseState /OFF /ON [10 0 R] >>", "/OFF", "[10 0 R]", "none"},
        {"target on with a list, imported off",
         "/OCProperties << /OCGs [12 0 R] /D << /ON [12 0 R] >> >>",
         "<< /BaseState /OFF /ON [10 0 R] >>", "none", "[12 0 R]", "[11 0 R]"},
        {"unknown base state counts as on", "", "<< /BaseState /Unchanged >>", "none", "none",
         "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefCountedPtr<SDF::SDFDoc> doc = MergeTarget(c.target_properties, c.imported_config);
        EXPECT_EQ(c.base_state, Entry(*doc, "OCProperties/D/BaseState"));
        EXPECT_EQ(c.on, Entry(*doc, "OCProperties/D/ON"));
        EXPECT_EQ(c.off, Entry(*doc, "OCProperties/D/OFF"));
    }
}

TEST(ImportOptionalContent, GroupsAndListsAppendToTheTargets) {
    RefCountedPtr<SDF::SDFDoc> doc =
        MergeTarget("/OCProperties << /OCGs [12 0 R] /D << /Order [12 0 R] /Locked [12 0 R] >> >>",
                    "<< /Order [(label) 10 0 R [] [11 0 R] [(sub) 10 0 R] [(alone)]] "
                    "/RBGroups [[10 0 R 11 0 R] []] /Locked [11 0 R] "
                    "/AS [<< /Event /View /Category [/View] /OCGs [10 0 R] >>] >>");
    EXPECT_EQ("[12 0 R 10 0 R 11 0 R]", Entry(*doc, "OCProperties/OCGs"));
    EXPECT_EQ("[12 0 R 10 0 R [11 0 R] [(sub) 10 0 R]]", Entry(*doc, "OCProperties/D/Order"));
    EXPECT_EQ("[[10 0 R 11 0 R]]", Entry(*doc, "OCProperties/D/RBGroups"));
    EXPECT_EQ("[12 0 R 11 0 R]", Entry(*doc, "OCProperties/D/Locked"));
    EXPECT_EQ("[<</Category[/View]/Event/View/OCGs[10 0 R]>>]", Entry(*doc, "OCProperties/D/AS"));
    // The copied array stays an object of its own: appending cloned it.
    EXPECT_EQ("[<</Category[/View]/Event/View/OCGs[10 0 R]>>]",
              WrittenValue(ObjNum(*doc, 20)->FindObj(SDF::Name("AS"))));
}

// Three references to the counted object 5 give 3, and the walk never enters it (the group
// refers to object 6, which is not reached otherwise). A cycle through 3 and 4 ends.
TEST(ImportOptionalContent, CountingVisitorCountsWithoutEnteringCountedObjects) {
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    pdf.AddObject(3, "<< /A 5 0 R /B [5 0 R 4 0 R] /N 7 0 R >>");
    pdf.AddObject(4, "<< /Back 3 0 R /C 5 0 R >>");
    pdf.AddObject(5, "<< /Type /OCG /Inner 6 0 R >>");
    pdf.AddObject(6, "<< /Type /OCG >>");
    pdf.AddObject(7, "<< /Type /OCG >>");
    pdf.WriteXRefTable("/Root 1 0 R");
    RefCountedPtr<SDF::SDFDoc> doc = TestSupport::OpenDoc(pdf.Bytes());
    auto* five = ObjNum(*doc, 5)->GetIndirectObj();
    auto* six = ObjNum(*doc, 6)->GetIndirectObj();
    auto* seven = ObjNum(*doc, 7)->GetIndirectObj();
    RefCountingVisitor::Counts counts{{five, 0}, {six, 0}, {seven, 0}};
    RefCountingVisitor visitor(counts);
    visitor.MarkVisited(*ObjNum(*doc, 4)->GetIndirectObj());
    visitor.Walk(*ObjNum(*doc, 3));
    // Object 4 was marked visited, so its reference to 5 is not counted.
    EXPECT_EQ(2, counts[five]);
    EXPECT_EQ(0, counts[six]);
    EXPECT_EQ(1, counts[seven]);
}

}  // namespace
}  // namespace PDF
}  // namespace qel
