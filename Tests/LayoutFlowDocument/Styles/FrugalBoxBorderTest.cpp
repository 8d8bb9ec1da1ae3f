// Compact box borders: sharing equal stored borders, editing a private copy, interning when
// another border edits, and the debug check of late writes.
#include <gtest/gtest.h>

#include <memory>
#include <new>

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

// The edited border is destroyed after a late write, so that its end of edit finds the write and
// cannot raise: the manager names it no longer, and a border made at the same address edits a copy
// of its own (the late write is found again) instead of writing into the shared default border.
TEST(FrugalBoxBorder, ABorderDestroyedWhileTheCheckFailsLeavesNoEditBehind) {
    FrugalBoxBorderManager manager;
    FrugalBoxBorder first(manager);
    first.SetBackground(1);
    FrugalBoxBorder a(manager);
    iBorder& stale = a.MutableBorder(0);
    alignas(FrugalBoxBorder) unsigned char storage[sizeof(FrugalBoxBorder)];
    FrugalBoxBorder* edited = new (storage) FrugalBoxBorder(manager);
    edited->SetBackground(3);
    stale.SetThickness(5);
    edited->~FrugalBoxBorder();
    EXPECT_FALSE(manager.IsEditing(reinterpret_cast<FrugalBoxBorder*>(storage)));

    FrugalBoxBorder* later = new (storage) FrugalBoxBorder(manager);
    EXPECT_THROW(later->SetBackground(9), LayoutAssertException);
    EXPECT_TRUE(manager.GetDefaultBorder()->Equals(SimpleBoxBorder()));
    later->~FrugalBoxBorder();
}

// A late write found when another border starts an edit ends the edit in hand: its border keeps
// what it edited, and the edit started after the write is undone copies into a fresh scratch
// border, not into the one that border still shows.
TEST(FrugalBoxBorder, AnEditEndedByTheCheckKeepsWhatItEdited) {
    FrugalBoxBorderManager manager;
    FrugalBoxBorder first(manager);
    first.SetBackground(1);
    FrugalBoxBorder a(manager);
    iBorder& stale = a.MutableBorder(0);
    FrugalBoxBorder b(manager);
    b.SetBackground(3);
    stale.SetThickness(5);
    FrugalBoxBorder c(manager);
    EXPECT_THROW(c.SetBackground(2), LayoutAssertException);
    EXPECT_FALSE(manager.IsEditing(&b));
    // The late write put back: edits go on, and b's edit is its own.
    stale.SetThickness(0);
    c.SetBackground(2);
    EXPECT_EQ(b.GetBackground(), 3u);
    EXPECT_EQ(c.GetBackground(), 2u);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
