// The XFDF schema binding: names bound to classes, the shared word list, union values, the
// attribute order, content models, and XFDF built in code and written as exact text.
#include <gtest/gtest.h>

#include <string>

#include "Tests/XMLParserGen/BindingTestSupport.h"

namespace qel {
namespace XFDF {
namespace {

using namespace XML::TestBinding;
using XML::ParserBranchBase;

// Null past the last child. The tests below mostly dereference the result at once, so they rely on
// the input having that child.
ParserBranchBase* Child(ParserBranchBase& parent, std::uint32_t index) {
    const XML::BranchChildren children = parent.GetChildren();
    return index < children.count ? children.items[index] : nullptr;
}

// Gives the text the way the writer does, with the namespace on the root element, so it serves
// both as input and as the expected body.
std::string InAnnots(const std::string& annotation) {
    return "<xfdf xmlns=\"http://ns.adobe.com/xfdf/\"><annots>" + annotation + "</annots></xfdf>";
}

// Pins ids as numbers, because a table out of step with its constants would bind names to the
// wrong classes. Zero means not found. Matching is exact: comment differs from Comment in case,
// xfdfx is one character too long, and the last URI has the right length but a wrong final
// character.
TEST(XFDFBindingTest, LookupsCoverTheVocabulary) {
    EXPECT_EQ(13, LookupWord(StringRef("Note")));
    EXPECT_EQ(33, LookupWord(StringRef("Review")));
    EXPECT_EQ(38, LookupWord(StringRef("Comment")));
    EXPECT_EQ(1, LookupWord(StringRef("no")));
    EXPECT_EQ(88, LookupWord(StringRef("SBNotForPublicRelease")));
    EXPECT_EQ(0, LookupWord(StringRef("comment")));
    EXPECT_EQ(0, LookupWord(StringRef("")));
    EXPECT_EQ(2, LookupElement(StringRef("annots")));
    EXPECT_EQ(28, LookupElement(StringRef("squiggly")));
    EXPECT_EQ(36, LookupElement(StringRef("xfdf")));
    EXPECT_EQ(0, LookupElement(StringRef("xfdfx")));
    EXPECT_EQ(kXFDFNamespace, LookupNamespace(StringRef("http://ns.adobe.com/xfdf/")));
    EXPECT_EQ(
        kMarkupCompatibilityNamespace,
        LookupNamespace(StringRef("http://schemas.openxmlformats.org/markup-compatibility/2006")));
    EXPECT_EQ(0, LookupNamespace(StringRef("http://ns.adobe.com/xfdf!")));
}

TEST(XFDFBindingTest, AttributesReadIntoTheirValueKinds) {
    auto root =
        Read(InAnnots("<squiggly coords=\"1\"/><circle style=\"Comment\"/>"
                      "<circle style=\"Wavy\" intensity=\"x\"/>"
                      "<text icon=\"Note\" statemodel=\"Review\" state=\"Sunny\" "
                      "date=\"whenever\"/>"));
    ParserBranchBase* annots = Child(*Child(root->GetDocumentBranch(), 0), 0);
    ParserBranchBase* squiggly = Child(*annots, 0);
    // squiggly is bound to the same class as underline. The type id cannot tell the two apart, so
    // the element id has to be kept for the writer to choose the right tag.
    EXPECT_EQ(xfdf::CT::underline_elem::kTypeId, squiggly->GetTypeId());
    EXPECT_EQ(kElement_squiggly, squiggly->GetElementId());
    // The casts here are unchecked and depend on the order of the annotations in the input above.
    auto& circle = static_cast<xfdf::CT::circle_elem&>(*Child(*annots, 1));
    EXPECT_EQ(kWord_Comment, circle.m_style.word);
    auto& wavy = static_cast<xfdf::CT::circle_elem&>(*Child(*annots, 2));
    // Wavy is no listed word and style has no text form to fall back on, so it stays 0. The same
    // goes for an intensity that is not a number; both attributes are missing from the written
    // circle.
    EXPECT_EQ(0, wavy.m_style.word);
    EXPECT_EQ(0, wavy.m_intensity.present);
    auto& text = static_cast<xfdf::CT::text_elem&>(*Child(*annots, 3));
    // A union records in its selector which member took the text. Note is a listed word and goes
    // to member 0; Sunny is not, so state holds it as plain text in member 1.
    EXPECT_EQ(0, text.m_icon.selector.selected);
    EXPECT_EQ(kWord_Note, text.m_icon.m0.word);
    EXPECT_EQ(kWord_Review, text.m_statemodel.m0.word);
    EXPECT_EQ(1, text.m_state.selector.selected);
    EXPECT_EQ("Sunny", text.m_state.m1.text.ToString());
    // For date, member 0 is itself text, so even a value that is no date is taken by it and
    // written back unchanged.
    EXPECT_EQ(0, text.m_date.selector.selected);
    EXPECT_EQ("whenever", text.m_date.m0.text.ToString());
    // Attributes come out in the order of the schema's table, not of the input: date was read last
    // and is written first.
    EXPECT_EQ(InAnnots("<squiggly coords=\"1\"/><circle style=\"Comment\"/><circle/>"
                       "<text date=\"whenever\" icon=\"Note\" state=\"Sunny\" "
                       "statemodel=\"Review\"/>"),
              Body(Write(*root)));
}

TEST(XFDFBindingTest, ContentModelsDecideWhatIsBuilt) {
    auto root = NewRoot();
    XML::ChildCursor cursor;
    // Seek looks for an existing child and returns null when there is none, but the cursor
    // remembers the parent, type and id it was given. CreateChild then makes the child that was
    // sought, so it depends on the Seek just before it.
    ParserBranchBase* xfdf =
        cursor.Seek(CT::txfdf::kTypeId, root->GetDocumentBranch(), kElement_xfdf);
    EXPECT_EQ(nullptr, xfdf);
    xfdf = cursor.CreateChild();
    ASSERT_NE(nullptr, xfdf);
    ParserBranchBase* annots = xfdf->AppendChild(kElement_annots, xfdf::CT::annots_elem::kTypeId);
    ParserBranchBase* freetext =
        annots->AppendChild(kElement_freetext, xfdf::CT::freetext_elem::kTypeId);
    ASSERT_NE(nullptr, freetext);
    // No popup under a freetext, and an unlisted id changes nothing.
    cursor.Seek(xfdf::CT::popup_elem::kTypeId, *freetext, kElement_popup);
    // CreateChild asks the parent's content model, and a refusal is a null result, not an
    // exception. Code that builds a tree has to check for it.
    EXPECT_EQ(nullptr, cursor.CreateChild());
    // AppendChild follows the same rule: field belongs under fields, so annots refuses it. The
    // counts below confirm that neither refusal left a half-added child behind.
    EXPECT_EQ(nullptr, annots->AppendChild(kElement_field, xfdf::CT::field_elem::kTypeId));
    EXPECT_EQ(1u, annots->GetChildCount());
    EXPECT_EQ(0u, freetext->GetChildCount());
    // A field takes its value through the element group.
    ParserBranchBase* fields = xfdf->AppendChild(kElement_fields, xfdf::CT::fields_elem::kTypeId);
    ParserBranchBase* field = fields->AppendChild(kElement_field, xfdf::CT::field_elem::kTypeId);
    // The type is declared outside the nested xfdf classes, unlike the field it goes into; the
    // content model accepts it all the same.
    EXPECT_NE(nullptr, field->AppendChild(kElement_value, CT::Simplevalue_elem::kTypeId));
    // The cursor finds by element id with any type.
    EXPECT_EQ(fields, cursor.Seek(XML::kAnyType, *xfdf, kElement_fields));
    EXPECT_EQ(annots, cursor.Seek(XML::kAnyType, *xfdf, 1));
}

TEST(XFDFBindingTest, CaretWritesItsAttributesInTableOrder) {
    auto root = NewRoot();
    ParserBranchBase* xfdf =
        root->GetDocumentBranch().AppendChild(kElement_xfdf, CT::txfdf::kTypeId);
    ParserBranchBase* annots = xfdf->AppendChild(kElement_annots, xfdf::CT::annots_elem::kTypeId);
    auto& caret = static_cast<xfdf::CT::caret_elem&>(
        *annots->AppendChild(kElement_caret, xfdf::CT::caret_elem::kTypeId));
    // Text goes through the root's CopyString before a setter gets it, while numbers and word ids
    // are passed as they are.
    const auto copy = [&](const char* text) { return root->CopyString(StringRef(text)); };
    // The setters are called in exactly the reverse of the written order, from symbol back to
    // color. Any influence of the call order on the output would show in the comparison.
    caret.set_symbol_0(kWord_None);
    caret.set_fringe(copy("1,1,1,1"));
    caret.set_subject(copy("S"));
    caret.set_opacity(0.5);
    caret.set_creationdate(copy("D:1"));
    caret.set_title(copy("T"));
    caret.set_rect(copy("0,0,1,1"));
    // Page 0 must be written as page="0": zero is a value, and only an attribute that was not set
    // or was reset is left out.
    caret.set_page(0);
    caret.set_name(copy("n"));
    caret.set_flags(copy("print"));
    caret.set_date_0(copy("D:2"));
    caret.set_color(copy("#FF0000"));
    const std::string written = Write(*root);
    EXPECT_EQ(
        InAnnots("<caret color=\"#FF0000\" date=\"D:2\" flags=\"print\" name=\"n\" page=\"0\" "
                 "rect=\"0,0,1,1\" title=\"T\" creationdate=\"D:1\" opacity=\"0.5\" "
                 "subject=\"S\" fringe=\"1,1,1,1\" symbol=\"None\"/>"),
        Body(written));
    // A reset makes the value absent again, so the attribute vanishes whole, name included, and is
    // not written with an empty value.
    caret.reset_opacity();
    caret.reset_symbol();
    EXPECT_EQ(std::string::npos, Write(*root).find("opacity"));
    EXPECT_EQ(std::string::npos, Write(*root).find("symbol"));
}

TEST(XFDFBindingTest, TextAnnotationBuiltInCodeGivesExactBytes) {
    auto root = NewRoot();
    const auto copy = [&](const char* text) { return root->CopyString(StringRef(text)); };
    XML::ChildCursor cursor;
    // The result of Seek is ignored because the tree is still empty. The call is needed all the
    // same, to tell CreateChild where to put which element.
    cursor.Seek(CT::txfdf::kTypeId, root->GetDocumentBranch(), kElement_xfdf);
    ParserBranchBase* xfdf = cursor.CreateChild();
    cursor.Seek(xfdf::CT::annots_elem::kTypeId, *xfdf, kElement_annots);
    ParserBranchBase* annots = cursor.CreateChild();
    cursor.Seek(xfdf::CT::text_elem::kTypeId, *annots, kElement_text);
    auto& text = static_cast<xfdf::CT::text_elem&>(*cursor.CreateChild());
    // The setters ending in _0 fill member 0 of a union, here a word id, which the writer turns
    // back into its word.
    text.set_statemodel_0(kWord_Review);
    text.set_icon_0(kWord_Comment);
    text.set_flags(copy("print"));
    text.set_color(copy("#FFFF00"));
    text.set_subject(copy("Note \"1\""));
    cursor.Seek(CT::Simplecontents_elem::kTypeId, text, kElement_contents);
    ParserBranchBase* contents = cursor.CreateChild();
    ASSERT_NE(nullptr, contents);
    // Keeps the outer blanks and the tab. The expected text has them without an xml:space
    // attribute, so the choice affects this text and is not written out.
    contents->SetTextPreservingSpace(StringRef(" a < b\tc "));
    const std::string written = Write(*root);
    EXPECT_EQ(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><xfdf "
        "xmlns=\"http://ns.adobe.com/xfdf/\"><annots><text color=\"#FFFF00\" "
        "flags=\"print\" subject=\"Note &quot;1&quot;\" icon=\"Comment\" "
        "statemodel=\"Review\"><contents> a &lt; b\tc </contents></text></annots></xfdf>",
        written);
    EXPECT_TRUE(PythonAccepts(written));

    // Rich contents parsed into an appended element land under it; the stack is as it was.
    cursor.Seek(xfdf::CT::highlight_elem::kTypeId, *annots, kElement_highlight);
    ParserBranchBase* highlight = cursor.CreateChild();
    cursor.Seek(xfdf::CT::richtext_elem::kTypeId, *highlight, kElement_contents_richtext);
    ParserBranchBase* rich = cursor.CreateChild();
    // Parse on a root that already has branches puts the fragment under the branch on top of the
    // stack, which is the element just created. The depth is noted to show that the parse takes
    // off whatever it puts on.
    const std::uint32_t depth = root->BranchDepth();
    root->Parse(InputOf("<body xmlns=\"http://www.w3.org/1999/xhtml\"><p>x</p></body>"));
    EXPECT_EQ(depth, root->BranchDepth());
    // With rich still on top, a further fragment would land beside the first and not inside it.
    EXPECT_EQ(rich, root->TopBranch());
    ASSERT_EQ(1u, rich->GetChildCount());
    // body is not in the schema, so it is held as unknown XML and written under a made-up prefix.
    EXPECT_EQ(XML::kUnknownXMLType, Child(*rich, 0)->GetTypeId());
    const std::string with_rich = Write(*root);
    EXPECT_NE(std::string::npos,
              with_rich.find("<highlight><contents-richtext><u_:body><u_:p>x</u_:p></u_:body>"
                             "</contents-richtext></highlight>"));
    // The fragment declared its namespace on body; on writing, the declaration stands apart from
    // it, on the root element.
    EXPECT_NE(std::string::npos, with_rich.find(" xmlns:u_=\"http://www.w3.org/1999/xhtml\""));
    EXPECT_TRUE(PythonAccepts(with_rich));
}

TEST(XFDFBindingTest, TextOfAnEarlierBranchTakesTheStackBackToIt) {
    // Rich contents under an annotation, then the fields after the annotations: the text of the
    // rich contents aligns the branch stack with it again, so that a fragment parsed next lands
    // under it.
    auto root = NewRoot();
    ParserBranchBase* xfdf =
        root->GetDocumentBranch().AppendChild(kElement_xfdf, CT::txfdf::kTypeId);
    ParserBranchBase* annots = xfdf->AppendChild(kElement_annots, xfdf::CT::annots_elem::kTypeId);
    ParserBranchBase* highlight =
        annots->AppendChild(kElement_highlight, xfdf::CT::highlight_elem::kTypeId);
    ParserBranchBase* rich =
        highlight->AppendChild(kElement_contents_richtext, xfdf::CT::richtext_elem::kTypeId);
    ASSERT_NE(nullptr, rich);
    // Appending to xfdf takes the stack away from the rich contents. Were the fragment parsed at
    // this point, it would not go under rich.
    ASSERT_NE(nullptr, xfdf->AppendChild(kElement_fields, xfdf::CT::fields_elem::kTypeId));
    rich->SetText(StringRef("t"));
    EXPECT_EQ(rich, root->TopBranch());
    root->Parse(InputOf("<body xmlns=\"http://www.w3.org/1999/xhtml\"><p>x</p></body>"));
    // The text t is child 0 and body is child 1. The single child of highlight shows that body did
    // not become a sibling of the rich contents.
    ASSERT_EQ(2u, rich->GetChildCount());
    EXPECT_EQ(XML::kUnknownXMLType, Child(*rich, 1)->GetTypeId());
    EXPECT_EQ(1u, highlight->GetChildCount());
    const std::string written = Write(*root);
    EXPECT_NE(std::string::npos,
              written.find("<highlight><contents-richtext>t<u_:body><u_:p>x</u_:p></u_:body>"
                           "</contents-richtext></highlight></annots><fields/>"))
        << written;
}

// Children are added to three siblings by turns, not one parent at a time. Each parent must still
// list its own children in the order they were appended, with none lost to or taken from a
// neighbour.
TEST(XFDFBindingTest, AppendingToAnEarlierBranchKeepsEveryRange) {
    auto root = NewRoot();
    ParserBranchBase* xfdf =
        root->GetDocumentBranch().AppendChild(kElement_xfdf, CT::txfdf::kTypeId);
    ParserBranchBase* annots = xfdf->AppendChild(kElement_annots, xfdf::CT::annots_elem::kTypeId);
    // These pointers are used again after other branches have grown, so a branch has to stay at
    // its address while children are added around it.
    ParserBranchBase* a = annots->AppendChild(kElement_ink, xfdf::CT::ink_elem::kTypeId);
    ParserBranchBase* b = annots->AppendChild(kElement_ink, xfdf::CT::ink_elem::kTypeId);
    ParserBranchBase* c = annots->AppendChild(kElement_ink, xfdf::CT::ink_elem::kTypeId);
    // The last sibling gets a child first, so the later appends to a and b have to make room ahead
    // of children that already exist.
    c->AppendChild(kElement_contents, CT::Simplecontents_elem::kTypeId);
    a->AppendChild(kElement_popup, xfdf::CT::popup_elem::kTypeId);
    a->AppendChild(kElement_contents, CT::Simplecontents_elem::kTypeId);
    c->AppendChild(kElement_popup, xfdf::CT::popup_elem::kTypeId);
    b->AppendChild(kElement_inklist, xfdf::CT::inklist_elem::kTypeId);
    a->AppendChild(kElement_inklist, xfdf::CT::inklist_elem::kTypeId);
    // The first ink has popup before contents and the third has contents before popup: the order
    // of appending counts, and the schema does not sort the children.
    EXPECT_EQ(InAnnots("<ink><popup/><contents/><inklist/></ink><ink><inklist/></ink>"
                       "<ink><contents/><popup/></ink>"),
              Body(Write(*root)));
}

}  // namespace
}  // namespace XFDF
}  // namespace qel
