// Content write-back: the removed positions and the injector's answers, the elements each kind
// of visual object becomes, the TJ arrays of merged text runs, and a page edited and rewritten
// through the test rewriter, checked with qpdf and pdftotext.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "Morvat/mvd/MvtFont.h"
#include "Morvat/mvd/ipbinding.h"
#include "Morvat/mvd/ipfarray.h"
#include "Morvat/mvd/ipfontchoice.h"
#include "Morvat/mvd/ipfpath.h"
#include "Morvat/mvd/ipobj.h"
#include "Morvat/mvd/ippagegalleys.h"
#include "Morvat/mvd/ipstring.h"
#include "Morvat/mvd/ipstyle.h"
#include "Morvat/mvd/iptextedit.h"
#include "Morvat/mvd/iptextline.h"
#include "Morvat/mvd/iptexttofile.h"
#include "Morvat/mvd/ipvis.h"
#include "Morvat/mvd/ipvisinjection.h"
#include "PDF/Content/ContentRewrite.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Content/GState.h"
#include "PDF/DocumentServices.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/Runtime/Internals.h"
#include "PDF/Runtime/ResourcesDoc.h"
#include "SDF/DocumentServices.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Morvatmvd/EngineFixture.h"
#include "Tests/Morvatmvd/PageWords.h"
#include "Tests/Morvatmvd/RenderedGray.h"
#include "Tests/Support/GalleyLines.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"
#include "Tests/Support/TestingFaceProvider.h"

namespace qel {
namespace {

class WriteBack : public testing::EngineFixture {
protected:
    void TearDown() override {
        ipGlobalSetDefaultDocFont(nullptr);
        EngineFixture::TearDown();
        // What a test set up, also when it stopped early.
        SDF::ClearDocumentServices();
        const std::lock_guard<std::recursive_mutex> lock(PDF::GetInternalsMutex());
        PDF::ReleaseResourcesDoc();
    }

    // The document services and the resources document (its predefined CMaps) of a started
    // library.
    static void UseLibraryResources() {
        PDF::InstallDocumentServices();
        const std::lock_guard<std::recursive_mutex> lock(PDF::GetInternalsMutex());
        PDF::OpenResourcesDocAtFirstUse();
    }

    // Binds a document whose page `pageIndex` + 1 (of three) shows the content, with a
    // Times-Roman F1, a composite F2 of Identity-H codes, a Helvetica F3, one Japanese font in
    // three CMaps (F4 of 90ms-RKSJ-H, whose one-byte codes 0x20 to 0x7D show CIDs 231 on and
    // whose two-byte codes the kanji; F6 of UniJIS-UCS2-H, whose two-byte codes 0x0020 on show
    // CIDs 1 on; F5 of Identity-H, its codes the CIDs, with a map to text) and the extra
    // resource entries; gives that page's record.
    IPPage* Load(const std::string& content, std::int32_t pageIndex = 0,
                 const std::string& resources = "", const std::string& form = "") {
        TestSupport::TestPdfBuilder pdf;
        pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R 10 0 R 11 0 R] /Count 3 >>");
        const std::string page_dict =
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] "
            "/Contents 4 0 R /Resources << /Font << /F1 5 0 R /F2 7 0 R /F3 6 0 R /F4 14 0 R /F5 "
            "16 0 R /F6 19 0 R >> " +
            resources + " >> >>";
        const std::string empty_page =
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 12 0 R >>";
        pdf.AddObject(3, pageIndex == 0 ? page_dict : empty_page);
        pdf.AddStream(4, "", content);
        pdf.AddObject(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>");
        pdf.AddObject(6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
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
        pdf.AddObject(10, pageIndex == 1 ? page_dict : empty_page);
        pdf.AddObject(11, pageIndex == 2 ? page_dict : empty_page);
        pdf.AddStream(12, "", "");
        pdf.AddStream(13,
                      "/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Matrix [1 0 0 1 50 20] "
                      "/Resources << /Font << /F1 5 0 R >> >>",
                      form);
        pdf.AddObject(14,
                      "<< /Type /Font /Subtype /Type0 /BaseFont /Ryumin-Light-90ms-RKSJ-H "
                      "/Encoding /90ms-RKSJ-H /DescendantFonts [15 0 R] >>");
        pdf.AddObject(15,
                      "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Ryumin-Light "
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 2 >> "
                      "/DW 1000 /W [1 95 500 231 325 500] /FontDescriptor 18 0 R >>");
        pdf.AddObject(16,
                      "<< /Type /Font /Subtype /Type0 /BaseFont /Ryumin-Light /Encoding "
                      "/Identity-H /DescendantFonts [15 0 R] /ToUnicode 17 0 R >>");
        pdf.AddStream(17, "",
                      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap 1 "
                      "begincodespacerange <0000> <FFFF> endcodespacerange 1 beginbfrange <00E7> "
                      "<0144> <0020> endbfrange endcmap end end");
        pdf.AddObject(18,
                      "<< /Type /FontDescriptor /FontName /Ryumin-Light /Flags 6 /FontBBox [-170 "
                      "-331 1024 903] /ItalicAngle 0 /Ascent 723 /Descent -241 /CapHeight 709 "
                      "/StemV 69 >>");
        pdf.AddObject(19,
                      "<< /Type /Font /Subtype /Type0 /BaseFont /Ryumin-Light-UniJIS-UCS2-H "
                      "/Encoding /UniJIS-UCS2-H /DescendantFonts [15 0 R] >>");
        pdf.WriteXRefTable("/Root 1 0 R");
        m_bytes = pdf.Bytes();
        m_library = new PDF::PDFDoc(TestSupport::OpenDoc(m_bytes));
        EXPECT_EQ(0, ipBindingCreate(m_doc, m_library));
        ipPageFree(m_page);
        m_page = ipPageCreate(m_doc, pageIndex);
        return m_page;
    }

    std::vector<IPVisText*> Texts() {
        std::vector<IPVisText*> texts;
        std::int32_t status = 0;
        for (IPVis* o = ipPageGetFirstObject(m_page, &status); o; o = ipVisNextInOrder(o)) {
            if (o->kind == IPVIS_TEXT) {
                texts.push_back(reinterpret_cast<IPVisText*>(o));
            }
        }
        return texts;
    }

    // Gives the injector one group of the objects at the anchor.
    void SetGroup(std::vector<IPVis*> objects, std::int32_t anchor) {
        ASSERT_EQ(0, ipPagePrepareInjection(m_page));
        IPInjectionGroup group{};
        group.objects = objects.data();
        group.objectCount = static_cast<std::int32_t>(objects.size());
        group.anchor = anchor;
        group.page = m_page;
        ASSERT_EQ(0, ipInjectorSetGroups(m_page->injector, &group, 1));
    }

    // The kinds of the elements injected at the position, until the injector answers false.
    std::vector<PDF::Element::Type> Injected(std::int32_t position, PDF::ElementBuilder& builder) {
        std::vector<PDF::Element::Type> kinds;
        while (kinds.size() < 20 && m_page->injector->Inject(position, builder)) {
            kinds.push_back(builder.GetImpl().GetType());
        }
        return kinds;
    }

    IPVisPath* NewPath(std::uint16_t paintCode) {
        IPVisPath* path = MakePath(paintCode);
        const float move[2] = {1, 2};
        const float line[2] = {30, 2};
        path->segments = ipPathMakeSegment(m_page, IPPATH_MOVE, move, 2);
        path->segments->next = ipPathMakeSegment(m_page, IPPATH_LINE, line, 2);
        path->segments->next->next = nullptr;
        ipColourReset(&path->fill);
        ipColourReset(&path->stroke);
        return path;
    }

    // The bytes in a new temporary file, whose path it gives.
    static std::string SaveToFile(const std::string& bytes) {
        char path[] = "/tmp/morvatmvd-rewrite-XXXXXX";
        const int fd = mkstemp(path);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(static_cast<ssize_t>(bytes.size()), write(fd, bytes.data(), bytes.size()));
        close(fd);
        return path;
    }

    // The library document saved.
    std::string Saved() {
        const std::uint8_t* data = nullptr;
        std::size_t size = 0;
        m_library->Save(data, size, 0, nullptr);
        return std::string(reinterpret_cast<const char*>(data), size);
    }

    std::string m_bytes;
    PDF::PDFDoc* m_library = nullptr;
    std::int32_t m_status = 0;
};

TEST_F(WriteBack, RemovedPositionsAreSortedWithoutRepeats) {
    for (std::int32_t position : {12, 7, 3, 7}) {
        mvtBufferAdd(m_page->removedPositions, &position, sizeof position);
    }
    ASSERT_EQ(0, ipPagePrepareInjection(m_page));
    ElementInjector& injector = *m_page->injector;
    ASSERT_EQ(3, injector.RemovedCount());
    EXPECT_EQ((std::vector<std::int32_t>{3, 7, 12}),
              std::vector<std::int32_t>(injector.Removed(), injector.Removed() + 3));
    std::vector<bool> answers;
    for (std::int32_t position : {1, 3, 5, 7, 12, 13}) {
        answers.push_back(injector.IsRemoved(position));
    }
    EXPECT_EQ((std::vector<bool>{false, true, false, true, true, false}), answers);
    // Rewound, the answers start again; the cursor never looks back.
    EXPECT_FALSE(injector.IsRemoved(3));
    injector.Rewind();
    EXPECT_TRUE(injector.IsRemoved(3));
}

TEST_F(WriteBack, ATextGroupOpensRunsAndClosesEachPass) {
    Load("BT /F1 12 Tf 1 0 0 1 10 100 Tm (ab) Tj 1 0 0 1 10 80 Tm (cd) Tj ET");
    const std::vector<IPVisText*> texts = Texts();
    ASSERT_EQ(2u, texts.size());
    SetGroup({&texts[0]->vis, &texts[1]->vis}, 5);
    const std::vector<PDF::Element::Type> expected = {PDF::Element::e_text_begin,
                                                      PDF::Element::e_text, PDF::Element::e_text,
                                                      PDF::Element::e_text_end};
    for (std::int32_t pass = 0; pass < 2; ++pass) {
        PDF::ElementBuilder builder;
        EXPECT_TRUE(Injected(4, builder).empty());
        EXPECT_EQ(expected, Injected(5, builder)) << "pass " << pass;
        m_page->injector->Rewind();
    }
}

TEST_F(WriteBack, AFormFieldsRunIsFollowedByItsHighlight) {
    Load("BT /F1 12 Tf 1 0 0 1 10 100 Tm (ab) Tj 1 0 0 1 10 80 Tm (cd) Tj ET");
    const std::vector<IPVisText*> texts = Texts();
    ASSERT_EQ(2u, texts.size());
    SDF::Obj* field = ipScratchNewDict(m_doc);
    ipPdfPutInt(field, "ID", 3);
    SDF::Obj* colour = ipPdfPutArray(field, "Colour");
    for (double c : {0.0, 0.5, 1.0}) {
        colour->PushBackNumber(c);
    }
    ASSERT_NE(nullptr, ipPdfArrayPush(ipDocGetStyleArray(m_doc, "Field"), field));
    texts[0]->attributes = ipScratchNewDict(m_doc);
    ipPdfPutInt(texts[0]->attributes, "FID", 3);
    SetGroup({&texts[0]->vis, &texts[1]->vis}, 0);
    m_page->injector->highlightFields = 1;
    PDF::ElementBuilder builder;
    std::vector<PDF::Element::Type> kinds;
    double opacity = 0;
    double green = 0;
    while (kinds.size() < 12 && m_page->injector->Inject(0, builder)) {
        kinds.push_back(builder.GetImpl().GetType());
        if (kinds.back() == PDF::Element::e_path) {
            EXPECT_TRUE(builder.GetImpl().IsFilled());
            opacity = builder.GetImpl().GetGState()->GetFillOpacity();
            green = builder.GetImpl().GetGState()->GetFillColor().GetAt(1);
        }
    }
    // The field's rectangle is drawn outside the text object, which is closed for it and opened
    // again for the next run.
    EXPECT_EQ((std::vector<PDF::Element::Type>{PDF::Element::e_text_begin, PDF::Element::e_text,
                                               PDF::Element::e_text_end, PDF::Element::e_path,
                                               PDF::Element::e_text_begin, PDF::Element::e_text,
                                               PDF::Element::e_text_end}),
              kinds);
    EXPECT_DOUBLE_EQ(0.1, opacity);
    EXPECT_DOUBLE_EQ(0.5, green);
}

TEST_F(WriteBack, PathsArePaintedByTheirCode) {
    struct Case {
        std::uint16_t code;
        bool outline;
        bool clip;
        bool fill;
        bool stroke;
        bool nonzero;
    };
    const Case cases[] = {
        {0, false, false, false, false, false}, {1, false, false, true, true, true},
        {3, false, false, true, true, false},   {5, false, false, true, false, true},
        {6, false, false, true, false, false},  {15, false, false, false, true, false},
        {18, false, true, false, false, true},  {19, false, true, false, false, false},
        {5, true, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ipGlobalSetSwitch(IP_SWITCH_OUTLINE, c.outline ? 1 : 0);
        IPVisPath* path = NewPath(c.code);
        SetGroup({&path->vis}, 0);
        PDF::ElementBuilder builder;
        ASSERT_TRUE(m_page->injector->Inject(0, builder));
        const PDF::ElementBuilderImpl& e = builder.GetImpl();
        EXPECT_EQ(PDF::Element::e_path, e.GetType());
        EXPECT_EQ(c.clip, e.IsClippingPath());
        EXPECT_EQ(c.fill, e.IsFilled());
        EXPECT_EQ(c.stroke, e.IsStroked());
        EXPECT_EQ(c.nonzero, c.clip ? e.IsClipNonzero() : c.fill && e.IsFillNonzero());
        EXPECT_FALSE(m_page->injector->Inject(0, builder));
    }
    ipGlobalSetSwitch(IP_SWITCH_OUTLINE, 0);
}

TEST_F(WriteBack, AStrokedPathKeepsWhatInputRead) {
    IPVisPath* path = NewPath(15);
    path->vis.opacity = 0.5f;
    path->vis.blendCode = 1;  // Multiply
    path->lineWidth = 3;
    path->miterLimit = 4;
    float dash[2] = {3, 1};
    path->dashValues = dash;
    path->dashCount = 2;
    path->dashPhase = 1;
    SetGroup({&path->vis}, 0);
    PDF::ElementBuilder builder;
    ASSERT_TRUE(m_page->injector->Inject(0, builder));
    PDF::GState& state = *builder.GetImpl().GetGState();
    EXPECT_DOUBLE_EQ(0.5, state.GetFillOpacity());
    EXPECT_DOUBLE_EQ(0.5, state.GetStrokeOpacity());
    EXPECT_EQ(PDF::ElementBuilderImpl::GetBlendModeFromName("Multiply"), state.GetBlendMode());
    EXPECT_DOUBLE_EQ(3, state.GetLineWidth());
    EXPECT_DOUBLE_EQ(4, state.GetMiterLimit());
    std::vector<double> dashes;
    state.GetDashArray(dashes);
    EXPECT_EQ((std::vector<double>{3, 1}), dashes);
    EXPECT_DOUBLE_EQ(1, state.GetDashPhase());
}

TEST_F(WriteBack, PlaceholderTextIsMarkedAndItsControlsAreNotWritten) {
    Load("BT /F2 12 Tf <0041> Tj ET");
    const std::vector<IPVisText*> texts = Texts();
    ASSERT_EQ(1u, texts.size());
    ipGlobalSetDefaultDocFont(texts[0]->font);
    // A letter and a tab of the placeholder font.
    const auto placeholder = [this](std::uint16_t code) {
        auto* c = reinterpret_cast<IPVisText*>(ipVisNew(m_page->chain, IPVIS_TEXT, nullptr));
        c->font = ipMvtFontNew(m_doc, nullptr);
        ipDocAddFont(m_doc, c->font);
        IPGlyph glyph{};
        glyph.code = code;
        c->glyphs = ipStringCreate(m_page->chain, &glyph, 1);
        c->matrix = IPMatrix{12, 0, 0, 12, 10, 100};
        return c;
    };
    for (const std::uint16_t code : {std::uint16_t('B'), kIPMarkTab}) {
        SCOPED_TRACE(code);
        SetGroup({&placeholder(code)->vis}, 0);
        PDF::ElementBuilder builder;
        const std::vector<PDF::Element::Type> kinds = Injected(0, builder);
        if (code == kIPMarkTab) {
            // The engine's layout, not the page's text: no run.
            EXPECT_EQ(0, std::count(kinds.begin(), kinds.end(), PDF::Element::e_text));
            continue;
        }
        m_page->injector->Rewind();
        ASSERT_TRUE(m_page->injector->Inject(0, builder));
        ASSERT_TRUE(m_page->injector->Inject(0, builder));
        const PDF::ElementBuilderImpl& run = builder.GetImpl();
        ASSERT_EQ(PDF::Element::e_text, run.GetType());
        // The letter itself, in the default font, in the invisible-text colour.
        ASSERT_EQ(2, run.GetTextDataSize());
        EXPECT_EQ(0x00, run.GetTextData()[0]);
        EXPECT_EQ('B', run.GetTextData()[1]);
        PDF::GState& state = *builder.GetImpl().GetGState();
        EXPECT_DOUBLE_EQ(0.5, state.GetFillOpacity());
        const IPColour* invisible = ipGlobalInvisibleTextColour();
        EXPECT_NEAR(invisible->components[1], state.GetFillColor().GetAt(1), 1e-6);
        EXPECT_EQ(0, state.GetTextRenderMode());
    }
}

TEST_F(WriteBack, ParaPointsGetAFreeNameOfTheirPage) {
    const struct {
        const char* paras;
        const char* name;
    } cases[] = {{"<< /a 1 /b 2 >>", "Para3-3"}, {"<< /a 1 /Para3-3 2 >>", "Para3-4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load("0 0 1 1 re f", 2, std::string("/Para ") + c.paras);
        Texts();  // the page is read before objects go into its chain
        auto* point = reinterpret_cast<IPVisMarked*>(ipVisNew(m_page->chain, IPVIS_DP, nullptr));
        point->tag = ipScratchName(m_doc, "Para");
        point->properties = ipScratchNewDict(m_doc);
        ipPdfPutInt(point->properties, "X", 1);
        ipPdfPutInt(point->properties, "ICUID", 5);
        auto* other = reinterpret_cast<IPVisMarked*>(ipVisNew(m_page->chain, IPVIS_DP, nullptr));
        other->tag = ipScratchName(m_doc, "Note");
        other->properties = point->properties;
        SetGroup({&point->vis, &other->vis}, 0);
        PDF::ElementBuilder builder;
        ASSERT_TRUE(m_page->injector->Inject(0, builder));
        SDF::Obj* properties = builder.GetImpl().GetMarkedContentProperties();
        EXPECT_STREQ("MorvatObject", ipPdfGetName(builder.GetImpl().GetMarkedContentTag()));
        EXPECT_STREQ("Para", ipPdfGetName(ipPdfGet(properties, "Type")));
        EXPECT_STREQ(c.name, ipPdfGetName(ipPdfGet(properties, "Name")));
        SDF::Obj* paras = ipPdfGet(m_library->GetPage(3).GetResourceDict(), "Para");
        SDF::Obj* copy = ipPdfGet(paras, c.name);
        EXPECT_NE(nullptr, ipPdfGet(copy, "X"));
        EXPECT_EQ(nullptr, ipPdfGet(copy, "ICUID"));
        ASSERT_TRUE(m_page->injector->Inject(0, builder));
        properties = builder.GetImpl().GetMarkedContentProperties();
        EXPECT_STREQ("Note", ipPdfGetName(builder.GetImpl().GetMarkedContentTag()));
        EXPECT_NE(nullptr, ipPdfGet(properties, "X"));
        EXPECT_EQ(nullptr, ipPdfGet(properties, "ICUID"));
        ipDocFree(m_doc);
        m_doc = ipDocCreate(nullptr);
        m_page = ipPageCreate(m_doc, 0);
    }
}

// The items of an engine array: strings as their bytes in hexadecimal, reals as numbers.
std::vector<std::string> Items(IPFArray* array) {
    std::vector<std::string> items;
    for (std::int32_t i = 0; i < ipArrayCount(array); ++i) {
        IPFObject* item = ipArrayGet(array, i);
        if (ipObjKind(item) == IPF_STRING) {
            auto* string = reinterpret_cast<IPByteString*>(ipObjPayload(item));
            std::string hex = "<";
            for (std::uint32_t k = 0; k < ipByteStringLength(string); ++k) {
                char digits[3];
                std::snprintf(digits, sizeof digits, "%02X", ipByteStringData(string)[k]);
                hex += digits;
            }
            items.push_back(hex + ">");
        } else {
            items.push_back(std::to_string(std::lround(ipObjGetReal(item))));
        }
    }
    return items;
}

// "<41>", `count` pieces of -32767, the rest and "<42>".
std::vector<std::string> Pieces(int count, const std::string& rest) {
    std::vector<std::string> items{"<41>"};
    items.insert(items.end(), count, "-32767");
    items.push_back(rest);
    items.push_back("<42>");
    return items;
}

TEST_F(WriteBack, TJArraysSplitWhereGlyphsDepartFromTheirAdvance) {
    Load("BT /F1 10 Tf (a) Tj ET BT /F2 10 Tf <0041> Tj ET");
    const std::vector<IPVisText*> texts = Texts();
    ASSERT_EQ(2u, texts.size());
    struct Case {
        IPVisText* first;
        std::vector<std::uint16_t> codes;
        std::vector<float> extra;  // text units beyond the spacing after each glyph
        bool large;
        bool breakMarker;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {texts[0], {0x41, 0x42, 0x43}, {0, 0}, false, false, {"<414243>"}},
        {texts[0], {0x41, 0x42}, {0.5f}, false, false, {"<41>", "-500", "<42>"}},
        {texts[0], {0x41, 0x42}, {70}, true, false, {"<41>", "-32767", "-32767", "-4466", "<42>"}},
        // A gap of 3,000,000 text units: 64 pieces, then the rest in one number.
        {texts[0], {0x41, 0x42}, {3000}, true, false, Pieces(64, "-902912")},
        // A gap no number can write is no adjustment.
        {texts[0], {0x41, 0x42}, {INFINITY}, true, false, {"<41>", "0", "<42>"}},
        {texts[1], {0x0141, 0x41}, {0}, false, false, {"<01410041>"}},
        {texts[0], {0x41, 0x42}, {0}, false, true, {"<41>"}},
    };
    for (const Case& c : cases) {
        ipGlobalSetSwitch(IP_SWITCH_LARGE_ADJUST, c.large ? 1 : 0);
        c.first->charSpacing = 0.25f;
        std::vector<IPGlyph> cells(c.codes.size());
        float x = 0;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            cells[i].code = c.codes[i];
            cells[i].x0 = x;
            cells[i].x1 = x + 0.6f;
            // The spacing in the matrix's units, which carry the font size.
            x = cells[i].x1 + 0.25f / c.first->fontSize + (i < c.extra.size() ? c.extra[i] : 0);
        }
        if (c.breakMarker) {
            IPGlyph& last = cells.back();
            last.x0 = 99;
            last.y0 = 98;
            last.x1 = 97;
            last.y1 = 96;
        }
        IPString* glyphs = ipStringCreate(nullptr, cells.data(), std::uint32_t(cells.size()));
        MvtChain* pool = mvtChainCreate(2048);
        const IPMatrix identity{1, 0, 0, 1, 0, 0};
        IPFArray* array = ipTextBuildTJ(m_page, c.first, pool, glyphs, &identity);
        EXPECT_EQ(c.items, Items(array));
        mvtChainFree(pool);
        ipStringFree(glyphs);
    }
    ipGlobalSetSwitch(IP_SWITCH_LARGE_ADJUST, 0);
}

TEST_F(WriteBack, RunsMergeOnlyWithTheSameMatrix) {
    Load("BT /F1 12 Tf 1 0 0 1 10 100 Tm (ab) Tj (cd) Tj ET");
    ipGlobalSetShowInvisibleText(0);
    const std::vector<IPVisText*> texts = Texts();
    ASSERT_EQ(2u, texts.size());
    IPString* merged = nullptr;
    EXPECT_EQ(nullptr, ipTextMergeRuns(m_page, texts[0], &merged));
    ASSERT_NE(nullptr, merged);
    EXPECT_EQ(4u, merged->count);
    ipStringFree(merged);
    std::int32_t covered = 0;
    SDF::Obj* array = ipTextTJObject(m_page, texts[0], &covered);
    ASSERT_NE(nullptr, array);
    EXPECT_EQ(2, covered);
    EXPECT_EQ(1u, array->Size());

    texts[1]->matrix.a += 0.001f;
    EXPECT_EQ(&texts[1]->vis, ipTextMergeRuns(m_page, texts[0], nullptr));

    const std::int32_t a[] = {1, 2};
    const std::int32_t b[] = {1, 3};
    EXPECT_EQ(0, ipIntArraysDiffer(nullptr, 0, nullptr, 0));
    EXPECT_EQ(0, ipIntArraysDiffer(a, 2, a, 2));
    EXPECT_EQ(1, ipIntArraysDiffer(a, 2, b, 2));
    EXPECT_EQ(1, ipIntArraysDiffer(a, 2, a, 1));
    EXPECT_EQ(1, ipIntArraysDiffer(a, 2, nullptr, 0));
}

TEST_F(WriteBack, AnEditedPageIsRewrittenAndReadAgain) {
    Load("0 0 1 RG 2 w 10 10 m 100 10 l S BT /F1 24 Tf 1 0 0 1 20 100 Tm (Hello) Tj ET");
    ipGlobalSetShowInvisibleText(0);
    m_doc->reflowOnInsert = 1;
    const std::vector<IPTextLine*> lines = TestSupport::GalleyLines(m_page);
    ASSERT_EQ(1u, lines.size());
    ASSERT_EQ(0, ipPagePrepareInjection(m_page));
    ASSERT_EQ(0, ipTLInsertChar(lines[0], 2, 'X', nullptr, 0, nullptr, nullptr));
    ipTLLayout(lines[0]);
    // Prepared again for the pass, the groups hold the text as it is now.
    ASSERT_EQ(0, ipPagePrepareInjection(m_page));
    PDF::RewritePageContent(m_library->GetPage(1), *m_page->injector);

    const std::string saved = Saved();
    const std::string path = SaveToFile(saved);
    std::string check;
    EXPECT_EQ(0, Testing::RunCommand(std::string("qpdf --check ") + path, check)) << check;
    std::string text;
    EXPECT_EQ(0, Testing::RunCommand(std::string("pdftotext ") + path + " -", text)) << text;
    EXPECT_NE(std::string::npos, text.find("HeXllo")) << text;
    std::string content;
    Testing::RunCommand(std::string("qpdf --qdf --object-streams=disable ") + path + " -", content);
    // The path that was not edited keeps its own operators.
    EXPECT_NE(std::string::npos, content.find("0 0 1 RG\n2 w\n10 10 m\n100 10 l\nS\n"));
    unlink(path.c_str());

    // Read again, the page shows the edited text once, and its path as it was.
    IPDoc* again = ipDocCreate(nullptr);
    ASSERT_EQ(0, ipBindingCreate(again, new PDF::PDFDoc(TestSupport::OpenDoc(saved))));
    IPPage* page = ipPageCreate(again, 0);
    std::string shown;
    std::int32_t paths = 0;
    std::int32_t status = 0;
    for (IPVis* o = ipPageGetFirstObject(page, &status); o; o = ipVisNextInOrder(o)) {
        if (o->kind == IPVIS_PATH) {
            ++paths;
        } else if (o->kind == IPVIS_TEXT) {
            for (std::int32_t i = 0; i < ipCharGlyphCount(reinterpret_cast<IPVisText*>(o)); ++i) {
                shown += char(ipCharGlyphCode(reinterpret_cast<IPVisText*>(o), i));
            }
        }
    }
    EXPECT_EQ("HeXllo", shown);
    EXPECT_EQ(1, paths);
    ipDocFree(again);
}

// A path marked to be written again is removed from its place and written there anew: the page
// keeps it, once, with the text beside it.
TEST_F(WriteBack, APathMarkedForRewritingIsWrittenAgain) {
    Load("0 0 1 RG 2 w 10 10 m 100 10 l S BT /F1 24 Tf 1 0 0 1 20 100 Tm (Hello) Tj ET");
    std::int32_t status = 0;
    IPVis* path = nullptr;
    for (IPVis* o = ipPageGetFirstObject(m_page, &status); o; o = ipVisNextInOrder(o)) {
        path = o->kind == IPVIS_PATH ? o : path;
    }
    ASSERT_NE(nullptr, path);
    ipVisSetRewrite(path, 1);
    ASSERT_EQ(0, ipPagePrepareInjection(m_page));
    PDF::RewritePageContent(m_library->GetPage(1), *m_page->injector);

    const std::string saved = Saved();
    IPDoc* again = ipDocCreate(nullptr);
    ASSERT_EQ(0, ipBindingCreate(again, new PDF::PDFDoc(TestSupport::OpenDoc(saved))));
    IPPage* page = ipPageCreate(again, 0);
    std::int32_t paths = 0;
    std::string shown;
    for (IPVis* o = ipPageGetFirstObject(page, &status); o; o = ipVisNextInOrder(o)) {
        paths += o->kind == IPVIS_PATH ? 1 : 0;
        if (o->kind == IPVIS_TEXT) {
            for (std::int32_t i = 0; i < ipCharGlyphCount(reinterpret_cast<IPVisText*>(o)); ++i) {
                shown += char(ipCharGlyphCode(reinterpret_cast<IPVisText*>(o), i));
            }
        }
    }
    EXPECT_EQ(1, paths);
    EXPECT_EQ("Hello", shown);
    ipDocFree(again);
}

// The page's content streams, decoded.
std::string PageContent(const std::string& path) {
    std::string content;
    Testing::RunCommand("qpdf --qdf --object-streams=disable " + path + " -", content);
    return content;
}

TEST_F(WriteBack, APageWrittenBackWithoutAnEditReadsAsBefore) {
    // With the engine's start settings, as an editor saving an untouched page.
    UseLibraryResources();
    struct Page {
        const char* content;
        std::size_t textObjects;  // written: one for each run the write-back merges
    };
    const Page pages[] = {
        // Word gaps made by TJ numbers, a raised run and character spacing.
        {"BT /F1 12 Tf 10 100 Td [(a)-500(b)] TJ ( c) Tj 4 Ts (2) Tj 0 Ts 2 Tc (de) Tj ET", 3},
        // Text under a scaling cm that a dropped text object carried, as TeX drivers write it.
        {"q 0.1 0 0 0.1 0 0 cm 0 0 50 50 re f 10 0 0 10 0 0 cm BT /F1 12 Tf 20 150 Td "
         "[(Hello)-1000(TeX)] TJ ET Q BT /F1 10 Tf 20 20 Td (after) Tj ET",
         2},
        // Text inside marked content keeps inside it.
        {"BT /F1 12 Tf 10 60 Td (x) Tj /Span << /ActualText (Y) >> BDC (z) Tj EMC ( w) Tj ET", 3},
        // A space of the font's own.
        {"BT /F1 12 Tf 10 30 Td (Hello World) Tj ET", 1},
        // Word gaps made by TJ numbers between the strings of a composite font: of a CMap
        // whose codes are one byte (0x43 shows CID 266), of one whose codes are two bytes
        // below 256, and of Identity-H. A string without gaps mixes one- and two-byte codes.
        {"BT /F4 12 Tf 10 100 Td [(CID) -250 (font) -250 (:)] TJ ET", 1},
        {"BT /F6 12 Tf 10 100 Td [<004300490044> -250 <0066006F006E0074> -250 <003A>] TJ ET", 1},
        {"BT /F5 12 Tf 10 100 Td [<010A0110010B> -250 <012D01360135013B> -250 <0101>] TJ ET", 1},
        {"BT /F4 12 Tf 10 100 Td (CID \x88\x9F) Tj ET", 1},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.content);
        Load(page.content);
        const std::string before = SaveToFile(m_bytes);
        ASSERT_NE(nullptr, ipPageMakeGalleys(m_page, &m_status));
        ASSERT_EQ(0, ipPagePrepareInjection(m_page));
        PDF::RewritePageContent(m_library->GetPage(1), *m_page->injector);
        const std::string after = SaveToFile(Saved());
        std::string check;
        EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + after, check)) << check;
        const std::vector<Testing::Word> read = Testing::PageWords(before);
        const std::vector<Testing::Word> again = Testing::PageWords(after);
        ASSERT_EQ(read.size(), again.size());
        for (std::size_t i = 0; i < read.size(); ++i) {
            EXPECT_EQ(read[i].text, again[i].text);
            EXPECT_NEAR(read[i].xMin, again[i].xMin, 0.1) << read[i].text;
            EXPECT_NEAR(read[i].yMin, again[i].yMin, 0.1) << read[i].text;
            EXPECT_NEAR(read[i].xMax, again[i].xMax, 0.1) << read[i].text;
            EXPECT_NEAR(read[i].yMax, again[i].yMax, 0.1) << read[i].text;
        }
        // Each run goes out in one text object, none of them empty.
        const std::string written = PageContent(after);
        std::size_t begins = 0;
        for (std::size_t at = written.find("BT\n"); at != std::string::npos;
             at = written.find("BT\n", at + 1)) {
            ++begins;
            EXPECT_NE(0u, written.compare(at, 5, "BT\nET")) << written;
        }
        EXPECT_EQ(page.textObjects, begins) << written;
        unlink(before.c_str());
        unlink(after.c_str());
        ipDocFree(m_doc);
        m_doc = ipDocCreate(nullptr);
        m_page = ipPageCreate(m_doc, 0);
    }
}

// The number of runs of columns with ink in the page rendered in gray at 72 dpi: the glyphs
// of a line that stand apart.
std::size_t InkColumns(const std::string& path) {
    const testing::GrayPage page = testing::RenderGray(path);
    std::size_t runs = 0;
    bool inked = false;
    for (std::size_t x = 0; x < page.width; ++x) {
        bool column = false;
        for (std::size_t y = 0; y < page.height && !column; ++y) {
            column = page.Inked(x, y);
        }
        runs += column && !inked ? 1 : 0;
        inked = column;
    }
    return runs;
}

TEST_F(WriteBack, LettersASubsetLacksGoOutInAFallbackFontThatHasThem) {
    ipAddFaceProvider(std::make_shared<TestSupport::TestingFaceProvider>());
    // The save makes subsets of the fonts the library made, as a started library's does.
    PDF::InstallDocumentServices();
    // The subset: the document's own font of the provider's face, saved showing "a" only.
    Load("");
    PDF::MvtFont* made = ipChooseFont(m_doc, "Sans", false, false, "a", nullptr);
    ASSERT_NE(nullptr, made);
    {
        PDF::ElementWriter writer;
        PDF::ElementBuilder builder;
        writer.Begin(m_library->GetPage(1).GetSDFObj(), PDF::ElementWriter::e_replace, false, true,
                     nullptr);
        writer.WriteElement(*builder.CreateTextBeginWithFont(*made, 40));
        PDF::Element* run = builder.CreateUnicodeTextRun(UString("a"), *made);
        run->SetTextMatrix(1, 0, 0, 1, 50, 100);
        writer.WriteElement(*run);
        writer.WriteElement(*builder.CreateTextEnd());
        writer.End();
    }
    const std::string subset = Saved();
    ipDocFree(m_doc);
    m_doc = ipDocCreate(nullptr);
    m_library = new PDF::PDFDoc(TestSupport::OpenDoc(subset));
    ASSERT_EQ(0, ipBindingCreate(m_doc, m_library));
    m_page = ipPageCreate(m_doc, 0);
    m_doc->reflowOnInsert = 1;
    const std::vector<IPTextLine*> lines = TestSupport::GalleyLines(m_page);
    ASSERT_EQ(1u, lines.size());
    ASSERT_EQ(0, ipTLInsertChar(lines[0], 0, 'b', nullptr, 0, nullptr, nullptr));
    ASSERT_EQ(0, ipTLInsertChar(lines[0], 2, 'z', nullptr, 0, nullptr, nullptr));
    ipTLLayout(lines[0]);
    // The typed letters are the fallback font's.
    EXPECT_NE(lines[0]->chars[1]->font, lines[0]->chars[0]->font);
    EXPECT_EQ(0, ipCharIsUnicodeText(lines[0]->chars[0]));
    ASSERT_EQ(0, ipPagePrepareInjection(m_page));
    PDF::RewritePageContent(m_library->GetPage(1), *m_page->injector);

    const std::string path = SaveToFile(Saved());
    std::string text;
    EXPECT_EQ(0, Testing::RunCommand("pdftotext " + path + " -", text)) << text;
    EXPECT_NE(std::string::npos, text.find("baz")) << text;
    // Every font is embedded and maps its codes to Unicode, and the three letters are drawn.
    std::string fonts;
    EXPECT_EQ(0, Testing::RunCommand("pdffonts " + path, fonts)) << fonts;
    const std::regex font_line("\\n[^\\n]* (yes|no) +(yes|no) +(yes|no) +\\d+ +\\d+");
    std::size_t counted = 0;
    for (std::sregex_iterator it(fonts.begin(), fonts.end(), font_line), end; it != end; ++it) {
        ++counted;
        EXPECT_EQ("yes", (*it)[1].str()) << fonts;
        EXPECT_EQ("yes", (*it)[3].str()) << fonts;
    }
    EXPECT_EQ(2u, counted) << fonts;
    EXPECT_EQ(3u, InkColumns(path));
    unlink(path.c_str());
    SDF::ClearDocumentServices();
}

TEST_F(WriteBack, ALinesLastCharacterIsWrittenWhenItStartsARunOfItsOwn) {
    // No provider has a face for these fonts, so the glyph of a line's last character counts as
    // absent and the character carries the rewrite flag: it must still go out when it stands in
    // a run of its own. A line below the first keeps the first from ending in an end marker.
    struct Case {
        const char* line;         // the first line's content, at 20 100
        std::int32_t line_index;  // the line edited
        std::int32_t at;          // -1: nothing typed; else where 'X' is typed (-2: after the last)
        std::int32_t deleted_from;
        std::int32_t deleted_count;
        const char* expected;
    };
    const Case cases[] = {
        // A line ending in a character of another font.
        {"(fo) Tj /F3 12 Tf (x) Tj", 0, -1, 0, 0, "fox\nnext"},
        // A raised mark in a smaller size at the line's end.
        {"(mc) Tj 7 Tf 4 Ts (2) Tj", 0, -1, 0, 0, "mc2\nnext"},
        // A line of one character.
        {"(x) Tj", 0, -1, 0, 0, "x\nnext"},
        // A letter typed after the line's last one, and after the last line's end marker.
        {"(fo) Tj", 0, -2, 0, 0, "foX\nnext"},
        {"(fo) Tj", 1, -2, 0, 0, "fo\nnextX"},
        // The last word deleted: the line ends at the space before it, or at a character of
        // another font.
        {"(The fox) Tj", 0, -1, 3, 4, "The\nnext"},
        {"(Ab) Tj /F3 12 Tf (c) Tj /F1 12 Tf ( de) Tj", 0, -1, 3, 3, "Abc\nnext"},
    };
    for (const std::int32_t show : {1, 0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.line) + (show ? " shown" : " hidden"));
            Load(std::string("BT /F1 12 Tf 1 0 0 1 20 100 Tm ") + c.line +
                 " /F1 12 Tf 0 Ts 1 0 0 1 20 60 Tm (next) Tj ET");
            ipGlobalSetShowInvisibleText(show);
            m_doc->reflowOnInsert = 1;
            const std::vector<IPTextLine*> lines = TestSupport::GalleyLines(m_page);
            ASSERT_EQ(2u, lines.size());
            IPTextLine* line = lines[std::size_t(c.line_index)];
            if (c.at != -1) {
                const std::int32_t at = c.at == -2 ? line->count : c.at;
                ASSERT_EQ(0, ipTLInsertChar(line, at, 'X', nullptr, 0, nullptr, nullptr));
                ipTLLayout(line);
            }
            if (c.deleted_count > 0) {
                ASSERT_EQ(0, ipTLDeleteRange(line, c.deleted_from, c.deleted_count));
            }
            ASSERT_EQ(1, line->chars[line->count - 1]->vis.rewrite);
            ASSERT_EQ(0, ipPagePrepareInjection(m_page));
            PDF::RewritePageContent(m_library->GetPage(1), *m_page->injector);
            const std::string path = SaveToFile(Saved());
            std::string text;
            EXPECT_EQ(0, Testing::RunCommand("pdftotext -l 1 " + path + " -", text)) << text;
            EXPECT_EQ(c.expected, text.substr(0, text.find_last_not_of("\n\f") + 1));
            unlink(path.c_str());
            ipDocFree(m_doc);
            m_doc = ipDocCreate(nullptr);
            m_page = ipPageCreate(m_doc, 0);
        }
    }
}

TEST_F(WriteBack, ALetterTypedWithoutAFaceGoesOutInAFontFoundAtTheWriteBack) {
    Load("BT /F1 24 Tf 1 0 0 1 20 100 Tm (ab) Tj ET");
    m_doc->reflowOnInsert = 1;
    const std::vector<IPTextLine*> lines = TestSupport::GalleyLines(m_page);
    ASSERT_EQ(1u, lines.size());
    // Times-Roman has no Cyrillic letter and no provider has a face yet.
    ASSERT_EQ(0, ipTLInsertChar(lines[0], 1, 0x0436, nullptr, 0, nullptr, nullptr));
    ipTLLayout(lines[0]);
    ASSERT_EQ(1, ipCharIsUnicodeText(lines[0]->chars[1]));
    ipAddFaceProvider(std::make_shared<TestSupport::TestingFaceProvider>());
    ASSERT_EQ(0, ipPagePrepareInjection(m_page));
    PDF::RewritePageContent(m_library->GetPage(1), *m_page->injector);

    const std::string path = SaveToFile(Saved());
    std::string text;
    EXPECT_EQ(0, Testing::RunCommand("pdftotext " + path + " -", text)) << text;
    // The letter itself, not its code cut to a byte of the old font ("6").
    EXPECT_NE(std::string::npos, text.find("a\xD0\xB6")) << text;
    EXPECT_EQ(std::string::npos, text.find('6')) << text;
    std::string fonts;
    EXPECT_EQ(0, Testing::RunCommand("pdffonts " + path, fonts)) << fonts;
    EXPECT_TRUE(
        std::regex_search(fonts, std::regex("CID TrueType +Identity-H +yes +(yes|no) +yes")))
        << fonts;
    unlink(path.c_str());
}

TEST_F(WriteBack, AFormWithEditedTextComesBackWhole) {
    Load("BT /F1 12 Tf 1 0 0 1 10 150 Tm (Top) Tj ET /Fm Do", 0, "/XObject << /Fm 13 0 R >>",
         "q 0 0 1 rg 0 0 5 5 re f Q BT /F1 10 Tf 1 0 0 1 0 10 Tm (in) Tj ET");
    ipGlobalSetShowInvisibleText(0);
    m_doc->reflowOnInsert = 1;
    const std::vector<IPTextLine*> lines = TestSupport::GalleyLines(m_page);
    ASSERT_EQ(2u, lines.size());
    ASSERT_EQ(0, ipTLInsertChar(lines[1], 1, 'X', nullptr, 0, nullptr, nullptr));
    ipTLLayout(lines[1]);
    ASSERT_EQ(0, ipPagePrepareInjection(m_page));
    PDF::RewritePageContent(m_library->GetPage(1), *m_page->injector);

    const std::string path = SaveToFile(Saved());
    std::string check;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + path, check)) << check;
    std::string text;
    EXPECT_EQ(0, Testing::RunCommand("pdftotext " + path + " -", text)) << text;
    EXPECT_NE(std::string::npos, text.find("Top")) << text;
    EXPECT_NE(std::string::npos, text.find("iXn")) << text;
    // The form's square is drawn where it was, now in the page's own content.
    std::string content;
    Testing::RunCommand("qpdf --qdf --object-streams=disable " + path + " -", content);
    EXPECT_NE(std::string::npos, content.find("50 20 m\n55 20 l\n55 25 l\n50 25 l\nh\nf\n"))
        << content;
    EXPECT_EQ(std::string::npos, content.find("/Fm Do")) << content;
    unlink(path.c_str());
}

TEST_F(WriteBack, AFormWhoseTextIsNotEditedKeepsItsInvocation) {
    // The form's text is a galley inside the form's group: an edit of the page's own text
    // leaves the form drawn as it was.
    Load("BT /F1 12 Tf 1 0 0 1 10 150 Tm (Top) Tj ET /Fm Do", 0, "/XObject << /Fm 13 0 R >>",
         "q 0 0 1 rg 0 0 5 5 re f Q BT /F1 10 Tf 1 0 0 1 0 10 Tm (in) Tj ET");
    ipGlobalSetShowInvisibleText(0);
    m_doc->reflowOnInsert = 1;
    const std::vector<IPTextLine*> lines = TestSupport::GalleyLines(m_page);
    ASSERT_EQ(2u, lines.size());
    ASSERT_EQ(0, ipTLInsertChar(lines[0], 1, 'X', nullptr, 0, nullptr, nullptr));
    ipTLLayout(lines[0]);
    ASSERT_EQ(0, ipPagePrepareInjection(m_page));
    PDF::RewritePageContent(m_library->GetPage(1), *m_page->injector);

    const std::string path = SaveToFile(Saved());
    std::string text;
    EXPECT_EQ(0, Testing::RunCommand("pdftotext " + path + " -", text)) << text;
    EXPECT_NE(std::string::npos, text.find("TXop")) << text;
    EXPECT_NE(std::string::npos, text.find("in")) << text;
    std::string content;
    Testing::RunCommand("qpdf --qdf --object-streams=disable " + path + " -", content);
    EXPECT_NE(std::string::npos, content.find("/Fm Do")) << content;
    unlink(path.c_str());
}

}  // namespace
}  // namespace qel
