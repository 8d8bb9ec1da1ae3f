// Text lines: character access, stepping across lines, line layout, the largest size and the
// leading between lines, paragraph styles and the galley edit counter.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Morvat/global/mvtError.h"
#include "Morvat/mvd/MvtFont.h"
#include "Morvat/mvd/ipbinding.h"
#include "Morvat/mvd/ipgroup.h"
#include "Morvat/mvd/ipobj.h"
#include "Morvat/mvd/ipstyle.h"
#include "Morvat/mvd/iptextline.h"
#include "Morvat/mvd/ipvis.h"
#include "PDF/PDFDoc.h"
#include "SDF/Obj.h"
#include "Tests/Morvatmvd/EngineFixture.h"

namespace qel {
namespace {

// Builds lines of one-glyph characters with round measurements and checks what the line functions
// derive from them. Characters and line records come from the page's memory, while a line's
// character store is a separate buffer the fixture must free. Tests link lines into chains,
// sometimes across galleys, and then step, lay out, style, unlink or resolve ranges along them.
// Paragraph ends are characters too, so many results depend on which character closes a line.
class TextLines : public testing::EngineFixture {
protected:
    // A one-glyph character whose code is its Unicode value, its box the em square of the size
    // from 0.2 em below the baseline.
    IPVisText* Char(std::uint16_t code, float x, float y, float size = 12) {
        auto* c = reinterpret_cast<IPVisText*>(Make(IPVIS_TEXT));
        auto* glyphs = static_cast<IPString*>(
            mvtChainAlloc(m_page->chain, sizeof(IPString) + sizeof(IPGlyph), "TextLineTest", 1));
        // Flags, links, style and store pointers that no test sets must read as zero.
        std::memset(glyphs, 0, sizeof(IPString) + sizeof(IPGlyph));
        glyphs->inChain = 1;
        glyphs->count = glyphs->capacity = 1;
        IPGlyph& g = ipstringGlyphs(glyphs)[0];
        g.code = g.code2 = code;
        g.x0 = x;
        g.y0 = y;
        // The glyph is half an em wide, 6 units at the default size 12.
        g.x1 = x + size / 2;
        g.y1 = y;
        c->glyphs = glyphs;
        c->renderSize = size;
        c->fontSize = size;
        c->matrix = IPMatrix{size, 0, 0, size, x, y};
        // Top, left, bottom, right. At size 12 on baseline 700 the box runs from 697.6 to 709.6,
        // the numbers the layout tests rely on.
        const MvtRect r{y + 0.8f * size, x, y - 0.2f * size, x + size / 2};
        quadFromRect(&c->vis.quad, &r);
        quadBounds(&c->vis.bounds, &c->vis.quad);
        return c;
    }
    // An empty text makes a line without a character store, since the store only comes with the
    // first insertion. Some tests below depend on that difference.
    IPTextLine* Line(const char* text, float y, float size = 12) {
        auto* line = static_cast<IPTextLine*>(
            mvtChainAlloc(m_page->chain, sizeof(IPTextLine), "TextLineTest", 2));
        std::memset(line, 0, sizeof(IPTextLine));
        line->page = m_page;
        line->baselineY = y;
        for (std::size_t i = 0; text[i]; ++i) {
            // The step of 6 matches the glyph width at size 12, so characters touch there. At size
            // 10 they leave gaps and at 20 they overlap.
            EXPECT_EQ(0, ipTLArrayInsert(
                             line, line->count,
                             Char(static_cast<std::uint8_t>(text[i]), 10 + 6 * float(i), y, size)));
        }
        return line;
    }
    void TearDown() override {
        // The stores have to go while the line records can still be read, that is, before the base
        // class releases the page's memory.
        for (IPTextLine* line : m_lines) {
            mvtBufferFree(line->charStore);
        }
        testing::EngineFixture::TearDown();
    }
    // Registers the line for TearDown. A line that gets characters without passing through here
    // would leak its store.
    IPTextLine* Keep(IPTextLine* line) {
        m_lines.push_back(line);
        return line;
    }
    std::vector<IPTextLine*> m_lines;
};

TEST_F(TextLines, CharacterAccess) {
    IPTextLine* line = Keep(Line("ab", 700));
    // An index past the end is clamped to the last character, whereas a negative one is a range
    // error.
    EXPECT_EQ(line->chars[1], ipTLGetChar(line, 5));
    // Clears earlier errors, so that the code and message checked next come from the call with -1.
    mvtClearError();
    EXPECT_EQ(nullptr, ipTLGetChar(line, -1));
    EXPECT_EQ(MVT_ERR_RANGE, mvtGetError());
    EXPECT_STREQ("ipTLGetChar", mvtCurrentErrorRecord()->message);
    IPTextLine* empty = Keep(Line("", 700));
    EXPECT_EQ(nullptr, ipTLGetChar(empty, 0));
    EXPECT_EQ('a', ipTLGetUnicode(line, 0));
    // Unlike ipTLGetChar, this does not clamp: past the end there is no code, hence 0.
    EXPECT_EQ(0, ipTLGetUnicode(line, 2));
    // A glyph without a code reads as 0xE501 and not as 0, which would look like the end of the
    // line.
    ipstringGlyphs(line->chars[1]->glyphs)[0].code = 0;
    EXPECT_EQ(0xE501, ipTLGetUnicode(line, 1));
}

TEST_F(TextLines, SteppingAcrossLines) {
    IPTextLine* a = Keep(Line("ab", 700));
    IPTextLine* empty = Keep(Line("", 686));
    IPTextLine* c = Keep(Line("c", 672));
    ipTLLink(a, empty);
    ipTLLink(empty, c);
    IPTextLine* line = nullptr;
    std::int32_t index = -1;
    // The empty line between is skipped, so the step from c lands on b, the last character of the
    // first line.
    ipTLStepBack(&line, &index, c, 0);
    EXPECT_EQ(a, line);
    EXPECT_EQ(1, index);
    ipTLStepForward(&line, &index, a, 1);
    EXPECT_EQ(c, line);
    EXPECT_EQ(0, index);
    ipTLStepForward(&line, &index, c, 0);
    // Running off either end of the chain is reported by a null line, so callers have to test the
    // line before using the index.
    EXPECT_EQ(nullptr, line);
    ipTLStepBack(&line, &index, a, 0);
    EXPECT_EQ(nullptr, line);
    ipTLStepBack(&line, &index, a, 9);  // past the end: the insertion point at the end
    EXPECT_EQ(a, line);
    EXPECT_EQ(2, index);
    // This flag hides c from the visible stepping. From b nothing visible is left and the result
    // is null, although plain stepping would find c.
    c->chars[0]->textFlags |= 1u << 11;
    ipTLStepForwardVisible(&line, &index, a, 0);
    EXPECT_EQ(a, line);
    EXPECT_EQ(1, index);
    ipTLStepForwardVisible(&line, &index, a, 1);
    EXPECT_EQ(nullptr, line);
    EXPECT_EQ(a, ipTLFirstLine(c));
}

TEST_F(TextLines, EmptyLineLayout) {
    IPTextLine* line = Keep(Line("", 700));
    line->emptyX = 50;
    // With no character to measure, the size falls back to 12: the bottom is 700 - 0.2 * 12 =
    // 697.6 and the height 1.2 * 12 = 14.4. Left and right both come from emptyX, so the box has
    // no width.
    ipTLLayout(line);
    EXPECT_FLOAT_EQ(12, line->maxSize);
    EXPECT_FLOAT_EQ(697.6f, line->box.bottom);
    EXPECT_NEAR(14.4f, line->box.top - line->box.bottom, 1e-3);
    EXPECT_FLOAT_EQ(50, line->box.left);
    EXPECT_FLOAT_EQ(50, line->box.right);
}

TEST_F(TextLines, TrailingBlanksWidenOnlyTheFullBox) {
    IPTextLine* line = Keep(Line("ab  ", 700));
    // Makes the last blank 0xE501, so that both codes are tested as blanks.
    ipstringGlyphs(line->chars[3]->glyphs)[0].code = 0xE501;
    ipTLLayout(line);
    EXPECT_FLOAT_EQ(22, line->box.right);  // b ends at 16 + 6
    // Four characters of 6 units from x 10 end at 34.
    EXPECT_FLOAT_EQ(34, line->fullBox.right);
    // The bottom goes down by a tenth of the height.
    EXPECT_FLOAT_EQ(697.6f - 1.2f, line->box.bottom);
    // The extent counts the trailing blanks as well, like the full box and unlike the box.
    EXPECT_FLOAT_EQ(34, line->extent.right);
}

TEST_F(TextLines, LeadingModes) {
    IPTextLine* first = Keep(Line("ab", 700));
    IPTextLine* second = Keep(Line("cd", 686));
    ipTLLayout(first);
    const char* mode = nullptr;
    // The expected value is simply 14 / 12, about 1.167: the distance of the baselines divided by
    // the size. With a uniform size the leading is a factor and the mode "Auto".
    EXPECT_FLOAT_EQ(1.2f * (14 / 12.0f / 1.2f), ipTLLeading(first, second, &mode));
    EXPECT_STREQ("Auto", mode);
    // Only the first line was laid out above, so the second got its size during the leading call.
    EXPECT_FLOAT_EQ(12, second->maxSize);

    // Mixed sizes leave no single size to relate the distance to, so the distance of 14 itself is
    // returned as "Exactly".
    second->chars[1]->renderSize = 9;
    EXPECT_FLOAT_EQ(14, ipTLLeading(first, second, &mode));
    EXPECT_STREQ("Exactly", mode);

    IPTextLine* close = Keep(Line("ef", 699));
    // Baselines one unit apart would give a factor of about 0.08, so the default 1.2 takes its
    // place.
    EXPECT_FLOAT_EQ(1.2f, ipTLLeading(first, close, &mode));
    EXPECT_STREQ("Auto", mode);
}

TEST_F(TextLines, LargestSizeAndDominantBaseline) {
    IPTextLine* first = Keep(Line("ab", 700, 10));
    IPTextLine* spaces = Keep(Line("  ", 686, 20));
    ipTLLink(first, spaces);
    // One line now holds sizes 10 and 14, and the larger one counts.
    first->chars[1]->renderSize = 14;
    EXPECT_FLOAT_EQ(14, ipTLMaxFontSize(first));
    EXPECT_FLOAT_EQ(14, ipTLMaxFontSize(spaces));  // spaces give no size: the line before
    IPTextLine* mixed = Keep(Line("abcd", 700));
    ipstringGlyphs(mixed->chars[0]->glyphs)[0].y0 = 720;  // raised
    // Three of four characters sit on 700, so the answer is the index of the first of them, 1, and
    // not the raised character at 0.
    EXPECT_EQ(1, ipTLDominantBaseline(mixed->chars, mixed->count, 0));
    EXPECT_EQ(0, ipTLDominantBaseline(first->chars, first->count, 0));
}

TEST_F(TextLines, ParagraphStylesAndNumbers) {
    ASSERT_EQ(0, ipBindingCreate(m_doc, new PDF::PDFDoc()));
    IPTextLine* line = Keep(Line("a", 700));
    EXPECT_EQ(nullptr, ipTLGetParagraphStyle(line, nullptr));
    // The arguments are code 10, x 20 and y 700. Together with the placeholder font set below, the
    // code is a paragraph end instead of a text character.
    IPVisText* end = Char(10, 20, 700);
    PDF::MvtFont placeholder(nullptr);
    end->font = &placeholder;
    SDF::Obj* shared = ipDocFindOrMakeParaStyle(m_doc, nullptr, nullptr, 12);
    end->vis.style = shared;
    ASSERT_EQ(0, ipTLArrayInsert(line, 1, end));
    EXPECT_EQ(1, ipTLEndsParagraph(line));
    IPVisText* mark = nullptr;
    EXPECT_EQ(shared, ipTLGetParagraphStyle(line, &mark));
    EXPECT_EQ(end, mark);
    EXPECT_FLOAT_EQ(1.2f, ipTLGetParagraphNumber(line, "Leading"));
    // Cleared so that the layout request seen later can only come from changing the number.
    line->needsLayout = 0;
    ipTLSetParagraphNumber(line, "Leading", 1.23456f);
    // The shared style stays; the paragraph gets a private one.
    EXPECT_FLOAT_EQ(1.2f, ipStyleGetNumber(shared, "Leading"));
    EXPECT_NE(shared, end->vis.style);
    // Numbers are stored with three decimals, 1.23456 becoming 1.235.
    EXPECT_FLOAT_EQ(1.235f, ipTLGetParagraphNumber(line, "Leading"));
    EXPECT_EQ(1, line->needsLayout);
    ipTLSetParagraphName(line, "LeadingMode", "Exactly");
    EXPECT_STREQ("Exactly", ipPdfGetName(ipStyleLookup(end->vis.style, "LeadingMode", nullptr)));
    IPColour* fill = nullptr;
    IPColour* stroke = nullptr;
    ipTLGetParagraphColours(line, &fill, &stroke);
    ASSERT_NE(nullptr, fill);
    EXPECT_EQ(IP_COLOUR_GRAY, fill->family);
    EXPECT_EQ(nullptr, stroke);
    ipTLResetMarkers(line);
    // Mode 3 draws neither fill nor stroke, which keeps marks invisible.
    EXPECT_EQ(3, end->render & 0x0F);
    // The font is a local variable and ends before the page that holds the character, so the
    // pointer is taken away first.
    end->font = nullptr;
}

TEST_F(TextLines, ParagraphsAcrossLines) {
    ASSERT_EQ(0, ipBindingCreate(m_doc, new PDF::PDFDoc()));
    IPTextLine* a = Keep(Line("a", 700));
    IPTextLine* b = Keep(Line("b", 686));
    IPTextLine* empty = Keep(Line("", 672));
    IPTextLine* c = Keep(Line("c", 658));
    ipTLLink(a, b);
    ipTLLink(b, empty);
    ipTLLink(empty, c);
    IPVisText* end = Char(10, 20, 686);
    PDF::MvtFont placeholder(nullptr);
    end->font = &placeholder;
    end->vis.style = ipDocFindOrMakeParaStyle(m_doc, nullptr, nullptr, 12);
    ASSERT_EQ(0, ipTLArrayInsert(b, 1, end));
    EXPECT_EQ(a, ipTLParagraphStart(b));
    // The lines form two paragraphs, a with b, and the empty line with c. An empty line is not
    // taken as a start, so the second paragraph begins at c, even when asked from the empty line.
    EXPECT_EQ(c, ipTLNextParagraph(a));
    EXPECT_EQ(c, ipTLParagraphStart(empty));
    EXPECT_EQ(nullptr, ipTLNextParagraph(c));
    // A changed paragraph number lays out the paragraph's first line and the next paragraph's.
    for (IPTextLine* l : {a, b, empty, c}) {
        // Cleared first, so that the flags show exactly which lines the change touches.
        l->needsLayout = 0;
    }
    // Called on b but stored in the style of the paragraph's end mark. Both a and c need a new
    // layout, while the empty line between them is left out.
    ipTLSetParagraphNumber(b, "Leading", 2);
    EXPECT_EQ(1, a->needsLayout);
    EXPECT_EQ(0, empty->needsLayout);
    EXPECT_EQ(1, c->needsLayout);
    c->needsLayout = 0;
    // EditCount has no bearing on the layout, so the next paragraph is not laid out again.
    ipTLSetParagraphNumber(b, "EditCount", 3);
    EXPECT_EQ(0, c->needsLayout);

    // Paragraph leading: none after a paragraph end; 1.2 "Auto" in a galley that fits its text.
    const char* mode = nullptr;
    // b closes its paragraph, so no leading within a paragraph applies to the line after it.
    EXPECT_FLOAT_EQ(0, ipTLParagraphLeading(b, empty, &mode));
    EXPECT_FLOAT_EQ(ipTLLeading(a, b, &mode), ipTLParagraphLeading(a, b, &mode));
    IPVisGroup* galley = MakeGroup(IPGROUP_GALLEY);
    galley->galleyId = 3;
    galley->firstLine = a;
    a->galley = galley;
    ipPdfPutInt(ipGalleyGetRecord(m_doc, galley), "DoStretch", 1);
    // The stretching galley overrides the measured distance: a and b are still 14 apart, which
    // would give about 1.167.
    EXPECT_FLOAT_EQ(1.2f, ipTLParagraphLeading(a, b, &mode));
    EXPECT_STREQ("Auto", mode);
    // The local font must not stay reachable from a character that lives on until TearDown.
    end->font = nullptr;
}

TEST_F(TextLines, NormalisingAChainWithoutCharactersGivesItAParagraph) {
    ASSERT_EQ(0, ipBindingCreate(m_doc, new PDF::PDFDoc()));
    SDF::Obj* shared = ipDocFindOrMakeParaStyle(m_doc, nullptr, nullptr, 12);
    IPTextLine* line = Keep(Line("", 700));
    std::int32_t index = 5;
    // No line of the chain has a character to settle on, so a paragraph end is inserted and the
    // index 5 is brought down to 0.
    ipTLNormalisePosition(&line, &index);
    EXPECT_EQ(0, index);
    ASSERT_EQ(1, line->count);
    EXPECT_EQ(1, ipTLEndsParagraph(line));
    SDF::Obj* style = ipTLGetParagraphStyle(line, nullptr);
    EXPECT_STREQ("PStyle1", ipPdfGetName(ipStyleLookup(style, "Name", nullptr)));
    // The paragraph may use the shared style itself or one derived from it; both satisfy the test.
    EXPECT_TRUE(style == shared || ipStyleGetParent(style) == shared);
}

TEST_F(TextLines, GalleyEditCounterCountsChangesOfThePage) {
    IPVisGroup* galley = MakeGroup(IPGROUP_GALLEY);
    ipGalleySetEditCounter(galley, m_page, -1);
    EXPECT_EQ(1, ipGalleyEditCounter(galley));
    EXPECT_EQ(1, m_page->modCount);
    // The same call again leaves the page's count at 1. Only the later call with 0 raises it to 2,
    // so the page is not marked as changed without need.
    ipGalleySetEditCounter(galley, m_page, -1);
    EXPECT_EQ(1, m_page->modCount);
    ipGalleySetEditCounter(galley, m_page, 0);
    EXPECT_EQ(2, m_page->modCount);
}

TEST_F(TextLines, PositionsAndFinding) {
    IPVisGroup* galley = MakeGroup(IPGROUP_GALLEY);
    IPTextLine* a = Keep(Line("ab", 700));
    IPTextLine* empty = Keep(Line("", 686));
    IPTextLine* c = Keep(Line("cd", 672));
    ipTLLink(a, empty);
    ipTLLink(empty, c);
    for (IPTextLine* l : {a, empty, c}) {
        l->galley = galley;
    }
    galley->firstLine = a;
    std::int32_t index = -1;
    // The search goes by the character object and not by its code, and reaches c across the empty
    // line.
    EXPECT_EQ(c, ipTLFindChar(galley, c->chars[1], &index));
    EXPECT_EQ(1, index);
    EXPECT_EQ(nullptr, ipTLFindChar(galley, Char('z', 0, 0), &index));
    IPTextLine* line = empty;
    index = 3;
    // A position on an empty line moves forward to the start of the next line with characters,
    // whatever the index was.
    ipTLNormalisePosition(&line, &index);
    EXPECT_EQ(c, line);
    EXPECT_EQ(0, index);
    line = a;
    index = 7;
    // On a filled line the index is clamped to the count, 2, which is the insertion point after b
    // and not a character.
    ipTLNormalisePosition(&line, &index);
    EXPECT_EQ(a, line);
    EXPECT_EQ(2, index);
    EXPECT_EQ(c, ipTLLastLineOfGalley(galley));
    EXPECT_EQ(c, ipTLLastFilledLineOfGalley(galley));
    // Without "Times New Roman" an empty line stays empty.
    EXPECT_EQ(0, ipTLEnsureParagraphEnd(empty));
    EXPECT_EQ(0, empty->count);
}

// An empty line gets its paragraph end in "Times New Roman" 12 when the document has the font,
// but a line without a character store stays as it is.
TEST_F(TextLines, AnEmptyLineWithACharacterStoreGetsItsParagraphEnd) {
    ASSERT_EQ(0, ipBindingCreate(m_doc, new PDF::PDFDoc()));
    SDF::Obj* dict = ipBindingDoc(m_doc)->CreateIndirectDict();
    dict->PutName("Type", "Font");
    dict->PutName("Subtype", "TrueType");
    dict->PutName("BaseFont", "Times New Roman");
    PDF::MvtFont times(dict);
    // Put at the head of the document's font list, in front of the fonts already there.
    times.next = m_doc->fonts;
    m_doc->fonts = &times;
    IPVisGroup* galley = MakeGroup(IPGROUP_GALLEY);
    IPTextLine* bare = Keep(Line("", 700));
    bare->galley = galley;
    galley->firstLine = bare;
    // The font is available, yet the line keeps its zero count because it has no store.
    EXPECT_EQ(0, ipTLEnsureParagraphEnd(bare));
    EXPECT_EQ(0, bare->count);
    EXPECT_EQ(nullptr, bare->charStore);

    IPTextLine* stored = Keep(Line("", 686));
    stored->galley = galley;
    // An empty store is the only relevant difference from the line above, and it lets the mark be
    // inserted.
    stored->charStore = mvtBufferCreateX("TextLineTest", 3);
    EXPECT_EQ(0, ipTLEnsureParagraphEnd(stored));
    ASSERT_EQ(1, stored->count);
    EXPECT_EQ(1, ipCharIsMarkerCode(stored->chars[0], kIPMarkParagraphEnd));
    EXPECT_FLOAT_EQ(12, stored->chars[0]->renderSize);
    // The galley had no children, so the mark also has to become the first one in the tree.
    EXPECT_EQ(&stored->chars[0]->vis, galley->firstChild);
    // The font on the stack leaves the list; the placeholder font the engine added before it
    // stays, for the document's release to free.
    for (PDF::MvtFont** link = &m_doc->fonts; *link != nullptr; link = &(*link)->next) {
        // link is the address of the pointer that leads to the font, so the same assignment works
        // at the head of the list and further down. Without it the document would later reach a
        // font that no longer exists.
        if (*link == &times) {
            *link = times.next;
            break;
        }
    }
}

TEST_F(TextLines, ClosingAParagraphAndUnlinkingAGalley) {
    ASSERT_EQ(0, ipBindingCreate(m_doc, new PDF::PDFDoc()));
    IPVisGroup* first = MakeGroup(IPGROUP_GALLEY);
    IPVisGroup* second = MakeGroup(IPGROUP_GALLEY);
    IPTextLine* a = Keep(Line("ab", 700));
    IPTextLine* b = Keep(Line("c", 686));
    a->galley = first;
    b->galley = second;
    first->firstLine = a;
    second->firstLine = b;
    // The chain of lines runs on from one galley into the other, so the last line of a galley need
    // not be the end of the text.
    ipTLLink(a, b);
    SDF::Obj* style = ipDocFindOrMakeParaStyle(m_doc, nullptr, nullptr, 12);
    ASSERT_EQ(0, ipTLSetParagraph(a, style));
    // The mark goes to the line and takes the style; the letter that ends the chain keeps its
    // code instead of becoming a paragraph end.
    EXPECT_EQ(3, a->count);
    // The chain goes on to b, so this is a kIPMarkParagraph; ipTLEndsParagraph is checked only for
    // the line that ends its chain.
    EXPECT_EQ(1, ipCharIsMarkerCode(a->chars[2], kIPMarkParagraph));
    EXPECT_EQ('c', ipCharGlyphCode(b->chars[0], 0));
    EXPECT_EQ(style, a->chars[2]->vis.style);
    EXPECT_EQ(style, ipTLGetParagraphStyle(a, nullptr));
    // A mark that ends the chain becomes its paragraph end.
    IPTextLine* alone = Keep(Line("de", 672));
    ASSERT_EQ(0, ipTLSetParagraph(alone, style));
    ASSERT_EQ(3, alone->count);
    EXPECT_EQ(1, ipCharIsMarkerCode(alone->chars[2], kIPMarkParagraphEnd));
    EXPECT_EQ(1, ipTLEndsParagraph(alone));

    // Returns the line that came before the galley, after cutting the link in both directions.
    EXPECT_EQ(a, ipTLUnlinkGalley(second));
    EXPECT_EQ(nullptr, a->next);
    EXPECT_EQ(nullptr, b->previous);
    EXPECT_EQ(1, second->unlinked);
    EXPECT_EQ(nullptr, ipTLUnlinkGalley(second));  // already unlinked
}

// On a page with galleys, a group that is unlinked takes the galleys inside it out of the chain
// of lines: the lines before and after them are linked, the one before closed as a paragraph.
TEST_F(TextLines, UnlinkingAGroupRelinksTheLinesAroundItsGalleys) {
    ASSERT_EQ(0, ipBindingCreate(m_doc, new PDF::PDFDoc()));
    IPVisGroup* galleys[3] = {MakeGroup(IPGROUP_GALLEY), MakeGroup(IPGROUP_GALLEY),
                              MakeGroup(IPGROUP_GALLEY)};
    IPTextLine* lines[3] = {Keep(Line("ab", 700)), Keep(Line("cd", 686)), Keep(Line("ef", 672))};
    for (std::int32_t i = 0; i < 3; ++i) {
        lines[i]->galley = galleys[i];
        galleys[i]->firstLine = lines[i];
        for (std::int32_t k = lines[i]->count - 1; k >= 0; --k) {
            // Inserting as first child from the last character back to the first leaves the
            // children in reading order.
            ipGroupInsertFirstChild(galleys[i], &lines[i]->chars[k]->vis);
        }
    }
    ipTLLink(lines[0], lines[1]);
    ipTLLink(lines[1], lines[2]);
    // The galleys are linked separately from their lines, and both chains have to be set up by
    // hand.
    galleys[0]->nextGalley = galleys[1];
    galleys[1]->nextGalley = galleys[2];
    // The middle galley lies in a clip group, between the other two.
    IPVisGroup* clip = MakeGroup(IPGROUP_CLIP);
    // The page will hold the clip group and not the galley itself, so unlinking has to search
    // inside the group to find it.
    ipGroupInsertFirstChild(clip, &galleys[1]->vis);
    for (IPVis* o : {&galleys[0]->vis, &clip->vis, &galleys[2]->vis}) {
        ipPageAppendObject(m_page, o);
    }

    // Without galleys the page keeps the chain as it is.
    ipVisUnlink(m_page, &clip->vis, 0);
    // m_page->galleys is still null, so the group left the tree but the chain of lines was not
    // touched.
    EXPECT_EQ(lines[1], lines[0]->next);
    EXPECT_EQ(0, galleys[1]->unlinked);
    // Puts the group back in its old place for the second try.
    ipVisInsertAfter(m_page, &galleys[0]->vis, &clip->vis);

    // Naming the first galley on the page is what turns on the repair of the chain.
    m_page->galleys = galleys[0];
    ipVisUnlink(m_page, &clip->vis, 0);
    // The lines on both sides now point at each other, and the removed line keeps no link in
    // either direction, so walking from it cannot lead back into the page.
    EXPECT_EQ(lines[2], lines[0]->next);
    EXPECT_EQ(lines[0], lines[2]->previous);
    EXPECT_EQ(nullptr, lines[1]->previous);
    EXPECT_EQ(nullptr, lines[1]->next);
    EXPECT_EQ(1, galleys[1]->unlinked);
    EXPECT_EQ(0, galleys[2]->unlinked);
    // The text of the removed galley no longer follows, so the line before it gets a paragraph end
    // of its own.
    EXPECT_EQ(1, ipTLEndsParagraph(lines[0]));
    EXPECT_EQ(&galleys[2]->vis, galleys[0]->vis.next);
    m_page->galleys = nullptr;  // the lines' arrays are the fixture's to free
}

TEST_F(TextLines, KeptCharactersMoveIntoTheirPage) {
    IPPage* other = ipPageCreate(m_doc, 1);
    ASSERT_NE(nullptr, other);
    IPPage* own = m_page;
    m_page = other;  // Char() takes the record from the other page's chain
    IPVisText* stranger = Char('s', 10, 700);
    // Restored before the line is made, so that the line and its letter come from the page under
    // test.
    m_page = own;
    IPTextLine* line = Keep(Line("a", 700));
    ASSERT_EQ(0, ipTLArrayInsert(line, 1, stranger));
    ipPageAppendObject(m_page, &line->chars[0]->vis);
    ipPageAppendObject(m_page, &stranger->vis);
    line->dirty = 0;
    // The stranger lives in the other page's memory and would go with it. It is replaced by a copy
    // in this page's chain, both in the line's array and in the tree.
    ASSERT_EQ(0, ipTLKeepChars(line));
    IPVisText* kept = line->chars[1];
    EXPECT_NE(stranger, kept);
    EXPECT_EQ(1, mvtChainIsLive(m_page->chain, kept));
    EXPECT_EQ(&kept->vis, line->chars[0]->vis.next);
    EXPECT_EQ('s', ipTLGetUnicode(line, 1));
    EXPECT_EQ(0, m_page->modCount);  // an unchanged page stays unchanged
    line->dirty = 1;
    // A dirty line is cleaned up while it is kept: the word spacing returns to 0 and the page
    // counts one change.
    line->chars[0]->wordSpacing = 3;
    ASSERT_EQ(0, ipTLKeepChars(line));
    EXPECT_EQ(1, m_page->modCount);
    EXPECT_FLOAT_EQ(0, line->chars[0]->wordSpacing);
}

TEST_F(TextLines, GlyphRunsAndBreakMarkerGlyphs) {
    IPVisText* c = Char('a', 10, 700);
    EXPECT_STREQ("", ipGlyphRunText(nullptr));
    // second is declared before first because the runs are linked by address, first leading to
    // second.
    IPGlyphRun second{nullptr, 5, 6, 1.5f, 0, 2, 0x12, 0x34};
    IPGlyphRun first{&second, 1, 2, 3, 4, 7, 0x56, 0x78};
    c->glyphRun = &first;
    std::int32_t left = -1;
    // The third argument tells how many steps were left over. Index 1 is found with 0 left; index
    // 4 passes the two runs and has 4 - 2 = 2 left.
    EXPECT_EQ(&second, ipCharGlyphRunAt(c, 1, &left));
    EXPECT_EQ(0, left);
    EXPECT_EQ(nullptr, ipCharGlyphRunAt(c, 4, &left));
    EXPECT_EQ(2, left);
    float dx = 0;
    float dy = 0;
    ipGlyphRunTotal(&first, &dx, &dy);
    // The advances add up along the chain: 3 + 1.5 and 4 + 0.
    EXPECT_FLOAT_EQ(4.5f, dx);
    EXPECT_FLOAT_EQ(4, dy);
    EXPECT_FLOAT_EQ(2, ipCharGlyphRunY(c));
    // The identifiers are printed in hexadecimal and the numbers without decimals, so an advance
    // of 1.5 shows as 1.
    EXPECT_STREQ("[cid:0078 gid:0056, x:1 y:2 dx:3 dy:4] [cid:0034 gid:0012, x:5 y:6 dx:1 dy:0] ",
                 ipGlyphRunText(&first));
    EXPECT_EQ(nullptr, ipCharGlyphsFromRun(c, m_page->chain, nullptr));  // not right-to-left
    c->rightToLeft = 1;
    c->glyphRun = &second;
    std::uint8_t flags = 0;
    IPString* fromRun = ipCharGlyphsFromRun(c, m_page->chain, &flags);
    ASSERT_NE(nullptr, fromRun);
    // The string takes its code from the run's cid, 0x34, and its glyph from the gid, 0x12, while
    // the flags come back separately.
    EXPECT_EQ(0x34, ipstringGlyphs(fromRun)[0].code);
    EXPECT_EQ(0x12, ipstringGlyphs(fromRun)[0].glyphId);
    EXPECT_EQ(2, flags);
    // The runs are local variables, so the character must not keep pointing at them.
    c->glyphRun = nullptr;

    EXPECT_EQ(0, ipCharIsBreakMarkerGlyph(c, 0));
    ipCharMarkBreakGlyph(c, 0);
    EXPECT_EQ(1, ipCharIsBreakMarkerGlyph(c, 0));
    // The mark belongs to a single glyph, and an index past the last glyph simply reads as
    // unmarked.
    EXPECT_EQ(0, ipCharIsBreakMarkerGlyph(c, 1));
    IPString* unicode = ipCharUnicodeString(c, m_page->chain);
    ASSERT_NE(nullptr, unicode);
    // Marking the glyph as a break does not lose the letter it stands for.
    EXPECT_EQ('a', ipstringGlyphs(unicode)[0].code);
}

TEST_F(TextLines, RangesCountAndResolve) {
    IPVisGroup* galley = MakeGroup(IPGROUP_GALLEY);
    IPTextLine* a = Keep(Line("abc", 700));
    IPTextLine* b = Keep(Line("de", 686));
    ipTLLink(a, b);
    a->galley = b->galley = galley;
    galley->firstLine = a;
    IPTextRange range{galley, a->chars[1], b->chars[0], 3};
    // Both ends are included, across the line change: b, c and d.
    EXPECT_EQ(3, ipTLCountBetween(&range));
    IPTextLine* line = nullptr;
    std::int32_t index = -1;
    ipTLResolveRange(&range, &line, &index);
    // The resolved position is the one after the end character, so d at index 0 of the second line
    // gives index 1.
    EXPECT_EQ(b, line);
    EXPECT_EQ(1, index);
    // A gone end is found again from the start by the stored length.
    range.end = Char('z', 0, 0);
    // The end is no longer in the galley's lines, so there is nothing to count up to and the
    // stored length has to serve.
    EXPECT_EQ(0, ipTLCountBetween(&range));
    ipTLResolveRange(&range, &line, &index);
    EXPECT_EQ(b, line);
    EXPECT_EQ(1, index);
    // Resolving also repairs the range: three characters from b lead to d, which becomes the new
    // end.
    EXPECT_EQ(b->chars[0], range.end);
}

// A soft hyphen that ends a line is not counted in a range's length, so a gone end is found as
// far from the start as the count that gave the length reaches.
TEST_F(TextLines, AGoneRangeEndReachesPastASoftHyphenEndingALine) {
    ASSERT_EQ(0, ipBindingCreate(m_doc, new PDF::PDFDoc()));
    IPVisGroup* galley = MakeGroup(IPGROUP_GALLEY);
    IPTextLine* a = Keep(Line("ab-", 700));
    IPTextLine* b = Keep(Line("de", 686));
    ipTLLink(a, b);
    a->galley = b->galley = galley;
    galley->firstLine = a;
    // A derived style keeps the soft hyphen flag off the shared style that other characters may
    // use.
    SDF::Obj* hyphen = ipStyleDerive(m_doc, ipDocFindOrMakeParaStyle(m_doc, nullptr, nullptr, 12));
    ASSERT_NE(nullptr, hyphen);
    ipPdfPutInt(hyphen, "SoftHyphen", 1);
    a->chars[2]->vis.style = hyphen;
    IPTextRange range{galley, a->chars[0], b->chars[0], 0};
    // The length is taken by the function itself, so that counting and resolving are tested
    // against each other.
    range.length = ipTLCountBetween(&range);
    EXPECT_EQ(3, range.length);  // a, b and d
    range.end = Char('z', 0, 0);
    IPTextLine* line = nullptr;
    std::int32_t index = -1;
    ipTLResolveRange(&range, &line, &index);
    EXPECT_EQ(b, line);
    // Were the hyphen counted on the way, three steps from a would already stop at it on the first
    // line instead of reaching d.
    EXPECT_EQ(1, index);
    EXPECT_EQ(b->chars[0], range.end);
}

}  // namespace
}  // namespace qel
