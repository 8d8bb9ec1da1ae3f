// Text-line editing: splitting text read from content at break markers, fresh characters, their
// placement on lines and in the page's tree, and line breaks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Morvat/mvd/MvtFont.h"
#include "Morvat/mvd/ipgroup.h"
#include "Morvat/mvd/iptextedit.h"
#include "Morvat/mvd/iptextline.h"
#include "Morvat/mvd/mvd.h"
#include "Tests/Morvatmvd/EngineFixture.h"

namespace qel {
namespace {

// Builds text in two ways and edits it. Runs with several glyphs are laid on the page as if read
// from content, then split by index or at break markers, and the page's objects are read back in
// order. The later fixtures start from an empty line in a galley and insert characters and marks
// one at a time, which must keep the line's array, the galley's children and the pen position in
// step.
class TextEdits : public testing::EngineFixture {
protected:
    // A text object of the codes, each glyph 5 units wide from x 10 on the baseline 700.
    IPVisText* Run(const std::vector<std::uint16_t>& codes) {
        auto* text = reinterpret_cast<IPVisText*>(Make(IPVIS_TEXT));
        // Header and glyphs share one block, with the glyph array reached through ipstringGlyphs,
        // so the size has to cover both.
        const std::size_t size = sizeof(IPString) + sizeof(IPGlyph) * codes.size();
        auto* glyphs =
            static_cast<IPString*>(mvtChainAlloc(m_page->chain, size, "TextEditTest", 1));
        // Clears the fields that are not set below, so that the run does not depend on what the
        // memory held.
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
        // The order is top, left, bottom, right. Three codes give a right edge of 10 + 5 * 3 = 25.
        const MvtRect r{710, 10, 698, 10 + 5 * float(codes.size())};
        quadFromRect(&text->vis.quad, &r);
        // The bounds are computed from the quad, so the quad has to be filled first.
        quadBounds(&text->vis.bounds, &text->vis.quad);
        ipPageAppendObject(m_page, &text->vis);
        return text;
    }
    // Walks the page in order and casts what it meets to a text object without looking at its
    // kind, so it suits only pages that hold nothing but runs with a glyph string.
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
    // Index 0, the glyph count and a negative index would leave one side without glyphs. They
    // count as success, not as an error, and no empty object appears.
    EXPECT_EQ(0, ipTextSplit(m_page, text, 0));
    EXPECT_EQ(0, ipTextSplit(m_page, text, 2));
    EXPECT_EQ(0, ipTextSplit(m_page, text, -1));
    EXPECT_EQ((std::vector<std::vector<std::uint16_t>>{{'a', 'b'}}), Texts());
}

TEST_F(TextEdits, SplitMovesTheOutlines) {
    IPVisText* text = Run({'a', 'b', 'c'});
    // The glyph at the index goes to the new object. The old one shrinks to 10..15, the copy
    // covers 15..25 and its matrix origin is the start of b at 15, 700.
    ASSERT_EQ(0, ipTextSplit(m_page, text, 1));
    EXPECT_EQ((std::vector<std::vector<std::uint16_t>>{{'a'}, {'b', 'c'}}), Texts());
    auto* copy = reinterpret_cast<IPVisText*>(text->vis.next);
    EXPECT_FLOAT_EQ(15, text->vis.bounds.right);
    EXPECT_FLOAT_EQ(15, copy->vis.bounds.left);
    EXPECT_FLOAT_EQ(25, copy->vis.bounds.right);
    EXPECT_FLOAT_EQ(15, copy->matrix.e);
    EXPECT_FLOAT_EQ(700, copy->matrix.f);
    // The copy follows the last object of the page, so the page's tail has to move on to it;
    // otherwise later appends would start from the wrong object.
    EXPECT_EQ(&copy->vis, ipPageGetTail(m_page));
}

TEST_F(TextEdits, MarkersSplitRunsAndAreSpentAtTheirEnds) {
    // Markers with text on both sides split the run and disappear, so five glyphs become three
    // objects of one glyph.
    Run({'a', kIPBreakMarker, 'b', kIPBreakMarker, 'c'});
    // A marker at the start or end has nothing to split off. It stays in the run as kIPSpentBreak,
    // so that it is not taken for an open break again.
    Run({kIPBreakMarker, 'd'});
    Run({'e', kIPBreakMarker});
    ASSERT_EQ(0, ipTextSplitAtMarkers(m_page));
    EXPECT_EQ((std::vector<std::vector<std::uint16_t>>{
                  {'a'}, {'b'}, {'c'}, {kIPSpentBreak, 'd'}, {'e', kIPSpentBreak}}),
              Texts());
}

class TextInsertion : public testing::EngineFixture {
protected:
    // The line is a member of the fixture and not part of the page's memory, so its character
    // store is released here, before the base class takes the document down. A test that inserts
    // nothing passes a null store.
    void TearDown() override {
        mvtBufferFree(m_line.charStore);
        testing::EngineFixture::TearDown();
    }
    // Line and galley have to point at each other before the first insertion: an empty line has no
    // neighbouring character that could tell where a new one goes in the tree. The origin 72, 700
    // is where typed text starts.
    IPTextLine* EmptyLineOfGalley() {
        m_galley = MakeGroup(IPGROUP_GALLEY);
        ipPageAppendObject(m_page, &m_galley->vis);
        m_line.page = m_page;
        m_line.galley = m_galley;
        m_line.origin = MvtPoint{72, 700};
        m_galley->firstLine = &m_line;
        return &m_line;
    }
    IPTextLine m_line{};
    IPVisGroup* m_galley = nullptr;
};

TEST_F(TextInsertion, FreshCharactersAndMarkers) {
    IPVisText* letter = ipPageNewChar(m_page, 'x', nullptr, nullptr, 10, 5, 6);
    ASSERT_NE(nullptr, letter);
    EXPECT_FLOAT_EQ(10, letter->renderSize);
    EXPECT_FLOAT_EQ(100, letter->horizontalScaling);
    EXPECT_FLOAT_EQ(5, letter->matrix.e);
    EXPECT_EQ(IP_COLOUR_GRAY, ipColourRefGet(&letter->fill)->family);
    // Equal colours are interned once, so fill and stroke of a fresh character share the same gray
    // record.
    EXPECT_EQ(letter->fill.shared, letter->stroke.shared);
    IPVisText* end = ipPageNewChar(m_page, kIPMarkParagraphEnd, nullptr, nullptr, 10, 5, 6);
    ASSERT_NE(nullptr, end);
    EXPECT_EQ(1, ipCharIsMarkerCode(end, kIPMarkParagraphEnd));
    // Marks carry the document's placeholder font instead of a text font.
    EXPECT_EQ(end->font, ipDocPlaceholderFont(m_doc));
}

TEST_F(TextInsertion, FirstCharacterOfAnEmptyGalleyBecomesItsFirstChild) {
    IPTextLine* line = EmptyLineOfGalley();
    IPVisText* c = ipPageNewChar(m_page, 'a', nullptr, nullptr, 12, 72, 700);
    ASSERT_EQ(0, ipTLInsertObject(line, 0, c));
    EXPECT_EQ(&c->vis, m_galley->firstChild);
    EXPECT_EQ(1, line->count);
    EXPECT_EQ(1, line->dirty);
    // The position 0, 0 is only provisional, as the insertion moves the character to the pen.
    IPVisText* d = ipPageNewChar(m_page, 'b', nullptr, nullptr, 12, 0, 0);
    ASSERT_EQ(0, ipTLInsertObject(line, 1, d));
    // Order in the tree follows order in the line.
    EXPECT_EQ(&d->vis, c->vis.next);
    EXPECT_GT(d->matrix.e, c->matrix.e - 0.001f);  // at the pen after c
    EXPECT_FLOAT_EQ(700, d->matrix.f);
}

TEST_F(TextInsertion, BreaksEndTheLine) {
    IPTextLine* line = EmptyLineOfGalley();
    ASSERT_EQ(0, ipTLInsertBreak(line, kIPMarkLineBreak));
    ASSERT_EQ(1, line->count);
    // Goes in at index 0, so the break stays last: the line is now a, line break.
    ASSERT_EQ(0,
              ipTLInsertObject(line, 0, ipPageNewChar(m_page, 'a', nullptr, nullptr, 12, 72, 700)));
    // A paragraph end goes before a trailing line break... and a second end turns the marker.
    ASSERT_EQ(0, ipTLInsertBreak(line, kIPMarkParagraph));
    // The count stays at 2 because the paragraph mark takes the place of the line break at index
    // 1.
    EXPECT_EQ(2, line->count);
    EXPECT_EQ(kIPMarkParagraph, ipCharGlyphCode(line->chars[1], 0));
    ASSERT_EQ(0, ipTLInsertBreak(line, kIPMarkParagraphEnd));
    EXPECT_EQ(2, line->count);
    EXPECT_EQ(1, ipTLEndsParagraph(line));
    // A line break may not follow the paragraph end, so it is put before it: a, line break,
    // paragraph end.
    ASSERT_EQ(0, ipTLInsertBreak(line, kIPMarkLineBreak));
    EXPECT_EQ(3, line->count);
    EXPECT_EQ(kIPMarkLineBreak, ipCharGlyphCode(line->chars[1], 0));
    EXPECT_EQ(1, ipTLEndsParagraph(line));
}

// Starts from a line that already holds a, a space and b at size 12, without a text font, so that
// insertions have text on either side to take their cue from.
class CharacterInsertion : public TextInsertion {
protected:
    void SetUp() override {
        TextInsertion::SetUp();
        EmptyLineOfGalley();
        for (const char* c = "a b"; *c; ++c) {
            ASSERT_EQ(0, ipTLInsertObject(&m_line, m_line.count,
                                          ipPageNewChar(m_page, *c, nullptr, nullptr, 12, 0, 0)));
        }
    }
    void TearDown() override {
        // The switch is global and outlives the document, so a test that turns it on would change
        // the quotes of later tests.
        ipGlobalSetSwitch(IP_SWITCH_SMART_QUOTES, 0);
        TextInsertion::TearDown();
    }
    std::vector<std::int32_t> Unicodes() {
        std::vector<std::int32_t> out;
        for (std::int32_t i = 0; i < m_line.count; ++i) {
            out.push_back(ipCharGlyphCode(m_line.chars[i], 0));
        }
        return out;
    }
};

TEST_F(CharacterInsertion, SmartQuotesFollowTheTextBefore) {
    ipGlobalSetSwitch(IP_SWITCH_SMART_QUOTES, 1);
    // Inserting at 2 before inserting at 1 keeps the first index valid. The quote after the space
    // opens (8220) and the one after the letter closes (8221).
    ASSERT_EQ(0, ipTLInsertChar(&m_line, 2, 34, nullptr, 0, nullptr, nullptr));  // after a space
    ASSERT_EQ(0, ipTLInsertChar(&m_line, 1, 34, nullptr, 0, nullptr, nullptr));  // after a letter
    EXPECT_EQ((std::vector<std::int32_t>{'a', 8221, ' ', 8220, 'b'}), Unicodes());
    // Index 4 is now b. After right-to-left text the quote is left straight.
    m_line.chars[4]->rightToLeft = 1;
    ASSERT_EQ(0, ipTLInsertChar(&m_line, 5, 34, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(34, ipCharGlyphCode(m_line.chars[5], 0));
    EXPECT_EQ(1, ipCharIsUnicodeText(m_line.chars[5]));  // no font shows it
}

TEST_F(CharacterInsertion, WithoutAFontThatShowsIt) {
    // The counter is global and may already have a value, so only its increase is compared.
    const std::int32_t inserted = ipGlobalCharInsertCount();
    ASSERT_EQ(0, ipTLInsertChar(&m_line, 3, 32, nullptr, 0, nullptr, nullptr));
    ASSERT_EQ(0, ipTLInsertChar(&m_line, 4, 0xFB01, nullptr, 0, nullptr, nullptr));  // fi
    // The space is stored as 0xE501 and the ligature is broken up into f and i. That makes three
    // characters from two calls, which is also what the counter shows.
    EXPECT_EQ((std::vector<std::int32_t>{'a', ' ', 'b', 0xE501, 'f', 'i'}), Unicodes());
    EXPECT_EQ(inserted + 3, ipGlobalCharInsertCount());
}

TEST_F(CharacterInsertion, FillAndStrokeGiveModeTwo) {
    IPColour fill;
    IPColour stroke;
    ipColourReset(&fill);
    ipColourReset(&stroke);
    // Two different values, so that fill and stroke cannot be swapped unnoticed.
    fill.components[0] = 0.5f;
    stroke.components[0] = 0.25f;
    ASSERT_EQ(0, ipTLInsertChar(&m_line, 3, 'c', nullptr, 0, &fill, &stroke));
    IPVisText* c = m_line.chars[3];
    EXPECT_EQ(2, c->render & 0x0F);
    EXPECT_FLOAT_EQ(0.5f, ipColourRefGet(&c->fill)->components[0]);
    EXPECT_FLOAT_EQ(0.25f, ipColourRefGet(&c->stroke)->components[0]);
    ASSERT_EQ(0, ipTLInsertChar(&m_line, 4, 'd', nullptr, 18, nullptr, nullptr));
    EXPECT_FLOAT_EQ(18, m_line.chars[4]->renderSize);
    EXPECT_FLOAT_EQ(18, m_line.chars[4]->baseSize);
    // A negative index is ignored without an error: the count remains 3 + 2 = 5.
    EXPECT_EQ(0, ipTLInsertChar(&m_line, -1, 'e', nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(5, m_line.count);
}

TEST_F(CharacterInsertion, FontAndSizeInForce) {
    float size = 0;
    m_line.chars[2]->renderSize = 9;
    // The character before the position decides, here b with its changed size 9. The size is given
    // even though there is no font to return.
    EXPECT_EQ(nullptr, ipTLFontAt(&m_line, 3, nullptr, &size));
    EXPECT_FLOAT_EQ(9, size);
    // With a range, the position after its end decides.
    IPTextRange range{m_galley, m_line.chars[0], m_line.chars[0], 1};
    // The range ends after a, so the size is 12 and not the 9 of b; the line and index arguments
    // are not needed.
    EXPECT_EQ(nullptr, ipTLFontAt(nullptr, 0, &range, &size));
    EXPECT_FLOAT_EQ(12, size);
    PDF::MvtFont* placeholder = ipDocPlaceholderFont(m_doc);
    EXPECT_EQ(placeholder, ipTLFindFontForChar(&m_line, 1, placeholder, 'a'));
    EXPECT_EQ(nullptr, ipTLFindFontForChar(&m_line, 1, nullptr, 'a'));
    // A paragraph end stops the search: the line's paragraph style decides, here none.
    ASSERT_EQ(0, ipTLInsertBreak(&m_line, kIPMarkParagraphEnd));
    IPTextLine next{};
    next.page = m_page;
    ipTLLink(&m_line, &next);
    EXPECT_EQ(nullptr, ipTLFontAt(&next, 0, nullptr, &size));
    EXPECT_FLOAT_EQ(0, size);
    // next is a local variable while m_line lives until TearDown, so the link must not survive the
    // test.
    m_line.next = nullptr;
}

TEST_F(CharacterInsertion, ReferenceCharacters) {
    IPVisText* first = nullptr;
    // The character before the position is the template, and first is left alone. At position 0
    // there is none before, so the line's first character serves and is reported through first as
    // well.
    EXPECT_EQ(m_line.chars[2], ipTLReferenceChar(&m_line, 3, &first));
    EXPECT_EQ(nullptr, first);
    EXPECT_EQ(m_line.chars[0], ipTLReferenceChar(&m_line, 0, &first));
    EXPECT_EQ(m_line.chars[0], first);
    // A tab before the position is the template at once.
    ASSERT_EQ(0, ipTLInsertBreak(&m_line, kIPMarkTab));
    EXPECT_EQ(m_line.chars[3], ipTLReferenceChar(&m_line, 4, &first));
    EXPECT_EQ(1, ipCharIsTab(m_line.chars[3]));
}

TEST_F(TextInsertion, TypedCharacterOfTheOnlyEmptyLineIsTheGalleysFirstChild) {
    IPTextLine* line = EmptyLineOfGalley();
    // No character is there to supply a position, so the line's origin is used.
    ASSERT_EQ(0, ipTLInsertChar(line, 0, 'q', nullptr, 0, nullptr, nullptr));
    ASSERT_EQ(1, line->count);
    EXPECT_EQ(&line->chars[0]->vis, m_galley->firstChild);
    EXPECT_FLOAT_EQ(72, line->chars[0]->matrix.e);
    EXPECT_FLOAT_EQ(700, line->chars[0]->matrix.f);
}

}  // namespace
}  // namespace qel
