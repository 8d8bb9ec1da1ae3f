// The insertion of annotations into a page: the array made when missing, the page as "P", the
// position, and the page's rotation added to the annotation's.
#include <gtest/gtest.h>

#include "PDF/Annots/Annot.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/Pages/Create.h"
#include "PDF/Rect.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace {

// Each call gives a separate dictionary, so the tests can tell annotations apart by comparing
// object pointers.
Annot NewLink(PDFDoc& doc) {
    return Annot::Create(doc.GetSDFDoc(), Annot::e_link, Rect(0, 0, 10, 10));
}

TEST(PageAnnots, InsertMakesTheArrayAndSetsThePage) {
    PDFDoc doc;
    const Page page(PageCreate(doc.GetSDFDoc(), Rect(0, 0, 612, 792)));
    const Annot first = NewLink(doc);
    const Annot second = NewLink(doc);
    const Annot front = NewLink(doc);
    page.AnnotPushBack(first);
    page.AnnotPushBack(second);
    // Position 0 puts the annotation before the two already pushed, so the order becomes front,
    // first, second.
    page.AnnotInsert(0, front, false);
    page.AnnotInsert(0, Annot(), true);  // no dictionary: nothing

    SDF::Obj* const annots = page.GetAnnotsArray();
    ASSERT_TRUE(SDF::ObjIsArray(annots));
    // The new array is an object of its own, which the page refers to, not a value written inside
    // the page dictionary.
    EXPECT_TRUE(annots->IsIndirect());
    ASSERT_EQ(page.GetNumAnnots(), 3u);
    EXPECT_EQ(page.GetAnnot(0), front.GetSDFObj());
    EXPECT_EQ(page.GetAnnot(1), first.GetSDFObj());
    EXPECT_EQ(page.GetAnnot(2), second.GetSDFObj());
    EXPECT_EQ(first.GetSDFObj()->FindObj(SDF::Name("P")), page.GetSDFObj());
    // No page rotation: the annotation's rotation stays unset.
    EXPECT_EQ(first.GetSDFObj()->FindObj(SDF::Name("Rotate")), nullptr);
}

TEST(PageAnnots, ThePageRotationIsAddedWhenAsked) {
    struct Case {
        std::int32_t page_rotate;
        double annot_rotate;
        bool adjust;
        double expected;
    };
    // With adjust set the two rotations are summed and brought into 0 to 360: 270 + 180 = 450
    // gives 90, and 90 - 180 = -90 gives 270. Without it the page's 180 is ignored.
    const Case cases[] = {
        {90, 0, true, 90},
        {270, 180, true, 90},
        {180, 0, false, 0},
        {90, -180, true, 270},
    };
    for (const Case& c : cases) {
        PDFDoc doc;
        SDF::Obj* const page_dict = PageCreate(doc.GetSDFDoc(), Rect(0, 0, 612, 792));
        page_dict->PutNumber("Rotate", c.page_rotate);
        const Annot annot = NewLink(doc);
        // The rotation has to be set before the insertion, which adds the page's turn to the value
        // it finds.
        annot.SetRotation(c.annot_rotate);
        Page(page_dict).AnnotInsert(0, annot, c.adjust);
        EXPECT_DOUBLE_EQ(annot.GetRotationInternal(), c.expected) << c.page_rotate;
    }
}

TEST(PageAnnots, ADirectPageIsNoParent) {
    PDFDoc doc;
    // The page dictionary is a value inside the holder and has no object number of its own, so "P"
    // could not refer to it. The annotation is still added to the page's array, but gets no "P".
    SDF::Obj* const holder = doc.GetSDFDoc().AddObj(new SDF::Dict());
    SDF::Obj* const page = holder->PutDict("Page");
    page->PutName("Type", "Page");
    const Annot annot = NewLink(doc);
    Page(page).AnnotPushBack(annot);
    EXPECT_EQ(Page(page).GetNumAnnots(), 1u);
    EXPECT_EQ(annot.GetSDFObj()->FindObj(SDF::Name("P")), nullptr);
}

}  // namespace
}  // namespace PDF
}  // namespace qel
