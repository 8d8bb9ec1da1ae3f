/*
 * Checks how GetPatternKind classifies an object by its pattern type and, for tiling patterns, its
 * paint type, feeding it object 3 of a small PDF that is built and opened afresh for each case.
 */
#include "PDF/Content/PatternKind.h"

#include <gtest/gtest.h>

#include <string>

#include "SDF/Indirect.h"
#include "SDF/SDFDoc.h"
#include "SDF/XRefTable.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

TEST(PatternKind, ByPatternTypeAndPaintType) {
    struct Case {
        const char* pattern;
        PatternKind kind;
    };
    // A shading pattern is recognised without its shading: object 9 is not in the file. A value of
    // the wrong type, such as the name /Two or an array in place of a dictionary, gives the
    // unknown kind and no error.
    const Case cases[] = {
        {"<< /Type /Pattern >>", e_unknown_pattern},
        {"<< /PatternType 2 /Shading 9 0 R >>", e_shading_pattern},
        {"<< /PatternType 1 /PaintType 1 /Length 0 >>\nstream\n\nendstream",
         e_coloured_tiling_pattern},
        {"<< /PatternType 1 /PaintType 2 >>", e_uncoloured_tiling_pattern},
        {"<< /PatternType 1 /PaintType 3 >>", e_unknown_pattern},
        {"<< /PatternType 1 >>", e_unknown_pattern},
        {"<< /PatternType 3 /PaintType 1 >>", e_unknown_pattern},
        {"<< /PatternType /Two >>", e_unknown_pattern},
        {"[/PatternType 2]", e_unknown_pattern},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        TestSupport::TestPdfBuilder pdf;
        pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.AddObject(2, "<< /Type /Pages /Kids [] /Count 0 >>");
        pdf.AddObject(3, c.pattern);
        pdf.WriteXRefTable("/Root 1 0 R");
        RefCountedPtr<SDF::SDFDoc> doc = TestSupport::OpenDoc(pdf.Bytes());
        EXPECT_EQ(c.kind, GetPatternKind(doc->GetXRef().GetEntry(3)));
    }
    EXPECT_EQ(e_unknown_pattern, GetPatternKind(nullptr));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
