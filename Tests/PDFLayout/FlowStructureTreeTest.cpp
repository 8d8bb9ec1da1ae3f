// The structure tree of laid-out documents as qpdf --json reads it back: a paragraph or a list
// that a page break goes through stays one element, a paragraph's text and links keep the order
// they have on the page, and a Link element holds its annotations, merged ones too.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "FDF/XFDFMerge.h"
#include "Layout/FlowDocument/Tables/MutableTableRow.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"
#include "Layout/FlowDocument/Tables/SimpleTableCell.h"
#include "Layout/FlowDocument/Tables/SimpleTableRow.h"
#include "PDF/Annots/RefreshOptions.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/PDFLayout/FlowDocumentFixture.h"
#include "Tests/PDFLayout/StructureReadBack.h"

namespace qel {
namespace PDF {
namespace {

class FlowStructureTreeTest : public FlowDocumentToPDFTest {
protected:
    // Lays the document out, saves it and reads its structure tree back; `inspect`, when given,
    // reads the saved file too.
    StructNode LayOutAndReadStructure(
        int pages, const std::function<void(const std::string& pdf)>& inspect = {}) {
        EXPECT_EQ(pages, Paginate());
        const std::string pdf = (std::filesystem::temp_directory_path() /
                                 ("flow-structure-" + std::to_string(getpid()) + ".pdf"))
                                    .string();
        m_doc.Save(UString(pdf.c_str(), static_cast<std::int32_t>(pdf.size()), e_utf8_text), 0,
                   nullptr);
        std::string output;
        EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + pdf, output)) << output;
        const StructNode tree = QpdfObjects(pdf).StructTree();
        if (inspect) {
            inspect(pdf);
        }
        std::filesystem::remove(pdf);
        return tree;
    }
};

// The content of each page as qpdf's QDF form writes it (uncompressed, each stream after a
// "%% Contents for page N" line), pages numbered from 1.
std::map<int, std::string> PageContents(const std::string& pdf) {
    std::string qdf;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --qdf --object-streams=disable " + pdf + " -", qdf));
    std::map<int, std::string> contents;
    const std::string marker = "%% Contents for page ";
    for (std::size_t at = qdf.find(marker); at != std::string::npos;
         at = qdf.find(marker, at + 1)) {
        const int page = std::atoi(qdf.c_str() + at + marker.size());
        const std::size_t begin = qdf.find("stream\n", at);
        const std::size_t end = qdf.find("endstream", begin);
        if (begin != std::string::npos && end != std::string::npos) {
            contents[page] += qdf.substr(begin + 7, end - begin - 7) + "\n";
        }
    }
    return contents;
}

// The bodies of the marked-content sequences of the content that begin with `begin` ("/Artifact
// <</Type/Pagination>> BDC", say), up to their "EMC".
std::vector<std::string> MarkedSequences(const std::string& content, const std::string& begin) {
    std::vector<std::string> bodies;
    for (std::size_t at = content.find(begin); at != std::string::npos;
         at = content.find(begin, at + 1)) {
        const std::size_t from = at + begin.size();
        bodies.push_back(content.substr(from, content.find("EMC", from) - from));
    }
    return bodies;
}

std::string Sentences(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "This sentence fills the lines of a paragraph that goes on. ";
    }
    return text;
}

TEST_F(FlowStructureTreeTest, AParagraphOverTwoPagesIsOneElement) {
    Paragraph("A short paragraph first.");
    Paragraph(StringRef(Sentences(15)));
    Paragraph("A short paragraph last.");
    const StructNode tree = LayOutAndReadStructure(2);
    EXPECT_EQ("Document", tree.m_type);
    EXPECT_EQ((std::vector<std::string>{"P", "P", "P"}), tree.KidKinds());
    ASSERT_EQ(3u, tree.m_kids.size());
    std::vector<int> pages;
    tree.m_kids[1].ContentPages(pages);
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(1, pages.front());
    EXPECT_EQ(2, pages.back());
    EXPECT_TRUE(std::is_sorted(pages.begin(), pages.end()));
}

TEST_F(FlowStructureTreeTest, ANumberedListOverAPageBreakIsOneList) {
    std::string markup = "<ol>";
    for (int i = 1; i <= 9; ++i) {
        markup += "<li>Item " + std::to_string(i) + ": " + Sentences(2) + "</li>";
    }
    markup += "</ol>";
    Markup(StringRef(markup), 1);
    const StructNode tree = LayOutAndReadStructure(2);
    const std::vector<const StructNode*> lists = tree.All("OL");
    ASSERT_EQ(1u, lists.size());
    const std::vector<const StructNode*> items = lists.front()->All("LI");
    ASSERT_EQ(9u, items.size());
    // Each item holds one paragraph; the page break goes through one of them.
    int across = 0;
    for (const StructNode* item : items) {
        EXPECT_EQ(1u, item->All("P").size());
        std::vector<int> pages;
        item->ContentPages(pages);
        ASSERT_FALSE(pages.empty());
        across += pages.front() != pages.back();
    }
    EXPECT_EQ(1, across);
}

TEST_F(FlowStructureTreeTest, AParagraphKeepsItsTextAndLinksInPageOrder) {
    Markup("<p>Text before <a href=\"https://example.com/\">link</a> and text after.</p>", 1);
    const StructNode tree = LayOutAndReadStructure(1);
    const std::vector<const StructNode*> paragraphs = tree.All("P");
    ASSERT_EQ(1u, paragraphs.size());
    EXPECT_EQ((std::vector<std::string>{"mcid", "Link", "mcid"}), paragraphs.front()->KidKinds());
}

// The annotations that the object references among the kids of `element` name; each one's
// parent-tree key must lead back to the element.
std::vector<std::string> ReferencedAnnots(const QpdfObjects& objects, const JsonNode* parent_tree,
                                          const std::string& element) {
    SCOPED_TRACE(element);
    std::vector<std::string> annots;
    JsonValue kids;
    const JsonValueKind kind = JsonDocument(objects.Object(element)).GetValue("/K", kids);
    EXPECT_EQ(kJsonArray, kind);
    for (std::uint32_t i = 0; kind == kJsonArray && i < JsonDocument(kids.node).GetSize(); ++i) {
        JsonValue kid;
        const JsonValueKind kid_kind =
            JsonDocument(kids.node).GetValue(static_cast<std::int32_t>(i), kid);
        const JsonNode* dict = kid_kind == kJsonObject   ? kid.node
                               : kid_kind == kJsonString ? objects.Object(kid.string)
                                                         : nullptr;
        JsonValue type;
        if (JsonDocument(dict).GetValue("/Type", type) != kJsonString || type.string != "/OBJR") {
            continue;
        }
        const std::string annot = QpdfObjects::Reference(dict, "/Obj");
        annots.push_back(annot);
        JsonValue key;
        EXPECT_EQ(kJsonNumber,
                  JsonDocument(objects.Object(StringRef(annot))).GetValue("/StructParent", key))
            << annot;
        EXPECT_EQ(element, objects.NumberTreeValue(parent_tree, key.number)) << annot;
    }
    return annots;
}

const JsonNode* ParentTree(const QpdfObjects& objects) {
    JsonValue value;
    return objects.Entry(objects.Entry(objects.Catalog(), "/StructTreeRoot", value), "/ParentTree",
                         value);
}

// Each Link element holds an object reference to the annotation it makes, and the annotation's
// parent-tree key leads back to the element.
TEST_F(FlowStructureTreeTest, EachLinkElementHoldsItsAnnotation) {
    Markup(
        "<p>See <a href=\"https://example.com/a\">first</a> and "
        "<a href=\"https://example.com/b\">second</a> here.</p>",
        1);
    ASSERT_EQ(1, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract(0, true);
    const QpdfObjects objects(QpdfObjects::FromJson{}, extracted.m_json);
    const std::vector<std::string> elements = objects.RefsWith("/S", "/Link");
    const std::vector<std::string> annots = objects.RefsWith("/Subtype", "/Link");
    ASSERT_EQ(2u, elements.size());
    ASSERT_EQ(2u, annots.size());
    const JsonNode* parent_tree = ParentTree(objects);
    ASSERT_NE(nullptr, parent_tree);
    std::set<std::string> referenced;
    for (const std::string& element : elements) {
        const std::vector<std::string> held = ReferencedAnnots(objects, parent_tree, element);
        EXPECT_EQ(1u, held.size()) << element;
        referenced.insert(held.begin(), held.end());
    }
    EXPECT_EQ(std::set<std::string>(annots.begin(), annots.end()), referenced);
}

// An annotation that XFDF merges into the laid-out document with the identifier of a Link
// element in its custom data joins that element as the layout's own annotation does: the
// element holds an object reference to each, and each one's parent-tree key leads back to it.
TEST_F(FlowStructureTreeTest, AMergedAnnotationJoinsTheLinkElementItNames) {
    Markup("<p>See <a href=\"https://example.com/a\">first</a> here.</p>", 1);
    ASSERT_EQ(1, Paginate());
    // The Link element's identifier, from the ID tree.
    SDF::Obj* const names =
        m_doc.GetSDFDoc().GetRoot()->FindObjWithPath("StructTreeRoot/IDTree/Names");
    ASSERT_NE(nullptr, names);
    ASSERT_EQ(2u, names->Size());
    SDF::Obj* const key = names->GetAt(0);
    ASSERT_TRUE(key->IsString());
    const std::string id(reinterpret_cast<const char*>(key->GetBuffer()), key->Size());
    ASSERT_EQ("Link", id.substr(0, 4));
    const std::string xfdf =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xfdf xmlns=\"http://ns.adobe.com/xfdf/\">"
        "<annots><link name=\"merged\" page=\"0\" rect=\"300,300,340,320\">"
        "<qel-custom-data value='{\"StructNodeID\":\"" +
        id + "\"}'/></link></annots></xfdf>";
    MergeXFDFOptions options;
    options.SetForce(true);
    FDF::MergeXFDFText(m_doc, StringRef(xfdf), options, true);

    const ExtractedText extracted = SaveCheckAndExtract(0, true);
    const QpdfObjects objects(QpdfObjects::FromJson{}, extracted.m_json);
    const std::vector<std::string> elements = objects.RefsWith("/S", "/Link");
    const std::vector<std::string> annots = objects.RefsWith("/Subtype", "/Link");
    const std::vector<std::string> merged = objects.RefsWith("/NM", "u:merged");
    ASSERT_EQ(1u, elements.size());
    ASSERT_EQ(2u, annots.size());
    ASSERT_EQ(1u, merged.size());
    const JsonNode* parent_tree = ParentTree(objects);
    ASSERT_NE(nullptr, parent_tree);
    const std::vector<std::string> held = ReferencedAnnots(objects, parent_tree, elements[0]);
    EXPECT_EQ(std::set<std::string>(annots.begin(), annots.end()),
              std::set<std::string>(held.begin(), held.end()));
}

// A table over five pages under a header row repeated on each is one Table element, whose header
// row is tagged once: the repeats are artifacts, drawn without marked-content ids and read as
// text all the same.
TEST_F(FlowStructureTreeTest, ATableOverPagesIsOneTableWithItsHeaderOnce) {
    const int rows = 110;
    Layout::SimpleTable& table =
        *m_document.GetCurrentSection().Create<Layout::SimpleTable>(Layout::ChildPosition::AtEnd());
    for (int r = 0; r <= rows; ++r) {
        Layout::SimpleTableRow* row = table.AddRow(Layout::ChildPosition::AtEnd());
        for (int c = 0; c < 2; ++c) {
            Paragraph(*row->AddCell(Layout::WidthValue{2, 100}),
                      StringRef(r == 0 ? "Head" + std::to_string(c)
                                       : "R" + std::to_string(r) + "C" + std::to_string(c)));
        }
        if (r == 0) {
            row->SetRowFlag(Layout::eRowIsRepeatedHeader);
        }
    }
    for (std::uint32_t c = 0; c < 2; ++c) {
        table.SetColumnWidth(c, Layout::WidthValue{2, 100});
    }
    // Per page: the artifacts of repeated rows that hold text, the marked-content ids drawn, and
    // the parent-tree entries of the page with those that name no element.
    struct PageMarks {
        int text_artifacts = 0;
        int ids = 0;
        int entries = 0;
        int null_entries = 0;
        std::string text;
    };
    std::map<int, PageMarks> marks;
    const StructNode tree = LayOutAndReadStructure(5, [&marks](const std::string& pdf) {
        const QpdfObjects objects(pdf);
        JsonValue value;
        const JsonNode* parent_tree = objects.Entry(
            objects.Entry(objects.Catalog(), "/StructTreeRoot", value), "/ParentTree", value);
        const std::vector<std::string> pages = objects.PageRefs();
        for (const auto& page : PageContents(pdf)) {
            PageMarks& mark = marks[page.first];
            for (const std::string& body :
                 MarkedSequences(page.second, "/Artifact <</Type/Pagination>> BDC")) {
                mark.text_artifacts += body.find("BT") != std::string::npos ? 1 : 0;
            }
            for (std::size_t at = page.second.find("/MCID"); at != std::string::npos;
                 at = page.second.find("/MCID", at + 1)) {
                ++mark.ids;
            }
            ASSERT_LE(static_cast<std::size_t>(page.first), pages.size());
            JsonValue key;
            ASSERT_EQ(kJsonNumber, JsonDocument(objects.Object(StringRef(pages[page.first - 1])))
                                       .GetValue("/StructParents", key));
            const JsonNode* entries =
                objects.Object(StringRef(objects.NumberTreeValue(parent_tree, key.number)));
            for (std::uint32_t i = 0; i < JsonDocument(entries).GetSize(); ++i) {
                JsonValue entry;
                ++mark.entries;
                mark.null_entries += JsonDocument(entries).GetValue(static_cast<std::int32_t>(i),
                                                                    entry) != kJsonString;
            }
            const std::string number = std::to_string(page.first);
            EXPECT_EQ(
                0, Testing::RunCommand(
                       "pdftotext -f " + number + " -l " + number + " " + pdf + " -", mark.text));
        }
    });
    ASSERT_EQ(5u, marks.size());
    for (const auto& page : marks) {
        SCOPED_TRACE("page " + std::to_string(page.first));
        // The header row's two cells are artifacts on every page after the first, and no id
        // drawn is left without its element.
        EXPECT_EQ(page.first == 1 ? 0 : 2, page.second.text_artifacts);
        EXPECT_GT(page.second.ids, 0);
        EXPECT_EQ(page.second.ids, page.second.entries);
        EXPECT_EQ(0, page.second.null_entries);
        // The repeat is still read as text.
        EXPECT_NE(std::string::npos, page.second.text.find("Head0")) << page.second.text;
        EXPECT_NE(std::string::npos, page.second.text.find("Head1")) << page.second.text;
    }
    const std::vector<const StructNode*> tables = tree.All("Table");
    ASSERT_EQ(1u, tables.size());
    const std::vector<const StructNode*> table_rows = tables.front()->All("TR");
    EXPECT_EQ(static_cast<std::size_t>(rows + 1), table_rows.size());
    std::vector<int> pages;
    tables.front()->ContentPages(pages);
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(1, pages.front());
    EXPECT_EQ(5, pages.back());
}

}  // namespace
}  // namespace PDF
}  // namespace qel
