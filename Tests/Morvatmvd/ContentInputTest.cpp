// Page content input over small documents made here: paths, text runs, forms, marked-content
// points and the graphics state that objects take.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Morvat/mvd/MvtFont.h"
#include "Morvat/mvd/ipbinding.h"
#include "Morvat/mvd/ipfpath.h"
#include "Morvat/mvd/ipftext.h"
#include "Morvat/mvd/ipgroup.h"
#include "Morvat/mvd/ipobj.h"
#include "Morvat/mvd/ippagecontent.h"
#include "Morvat/mvd/ippagegalleys.h"
#include "Morvat/mvd/ipstyle.h"
#include "Morvat/mvd/iptextedit.h"
#include "Morvat/mvd/iptextline.h"
#include "Morvat/mvd/ipvis.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/ElementReader.h"
#include "PDF/PDFDoc.h"
#include "Tests/Morvatmvd/EngineFixture.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/GalleyLines.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace {

class ContentInput : public testing::EngineFixture {
protected:
    // Binds a one-page document of the content (with a Times-Roman F1, a composite F2 of
    // two-byte codes 500 units wide, a simple F3 whose font box is 1000 units high, an
    // ExtGState G1 of /ca
    // 0.5, a form Fm of the form content and the extra entries of the page dictionary) and
    // gives its page record.
    IPPage* Load(const std::string& content, const std::string& form = "q 0 0 5 5 re f Q",
                 const std::string& page = "") {
        TestSupport::TestPdfBuilder pdf;
        pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.AddObject(
            3,
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
            "/Resources << /Font << /F1 5 0 R /F2 7 0 R /F3 10 0 R >> /XObject << /Fm 6 0 R >> "
            "/ExtGState "
            "<< /G1 << /ca 0.5 >> >> >> " +
                page + " >>");
        pdf.AddStream(4, "", content);
        pdf.AddObject(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>");
        pdf.AddStream(6, "/Type /XObject /Subtype /Form /BBox [0 0 10 10]", form);
        pdf.AddObject(7,
                      "<< /Type /Font /Subtype /Type0 /BaseFont /Wide /Encoding /Identity-H "
                      "/DescendantFonts [8 0 R] >>");
        pdf.AddObject(8,
                      "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Wide /CIDSystemInfo << "
                      "/Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /DW 500 "
                      "/FontDescriptor 9 0 R >>");
        pdf.AddObject(9,
                      "<< /Type /FontDescriptor /FontName /Wide /Flags 32 /FontBBox [0 -200 1000 "
                      "800] /ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 >>");
        pdf.AddObject(10,
                      "<< /Type /Font /Subtype /Type1 /BaseFont /Boxed /FirstChar 97 /LastChar 97 "
                      "/Widths [500] /FontDescriptor 9 0 R >>");
        pdf.WriteXRefTable("/Root 1 0 R");
        m_bytes = pdf.Bytes();
        EXPECT_EQ(0, ipBindingCreate(m_doc, new PDF::PDFDoc(TestSupport::OpenDoc(m_bytes))));
        return m_page;
    }
    std::vector<IPVis*> Objects(std::int32_t* status = nullptr) {
        std::vector<IPVis*> order;
        std::int32_t result = -1;
        for (IPVis* o = ipPageGetFirstObject(m_page, &result); o; o = ipVisNextInOrder(o)) {
            order.push_back(o);
        }
        if (status) {
            *status = result;
        }
        return order;
    }
    IPVisText* FirstText() {
        for (IPVis* o : Objects()) {
            if (o->kind == IPVIS_TEXT) {
                return reinterpret_cast<IPVisText*>(o);
            }
        }
        return nullptr;
    }

    std::string m_bytes;
};

TEST_F(ContentInput, AnEmptyPageIsReadOnce) {
    Load("");
    std::int32_t status = -1;
    EXPECT_TRUE(Objects(&status).empty());
    EXPECT_EQ(0, status);
    EXPECT_EQ(1, m_page->loaded);
    EXPECT_TRUE(Objects(&status).empty());
}

TEST_F(ContentInput, RectanglesBecomeFiveSegments) {
    Load("0 0 10 5 re f");
    const std::vector<IPVis*> objects = Objects();
    ASSERT_EQ(1u, objects.size());
    auto* path = reinterpret_cast<IPVisPath*>(objects[0]);
    ASSERT_EQ(IPVIS_PATH, path->vis.kind);
    EXPECT_EQ(5, path->paintCode);
    struct Segment {
        std::uint8_t op;
        float x;
        float y;
    };
    const Segment expected[] = {{9, 0, 0}, {8, 10, 0}, {8, 10, 5}, {8, 0, 5}, {7, 0, 0}};
    const IPPathSegment* s = path->segments;
    for (const Segment& e : expected) {
        ASSERT_NE(nullptr, s);
        EXPECT_EQ(e.op, ipPathSegOp(s));
        if (ipPathSegCount(s) == 2) {
            EXPECT_FLOAT_EQ(e.x, ipPathSegFloats(s)[0]);
            EXPECT_FLOAT_EQ(e.y, ipPathSegFloats(s)[1]);
        }
        s = s->next;
    }
    EXPECT_EQ(nullptr, s);
    EXPECT_EQ(path->vis.sourceStream, path->vis.currentStream);
}

TEST_F(ContentInput, FormsBecomeFormGroupsWithTheirBrackets) {
    Load("q 0 0 1 1 re f Q /Fm Do");
    const std::vector<IPVis*> objects = Objects();
    ASSERT_EQ(5u, objects.size());
    EXPECT_EQ(IPVIS_PATH, objects[0]->kind);  // page-level q and Q make nothing
    auto* form = reinterpret_cast<IPVisGroup*>(objects[1]);
    ASSERT_EQ(IPVIS_GROUP, form->vis.kind);
    EXPECT_EQ(IPGROUP_FORM, form->groupKind);
    EXPECT_NE(nullptr, form->formXObject);
    EXPECT_EQ(IPVIS_GSAVE, objects[2]->kind);
    EXPECT_EQ(IPVIS_PATH, objects[3]->kind);
    EXPECT_EQ(IPVIS_GRESTORE, objects[4]->kind);
    // The form's objects carry the position of its Do, which follows the first path's.
    EXPECT_EQ(objects[3]->sourceStream, form->vis.sourceStream);
    EXPECT_GT(objects[3]->sourceStream, objects[0]->sourceStream);
    EXPECT_EQ(&form->vis, objects[3]->parent);
}

TEST_F(ContentInput, MarkedPointsSetTheNextRunsAttributes) {
    Load("BT /F1 12 Tf /LineBreak MP /LineBreak MP /MorvatTw << /X 1 >> DP (Hi) Tj ET");
    IPVisText* text = FirstText();
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(2, text->breakCount);
    EXPECT_EQ(8u, text->pendingFlags & 8);
    EXPECT_EQ(0.0f, text->markedWordSpacing);
    EXPECT_EQ(0u, m_doc->breakCount);
    ASSERT_EQ(2u, text->glyphs->count);
    EXPECT_EQ('H', ipstringGlyphs(text->glyphs)[0].code);
    EXPECT_NE(-1, text->textEnd);
    EXPECT_FLOAT_EQ(12.0f, text->fontSize);
}

// A document with the engine's structure flag reads a page's marked points only when the page
// says its structure is valid; on a page saying "MVTValidStructure" 0 a point only ends the text
// attributes. Without the flag the points are read on every page.
TEST_F(ContentInput, MarkedPointsOfAPageWithoutValidStructureOnlyEndTheAttributes) {
    struct Case {
        std::uint8_t structureFlag;
        std::uint32_t breaks;  // of the run after the points
        std::uint32_t flags;
        bool attributes;  // the run after the points keeps the text attributes
    };
    const Case cases[] = {{1, 0, 0, false}, {0, 1, 8 | 32, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.structureFlag));
        ipDocFree(m_doc);
        m_doc = ipDocCreate(nullptr);
        m_page = ipPageCreate(m_doc, 0);
        m_doc->structureFlag = c.structureFlag;
        Load(
            "BT /F1 12 Tf /MorvatObject << /Type /TextAttribs /Tag 1 >> DP (a) Tj /LineBreak MP "
            "/Tab MP (b) Tj ET",
            "", "/MVTValidStructure 0");
        std::vector<IPVisText*> texts;
        for (IPVis* o : Objects()) {
            if (o->kind == IPVIS_TEXT) {
                texts.push_back(reinterpret_cast<IPVisText*>(o));
            }
        }
        ASSERT_EQ(2u, texts.size());
        EXPECT_EQ(0, ipPageIsValidStructure(m_page));
        ASSERT_NE(nullptr, texts[0]->attributes);
        EXPECT_EQ(1, ipPdfGetInt(ipPdfGet(texts[0]->attributes, "Tag")));
        EXPECT_EQ(c.breaks, texts[1]->breakCount);
        EXPECT_EQ(c.flags, texts[1]->pendingFlags);
        EXPECT_EQ(c.attributes, texts[1]->attributes != nullptr);
    }
}

// A run in text render mode 7 opens one clip group, which a second such run in the same clip
// joins without opening another; the group closes with the restore.
TEST_F(ContentInput, TextClipRunsShareOneClipGroup) {
    Load("q BT /F1 12 Tf 7 Tr 1 0 0 1 10 10 Tm (a) Tj (b) Tj ET 0 0 50 50 re f Q 0 0 1 1 re f");
    std::vector<IPVisGroup*> groups;
    for (IPVis* o : Objects()) {
        if (o->kind == IPVIS_GROUP) {
            groups.push_back(reinterpret_cast<IPVisGroup*>(o));
        }
    }
    ASSERT_EQ(1u, groups.size());
    EXPECT_EQ(IPGROUP_TEXT_CLIP, groups[0]->groupKind);
    std::vector<std::uint8_t> held;
    for (IPVis* o = groups[0]->firstChild; o; o = o->next) {
        held.push_back(o->kind);
    }
    EXPECT_EQ((std::vector<std::uint8_t>{IPVIS_TEXT, IPVIS_TEXT, IPVIS_PATH}), held);
    EXPECT_EQ(nullptr, ipPageGetTail(m_page)->parent);
}

// A run drawn below one unit takes its size from the height of the font box under its matrix
// when that is below 40.
TEST_F(ContentInput, TinyRunsTakeTheirSizeFromTheFontBox) {
    struct Case {
        const char* run;
        float scale;  // of the font box's height, when it gives the size
        float size;   // otherwise
    };
    const Case cases[] = {{"/F3 0.05 Tf 0.5 0 0 0.5 10 10 Tm", 0.025f, 0},
                          {"/F3 1 Tf 0.5 0 0 0.5 10 10 Tm", 0, 0.5f},
                          {"/F3 10 Tf 1 0 0 1 10 10 Tm", 0, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        ipDocFree(m_doc);
        m_doc = ipDocCreate(nullptr);
        m_page = ipPageCreate(m_doc, 0);
        Load(std::string("BT ") + c.run + " (a) Tj ET");
        IPVisText* text = FirstText();
        ASSERT_NE(nullptr, text);
        const PDF::Fnt::FontRect box = ipMvtFontBox(text->font);
        const float height = float(box.y2 - box.y1);
        ASSERT_FLOAT_EQ(1000, height);
        ASSERT_LT(c.scale * height, 40);
        EXPECT_NEAR(c.scale ? c.scale * height : c.size, text->renderSize, 1e-3);
        EXPECT_FLOAT_EQ(text->renderSize, m_page->effectiveSize);
    }
}

TEST_F(ContentInput, WideCharacterSpacingSplitsTheRunAtSyntheticSpaces) {
    // Spacing 3 at size 10 is wider than the space: a synthetic space goes between the glyphs,
    // and the post-pass splits the run there, dropping the markers.
    struct Case {
        const char* spacing;
        std::vector<std::uint32_t> glyphs;  // of each text object
    };
    for (const Case& c : {Case{"2", {3}}, Case{"3", {1, 1, 1}}}) {
        SCOPED_TRACE(c.spacing);
        ipDocFree(m_doc);
        m_doc = ipDocCreate(nullptr);
        m_page = ipPageCreate(m_doc, 0);
        Load(std::string("BT /F1 10 Tf ") + c.spacing + " Tc (abc) Tj ET");
        std::vector<std::uint32_t> counts;
        std::vector<float> starts;
        for (IPVis* o : Objects()) {
            if (o->kind == IPVIS_TEXT) {
                auto* text = reinterpret_cast<IPVisText*>(o);
                counts.push_back(text->glyphs->count);
                starts.push_back(text->matrix.e);
                for (std::uint32_t i = 0; i < text->glyphs->count; ++i) {
                    EXPECT_NE(kIPSpacingGlyph, ipstringGlyphs(text->glyphs)[i].code);
                }
                EXPECT_FLOAT_EQ(ipstringGlyphs(text->glyphs)[0].x0, text->matrix.e);
            }
        }
        EXPECT_EQ(c.glyphs, counts);
        for (std::size_t i = 1; i < starts.size(); ++i) {
            EXPECT_GT(starts[i], starts[i - 1]);
        }
    }
}

TEST_F(ContentInput, GalleysOfARealPageAreEdited) {
    Load("BT /F1 12 Tf 1 0 0 1 10 100 Tm (ab) Tj 1 0 0 1 10 86 Tm (cd) Tj ET");
    const std::vector<IPTextLine*> lines = TestSupport::GalleyLines(m_page);
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(2, lines[0]->count);
    // The galley's last line ends with its paragraph end, whose style has the galley's font.
    ASSERT_EQ(3, lines[1]->count);
    EXPECT_EQ(1, ipTLEndsParagraph(lines[1]));
    IPVisText* mark = nullptr;
    SDF::Obj* style = ipTLGetParagraphStyle(lines[0], &mark);
    EXPECT_EQ(lines[1]->chars[2], mark);
    EXPECT_EQ(lines[0]->chars[0]->font, ipStyleGetFont(m_doc, style, 0));
    const char* mode = nullptr;
    EXPECT_NEAR(1.2f * (14 / 12.0f / 1.2f), ipTLLeading(lines[0], lines[1], &mode), 1e-4);
    EXPECT_STREQ("Auto", mode);
    ASSERT_EQ(0, ipTLInsertChar(lines[1], 0, 'x', nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(4, lines[1]->count);
    EXPECT_EQ(&lines[1]->chars[0]->vis, lines[0]->chars[1]->vis.next);  // after the line before
    EXPECT_FLOAT_EQ(10, lines[1]->chars[0]->matrix.e);
    EXPECT_EQ('x', ipTLGetUnicode(lines[1], 0));
    EXPECT_EQ(lines[1]->chars[2], ipTLReferenceChar(lines[1], 3, nullptr));
    EXPECT_EQ(1, lines[1]->galley->galleyEdits);
}

// The galleys' text: galleys apart by "/", lines by "|", marker characters left out.
std::string GalleyText(IPPage* page) {
    std::string out;
    std::int32_t status = 0;
    for (IPVisGroup* g = ipPageMakeGalleys(page, &status); g; g = g->nextGalley) {
        out += out.empty() ? "" : "/";
        for (IPTextLine* line = g->firstLine; line; line = line->next) {
            out += line == g->firstLine ? "" : "|";
            for (std::int32_t i = 0; i < line->count; ++i) {
                if (!ipCharIsMarker(line->chars[i])) {
                    out += char(ipTLGetUnicode(line, i));
                }
            }
        }
    }
    EXPECT_EQ(0, status);
    return out;
}

TEST_F(ContentInput, GalleysFollowTextObjectsAndColumns) {
    struct Case {
        const char* content;
        const char* galleys;
    };
    const Case cases[] = {
        {"0 0 10 5 re f BT ET", ""},
        {"BT /F1 12 Tf 1 0 0 1 10 100 Tm (ab) Tj 1 0 0 1 10 86 Tm (cd) Tj ET", "ab|cd"},
        {"BT /F1 12 Tf 1 0 0 1 10 100 Tm (ab) Tj ET BT /F1 12 Tf 1 0 0 1 10 86 Tm (cd) Tj ET",
         "ab/cd"},
        // A line above the one before starts a column; a raised letter stays in the galley.
        {"BT /F1 12 Tf 1 0 0 1 10 100 Tm (ab) Tj 1 0 0 1 10 86 Tm (cd) Tj 1 0 0 1 100 100 Tm "
         "(ef) Tj ET",
         "ab|cd/ef"},
        {"BT /F1 12 Tf 1 0 0 1 10 100 Tm (a) Tj 4 Ts (2) Tj ET", "a2"},
        // The form's text is a galley of its own.
        {"BT /F1 12 Tf 1 0 0 1 10 150 Tm (Top) Tj ET /Fm Do", "Top/in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        ipDocFree(m_doc);
        m_doc = ipDocCreate(nullptr);
        m_page = ipPageCreate(m_doc, 0);
        Load(c.content, "BT /F1 10 Tf 1 0 0 1 0 10 Tm (in) Tj ET");
        EXPECT_EQ(c.galleys, GalleyText(m_page));
        std::int32_t status = 0;
        for (IPVisGroup* g = ipPageMakeGalleys(m_page, &status); g; g = g->nextGalley) {
            // The galley holds its characters, ends with its paragraph end and has no edit.
            EXPECT_EQ(&g->vis, g->firstLine->chars[0]->vis.parent);
            EXPECT_EQ(1, ipTLEndsParagraph(ipTLLastLineOfGalley(g)));
            EXPECT_EQ(0, g->galleyEdits);
            EXPECT_EQ(0, ipTLLastLineOfGalley(g)->dirty);
            EXPECT_EQ(ipGroupEnclosingForm(&g->firstLine->chars[0]->vis),
                      ipGroupEnclosingForm(&g->vis));
        }
    }
    // A second call gives the galleys of the first.
    std::int32_t status = 0;
    IPVisGroup* first = ipPageMakeGalleys(m_page, &status);
    EXPECT_EQ(first, ipPageMakeGalleys(m_page, &status));
    EXPECT_EQ("Top/in", GalleyText(m_page));
}

TEST_F(ContentInput, ATextObjectPastTheBoundStaysOutWhole) {
    Load("BT /F1 12 Tf 1 0 0 1 10 100 Tm (ab) Tj ET BT /F1 1 Tf 1 0 0 1 0 10 Tm (c) Tj (" +
         std::string(kIPMaxGalleyChars, 'd') + ") Tj ET");
    EXPECT_EQ("ab", GalleyText(m_page));
    std::vector<std::uint32_t> counts;
    for (IPVis* o : Objects()) {
        if (o->kind == IPVIS_TEXT && reinterpret_cast<IPVisText*>(o)->vis.parent == nullptr) {
            counts.push_back(reinterpret_cast<IPVisText*>(o)->glyphs->count);
        }
    }
    // Both runs of the text object past the bound stay out, each one object as read.
    EXPECT_EQ((std::vector<std::uint32_t>{1, std::uint32_t(kIPMaxGalleyChars)}), counts);
}

TEST_F(ContentInput, WordSpacingLeavesTwoByteSpacesAlone) {
    // Word spacing applies to the one-byte code 32 only: in a run of two-byte codes the glyph
    // after code 0x0020 keeps its place.
    struct Case {
        const char* content;
        float after_space;  // where the third glyph starts
    };
    const Case cases[] = {
        {"BT /F2 10 Tf 1 0 0 1 0 50 Tm <004100200042> Tj ET", 10},
        {"BT /F2 10 Tf 5 Tw 1 0 0 1 0 50 Tm <004100200042> Tj ET", 10},
        {"BT /F1 10 Tf 5 Tw 1 0 0 1 0 50 Tm (a b) Tj ET", 4.44f + 2.5f + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        ipDocFree(m_doc);
        m_doc = ipDocCreate(nullptr);
        m_page = ipPageCreate(m_doc, 0);
        Load(c.content);
        IPVisText* text = FirstText();
        ASSERT_NE(nullptr, text);
        ASSERT_EQ(3u, text->glyphs->count);
        EXPECT_NEAR(c.after_space, ipstringGlyphs(text->glyphs)[2].x0, 1e-3);
    }
}

TEST_F(ContentInput, GlyphsArePlacedAgainFromTheMatrix) {
    Load("BT /F1 10 Tf 20 30 Td (ab) Tj ET");
    IPVisText* text = FirstText();
    ASSERT_NE(nullptr, text);
    ASSERT_EQ(2u, text->glyphs->count);
    IPGlyph* cells = ipstringGlyphs(text->glyphs);
    text->matrix.e += 100;
    IPMatrix out = text->matrix;
    ipTextPlaceGlyphs(text, &out);
    EXPECT_FLOAT_EQ(120, cells[0].x0);
    EXPECT_NEAR(124.44f, cells[1].x0, 1e-3);  // Times-Roman "a" is 444 units wide
    EXPECT_NEAR(129.44f, out.e, 1e-3);
    EXPECT_FLOAT_EQ(30, out.f);
    EXPECT_NEAR(129.44f, text->vis.bounds.right, 1e-3);
    EXPECT_NEAR(40, text->vis.bounds.top, 1e-3);  // 1000 units of the font matrix

    // A break marker keeps its place and takes no room.
    cells[1].code = kIPSpacingGlyph;
    text->matrix.e += 10;
    ipTextPlaceGlyphs(text, &out);
    EXPECT_NEAR(124.44f, cells[1].x0, 1e-3);
    EXPECT_NEAR(134.44f, out.e, 1e-3);

    // A tab's first glyph spans the tab width.
    text->attributes = ipScratchNewDict(m_doc);
    ipPdfPutInt(text->attributes, "TabLeader", 0);
    text->tabWidth = 36;
    ipTextPlaceGlyphs(text, &out);
    EXPECT_NEAR(130 + 360, cells[0].x1, 1e-3);
}

TEST_F(ContentInput, PathsKeepOpacityDashAndScaledWidth) {
    Load("/G1 gs [3] 0 d 0.8660254 1 -1 1.7320508 0 0 cm 1 w 0 0 m 10 0 l S");
    const std::vector<IPVis*> objects = Objects();
    ASSERT_EQ(1u, objects.size());
    auto* path = reinterpret_cast<IPVisPath*>(objects[0]);
    EXPECT_EQ(15, path->paintCode);
    ASSERT_EQ(1, path->dashCount);
    EXPECT_FLOAT_EQ(3.0f, path->dashValues[0]);
    EXPECT_NEAR(2.0f, path->lineWidth, 1e-4);
    EXPECT_EQ(1, path->vis.opacityKnown);
    EXPECT_FLOAT_EQ(1.0f, ipVisGetOpacity(&path->vis));  // stroked: the fill alpha does not count
}

TEST_F(ContentInput, FilledPathsTakeTheFillAlpha) {
    Load("/G1 gs 0 0 5 5 re f");
    const std::vector<IPVis*> objects = Objects();
    ASSERT_EQ(1u, objects.size());
    EXPECT_FLOAT_EQ(0.5f, ipVisGetOpacity(objects[0]));
}

TEST_F(ContentInput, ClipsOpenGroupsClosedByTheirRestore) {
    Load("q 0 0 50 50 re W n 0 0 5 5 re f Q 1 1 2 2 re f");
    const std::vector<IPVis*> objects = Objects();
    ASSERT_GE(objects.size(), 4u);
    auto* group = reinterpret_cast<IPVisGroup*>(objects[0]);
    ASSERT_EQ(IPVIS_GROUP, group->vis.kind);
    EXPECT_EQ(IPGROUP_CLIP, group->groupKind);
    EXPECT_EQ(1, ipVisIsClipPath(group->firstChild));
    EXPECT_EQ(nullptr, objects.back()->parent);
}

TEST_F(ContentInput, EachRunStartsWhereTheContentPlacesIt) {
    // After "(a) Tj" at (20, 30) in 10 pt Times-Roman (a is 444 units wide, a.x1 = 24.44).
    struct Case {
        const char* second;
        float x;  // where the second run starts
        float y;
    };
    const Case cases[] = {
        {"(b) Tj", 24.44f, 30},
        // A TJ number moves the next string back by thousandths of the size: -500 is 5 pt on.
        {"[(b)] TJ", 24.44f, 30},
        {"[-500 (b)] TJ", 29.44f, 30},
        {"[(x)-500(b)] TJ", 24.44f + 5 + 5, 30},  // x is 500 units wide
        {"[(x)250(b)] TJ", 24.44f + 5 - 2.5f, 30},
        {"/F1 10.001 Tf (b) Tj", 24.44f, 30},
        {"0 -14 Td (b) Tj", 20, 16},
        {"14 TL T* (b) Tj", 20, 16},
        {"0 0 Td (b) Tj", 20, 30},
        {"0 -14 Td /F1 10.001 Tf (b) Tj", 20, 16},
        {"(b) '", 20, 30},  // the leading is 0
        {"2 0 0 2 5 5 Tm (b) Tj", 5, 5},
        {"2 0 0 2 5 5 Tm [-500 (b)] TJ", 15, 5},  // the adjustment in the matrix's space
        {"50 Tz [-500 (b)] TJ", 24.44f + 2.5f, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        ipDocFree(m_doc);
        m_doc = ipDocCreate(nullptr);
        m_page = ipPageCreate(m_doc, 0);
        Load(std::string("BT /F1 10 Tf 20 30 Td (a) Tj ") + c.second + " ET");
        std::vector<IPVisText*> texts;
        for (IPVis* o : Objects()) {
            if (o->kind == IPVIS_TEXT) {
                texts.push_back(reinterpret_cast<IPVisText*>(o));
            }
        }
        ASSERT_GE(texts.size(), 2u);
        const IPGlyph& a = ipstringGlyphs(texts[0]->glyphs)[0];
        const IPGlyph& b = ipstringGlyphs(texts.back()->glyphs)[0];
        EXPECT_FLOAT_EQ(20.0f, a.x0);
        EXPECT_NEAR(24.44f, a.x1, 1e-3);
        EXPECT_NEAR(c.x, b.x0, 1e-3);
        EXPECT_NEAR(c.y, b.y0, 1e-3);
        // The run's matrix holds its start, as the write-back takes it.
        EXPECT_NEAR(c.x, texts.back()->matrix.e, 1e-3);
    }
}

TEST_F(ContentInput, PathDataThatRunsShortIsCorrupted) {
    Load("0 0 m 1 1 2 2 3 3 c S");
    PDF::ElementReader reader;
    reader.Begin(ipBindingDoc(m_doc)->GetPage(1));
    PDF::Element* element = reader.Next();
    ASSERT_NE(nullptr, element);
    ASSERT_EQ(PDF::Element::e_path, element->GetType());
    // The curve's six numbers run past the data.
    const double numbers[] = {0, 0, 1, 1, 2};
    element->SetPathCoordinates(numbers, 5);
    const std::string message = TestSupport::CaughtMessage([&] { ProcessPath(m_page, *element); });
    EXPECT_EQ("Corrupted path data.", message);
    EXPECT_EQ(nullptr, ipPageGetTail(m_page));
    // No numbers at all make no path.
    element->SetPathCoordinates(numbers, 0);
    EXPECT_EQ(0, ProcessPath(m_page, *element));
    EXPECT_EQ(nullptr, ipPageGetTail(m_page));
    reader.End();
}

}  // namespace
}  // namespace qel
