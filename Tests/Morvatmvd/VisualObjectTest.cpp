// Visual objects: creation, document order, insertion and unlinking, the queries, and the page
// table and page release.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Morvat/global/mvtError.h"
#include "Morvat/mvd/ipgroup.h"
#include "Morvat/mvd/ipstring.h"
#include "Morvat/mvd/ipvis.h"
#include "Tests/Morvatmvd/EngineFixture.h"

namespace qel {
namespace {

using VisualObjects = testing::EngineFixture;

// Collects the page's objects by following the document order until it gives null, so groups
// appear before their children. The status starts at -1 so that the final check proves the first
// call wrote 0 to it. A loop in the links would keep this from ending.
std::vector<IPVis*> InOrder(IPPage* page) {
    std::vector<IPVis*> order;
    std::int32_t status = -1;
    for (IPVis* o = ipPageGetFirstObject(page, &status); o; o = ipVisNextInOrder(o)) {
        order.push_back(o);
    }
    EXPECT_EQ(0, status);
    return order;
}

TEST_F(VisualObjects, KindsAndNames) {
    struct Case {
        std::uint8_t kind;
        std::uint8_t stored;
        const char* name;
    };
    // The form start, galley and form field kinds are all stored as 14 and share one name. Kinds 4
    // and 19 are kept as given and have no name of their own.
    const Case cases[] = {{IPVIS_TEXT, 1, "Text"},
                          {IPVIS_FORM_START, 14, "Group"},
                          {IPVIS_TEXT_GALLEY, 14, "Group"},
                          {IPVIS_FORM_FIELD, 14, "Group"},
                          {IPVIS_GRESTORE, 18, "GRestore"},
                          {4, 4, "Unknown"},
                          {19, 19, "Unknown"}};
    for (const Case& c : cases) {
        IPVis* o = ipVisNew(m_page->chain, c.kind, nullptr);
        ASSERT_NE(nullptr, o);
        EXPECT_EQ(c.stored, ipVisGetKind(o));
        EXPECT_STREQ(c.name, ipVisKindName(o));
        EXPECT_EQ(-1, o->gstateTop);
        EXPECT_FLOAT_EQ(1.0f, o->opacity);
    }
    EXPECT_STREQ("(null)", ipVisKindName(nullptr));
    // The stored kind is the same 14 for every group here, so a galley has to be recognised by
    // something other than ipVisGetKind.
    EXPECT_TRUE(ipVisIsGalley(ipVisNew(m_page->chain, IPVIS_TEXT_GALLEY, nullptr)));
    EXPECT_EQ(nullptr, ipVisGetGalley(Make(IPVIS_TEXT)));
}

TEST_F(VisualObjects, DocumentOrderThroughNestedGroups) {
    // a, G1 { b, G2 { c } }, d
    IPVis* a = Make(IPVIS_TEXT);
    IPVisGroup* g1 = MakeGroup(IPGROUP_PLAIN);
    IPVis* b = Make(IPVIS_TEXT);
    IPVisGroup* g2 = MakeGroup(IPGROUP_PLAIN);
    IPVis* c = Make(IPVIS_TEXT);
    IPVis* d = Make(IPVIS_TEXT);
    ipPageAppendObject(m_page, a);
    ipPageAppendObject(m_page, &g1->vis);
    ipPageAppendObject(m_page, d);
    ipGroupSetFirstChild(g1, b);
    // Setting the first child is followed by setting the parent by hand. The parent of b must be
    // in place before g2 is inserted after it, because g2 takes its parent from there, as the
    // ipVisGetParent check below shows.
    b->parent = &g1->vis;
    ipVisInsertAfter(m_page, b, &g2->vis);
    ipGroupSetFirstChild(g2, c);
    c->parent = &g2->vis;

    EXPECT_EQ((std::vector<IPVis*>{a, &g1->vis, b, &g2->vis, c, d}), InOrder(m_page));
    // After the nested group's last child comes the nearest ancestor's next sibling.
    EXPECT_EQ(d, ipVisNextInOrder(c));
    EXPECT_EQ(nullptr, ipVisNextInOrder(d));
    EXPECT_EQ(&g1->vis, ipVisPreviousInOrder(b));
    // Going back from d enters G1 and then G2 and stops at the deepest last child, not at the
    // group that stands before d on the page.
    EXPECT_EQ(c, ipVisPreviousInOrder(d));
    EXPECT_EQ(nullptr, ipVisPreviousInOrder(a));
    EXPECT_EQ(&g1->vis, ipVisGetParent(&g2->vis));
    EXPECT_EQ(d, ipGroupAncestorNext(c));
}

TEST_F(VisualObjects, TailFollowsInsertionAndUnlinking) {
    IPVis* a = Make(IPVIS_PATH);
    ipPageAppendObject(m_page, a);
    IPVis* b = Make(IPVIS_PATH);
    IPVis* c = Make(IPVIS_PATH);
    // b and c are linked to each other before the insertion. Inserting b after a then brings the
    // whole run in, so the tail must become c and not b.
    ipVisSetNext(b, c);
    ipVisSetPrevious(c, b);
    ipVisInsertAfter(m_page, a, b);
    EXPECT_EQ(c, ipPageGetTail(m_page));
    ipVisUnlink(m_page, c, 0);
    EXPECT_EQ(b, ipPageGetTail(m_page));
    EXPECT_EQ((std::vector<IPVis*>{a, b}), InOrder(m_page));

    // In front of the first object of the page.
    IPVis* first = Make(IPVIS_TEXT);
    // With no previous object given, the place is taken from the next one: a is the page's first
    // object, so the page gets a new head.
    ipVisInsert(m_page, nullptr, first, a);
    EXPECT_EQ((std::vector<IPVis*>{first, a, b}), InOrder(m_page));
    ipVisUnlink(m_page, first, 0);
    EXPECT_EQ((std::vector<IPVis*>{a, b}), InOrder(m_page));
}

TEST_F(VisualObjects, UnlinkingAFirstChildPassesThePositions) {
    IPVisGroup* group = MakeGroup(IPGROUP_PLAIN);
    ipPageAppendObject(m_page, &group->vis);
    IPVis* x = Make(IPVIS_TEXT, 10);
    IPVis* y = Make(IPVIS_PATH, 20);
    // The children go in back to front, since each insertion becomes the new first child. The
    // group takes over the position of its first child: 20 after y, then 10 after x.
    ipGroupInsertFirstChild(group, y);
    ipGroupInsertFirstChild(group, x);
    EXPECT_EQ(10, group->vis.sourceStream);
    ipVisUnlink(m_page, x, 0);
    EXPECT_EQ(y, group->firstChild);
    EXPECT_EQ(20, group->vis.sourceStream);
    // A first child has no sibling before it, and its previous link points to the group itself.
    // Code that follows previous links must expect to reach the parent this way.
    EXPECT_EQ(&group->vis, y->previous);
    // The text's position is noted as removed; text objects lose their links.
    ASSERT_EQ(4, mvtBufferLength(m_page->removedPositions));
    EXPECT_EQ(10, *reinterpret_cast<std::int32_t*>(mvtBufferData(m_page->removedPositions)));
    EXPECT_EQ(nullptr, x->next);
}

TEST_F(VisualObjects, InsertingInFrontOfAFirstChildStaysInTheGroup) {
    IPVisGroup* group = MakeGroup(IPGROUP_PLAIN);
    ipPageAppendObject(m_page, &group->vis);
    IPVis* child = Make(IPVIS_PATH);
    ipGroupInsertFirstChild(group, child);
    IPVis* inserted = Make(IPVIS_PATH, 3);
    // Here the null previous object does not mean the head of the page. The next object is a
    // group's first child, so the group's firstChild and the new object's parent have to be set.
    ipVisInsert(m_page, nullptr, inserted, child);
    EXPECT_EQ(inserted, group->firstChild);
    EXPECT_EQ(child, inserted->next);
    EXPECT_EQ(&group->vis, inserted->parent);
}

TEST_F(VisualObjects, MovesAndReplacements) {
    std::vector<IPVis*> objects;
    for (int i = 0; i < 4; ++i) {
        objects.push_back(Make(IPVIS_PATH, i));
        ipPageAppendObject(m_page, objects.back());
    }
    // Move the run 1..2 after 3.
    ipVisMoveRange(m_page, objects[3], objects[1], objects[2]);
    EXPECT_EQ((std::vector<IPVis*>{objects[0], objects[3], objects[1], objects[2]}),
              InOrder(m_page));
    // The tail was objects[3] before the move. The run now ends the page, so its last object has
    // to become the tail.
    EXPECT_EQ(objects[2], ipPageGetTail(m_page));

    IPVis* r1 = Make(IPVIS_TEXT);
    IPVis* r2 = Make(IPVIS_TEXT);
    IPVis* replacements[] = {r1, r2};
    // The replacements take the place of the one object in their given order, so the four objects
    // become five.
    ipPageReplaceObject(m_page, objects[3], replacements, 2);
    EXPECT_EQ((std::vector<IPVis*>{objects[0], r1, r2, objects[1], objects[2]}), InOrder(m_page));
    // A count of 0 is not a removal: objects[0] stays and the page still has five objects.
    ipPageReplaceObject(m_page, objects[0], replacements, 0);
    EXPECT_EQ(5u, InOrder(m_page).size());
}

TEST_F(VisualObjects, EditabilityAndSelection) {
    // Selectable and editable are separate questions. Code 10 is a path that paints nothing: it
    // can be selected but not edited, while code 5 is filled and can be edited. Code 0 is not even
    // selectable.
    IPVisPath* unpainted = MakePath(10);
    EXPECT_EQ(1, ipVisIsSelectableKind(&unpainted->vis));
    EXPECT_EQ(0, ipVisIsEditable(m_page, &unpainted->vis));
    IPVisPath* filled = MakePath(5);
    EXPECT_EQ(1, ipVisIsEditable(m_page, &filled->vis));
    filled->vis.editLocked = 1;
    EXPECT_EQ(0, ipVisIsEditable(m_page, &filled->vis));
    EXPECT_EQ(0, ipVisIsSelectableKind(&MakePath(0)->vis));
    EXPECT_EQ(1, ipVisIsSelectableKind(&MakeGroup(9)->vis));
    EXPECT_EQ(0, ipVisIsSelectableKind(&MakeGroup(2)->vis));
    IPVis* image = Make(IPVIS_IMAGE);
    EXPECT_EQ(1, ipVisIsEditable(m_page, image));
    // The mask mode belongs to the document, so the same image stops being editable without any
    // change to the image itself.
    m_doc->maskMode = 1;
    EXPECT_EQ(0, ipVisIsEditable(m_page, image));
    IPVisPath* clipped = MakePath(5);
    clipped->clipRecord = std::malloc(8);
    EXPECT_EQ(0, ipVisIsEditable(m_page, &clipped->vis));
    ipPageAppendObject(m_page, &clipped->vis);
    // Unlinking also takes the clip record off the path, so the check after it finds none.
    ipVisUnlink(m_page, &clipped->vis, 0);
    EXPECT_EQ(0, ipVisHasClipRecord(&clipped->vis));
}

TEST_F(VisualObjects, PaintTestsAndTheirRemoval) {
    auto* text = reinterpret_cast<IPVisText*>(Make(IPVIS_TEXT));
    // The render mode steps down as paint is removed: 2 becomes 1 without the fill, then 0 without
    // the stroke. Taking the fill away also leaves the fill colour at family 0.
    text->render = 2;  // fill and stroke
    text->fill.document = m_doc;
    EXPECT_TRUE(ipVisIsFilled(&text->vis) && ipVisIsStroked(&text->vis));
    ipVisRemoveFill(&text->vis);
    EXPECT_EQ(1, text->render);
    EXPECT_EQ(0, ipColourRefGet(&text->fill)->family);
    ipVisRemoveStroke(&text->vis);
    EXPECT_EQ(0, text->render);
    text->render = 5;
    EXPECT_EQ(0, ipVisIsStroked(&text->vis));

    struct Case {
        std::uint16_t before;
        std::uint16_t afterStroke;
    };
    // Code 10 is the unpainted path. Codes 1, 15 and 0 end there once the stroke is gone, 3
    // becomes 6 because something is left to paint, and 20 is left alone.
    for (const Case& c : {Case{1, 10}, Case{3, 6}, Case{15, 10}, Case{20, 20}, Case{0, 10}}) {
        IPVisPath* path = MakePath(c.before);
        ipVisRemoveStroke(&path->vis);
        EXPECT_EQ(c.afterStroke, path->paintCode) << c.before;
    }
    // Removing the fill from code 1 gives 15, the code that the table above turns into 10 when its
    // stroke goes too.
    IPVisPath* both = MakePath(1);
    ipVisRemoveFill(&both->vis);
    EXPECT_EQ(15, both->paintCode);

    IPVisGroup* group = MakeGroup(IPGROUP_PLAIN);
    // A group has no paint of its own in this test; the answers come from its child, whose code 5
    // is filled and not stroked.
    ipGroupSetFirstChild(group, &MakePath(5)->vis);
    EXPECT_EQ(1, ipVisIsFilled(&group->vis));
    EXPECT_EQ(0, ipVisIsStroked(&group->vis));
}

TEST_F(VisualObjects, AnglesAndRewrites) {
    auto* text = reinterpret_cast<IPVisText*>(Make(IPVIS_TEXT));
    // This is 0.0005 degrees in radians. So small a turn must read as exactly 0, which is why the
    // check is EXPECT_EQ and not a near comparison.
    const float t = 0.0005f * 3.14159265f / 180.0f;
    text->matrix = IPMatrix{std::cos(t), std::sin(t), -std::sin(t), std::cos(t), 0, 0};
    EXPECT_EQ(0.0f, ipVisGetAngle(&text->vis));
    text->matrix = IPMatrix{0.8660254f, 0.5f, -0.5f, 0.8660254f, 0, 0};
    EXPECT_NEAR(30.0f, ipVisGetAngle(&text->vis), 1e-3);
    IPVis* marker = Make(IPVIS_GSAVE);
    // The marker has no matrix, so its angle comes from the corners. The edge from the first
    // corner to the last runs from (0, 0) to (1, 1), which is 45 degrees; the edge from the first
    // to the second would give 90.
    marker->quad = MvtQuad{{{0, 0}, {0, 1}, {1, 2}, {1, 1}}};
    EXPECT_NEAR(45.0f, ipVisGetAngle(marker), 1e-3);
    EXPECT_EQ(nullptr, ipVisGetMatrix(marker));

    EXPECT_EQ(0, ipVisNeedsRewrite(&text->vis));
    text->flags = 1;
    EXPECT_EQ(1, ipVisGetRewrite(&text->vis));
    text->vis.currentStream = 99;
    EXPECT_EQ(1, ipVisNeedsRewrite(&text->vis));

    // A change inside a form group counts for every object of it.
    IPVisGroup* form = MakeGroup(IPGROUP_FORM);
    IPVisPath* first = MakePath(5);
    IPVisPath* second = MakePath(5);
    ipGroupInsertFirstChild(form, &second->vis);
    ipGroupInsertFirstChild(form, &first->vis);
    EXPECT_EQ(0, ipVisNeedsRewrite(&first->vis));
    // Only the second path is changed, yet the first one and the form answer 1 as well, so the
    // question goes up to the form and down through its children.
    second->pathChanged = 1;
    EXPECT_EQ(1, ipVisNeedsRewrite(&first->vis));
    EXPECT_EQ(1, ipVisNeedsRewrite(&form->vis));

    IPVisGroup* galley = MakeGroup(IPGROUP_GALLEY);
    ipGroupSetFirstChild(galley, &text->vis);
    text->vis.parent = &galley->vis;
    // Setting the mark on a galley passes it on to the text inside and counts one edit in the
    // galley.
    ipVisSetRewrite(&galley->vis, 1);
    EXPECT_EQ(1, text->vis.rewrite);
    EXPECT_EQ(1, galley->galleyEdits);
}

TEST_F(VisualObjects, PageTable) {
    struct Case {
        std::int32_t index;
        std::int32_t code;
        std::string message;
    };
    // Creating the page at index 2 makes the table three entries long and leaves index 1 empty.
    // That gives both failures: -1 and 3 are outside the table, while 1 is inside it but has no
    // page.
    ASSERT_NE(nullptr, ipPageCreate(m_doc, 2));
    // Indexes count from 0 but the messages count from 1, so index -1 is reported as 0, 3 as 4,
    // and the empty entry 1 as page 2.
    const Case cases[] = {{-1, MVT_ERR_RANGE, "ipDocGetPage: pageNum (0)"},
                          {3, MVT_ERR_RANGE, "ipDocGetPage: pageNum (4)"},
                          {1, MVT_ERR_INVALID, "Page 2 is not alive"}};
    for (const Case& c : cases) {
        EXPECT_EQ(nullptr, ipDocGetPage(m_doc, c.index));
        EXPECT_EQ(c.code, mvtGetError());
        EXPECT_EQ(c.message, mvtCurrentErrorRecord()->message);
    }
    EXPECT_EQ(m_page, ipDocGetPage(m_doc, 0));
    EXPECT_EQ(0, ipPageGetNumber(m_page));
    // The result reads like a status: 0 for a sound page and 1 for a null one, despite the name.
    EXPECT_EQ(1, ipPageIsValidStructure(nullptr));
    EXPECT_EQ(0, ipPageIsValidStructure(m_page));
}

TEST_F(VisualObjects, ModifiedPagesAreKept) {
    ipPageMarkModified(m_page);
    EXPECT_EQ(1, ipPageModCount(m_page));
    EXPECT_EQ(1, m_doc->modified);
    // The release returns 0 and the count stays at 1, so the changes are not lost with the last
    // reference.
    EXPECT_EQ(0, ipPageRelease(m_page));
    EXPECT_EQ(1, ipPageRefCount(m_page));

    // The release of a modified page drops the synthetic spaces of its text.
    auto* text = reinterpret_cast<IPVisText*>(Make(IPVIS_TEXT));
    text->glyphs = ipStringNew(m_page->chain, 3, "test");
    // The middle one of three glyphs becomes a synthetic space, so two remain after the release.
    ipstringGlyphs(text->glyphs)[1].code = 0xE501;
    ipPageAppendObject(m_page, &text->vis);
    auto* spaces = reinterpret_cast<IPVisText*>(Make(IPVIS_TEXT));
    spaces->glyphs = ipStringNew(m_page->chain, 1, "test");
    // This text is nothing but a synthetic space. With no glyph left, the whole object has to
    // leave the page, and InOrder then finds only the first text.
    ipstringGlyphs(spaces->glyphs)[0].code = 0xE501;
    ipPageAppendObject(m_page, &spaces->vis);
    EXPECT_EQ(0, ipPageReleaseText(m_page));
    EXPECT_EQ(2u, text->glyphs->count);
    EXPECT_EQ(std::vector<IPVis*>{&text->vis}, InOrder(m_page));

    ipPageResetModCount(m_page);
    IPPage* other = ipPageCreate(m_doc, 1);
    // A page without changes is really freed: the result is 1 and its entry in the table becomes
    // null. The pointer must not be used after this.
    EXPECT_EQ(1, ipPageFree(other));
    EXPECT_EQ(nullptr, m_doc->pages[1]);
}

}  // namespace
}  // namespace qel
