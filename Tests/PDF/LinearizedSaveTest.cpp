// The linearized save checked against the file: qpdf's linearization check and pdfinfo, the
// placeholders patched, the trailers, generations and /L.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "Filters/MemoryFilter.h"
#include "LinearizationTestSupport.h"
#include "SDF/DocumentServices.h"
#include "SDF/Reachability.h"
#include "SDF/SDFDocSave.h"
#include "SDF/SDFLinarDoc.h"
#include "SDF/SaveFlags.h"
#include "SDF/SnapshotTestHook.h"
#include "SDF/StdSecurityHandler.h"
#include "SDF/XRefTable.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

using testing::ExpectValidLinearizedFile;
using testing::LinearizationDoc;
using testing::ReadFile;

constexpr std::uint32_t kLinear = SDF::SaveFlags::e_linear_layout;
constexpr std::uint32_t kLinearTables = kLinear | SDF::SaveFlags::e_pdf14_syntax;

class LinearizedSaveTest : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(LinearizedSaveTest, OnePage) {
    LinearizationDoc doc;
    doc.AddPage("Hello");
    const std::string path = doc.Save("one.pdf", GetParam());
    ExpectValidLinearizedFile(path, 1);
    // The linearization dictionary's region keeps its size: the rewritten dictionary, spaces,
    // then one CR before the first-page cross-reference data.
    const std::string bytes = ReadFile(path);
    EXPECT_TRUE(std::regex_search(bytes, std::regex("^%PDF-1\\.[47]\r%\xE2\xE3\xCF\xD3\r\n"
                                                    "\\d+ 0 obj\r<</E \\d+/H \\[ \\d+ \\d+ \\]"
                                                    "/L \\d+/Linearized 1/N 1/O \\d+/T \\d+>>\r"
                                                    "endobj\r +\r(xref\r|\\d+ 0 obj)")));
}

// The decoded content of the page's content stream as the document reads it now.
std::string ContentOf(SDF::Indirect& page) {
    std::unique_ptr<Filters::Filter> data = page.FindObj(SDF::Name("Contents"))->GetDecodedStream();
    Filters::FilterReader reader(data.get());
    std::string text;
    char chunk[256];
    while (const std::uint32_t n = reader.Read(chunk, sizeof chunk)) {
        text.append(chunk, n);
    }
    return text;
}

// After a save the document reads its streams from the file written, at the places they were
// written to; a second save writes them from there.
TEST_P(LinearizedSaveTest, StreamsReadFromTheWrittenFile) {
    LinearizationDoc doc;
    std::vector<SDF::Indirect*> pages;
    for (int i = 0; i < 4; ++i) {
        pages.push_back(doc.AddPage("Page " + std::to_string(i + 1)));
    }
    ExpectValidLinearizedFile(doc.Save("first.pdf", GetParam()), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ("BT /F1 24 Tf 72 700 Td (Page " + std::to_string(i + 1) + ") Tj ET",
                  ContentOf(*pages[i]));
    }
    const std::string second = doc.Save("second.pdf", GetParam());
    ExpectValidLinearizedFile(second, 4);
    std::string text;
    EXPECT_EQ(0, Testing::RunCommand("pdftotext " + second + " -", text));
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(std::string::npos, text.find("Page " + std::to_string(i + 1))) << text;
    }
}

TEST_P(LinearizedSaveTest, TenPagesSharingAFont) {
    LinearizationDoc doc;
    for (int i = 0; i < 10; ++i) {
        doc.AddPage("Page " + std::to_string(i + 1));
    }
    const std::string path = doc.Save("ten.pdf", GetParam());
    ExpectValidLinearizedFile(path, 10);
}

// Fonts private to one page, shared by two later pages, and shared with the first page.
TEST_P(LinearizedSaveTest, PrivateAndSharedObjects) {
    LinearizationDoc doc;
    auto font = [&](const char* name) {
        SDF::Indirect* font = doc.Impl().AddObj(new SDF::Dict());
        font->PutName("Type", "Font");
        font->PutName("Subtype", "Type1");
        font->PutName("BaseFont", name);
        return font;
    };
    SDF::Indirect* shared = font("Courier");
    doc.AddPage("First");
    doc.AddPage("Second", shared);
    doc.AddPage("Third", shared);
    doc.AddPage("Fourth", font("Times-Roman"));
    doc.AddPage("Fifth");
    ExpectValidLinearizedFile(doc.Save("mixed.pdf", GetParam()), 5);
}

// The first page's font reaches its font program through a font descriptor: the program is
// numbered after the page's content yet stays in the first page's section (/E), also when the
// font and its descriptor go into an object stream.
TEST_P(LinearizedSaveTest, FontProgramOfTheFirstPage) {
    LinearizationDoc doc;
    const std::uint8_t program[] = {0, 1, 0, 0, 0, 4, 0, 0};
    SDF::Obj* file = doc.Doc().GetSDFDoc().CreateIndirectStream(program, sizeof program);
    file->PutNumber("Length1", sizeof program);
    SDF::Indirect* descriptor = doc.Impl().AddObj(new SDF::Dict());
    descriptor->PutName("Type", "FontDescriptor");
    descriptor->PutName("FontName", "Embedded");
    descriptor->Put(SDF::Name("FontFile2"), file);
    SDF::Indirect* font = doc.Impl().AddObj(new SDF::Dict());
    font->PutName("Type", "Font");
    font->PutName("Subtype", "TrueType");
    font->PutName("BaseFont", "Embedded");
    font->Put(SDF::Name("FontDescriptor"), descriptor);
    doc.AddPage("First", font);
    doc.AddPage("Second");
    ExpectValidLinearizedFile(doc.Save("font-program.pdf", GetParam()), 2);
}

// Pages that each use the same 1500 objects (besides their own): the pages share one common
// reference set, and every page's hint entries still list all of them.
TEST_P(LinearizedSaveTest, ManyObjectsCommonToPages) {
    LinearizationDoc doc;
    SDF::Indirect* common = doc.Impl().AddObj(new SDF::Dict());
    SDF::Obj* list = common->PutArray("Items");
    for (int i = 0; i < 1500; ++i) {
        SDF::Indirect* item = doc.Impl().AddObj(new SDF::Dict());
        item->PutNumber("N", i);
        list->PushBack(item);
    }
    doc.AddPage("First");
    for (int i = 0; i < 4; ++i) {
        SDF::Indirect* page = doc.AddPage("Page " + std::to_string(i + 2));
        page->Put(SDF::Name("PieceInfo"), common);
        SDF::Indirect* own = doc.Impl().AddObj(new SDF::Dict());
        own->PutNumber("Page", i);
        page->Put(SDF::Name("Extra"), own);
    }
    ExpectValidLinearizedFile(doc.Save("common.pdf", GetParam()), 5);
}

TEST_P(LinearizedSaveTest, OutlineOpenedInUseOutlinesMode) {
    for (const bool use_outlines : {true, false}) {
        SCOPED_TRACE(use_outlines);
        LinearizationDoc doc;
        std::vector<SDF::Indirect*> pages;
        for (int i = 0; i < 3; ++i) {
            pages.push_back(doc.AddPage("Page " + std::to_string(i + 1)));
        }
        doc.AddOutline(pages);
        if (use_outlines) {
            doc.Catalog().PutName("PageMode", "UseOutlines");
        }
        const std::string path = doc.Save("outline.pdf", GetParam());
        ExpectValidLinearizedFile(path, 3);
    }
}

// A form whose fields are widgets on the first two pages: everything the form reaches belongs to
// the document-level part, not to the sections of the pages that show the widgets.
TEST_P(LinearizedSaveTest, FormWithWidgetsOnTwoPages) {
    LinearizationDoc doc;
    SDF::Indirect* form = doc.Impl().AddObj(new SDF::Dict());
    SDF::Obj* fields = form->PutArray("Fields");
    form->PutDict("DR")->PutDict("Font")->Put(SDF::Name("Helv"), doc.Font());
    for (int i = 0; i < 3; ++i) {
        SDF::Indirect* page = doc.AddPage("Page " + std::to_string(i + 1));
        if (i == 2) {
            break;
        }
        const std::string look = "0 0 1 rg 0 0 100 20 re f";
        SDF::Obj* appearance = doc.Doc().GetSDFDoc().CreateIndirectStream(
            reinterpret_cast<const std::uint8_t*>(look.data()), look.size());
        appearance->PutName("Subtype", "Form");
        appearance->PutRect("BBox", 0, 0, 100, 20);
        SDF::Indirect* widget = doc.Impl().AddObj(new SDF::Dict());
        widget->PutName("Type", "Annot");
        widget->PutName("Subtype", "Widget");
        widget->PutName("FT", "Tx");
        widget->PutString("T", ("field" + std::to_string(i)).c_str());
        widget->PutRect("Rect", 72, 600, 172, 620);
        widget->Put(SDF::Name("P"), page);
        widget->PutDict("AP")->Put(SDF::Name("N"), appearance);
        page->PutArray("Annots")->PushBack(widget);
        fields->PushBack(widget);
    }
    doc.Catalog().Put(SDF::Name("AcroForm"), form);
    ExpectValidLinearizedFile(doc.Save("form.pdf", GetParam()), 3);
}

// Outline items that go to structure elements (/SE), whose tree reaches the link annotations of
// the first two pages and the appearance they share: the outline reaches all of that, and its
// hint table counts it all, also the appearance stream, which no object stream can hold; with
// and without /PageMode /UseOutlines.
TEST_P(LinearizedSaveTest, OutlineReachingTheStructureTree) {
    for (const bool opened : {false, true}) {
        SCOPED_TRACE(opened);
        LinearizationDoc doc;
        const std::string look = "0 0 1 RG 0 0 100 20 re S";
        SDF::Obj* appearance = doc.Doc().GetSDFDoc().CreateIndirectStream(
            reinterpret_cast<const std::uint8_t*>(look.data()), look.size());
        appearance->PutName("Subtype", "Form");
        appearance->PutRect("BBox", 0, 0, 100, 20);
        SDF::Indirect* root = doc.Impl().AddObj(new SDF::Dict());
        root->PutName("Type", "StructTreeRoot");
        SDF::Indirect* document = doc.Impl().AddObj(new SDF::Dict());
        document->PutName("Type", "StructElem");
        document->PutName("S", "Document");
        document->Put(SDF::Name("P"), root);
        root->Put(SDF::Name("K"), document);
        SDF::Obj* kids = document->PutArray("K");
        SDF::Obj* nums = root->PutDict("ParentTree")->PutArray("Nums");
        auto element = [&](const char* type, SDF::Indirect* page) {
            SDF::Indirect* elem = doc.Impl().AddObj(new SDF::Dict());
            elem->PutName("Type", "StructElem");
            elem->PutName("S", type);
            elem->Put(SDF::Name("P"), document);
            elem->Put(SDF::Name("Pg"), page);
            kids->PushBack(elem);
            return elem;
        };
        std::vector<SDF::Indirect*> pages;
        std::vector<SDF::Indirect*> paragraphs;
        for (int i = 0; i < 3; ++i) {
            SDF::Indirect* page = doc.AddPage("Page " + std::to_string(i + 1));
            pages.push_back(page);
            page->PutNumber("StructParents", i);
            SDF::Indirect* paragraph = element("P", page);
            paragraph->PutNumber("K", 0);
            paragraphs.push_back(paragraph);
            nums->PushBackNumber(i);
            nums->PushBack(paragraph);
            if (i == 2) {
                continue;
            }
            SDF::Indirect* link = doc.Impl().AddObj(new SDF::Dict());
            link->PutName("Type", "Annot");
            link->PutName("Subtype", "Link");
            link->PutRect("Rect", 72, 600, 172, 620);
            link->PutNumber("StructParent", 10 + i);
            link->PutDict("AP")->Put(SDF::Name("N"), appearance);
            page->PutArray("Annots")->PushBack(link);
            SDF::Indirect* link_element = element("Link", page);
            SDF::Obj* reference = link_element->PutDict("K");
            reference->PutName("Type", "OBJR");
            reference->Put(SDF::Name("Obj"), link);
            nums->PushBackNumber(10 + i);
            nums->PushBack(link_element);
        }
        doc.Catalog().Put(SDF::Name("StructTreeRoot"), root);
        doc.AddOutline(pages);
        SDF::Obj* item = doc.Catalog().FindObj(SDF::Name("Outlines"))->FindObj(SDF::Name("First"));
        for (SDF::Indirect* paragraph : paragraphs) {
            item->Put(SDF::Name("SE"), paragraph);
            item = item->FindObj(SDF::Name("Next"));
        }
        if (opened) {
            doc.Catalog().PutName("PageMode", "UseOutlines");
        }
        ExpectValidLinearizedFile(doc.Save("structure.pdf", GetParam()), 3);
    }
}

// The hint stream is written before the first page's objects in both modes. Its number is the
// last of the first-page section in table mode; in stream mode it is the one right before the
// first page, since an uncompressed entry after the members of the first page's object streams
// would be rejected.
TEST_P(LinearizedSaveTest, NumberOfTheHintStream) {
    LinearizationDoc doc;
    for (int i = 0; i < 3; ++i) {
        doc.AddPage("Page " + std::to_string(i + 1));
    }
    const std::string path = doc.Save("hint.pdf", GetParam());
    ExpectValidLinearizedFile(path, 3);
    const std::string bytes = ReadFile(path);
    std::smatch match;
    ASSERT_TRUE(std::regex_search(bytes, match,
                                  std::regex("/H \\[ (\\d+) \\d+ \\]/L \\d+"
                                             "/Linearized 1/N 3/O (\\d+)")));
    const std::size_t hint = std::stoul(match[1].str());
    const std::uint32_t first_page = static_cast<std::uint32_t>(std::stoul(match[2].str()));
    ASSERT_TRUE(std::regex_search(bytes.cbegin() + static_cast<std::ptrdiff_t>(hint), bytes.cend(),
                                  match, std::regex("^(\\d+) 0 obj")));
    const std::uint32_t number = static_cast<std::uint32_t>(std::stoul(match[1].str()));
    EXPECT_LT(hint, bytes.find(std::to_string(first_page) + " 0 obj"));
    if (GetParam() == kLinearTables) {
        EXPECT_EQ(doc.Impl().GetXRef().GetSize() - 1, number);
    } else {
        EXPECT_EQ(first_page - 1, number);
    }
}

// Content streams whose /Length is an indirect number, as a file gave them: each is measured
// for the hint tables as it is written, its length left indirect.
TEST_P(LinearizedSaveTest, StreamsWithAnIndirectLength) {
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [10 0 R 11 0 R 12 0 R] /Count 3 >>");
    pdf.AddObject(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (int i = 0; i < 3; ++i) {
        const std::string content =
            "BT /F1 24 Tf 72 700 Td (Page " + std::to_string(i + 1) + ") Tj ET";
        const std::uint32_t page = 10 + i, stream = 20 + i, length = 30 + i;
        pdf.AddObject(page,
                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
                      "/Resources << /Font << /F1 3 0 R >> >> /Contents " +
                          std::to_string(stream) + " 0 R >>");
        pdf.AddObject(stream, "<< /Length " + std::to_string(length) + " 0 R >>\nstream\n" +
                                  content + "\nendstream");
        pdf.AddObject(length, std::to_string(content.size()));
    }
    pdf.WriteXRefTable("/Root 1 0 R");
    LinearizationDoc scratch;
    const std::string source = scratch.Path("indirect.pdf");
    std::ofstream(source, std::ios::binary) << pdf.Bytes();
    PDFDoc doc(testing::U(source));
    const std::string path = scratch.Path("linear.pdf");
    doc.Save(testing::U(path), GetParam(), nullptr);
    ExpectValidLinearizedFile(path, 3);
    EXPECT_TRUE(std::regex_search(ReadFile(path), std::regex("/Length \\d+ 0 R>>\rstream")));
}

// Four pages whose link annotations (each with a popup) share one action and one appearance
// stream. The hint tables must list for every page exactly the shared objects that a checker
// computes: also when an outline item uses the same action (the action is then the outline's,
// no page's), and when a form given directly in the catalog uses the same appearance and font
// (they are then the open document's).
TEST_P(LinearizedSaveTest, PagesSharingALinkActionAndAppearance) {
    enum Extra { e_none, e_outline, e_outline_opened, e_direct_form };
    for (const Extra extra : {e_none, e_outline, e_outline_opened, e_direct_form}) {
        SCOPED_TRACE(extra);
        LinearizationDoc doc;
        SDF::Indirect* action = doc.Impl().AddObj(new SDF::Dict());
        action->PutName("S", "URI");
        action->PutString("URI", "https://example.org/");
        const std::string look = "0 0 1 RG 0 0 100 20 re S";
        SDF::Obj* appearance = doc.Doc().GetSDFDoc().CreateIndirectStream(
            reinterpret_cast<const std::uint8_t*>(look.data()), look.size());
        appearance->PutName("Subtype", "Form");
        appearance->PutRect("BBox", 0, 0, 100, 20);
        std::vector<SDF::Indirect*> pages;
        for (int i = 0; i < 4; ++i) {
            SDF::Indirect* page = doc.AddPage("Page " + std::to_string(i + 1));
            pages.push_back(page);
            SDF::Indirect* link = doc.Impl().AddObj(new SDF::Dict());
            link->PutName("Type", "Annot");
            link->PutName("Subtype", "Link");
            link->PutRect("Rect", 72, 600, 172, 620);
            link->Put(SDF::Name("A"), action);
            link->PutDict("AP")->Put(SDF::Name("N"), appearance);
            link->Put(SDF::Name("P"), page);
            SDF::Indirect* popup = doc.Impl().AddObj(new SDF::Dict());
            popup->PutName("Type", "Annot");
            popup->PutName("Subtype", "Popup");
            popup->PutRect("Rect", 100, 500, 300, 600);
            popup->Put(SDF::Name("Parent"), link);
            popup->Put(SDF::Name("P"), page);
            link->Put(SDF::Name("Popup"), popup);
            SDF::Obj* annots = page->PutArray("Annots");
            annots->PushBack(link);
            annots->PushBack(popup);
        }
        if (extra == e_outline || extra == e_outline_opened) {
            doc.AddOutline(pages);
            SDF::Obj* first =
                doc.Catalog().FindObj(SDF::Name("Outlines"))->FindObj(SDF::Name("First"));
            first->Erase(SDF::Name("Dest"));
            first->Put(SDF::Name("A"), action);
            if (extra == e_outline_opened) {
                doc.Catalog().PutName("PageMode", "UseOutlines");
            }
        }
        if (extra == e_direct_form) {
            SDF::Indirect* widget = doc.Impl().AddObj(new SDF::Dict());
            widget->PutName("Type", "Annot");
            widget->PutName("Subtype", "Widget");
            widget->PutName("FT", "Tx");
            widget->PutString("T", "field");
            widget->PutRect("Rect", 72, 500, 172, 520);
            widget->Put(SDF::Name("P"), pages[1]);
            widget->PutDict("AP")->Put(SDF::Name("N"), appearance);
            pages[1]->FindObj(SDF::Name("Annots"))->PushBack(widget);
            SDF::Obj* form = doc.Catalog().PutDict("AcroForm");
            form->PutArray("Fields")->PushBack(widget);
            form->PutDict("DR")->PutDict("Font")->Put(SDF::Name("Helv"), doc.Font());
        }
        ExpectValidLinearizedFile(doc.Save("links.pdf", GetParam()), 4);
    }
}

// Optional-content groups that each only one later page uses, listed by the catalog's
// optional-content properties: they belong to no page's section, and go into no object stream
// together (the stream would count as used by both pages).
TEST_P(LinearizedSaveTest, OptionalContentGroupsOfLaterPages) {
    LinearizationDoc doc;
    SDF::Indirect* properties = doc.Impl().AddObj(new SDF::Dict());
    SDF::Obj* groups = properties->PutArray("OCGs");
    SDF::Obj* on = properties->PutDict("D")->PutArray("ON");
    doc.Catalog().Put(SDF::Name("OCProperties"), properties);
    doc.AddPage("First");
    for (int i = 2; i <= 3; ++i) {
        SDF::Indirect* group = doc.Impl().AddObj(new SDF::Dict());
        group->PutName("Type", "OCG");
        group->PutString("Name", ("Layer " + std::to_string(i)).c_str());
        groups->PushBack(group);
        on->PushBack(group);
        SDF::Indirect* page = doc.AddPage("Page " + std::to_string(i));
        page->FindObj(SDF::Name("Resources"))->PutDict("Properties")->Put(SDF::Name("L1"), group);
    }
    doc.AddPage("Fourth");
    ExpectValidLinearizedFile(doc.Save("layers.pdf", GetParam()), 4);
}

TEST_P(LinearizedSaveTest, PagesWithThumbnails) {
    LinearizationDoc doc;
    for (int i = 0; i < 4; ++i) {
        SDF::Indirect* page = doc.AddPage("Page " + std::to_string(i + 1));
        if (i != 2) {
            doc.AddThumbnail(*page);
        }
    }
    const std::string path = doc.Save("thumbs.pdf", GetParam());
    ExpectValidLinearizedFile(path, 4);
    // The hint stream has a thumbnail table.
    EXPECT_TRUE(std::regex_search(ReadFile(path), std::regex("/Length \\d+/S \\d+/T \\d+>>")));
}

// The prime: page runs (ten upright pages, then a rotated one) and the place of a thumbnail's
// data, recorded in the linearization dictionary's private entries.
TEST_P(LinearizedSaveTest, PrimeDescribesPagesAndThumbnails) {
    LinearizationDoc doc;
    SDF::Indirect* second = nullptr;
    for (int i = 0; i < 11; ++i) {
        SDF::Indirect* page =
            doc.AddPage("Page " + std::to_string(i + 1), nullptr, i == 10 ? 90 : 0);
        if (i == 1) {
            second = page;
        }
    }
    doc.AddThumbnail(*second);
    second->FindObj(SDF::Name("Thumb"))->PutNumber("__qelPrimePg", 2);
    doc.Catalog().Put(SDF::Name("__qelPrime"),
                      doc.Doc().GetSDFDoc().CreateIndirectStream(nullptr, 0));
    const std::string path = doc.Save("prime.pdf", GetParam());
    ExpectValidLinearizedFile(path, 11);

    const std::string bytes = ReadFile(path);
    std::smatch entries;
    ASSERT_TRUE(std::regex_search(
        bytes, entries,
        std::regex("/__qelPrSize (\\d+)/__qelPrStart (\\d+)/__qelPrTotalBytes (\\d+)>>")));
    EXPECT_EQ(std::to_string(bytes.size()), entries[3].str());
    const std::string json =
        bytes.substr(std::stoul(entries[2].str()), std::stoul(entries[1].str()));
    EXPECT_EQ(std::string::npos, json.find_first_of(" \n"));
    EXPECT_EQ(0u, json.find("{\"pages\":[{\"i\":1,\"n\":10,\"w\":612,\"h\":792,\"mtx\":[")) << json;
    EXPECT_NE(std::string::npos, json.find("{\"i\":11,\"n\":1,\"w\":792,\"h\":612,")) << json;
    std::smatch thumb;
    ASSERT_TRUE(
        std::regex_search(json, thumb,
                          std::regex("\"thumbs\":\\{\"2\":\\{\"start\":(\\d+),\"size\":(\\d+),"
                                     "\"page_objnum\":(\\d+)\\}\\}\\}$")))
        << json;
    EXPECT_EQ(std::string("\x00\x80\xFF\x40", 4),
              bytes.substr(std::stoul(thumb[1].str()), std::stoul(thumb[2].str())));
    EXPECT_NE(std::string::npos, bytes.find("\r" + thumb[3].str() + " 0 obj\r<</Contents"));
}

// Streams are measured without their data: encrypting plain data (content of 96 and of 100
// bytes, a whole number of blocks and not), keeping stored encrypted data, and decrypting them
// each change the length the save writes, and every offset after a stream depends on it.
TEST_P(LinearizedSaveTest, EncryptedWithAes) {
    for (const std::int32_t kind : {3, 4}) {
        SCOPED_TRACE(kind);
        LinearizationDoc doc;
        doc.AddPage("Secret one");
        doc.AddPage("Secret two");
        // The content is the text and 30 bytes around it.
        doc.AddPage("Secret" + std::string(60, 'x'));
        doc.AddPage("Secret" + std::string(64, 'x'));
        auto handler = std::make_unique<SDF::StdSecurityHandler>(kind);
        handler->ChangeUserPassword(reinterpret_cast<const std::uint8_t*>("user"), 4);
        handler->ChangeMasterPassword(reinterpret_cast<const std::uint8_t*>("owner"), 5);
        doc.Doc().SetSecurityHandler(std::move(handler));
        const std::string path = doc.Save("aes.pdf", GetParam());
        const std::string bytes = ReadFile(path);
        EXPECT_EQ(std::string::npos, bytes.find("Secret"));
        EXPECT_NE(std::string::npos, bytes.find("/Filter/Standard"));
        ExpectValidLinearizedFile(path, 4, "user");

        PDFDoc encrypted(testing::U(path));
        ASSERT_TRUE(encrypted.InitStdSecurityHandler(testing::U("user")));
        const std::string again = doc.Path("again.pdf");
        encrypted.Save(testing::U(again), GetParam(), nullptr);
        ExpectValidLinearizedFile(again, 4, "user");

        PDFDoc decrypted(testing::U(path));
        ASSERT_TRUE(decrypted.InitStdSecurityHandler(testing::U("user")));
        decrypted.SetSecurityHandler(nullptr);
        const std::string plain = doc.Path("plain.pdf");
        decrypted.Save(testing::U(plain), GetParam(), nullptr);
        ExpectValidLinearizedFile(plain, 4);
        EXPECT_NE(std::string::npos, ReadFile(plain).find("(Secret" + std::string(64, 'x')));
    }
}

// Damaged files that are rebuilt and saved linearized. The save drops entries that nothing
// reaches and re-attaches the document to the saved bytes: no dropped value, and no operand a
// failed load left behind, may refer to an entry after it went.
TEST_P(LinearizedSaveTest, DamagedRebuiltFilesSaveWithoutStaleReferences) {
    InstallDocumentServices();
    const std::string files[] = {
        // A page-tree node with a broken "Kids" entry; an object refers to an undefined number.
        "%PDF-1.7\n1 0 obj<</Pages 8 0 R/Type/Catalog>>5 0 obj<</ 9 0 R>>8 0 obj<</Kids[9]>>obj",
        // Loads that fail halfway leave dictionaries holding references on the parser's stack.
        std::string("%PDF-1.7\n1 0 obj<</Type/Catalog/Pages 2 0 R>>2 0 obj<</Type/Page/ 2 0 ") +
            '\x12' + "<</<</ 3 0 R>>>>>>obj",
        "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>2 0 obj<</Type/Page>>3 0 obj<</<</<</ 3 0 "
        "R>>>>1 0 o>>obj",
        // A page tree that reaches node 4 twice, through 2 and through 10.
        "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\n2 0 obj\n<< /Kids [3 0 R 4 0 R] "
        "/Count 7 >>\nendobj\n3 0 obj\n<< /Kids [10 0 R] /Count 3 >>\nendobj\n4 0 obj<</Kids [6 0 "
        "R] /Count 3 >>10 0 obj\n<< /Count 3 /Kids [4 0 R 5 0 R] >>\nendobj",
        // Walks that reach one object by two routes, which would put its entry in two slots.
        std::string("%PDF-1.7EOF\n16 0 obj\n<<\x00"
                    "/Pages 8 0 R/Type /Catalog >>\n1 0 obj\n<</Contents 19 0 R /\x05"
                    " 22 0 R >>\n19 0 obj<<>>\n8 0 obj\n<< /Count 7 /Kids [ 9 0 R  ]/Pa >>\n9 0 "
                    "obj<</Count 3/Kids [1 1 0 R ]/Pt 8 0 R/Ty >>\nobj ",
                    203),
    };
    for (const std::string& bytes : files) {
        SCOPED_TRACE(bytes);
        RefCountedPtr<SDF::SDFLinarDoc> doc =
            SDF::SDFLinarDoc::CreateFromBuffer(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                               static_cast<std::uint32_t>(bytes.size()));
        const std::uint8_t* out = nullptr;
        std::size_t size = 0;
        try {
            doc->SaveToMemory(out, size, GetParam(), nullptr, "%PDF-1.7");
        } catch (const Common::Exception&) {
            // Refusing a damaged file is an answer; what is tested is that nothing dangles.
        }
    }
}

// Three pages (3, 5, 7 with contents 4, 6, 8) under node 2, each page's objects given by `extra`
// (appended to its dictionary), and `objects` besides.
std::string ThreePages(const std::map<std::uint32_t, std::string>& extra,
                       const std::map<std::uint32_t, std::string>& objects) {
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R 5 0 R 7 0 R] /Count 3 >>");
    for (std::uint32_t page = 3; page <= 7; page += 2) {
        const auto it = extra.find(page);
        pdf.AddObject(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents " +
                                std::to_string(page + 1) + " 0 R" +
                                (it != extra.end() ? " " + it->second : "") + " >>");
        pdf.AddStream(page + 1, "", "BT 20 100 Td (P" + std::to_string(page / 2) + ") Tj ET");
    }
    for (const auto& [number, text] : objects) {
        pdf.AddObject(number, text);
    }
    pdf.WriteXRefTable("/Root 1 0 R");
    return pdf.Bytes();
}

// Odd inputs whose objects do not tell plainly which page uses them. The hint tables must list,
// for every page, the objects its section really holds and the shared objects it really reaches,
// as a checker computes them from the written file: it enters no other page through an
// annotation's /P or /Parent, and it passes over a dictionary entry whose value is null (here an
// object that a truncation left unreadable), while an array's null elements count. (Missing
// objects that page import turns into null objects are the program's test.)
TEST_P(LinearizedSaveTest, HintsOfOddInputsMatchTheWrittenSections) {
    InstallDocumentServices();
    const std::string self_parent = ThreePages(
        {{3, "/Annots [9 0 R 10 0 R]"}, {5, "/Annots [9 0 R]"}},
        {{9,
          "<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] /Parent 9 0 R /Popup 9 0 R /P 5 0 R "
          "/IRT 10 0 R >>"},
         {10, "<< /Type /Annot /Subtype /Popup /Rect [0 0 10 10] /Parent 9 0 R /P 3 0 R >>"}});
    // Cut inside the first page's content stream, and again inside the second page's, before
    // any cross-reference table: the document is rebuilt from what is left.
    const std::string whole =
        ThreePages({{5, "/Annots [9 0 R]"}}, {{9,
                                               "<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] "
                                               "/Parent 9 0 R /Popup 9 0 R >>"}});
    const std::string first_cut = whole.substr(0, whole.find("4 0 obj") + 12);
    const std::string second_cut = whole.substr(0, whole.find("6 0 obj") + 12);
    const std::pair<const char*, const std::string*> inputs[] = {
        {"self-parent", &self_parent},
        {"first-cut", &first_cut},
        {"second-cut", &second_cut},
    };
    LinearizationDoc folder;
    for (const auto& [name, bytes] : inputs) {
        SCOPED_TRACE(name);
        RefCountedPtr<SDF::SDFLinarDoc> doc = TestSupport::OpenLinarDoc(*bytes);
        const std::string path = folder.Path(std::string(name) + ".pdf");
        doc->Save(testing::U(path), GetParam(), nullptr, "%PDF-1.7");
        ExpectValidLinearizedFile(path, 3);
    }
}

// What one page alone uses stays in that page's section in both modes: an image it reaches
// through two forms, and a dictionary that no other page uses. A checker counts an object of the
// shared part that only one page uses as misplaced.
TEST_P(LinearizedSaveTest, WhatOnePageAloneUsesStaysInItsSection) {
    InstallDocumentServices();
    const std::string form =
        "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /XObject << /I 12 0 R "
        ">> >> /Length 0 >>\nstream\n\nendstream";
    const std::string bytes = ThreePages(
        {{5, "/Resources << /XObject << /A 10 0 R /B 11 0 R >> /ExtGState << /G 13 0 R >> >>"}},
        {{10, form},
         {11, form},
         {12,
          "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
          "/BitsPerComponent 8 /Length 1 >>\nstream\nA\nendstream"},
         {13, "<< /Type /ExtGState /LW 2 >>"}});
    RefCountedPtr<SDF::SDFLinarDoc> doc = TestSupport::OpenLinarDoc(bytes);
    LinearizationDoc folder;
    const std::string path = folder.Path("one-page-alone.pdf");
    doc->Save(testing::U(path), GetParam(), nullptr, "%PDF-1.7");
    ExpectValidLinearizedFile(path, 3);
}

// A page tree whose first kid is a page dictionary given directly: the page becomes an object
// of its own, and it is the first page, not the node that held it.
TEST_P(LinearizedSaveTest, PageGivenDirectlyInTheTree) {
    InstallDocumentServices();
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.AddObject(2,
                  "<< /Type /Pages /Kids [<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >> "
                  "3 0 R] /Count 2 >>");
    pdf.AddObject(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>");
    pdf.AddStream(4, "", "BT 20 100 Td (P2) Tj ET");
    pdf.WriteXRefTable("/Root 1 0 R");
    RefCountedPtr<SDF::SDFLinarDoc> doc = TestSupport::OpenLinarDoc(pdf.Bytes());
    LinearizationDoc folder;
    const std::string path = folder.Path("direct-page.pdf");
    doc->Save(testing::U(path), GetParam(), nullptr, "%PDF-1.7");
    ExpectValidLinearizedFile(path, 2);
}

// A document with an undo history: its increments are joined behind its bytes, the linearized
// file leaves them out and becomes the history's base.
TEST_P(LinearizedSaveTest, FileOfADocumentWithAnUndoHistoryBecomesItsBase) {
    LinearizationDoc doc;
    SDF::EnableUndoSnapshotsForTesting(doc.Impl());
    doc.AddPage("One");
    ASSERT_TRUE(SDF::TakeUndoSnapshotForTesting(doc.Impl()));
    doc.AddPage("Two");
    ASSERT_TRUE(SDF::TakeUndoSnapshotForTesting(doc.Impl()));
    EXPECT_EQ(3u, SDF::GetUndoStateCount(doc.Impl()));
    ExpectValidLinearizedFile(doc.Save("first.pdf", GetParam()), 2);
    EXPECT_EQ(1u, SDF::GetUndoStateCount(doc.Impl()));
    EXPECT_EQ(0u, SDF::GetUndoHeldBytes(doc.Impl()));

    doc.AddPage("Three");
    ASSERT_TRUE(SDF::TakeUndoSnapshotForTesting(doc.Impl()));
    const std::string second = doc.Save("second.pdf", GetParam());
    ExpectValidLinearizedFile(second, 3);
    std::string text;
    EXPECT_EQ(0, Testing::RunCommand("pdftotext " + second + " -", text));
    EXPECT_NE(std::string::npos, text.find("Three"));
    EXPECT_EQ(1u, SDF::GetUndoStateCount(doc.Impl()));
}

INSTANTIATE_TEST_SUITE_P(Modes, LinearizedSaveTest, ::testing::Values(kLinear, kLinearTables));

}  // namespace
}  // namespace PDF
}  // namespace qel

namespace qel {
namespace PDF {
namespace {

// The trailers of a table-mode file: the first-page trailer names /Prev and ends with offset 0,
// the main trailer holds only /Size and /ID, and the last "startxref" names the first-page
// section. A source whose trailer was a cross-reference stream loses the stream's keys.
TEST(LinearizedSaveTrailerTest, TrailersOfTheTwoSections) {
    LinearizationDoc doc;
    doc.AddPage("One");
    doc.AddPage("Two");
    const std::string plain = doc.Save("plain.pdf", 0);
    PDFDoc opened(testing::U(plain));
    ASSERT_TRUE(opened.GetSDFDoc().GetXRef().GetEntry(0)->GetRefObj()->IsStream());
    opened.Save(testing::U(plain), kLinearTables, nullptr);
    const std::string bytes = ReadFile(plain);
    ExpectValidLinearizedFile(plain, 2);

    const std::size_t first_xref = bytes.find("xref\r");
    const std::size_t first_trailer = bytes.find("trailer\r", first_xref);
    const std::size_t first_end = bytes.find("startxref\r 0\r%%EOF\r", first_trailer);
    ASSERT_NE(std::string::npos, first_end);
    const std::string trailer = bytes.substr(first_trailer, first_end - first_trailer);
    EXPECT_NE(std::string::npos, trailer.find("/Prev "));
    for (const char* key :
         {"/W", "/Index", "/Type", "/XRefStm", "/DecodeParms", "/Filter", "/Length"}) {
        EXPECT_EQ(std::string::npos, trailer.find(key)) << key;
    }
    const std::size_t main_trailer = bytes.rfind("trailer\r<<");
    const std::string main = bytes.substr(main_trailer);
    EXPECT_TRUE(std::regex_search(main, std::regex("^trailer\r<</Size \\d+\r/ID \\["))) << main;
    const std::string end = "]>>\rstartxref\r" + std::to_string(first_xref) + "\r%%EOF\r";
    EXPECT_EQ(end, main.substr(main.size() - end.size()));

    // Linearizing the linearized file again, now in stream mode.
    PDFDoc again(testing::U(plain));
    again.Save(testing::U(plain), kLinear, nullptr);
    ExpectValidLinearizedFile(plain, 2);
}

// A full save with the linearize flag writes the objects in the linearized order: the first
// page's section takes the last numbers, and what nothing reaches is dropped. The file is a
// plain one (no linearization check), in both modes; in stream mode the object streams of the
// order hold their members.
TEST(LinearizedOrderTest, FullSaveWithTheLinearizeFlagRenumbers) {
    for (const std::uint32_t flags : {kLinear, kLinearTables}) {
        SCOPED_TRACE(flags);
        LinearizationDoc doc;
        std::vector<SDF::Indirect*> pages;
        for (int i = 0; i < 3; ++i) {
            pages.push_back(doc.AddPage("Page " + std::to_string(i + 1)));
        }
        doc.Impl().AddObj(new SDF::Dict())->PutString("Marker", "unreachable");
        ASSERT_LT(pages[0]->GetObjNum(), pages[1]->GetObjNum());
        Filters::MemoryFilter output(4096, false);
        SDF::SaveToFilter(doc.Impl(), output, flags, nullptr, "%PDF-1.7");
        EXPECT_GT(pages[0]->GetObjNum(), pages[1]->GetObjNum());
        EXPECT_GT(pages[0]->GetObjNum(), pages[2]->GetObjNum());
        const std::string path = doc.Path("ordered.pdf");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(output.GetBuffer()),
                   static_cast<std::streamsize>(output.Count()));
        std::string check;
        EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + path, check)) << check;
        std::string xref;
        EXPECT_EQ(0, Testing::RunCommand("qpdf --show-xref " + path, xref)) << xref;
        EXPECT_EQ(flags == kLinear, xref.find("compressed; stream = ") != std::string::npos)
            << xref;
        const std::string expanded = doc.Path("expanded.pdf");
        EXPECT_EQ(0, Testing::RunCommand(
                         "qpdf --qdf --object-streams=disable " + path + " " + expanded, check))
            << check;
        EXPECT_EQ(std::string::npos, ReadFile(expanded).find("unreachable"));
        std::string text;
        EXPECT_EQ(0, Testing::RunCommand("pdftotext " + path + " -", text));
        EXPECT_LT(text.find("Page 1"), text.find("Page 2"));
        EXPECT_LT(text.find("Page 2"), text.find("Page 3"));
        EXPECT_NE(std::string::npos, text.find("Page 3")) << text;
    }
}

// A document without pages cannot be linearized: the target stays as it was and the document
// can still be saved in full.
TEST(LinearizedSaveFailureTest, DocumentWithoutPages) {
    LinearizationDoc doc;
    const std::string target = doc.Path("kept.pdf");
    std::ofstream(target, std::ios::binary) << "old bytes";
    try {
        doc.Doc().Save(testing::U(target), kLinear, nullptr);
        FAIL() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("An error occurred during linearization: The document contains no pages.",
                     e.GetMessage());
    }
    EXPECT_EQ("old bytes", ReadFile(target));
    EXPECT_EQ(std::vector<std::string>{"kept.pdf"}, [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(doc.Path(""))) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }());
    doc.Save("plain.pdf", SDF::SaveFlags::e_prune_unused);
    std::string check;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + doc.Path("plain.pdf"), check)) << check;
}

// A thumbnail that names a page after the last one (its "__qelPrimePg") cannot be described by
// the prime: the save fails and the file it would have replaced stays as it was.
TEST(LinearizedSaveFailureTest, ThumbnailNamingAPageAfterTheLast) {
    LinearizationDoc doc;
    SDF::Indirect* const first = doc.AddPage("one");
    doc.AddPage("two");
    doc.AddThumbnail(*first);
    first->FindObj(SDF::Name("Thumb"))->PutNumber("__qelPrimePg", 3);
    doc.Catalog().Put(SDF::Name("__qelPrime"),
                      doc.Doc().GetSDFDoc().CreateIndirectStream(nullptr, 0));
    const std::string target = doc.Path("kept.pdf");
    std::ofstream(target, std::ios::binary) << "old bytes";
    try {
        doc.Doc().Save(testing::U(target), kLinear, nullptr);
        FAIL() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_NE(std::string::npos,
                  std::string(e.GetMessage())
                      .find("Failed to save viewer optimized PDF. There was a page data mismatch."))
            << e.GetMessage();
    }
    EXPECT_EQ("old bytes", ReadFile(target));
}

// Objects freed while their values are kept for the handles that may read them (a freed form
// whose array refers to a freed widget): the linearized save drops their entries, and the
// document still closes cleanly afterwards.
TEST(LinearizedSaveFailureTest, FreedObjectsKeptForTheirHandles) {
    for (const std::uint32_t flags : {kLinear, kLinearTables}) {
        SCOPED_TRACE(flags);
        {
            LinearizationDoc doc;
            doc.AddPage("One");
            doc.AddPage("Two");
            SDF::Indirect* widget = doc.Impl().AddObj(new SDF::Dict());
            widget->PutName("Subtype", "Widget");
            SDF::Indirect* form = doc.Impl().AddObj(new SDF::Dict());
            form->PutArray("Fields")->PushBack(widget);
            form->PutDict("DR")->PutArray("Kids")->PushBack(widget);
            SDF::RetireObject(*doc.Impl().GetImpl(), *widget);
            SDF::RetireObject(*doc.Impl().GetImpl(), *form);
            ExpectValidLinearizedFile(doc.Save("freed.pdf", flags), 2);
        }
    }
}

// A target that cannot be written (a folder, a socket) is a file error on both roads, plain and
// linearized, and stays what it was.
TEST(LinearizedSaveFailureTest, UnwritableTargetsAreFileErrors) {
    LinearizationDoc doc;
    doc.AddPage("One");
    const std::string folder = doc.Path("folder.pdf");
    std::filesystem::create_directory(folder);
    const std::string socket_path = doc.Path("socket.pdf");
    const int socket_fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socket_path.c_str());
    ASSERT_EQ(0, bind(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address));
    for (const std::string& target : {folder, socket_path}) {
        for (const std::uint32_t flags : {0u, kLinear, kLinearTables}) {
            SCOPED_TRACE(target + " " + std::to_string(flags));
            try {
                doc.Doc().Save(testing::U(target), flags, nullptr);
                ADD_FAILURE() << "no exception";
            } catch (const Common::Exception& e) {
                EXPECT_STREQ("FileException", e.GetTypeName()) << e.GetMessage();
                EXPECT_NE(nullptr, dynamic_cast<const Filters::FileException*>(&e));
                EXPECT_NE(std::string::npos, std::string(e.GetMessage()).find(target))
                    << e.GetMessage();
            }
        }
    }
    close(socket_fd);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_socket(socket_path));
}

// The linearized save writes straight into its output: a temporary folder where no file can be
// made (a regular file stands in its place) does not stop it, on a path or into memory.
std::string g_unusable_folder;
UString UnusableTempFolder() {
    return testing::U(g_unusable_folder);
}

TEST(LinearizedSaveFailureTest, SavesWithoutATemporaryFolder) {
    LinearizationDoc doc;
    for (int i = 0; i < 3; ++i) {
        doc.AddPage("Page " + std::to_string(i + 1));
    }
    g_unusable_folder = doc.Path("not-a-folder");
    std::ofstream(g_unusable_folder) << "a file";
    SDF::DocumentServices services = SDF::GetDocumentServices();
    services.m_get_temp_folder = &UnusableTempFolder;
    SDF::InstallDocumentServices(services);
    for (const std::uint32_t flags : {kLinear, kLinearTables}) {
        SCOPED_TRACE(flags);
        ExpectValidLinearizedFile(doc.Save("saved.pdf", flags), 3);
        const std::uint8_t* bytes = nullptr;
        std::size_t size = 0;
        doc.Doc().Save(bytes, size, flags, nullptr);
        const std::string path = doc.Path("memory.pdf");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
        ExpectValidLinearizedFile(path, 3);
    }
    InstallDocumentServices();
    EXPECT_EQ("a file", ReadFile(g_unusable_folder));
}

// The memory save gives a linearized file that the document reads from; the redaction marker
// is gone after a linearized path save.
TEST(LinearizedSaveMemoryTest, MemoryAndRedactionMarker) {
    LinearizationDoc doc;
    doc.AddPage("Memory");
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    doc.Doc().Save(bytes, size, kLinear, nullptr);
    const std::string saved(reinterpret_cast<const char*>(bytes), size);
    EXPECT_NE(std::string::npos, saved.find("/L " + std::to_string(size) + "/"));
    const std::string path = doc.Path("memory.pdf");
    std::ofstream(path, std::ios::binary) << saved;
    ExpectValidLinearizedFile(path, 1);
    EXPECT_EQ(std::string("MemoryFilter"), doc.Impl().GetInputFilter()->GetName());

    doc.Impl().GetPrivateDict().PutBool("QEL_REDACTED", true);
    doc.Save("redacted.pdf", kLinear);
    EXPECT_EQ(nullptr, doc.Impl().GetPrivateDict().FindObj(SDF::Name("QEL_REDACTED")));
    ExpectValidLinearizedFile(doc.Path("redacted.pdf"), 1);
}

}  // namespace
}  // namespace PDF
}  // namespace qel
