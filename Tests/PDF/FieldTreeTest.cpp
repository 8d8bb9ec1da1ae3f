// The field tree: the depth-first walk over terminal nodes, lookup by full and partial name,
// the widgets of a field, and detaching nodes from the tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Exception.h"
#include "PDF/Forms/FieldTreeIterator.h"
#include "PDF/Forms/SignatureFieldIterator.h"
#include "SDF/SDFDoc.h"
#include "Tests/PDF/FormTestSupport.h"

namespace qel {
namespace PDF {
namespace {

using namespace testing;

// Collects the nodes in the order the iterator visits them. The tests compare object pointers, so
// a wrong order, a skipped node or a repeated one all show up.
std::vector<SDF::Obj*> Walk(PDFDoc& doc) {
    std::vector<SDF::Obj*> nodes;
    for (FieldTreeIterator it = FieldTreeIterator::Begin(doc.GetSDFDoc()); !it.IsEnd(); it.Next()) {
        nodes.push_back(it.Current().GetSDFObj());
    }
    return nodes;
}

TEST(FieldTreeIteratorTest, YieldsTerminalNodesDepthFirst) {
    PDFDoc doc;
    // A document without a form and a form with an empty "Fields" array both start at the end, so
    // a caller needs no check for a form first.
    EXPECT_TRUE(Walk(doc).empty());
    SDF::Obj* fields = Fields(doc);
    EXPECT_TRUE(Walk(doc).empty());

    // The null here and the number 3 further down are no field nodes and must be skipped without
    // ending the walk.
    fields->PushBackNull();
    SDF::Obj* a = Node(doc, "a");
    fields->PushBack(a);
    SDF::Obj* w1 = AddKid(a, Node(doc));
    SDF::Obj* w2 = AddKid(a, Node(doc));
    SDF::Obj* empty = Node(doc, "empty");
    // An empty "Kids" array yields nothing: the node is not treated as a terminal one.
    empty->PutArray("Kids");
    fields->PushBack(empty);
    fields->PushBackNumber(3);
    SDF::Obj* b = Node(doc, "b");
    fields->PushBack(b);
    // A kid that lists its parent again must not make the walk loop.
    SDF::Obj* c = AddKid(b, Node(doc, "c"));
    SDF::Obj* d = AddKid(c, Node(doc));
    Entry(c, "Kids")->PushBack(b);

    // From a come w1 and w2. From b the walk goes down through c to d, and the repeated b in the
    // kids of c adds nothing, so d appears once.
    EXPECT_EQ((std::vector<SDF::Obj*>{w1, w2, d}), Walk(doc));

    FieldTreeIterator it = FieldTreeIterator::Begin(doc.GetSDFDoc());
    // A copy has a position of its own: moving it on leaves copy at w1. Next returns the node it
    // moves to, here w2, and after one step each the two compare equal again.
    FieldTreeIterator copy = it;
    it.Next();
    EXPECT_EQ(w1, copy.Current().GetSDFObj());
    EXPECT_EQ(w2, copy.Next());
    EXPECT_TRUE(it == copy);
}

TEST(FieldTreeIteratorTest, SignatureWalkSkipsOtherFields) {
    PDFDoc doc;
    SDF::Obj* fields = Fields(doc);
    // PushBack returns the added node, so its type can be set in the same statement.
    fields->PushBack(Node(doc, "text"))->PutName("FT", "Tx");
    SDF::Obj* first = fields->PushBack(Node(doc, "sig1"));
    first->PutName("FT", "Sig");
    fields->PushBack(Node(doc, "untyped"));
    SDF::Obj* parent = fields->PushBack(Node(doc, "sig2"));
    parent->PutName("FT", "Sig");
    // The widget has no "FT" itself. It must be recognized as a signature through the type of its
    // parent.
    SDF::Obj* widget = AddKid(parent, Node(doc));

    // Begin already moves forward to the first signature, so "text" is passed before Current is
    // asked for the first time.
    SignatureFieldIterator it =
        SignatureFieldIterator::Begin(FieldTreeIterator::Begin(doc.GetSDFDoc()));
    ASSERT_TRUE(it.Current().has_value());
    EXPECT_EQ(first, it.Current()->GetSDFObj());
    it.Next();
    // The two views differ here: the inner field iterator stands on the terminal widget, while
    // Current gives the field that the widget belongs to.
    EXPECT_EQ(widget, it.GetFieldIterator().Current().GetSDFObj());
    EXPECT_EQ(parent, it.Current()->GetSDFObj());
    it.Next();
    // At the end Current is an empty optional, so it may be dereferenced only while IsEnd is
    // false.
    EXPECT_TRUE(it.IsEnd());
    EXPECT_FALSE(it.Current().has_value());
}

TEST(FieldTreeIteratorTest, DocumentSignatureWalkGivesItsSignatureFieldsInOrder) {
    PDFDoc doc;
    // Without a form the iterator is at its end from the start.
    EXPECT_TRUE(GetDigitalSignatureFieldIterator(doc.GetSDFDoc()).IsEnd());
    SDF::Obj* fields = Fields(doc);
    std::vector<SDF::Obj*> signatures;
    for (const char* type : {"Tx", "Sig", "Tx", "Sig"}) {
        // All four fields are named "f". The walk must keep equal names apart and give both
        // signatures in the order of "Fields".
        SDF::Obj* field = fields->PushBack(Node(doc, "f"));
        field->PutName("FT", type);
        if (std::string(type) == "Sig") {
            signatures.push_back(field);
        }
    }

    std::vector<SDF::Obj*> walked;
    for (SignatureFieldIterator it = GetDigitalSignatureFieldIterator(doc.GetSDFDoc()); !it.IsEnd();
         it.Next()) {
        walked.push_back(it.Current()->GetSDFObj());
    }
    EXPECT_EQ(signatures, walked);
}

TEST(FieldTreeIteratorTest, FindsFieldsByFullName) {
    PDFDoc doc;
    SDF::Obj* a = Fields(doc)->PushBack(Node(doc, "a"));
    AddKid(a, Node(doc, "b"));
    SDF::Obj* c = AddKid(a, Node(doc, "c"));
    // The search by full name covers terminal nodes only. "a.c" is found, but "a" has kids and
    // gives an iterator at its end.
    EXPECT_EQ(c, FindFieldByFullName(doc.GetSDFDoc(), U("a.c")).Current().GetSDFObj());
    EXPECT_TRUE(FindFieldByFullName(doc.GetSDFDoc(), U("a")).IsEnd());
}

TEST(FieldTreeIteratorTest, PartialNameLookupGivesDeepestNodeAndRemainder) {
    PDFDoc doc;
    {
        // The recorder lives only in this block, so it covers just the two failing lookups.
        // Together they must give one warning, the one about the missing "Fields" entry.
        WarningRecorder warnings;
        UString remainder;
        EXPECT_EQ(nullptr, FindFieldName(doc.GetSDFDoc(), U("a"), remainder));
        doc.GetSDFDoc().GetRoot()->Put(SDF::Name("AcroForm"), doc.CreateIndirectDict());
        EXPECT_EQ(nullptr, FindFieldName(doc.GetSDFDoc(), U("a"), remainder));
        EXPECT_EQ((std::vector<std::string>{"AcroForm missing required Fields entry"}),
                  warnings.Messages());
    }
    SDF::Obj* fields = Fields(doc);
    SDF::Obj* a = fields->PushBack(Node(doc, "a"));
    // Nodes without "T" are passed through.
    SDF::Obj* unnamed = AddKid(a, Node(doc));
    SDF::Obj* b = AddKid(unnamed, Node(doc, "b"));
    // The dot is part of this one partial name, so a lookup of "x.y" has to try the literal name
    // as well as the split one.
    SDF::Obj* dotted = fields->PushBack(Node(doc, "x.y"));

    struct Case {
        const char* name;
        SDF::Obj* node;
        const char* remainder;
    };
    // For "a.b.c" the lookup goes from a through the unnamed node to b and leaves "c". For "a.q.r"
    // no kid matches "q", so it stops at a and leaves "q.r". For "z.a" no root field matches and
    // the result is null.
    const Case cases[] = {
        {"a.b.c", b, "c"}, {"a.b", b, ""},      {"a.q.r", a, "q.r"},
        {"a", a, ""},      {"x.y", dotted, ""}, {"z.a", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UString remainder;
        EXPECT_EQ(c.node, FindFieldName(doc.GetSDFDoc(), U(c.name), remainder));
        // A null remainder in the table means that it is not checked, as no node was found.
        if (c.remainder != nullptr) {
            EXPECT_EQ(c.remainder, UStringToStdString(remainder));
        }
    }

    // An earlier root field named by the first part wins over the literal dotted name.
    SDF::Obj* x = Node(doc, "x");
    // The position matters: at index 0, x is met before the field named "x.y", so the lookup takes
    // x and leaves "y" as the remainder.
    fields->Insert(0, x);
    UString remainder;
    EXPECT_EQ(x, FindFieldName(doc.GetSDFDoc(), U("x.y"), remainder));
    EXPECT_EQ("y", UStringToStdString(remainder));
}

TEST(FieldTreeIteratorTest, WidgetsOfAField) {
    PDFDoc doc;
    SDF::Obj* merged = Node(doc, "m");
    merged->PutName("FT", "Tx");
    merged->PutName("Subtype", "Widget");
    merged->PutDict("AP");
    // A field that is its own widget is returned as the only entry.
    EXPECT_EQ((std::vector<SDF::Obj*>{merged}), Field(merged).GetWidgets());
    Field(merged).RemoveWidgetAppearances();
    EXPECT_FALSE(Has(merged, "AP"));

    SDF::Obj* field = Node(doc, "f");
    field->PutName("FT", "Btn");
    SDF::Obj* w1 = AddKid(field, Node(doc));
    // A kid with its own "T" is a field of its own and not a widget of this one, so it must be
    // missing from the result.
    AddKid(field, Node(doc, "sub"));
    SDF::Obj* w2 = AddKid(field, Node(doc));
    const std::vector<SDF::Obj*> expected{w1, w2};
    EXPECT_EQ(expected, Field(field).GetWidgets());
    // Asking through one widget gives all widgets of its field, the sibling included, in the order
    // of "Kids".
    EXPECT_EQ(expected, Field(w2).GetWidgets());
    // A node without "FT" gives an empty list and does not throw.
    EXPECT_TRUE(Field(Node(doc, "no type")).GetWidgets().empty());
}

TEST(FieldTreeIteratorTest, DetachingRemovesEmptiedAncestors) {
    PDFDoc doc;
    SDF::Obj* fields = Fields(doc);
    SDF::Obj* p = fields->PushBack(Node(doc, "p"));
    SDF::Obj* f = AddKid(p, Node(doc, "f"));
    SDF::Obj* w = AddKid(f, Node(doc));
    SDF::Obj* other = fields->PushBack(Node(doc, "other"));
    // Taking out w empties the kids of f, so f leaves p. That empties p, which then leaves
    // "Fields". The root field "other" is not on this path and stays.
    RemoveAcroformReferences(Field(w));
    EXPECT_EQ(0u, Entry(f, "Kids")->Size());
    EXPECT_EQ(0u, Entry(p, "Kids")->Size());
    ASSERT_EQ(1u, fields->Size());
    EXPECT_EQ(other, fields->GetAt(0));
    // Detaching only cuts the links from above. The widget keeps its "Parent" and is not freed, so
    // pointers to it can still be used.
    EXPECT_EQ(f, Entry(w, "Parent"));
    EXPECT_FALSE(w->IsFree());

    try {
        // An empty Field has no node to detach and is reported by an exception.
        RemoveAcroformReferences(Field());
        FAIL();
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("corrupt forms", e.GetMessage());
    }
}

TEST(FieldTreeIteratorTest, RemoveWidgetFromFormCleansOneLevel) {
    PDFDoc doc;
    SDF::Obj* fields = Fields(doc);
    SDF::Obj* p = fields->PushBack(Node(doc, "p"));
    SDF::Obj* w = AddKid(p, Node(doc));
    SDF::Obj* root_widget = fields->PushBack(Node(doc, "r"));
    // The node has no "Subtype" of "Widget" yet, so this call must change nothing and both root
    // entries stay.
    PDFDoc::RemoveWidgetFromForm(doc.GetSDFDoc(), w);
    EXPECT_EQ(2u, fields->Size());
    // With the subtype set, removing w also takes its emptied parent p out of "Fields". The second
    // widget is itself a root entry and goes directly, which leaves 0.
    for (SDF::Obj* widget : {w, root_widget}) {
        widget->PutName("Subtype", "Widget");
        PDFDoc::RemoveWidgetFromForm(doc.GetSDFDoc(), widget);
    }
    EXPECT_EQ(0u, fields->Size());
}

}  // namespace
}  // namespace PDF
}  // namespace qel
