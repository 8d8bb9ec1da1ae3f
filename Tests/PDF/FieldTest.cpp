// The form field model: actual fields, inheritable lookup with cycles, types, flags, names,
// maximum length, default appearance and pending values.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Common/Exception.h"
#include "PDF/Forms/Field.h"
#include "SDF/Name.h"
#include "SDF/Number.h"
#include "SDF/SDFDoc.h"
#include "Tests/PDF/FormTestSupport.h"

namespace qel {
namespace PDF {
namespace {

using namespace testing;

TEST(FieldTest, WidgetBelowFieldAndMergedWidgetFindTheirField) {
    PDFDoc doc;
    SDF::Obj* top = Node(doc, "top");
    SDF::Obj* field = AddKid(top, Node(doc, "a"));
    field->PutName("FT", "Tx");
    // This widget has no "T", so every lookup made through it goes on to its parent "a". The
    // merged node below has a "T" of its own and stands for itself.
    SDF::Obj* widget = AddKid(field, Node(doc));
    widget->PutName("Subtype", "Widget");
    SDF::Obj* merged = AddKid(top, Node(doc, "m"));
    merged->PutName("Subtype", "Widget");

    // The actual field of the separate widget is the node above it, while the merged widget is its
    // own actual field, even without an "FT".
    EXPECT_EQ(field, Field(widget).GetActualField().GetSDFObj());
    EXPECT_EQ(merged, Field(merged).GetActualField().GetSDFObj());
    EXPECT_EQ("top.a", UStringToStdString(Field(widget).GetFullyQualifiedName()));
    EXPECT_EQ("top.a", UStringToStdString(Field(field).GetFullyQualifiedName()));
    // "FT" on "a" reaches the widget below it. Neither "m" nor "top" has an "FT", so the merged
    // node is found as a field and still counts as invalid.
    EXPECT_TRUE(Field(widget).IsValid());
    EXPECT_FALSE(Field(merged).IsValid());
    // The merged node sits below "top", which has a "T", and yet has no named ancestor: a name
    // further up is not enough.
    EXPECT_EQ(field, Field(widget).GetNamedAncestor().GetSDFObj());
    EXPECT_TRUE(Field(merged).GetNamedAncestor().IsEmpty());
    // The static lookup starts at the widget, which has no "FT", and must return the entry of the
    // field above it.
    EXPECT_EQ("Tx", std::string(Field::GetWidgetFieldAttribute(widget, "FT")->GetName()));
}

TEST(FieldTest, ParentCycleEndsLookupAndName) {
    PDFDoc doc;
    SDF::Obj* a = Node(doc, "a");
    SDF::Obj* b = Node(doc, "b");
    // The nodes are each other's parent, so a walk up the chain that does not notice a visited
    // node would never end.
    a->Put(SDF::Name("Parent"), b);
    b->Put(SDF::Name("Parent"), a);
    SDF::Obj* node = a;
    // A lookup that finds nothing gives null and must leave the variable at the node it started
    // from, which is why node is compared with a afterwards.
    EXPECT_EQ(nullptr, FindInheritableAttribute(node, "FT"));
    EXPECT_EQ(a, node);
    // The walk takes "a", puts "b" in front of it and stops on coming back to a, so each name
    // appears once.
    EXPECT_EQ("b.a", UStringToStdString(Field(a).GetFullyQualifiedName()));
    EXPECT_TRUE(Field(a).GetNamedAncestor().IsEmpty());

    SDF::Obj* none = nullptr;
    // A null start node is an error and throws, unlike a missing attribute, which only gives null.
    // FAIL leaves the test when nothing is thrown.
    try {
        FindInheritableAttribute(none, "T");
        FAIL();
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("Field is not valid.", e.GetMessage());
    }
}

TEST(FieldTest, NamesKeepEmptyParts) {
    PDFDoc doc;
    // An empty "T" counts as a name part and a missing "T" does not: "" and "x" join to ".x", with
    // no second dot for the unnamed node between them.
    SDF::Obj* parent = Node(doc, "");
    SDF::Obj* unnamed = AddKid(parent, Node(doc));
    SDF::Obj* child = AddKid(unnamed, Node(doc, "x"));
    EXPECT_EQ(".x", UStringToStdString(Field(child).GetFullyQualifiedName()));
    // A node with neither a name nor a parent gives an empty name and does not throw.
    EXPECT_EQ("", UStringToStdString(Field(Node(doc)).GetFullyQualifiedName()));
}

TEST(FieldTest, TypeFromNameAndButtonBits) {
    struct Case {
        const char* ft;
        double ff;  // negative: no "Ff"
        Field::Type type;
    };
    // For "Btn" the push button bit 0x10000 wins over the radio bit 0x8000, as the first row has
    // both set. With no "Ff" the result is a check box. "Btnx" shows that the whole name must
    // match, not just its start.
    const Case cases[] = {
        {"Btn", 0x10000 | 0x8000, Field::e_push_button},
        {"Btn", 0x8000, Field::e_radio_button},
        {"Btn", -1, Field::e_check_box},
        {"Tx", -1, Field::e_text},
        {"Ch", 0x20000, Field::e_choice},
        {"Sig", -1, Field::e_signature},
        {"Btnx", -1, Field::e_unknown},
    };
    PDFDoc doc;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ft) + " " + std::to_string(c.ff));
        // Each case builds its own parent, so no "FT" or "Ff" carries over from the case before.
        SDF::Obj* parent = Node(doc, "p");
        parent->PutName("FT", c.ft);
        if (c.ff >= 0) {
            parent->PutNumber("Ff", c.ff);
        }
        // The type is inherited by a widget below the field.
        EXPECT_EQ(c.type, Field(AddKid(parent, Node(doc))).GetType());
    }
    // A missing "FT" throws, whereas an "FT" with an unknown name gives e_unknown.
    try {
        Field(Node(doc, "x")).GetType();
        FAIL();
    } catch (const FieldTypeException& e) {
        EXPECT_STREQ("FieldTypeException", e.GetTypeName());
        EXPECT_STREQ("Required field attribute (/FT) not found", e.GetMessage());
    }
}

TEST(FieldTest, FlagsReadFromTheWordAndToggleInverted) {
    PDFDoc doc;
    SDF::Obj* bare = Node(doc, "bare");
    bare->PutName("FT", "Tx");
    Field field(bare);
    // With no "Ff" the word counts as 0, so the flags read false. The exception is
    // e_toggle_to_off, which is the inverse of its stored bit and reads true.
    for (int flag = 0; flag <= 19; ++flag) {
        EXPECT_EQ(flag == Field::e_toggle_to_off, field.GetFlag(static_cast<Field::Flag>(flag)))
            << flag;
    }
    // The word may be stored as a real number: 4096.7 still gives bit 0x1000, which is multiline,
    // and not the password bit.
    bare->PutNumber("Ff", 4096.7);
    EXPECT_TRUE(field.GetFlag(Field::e_multiline));
    EXPECT_FALSE(field.GetFlag(Field::e_password));
    // Bit 0x2000000 answers for both e_radios_in_unison and e_rich_text. Bit 0x4000 is the
    // inverted one, so having it set makes e_toggle_to_off false.
    bare->PutNumber("Ff", 0x2000000 | 0x4000);
    EXPECT_TRUE(field.GetFlag(Field::e_radios_in_unison));
    EXPECT_TRUE(field.GetFlag(Field::e_rich_text));
    EXPECT_FALSE(field.GetFlag(Field::e_toggle_to_off));

    SDF::Obj* fresh = Node(doc, "fresh");
    fresh->PutName("FT", "Btn");
    // Clearing the inverted flag sets its bit, so a field without "Ff" gets 0x4000, which is
    // 16384.
    Field(fresh).SetFlag(Field::e_toggle_to_off, false);
    EXPECT_EQ(16384, IntOf(fresh, "Ff"));
    // Setting flag value 19 must leave the word as it was.
    Field(fresh).SetFlag(static_cast<Field::Flag>(19), true);
    EXPECT_EQ(16384, IntOf(fresh, "Ff"));

    for (const bool set : {false, true}) {
        try {
            SDF::Obj* invalid = Node(doc, "invalid");
            // SetFlag returns void and both branches of the conditional need the same type, so the
            // result of GetFlag is cast to void. The node has no "FT", which makes the field
            // invalid for both calls.
            set ? Field(invalid).SetFlag(Field::e_read_only, true)
                : static_cast<void>(Field(invalid).GetFlag(Field::e_read_only));
            FAIL();
        } catch (const Common::Exception& e) {
            EXPECT_EQ(set ? std::string("SetFlag cannot be called on an invalid field.")
                          : std::string("GetFlag cannot be called on an invalid field."),
                      e.GetMessage());
        }
    }
}

TEST(FieldTest, SetFlagOnWidgetMovesTheWordToTheField) {
    PDFDoc doc;
    SDF::Obj* field = Node(doc, "f");
    field->PutName("FT", "Tx");
    field->PutNumber("Ff", 2);
    SDF::Obj* widget = AddKid(field, Node(doc));
    widget->PutNumber("Ff", 0x1000);
    // The widget's own word 0x1000 is dropped, not merged. The field's word 2 gains the read-only
    // bit 1 and becomes 3.
    Field(widget).SetFlag(Field::e_read_only, true);
    EXPECT_FALSE(Has(widget, "Ff"));
    EXPECT_EQ(3, IntOf(field, "Ff"));
}

TEST(FieldTest, MaxLenQuaddingAndDefaultAppearance) {
    PDFDoc doc;
    Fields(doc);
    SDF::Obj* form = PDFDoc::GetAcroForm(doc);
    // The form's "DA" is the last fallback, used when no node on the way up has one.
    form->PutString("DA", "/Helv 0 Tf 0 g");
    SDF::Obj* root = Node(doc, "r");
    root->PutNumber("MaxLen", 9);
    root->PutNumber("Q", 2);
    SDF::Obj* field = AddKid(root, Node(doc, "f"));
    field->PutName("FT", "Tx");
    SDF::Obj* widget = AddKid(field, Node(doc));
    // Neither the widget nor the field has these entries yet, so both values come from the root,
    // two levels up.
    EXPECT_EQ(9, Field(widget).GetMaxLen());
    EXPECT_EQ(2, Field(widget).GetQuadding());
    // A "MaxLen" on the widget below is preferred to an inherited one, so the field answers 4 and
    // not the root's 9.
    widget->PutNumber("MaxLen", 4);
    EXPECT_EQ(4, Field(field).GetMaxLen());
    // The field's own entry comes first of all: even when asked through the widget, which still
    // holds 4, the answer is 6.
    field->PutNumber("MaxLen", 6);
    EXPECT_EQ(6, Field(widget).GetMaxLen());
    EXPECT_FALSE(Field::HasSameMaxLen(Field(widget), Field(root)));
    // Once the other two entries are erased, the lookup can only reach a name where a number
    // belongs. That gives -1, the same answer as for an empty Field.
    root->PutName("MaxLen", "x");
    field->Erase(SDF::Name("MaxLen"));
    widget->Erase(SDF::Name("MaxLen"));
    EXPECT_EQ(-1, Field(field).GetMaxLen());
    EXPECT_EQ(-1, Field().GetMaxLen());
    // A fractional "Q" is not cut down to 1 but counts as 0.
    root->PutNumber("Q", 1.5);
    EXPECT_EQ(0, Field(widget).GetQuadding());

    EXPECT_EQ("/Helv 0 Tf 0 g", TextOf(Field(widget).GetDefaultAppearance()));
    field->PutString("DA", "/Cour 9 Tf");
    EXPECT_EQ("/Cour 9 Tf", TextOf(Field(widget).GetDefaultAppearance()));
    // A "DA" of the wrong type on the field ends the search with null. It does not fall back to
    // the form's string.
    field->PutName("DA", "Cour");
    EXPECT_EQ(nullptr, Field(widget).GetDefaultAppearance());
}

TEST(FieldTest, TriggerActionIsAskedUpTheParentChain) {
    PDFDoc doc;
    SDF::Obj* field = Node(doc, "f");
    SDF::Obj* keystroke = field->PutDict("AA")->PutDict("K");
    SDF::Obj* widget = AddKid(field, Node(doc));
    SDF::Obj* activate = widget->PutDict("A");
    // The keystroke action lies under "AA" and "K" of the field and is found from the widget. The
    // search only goes up, so the "A" of the widget is not seen from the field.
    EXPECT_EQ(keystroke, Field(widget).GetTriggerAction(Action::e_keystroke));
    EXPECT_EQ(activate, Field(widget).GetTriggerAction(Action::e_activate));
    EXPECT_EQ(nullptr, Field(field).GetTriggerAction(Action::e_activate));
    // This closes a parent loop between field and widget. Asking for an action that neither has
    // must still end, with null.
    field->Put(SDF::Name("Parent"), widget);
    EXPECT_EQ(nullptr, Field(widget).GetTriggerAction(Action::e_format));
}

TEST(FieldTest, PendingValueOverridesTheFieldValue) {
    PDFDoc doc;
    SDF::Obj* a = Node(doc, "a");
    SDF::Obj* b = AddKid(a, Node(doc, "b"));
    b->PutName("FT", "Tx");
    b->PutString("V", "from file");
    b->PutString("DV", "default");
    SDF::Obj* c = AddKid(a, Node(doc, "c"));
    c->PutName("FT", "Tx");
    c->PutString("V", "kept");
    EXPECT_EQ("from file", TextOf(Field(b).GetValue()));
    EXPECT_EQ(nullptr, Field(b).GetPendingValue());

    // The map is keyed by the fully qualified name, so "a.b" reaches only field b, and it owns the
    // value through the unique_ptr.
    doc.GetSDFDoc().GetPendingFieldValues()[U("a.b")] = std::make_unique<SDF::Number>(7);
    EXPECT_EQ(7, Field(b).GetValue()->GetNumber());
    EXPECT_EQ(7, Field(b).GetPendingValue()->GetNumber());
    // Field c has no pending entry and keeps its "V". A pending value does not touch "DV" either,
    // so b still gives its own default.
    EXPECT_EQ("kept", TextOf(Field(c).GetValue()));
    EXPECT_EQ("default", TextOf(Field(b).GetDefaultValue()));
    // Default values are not looked up downwards: a has no "DV" and does not take the one of its
    // kid b.
    EXPECT_EQ(nullptr, Field(a).GetDefaultValue());
}

}  // namespace
}  // namespace PDF
}  // namespace qel
