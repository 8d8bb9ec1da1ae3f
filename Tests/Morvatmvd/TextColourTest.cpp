// Text colours interned per document with private copies, the decoration comparison and the
// rescaling of characters.
#include <gtest/gtest.h>

#include "Morvat/mvd/ipbinding.h"
#include "Morvat/mvd/ipobj.h"
#include "Morvat/mvd/iptextcolour.h"
#include "PDF/PDFDoc.h"
#include "SDF/Obj.h"
#include "Tests/Morvatmvd/EngineFixture.h"

namespace qel {
namespace {

// Builds text objects on a live page and checks three things that hang on them: colour references,
// line decorations and size changes. A colour is interned into a table of the document, so equal
// colours end up as one shared record, and a character that wants to differ asks for its own
// editable copy. Scaling and render mode tests set the fields by hand first, so that the results
// can be worked out from those numbers.
class TextColours : public testing::EngineFixture {
protected:
    IPVisText* Text() { return reinterpret_cast<IPVisText*>(Make(IPVIS_TEXT)); }
};

TEST_F(TextColours, OneRecordPerColourAndPrivateEdits) {
    IPColour red;
    ipColourReset(&red);
    red.family = IP_COLOUR_RGB;
    red.count = 3;
    red.components[0] = 1;
    IPVisText* a = Text();
    IPVisText* b = Text();
    ASSERT_EQ(0, ipDocInternColour(&a->fill, m_doc, &red));
    ASSERT_EQ(0, ipDocInternColour(&b->fill, m_doc, &red));
    EXPECT_EQ(a->fill.shared, b->fill.shared);
    EXPECT_EQ(1, m_doc->colourTable->length / std::int32_t(sizeof(IPColour*)));

    // The first call makes the private copy and the second returns the same one, so repeated edits
    // add up. The interned record must stay untouched, because b still points at it.
    IPColour* own = ipColourRefEdit(&a->fill);
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(own, ipColourRefEdit(&a->fill));
    own->components[1] = 1;
    EXPECT_FLOAT_EQ(0, ipColourRefGet(&b->fill)->components[1]);
    EXPECT_FLOAT_EQ(1, ipColourRefGet(&a->fill)->components[1]);
    IPColour fill;
    IPColour stroke;
    ipCharGetColours(a, &fill, &stroke, 0);
    EXPECT_FLOAT_EQ(1, fill.components[1]);
    EXPECT_EQ(IP_COLOUR_GRAY, stroke.family);  // none in force reads as black gray
    // Interning again drops the private copy.
    ASSERT_EQ(0, ipDocInternColour(&a->fill, m_doc, &red));
    EXPECT_EQ(nullptr, a->fill.own);
}

TEST_F(TextColours, DecorationComparison) {
    IPDecoration a{};
    a.lines[0].enabled = 1;
    a.lines[0].autoA = 1;
    a.lines[0].valueA = 2;
    ipColourReset(&a.lines[0].colour);
    IPDecoration b = a;
    b.lines[0].valueA = 7;  // ignored while autoA is set
    EXPECT_EQ(1, ipDecorationEqual(&a, &b));
    // No automatic flag covers valueB here, so a difference of only 0.001 already counts.
    b.lines[0].valueB = 0.001f;
    EXPECT_EQ(0, ipDecorationEqual(&a, &b));
    b = a;
    b.lines[0].colour.components[0] = 0.5f;
    EXPECT_EQ(0, ipDecorationEqual(&a, &b));
    // With autoColour set on both sides the components 0.5 and 0 are no longer compared.
    b.lines[0].autoColour = a.lines[0].autoColour = 1;
    EXPECT_EQ(1, ipDecorationEqual(&a, &b));
    b.lines[1].enabled = 1;
    EXPECT_EQ(0, ipDecorationEqual(&a, &b));
    EXPECT_EQ(1, ipDecorationEqual(nullptr, nullptr));
    EXPECT_EQ(0, ipDecorationEqual(&a, nullptr));
    IPDecoration* copy = ipDecorationCopy(m_page->chain, &a);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(1, ipDecorationEqual(&a, copy));
}

TEST_F(TextColours, ScalingKeepsThePosition) {
    IPVisText* text = Text();
    text->renderSize = 12;
    text->fontSize = 1;
    text->charSpacing = 1.2f;
    text->sizeLinkedA = 6;
    text->matrix = IPMatrix{12, 0, 0, 12, 30, 40};
    // The factor is 18 / 12 = 1.5, which takes charSpacing from 1.2 to 1.8 and sizeLinkedA from 6
    // to 9. The translation e, f is left out of it, or the character would move.
    ipCharScaleTo(text, 18);
    EXPECT_FLOAT_EQ(18, text->renderSize);
    EXPECT_FLOAT_EQ(1.5f, text->fontSize);
    EXPECT_FLOAT_EQ(1.8f, text->charSpacing);
    EXPECT_FLOAT_EQ(9, text->sizeLinkedA);
    EXPECT_FLOAT_EQ(18, text->matrix.a);
    EXPECT_FLOAT_EQ(30, text->matrix.e);
    EXPECT_FLOAT_EQ(40, text->matrix.f);
    // Only the low four bits carry the mode: 0x12 is taken as 2, and setting 1 on a value of 0x13
    // keeps the upper bit and gives 0x11.
    ipCharSetRenderMode(text, 0x12);
    EXPECT_EQ(2, text->render);
    text->render = 0x13;
    ipCharSetRenderMode(text, 1);
    EXPECT_EQ(0x11, text->render);
}

TEST_F(TextColours, SuperscriptScalesToFiveEighths) {
    ASSERT_EQ(0, ipBindingCreate(m_doc, new PDF::PDFDoc()));
    IPVisText* text = Text();
    SDF::Obj* style = ipDocNewIndirectDict(m_doc);
    style->PutNumber("SuperScript", 1);
    text->vis.style = style;
    text->renderSize = 7.5f;  // a 12-point superscript
    text->fontSize = 1;
    // The size passed in is the full one; the style makes the drawn size 10 * 5 / 8 = 6.25, just
    // as 12 gave 7.5.
    ipCharScaleTo(text, 10);
    EXPECT_FLOAT_EQ(6.25f, text->renderSize);
}

}  // namespace
}  // namespace qel
