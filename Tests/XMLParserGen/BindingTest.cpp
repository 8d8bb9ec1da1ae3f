// The binding runtime over the XFDF schema: element placement, unknown XML kept whole, text
// runs, preserved space, namespaces on writing, failures, deep trees and building in code.
#include <gtest/gtest.h>

#include <string>

#include "Common/Exception.h"
#include "Tests/XMLParserGen/BindingTestSupport.h"

namespace qel {
namespace XML {
namespace {

using namespace TestBinding;

// Gives null past the last child instead of reading beyond the array. The child list is fetched
// anew on each call, so the helper stays right after children are appended.
ParserBranchBase* Child(ParserBranchBase& parent, std::uint32_t index) {
    const BranchChildren children = parent.GetChildren();
    return index < children.count ? children.items[index] : nullptr;
}

// The document branch stands above the root element, which is its first child. EXPECT is used
// since the ASSERT macros return without a value and do not compile in a function that returns
// one.
ParserBranchBase& RootElement(XFDF::ParserRoot& root) {
    ParserBranchBase* element = Child(root.GetDocumentBranch(), 0);
    EXPECT_NE(nullptr, element);
    return *element;
}

// The cast is unchecked: the branch must be a run of text, so callers pick an index where the
// input has characters and not an element.
std::string TextOf(ParserBranchBase& branch) {
    return static_cast<InnerText&>(branch).m_value.text.ToString();
}

// Input without any namespace is bound as if it were in the XFDF one, and the writer then declares
// that namespace. The attribute bogus is not in the schema and disappears from a schema element,
// whereas an unknown element keeps what it has.
TEST(BindingTest, XFDFWithoutNamespaceBindsAndIsWrittenInIt) {
    auto root = Read(
        "<xfdf><annots><text name=\"n1\" page=\"2\" bogus=\"x\"><contents>hi</contents>"
        "</text></annots>\n  <fields/></xfdf>");
    ParserBranchBase& xfdf = RootElement(*root);
    EXPECT_EQ(XFDF::CT::txfdf::kTypeId, xfdf.GetTypeId());
    EXPECT_EQ(XFDF::kXFDFNamespace, xfdf.GetNamespaceIndex());
    ASSERT_EQ(2u, xfdf.GetChildCount());  // the white space between children is dropped
    ParserBranchBase* text = Child(*Child(xfdf, 0), 0);
    ASSERT_EQ(XFDF::xfdf::CT::text_elem::kTypeId, text->GetTypeId());
    const std::string written = Write(*root);
    EXPECT_EQ(
        "<xfdf xmlns=\"http://ns.adobe.com/xfdf/\"><annots><text name=\"n1\" page=\"2\">"
        "<contents>hi</contents></text></annots><fields/></xfdf>",
        Body(written));
    EXPECT_TRUE(PythonAccepts(written));
}

TEST(BindingTest, UnknownElementsKeepNameAttributesTextAndChildren) {
    auto root = Read(
        "<xfdf xmlns=\"http://ns.adobe.com/xfdf/\"><annots><text>"
        "<contents-richtext>a<b z=\"1\" a=\"2\" m=\"3\"/>c&amp;d<i>e</i></contents-richtext>"
        "<fields/></text></annots></xfdf>");
    ParserBranchBase* text = Child(*Child(RootElement(*root), 0), 0);
    ParserBranchBase* rich = Child(*text, 0);
    ASSERT_EQ(XFDF::xfdf::CT::richtext_elem::kTypeId, rich->GetTypeId());
    // The four children are the text a, the element b, the joined text c&d and the element i, so
    // text and elements share one list in document order.
    ASSERT_EQ(4u, rich->GetChildCount());
    EXPECT_EQ("a", TextOf(*Child(*rich, 0)));
    auto& b = static_cast<UnknownXML&>(*Child(*rich, 1));
    ASSERT_EQ(kUnknownXMLType, b.GetTypeId());
    // Id 0 means that the name is not in the schema's element table; the name itself is then kept
    // with the branch.
    EXPECT_EQ(0, b.GetElementId());
    // Attributes of unknown XML stay in document order, z before a, and are not sorted.
    ASSERT_EQ(3u, b.GetAttributes().size());
    EXPECT_EQ("z", b.GetAttributes()[0].name.ToString());
    EXPECT_EQ("a", b.GetAttributes()[1].name.ToString());
    EXPECT_EQ("3", b.GetAttributes()[2].value.ToString());
    // The two runs around the entity reference are one text.
    EXPECT_EQ("c&d", TextOf(*Child(*rich, 2)));
    // fields is a known name in the wrong place: unknown XML that keeps the element id.
    ParserBranchBase* fields = Child(*text, 1);
    EXPECT_EQ(kUnknownXMLType, fields->GetTypeId());
    EXPECT_EQ(XFDF::kElement_fields, fields->GetElementId());
}

TEST(BindingTest, ReadAndWrittenAgainUnchanged) {
    // Each text is written back byte for byte (after the declaration) and read by python3.
    const char* const cases[] = {
        "<xfdf xmlns=\"http://ns.adobe.com/xfdf/\"><annots><text><contents-richtext>a<b x=\"1\" "
        "y=\"&lt;&amp;&quot;&#xA;&#x9;\">t</b>c</contents-richtext></text></annots></xfdf>",
        "<xfdf xmlns=\"http://ns.adobe.com/xfdf/\"><annots><squiggly coords=\"1,2\"/>"
        "<underline/></annots></xfdf>",
        "<xfdf xmlns=\"http://ns.adobe.com/xfdf/\"><fields><field name=\"a\"><field name=\"b\">"
        "<value>x &gt; y</value></field><value-richtext>r</value-richtext></field></fields></xfdf>",
        "<xfdf xmlns=\"http://ns.adobe.com/xfdf/\"><annots><circle date=\"D:2020\" "
        "width=\"1.5\" style=\"Comment\"/><text icon=\"Banana\" "
        "statemodel=\"Review\"/></annots></xfdf>",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        auto root = Read(text);
        const std::string written = Write(*root);
        EXPECT_EQ(text, Body(written));
        EXPECT_TRUE(PythonAccepts(written));
    }
}

// The flag passes from parent to child and is never switched off below: the xml:space="default" on
// text does not undo the preserve above it. The unknown element f inherits it as well, and without
// the attribute the flag stays false.
TEST(BindingTest, PreserveSpaceHoldsForEveryBranchBelow) {
    auto root = Read(
        "<xfdf xml:space=\"preserve\"><annots><text xml:space=\"default\"><contents> a "
        "</contents></text></annots><f/></xfdf>");
    ParserBranchBase& xfdf = RootElement(*root);
    EXPECT_TRUE(xfdf.GetPreserveSpace());
    ParserBranchBase* text = Child(*Child(xfdf, 0), 0);
    EXPECT_TRUE(text->GetPreserveSpace());
    EXPECT_TRUE(Child(*text, 0)->GetPreserveSpace());
    EXPECT_TRUE(Child(xfdf, 1)->GetPreserveSpace());
    auto plain = Read("<xfdf><annots/></xfdf>");
    EXPECT_FALSE(Child(RootElement(*plain), 0)->GetPreserveSpace());
}

TEST(BindingTest, UnknownXMLWritesXMLSpaceOnceWithItsPrefix) {
    // The prefix declaration on p moves up to the root element, so it must not be repeated on p.
    // The s element has no xml:space in the input but inherits the flag, and unknown XML writes
    // the attribute for it. The blanks around a and c survive for the same reason.
    auto root = Read(
        "<xfdf><annots><text><contents-richtext><p xml:space=\"preserve\" "
        "xfdf:k=\"v\" xmlns:xfdf=\"http://ns.adobe.com/xfdf/\"> a <s>b</s> c </p>"
        "</contents-richtext></text></annots></xfdf>");
    const std::string written = Write(*root);
    EXPECT_EQ(
        "<xfdf xmlns=\"http://ns.adobe.com/xfdf/\" xmlns:xfdf=\"http://ns.adobe.com/xfdf/\">"
        "<annots><text><contents-richtext><p xml:space=\"preserve\" xfdf:k=\"v\"> a "
        "<s xml:space=\"preserve\">b</s> c </p></contents-richtext></text></annots></xfdf>",
        Body(written));
    EXPECT_TRUE(PythonAccepts(written));
}

// Declarations met anywhere in the tree are written together on the root element. A namespace
// outside the schema is also listed in mc:Ignorable, which in turn needs xmlns:mc; documents
// without such a namespace get neither.
TEST(BindingTest, ForeignNamespacesAreDeclaredAgain) {
    struct Case {
        const char* input;
        const char* written;
    };
    const Case cases[] = {
        // A prefixed namespace the schema does not know: declared and marked ignorable.
        {"<xfdf xmlns=\"http://ns.adobe.com/xfdf/\" xmlns:q=\"urn:q\"><annots><text>"
         "<contents-richtext><q:b q:a=\"1\"/></contents-richtext></text></annots></xfdf>",
         "<xfdf xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
         "xmlns=\"http://ns.adobe.com/xfdf/\" xmlns:q=\"urn:q\" mc:Ignorable=\"q\"><annots><text>"
         "<contents-richtext><q:b q:a=\"1\"/></contents-richtext></text></annots></xfdf>"},
        // An unknown default namespace gets the prefix u_.
        {"<xfdf><annots><text><contents-richtext><body xmlns=\"urn:h\"><p>t</p></body>"
         "</contents-richtext></text></annots></xfdf>",
         "<xfdf xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
         "xmlns=\"http://ns.adobe.com/xfdf/\" xmlns:u_=\"urn:h\" mc:Ignorable=\"u_\"><annots><text>"
         "<contents-richtext><u_:body><u_:p>t</u_:p></u_:body></contents-richtext></text>"
         "</annots></xfdf>"},
        // A declared prefix that the schema's table uses is renamed, so that no prefix is bound
        // twice; a quote in a URI is escaped.
        {"<xfdf><annots><text><contents-richtext><mc:b xmlns:mc=\"urn:&quot;m\"/>"
         "</contents-richtext></text></annots></xfdf>",
         "<xfdf xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
         "xmlns=\"http://ns.adobe.com/xfdf/\" xmlns:mc_=\"urn:&quot;m\" mc:Ignorable=\"mc_\">"
         "<annots><text><contents-richtext><mc_:b/></contents-richtext></text></annots></xfdf>"},
        // WordprocessingML text: line ends and tabs become blanks, outer blanks go.
        {"<xfdf><annots><text><contents-richtext><w:p "
         "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">\n\t a\tb "
         "\r\n</w:p></contents-richtext></text></annots></xfdf>",
         "<xfdf xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
         "xmlns=\"http://ns.adobe.com/xfdf/\" "
         "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
         "mc:Ignorable=\"w\"><annots><text><contents-richtext><w:p>a b</w:p></contents-richtext>"
         "</text></annots></xfdf>"},
        // An unknown root element's own list gives way to the one the writer makes.
        {"<r xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
         "xmlns:q=\"urn:q\" mc:Ignorable=\"q\" k=\"v\"><q:a/></r>",
         "<r k=\"v\" xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
         "xmlns:q=\"urn:q\" mc:Ignorable=\"q\"><q:a/></r>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        auto root = Read(c.input);
        const std::string written = Write(*root);
        EXPECT_EQ(c.written, Body(written));
        // Equal text alone would also pass with a wrong expectation in the table. The second
        // parser refuses an unbound prefix or an attribute given twice.
        EXPECT_TRUE(PythonAccepts(written));
    }
}

// In contents, a leaf, the run b replaces the earlier a, and the text is written ahead of the
// unknown child x whatever the input order was. In contents-richtext, which has mixed content, a
// run that follows a run is added to it.
TEST(BindingTest, TextRunsJoinInMixedContentAndReplaceInLeaves) {
    auto root = Read(
        "<xfdf><annots><text><contents>a<x/>b</contents><contents-richtext/>"
        "</text></annots></xfdf>");
    ParserBranchBase* text = Child(*Child(RootElement(*root), 0), 0);
    ParserBranchBase* rich = Child(*text, 1);
    rich->SetText(StringRef("c"));
    rich->SetText(StringRef("d"));
    // Two SetText calls leave one child, since the second finds a run of text as the last child
    // and extends it.
    ASSERT_EQ(1u, rich->GetChildCount());
    EXPECT_EQ("cd", TextOf(*Child(*rich, 0)));
    EXPECT_EQ(
        "<xfdf xmlns=\"http://ns.adobe.com/xfdf/\"><annots><text><contents>b<x/></contents>"
        "<contents-richtext>cd</contents-richtext></text></annots></xfdf>",
        Body(Write(*root)));
}

TEST(BindingTest, ManyDeclarationsOfOnePrefixStayDistinct) {
    std::string text = "<xfdf><annots><text><contents-richtext>";
    // Twelve sibling elements bind the same prefix p to twelve URIs. All of them end up declared
    // on the root element, where a prefix may be bound only once, so each URI needs a prefix of
    // its own.
    for (int i = 0; i < 12; ++i) {
        text += "<p:e xmlns:p=\"urn:" + std::to_string(i) + "\"/>";
    }
    text += "</contents-richtext></text></annots></xfdf>";
    auto root = Read(text);
    const std::string written = Write(*root);
    // Pins the point where the naming changes: urn:8 still gets p with eight underscores, while
    // urn:9 gets the number instead, p_9. This keeps prefixes from growing with the number of
    // clashes.
    EXPECT_NE(std::string::npos, written.find(" xmlns:p________=\"urn:8\" xmlns:p_9=\"urn:9\""));
    EXPECT_TRUE(PythonAccepts(written));
}

TEST(BindingTest, DamagedInputRaises) {
    struct Case {
        const char* input;
        const char* message;
        const char* condition;
    };
    // Besides the message, the exception must carry the text of the failed condition. Empty input
    // and an unclosed element end in the same error, because both reach the end while the parser
    // still waits for an element to finish or begin.
    const Case cases[] = {
        {"<!DOCTYPE xfdf [<!ENTITY e \"x\">]><xfdf>&e;</xfdf>", "DOCTYPE is not allowed", "false"},
        {"<xfdf><annots>", "XML parse error: no element found", "status != XML_STATUS_ERROR"},
        {"", "XML parse error: no element found", "status != XML_STATUS_ERROR"},
        {"<xfdf></annots>", "XML parse error: mismatched tag", "status != XML_STATUS_ERROR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // A fresh root for each case, so that branches left by a parse that failed halfway cannot
        // affect the next one.
        auto root = NewRoot();
        try {
            root->Parse(InputOf(c.input));
            ADD_FAILURE() << "no exception";
        } catch (const Common::Exception& e) {
            EXPECT_STREQ(c.message, e.GetMessage());
            EXPECT_EQ(c.condition, e.GetCondition());
            EXPECT_EQ("ParseImpl", e.GetFunction());
            EXPECT_EQ("XMLCallbackParser", e.GetFileName());
        }
        if (std::string(c.message) == "DOCTYPE is not allowed") {
            // Refused before any entity is expanded or any element read.
            EXPECT_EQ(0u, root->GetDocumentBranch().GetChildCount());
        }
    }
}

// A run of text longer than a buffer of the library may hold raises before any of it is
// taken: its length would not reach the branch whole. The views name more bytes than exist;
// none of them is read.
TEST(BindingTest, ARunOfTextBeyondTheBufferLimitRaises) {
    const char bytes[16] = "0123456789abcde";
    // Both passes reach the same total of 0xFFFFF001. With 0 the second call brings all of it;
    // with 10 it brings 0xFFFFF001 - 10 and goes over only together with the 10 bytes already
    // pending. A check of the new piece alone would miss the second case.
    for (const std::uint32_t first : {0u, 10u}) {
        SCOPED_TRACE(first);
        auto root = NewRoot();
        root->CharacterData(StringRef(bytes, first));
        try {
            root->CharacterData(StringRef(bytes, 0xFFFFF001u - first));
            ADD_FAILURE() << "no exception";
        } catch (const Common::Exception& e) {
            EXPECT_STREQ("required buffer exceeds maximum size", e.GetMessage());
        }
    }
}

TEST(BindingTest, DeepTreesAreReadWrittenAndFreed) {
    // At 20000 levels, work that calls itself once per level would need as many stack frames.
    // Freeing is tested too: the root is destroyed at the end of each pass of the loop.
    for (const int depth : {17, 20000}) {
        SCOPED_TRACE(depth);
        std::string text = "<xfdf><annots><text><contents-richtext>";
        for (int i = 0; i < depth; ++i) {
            text += "<d>";
        }
        text += "x";
        for (int i = 0; i < depth; ++i) {
            text += "</d>";
        }
        text += "</contents-richtext></text></annots></xfdf>";
        auto root = Read(text);
        std::string expected = text;
        // The first five characters are "<xfdf", so the declaration lands just before the closing
        // bracket of the root's start tag.
        expected.insert(5, " xmlns=\"http://ns.adobe.com/xfdf/\"");
        // The deep text has 20000 * 7 = 140000 characters in its d tags alone. Comparing inside
        // EXPECT_TRUE keeps a failure from printing both strings.
        EXPECT_TRUE(expected == Body(Write(*root)));
    }
}

}  // namespace
}  // namespace XML
}  // namespace qel
