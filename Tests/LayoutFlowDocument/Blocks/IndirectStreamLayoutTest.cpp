// Indirect content streams laid out: frames filled in frame order, a promise left by a frame
// met before its turn and kept when the earlier frame comes, and a stream without a group.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Layout/FlowDocument/Blocks/Private/MutableIndirectContentStream.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/IndirectContentStream.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using TestFixtures::CountingElement;
using TestFixtures::FakeLeaf;

// Each test builds a chain of frames with Stream, places them one at a time with Place in the
// order under test, and then looks at the log, at m_placed and at the stream state kept in the
// pagination context.
class IndirectStreamLayoutTest : public ::testing::Test {
protected:
    IndirectStreamLayoutTest() : m_setup(&TestFixtures::WithoutBuiltInFonts(m_doc)) {}
    // Members are destroyed in reverse order, so m_stream, m_output and m_manager go before
    // m_setup. The stream state inside m_setup can still hold a saved box made on m_stream, and
    // must let go of it first.
    ~IndirectStreamLayoutTest() override { Streams().Clear(); }

    IndirectStreamState& Streams() { return m_setup.m_pagination.m_indirect_streams; }
    PlacementContext& Context() { return m_setup.m_context; }
    // A stream of `frames` frames whose content is a group of one leaf.
    std::vector<IndirectContentStream*> Stream(int frames, bool with_group = true) {
        DocumentSection& section = m_doc.GetCurrentSection();
        std::vector<IndirectContentStream*> chain;
        for (int i = 0; i < frames; ++i) {
            SimpleGroup* holder = section.AddGroup(ChildPosition::AtEnd());
            // Each frame names the one before it, and null starts a new stream. Three frames are
            // thus linked as null, frame 0, frame 1.
            chain.push_back(holder->AddIndirectContentStream(i == 0 ? nullptr : chain.back(),
                                                             ChildPosition::AtEnd()));
        }
        if (with_group) {
            // The content hangs on the first frame only; the later frames draw on it through the
            // chain.
            SimpleGroup* content = chain.front()->AddGroup(ChildPosition::AtEnd());
            content->Create<FakeLeaf>(ChildPosition::AtEnd(), m_manager,
                                      [this](CountingElement& e, ResultBox& box) {
                                          // The leaf is placed anew for every frame filled, so
                                          // m_placed counts filled frames.
                                          ++m_placed;
                                          box.Block().HandleSignal("content");
                                          box.m_last_element = &e;
                                          box.m_next_element = e.Next();
                                      });
        }
        return chain;
    }
    // Places a frame into a box of its own and gives what reached the output.
    std::vector<std::string> Place(IndirectContentStream& frame) {
        iMutableElement* element = frame.AsMutable(nullptr, &Context());
        EXPECT_NE(element->As<MutableIndirectContentStream>(), nullptr);
        {
            ResultBox box(m_stream);
            element->PlaceContentImpl(Context(), box);
            EXPECT_EQ(box.m_last_element, element);
            EXPECT_EQ(box.m_next_element, frame.Next());
            // The content has to be finalized and the box gone before the log is taken below, or
            // the result could miss calls the box still holds.
            box.FinalizeContent(false);
        }
        return m_output.Take();
    }
    static bool Has(const std::vector<std::string>& calls, const std::string& text) {
        // The match is on part of a call, so the call's name and the quotes around a signal's text
        // need not be spelled out.
        return std::any_of(calls.begin(), calls.end(),
                           [&](const std::string& c) { return c.find(text) != std::string::npos; });
    }

    SimpleFlowDocument m_doc;
    TestFixtures::PlacementSetUp m_setup;
    SpecificObjectPoolManager<CountingElement> m_manager;
    TestSupport::RecordingContentHandler m_output;
    PromiseStream m_stream{m_output, nullptr};
    int m_placed = 0;
};

TEST_F(IndirectStreamLayoutTest, FramesMetInOrderAreFilledAsTheyArePlaced) {
    const std::vector<IndirectContentStream*> frames = Stream(3);
    Context().m_bounds = PaddingX4{0, 0, 1000, 1000};
    // The identity read from frame 0 stands for the whole chain and is the key for every query on
    // the stream state.
    const std::uint32_t stream = frames[0]->GetContentIdentity();
    for (int i = 0; i < 3; ++i) {
        const std::vector<std::string> out = Place(*frames[i]);
        EXPECT_TRUE(Has(out, "content")) << i;
        EXPECT_FALSE(Has(out, "AddInternalData")) << i;
        EXPECT_EQ(m_placed, i + 1);
    }
    // No frame was met before its turn, so no promise was ever needed.
    EXPECT_EQ(Streams().GetPromiseCount(), 0);
    // All filled: the stream starts afresh.
    EXPECT_EQ(Streams().ContentChain(stream), nullptr);
    EXPECT_TRUE(Streams().Frames(stream).empty());
}

TEST_F(IndirectStreamLayoutTest, AFrameMetEarlyLeavesAPromiseThatTheEarlierFrameKeeps) {
    const std::vector<IndirectContentStream*> frames = Stream(2);
    Context().m_bounds = PaddingX4{0, 0, 1000, 1000};
    const std::uint32_t stream = frames[0]->GetContentIdentity();
    const std::vector<std::string> early = Place(*frames[1]);
    EXPECT_TRUE(Has(early, "AddInternalData 2"));
    EXPECT_FALSE(Has(early, "content"));
    EXPECT_EQ(m_placed, 0);
    EXPECT_EQ(Streams().GetPromiseCount(), 1);
    // Only frame 1 has been met, yet frame 0 has its entry too, so that places in the list match
    // places in the chain.
    ASSERT_EQ(Streams().Frames(stream).size(), 2u);
    EXPECT_EQ(Streams().Frames(stream)[1].m_saved_box, 0);

    // Placing frame 0 also fills the box that frame 1 left behind, in the same call, which takes
    // the count from 0 to 2.
    const std::vector<std::string> first = Place(*frames[0]);
    EXPECT_TRUE(Has(first, "content"));
    // Frame 0, then the saved box of frame 1.
    EXPECT_EQ(m_placed, 2);
    // The saved box outlives the frame entries: index 0, noted above, still names a valid box
    // after the list has been emptied.
    ASSERT_EQ(Streams().SavedBoxCount(), 1u);
    EXPECT_TRUE(Streams().SavedBox(0).IsValid());
    EXPECT_TRUE(Streams().Frames(stream).empty());
}

TEST_F(IndirectStreamLayoutTest, AStreamWithoutAGroupPlacesAsEmpty) {
    const std::vector<IndirectContentStream*> frames = Stream(1, false);
    // Place itself checks that the empty frame still names itself as last element and passes on to
    // what follows.
    const std::vector<std::string> out = Place(*frames[0]);
    EXPECT_FALSE(Has(out, "AddInternalData"));
    EXPECT_EQ(m_placed, 0);
    EXPECT_TRUE(Streams().Frames(frames[0]->GetContentIdentity()).empty());
}

}  // namespace
}  // namespace Layout
}  // namespace qel
