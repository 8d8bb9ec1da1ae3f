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
    // Neither the document nor the XFDF side holds an entry yet, and two absent sides count as
    // equal in each of these comparisons.
    PDFDoc doc;
    SDF::Obj* field = Node(doc, "f");
    SDF::Obj* widget = AddKid(field, Node(doc));
    SDF::Dict xfdf;
    EXPECT_TRUE(SameFieldTooltip(widget, &xfdf));
    EXPECT_TRUE(SameFieldDefaultValue(widget, &xfdf));
    EXPECT_TRUE(SameFieldQuadding(widget, &xfdf));
    EXPECT_TRUE(SameFieldType(widget, &xfdf));
    EXPECT_TRUE(SameFieldFlags(widget, &xfdf));

    // The document side is still empty here, so these values must equal an absent entry: an empty
    // tooltip, quadding 0 and an array as default value. A type has no such neutral value, so "FT"
    // on one side alone is a difference.
    xfdf.PutText("TU", U(""));
    xfdf.PutNumber("Q", 0);
    xfdf.PutArray("DV");
    xfdf.PutName("FT", "Tx");
    EXPECT_TRUE(SameFieldTooltip(widget, &xfdf));
    EXPECT_TRUE(SameFieldQuadding(widget, &xfdf));
    EXPECT_TRUE(SameFieldDefaultValue(widget, &xfdf));
    EXPECT_FALSE(SameFieldType(widget, &xfdf));

    // The entries go on the parent field while the comparisons receive the widget, so they match
    // only if inheritance is followed. Quadding 1.003 still equals 1, and the name "d" equals the
    // text "d".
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

    // "AA" also sits on the field and is found from the widget; a trigger that it does not hold
    // gives null.
    field->PutDict("AA")->PutName("K", "k");
    EXPECT_STREQ("k", GetFieldAdditionalAction(widget, "K")->GetName());
    EXPECT_EQ(nullptr, GetFieldAdditionalAction(widget, "F"));
}

// Strings compare by text with their line ends alike; other kinds by the texts of both values.
TEST(FieldAttributeComparisonsTest, DefaultValuesCompareByText) {
    enum Kind { kString, kName, kNumber };
    struct Case {
        Kind doc_kind;
        const char* doc_value;
        Kind xfdf_kind;
        const char* xfdf_value;
        bool same;
    };
    // Only line ends are levelled: one space against two is a difference. The number 0 is not
    // taken for an empty value, so it differs from "".
    const Case cases[] = {
        {kString, "a\rb", kString, "a\nb", true}, {kString, "a\nb", kString, "a\rb", true},
        {kString, "a b", kString, "a  b", false}, {kName, "d", kString, "d", true},
        {kString, "d", kName, "d", true},         {kName, "d", kName, "e", false},
        {kNumber, "5", kNumber, "5", true},       {kNumber, "0", kString, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.doc_value << " / " << c.xfdf_value);
        PDFDoc doc;
        SDF::Obj* field = Node(doc, "f");
        SDF::Dict xfdf;
        const auto put = [](SDF::Obj* dict, Kind kind, const char* value) {
            if (kind == kString) {
                dict->PutText("DV", U(value));
            } else if (kind == kName) {
                dict->PutName("DV", value);
            } else {
                // The text of a kNumber row must parse as a number, since std::stod throws
                // otherwise.
                dict->PutNumber("DV", std::stod(value));
            }
        };
        put(field, c.doc_kind, c.doc_value);
        put(&xfdf, c.xfdf_kind, c.xfdf_value);
        // The value is read through a new kid without its own "DV", so each row also relies on
        // inheritance.
        EXPECT_EQ(c.same, SameFieldDefaultValue(AddKid(field, Node(doc)), &xfdf));
    }
}

TEST(FieldAttributeComparisonsTest, FlagsOnTheBitsOfTheType) {
    struct Case {
        const char* type;  // none: no "FT"
        double doc_flags;  // negative: no "Ff"
        double xfdf_flags;
        bool same;
    };
    // The same bit can count for one type and not for another: 0x8000 against 0 differs for "Btn"
    // but not for "Tx", and 0x1000 differs for "Tx" but not for "Ch" or "Sig". A fractional 0.6
    // equals 1. With no type or an unknown one, a present 0 differs from a missing entry.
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
        // Leaving the entry out is not the same as writing 0, which the rows without a known type
        // depend on.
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
