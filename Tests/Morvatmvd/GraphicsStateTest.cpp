// The graphics state while content is read: saves and restores, the clip groups they close,
// extended-state lists, opacity and blend codes.
#include <gtest/gtest.h>

#include "Morvat/global/mvtError.h"
#include "Morvat/mvd/ipfpath.h"
#include "Morvat/mvd/ipgroup.h"
#include "Morvat/mvd/ipgstate.h"
#include "PDF/PDFDoc.h"
#include "SDF/Obj.h"
#include "Tests/Morvatmvd/EngineFixture.h"

namespace qel {
namespace {

class GraphicsState : public testing::EngineFixture {
protected:
    // A path of the paint code from a move and a line, appended through the path layer.
    IPVisPath* Paint(std::uint16_t paintCode) {
        // Segments gather on the page until a paint call turns them into one object. The last
        // argument of ipPathAddSegment is the number of floats, two for a single point.
        const float a[2] = {0, 0};
        const float b[2] = {10, 0};
        EXPECT_EQ(0, ipPathAddSegment(m_page, IPPATH_MOVE, a, 2));
        EXPECT_EQ(0, ipPathAddSegment(m_page, IPPATH_LINE, b, 2));
        return ipPathPaintSimple(m_page, paintCode);
    }
    // A negative opacity leaves the entry out, which is different from 0: a written 0 makes the
    // object fully transparent.
    SDF::Obj* ExtGState(double fill, double stroke, const char* blend) {
        SDF::Obj* dict = m_library.CreateIndirectDict();
        if (fill >= 0) {
            dict->PutNumber("ca", fill);
        }
        if (stroke >= 0) {
            dict->PutNumber("CA", stroke);
        }
        if (blend) {
            dict->PutName("BM", blend);
        }
        return dict;
    }
    // The top is an index and not a count. It is -1 for an empty list, so it is raised first and
    // the first dictionary lands at 0.
    void Push(SDF::Obj* dict) { m_page->gstate.extGStates[++m_page->gstate.extGStateTop] = dict; }

    // Owns the dictionaries made by ExtGState. The graphics state holds plain pointers to them, so
    // this document must stay alive while they are in use.
    PDF::PDFDoc m_library;
};

TEST_F(GraphicsState, RestoreAtDepthZeroChangesNothing) {
    m_page->gstate.lineWidth = 3;
    // An unmatched restore is accepted as a success and leaves the width at 3. The matched pair
    // below then brings 7 back to 3.
    EXPECT_EQ(0, ipGStateRestore(m_page));
    EXPECT_FLOAT_EQ(3, m_page->gstate.lineWidth);
    ASSERT_EQ(0, ipGStateSave(m_page));
    m_page->gstate.lineWidth = 7;
    ASSERT_EQ(0, ipGStateRestore(m_page));
    EXPECT_FLOAT_EQ(3, m_page->gstate.lineWidth);
}

TEST_F(GraphicsState, TheStackHolds256States) {
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(0, ipGStateSave(m_page)) << i;
    }
    // The 257th save is refused and the depth stays at 256, so the states already saved can still
    // be restored.
    EXPECT_EQ(MVT_ERR_GSTATE, ipGStateSave(m_page));
    EXPECT_STREQ("IPGState stack", mvtCurrentErrorRecord()->message);
    EXPECT_EQ(256, m_page->depth);
}

TEST_F(GraphicsState, TheRestoreClosesTheClipGroupOfItsDepth) {
    ASSERT_EQ(0, ipGStateSave(m_page));
    ASSERT_EQ(0, ipGStateSave(m_page));
    // The group is opened at depth 2, so a single restore from that depth must close it.
    ASSERT_EQ(0, ipGroupBegin(m_page, 1, IPGROUP_CLIP, nullptr));
    auto* group = reinterpret_cast<IPVisGroup*>(ipPageGetTail(m_page));
    IPVisPath* clip = nullptr;
    const float corners[4] = {0, 0, 100, 100};
    ASSERT_EQ(0, ipPathAddSegment(m_page, IPPATH_RECT, corners, 4));
    ASSERT_EQ(0, ipPathPaint(m_page, 0, 18, &clip));
    // The clip was painted from the rectangle pending on the page. Clearing it makes the next path
    // start empty.
    ipPathClearPending(m_page);
    IPVisPath* drawn = Paint(15);
    ASSERT_EQ(0, ipGStateRestore(m_page));
    EXPECT_EQ(&clip->vis, group->firstChild);
    EXPECT_EQ(&group->vis, drawn->vis.parent);
    EXPECT_EQ(-1, m_page->clipGroupTop);
    IPVisPath* after = Paint(15);
    // After the restore the group is closed, so the new path follows it at the top level instead
    // of becoming its child.
    EXPECT_EQ(&group->vis, after->vis.previous);
    EXPECT_EQ(nullptr, after->vis.parent);
}

TEST_F(GraphicsState, ObjectsShareAnUnchangedList) {
    Push(ExtGState(0.5, -1, nullptr));
    IPVisPath* first = Paint(15);
    IPVisPath* second = Paint(15);
    ASSERT_NE(nullptr, first->vis.gstateStack);
    // The second object reuses the list of the first because nothing was pushed in between. After
    // another push the third gets a list of its own, and the first keeps the state it was drawn
    // with.
    EXPECT_EQ(first->vis.gstateStack, second->vis.gstateStack);
    EXPECT_EQ(0, second->vis.gstateTop);
    Push(ExtGState(0.2, -1, nullptr));
    IPVisPath* third = Paint(15);
    EXPECT_NE(first->vis.gstateStack, third->vis.gstateStack);
    EXPECT_EQ(1, third->vis.gstateTop);
}

TEST_F(GraphicsState, OpacityOfFilledAndStrokedObjects) {
    Push(ExtGState(-1, -1, "Multiply"));
    Push(ExtGState(0.5, 0.8, nullptr));
    IPVisPath* both = Paint(1);
    // Paint code 1 fills and strokes. The newest state has both values, 0.5 and 0.8, and the
    // object reports the stroke's 0.8. With both found the walk is over before it reaches
    // "Multiply".
    EXPECT_FLOAT_EQ(0.8f, ipVisGetOpacity(&both->vis));
    // The newest "BM" among the states visited: the walk ends at the newest state.
    EXPECT_EQ(0, both->vis.blendCode);

    // Setting the top back to -1 empties the list for the next case.
    m_page->gstate.extGStateTop = -1;
    Push(ExtGState(-1, -1, "ColorBurn"));
    Push(ExtGState(0.3, -1, nullptr));
    IPVisPath* filled = Paint(5);
    EXPECT_FLOAT_EQ(0.3f, ipVisGetOpacity(&filled->vis));
    IPVisPath* stroked = Paint(15);
    // The stroke finds no "CA" in the newest state, so the walk goes on to the older one. It finds
    // no opacity there and keeps 1, but it does pick up "ColorBurn" as code 9.
    EXPECT_FLOAT_EQ(1.0f, ipVisGetOpacity(&stroked->vis));
    EXPECT_EQ(9, stroked->vis.blendCode);

    m_page->gstate.extGStateTop = -1;
    Push(ExtGState(0, -1, nullptr));
    auto* text = reinterpret_cast<IPVisText*>(Make(IPVIS_TEXT));
    ASSERT_EQ(0, ipGStateAttachExtGStates(m_page, &text->vis));
    // A fill opacity of 0 turns text into render mode 3, which PDF defines as invisible text. The
    // opacity is then 1, so it is the mode that hides the text and stops it from counting as
    // filled.
    EXPECT_FLOAT_EQ(1.0f, ipVisGetOpacity(&text->vis));
    EXPECT_EQ(3, text->render & 0x0F);
    EXPECT_EQ(0, ipVisIsFilled(&text->vis));
}

TEST_F(GraphicsState, BlendCodes) {
    struct Case {
        const char* name;
        std::uint8_t code;
    };
    // "Compatible" is the same as "Normal", and an unknown name also falls back to 0 instead of
    // raising an error.
    const Case cases[] = {{"Normal", 0},      {"Compatible", 0},  {"Multiply", 1},
                          {"ColorBurn", 9},   {"Difference", 10}, {"Exclusion", 15},
                          {"Luminosity", 14}, {"Invented", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.code, ipBlendCode(c.name)) << c.name;
    }
}

TEST_F(GraphicsState, ResetAndDanglingClips) {
    IPGState state;
    // A matrix of zeros would collapse everything that is drawn, so the reset uses a scale of 1 in
    // its place.
    const IPMatrix zero{};
    ipGStateReset(&state, &zero);
    EXPECT_FLOAT_EQ(1, state.ctm.a);
    EXPECT_FLOAT_EQ(10, state.miterLimit);
    EXPECT_FLOAT_EQ(100, state.horizontalScaling);
    EXPECT_EQ(-1, state.extGStateTop);
    EXPECT_EQ(IP_COLOUR_GRAY, ipGStateFillColour(nullptr)->family);

    m_page->gstate.clip = Make(IPVIS_PATH);
    // The save copies the clip pointer into saved[0], so both copies have to be cleared. One left
    // behind would come back with the next restore.
    ASSERT_EQ(0, ipGStateSave(m_page));
    ipGStateDropDanglingClips(m_page, m_page->chain);
    EXPECT_EQ(nullptr, m_page->gstate.clip);
    EXPECT_EQ(nullptr, m_page->saved[0].clip);
}

}  // namespace
}  // namespace qel
