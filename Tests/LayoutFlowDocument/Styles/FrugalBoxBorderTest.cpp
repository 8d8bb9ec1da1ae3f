// Compact box borders: sharing equal stored borders, editing a private copy, interning when
// another border edits, and the debug check of late writes.
#include <gtest/gtest.h>

#include <memory>

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/Styles/FrugalBoxBorder.h"

namespace qel {
namespace Layout {
namespace {

TEST(FrugalBoxBorder, EqualEditsShareOneStoredBorder) {
    FrugalBoxBorderManager manager;
    FrugalBoxBorder a(manager);
    FrugalBoxBorder b(manager);
    FrugalBoxBorder c(manager);
    EXPECT_EQ(&a.GetCurrent(), manager.GetDefaultBorder().get());

    a.MutableBorder(1).SetThickness(20);
    // Read back at once: the edit shows.
    EXPECT_EQ(a.GetBorder(1).GetThickness(), 20);
    b.MutableBorder(1).SetThickness(20);
    EXPECT_EQ(manager.GetStoredCount(), 1u);
    EXPECT_EQ(b.GetBorder(1).GetThickness(), 20);
    c.SetBackground(0xff00ff00);
    EXPECT_EQ(&a.GetCurrent(), &b.GetCurrent());
    EXPECT_EQ(manager.GetStoredCount(), 1u);
    EXPECT_EQ(c.GetBorder(1).GetThickness(), 0);

    // Reading another border copies nothing.
    const SimpleBoxBorder* shared = &a.GetCurrent();
    EXPECT_EQ(b.GetBorder(1).GetThickness(), 20);
    EXPECT_EQ(&a.GetCurrent(), shared);
    EXPECT_TRUE(a.Equals(b));
}

TEST(FrugalBoxBorder, DestroyingTheEditedBorderInternsIt) {
    FrugalBoxBorderManager manager;
    FrugalBoxBorder keep(manager);
    {
        FrugalBoxBorder edited(manager);
        edited.SetAllStyle(1);
    }
    EXPECT_EQ(manager.GetStoredCount(), 1u);
    keep.SetAllStyle(1);
    keep.SetRelativeArcSize(0.25);
    EXPECT_EQ(keep.GetBorder(3).GetStyle(), 1);
    EXPECT_EQ(keep.GetRelativeArcSize(), 0.25);
}

TEST(FrugalBoxBorder, DestroyingAnotherBorderLeavesTheEditGoingOn) {
    FrugalBoxBorderManager manager;
    FrugalBoxBorder stored(manager);
    stored.SetBackground(7);
    FrugalBoxBorder a(manager);
    iBorder& side = a.MutableBorder(0);
    side.SetThickness(5);
    { FrugalBoxBorder unedited(manager); }
    // A's edit is still open: writing through what its accessor gave changes A alone.
    EXPECT_NO_THROW(side.SetThickness(9));
    EXPECT_NO_THROW(a.SetBackground(2));
    FrugalBoxBorder next(manager);
    EXPECT_NO_THROW(next.SetBackground(7));
    EXPECT_EQ(a.GetBorder(0).GetThickness(), 9);
    EXPECT_EQ(stored.GetBorder(0).GetThickness(), 0);
    manager.BeginEdit(nullptr);
    EXPECT_EQ(&next.GetCurrent(), &stored.GetCurrent());
}

TEST(FrugalBoxBorder, LateWritesAreCaught) {
    // A late write into a border that became a stored one, and into the scratch copy of an edit
    // that found an equal stored border (kept aside, not stored).
    for (const bool equal_stored : {false, true}) {
        SCOPED_TRACE(equal_stored);
        FrugalBoxBorderManager manager;
        FrugalBoxBorder first(manager);
        first.SetBackground(1);
        FrugalBoxBorder a(manager);
        iBorder& stale = a.MutableBorder(0);
        if (equal_stored) {
            a.SetBackground(1);
        }
        FrugalBoxBorder b(manager);
        b.SetBackground(3);
        stale.SetThickness(5);
        FrugalBoxBorder c(manager);
        EXPECT_THROW(c.SetBackground(2), LayoutAssertException);
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel
