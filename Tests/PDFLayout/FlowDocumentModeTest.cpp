// What the flow output writes into its document at page and document ends: comments merged as
// annotations, the tagged structure tree with its role map and parent tree, the structure-id
// report, link annotations and the outline. Link text is drawn in the testing faces.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/JsonSerializer.h"
#include "Common/UString.h"
#include "FontSupport/FontRequest.h"
#include "PDF/Annots/Annot.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Layout/FlowToPDFStream.h"
#include "PDF/Navigation/Bookmark.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/PDFLayout/FaceEnvironment.h"

namespace qel {
namespace PDF {
namespace {

// A null dictionary gives null, so lookups can be chained, as in Entry(Entry(x, "A"), "O"), and a
// missing link anywhere in the chain ends as null instead of a crash. A missing key gives null
// too, which the tests use to assert that an entry is absent.
SDF::Obj* Entry(const SDF::Obj* dict, const char* key) {
    return dict != nullptr ? dict->FindObj(SDF::Name(key)) : nullptr;
}

// A missing entry and an entry of another type both read as "", so a wrong structure shows up as a
// failed comparison rather than a crash inside the helper.
std::string NameOf(const SDF::Obj* dict, const char* key) {
    const SDF::Obj* value = Entry(dict, key);
    return value != nullptr && value->IsName() ? value->GetName() : "";
}

std::string TextOf(const SDF::Obj* dict, const char* key) {
    const SDF::Obj* value = Entry(dict, key);
    return value != nullptr && value->IsString() ? value->GetAsPDFText() : "<none>";
}

// A stream writing real pages into its own document.
class DocumentModeTest : public ::testing::Test {
protected:
    // The stream receives the addresses of m_doc and m_unused, so both must be declared before
    // m_stream: members are built in declaration order and destroyed in reverse, which keeps the
    // two alive for the stream's whole life.
    DocumentModeTest() : m_stream(&m_doc, &m_unused, 0, false) {
        m_stream.AttachDocumentWriter();
        m_stream.BeginDocument();
    }

    SDF::Obj* Catalog() { return m_doc.GetSDFDoc().GetRoot(); }
    SDF::Obj* StructRoot() { return Entry(Catalog(), "StructTreeRoot"); }
    // The "Document" element the stream made: the root's last kid.
    SDF::Obj* DocumentElement() {
        // Valid only once a page with at least one written element has ended. Before that there is
        // no structure root, Entry gives null, and kids is dereferenced without a check. The last
        // kid is taken because a tree that was there before keeps its own kids in front.
        SDF::Obj* kids = Entry(StructRoot(), "K");
        return kids->GetAt(kids->Size() - 1);
    }
    // Opens the tag and gives it marked-content ids.
    void Open(const char* text, std::vector<std::int32_t> ids = {}) {
        m_stream.BeginTag(text);
        // The ids go straight to the tag just begun, without drawing anything, so a test can pick
        // any numbers, gaps included. They must be added before a nested tag opens, since
        // Current() then returns the nested one.
        for (const std::int32_t id : ids) {
            m_stream.GetStructTags().Current()->AddMarkedContentId(id);
        }
    }
    // "S" of every kid of the element that is a dictionary; numbers as "#n", references "mcr n".
    static std::vector<std::string> Kids(const SDF::Obj* element) {
        std::vector<std::string> kids;
        const SDF::Obj* k = Entry(element, "K");
        if (k == nullptr) {
            return kids;
        }
        // "K" is read as an array here, so an element whose "K" is a lone dictionary or number
        // does not suit this helper. The order of the result is the order in the file, which
        // several tests compare exactly.
        for (std::uint32_t i = 0; i < k->Size(); ++i) {
            const SDF::Obj* kid = k->GetAt(i);
            if (kid->IsNumber()) {
                kids.push_back("#" + std::to_string(static_cast<int>(kid->GetNumber())));
            } else if (NameOf(kid, "Type") == "MCR") {
                kids.push_back("mcr " +
                               std::to_string(static_cast<int>(Entry(kid, "MCID")->GetNumber())));
            } else {
                kids.push_back(NameOf(kid, "S"));
            }
        }
        return kids;
    }
    static SDF::Obj* Kid(const SDF::Obj* element, std::uint32_t index) {
        return Entry(element, "K")->GetAt(index);
    }
    // The parent-tree array of a page.
    SDF::Obj* ParentTreeArray(std::int32_t key) {
        // "Nums" is a flat list of key, value, key, value, so the loop steps by two and the value
        // sits right after its key. A page's key leads to an array indexed by marked-content id;
        // an annotation's key leads directly to its structure element. An unknown key gives null.
        SDF::Obj* nums = Entry(Entry(StructRoot(), "ParentTree"), "Nums");
        for (std::uint32_t i = 0; i + 1 < nums->Size(); i += 2) {
            if (static_cast<std::int32_t>(nums->GetAt(i)->GetNumber()) == key) {
                return nums->GetAt(i + 1);
            }
        }
        return nullptr;
    }
    // Saves the document and runs qpdf --check over it.
    void ExpectQpdfAccepts() {
        const std::uint8_t* bytes = nullptr;
        std::size_t size = 0;
        m_doc.GetSDFDoc().SaveToMemory(bytes, size, 0, nullptr, "%PDF-1.7");
        // The process id in the name keeps test processes that run at the same time from
        // overwriting each other's file.
        const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                           ("flow-document-" + std::to_string(getpid()) + ".pdf");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before qpdf opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
        std::string output;
        // EXPECT and not ASSERT: a failed check must still reach the removal of the temporary file
        // below.
        EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + path.string(), output)) << output;
        std::filesystem::remove(path);
    }

    // The order of these three members matters, because m_stream holds pointers to the two above
    // it.
    PDFDoc m_doc;
    ElementWriter m_unused;
    FlowToPDFStream m_stream;
};

// --- Comments ---------------------------------------------------------------------------------

TEST_F(DocumentModeTest, EachCommentSignalClaimsOneAreaBoxAtThePen) {
    m_stream.BeginPage(24480, 31680);
    m_stream.MoveRelative(2880, 3680);               // the pen at (72, 700)
    m_stream.OnBoundingBox(0, -480, 4000, 480, 16);  // no signal before: ignored
    m_stream.HandleSignal("{{comment_bb}}5");
    // The box is given relative to the pen, in units of 1/40 point. The pen is at y = 31680 - 3680
    // = 28000, so a y of -480 puts the lower edge at 27520, and the height of 480 brings the upper
    // edge back to the pen's height.
    m_stream.OnBoundingBox(0, -480, 4000, 480, 16);
    m_stream.OnBoundingBox(10, 10, 10, 10, 16);  // the signal is used up
    ASSERT_EQ(1u, m_stream.GetCommentAreas().size());
    const std::vector<Layout::CommentArea>& areas = m_stream.GetCommentAreas().at(5);
    ASSERT_EQ(1u, areas.size());
    EXPECT_EQ(2880, areas[0].m_x);
    EXPECT_EQ(27520, areas[0].m_y);
    EXPECT_EQ(4000, areas[0].m_w);
    EXPECT_EQ(480, areas[0].m_h);
    // Without comment records nothing is merged, and the areas do not outlive the page.
    m_stream.EndPage();
    EXPECT_TRUE(m_stream.GetCommentAreas().empty());
    EXPECT_EQ(0u, m_doc.GetPage(1).GetNumAnnots());
}

// The records arrive before any page, and a record alone puts nothing on a page: an area signal
// with the same id has to follow on the page itself. The reply, id 6, has no area of its own; it
// is written beside its parent, id 5, and points to it through "IRT".
TEST_F(DocumentModeTest, CommentsWithAreasBecomeAnnotationsOfTheirPage) {
    m_stream.HandleSignal(
        "{{comment}}{\"id\":5,\"author\":\"Ann\",\"resolved\":false,\"plain_text\":\"Look "
        "<here>\"}");
    m_stream.HandleSignal(
        "{{comment}}{\"id\":6,\"parent\":5,\"author\":\"Bob\",\"resolved\":false,"
        "\"plain_text\":\"Yes\"}");
    m_stream.BeginPage(24480, 31680);
    m_stream.EndPage();  // no areas on page 1: nothing there
    m_stream.BeginPage(24480, 31680);
    m_stream.MoveRelative(2880, 3680);
    m_stream.HandleSignal("{{comment_bb}}5");
    m_stream.OnBoundingBox(0, -480, 4000, 480, 16);
    m_stream.EndPage();
    EXPECT_EQ(0u, m_doc.GetPage(1).GetNumAnnots());
    const Page page = m_doc.GetPage(2);
    ASSERT_EQ(2u, page.GetNumAnnots());
    SDF::Obj* const note = page.GetAnnot(0);
    SDF::Obj* const reply = page.GetAnnot(1);
    EXPECT_EQ("Highlight", NameOf(note, "Subtype"));
    // Names carry the page index.
    EXPECT_EQ("comment-5-page-1", TextOf(note, "NM"));
    EXPECT_EQ("Ann", TextOf(note, "T"));
    EXPECT_EQ("Look <here>", TextOf(note, "Contents"));
    // The area in points: left 2880 / 40 = 72, right (2880 + 4000) / 40 = 172, bottom 27520 / 40 =
    // 688, top 28000 / 40 = 700.
    const Rect rect = Annot(note).GetRect();
    EXPECT_DOUBLE_EQ(72, rect.m_x1);
    EXPECT_DOUBLE_EQ(688, rect.m_y1);
    EXPECT_DOUBLE_EQ(172, rect.m_x2);
    EXPECT_DOUBLE_EQ(700, rect.m_y2);
    EXPECT_EQ("Text", NameOf(reply, "Subtype"));
    EXPECT_EQ("Bob", TextOf(reply, "T"));
    EXPECT_EQ(note, Entry(reply, "IRT"));
    ExpectQpdfAccepts();
}

TEST(FlowComments, AnAppearanceLeavesTheUsersPagesAlone) {
    PDFDoc doc;
    {
        // This inner stream only gives the document a real page 1. The second stream below also
        // counts its first page as 1, so if it merged comments they would land on this page.
        ElementWriter pages;
        FlowToPDFStream stream(&doc, &pages, 0, false);
        stream.AttachDocumentWriter();
        stream.BeginPage(24480, 31680);
        stream.EndPage();
    }
    ElementWriter writer;
    writer.BeginNewStream(doc.GetSDFDoc(), false);
    // The last argument, true, makes this stream write an appearance through the given writer
    // instead of pages of its own. It takes the same comment signals as a page stream, but its
    // page end must leave the document's annotations unchanged.
    FlowToPDFStream stream(&doc, &writer, 0, true);
    stream.HandleSignal("{{comment}}{\"id\":1,\"resolved\":false,\"plain_text\":\"x\"}");
    stream.BeginPage(24480, 31680);
    stream.HandleSignal("{{comment_bb}}1");
    stream.OnBoundingBox(0, 0, 400, 400, 16);
    stream.EndPage();
    writer.End();
    EXPECT_EQ(0u, doc.GetPage(1).GetNumAnnots());
}

// --- Structure tree ---------------------------------------------------------------------------

TEST_F(DocumentModeTest, ThePageTagsBecomeElementsUnderOneDocument) {
    // One page runs through the separate tag rules: alternate text, empty tags, decorative
    // content, cell spans and user properties. The language comes as a signal before the page and
    // ends up in the catalog, not on an element.
    m_stream.HandleSignal("{{lang}}de-DE");
    m_stream.BeginPage(24480, 31680);
    Open("<<Figure::>>", {0});
    m_stream.EndTag("<<Figure::>>");
    Open("<<P::abc>>", {1});  // a detail of 3 bytes is no alternate text
    m_stream.EndTag("<<P::abc>>");
    Open("<<P::long text>>", {2});
    m_stream.EndTag("<<P::long text>>");
    Open("<<P::>>");  // empty: no element
    m_stream.EndTag("<<P::>>");
    // Everything inside a decorative tag is dropped with it: the Span has an id of its own and
    // would otherwise be an element.
    Open("<<Decorative::>>", {5});
    Open("<<Span::>>", {6});
    m_stream.EndTag("<<Span::>>");
    m_stream.EndTag("<<Decorative::>>");
    Open("<<Table::t1>>");
    Open("<<TR::0>>");
    Open("<<TD::[0,0]>>{rs:2,cs:3}", {3});
    m_stream.EndTag("<<TD::[0,0]>>{rs:2,cs:3}");
    Open("<<TD::[1,0]>>");  // an empty cell is written
    m_stream.EndTag("<<TD::[1,0]>>");
    m_stream.EndTag("<<TR::0>>");
    m_stream.EndTag("<<Table::t1>>");
    Open("<<NonStruct::n7>>alias", {7});
    m_stream.EndTag("<<NonStruct::n7>>alias");
    m_stream.EndPage();

    SDF::Obj* const document = DocumentElement();
    EXPECT_EQ("Document", NameOf(document, "S"));
    EXPECT_EQ(StructRoot(), Entry(document, "P"));
    // The third P has no ids and no kids, and the decorative branch is left out, so seven tags
    // directly on the page give five elements, in page order.
    EXPECT_EQ((std::vector<std::string>{"Figure", "P", "P", "Table", "NonStruct"}), Kids(document));
    SDF::Obj* const figure = Kid(document, 0);
    EXPECT_EQ("", TextOf(figure, "Alt"));
    EXPECT_EQ(std::vector<std::string>{"#0"}, Kids(figure));
    EXPECT_EQ("<none>", TextOf(Kid(document, 1), "Alt"));
    EXPECT_EQ("long text", TextOf(Kid(document, 2), "Alt"));
    SDF::Obj* const page = m_doc.GetPage(1).GetSDFObj();
    EXPECT_EQ(page, Entry(figure, "Pg"));

    SDF::Obj* const row = Kid(Kid(document, 3), 0);
    EXPECT_EQ((std::vector<std::string>{"TD", "TD"}), Kids(row));
    // Spans are written as a table attribute on the cell. The second cell's tag carries no rs or
    // cs, so it gets no "A" entry at all instead of spans of 1.
    SDF::Obj* const spanned = Entry(Kid(row, 0), "A");
    EXPECT_EQ("Table", NameOf(spanned, "O"));
    EXPECT_EQ(2, Entry(spanned, "RowSpan")->GetNumber());
    EXPECT_EQ(3, Entry(spanned, "ColSpan")->GetNumber());
    EXPECT_EQ(nullptr, Entry(Kid(row, 1), "A"));

    // A NonStruct tag keeps its data as user properties: the detail n7 becomes the property named
    // "id", and the text after the closing ">>" becomes the value of a second property.
    SDF::Obj* const properties = Entry(Entry(Kid(document, 4), "A"), "P");
    EXPECT_EQ("UserProperties", NameOf(Entry(Kid(document, 4), "A"), "O"));
    ASSERT_EQ(2u, properties->Size());
    EXPECT_EQ("id", TextOf(properties->GetAt(0), "N"));
    EXPECT_EQ("n7", TextOf(properties->GetAt(0), "V"));
    EXPECT_EQ("alias", TextOf(properties->GetAt(1), "V"));

    // The parent tree: ids 0 to 3 and 7; the decorative ids 5 and 6 stay out.
    SDF::Obj* const ids = ParentTreeArray(0);
    ASSERT_NE(nullptr, ids);
    // The array is indexed by marked-content id, so its size is the highest id plus one: 7 + 1 =
    // 8. Ids without an element, here 4, 5 and 6, hold null so that the later ones keep their
    // index.
    ASSERT_EQ(8u, ids->Size());
    EXPECT_EQ(figure, ids->GetAt(0));
    EXPECT_EQ(Kid(row, 0), ids->GetAt(3));
    EXPECT_TRUE(ids->GetAt(4)->IsNull());
    EXPECT_TRUE(ids->GetAt(5)->IsNull());
    EXPECT_TRUE(ids->GetAt(6)->IsNull());
    // This number is the page's key in the parent tree. Keys start at 0, so page 1 has key 0 and
    // the page added below has key 1, after which the next free key is 2.
    EXPECT_EQ(0, Entry(page, "StructParents")->GetNumber());
    EXPECT_EQ("S", NameOf(page, "Tabs"));
    EXPECT_TRUE(Entry(Entry(Catalog(), "MarkInfo"), "Marked")->GetBool());
    EXPECT_EQ("de-DE", TextOf(Catalog(), "Lang"));
    EXPECT_EQ(18u, Entry(StructRoot(), "RoleMap")->Size());
    EXPECT_EQ("L", NameOf(Entry(StructRoot(), "RoleMap"), "UL"));
    // The tag tree is empty for the next page.
    EXPECT_TRUE(m_stream.GetStructTags().Root().Kids().empty());

    // A second page: the next parent-tree key, still one "Document" element.
    m_stream.BeginPage(24480, 31680);
    // The same tag text as the dropped one on page 1, but with an id. Content is what makes it an
    // element, not its detail.
    Open("<<P::>>", {0});
    m_stream.EndTag("<<P::>>");
    m_stream.EndPage();
    EXPECT_EQ(1u, Entry(StructRoot(), "K")->Size());
    EXPECT_EQ(1, Entry(m_doc.GetPage(2).GetSDFObj(), "StructParents")->GetNumber());
    EXPECT_EQ(2, Entry(StructRoot(), "ParentTreeNextKey")->GetNumber());
    ExpectQpdfAccepts();
}

TEST_F(DocumentModeTest, KidElementsAndIdsKeepTheirPageOrderAndIdsLeaveGaps) {
    m_stream.BeginPage(24480, 31680);
    Open("<<Sect::>>", {0});
    Open("<<P::>>", {3});
    m_stream.EndTag("<<P::>>");
    // With the P closed, the Sect is the current tag again, so this id belongs to the Sect and
    // comes after the P among its kids.
    m_stream.GetStructTags().Current()->AddMarkedContentId(4);
    m_stream.EndTag("<<Sect::>>");
    m_stream.EndPage();
    SDF::Obj* const sect = Kid(DocumentElement(), 0);
    EXPECT_EQ((std::vector<std::string>{"#0", "P", "#4"}), Kids(sect));
    SDF::Obj* const ids = ParentTreeArray(0);
    // Ids 1 and 2 were never given out, so the array has 4 + 1 = 5 entries with null in those two
    // places. The Sect appears twice, for ids 0 and 4, since it owns content on both sides of the
    // P.
    ASSERT_EQ(5u, ids->Size());
    EXPECT_EQ(sect, ids->GetAt(0));
    EXPECT_TRUE(ids->GetAt(1)->IsNull());
    EXPECT_TRUE(ids->GetAt(2)->IsNull());
    EXPECT_EQ(Kid(sect, 1), ids->GetAt(3));
    EXPECT_EQ(sect, ids->GetAt(4));
}

// The element tree below `element`: "S(kid kid ...)", ids as "#n", references as "mcr n".
std::string Outline(const SDF::Obj* element) {
    std::string text = NameOf(element, "S");
    const SDF::Obj* k = Entry(element, "K");
    // An element without "K" is printed as its bare name, so a leaf reads "TD" and not "TD()".
    if (k == nullptr) {
        return text;
    }
    text += "(";
    for (std::uint32_t i = 0; i < k->Size(); ++i) {
        const SDF::Obj* kid = k->GetAt(i);
        text += i == 0 ? "" : " ";
        if (kid->IsNumber()) {
            text += "#" + std::to_string(static_cast<int>(kid->GetNumber()));
        } else if (NameOf(kid, "Type") == "MCR") {
            text += "mcr " + std::to_string(static_cast<int>(Entry(kid, "MCID")->GetNumber()));
        } else {
            text += Outline(kid);
        }
    }
    return text + ")";
}

// The last number in a tag identifies its paragraph. In list tags the number before the underscore
// is the depth: 0_3:8 goes into the outer list and 1_3:9 into a list nested in it. A paragraph
// that is repeated as the first one of the next page continues its element instead of starting a
// second one.
TEST_F(DocumentModeTest, ParagraphsAndListsContinueOnTheNextPage) {
    // Each page: tag texts, each drawn with the next id of the page.
    const auto page = [this](std::vector<const char*> tags) {
        m_stream.BeginPage(24480, 31680);
        std::int32_t id = 0;
        for (const char* tag : tags) {
            // Ids restart at 0 on each page, as marked-content ids are unique only within a page.
            // That is why the expected text below holds "#0" and "#1" more than once.
            Open(tag, {id++});
            m_stream.EndTag(tag);
        }
        m_stream.EndPage();
    };
    page({"<<P::7>>", "<<P:OL|0_3:8>>", "<<P:OL|1_3:9>>"});
    // Item 9 goes on; a heading starts.
    page({"<<P:OL|1_3:9>>", "<<P:OL|1_3:10>>", "<<P:OL|0_3:11>>", "<<H1::12>>"});
    // The heading goes on; a nested list starts after an item, and goes on on the next page.
    page({"<<H1::12>>", "<<P:OL|1_3:13>>"});
    page({"<<P:OL|1_3:14>>"});
    // Paragraph 7 was not on the last page: it starts anew.
    page({"<<P::7>>"});
    // Reading the result: item 9 has id 2 on page 1 and id 0 on page 2, giving "#2 mcr 0". A plain
    // number refers to the element's own page, so content on a later page needs a reference that
    // names its page. Item 11 returns to the outer list, item 13 opens a new nested list after it,
    // and item 14 joins that list from page 4. The last P is separate, because paragraph 7 was
    // last seen four pages earlier.
    EXPECT_EQ(
        "Document(P(#0) "
        "OL(LI(LBody(P(#1))) OL(LI(LBody(P(#2 mcr 0))) LI(LBody(P(#1)))) LI(LBody(P(#2))) "
        "OL(LI(LBody(P(#1))) LI(LBody(P(#0))))) "
        "H1(#3 mcr 0) P(#0))",
        Outline(DocumentElement()));
    // The continued paragraph's id on page 2 leads back to it.
    SDF::Obj* const item = Kid(Kid(Kid(Kid(Kid(DocumentElement(), 1), 1), 0), 0), 0);
    EXPECT_EQ(item, ParentTreeArray(1)->GetAt(0));
    ExpectQpdfAccepts();
}

// The table is recognised on each page by its detail, t1, and a row by its own, so rows with a new
// number are appended to the existing table. The cells all use the text [0,0] yet stay distinct,
// since each is looked for in its own row.
TEST_F(DocumentModeTest, ATableContinuesOverEveryLaterPage) {
    const auto table_page = [this](const char* row, std::vector<std::int32_t> cell_ids) {
        m_stream.BeginPage(24480, 31680);
        Open("<<Table::t1>>");
        Open(row);
        Open("<<TD::[0,0]>>", cell_ids);
        m_stream.EndTag("<<TD::[0,0]>>");
        m_stream.EndTag(row);
        m_stream.EndTag("<<Table::t1>>");
        m_stream.EndPage();
    };
    table_page("<<TR::0>>", {0});
    table_page("<<TR::1>>", {4});
    table_page("<<TR::2>>", {1});
    SDF::Obj* const document = DocumentElement();
    // Pages 2 and 3 added their rows to the table of page 1.
    EXPECT_EQ((std::vector<std::string>{"Table"}), Kids(document));
    SDF::Obj* const table = Kid(document, 0);
    EXPECT_EQ((std::vector<std::string>{"TR", "TR", "TR"}), Kids(table));
    // The table began on page 1, but a row added later names the page it stands on.
    EXPECT_EQ(m_doc.GetPage(2).GetSDFObj(), Entry(Kid(table, 1), "Pg"));

    // On a later page, the first row repeated as a header is no row again, and a cell of the
    // last row continued there names that page in its marked-content reference.
    m_stream.BeginPage(24480, 31680);
    Open("<<Table::t1>>");
    Open("<<TR::0>>");
    Open("<<TD::[0,0]>>", {0});
    m_stream.EndTag("<<TD::[0,0]>>");
    m_stream.EndTag("<<TR::0>>");
    Open("<<TR::2>>");
    Open("<<TD::[0,0]>>", {2});
    m_stream.EndTag("<<TD::[0,0]>>");
    m_stream.EndTag("<<TR::2>>");
    m_stream.EndTag("<<Table::t1>>");
    m_stream.EndPage();
    EXPECT_EQ((std::vector<std::string>{"TR", "TR", "TR"}), Kids(table));
    SDF::Obj* const cell = Kid(Kid(table, 2), 0);
    // Id 1 comes from page 3, where the cell started, and stays a plain number. Id 2 comes from
    // page 4 and needs the reference. The parent tree of page 4, key 3, must lead back to this
    // same cell.
    EXPECT_EQ((std::vector<std::string>{"#1", "mcr 2"}), Kids(cell));
    EXPECT_EQ(m_doc.GetPage(4).GetSDFObj(), Entry(Kid(cell, 1), "Pg"));
    EXPECT_EQ(cell, ParentTreeArray(3)->GetAt(2));
    ExpectQpdfAccepts();
}

// In a cell's detail the first number is the column and the second the row. The row's spacer_cols
// names column 1, for which no tag ever comes. Column 2 is tagged before column 0 to show that the
// order of the tags does not decide the order of the cells.
TEST_F(DocumentModeTest, ASpacerColumnGetsAnEmptyCellAndCellsGoInColumnOrder) {
    m_stream.BeginPage(24480, 31680);
    Open("<<Table::t>>");
    Open("<<TR::7>>{spacer_cols:[1;]}");
    Open("<<TD::[2,7]>>", {1});
    m_stream.EndTag("<<TD::[2,7]>>");
    Open("<<TD::[0,7]>>", {0});
    m_stream.EndTag("<<TD::[0,7]>>");
    m_stream.EndTag("<<TR::7>>{spacer_cols:[1;]}");
    m_stream.EndTag("<<Table::t>>");
    m_stream.EndPage();
    SDF::Obj* const row = Kid(Kid(DocumentElement(), 0), 0);
    ASSERT_EQ(3u, Kids(row).size());
    EXPECT_EQ(std::vector<std::string>{"#0"}, Kids(Kid(row, 0)));
    // The filled-in cell has no kids, but it must be there: without it the cell of column 2 would
    // be read as column 1.
    EXPECT_TRUE(Kids(Kid(row, 1)).empty());
    EXPECT_EQ(std::vector<std::string>{"#1"}, Kids(Kid(row, 2)));
}

TEST_F(DocumentModeTest, AnExistingStructureTreeKeepsItsKids) {
    SDF::Obj* const root = m_doc.GetSDFDoc().AddObj(new SDF::Dict());
    root->PutName("Type", "StructTreeRoot");
    SDF::Obj* const old = m_doc.GetSDFDoc().AddObj(new SDF::Dict());
    old->PutName("S", "Part");
    // "K" is a single dictionary here, a form the PDF standard allows beside an array. Adding
    // "Document" has to turn it into an array that keeps the old element first.
    root->Put(SDF::Name("K"), old);
    Catalog()->Put(SDF::Name("StructTreeRoot"), root);
    m_stream.BeginPage(24480, 31680);
    Open("<<P::>>", {0});
    m_stream.EndTag("<<P::>>");
    m_stream.EndPage();
    EXPECT_EQ(root, StructRoot());
    EXPECT_EQ((std::vector<std::string>{"Part", "Document"}), Kids(root));
    EXPECT_TRUE(Kids(old).empty());
    EXPECT_EQ(std::vector<std::string>{"P"}, Kids(DocumentElement()));
}

TEST_F(DocumentModeTest, TheReportListsTheTagBoxesAndMarksCellsAndTables) {
    JsonSerializer report(false, true, true);
    m_stream.SetStructureIdReport(&report);
    m_stream.BeginPage(4000, 4000);  // 100 x 100 points
    m_stream.BeginTag("<<TD:cell:[0,0]>>");
    // Expected rectangle in points, with y turned to run upwards: left 400 / 40 = 10, bottom (4000
    // - 400 - 400) / 40 = 80, right (400 + 800) / 40 = 30, top (4000 - 400) / 40 = 90.
    m_stream.OnBoundingBox(400, 400, 800, 400, 2);
    m_stream.BeginTag("<<Span::>>");  // left open: closed by the report's page end
    m_stream.EndPage();
    const std::string json = report.GetText().ToString();
    EXPECT_NE(std::string::npos,
              json.find("{\"StructureID\":\"<<TD:cell:[0,0]>>\",\"Rect\":[10,80,30,90]}"))
        << json;
    EXPECT_NE(std::string::npos, json.find("\"StructureID\":\"<<Span::>>\"")) << json;
    // The boxes and names belong to one page; left in place, they would be reported again with the
    // next one.
    EXPECT_TRUE(m_stream.GetTagBoxes().empty());
    EXPECT_TRUE(m_stream.GetTagNames().empty());
    const Page page = m_doc.GetPage(1);
    // Two tags are reported, but only the cell gets a square on the page; the Span gets none.
    ASSERT_EQ(1u, page.GetNumAnnots());
    const Annot square(page.GetAnnot(0));
    EXPECT_EQ("Square", NameOf(square.GetSDFObj(), "Subtype"));
    // The square lies 1 point outside the reported box, which is half its border width of 2: 10 -
    // 1 = 9 on the left and 90 + 1 = 91 at the top.
    EXPECT_DOUBLE_EQ(9, square.GetRect().m_x1);
    EXPECT_DOUBLE_EQ(91, square.GetRect().m_y2);
    EXPECT_DOUBLE_EQ(1, square.GetColor().GetAt(0));
    EXPECT_DOUBLE_EQ(2, square.GetBorderStyle().m_width);
}

// --- Links ------------------------------------------------------------------------------------

FontSupport::FontRequest SansRequest() {
    FontSupport::FontRequest request;
    request.SetFamilyName("Liberation Sans");
    return request;
}

// One run of two glyphs, 15 points wide.
void DrawLinkText(FlowToPDFStream& stream) {
    const std::int32_t metrics[3] = {400, 120, 0};
    stream.SetFont(SansRequest(), metrics, nullptr);
    // The second glyph starts at 400, where the first one's advance ends, and adds 200: 600 / 40 =
    // 15 points.
    const std::vector<Layout::PositionedGlyph> run{{0, 0, 1, 400, 'A', 0},
                                                   {400, 0, 2, 200, 'B', 0}};
    stream.AddGlyphs(Layout::GlyphSpan(run.data(), static_cast<std::uint32_t>(run.size())));
}

TEST_F(DocumentModeTest, AUriLinkOpensItsUriAndBelongsToItsLinkElement) {
    m_stream.BeginPage(24480, 31680);
    m_stream.MoveRelative(2880, 3680);
    Open("<<Link::7>>");
    // The link is opened and closed by signals inside the Link tag. That nesting is what ties the
    // annotation to the structure element checked at the end.
    m_stream.HandleSignal("{{URL}}http://example.org/a");
    DrawLinkText(m_stream);
    m_stream.HandleSignal("{{URL_END}}");
    m_stream.EndTag("<<Link::7>>");
    m_stream.EndPage();
    const Page page = m_doc.GetPage(1);
    ASSERT_EQ(1u, page.GetNumAnnots());
    SDF::Obj* const link = page.GetAnnot(0);
    EXPECT_EQ("Link", NameOf(link, "Subtype"));
    SDF::Obj* const action = Entry(link, "A");
    EXPECT_EQ("URI", NameOf(action, "S"));
    EXPECT_EQ("http://example.org/a", TextOf(action, "URI"));
    EXPECT_EQ("http://example.org/a", TextOf(link, "Contents"));
    EXPECT_DOUBLE_EQ(0, Annot(link).GetBorderStyle().m_width);
    EXPECT_EQ(page.GetSDFObj(), Entry(link, "P"));
    // The rectangle follows the drawn text: it starts at the pen, x = 72, and ends 15 points
    // further at 87. Its bottom is 697, the baseline at 700 less the 120 / 40 = 3 points from the
    // font metrics.
    const Rect rect = Annot(link).GetRect();
    EXPECT_DOUBLE_EQ(72, rect.m_x1);
    EXPECT_DOUBLE_EQ(697, rect.m_y1);
    EXPECT_DOUBLE_EQ(87, rect.m_x2);
    // The link element: its id in the id tree, the annotation in the parent tree.
    SDF::Obj* const element = Kid(DocumentElement(), 0);
    // The element's id is the tag's type and detail joined, Link and 7.
    EXPECT_EQ("Link7", TextOf(element, "ID"));
    const SDF::Obj* const key = Entry(link, "StructParent");
    ASSERT_NE(nullptr, key);
    // For an annotation the parent tree holds the element itself, not an array, so the value found
    // under the key is compared directly.
    EXPECT_EQ(element, ParentTreeArray(static_cast<std::int32_t>(key->GetNumber())));
    ExpectQpdfAccepts();
}

// Comments whose dates are 45000.75 days, -1 days (before the calendar) and "abc": each becomes
// its highlight, only the first with its date (/M), and the page keeps its link and its structure
// tree, which qpdf reads back.
TEST_F(DocumentModeTest, ABadCommentDateIsLeftOutAndThePageEndsWhole) {
    const char* const dates[] = {"45000.75", "-1", "abc"};
    for (int i = 0; i < 3; ++i) {
        m_stream.HandleSignal(std::string("{{comment}}{\"id\":") + std::to_string(i + 1) +
                              ",\"author\":\"Ann\",\"date\":\"" + dates[i] +
                              "\",\"resolved\":false,\"plain_text\":\"note\"}");
    }
    m_stream.BeginPage(24480, 31680);
    m_stream.MoveRelative(2880, 3680);
    Open("<<Link::7>>");
    m_stream.HandleSignal("{{URL}}http://example.org/a");
    DrawLinkText(m_stream);
    m_stream.HandleSignal("{{URL_END}}");
    m_stream.EndTag("<<Link::7>>");
    for (int i = 0; i < 3; ++i) {
        m_stream.HandleSignal("{{comment_bb}}" + std::to_string(i + 1));
        // Each box is 800 units, 20 points, below the one before and only 12 points high, so the
        // three areas do not overlap.
        m_stream.OnBoundingBox(0, -480 - 800 * i, 4000, 480, 16);
    }
    ASSERT_NO_THROW(m_stream.EndPage());
    const Page page = m_doc.GetPage(1);
    std::vector<std::string> subtypes;
    std::vector<bool> dated;
    for (std::uint32_t i = 0; i < page.GetNumAnnots(); ++i) {
        subtypes.push_back(NameOf(page.GetAnnot(i), "Subtype"));
        if (subtypes.back() == "Highlight") {
            dated.push_back(Entry(page.GetAnnot(i), "M") != nullptr);
        }
    }
    // The comments are merged before the links are written, so the highlights come first and the
    // link last, although the link was drawn before the areas were claimed.
    EXPECT_EQ((std::vector<std::string>{"Highlight", "Highlight", "Highlight", "Link"}), subtypes);
    EXPECT_EQ((std::vector<bool>{true, false, false}), dated);
    // The fraction .75 of a day is 18 hours, hence the 180000 at the end.
    EXPECT_EQ("D:20230315180000", TextOf(page.GetAnnot(0), "M"));

    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    m_doc.GetSDFDoc().SaveToMemory(bytes, size, 0, nullptr, "%PDF-1.7");
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("flow-comment-dates-" + std::to_string(getpid()) + ".pdf");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    std::string json;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --json --json-key=qpdf " + path.string(), json)) << json;
    std::filesystem::remove(path);
    EXPECT_NE(std::string::npos, json.find("\"/StructTreeRoot\"")) << json;
    // In this file "/S": "/Link" can only be the structure element: the annotation names its kind
    // under /Subtype, and its action has /URI under /S.
    EXPECT_NE(std::string::npos, json.find("\"/S\": \"/Link\"")) << json;
    EXPECT_NE(std::string::npos, json.find("D:20230315180000")) << json;
}

// A comment whose rich text is no XML fails the page's comment export: the page still gets its
// link and its structure tree, which qpdf reads back, and then the export's error passes.
TEST_F(DocumentModeTest, AFailedCommentExportLeavesThePagesStructureAndLinksWritten) {
    m_stream.HandleSignal(
        "{{comment}}{\"id\":1,\"author\":\"Ann\",\"resolved\":false,\"rich_text\":\"<p\"}");
    m_stream.BeginPage(24480, 31680);
    m_stream.MoveRelative(2880, 3680);
    Open("<<Link::7>>");
    m_stream.HandleSignal("{{URL}}http://example.org/a");
    DrawLinkText(m_stream);
    m_stream.HandleSignal("{{URL_END}}");
    m_stream.EndTag("<<Link::7>>");
    m_stream.HandleSignal("{{comment_bb}}1");
    m_stream.OnBoundingBox(0, -480, 4000, 480, 16);
    // The error comes out of EndPage only after the rest of the page is written, so the checks
    // below look at a complete page that lacks nothing but the comment.
    EXPECT_THROW(m_stream.EndPage(), Common::Exception);
    const Page page = m_doc.GetPage(1);
    ASSERT_EQ(1u, page.GetNumAnnots());
    EXPECT_EQ("Link", NameOf(page.GetAnnot(0), "Subtype"));
    ASSERT_NE(nullptr, StructRoot());
    EXPECT_EQ((std::vector<std::string>{"Link"}), Kids(DocumentElement()));
    ExpectQpdfAccepts();
}

TEST_F(DocumentModeTest, AnInternalLinkWaitsForItsEntryAndGoesOnItsOwnPage) {
    m_stream.BeginPage(24480, 31680);
    // The signal names entry 5, which no page has shown yet. Its position is still unknown, so the
    // link is kept under that number and page 1 ends without an annotation.
    m_stream.HandleSignal("{{REF}}@5");
    DrawLinkText(m_stream);
    m_stream.HandleSignal("{{REF_END}}");
    m_stream.EndPage();
    EXPECT_EQ(0u, m_doc.GetPage(1).GetNumAnnots());
    ASSERT_EQ(1u, m_stream.GetPendingLinks().count(5));
    // The first page turns a quarter; the link written later turns with it.
    m_doc.GetPage(1).GetSDFObj()->PutNumber("Rotate", 90);

    m_stream.BeginPage(24480, 31680);
    m_stream.MoveRelative(400, 800);
    m_stream.BeginTag("<<#H1::5>>Target");
    m_stream.EndTag("<<#H1::5>>Target");
    m_stream.EndPage();
    EXPECT_TRUE(m_stream.GetPendingLinks().empty());
    // The entry is on page 2, but the annotation goes back to page 1, where the link text was
    // drawn.
    EXPECT_EQ(0u, m_doc.GetPage(2).GetNumAnnots());
    const Page first = m_doc.GetPage(1);
    ASSERT_EQ(1u, first.GetNumAnnots());
    const Annot link(first.GetAnnot(0));
    EXPECT_DOUBLE_EQ(90, link.GetRotationInternal());
    SDF::Obj* const action = Entry(link.GetSDFObj(), "A");
    EXPECT_EQ("GoTo", NameOf(action, "S"));
    SDF::Obj* const destination = Entry(action, "D");
    ASSERT_TRUE(SDF::ObjIsArray(destination));
    EXPECT_EQ(m_doc.GetPage(2).GetSDFObj(), destination->GetAt(0));
    EXPECT_EQ("XYZ", std::string(destination->GetAt(1)->GetName()));
    // The destination is the pen's position when the tag began: 400 / 40 = 10 from the left and
    // (31680 - 800) / 40 = 772 from the bottom.
    EXPECT_DOUBLE_EQ(10, destination->GetAt(2)->GetNumber());
    EXPECT_DOUBLE_EQ(772, destination->GetAt(3)->GetNumber());
    ExpectQpdfAccepts();
}

// --- Outline ----------------------------------------------------------------------------------

// The outline as text: titles, children in parentheses.
std::string OutlineText(Bookmark item) {
    std::string text;
    for (; item.IsValid(); item = item.GetNext()) {
        text += (text.empty() ? "" : " ") + item.GetTitle().ConvertToUtf8();
        if (item.HasChildren()) {
            text += "(" + OutlineText(item.GetFirstChild()) + ")";
        }
    }
    return text;
}

// Entries are sorted by the number in their tag, then nested by heading level. An entry goes under
// the nearest earlier one of a higher rank, so H3 directly after H1 is its child, and an H3 that
// comes first stays at the top with the H2 after it. Entries without a level are gathered under
// "Bookmarks" at the end, or dropped when group is false. An empty title makes no item and does
// not close the open one: C, after the empty H1, still goes under A.
TEST(FlowOutline, ItemsNestByHeadingLevel) {
    struct Case {
        const char* name;
        std::vector<const char*> tags;
        bool group;
        const char* outline;
    };
    const Case cases[] = {
        {"id order", {"<<#H1::3>>C", "<<#H1::1>>A", "<<#H1::2>>B"}, true, "A B C"},
        {"levels 0 1 2 1 0",
         {"<<#H1::1>>A", "<<#H2::2>>B", "<<#H3::3>>C", "<<#H2::4>>D", "<<#H1::5>>E"},
         true,
         "A(B(C) D) E"},
        {"a deep first entry", {"<<#H3::1>>A", "<<#H2::2>>B"}, true, "A B"},
        {"a skipped level", {"<<#H1::1>>A", "<<#H3::2>>B"}, true, "A(B)"},
        {"level-less entries",
         {"<<#P::3>>Y", "<<#H1::1>>A", "<<#P::2>>X"},
         true,
         "A Bookmarks(X Y)"},
        {"level-less entries dropped", {"<<#P::3>>Y", "<<#H1::1>>A"}, false, "A"},
        {"an empty title",
         {"<<#H1::1>>A", "<<#H2::2>>B", "<<#H1::3>>", "<<#H2::4>>C"},
         true,
         "A(B C)"},
    };
    for (const Case& c : cases) {
        PDFDoc doc;
        ElementWriter unused;
        FlowToPDFStream stream(&doc, &unused, 0, false);
        stream.AttachDocumentWriter();
        stream.SetBookmarkGroup(c.group);
        stream.BeginDocument();
        stream.BeginPage(24480, 31680);
        // Each tag is closed before the next one opens, so the nesting in the outline can only
        // come from the levels in the tags.
        for (const char* tag : c.tags) {
            stream.BeginTag(tag);
            stream.EndTag(tag);
        }
        stream.EndPage();
        // The outline is written here, once all entries are known; ending the page alone is not
        // enough to sort them by number.
        stream.EndDocument();
        EXPECT_EQ(c.outline, OutlineText(doc.GetFirstBookmark())) << c.name;
        SDF::Obj* const outlines = doc.GetSDFDoc().GetRoot()->FindObj(SDF::Name("Outlines"));
        ASSERT_NE(nullptr, outlines) << c.name;
        SDF::Obj* const first = outlines->FindObj(SDF::Name("First"));
        EXPECT_EQ(doc.GetFirstBookmark().GetSDFObj(), first) << c.name;
        SDF::Obj* const action = first->FindObj(SDF::Name("A"));
        EXPECT_EQ("GoTo", std::string(action->FindObj(SDF::Name("S"))->GetName())) << c.name;
    }
}

TEST(FlowOutline, TheFirstItemMakesTheOutlines) {
    PDFDoc doc;
    ElementWriter unused;
    FlowToPDFStream stream(&doc, &unused, 0, false);
    stream.AttachDocumentWriter();
    stream.BeginDocument();
    stream.BeginPage(24480, 31680);
    stream.BeginTag("<<#H1::1>>Only");
    stream.EndTag("<<#H1::1>>Only");
    stream.EndPage();
    stream.EndDocument();
    SDF::Obj* const outlines = doc.GetSDFDoc().GetRoot()->FindObj(SDF::Name("Outlines"));
    ASSERT_NE(nullptr, outlines);
    // With a single item both ends of the list must point to the same object, and the count must
    // include it.
    EXPECT_EQ(outlines->FindObj(SDF::Name("First")), outlines->FindObj(SDF::Name("Last")));
    EXPECT_EQ(1, outlines->FindObj(SDF::Name("Count"))->GetNumber());
}

TEST(FlowOutline, AnAppearanceGetsNoOutline) {
    PDFDoc doc;
    ElementWriter writer;
    writer.BeginNewStream(doc.GetSDFDoc(), false);
    FlowToPDFStream stream(&doc, &writer, 0, true);
    stream.BeginDocument();
    stream.BeginPage(24480, 31680);
    stream.BeginTag("<<#H1::1>>A");
    stream.EndTag("<<#H1::1>>A");
    stream.EndPage();
    // An appearance stream sees the same heading tag as a page would, but ending it must neither
    // fail nor add an outline to the document that holds it.
    EXPECT_NO_THROW(stream.EndDocument());
    writer.End();
    EXPECT_EQ(nullptr, doc.GetSDFDoc().GetRoot()->FindObj(SDF::Name("Outlines")));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
