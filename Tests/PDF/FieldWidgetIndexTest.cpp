/*
 * Checks the position of a widget among the widgets of its field, on a small PDF built in memory.
 * It holds one field with two kid widgets, one field merged with its only widget, and one widget
 * that belongs to no field.
 */
#include "PDF/Forms/FieldWidgetIndex.h"

#include <gtest/gtest.h>

#include "SDF/Indirect.h"
#include "SDF/SDFDoc.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

TEST(FindWidgetIndex, PositionAmongTheFieldsWidgets) {
    const auto doc = TestSupport::OpenDoc(TestSupport::MakePdf(
        {
            {1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R 8 0 R] >> >>"},
            {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
            {3, "<< /Type /Page /Parent 2 0 R /Annots [6 0 R 7 0 R 8 0 R] >>"},
            {5, "<< /FT /Tx /T (parent) /Kids [6 0 R 7 0 R] >>"},
            {6, "<< /Type /Annot /Subtype /Widget /Parent 5 0 R >>"},
            {7, "<< /Type /Annot /Subtype /Widget /Parent 5 0 R >>"},
            {8, "<< /FT /Btn /T (merged) /Type /Annot /Subtype /Widget >>"},
            {9, "<< /Type /Annot /Subtype /Widget >>"},
        },
        "/Root 1 0 R"));
    const Field parent(doc->GetEntryOrNull(5));
    EXPECT_EQ(0, FindWidgetIndex(parent, *doc->GetEntryOrNull(6)));
    EXPECT_EQ(1, FindWidgetIndex(parent, *doc->GetEntryOrNull(7)));
    // Object 9 has no /Parent and stands in no /Kids, so it is not found: the answer is -1, as 0
    // is a real position.
    EXPECT_EQ(-1, FindWidgetIndex(parent, *doc->GetEntryOrNull(9)));
    // A widget seen as a field takes its parent's widgets.
    EXPECT_EQ(1, FindWidgetIndex(Field(doc->GetEntryOrNull(7)), *doc->GetEntryOrNull(7)));
    const Field merged(doc->GetEntryOrNull(8));
    // The merged field has no /Kids; its own dictionary is its one widget, at position 0.
    EXPECT_EQ(0, FindWidgetIndex(merged, *doc->GetEntryOrNull(8)));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
