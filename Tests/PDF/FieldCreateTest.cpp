// Field creation by name and the merging of widgets and field nodes into the target form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Exception.h"
#include "PDF/Forms/FieldCreate.h"
#include "PDF/Forms/FieldTreeIterator.h"
#include "SDF/SDFDoc.h"
#include "Tests/PDF/FormTestSupport.h"

namespace qel {
namespace PDF {
namespace {

using namespace testing;

// Turns the outcome of a creation into a string, so that a clash can be compared in one line. A
// call that succeeds leaves its new field in the document, so later calls on the same document see
// it.
std::string ErrorOf(PDFDoc& doc, const char* name, Field::Type type) {
    try {
        bool joined = false;
        InteractiveFieldCreate(doc.GetSDFDoc(), U(name), type, joined);
        return "no error";
    } catch (const Common::Exception& e) {
        return e.GetMessage();
    }
}

TEST(FieldCreateTest, FirstFieldCreatesFormAndFields) {
    PDFDoc doc;
    // Starts as true so that the check below proves that the call itself writes false.
    bool joined = true;
    const Field leaf =
        InteractiveFieldCreate(doc.GetSDFDoc(), U("a.b"), Field::e_radio_button, joined);
    EXPECT_FALSE(joined);
    SDF::Obj* form_ref = Entry(doc.GetSDFDoc().GetRoot(), "AcroForm");
    ASSERT_NE(nullptr, form_ref);
    EXPECT_TRUE(form_ref->IsIndirect());
    SDF::Obj* fields = Entry(form_ref, "Fields");
    EXPECT_TRUE(fields->IsIndirect());
    // "a.b" makes two nodes, but the form lists just the root "a". The leaf is reached from there
    // and points back through "Parent", while a root carries no "Parent" at all.
    ASSERT_EQ(1u, fields->Size());
    SDF::Obj* a = fields->GetAt(0);
    EXPECT_FALSE(Has(a, "Parent"));
    EXPECT_EQ(a, Entry(leaf.GetSDFObj(), "Parent"));
    EXPECT_EQ("a.b", UStringToStdString(leaf.GetFullyQualifiedName()));
    EXPECT_EQ(Field::e_radio_button, leaf.GetType());
    // The requested type is stored as "FT" plus flag bits; for a radio button that is 0x8000,
    // which is what lets GetType tell it from other buttons.
    EXPECT_EQ(0x8000, IntOf(leaf.GetSDFObj(), "Ff"));
}

TEST(FieldCreateTest, CreatesNodesPerNamePart) {
    PDFDoc doc;
    SDF::Obj* fields = Fields(doc);
    // The returned node is the one for the last name part, so the test climbs from z through
    // "Parent" to reach y and x. Only the last node gets "FT"; the nodes above it just carry a
    // name.
    SDF::Obj* z = CreateFieldNodes(fields, U("x.y.z"), Field::e_text);
    ASSERT_EQ(1u, fields->Size());
    SDF::Obj* x = fields->GetAt(0);
    SDF::Obj* y = Entry(z, "Parent");
    EXPECT_EQ(x, Entry(y, "Parent"));
    EXPECT_FALSE(Has(x, "Parent"));
    EXPECT_EQ("y", TextOf(Entry(y, "T")));
    EXPECT_EQ("Tx", std::string(Entry(z, "FT")->GetName()));
    EXPECT_FALSE(Has(y, "FT"));

    // Below a field dictionary, with empty parts.
    SDF::Obj* leaf = CreateFieldNodes(x, U("..e"), Field::e_choice);
    // Empty parts become nodes too: "..e" splits into "", "" and "e", and joining these below "x"
    // with dots gives "x...e".
    EXPECT_EQ("x...e", UStringToStdString(Field(leaf).GetFullyQualifiedName()));
    // An empty name creates nothing and hands back the container it was given.
    EXPECT_EQ(fields, CreateFieldNodes(fields, UString(), Field::e_text));
    try {
        CreateFieldNodes(fields, U("bad"), Field::e_unknown);
        FAIL();
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("Unknown field type", e.GetMessage());
    }
    // The count is still 1, so the failed call left no "bad" node behind in the list.
    EXPECT_EQ(1u, fields->Size());
}

TEST(FieldCreateTest, SecondMergedWidgetSplitsTheField) {
    PDFDoc doc;
    // One dictionary is both field and widget here. It cannot take a second widget as it stands,
    // so the creation must put a separate field node above it.
    SDF::Obj* n = Fields(doc)->PushBack(Node(doc, "n"));
    n->PutName("FT", "Tx");
    n->PutName("Subtype", "Widget");
    n->PutString("DA", "/Helv 9 Tf");
    n->PutNumber("Ff", 4096);
    n->PutString("V", "value");
    n->PutString("DV", "default");

    bool joined = false;
    const Field widget = InteractiveFieldCreate(doc.GetSDFDoc(), U("n"), Field::e_text, joined);
    EXPECT_TRUE(joined);
    SDF::Obj* fields = Fields(doc);
    ASSERT_EQ(1u, fields->Size());
    SDF::Obj* field = fields->GetAt(0);
    // The new field node takes the place of n in the form's list, and n becomes its first kid.
    // Name, type, default appearance and flags move up and must leave n, or the widget would still
    // look like a field of its own.
    EXPECT_NE(n, field);
    for (const char* key : {"T", "FT", "DA", "Ff"}) {
        EXPECT_TRUE(Has(field, key)) << key;
        EXPECT_FALSE(Has(n, key)) << key;
    }
    // This split leaves "V" and "DV" on the old widget, unlike the copying merge tested further
    // down.
    EXPECT_EQ("value", TextOf(Entry(n, "V")));
    EXPECT_EQ("default", TextOf(Entry(n, "DV")));
    SDF::Obj* kids = Entry(field, "Kids");
    ASSERT_EQ(2u, kids->Size());
    EXPECT_EQ(n, kids->GetAt(0));
    EXPECT_EQ(widget.GetSDFObj(), kids->GetAt(1));
    EXPECT_EQ(field, Entry(widget.GetSDFObj(), "Parent"));
    // The new widget has no flags of its own and inherits 4096 from the field.
    EXPECT_FALSE(Has(widget.GetSDFObj(), "Ff"));
    EXPECT_EQ(4096, IntOf(field, "Ff"));

    // A bare field receives the widget itself; a field with widget kids a further kid.
    SDF::Obj* bare = Fields(doc)->PushBack(Node(doc, "bare"));
    bare->PutName("FT", "Btn");
    bare->PutNumber("Ff", 0x10000);
    // Nothing has to be split here: the returned field is the existing dictionary itself, joined
    // stays false and the flags keep their value.
    EXPECT_EQ(bare, InteractiveFieldCreate(doc.GetSDFDoc(), U("bare"), Field::e_push_button, joined)
                        .GetSDFObj());
    EXPECT_FALSE(joined);
    EXPECT_EQ(0x10000, IntOf(bare, "Ff"));
    // By now "n" is a plain field with two widget kids, so the call appends a third and reports no
    // join.
    InteractiveFieldCreate(doc.GetSDFDoc(), U("n"), Field::e_text, joined);
    EXPECT_FALSE(joined);
    EXPECT_EQ(3u, Entry(field, "Kids")->Size());
}

TEST(FieldCreateTest, NameClashes) {
    PDFDoc doc;
    SDF::Obj* a = Fields(doc)->PushBack(Node(doc, "a"));
    a->PutName("FT", "Tx");
    SDF::Obj* choice = Fields(doc)->PushBack(Node(doc, "choice"));
    choice->PutName("FT", "Ch");
    SDF::Obj* parent = Fields(doc)->PushBack(Node(doc, "parent"));
    AddKid(parent, Node(doc, "kid"))->PutName("FT", "Tx");
    SDF::Obj* check = Fields(doc)->PushBack(Node(doc, "check"));
    check->PutName("FT", "Btn");
    check->PutNumber("Ff", 1);

    // "a" is already a text field, so the path "a.b" cannot run through it. "parent" fails with
    // the same message although it has no "FT" itself, because its type lies on a named kid.
    EXPECT_EQ("An existing field of the same type already has this name",
              ErrorOf(doc, "a.b", Field::e_text));
    EXPECT_EQ("An existing field of the same type already has this name",
              ErrorOf(doc, "parent", Field::e_text));
    EXPECT_EQ("An existing field with the same name has a different type",
              ErrorOf(doc, "choice", Field::e_text));
    // A new name below a node that only groups fields is allowed.
    EXPECT_EQ("no error", ErrorOf(doc, "parent.other", Field::e_text));

    // An existing check box is treated more mildly than the choice field above: the mismatch gives
    // a warning, not an exception, and the call still joins. The second round runs on the document
    // the first one changed, with a fresh recorder, so each round must warn exactly once.
    for (const Field::Type type : {Field::e_radio_button, Field::e_text}) {
        WarningRecorder warnings;
        bool joined = false;
        InteractiveFieldCreate(doc.GetSDFDoc(), U("check"), type, joined);
        EXPECT_TRUE(joined);
        EXPECT_EQ(
            (std::vector<std::string>{"An existing field with the same name has a different type"}),
            warnings.Messages());
        // The existing field wins: neither its flags nor its type change to what was requested.
        EXPECT_EQ(1, IntOf(check, "Ff"));
        EXPECT_EQ(Field::e_check_box, Field(check).GetType());
    }
}

TEST(FieldCreateTest, MergeFieldWithAndWithoutCopying) {
    PDFDoc doc;
    SDF::Obj* fields = Fields(doc);
    SDF::Obj* target = fields->PushBack(Node(doc, "t"));
    target->PutName("FT", "Tx");
    target->PutString("TU", "tip");
    target->PutString("V", "target value");
    SDF::Obj* first = AddKid(target, Node(doc));

    SDF::Obj* incoming = fields->PushBack(Node(doc, "in"));
    // Each value is its own key name, so an entry copied by mistake would be recognisable in the
    // target.
    for (const char* key : {"V", "DV", "MaxLen", "TU"}) {
        incoming->PutString(key, key);
    }
    incoming->PutName("FT", "Tx");
    incoming->PutName("Subtype", "Widget");
    // The target is given by its widget, yet the incoming node becomes a kid of the field above
    // it. With false, the incoming field entries are discarded: "TU" stays "tip" and "MaxLen" does
    // not reach the target.
    MergeField(Field(first), incoming, false);
    ASSERT_EQ(1u, fields->Size());
    EXPECT_EQ(target, Entry(incoming, "Parent"));
    EXPECT_EQ(2u, Entry(target, "Kids")->Size());
    for (const char* key : {"T", "V", "FT", "DV", "MaxLen", "TU"}) {
        EXPECT_FALSE(Has(incoming, key)) << key;
    }
    EXPECT_EQ("tip", TextOf(Entry(target, "TU")));
    EXPECT_FALSE(Has(target, "MaxLen"));

    // With copying, a merged target is split first and takes over the incoming entries.
    SDF::Obj* merged = fields->PushBack(Node(doc, "m"));
    merged->PutName("FT", "Tx");
    merged->PutName("Subtype", "Widget");
    merged->PutString("V", "merged value");
    merged->PutString("TU", "dropped");
    SDF::Obj* other = fields->PushBack(Node(doc));
    other->PutString("MaxLen", "5");
    other->PutString("V", "incoming");
    other->PutName("FT", "Tx");
    MergeField(Field(merged), other, true);
    SDF::Obj* field = Entry(merged, "Parent");
    ASSERT_NE(nullptr, field);
    // The new field node stands at the index that merged had, and other has left the list.
    EXPECT_EQ((std::vector<SDF::Obj*>{target, field}),
              (std::vector<SDF::Obj*>{fields->GetAt(0), fields->GetAt(1)}));
    EXPECT_EQ("m", TextOf(Entry(field, "T")));
    EXPECT_EQ("incoming", TextOf(Entry(field, "V")));
    EXPECT_EQ("5", TextOf(Entry(field, "MaxLen")));
    // Copying replaces the set of entries and does not add to it: the incoming node has no "TU",
    // so the target's is removed.
    EXPECT_FALSE(Has(field, "TU"));
    EXPECT_FALSE(Has(other, "FT"));
    // The old value must not stay on the widget, where it would hide the "incoming" now held by
    // the field.
    EXPECT_FALSE(Has(merged, "V"));
    EXPECT_EQ((std::vector<SDF::Obj*>{merged, other}), Field(field).GetWidgets());

    // An incoming widget that names no type leaves the field's own.
    SDF::Obj* untyped = fields->PushBack(Node(doc));
    untyped->PutString("V", "later");
    MergeField(Field(merged), untyped, true);
    EXPECT_EQ("Tx", std::string(Entry(field, "FT")->GetName()));
    // The same replacement drops the "5" taken over before, since untyped has no "MaxLen". "FT" is
    // the exception and survives.
    EXPECT_FALSE(Has(field, "MaxLen"));
    EXPECT_EQ("later", TextOf(Entry(field, "V")));

    try {
        // A default-constructed Field has no node to merge into, which is reported as an
        // exception.
        MergeField(Field(), other, false);
        FAIL();
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("corrupt forms", e.GetMessage());
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
