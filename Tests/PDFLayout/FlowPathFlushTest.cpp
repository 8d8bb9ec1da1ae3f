// The flow output's path and span writers over their states: tagged and untagged paths,
// their paint attributes, gradient soft masks, text spans and the page pen, read back through
// the content reader.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "PDF/Content/Element.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementBuilderImpl.h"
#include "PDF/Content/ElementReader.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Content/GState.h"
#include "PDF/Content/SoftMask.h"
#include "PDF/Layout/FlowPathFlush.h"
#include "PDF/Layout/StructTag.h"
#include "PDF/Layout/StructTagTree.h"
#include "PDF/PDFDoc.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace {

// Builds paths and text spans in memory, has the flow output write them to one content stream, and
// checks the result from two sides. Tagging is checked by ending the stream and parsing it back
// into a list of element records; paint state is checked directly on the builder's element, which
// still holds the flushed path after the write. The tests share a state object that points at the
// fixture's builders, writer and id tree, so ids and leftover graphics state carry over from one
// flush to the next within a test. A path has to be pending before a flush writes anything.
class FlowPathFlushTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_state.mp_path_builder = &m_path;
        m_state.mp_tag_builder = &m_tags;
        m_state.mp_doc = &m_doc.GetSDFDoc();
        m_state.mp_tags = &m_ids;
        m_state.mp_writer = &m_writer;
        m_state.m_color_space = ColorSpace::CreateDeviceRGB();
        m_state.m_line_width = 2;
        m_writer.BeginNewStream(m_doc.GetSDFDoc(), false);
    }
    // A pending path of the segment codes (moves and lines).
    void Pending(const std::vector<std::uint8_t>& codes) {
        // Only fills the builder's current element; nothing reaches the stream until FlushPath.
        // Points step 10 to the right for each code, with y 0 for a move and 5 for a line, so {1,
        // 2, 2} gives (10,0), (20,5), (30,5). A code other than 1 counts as a line.
        ElementBuilderImpl& path = m_path.GetImpl();
        path.PrepareNewElement();
        double x = 0;
        for (const std::uint8_t code : codes) {
            x += 10;
            if (code == 1) {
                path.PathMoveTo(x, 0);
            } else {
                path.PathLineTo(x, 5);
            }
        }
        m_state.m_pending = true;
    }
    // The kinds of the elements written, read back.
    struct Written {
        // The element type as a number; the paint flags below are filled in for paths only, and
        // the mcid stays -1 where the marked content has no property dictionary.
        std::int32_t kind;
        std::string tag;
        std::int32_t mcid;
        bool stroked;
        bool filled;
        bool nonzero;
    };
    std::vector<Written> ReadBack() {
        // Ends the stream, so this comes after the last flush of a test. The fields are copied out
        // of each element because the reader moves on with every Next.
        SDF::Obj* const stream = m_writer.End();
        ElementReader reader;
        reader.Begin(stream);
        std::vector<Written> written;
        while (Element* e = reader.Next()) {
            Written w{e->GetType(), "", -1, false, false, false};
            if (e->GetType() == Element::e_marked_content_begin) {
                w.tag = e->GetMarkedContentTag()->GetName();
                const SDF::Obj* const properties = e->GetMarkedContentProperties();
                if (properties != nullptr) {
                    w.mcid = static_cast<std::int32_t>(
                        properties->FindObj(SDF::Name("MCID"))->GetNumber());
                }
            }
            if (e->GetType() == Element::e_path) {
                w.stroked = e->IsStroked();
                w.filled = e->IsFilled();
                w.nonzero = e->IsFillNonzero();
            }
            written.push_back(w);
        }
        reader.End();
        return written;
    }

    // Declared first and therefore destroyed last, so the document outlives the builders, the
    // writer and the state that refer to it.
    PDFDoc m_doc;
    ElementBuilder m_path;
    ElementBuilder m_tags;
    ElementWriter m_writer;
    StructTagTree m_ids;
    FlowPathState m_state;
};

TEST_F(FlowPathFlushTest, TaggedPathsTakeConsecutiveIdsAndTablesAreArtifacts) {
    StructTag paragraph("P", "", "");
    m_state.mp_tag = &paragraph;
    // Alpha decides what is painted: FF strokes the path, while the fill's 00 leaves it unfilled
    // in spite of its red.
    m_state.m_stroke_argb = 0xFF000000;
    m_state.m_fill_argb = 0x00FF0000;
    Pending({1, 2});
    FlushPath(m_state);
    EXPECT_FALSE(m_state.m_pending);
    Pending({1, 2});
    FlushPath(m_state);
    EXPECT_EQ((std::vector<std::int32_t>{0, 1}), paragraph.MarkedContentIds());

    StructTag table("Table", "", "");
    // The table's path is still written, but inside an Artifact without an MCID, so the tag gets
    // no id and the shared counter stays at 2.
    m_state.mp_tag = &table;
    Pending({1, 2});
    FlushPath(m_state);
    EXPECT_TRUE(table.MarkedContentIds().empty());
    EXPECT_EQ(2, m_ids.NextMarkedContentId());

    m_state.mp_tag = nullptr;
    // With no tag the path is written bare, which accounts for the single 1 at the end of the
    // expected kinds.
    Pending({1, 2});
    FlushPath(m_state);

    const std::vector<Written> written = ReadBack();
    ASSERT_EQ(10u, written.size());
    // Three tagged or artifact paths give a begin, path and end each, 3 * 3 = 9 elements, and the
    // untagged one makes 10.
    const std::int32_t kinds[] = {12, 1, 13, 12, 1, 13, 12, 1, 13, 1};
    for (std::size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(kinds[i], written[i].kind) << i;
    }
    EXPECT_EQ("Div", written[0].tag);
    EXPECT_EQ(0, written[0].mcid);
    EXPECT_EQ(1, written[3].mcid);
    EXPECT_EQ("Artifact", written[6].tag);
    EXPECT_EQ(-1, written[6].mcid);
    EXPECT_TRUE(written[1].stroked);
    EXPECT_FALSE(written[1].filled);
}

TEST_F(FlowPathFlushTest, PaintAttributesCloseAndGradients) {
    m_state.m_stroke_argb = 0xFF000000;
    m_state.m_close = true;
    // The state's codes are not the graphics state's values: join 3 arrives as 2 and blend 4 as
    // 11, while cap 1 stays 1.
    m_state.m_join_code = 3;
    m_state.m_cap_code = 1;
    m_state.m_blend_code = 4;
    m_state.m_dashes = {3, 1};
    Pending({1, 2, 2, 1});
    FlushPath(m_state);
    Element& path = m_path.GetImpl();
    const std::uint8_t* codes = path.GetSegmentCodes();
    // The trailing move-to goes with its point; the close follows the last line.
    EXPECT_EQ((std::vector<std::uint8_t>{1, 2, 2, 6}),
              std::vector<std::uint8_t>(codes, codes + path.GetSegmentCodeCount()));
    // Four points went in, (10,0), (20,5), (30,5) and (40,0). Dropping the last leaves 6
    // coordinates with x = 30 at index 4; the close adds a code but no point.
    ASSERT_EQ(6, path.GetPathCoordinateCount());
    EXPECT_DOUBLE_EQ(30, path.GetPathCoordinates()[4]);
    const GState& gs = *path.GetGState();
    EXPECT_EQ(2, gs.GetLineJoin());
    EXPECT_EQ(1, gs.GetLineCap());
    EXPECT_EQ(11, gs.GetBlendMode());
    EXPECT_EQ(2, gs.GetLineWidth());
    EXPECT_FALSE(path.IsFillNonzero());
    EXPECT_TRUE(path.IsStroked());
    EXPECT_FALSE(path.IsFilled());

    // Opaque stops: no soft mask, and one left from before goes.
    Layout::Gradient gradient;
    gradient.m_kind = 1;
    gradient.m_geometry[2] = 4000;
    gradient.m_stops.PushBack({0.0, 0xFFFF0000});
    gradient.m_stops.PushBack({1.0, 0xFF000000});
    m_state.m_fill_gradient.reset(new Layout::Gradient(gradient));
    m_state.m_close = false;
    Pending({1, 2, 2});
    // Set after Pending and before the flush, so its absence afterwards is the flush's doing.
    const SoftMask old(m_doc.GetSDFDoc().AddObj(new SDF::Dict()));
    m_path.GetImpl().GetGState()->SetSoftMask(&old);
    FlushPath(m_state);
    EXPECT_EQ(nullptr, m_path.GetImpl().GetGState()->GetSoftMask());
    EXPECT_TRUE(m_path.GetImpl().IsFilled());

    // A stop of alpha 128: a luminosity mask whose form fills the path.
    m_state.m_fill_gradient->m_stops[1].m_color = 0x80000000;
    // The path has to be built again, since the flush before cleared the pending flag.
    Pending({1, 2, 2});
    FlushPath(m_state);
    const SoftMask* mask = m_path.GetImpl().GetGState()->GetSoftMask();
    ASSERT_NE(nullptr, mask);
    SDF::Obj* const dict = mask->GetSDFObj();
    EXPECT_STREQ("Luminosity", dict->FindObj(SDF::Name("S"))->GetName());
    SDF::Obj* const form = dict->FindObj(SDF::Name("G"));
    ASSERT_TRUE(form->IsStream());
    EXPECT_STREQ("Transparency",
                 form->FindObj(SDF::Name("Group"))->FindObj(SDF::Name("S"))->GetName());
    ElementReader reader;
    reader.Begin(form);
    Element* filled = nullptr;
    while (Element* e = reader.Next()) {
        if (e->GetType() == Element::e_path) {
            filled = e;
            // Stops at the first path, so the element is examined before the reader advances or
            // ends.
            break;
        }
    }
    ASSERT_NE(nullptr, filled);
    EXPECT_TRUE(filled->IsFilled());
    EXPECT_TRUE(filled->IsStroked());  // the stroke colour is painted
    // The form is filled with a pattern rather than a plain colour, as a mask that varies along
    // the gradient needs.
    EXPECT_EQ(ColorSpace::e_pattern, filled->GetGState()->GetFillColorSpace().GetType());
    reader.End();

    // Nothing pending: a soft mask goes and nothing is written.
    m_state.m_fill_gradient.reset();
    // The mask here is the one the previous flush left on the element, so cleanup happens even on
    // the path that writes nothing.
    FlushPath(m_state);
    EXPECT_EQ(nullptr, m_path.GetImpl().GetGState()->GetSoftMask());
}

TEST_F(FlowPathFlushTest, TextSpansAndThePen) {
    FlowTextState text;
    ElementBuilder text_builder;
    text.mp_path = &m_state;
    text.mp_text_builder = &text_builder;
    text.mp_writer = &m_writer;
    text.mp_tags = &m_ids;
    text.m_color_space = ColorSpace::CreateDeviceRGB();
    text.m_fill_argb = 0xFF0000FF;
    text.m_stroke_argb = 0xFF00FF00;
    text.m_outline_width = 0.5;
    StructTag span("P", "", "");
    // Draws its id from the same tree as the paths; it is the first taken in this test, hence 0.
    // The call also sets mp_text to the text builder's element.
    BeginTextSpan(text, &span);
    EXPECT_TRUE(text.m_span_open);
    EXPECT_EQ(std::vector<std::int32_t>{0}, span.MarkedContentIds());
    Element* const current = text.mp_text;
    ASSERT_EQ(&text_builder.GetImpl(), current);
    // Mode 2 is PDF's fill then stroke, chosen here with an opaque stroke colour and a width of
    // 0.5.
    EXPECT_EQ(2, current->GetGState()->GetTextRenderMode());
    EXPECT_EQ(0.5, current->GetGState()->GetLineWidth());

    struct Case {
        std::uint32_t argb;
        double width;
        std::int32_t mode;
    };
    // Stroking takes both a visible colour and a width above zero: alpha 0 at width 2 gives mode
    // 0, and so does opaque black at width 0. The line width is set in all three cases, even where
    // the mode is fill only.
    const Case cases[] = {{0x00000000, 2, 0}, {0xFF000000, 2, 2}, {0xFF000000, 0, 0}};
    for (const Case& c : cases) {
        // A new builder for each case keeps the mode and width of the one before from showing
        // through.
        ElementBuilder builder;
        ApplyFlowPen({&builder, ColorSpace::CreateDeviceRGB(), c.argb, c.width});
        const GState& gs = *builder.GetImpl().GetGState();
        EXPECT_EQ(c.mode, gs.GetTextRenderMode()) << c.argb << " " << c.width;
        EXPECT_EQ(c.width, gs.GetLineWidth());
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
