// The field attribute comparisons of the XFDF import: missing sides, inherited entries and the
// flag bits that matter per field type.
#include "PDF/Forms/FieldAttributeComparisons.h"

#include <gtest/gtest.h>

#include "SDF/Dict.h"
#include "Tests/PDF/FormTestSupport.h"

namespace qel {
namespace PDF {
namespace {

using namespace testing;

TEST(FieldAttributeComparisonsTest, MissingSidesAndValues) {
    PDFDoc doc;
    SDF::Obj* field = Node(doc, "f");
    SDF::Obj* widget = AddKid(field, Node(doc));
    SDF::Dict xfdf;
    EXPECT_TRUE(SameFieldTooltip(widget, &xfdf));
    EXPECT_TRUE(SameFieldDefaultValue(widget, &xfdf));
    EXPECT_TRUE(SameFieldQuadding(widget, &xfdf));
    EXPECT_TRUE(SameFieldType(widget, &xfdf));
    EXPECT_TRUE(SameFieldFlags(widget, &xfdf));

    xfdf.PutText("TU", U(""));
    xfdf.PutNumber("Q", 0);
    xfdf.PutArray("DV");
    xfdf.PutName("FT", "Tx");
    EXPECT_TRUE(SameFieldTooltip(widget, &xfdf));
    EXPECT_TRUE(SameFieldQuadding(widget, &xfdf));
    EXPECT_TRUE(SameFieldDefaultValue(widget, &xfdf));
    EXPECT_FALSE(SameFieldType(widget, &xfdf));

    field->PutName("FT", "Tx");
    field->PutText("TU", U("tip"));
    field->PutNumber("Q", 1.003);
    field->PutName("DV", "d");
    xfdf.PutText("TU", U("tip"));
    xfdf.PutNumber("Q", 1);
    xfdf.PutText("DV", U("d"));
    EXPECT_TRUE(SameFieldTooltip(widget, &xfdf));
    EXPECT_TRUE(SameFieldQuadding(widget, &xfdf));
    EXPECT_TRUE(SameFieldDefaultValue(widget, &xfdf));
    EXPECT_TRUE(SameFieldType(widget, &xfdf));
    xfdf.PutText("TU", U("other"));
    EXPECT_FALSE(SameFieldTooltip(widget, &xfdf));

    field->PutDict("AA")->PutName("K", "k");
    EXPECT_STREQ("k", GetFieldAdditionalAction(widget, "K")->GetName());
    EXPECT_EQ(nullptr, GetFieldAdditionalAction(widget, "F"));
}

TEST(FieldAttributeComparisonsTest, FlagsOnTheBitsOfTheType) {
    struct Case {
        const char* type;  // none: no "FT"
        double doc_flags;  // negative: no "Ff"
        double xfdf_flags;
        bool same;
    };
    const Case cases[] = {
        {"Tx", 0x1000, 0x1000, true}, {"Tx", 0x1000, 0, false},  {"Tx", 0x8000, 0, true},
        {"Btn", 0x8000, 0, false},    {"Ch", 0x20000, 0, false}, {"Ch", 0x1000, 0, true},
        {"Sig", 0x1000, 0, true},     {"Sig", 1, 0, false},      {"Tx", 0.6, 1, true},
        {nullptr, -1, -1, true},      {nullptr, 0, -1, false},   {"Xx", -1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.type ? c.type : "none") << " " << c.doc_flags << " " << c.xfdf_flags);
        PDFDoc doc;
        SDF::Obj* field = Node(doc, "f");
        if (c.type != nullptr) {
            field->PutName("FT", c.type);
        }
        if (c.doc_flags >= 0) {
            field->PutNumber("Ff", c.doc_flags);
        }
        SDF::Dict xfdf;
        if (c.xfdf_flags >= 0) {
            xfdf.PutNumber("Ff", c.xfdf_flags);
        }
        EXPECT_EQ(c.same, SameFieldFlags(AddKid(field, Node(doc)), &xfdf));
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
