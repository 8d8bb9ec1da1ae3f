/*
 * Checks the name tables of PDF enumerations in both directions with one list of cases, where a
 * row holds a table, a value and the name that belongs to it. Names that a table does not hold are
 * tried apart from that list: they fall back to the table's largest value.
 */
#include "PDF/EnumNameTables.h"

#include <gtest/gtest.h>

namespace qel {
namespace PDF {
namespace {

TEST(EnumNameTables, MapBothWays) {
    struct Case {
        const SimpleEnumMapper& table;
        std::int32_t value;
        const char* name;
    };
    const Case cases[] = {
        {GetAnnotationSubtypeNames(), 19, "Widget"},
        {GetAnnotationSubtypeNames(), 24, "3D"},
        {GetAnnotationSubtypeNames(), 28, "Unknown"},
        {GetActionTypeNames(), 0, "GoTo"},
        {GetActionTypeNames(), 19, "GoToDp"},
        {GetLineEndingStyleNames(), 9, "None"},
        {GetLineEndingStyleNames(), 5, "Butt"},
        {GetLineEndingStyleNames(), 10, "Unknown"},
        {GetTextAnnotationIconNames(), 3, "NewParagraph"},
        {GetRubberStampIconNames(), 5, "NotForPublicRelease"},
        {GetRubberStampIconNames(), 14, "Unknown"},
        {GetFileAttachmentIconNames(), 1, "PushPin"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value, c.table.GetType(c.name)) << c.name;
        EXPECT_STREQ(c.name, c.table.GetName(c.value)) << c.value;
    }
}

TEST(EnumNameTables, UnknownNamesGiveTheLargestValue) {
    EXPECT_EQ(4, GetFileAttachmentIconNames().GetType("Pin"));
    // PushPin is value 1 above, yet in small letters it gives 4, so letter case counts.
    EXPECT_EQ(4, GetFileAttachmentIconNames().GetType("pushpin"));
    EXPECT_EQ(20, GetActionTypeNames().GetType("goto"));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
