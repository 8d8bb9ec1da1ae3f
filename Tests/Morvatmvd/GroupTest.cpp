// Groups while content is read: closing clip groups, the image-clip wrapper, outlines, marked
// content properties and form groups.
#include <gtest/gtest.h>

#include <vector>

#include "Morvat/mvd/ipfpath.h"
#include "Morvat/mvd/ipgroup.h"
#include "Morvat/mvd/ipgstate.h"
#include "PDF/PDFDoc.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/Morvatmvd/EngineFixture.h"

namespace qel {
namespace {

class Groups : public testing::EngineFixture {
protected:
    // A path of the paint code with one rectangle, appended to the page.
    IPVisPath* Rectangle(std::uint16_t paintCode, float x, float y, float w, float h) {
        // The segment takes two opposite corners, while the bounds are ordered top, left, bottom,
        // right. The quad is derived from the bounds, so these must be set first.
        IPVisPath* path = MakePath(paintCode);
        const float corners[4] = {x, y, x + w, y + h};
        path->segments = ipPathMakeSegment(m_page, IPPATH_RECT, corners, 4);
        path->vis.bounds = MvtRect{y + h, x, y, x + w};
        quadFromRect(&path->vis.quad, &path->vis.bounds);
        ipPageAppendObject(m_page, &path->vis);
        return path;
    }
    // Right after the begin call the open group is the tail of the page, which is how the tests
    // get hold of it. Objects appended from then on go into the group.
    IPVisGroup* OpenClip() {
        EXPECT_EQ(0, ipGroupBegin(m_page, 1, IPGROUP_CLIP, nullptr));
        return reinterpret_cast<IPVisGroup*>(ipPageGetTail(m_page));
    }
};

TEST_F(Groups, ClosingAFilledPathPutsTheUnitClipFirst) {
    IPVisGroup* group = OpenClip();
    EXPECT_EQ(0, m_page->clipGroupTop);
    // Paint code 5 is a fill and not a clip, so the group has no clip of its own when it is
    // closed.
    IPVisPath* filled = Rectangle(5, 10, 10, 20, 20);
    ASSERT_EQ(0, ipGroupEnd(m_page, group));
    EXPECT_EQ(-1, m_page->clipGroupTop);
    auto* unit = reinterpret_cast<IPVisPath*>(group->firstChild);
    ASSERT_EQ(IPVIS_PATH, unit->vis.kind);
    // The closing adds a rectangle of clip code 18 in front of the fill, so that the first child
    // of a clip group is its clip. The rectangle reaches from 0 to 1.
    EXPECT_EQ(18, unit->paintCode);
    EXPECT_EQ(IPPATH_RECT, ipPathSegOp(unit->segments));
    EXPECT_FLOAT_EQ(1.0f, ipPathSegFloats(unit->segments)[2]);
    EXPECT_EQ(&filled->vis, unit->vis.next);
    EXPECT_EQ(&group->vis, filled->vis.parent);
    EXPECT_EQ(&group->vis, ipPageGetTail(m_page));
    // A clip group's outline is that of its clip.
    EXPECT_FLOAT_EQ(1.0f, group->vis.bounds.top);
}

TEST_F(Groups, AClippedImageAloneGetsAWrapper) {
    IPVisGroup* group = OpenClip();
    IPVisPath* clip = Rectangle(18, 0, 0, 50, 50);
    IPVis* image = Make(IPVIS_IMAGE);
    ipPageAppendObject(m_page, image);
    ASSERT_EQ(0, ipGroupEnd(m_page, group));
    EXPECT_EQ(&clip->vis, group->firstChild);
    // The wrapper takes the group's place on the page and the clip group becomes its child. The
    // tail must move to the wrapper as well, or later objects would be linked behind the nested
    // group.
    auto* wrapper = reinterpret_cast<IPVisGroup*>(ipPageGetFirstObject(m_page, nullptr));
    ASSERT_NE(&group->vis, &wrapper->vis);
    EXPECT_EQ(IPGROUP_TEXT_CLIP, wrapper->groupKind);
    EXPECT_EQ(1, wrapper->wrapper);
    EXPECT_EQ(&group->vis, wrapper->firstChild);
    EXPECT_EQ(&wrapper->vis, group->vis.parent);
    EXPECT_EQ(&wrapper->vis, ipPageGetTail(m_page));

    // Something selectable after the image keeps the clip as it is.
    IPVisGroup* second = OpenClip();
    Rectangle(18, 0, 0, 50, 50);
    ipPageAppendObject(m_page, Make(IPVIS_IMAGE));
    // The same clip and image as before, followed by a filled path. The image is no longer alone,
    // so the group gets no wrapper and is itself the tail.
    Rectangle(5, 0, 0, 5, 5);
    ASSERT_EQ(0, ipGroupEnd(m_page, second));
    EXPECT_EQ(&second->vis, ipPageGetTail(m_page));
}

TEST_F(Groups, OutlinesFollowACommonRotation) {
    IPVisGroup* group = MakeGroup(IPGROUP_PLAIN);
    ipPageAppendObject(m_page, &group->vis);
    // The cosine and sine of 30 degrees. The matrix and the rotated quad of each text have to
    // agree, since the group's angle is checked against 30.
    const IPMatrix turned{0.8660254f, 0.5f, -0.5f, 0.8660254f, 0, 0};
    std::vector<IPVisText*> texts;
    for (float x : {0.0f, 40.0f}) {
        auto* text = reinterpret_cast<IPVisText*>(Make(IPVIS_TEXT));
        text->matrix = turned;
        const MvtRect r{10, x, 0, x + 30};
        quadFromRect(&text->vis.quad, &r);
        quadRotate(&text->vis.quad, 30, 0, 0);
        texts.push_back(text);
    }
    // Each insertion goes to the front, so inserting in reverse leaves the texts in their order.
    ipGroupInsertFirstChild(group, &texts[1]->vis);
    ipGroupInsertFirstChild(group, &texts[0]->vis);
    ipGroupComputeQuad(group, 0);
    EXPECT_NEAR(30.0f, quadAngle(&group->vis.quad), 1e-3);

    auto* level = reinterpret_cast<IPVisText*>(Make(IPVIS_TEXT));
    // One unrotated text is enough to break the common angle. The group's quad is then level again
    // and its top is the 110 of this text.
    level->vis.quad = MvtQuad{{{0, 100}, {0, 110}, {30, 110}, {30, 100}}};
    ipVisInsertAfter(m_page, &texts[1]->vis, &level->vis);
    ipGroupComputeQuad(group, 0);
    EXPECT_NEAR(0.0f, quadAngle(&group->vis.quad), 1e-4);
    EXPECT_FLOAT_EQ(110.0f, group->vis.bounds.top);
}

TEST_F(Groups, MarkedContentTypesGiveTheirKinds) {
    PDF::PDFDoc library;
    // The engine document borrows a local of this test, so the pointer is taken back at the end,
    // before the local is destroyed.
    m_doc->libraryDoc = &library;
    SDF::Obj* properties = library.CreateIndirectDict();
    properties->PutName("Type", "Border");
    properties->PutNumber("MorvatGroup", 1);
    properties->PutNumber("Width", 2);
    // The kind is passed as 0, so it has to come from the Type of the property list.
    ASSERT_EQ(0, ipGroupBegin(m_page, 0, 0, properties));
    auto* group = reinterpret_cast<IPVisGroup*>(ipPageGetTail(m_page));
    EXPECT_EQ(IPGROUP_BORDER, group->groupKind);
    ASSERT_NE(nullptr, group->properties);
    // The group keeps a copy of the list and leaves the caller's alone. The copy lacks the
    // "MorvatGroup" mark but has kept "Width".
    EXPECT_NE(properties, group->properties);
    EXPECT_EQ(nullptr, group->properties->FindObj(SDF::Name("MorvatGroup")));
    EXPECT_NE(nullptr, group->properties->FindObj(SDF::Name("Width")));
    m_doc->libraryDoc = nullptr;
}

TEST_F(Groups, FormGroupsTakeARunsPlace) {
    std::vector<IPVis*> objects;
    for (int i = 0; i < 4; ++i) {
        objects.push_back(&Rectangle(5, float(i) * 10, 0, 5, 5)->vis);
    }
    // The end object is exclusive: the form takes objects 1 and 2, and object 3 becomes its next
    // sibling. The left edges are 10 and 20 and the width is 5, so the bounds run from 10 to 25.
    IPVisGroup* form = ipGroupCreateFormGroup(m_page, objects[1], objects[3], 1);
    ASSERT_NE(nullptr, form);
    EXPECT_EQ(IPGROUP_FORM, form->groupKind);
    EXPECT_EQ(objects[1], form->firstChild);
    EXPECT_EQ(objects[2], ipGroupLastChild(&form->vis));
    EXPECT_EQ(&form->vis, objects[0]->next);
    EXPECT_EQ(objects[3], form->vis.next);
    EXPECT_FLOAT_EQ(10.0f, form->vis.bounds.left);
    EXPECT_FLOAT_EQ(25.0f, form->vis.bounds.right);
    EXPECT_EQ(form, ipGroupEnclosingForm(objects[2]));

    // Without a page the group is a plain heap block linked to nothing, and the caller frees it.
    IPVisGroup* loose = ipGroupCreateFormGroup(nullptr, nullptr, nullptr, 0);
    ASSERT_NE(nullptr, loose);
    EXPECT_EQ(IPGROUP_FORM, loose->groupKind);
    std::free(loose);
}

TEST_F(Groups, DissolvingAClipGroupSplicesItsChildren) {
    IPVis* before = &Rectangle(5, 0, 0, 1, 1)->vis;
    IPVisGroup* group = OpenClip();
    IPVisPath* clip = Rectangle(18, 0, 0, 50, 50);
    IPVis* inside = &Rectangle(5, 5, 5, 5, 5)->vis;
    ASSERT_EQ(0, ipGroupEnd(m_page, group));
    // The clip goes together with its group, and the remaining children take the group's place.
    // The call returns the first of them, so a walk over the page can continue from there.
    EXPECT_EQ(inside, ipGroupDissolveClip(m_page, &clip->vis));
    EXPECT_EQ(inside, before->next);
    EXPECT_EQ(nullptr, inside->parent);
}

TEST_F(Groups, Queries) {
    // Null gives 1 but an object that is no group gives 0, so a zero here does not mean a missing
    // object.
    EXPECT_EQ(1, ipGroupKind(nullptr));
    EXPECT_EQ(0, ipGroupKind(Make(IPVIS_TEXT)));
    struct Case {
        std::uint8_t kind;
        std::int32_t container;
    };
    // Of the kinds tried, 2 and 9 are not containers.
    for (const Case& c : {Case{1, 1}, Case{2, 0}, Case{3, 1}, Case{4, 1}, Case{5, 1}, Case{8, 1},
                          Case{9, 0}, Case{10, 1}}) {
        EXPECT_EQ(c.container, ipGroupIsContainer(&MakeGroup(c.kind)->vis)) << int(c.kind);
    }
    IPVisGroup* empty = MakeGroup(0);
    // An empty group answers with itself, so the result can be used without a null check.
    EXPECT_EQ(&empty->vis, ipGroupLastChildOrSelf(&empty->vis));
    IPVisGroup* form = MakeGroup(IPGROUP_FORM);
    IPVis* child = Make(IPVIS_TEXT);
    ipGroupInsertFirstChild(form, child);
    // The mark is set on the form around the object, so a caller can pass the changed child and
    // need not look for its form.
    ipGroupMarkFormsChanged(child);
    EXPECT_EQ(1, form->changed);
}

}  // namespace
}  // namespace qel
