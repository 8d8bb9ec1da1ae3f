// Text-line editing: splitting text read from content at break markers, fresh characters, their
// placement on lines and in the page's tree, and line breaks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Morvat/mvd/MvtFont.h"
#include "Morvat/mvd/iptextedit.h"
#include "Morvat/mvd/iptextline.h"
#include "Tests/Morvatmvd/EngineFixture.h"

namespace qel {
namespace {

class TextEdits : public testing::EngineFixture {
protected:
    // A text object of the codes, each glyph 5 units wide from x 10 on the baseline 700.
    IPVisText* Run(const std::vector<std::uint16_t>& codes) {
        auto* text = reinterpret_cast<IPVisText*>(Make(IPVIS_TEXT));
        const std::size_t size = sizeof(IPString) + sizeof(IPGlyph) * codes.size();
        auto* glyphs =
            static_cast<IPString*>(mvtChainAlloc(m_page->chain, size, "TextEditTest", 1));
        std::memset(glyphs, 0, size);
        glyphs->inChain = 1;
        glyphs->count = glyphs->capacity = std::uint32_t(codes.size());
        for (std::size_t i = 0; i < codes.size(); ++i) {
            IPGlyph& g = ipstringGlyphs(glyphs)[i];
            g.code = g.code2 = codes[i];
            g.x0 = 10 + 5 * float(i);
            g.x1 = g.x0 + 5;
            g.y0 = g.y1 = 700;
        }
        text->glyphs = glyphs;
        const MvtRect r{710, 10, 698, 10 + 5 * float(codes.size())};
        quadFromRect(&text->vis.quad, &r);
        quadBounds(&text->vis.bounds, &text->vis.quad);
        ipPageAppendObject(m_page, &text->vis);
        return text;
    }
    std::vector<std::vector<std::uint16_t>> Texts() {
        std::vector<std::vector<std::uint16_t>> out;
        for (IPVis* o = m_page->root.firstChild; o; o = ipVisNextInOrder(o)) {
            auto* text = reinterpret_cast<IPVisText*>(o);
            std::vector<std::uint16_t> codes;
            for (std::uint32_t i = 0; i < text->glyphs->count; ++i) {
                codes.push_back(ipstringGlyphs(text->glyphs)[i].code);
            }
            out.push_back(codes);
        }
        return out;
    }
};

TEST_F(TextEdits, SplitAtTheEndsChangesNothing) {
    IPVisText* text = Run({'a', 'b'});
    EXPECT_EQ(0, ipTextSplit(m_page, text, 0));
    EXPECT_EQ(0, ipTextSplit(m_page, text, 2));
    EXPECT_EQ(0, ipTextSplit(m_page, text, -1));
    EXPECT_EQ((std::vector<std::vector<std::uint16_t>>{{'a', 'b'}}), Texts());
}

TEST_F(TextEdits, SplitMovesTheOutlines) {
    IPVisText* text = Run({'a', 'b', 'c'});
    ASSERT_EQ(0, ipTextSplit(m_page, text, 1));
    EXPECT_EQ((std::vector<std::vector<std::uint16_t>>{{'a'}, {'b', 'c'}}), Texts());
    auto* copy = reinterpret_cast<IPVisText*>(text->vis.next);
    EXPECT_FLOAT_EQ(15, text->vis.bounds.right);
    EXPECT_FLOAT_EQ(15, copy->vis.bounds.left);
    EXPECT_FLOAT_EQ(25, copy->vis.bounds.right);
    EXPECT_FLOAT_EQ(15, copy->matrix.e);
    EXPECT_FLOAT_EQ(700, copy->matrix.f);
    EXPECT_EQ(&copy->vis, ipPageGetTail(m_page));
}

TEST_F(TextEdits, MarkersSplitRunsAndAreSpentAtTheirEnds) {
    Run({'a', kIPBreakMarker, 'b', kIPBreakMarker, 'c'});
    Run({kIPBreakMarker, 'd'});
    Run({'e', kIPBreakMarker});
    ASSERT_EQ(0, ipTextSplitAtMarkers(m_page));
    EXPECT_EQ((std::vector<std::vector<std::uint16_t>>{
                  {'a'}, {'b'}, {'c'}, {kIPSpentBreak, 'd'}, {'e', kIPSpentBreak}}),
              Texts());
}

}  // namespace
}  // namespace qel
