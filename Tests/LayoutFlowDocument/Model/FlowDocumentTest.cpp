// The flow document: its defaults, page geometry, special contents, ids and content roots,
// validation, random marks and serialisation of the whole document.
#include <gtest/gtest.h>

#include "Layout/FlowDocument/LayoutUnits.h"

#include <functional>

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/Model/Comments.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/Private/ElementPath.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Text/BuiltInLayoutResources.h"
#include "Tests/LayoutFlowDocument/DocumentFixtures.h"

namespace qel {
namespace Layout {
namespace {

// The expected numbers use 2880 units to the inch, or 40 to the point: 8.5 inches are 612 points
// or 24480 units, and 11 inches are 792 points or 31680 units. The page size is read in points and
// converted, while the margins already come in units.
TEST(FlowDocument, StartsWithOneSectionAndTheDefaultPage) {
    SimpleFlowDocument doc;
    EXPECT_EQ(doc.GetBody().FirstChild(), &doc.GetCurrentSection());
    EXPECT_EQ(doc.GetBody().LastChild(), &doc.GetCurrentSection());
    EXPECT_EQ(doc.GetDefaultStyle().GetFontFace(), StringRef("Arial"));
    const iSectionDescription& page = doc.GetPaginationDescription().DefaultSectionDescription();
    EXPECT_EQ(UnitsFromPoints(page.GetPageWidth()), 24480);
    EXPECT_EQ(UnitsFromPoints(page.GetPageHeight()), 31680);
    EXPECT_EQ(page.Margins().m_left, 2880);
    EXPECT_EQ(page.Margins().m_bottom, 2880);
    // Element ids start at 1 and serials at 0, and the two count separately: three ids are taken
    // before the first serial is asked for, and it is still 0.
    EXPECT_EQ(doc.NextElementId(), 1u);
    EXPECT_EQ(doc.NextElementId(), 2u);
    EXPECT_EQ(doc.NextElementId(), 3u);
    EXPECT_EQ(doc.NextSerial(), 0u);
    EXPECT_EQ(doc.FirstVisibleSection(), &doc.GetCurrentSection());
    // The built-in box and packed font containers and the resource pack.
    EXPECT_FALSE(doc.HasNoBuiltInData());
    // The checks compare addresses, not contents: each pair must point at the very buffer that the
    // fonts or the resource pack hold.
    EXPECT_EQ(doc.GetBuiltInData1().first, doc.GetFonts().GetBoxFontData().Data());
    EXPECT_EQ(doc.GetBuiltInData2().first, doc.GetFonts().GetPackedFontData().Data());
    EXPECT_EQ(doc.GetBuiltInData3().first, GetBuiltInLayoutResourceData().Data());
    EXPECT_EQ(doc.GetBuiltInData3().second, GetBuiltInLayoutResourceData().Length());
    EXPECT_NE(doc.GetBuiltInData3().second, 0u);
    EXPECT_NO_THROW(doc.Validate());
}

TEST(FlowDocument, PageSizeAndMarginsInInches) {
    SimpleFlowDocument doc;
    doc.SetPageSize(8.5, 11);
    // Each margin is inches times 2880, so 0.5 gives a top margin of 1440 and 1.25 a right margin
    // of 3600.
    doc.SetPageMargins(1, 0.5, 1.25, 1);
    const iSectionDescription& page = doc.GetPaginationDescription().DefaultSectionDescription();
    EXPECT_EQ(UnitsFromPoints(page.GetPageWidth()), 24480);
    EXPECT_EQ(UnitsFromPoints(page.GetPageHeight()), 31680);
    EXPECT_EQ(page.Margins().m_left, 2880);
    EXPECT_EQ(page.Margins().m_top, 1440);
    EXPECT_EQ(page.Margins().m_right, 3600);
    EXPECT_EQ(page.Margins().m_bottom, 2880);
    // Halves round to even; out-of-range values stay inside 32 bits.
    doc.SetPageSize(0.5 / 2880, 1e300);
    // The reference in page was taken before the second SetPageSize, so the document has to change
    // its default section description in place. Half a unit lies between 0 and 1 and goes to the
    // even 0; 1e300 stops at 2147483647, the largest signed 32-bit value.
    EXPECT_EQ(UnitsFromPoints(page.GetPageWidth()), 0);
    EXPECT_EQ(UnitsFromPoints(page.GetPageHeight()), 2147483647);
}

TEST(FlowDocument, NodeRecordsAreFoundByNodeAndKind) {
    // A minimal record that only answers with the node and kind it was built with, the two values
    // the lookup compares.
    struct Record final : iNodeRecord {
        Record(const iContentElement* node, bool kind) : m_node(node), m_kind(kind) {}
        const iContentElement* GetNode() const override { return m_node; }
        bool GetKind() const override { return m_kind; }
        const iContentElement* m_node;
        bool m_kind;
    };
    SimpleFlowDocument doc;
    const SimpleParagraph* p = doc.AddParagraph();
    const SimpleParagraph* q = doc.AddParagraph();
    // The records are locals handed over by address, so the document must not delete them. Two of
    // them share the node p and the kind true, which makes the lookup choose between equals.
    Record first_yes(p, true);
    Record second_yes(p, true);
    Record no(p, false);
    Record other(q, true);
    // The order of adding decides the result: first_yes goes in before second_yes and is the one
    // found. The record of q goes in ahead of both, so a lookup that ignored the node would return
    // the wrong record.
    for (Record* record : {&other, &first_yes, &second_yes, &no}) {
        doc.AddNodeRecord(record);
    }
    EXPECT_EQ(doc.FindNodeRecord(p, true), &first_yes);
    EXPECT_EQ(doc.FindNodeRecord(p, false), &no);
    // Both parts of the key must match. q has a record of kind true only, so asking for kind false
    // gives null, and a null node gives null as well.
    EXPECT_EQ(doc.FindNodeRecord(q, false), nullptr);
    EXPECT_EQ(doc.FindNodeRecord(nullptr, true), nullptr);
}

TEST(FlowDocument, SpecialContentsAreMadeOnRequest) {
    SimpleFlowDocument doc;
    // The Get form only looks and returns null until the content exists. The form without Get
    // creates the group on its first call and returns the same group afterwards, so references to
    // it stay usable.
    EXPECT_EQ(doc.GetSpecialFootnoteContent(1), nullptr);
    SimpleGroup& footnote = doc.SpecialFootnoteContent(1);
    EXPECT_EQ(doc.GetSpecialFootnoteContent(1), &footnote);
    EXPECT_EQ(&doc.SpecialFootnoteContent(1), &footnote);
    EXPECT_EQ(doc.GetSpecialEndnoteContent(1), nullptr);
    // Footnote and endnote contents are stored apart, so type 1 of one is not type 1 of the other.
    // This call also creates the endnote content that is counted among the roots at the end of the
    // test.
    EXPECT_NE(&doc.SpecialEndnoteContent(1), &footnote);
    EXPECT_EQ(footnote.GetVerticalPlacement(), 5);

    // Pairs a call that must fail with the function name its exception has to report, so that one
    // loop can check all four accessors.
    struct Case {
        std::function<void()> call;
        const char* function;
    };
    // Types run from 0 to 2. The cases try 3, just past the end, and -1, just before the start;
    // the looking and the creating forms both have to refuse them.
    for (const Case& c :
         {Case{[&] { doc.SpecialFootnoteContent(3); }, "SpecialFootnoteContent"},
          Case{[&] { doc.GetSpecialFootnoteContent(-1); }, "GetSpecialFootnoteContent"},
          Case{[&] { doc.SpecialEndnoteContent(3); }, "SpecialEndnoteContent"},
          Case{[&] { doc.GetSpecialEndnoteContent(3); }, "GetSpecialEndnoteContent"}}) {
        try {
            c.call();
            // Reached only when the call did not throw. ADD_FAILURE records that and lets the loop
            // go on to the remaining accessors, where FAIL would leave the test.
            ADD_FAILURE() << c.function;
        } catch (const LayoutAssertException& e) {
            EXPECT_EQ(e.GetCondition(), "(type >= 0 && type < 3)");
            EXPECT_EQ(e.GetFunction(), c.function);
            EXPECT_EQ(e.GetFileName(), "SimpleFlowDocument");
        }
    }
    // Footnote contents follow the header and footer roots.
    const std::vector<iContentNode*> roots = doc.GetContentRoots();
    // The three roots are the body, the footnote content and the endnote content. The refused
    // calls above must not have added a root.
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(roots[0], &doc.GetBody());
    EXPECT_EQ(roots[1], &footnote);
}

TEST(FlowDocument, RootIdsAndHeaderFooterRoots) {
    SimpleFlowDocument doc;
    DocumentSection& section = doc.GetCurrentSection();
    // Only roots have an id here: the body is 0, while a section inside the body and the auxiliary
    // root both answer -1.
    EXPECT_EQ(doc.IdOfRoot(&doc.GetBody()), 0);
    EXPECT_EQ(doc.IdOfRoot(&section), -1);
    EXPECT_EQ(doc.IdOfRoot(&doc.GetAuxiliaryRoot()), -1);
    // FindById gives null for 0 although 0 is the body's root id, so a caller has to treat the
    // body separately.
    EXPECT_EQ(doc.FindById(0), nullptr);
    // The footer is made before the header on purpose. Ids follow creation, so the footer gets 1
    // and the header 2, while GetHeaderFooterRoots further down lists the header first.
    DocumentSection* footer = section.GetOrAddHeaderFooter(2, 3);
    DocumentSection* header = section.GetOrAddHeaderFooter(1, 1);
    EXPECT_EQ(footer->GetHeaderFooterKind(), 2);
    EXPECT_EQ(doc.IdOfRoot(footer), 1);
    EXPECT_EQ(doc.IdOfRoot(header), 2);
    EXPECT_EQ(doc.FindById(2)->m_node, header);
    // The second section shares them.
    DocumentSection& second = doc.GetOrAddTrailingSection();
    // Asking again returns the same section, so the call adds at most one trailing section here
    // and can be repeated.
    EXPECT_EQ(&doc.GetOrAddTrailingSection(), &second);
    EXPECT_EQ(second.GetPageBreakType(), 4);
    EXPECT_EQ(second.GetHeaderFooter(2, 3), footer);
    const std::vector<iContentNode*> roots = doc.GetHeaderFooterRoots();
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(roots[1], header);
    EXPECT_EQ(roots[2], footer);
    EXPECT_EQ(doc.GetBody().GetResourceProvider().GetRootEntry(&doc.GetBody()), nullptr);
    EXPECT_EQ(doc.GetRootEntry(&section), nullptr);
}

TEST(FlowDocument, ValidateRefusesBrokenText) {
    SimpleFlowDocument doc;
    doc.AddParagraph()->AddTextRun("fine");
    EXPECT_NO_THROW(doc.Validate());
    DocumentSection* header = doc.GetCurrentSection().GetOrAddHeaderFooter(1, 2);
    SimpleParagraph* p = header->InsertParagraph(doc.GetStyleManager().CreateParagraphStyle(),
                                                 ChildPosition::AtEnd());
    // The byte C3 opens a two-byte UTF-8 sequence, but 28 is not a continuation byte. The next run
    // holds the first two bytes of a three-byte sequence and then ends. Adding such text is
    // accepted; only Validate reports it.
    p->AddTextRun(StringRef("\xC3\x28", 2));
    p->AddTextRun(StringRef("\xE2\x82", 2));
    try {
        doc.Validate();
        // FAIL returns from the test at once, so the checks in the handler run only for a real
        // exception.
        FAIL() << "no exception";
    } catch (const BadDocumentException& e) {
        EXPECT_EQ(e.GetCondition(), "broken flow doc");
        // Validate does not stop at the first fault: each broken run adds its own message, joined
        // by a line break without one at the end. Both runs sit in a header, so the walk has to go
        // beyond the body.
        EXPECT_STREQ(e.GetMessage(),
                     "Bad text run! Not valid utf8.\nBad text run! Not valid utf8.");
        EXPECT_EQ(e.GetFileName(), "SimpleFlowDocument");
        EXPECT_EQ(e.GetFunction(), "");
        EXPECT_STREQ(e.GetTypeName(), "BadDocumentException");
    }
}

TEST(FlowDocument, ValidateChecksTheBodiesOfComments) {
    // A comment's body is one of the document's content roots, after the body.
    SimpleFlowDocument doc;
    CommentBase* comment = doc.GetCommentManager().CreateComment(nullptr, 5);
    ASSERT_NE(comment, nullptr);
    const std::vector<iContentNode*> roots = doc.GetContentRoots();
    // The comment adds its root as soon as it is created, even while its content is still empty,
    // and an empty content passes validation.
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[1], &comment->GetContent());
    EXPECT_NO_THROW(doc.Validate());
    comment->GetContent()
        .InsertParagraph(doc.GetStyleManager().CreateParagraphStyle(), ChildPosition::AtEnd())
        ->AddTextRun(StringRef("\xC3\x28", 2));
    try {
        doc.Validate();
        FAIL() << "no exception";
    } catch (const BadDocumentException& e) {
        EXPECT_EQ(e.GetCondition(), "broken flow doc");
        EXPECT_STREQ(e.GetMessage(), "Bad text run! Not valid utf8.");
    }
}

TEST(FlowDocument, MarkRandomNodesMarksElementsOfTheBody) {
    SimpleFlowDocument doc;
    for (int i = 0; i < 5; ++i) {
        // Every run starts with its flags cleared, since the flag check at the end reads them
        // without knowing who set them.
        doc.AddParagraph()->AddTextRun("x")->AssignFlags(0);
    }
    // A count of 0 must mark no run: the clearing below covers the body, the section and the
    // paragraphs, but not the runs, so a mark left on a run could show up in the final list.
    doc.MarkRandomNodes(7, 0);
    doc.GetBody().AssignFlags(0);
    doc.GetCurrentSection().AssignFlags(0);
    for (iContentElement* c = doc.GetCurrentSection().FirstChild(); c; c = c->Next()) {
        c->AssignFlags(0);
    }
    // The body's elements depth first: body, section, then each paragraph and its run. Seeded
    // with 8, the xorshift draws (index, parity) pairs that mark the indices 11, 9, 2 and 10.
    std::vector<iContentElement*> elements{&doc.GetBody(), &doc.GetCurrentSection()};
    for (iContentElement* c = doc.GetCurrentSection().FirstChild(); c; c = c->Next()) {
        elements.push_back(c);
        elements.push_back(c->AsNode()->FirstChild());
    }
    // One body, one section and five pairs of paragraph and run make 12. Paragraph i, counted from
    // 0, is at 2 + 2i and its run at 3 + 2i, so index 9 is the run of the fourth paragraph.
    ASSERT_EQ(elements.size(), 12u);
    doc.MarkRandomNodes(7, 4);
    std::vector<std::size_t> marked;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        // Only the bit 0x20 is the mark, so other flags do not matter. The scan collects indices
        // in rising order, which is why the expected list is sorted and not in the order drawn.
        if ((elements[i]->GetFlags() & 0x20) != 0) {
            marked.push_back(i);
        }
    }
    EXPECT_EQ(marked, (std::vector<std::size_t>{2, 9, 10, 11}));
}

TEST(FlowDocument, SerializeWritesTheBodyTypedAndTheStyles) {
    SimpleFlowDocument doc;
    doc.AddParagraph()->AddTextRun("x");
    TestFixtures::RecordingSerializer recording;
    doc.Serialize(recording);
    ASSERT_GE(recording.m_lines.size(), 4u);
    EXPECT_EQ(recording.m_lines[0], "{ Document");
    // The first two lines are compared exactly because their position matters. The styles and the
    // text are searched for in the joined output, so lines between them may change without
    // breaking the test.
    EXPECT_EQ(recording.m_lines[1], "I 1 8");
    const std::string all = recording.Joined();
    EXPECT_NE(all.find("\n{ Styles\n{ DefaultTextStyle\n"), std::string::npos) << all;
    EXPECT_NE(all.find("S 4 x\n"), std::string::npos) << all;
}

TEST(FlowDocument, SerializeBodyWritesTheStructureTree) {
    SimpleFlowDocument doc;
    doc.AddParagraph()->AddTextRun("first");
    // The second text sits one level deeper, in a paragraph inside a group, to show what happens
    // to the levels between a section and its text.
    SimpleGroup* group = doc.GetCurrentSection().AddGroup(ChildPosition::AtEnd());
    SimpleParagraph* inner = group->InsertParagraph(doc.GetStyleManager().CreateParagraphStyle(),
                                                    ChildPosition::AtEnd());
    inner->AddTextRun("second");
    // A last section without text is left out.
    doc.AddSection().AddGroup(ChildPosition::AtEnd());
    TestFixtures::RecordingSerializer recording;
    doc.SerializeBody(recording);
    // Paragraphs and groups leave no level of their own: both runs appear side by side as children
    // of the section, in document order.
    EXPECT_EQ(recording.Joined(),
              "S Type Document\n[ Children\n{ -\nS Type Section\n[ Children\n"
              "{ -\nS Type TextRun\nS Text first\n}\n{ -\nS Type TextRun\nS Text second\n}\n"
              "]\n}\n]\n");
}

TEST(ElementPath, PathsFromTheRoot) {
    SimpleFlowDocument doc;
    SimpleParagraph* hidden = doc.AddParagraph();
    // The skipped paragraph comes first among its siblings, so it would push the index of the next
    // paragraph to 1 if it were counted.
    hidden->SetFlags(iContentElement::kSkipped);
    SimpleParagraph* p = doc.AddParagraph();
    SimpleTextRun* run = p->AddTextRun("x");
    const std::vector<iContentElement*> path = ElementPath(run);
    // The path runs from the root down to the element and includes both: body, section, paragraph,
    // run.
    ASSERT_EQ(path.size(), 4u);
    EXPECT_EQ(path[0], &doc.GetBody());
    EXPECT_EQ(path[3], run);
    // The first number is the id of the root and the others are positions among the siblings that
    // are not skipped. The paragraph is the section's second child, yet its index is 0.
    EXPECT_EQ(IndexPath(path), (std::vector<std::int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(IndexPath(ElementPath(&doc.GetBody())), (std::vector<std::int32_t>{0}));
    DocumentSection* header = doc.GetCurrentSection().GetOrAddHeaderFooter(1, 1);
    // A header is a root itself, so its path has one entry, which is its root id 1.
    EXPECT_EQ(IndexPath(ElementPath(header)), (std::vector<std::int32_t>{1}));
    const std::unique_ptr<PositionRecord> anchor = MakeAnchor(run);
    EXPECT_EQ(anchor->m_kind, 3);
    EXPECT_EQ(anchor->m_document, &doc);
    // The anchor holds the same element path that ElementPath returned, along with the document it
    // belongs to.
    EXPECT_EQ(anchor->m_element_path, path);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
