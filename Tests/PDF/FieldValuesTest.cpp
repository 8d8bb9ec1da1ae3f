// Field values, options and button states: on states, radio groups, option lookups, choice
// selections, values as text, the change test and the pending values of XFA data.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Filters/Filter.h"
#include "PDF/Forms/Field.h"
#include "SDF/Name.h"
#include "SDF/Null.h"
#include "SDF/Number.h"
#include "SDF/SDFDoc.h"
#include "SDF/Str.h"
#include "Tests/PDF/FormTestSupport.h"

namespace qel {
namespace PDF {
namespace {

using namespace testing;

// A widget whose normal appearances are streams under the given state names.
SDF::Obj* StateWidget(PDFDoc& doc, SDF::Obj* parent, const std::vector<const char*>& states) {
    SDF::Obj* widget = AddKid(parent, Node(doc));
    widget->PutName("Subtype", "Widget");
    // The keys of this "N" dictionary are the state names that the on state lookup reads.
    SDF::Obj* normal = widget->PutDict("AP")->PutDict("N");
    for (const char* state : states) {
        // The streams are empty because only their key and the fact that they are streams count
        // here. They are indirect objects, as PDF requires of streams.
        normal->Put(SDF::Name(state), doc.GetSDFDoc().CreateIndirectStream(nullptr, 0));
    }
    return widget;
}

std::string AS(const SDF::Obj* widget) {
    const SDF::Obj* as = Entry(widget, "AS");
    return as != nullptr ? as->GetName() : "<none>";
}

// A choice field with "Opt" [[e1 D1] p] (or the given array text entries).
SDF::Obj* ChoiceField(PDFDoc& doc) {
    SDF::Obj* field = Fields(doc)->PushBack(Node(doc, "ch"));
    field->PutName("FT", "Ch");
    SDF::Obj* opt = field->PutArray("Opt");
    // A pair holds the export value first and the display text second. The plain text "p" added
    // after it has no separate export value.
    SDF::Obj* pair = opt->PushBackArray();
    pair->PushBackText(U("e1"));
    pair->PushBackText(U("D1"));
    opt->PushBackText(U("p"));
    return field;
}

std::vector<int> Indices(const SDF::Obj* field) {
    std::vector<int> indices;
    const SDF::Obj* selected = Entry(field, "I");
    // The null test is part of the loop condition, so a field without "I" gives an empty list.
    for (std::uint32_t i = 0; selected != nullptr && i < selected->Size(); ++i) {
        indices.push_back(static_cast<int>(selected->GetAt(i)->GetNumber()));
    }
    return indices;
}

TEST(FieldValuesTest, OnStateIsTheFirstStreamKeyInByteOrder) {
    PDFDoc doc;
    SDF::Obj* group = Node(doc, "r");
    // "c1" wins although it was added last, because the keys are compared in byte order. "Off"
    // sorts before both, as 'O' is less than 'c', but is passed over.
    EXPECT_EQ("c1", Field::GetOnStateName(StateWidget(doc, group, {"Off", "c2", "c1"})));
    // "OFF" is an off state in any case of letters, so no on state is left and "Yes" is the
    // fallback. A node without appearances gets the same answer.
    EXPECT_EQ("Yes", Field::GetOnStateName(StateWidget(doc, group, {"OFF"})));
    EXPECT_EQ("Yes", Field::GetOnStateName(Node(doc)));
    SDF::Obj* not_stream = StateWidget(doc, group, {"b"});
    // The key "a" sorts before "b", but its value is a name and not a stream, so it is skipped.
    not_stream->FindObjWithPath("AP/N")->PutName("a", "x");
    EXPECT_EQ("b", Field::GetOnStateName(not_stream));
    // The off test ignores case but compares the whole name, so a longer one such as "Offf" does
    // not match.
    EXPECT_TRUE(IsOffStateName("oFf"));
    EXPECT_FALSE(IsOffStateName("Offf"));
}

TEST(FieldValuesTest, RadioValueSetsTheStatesOfItsKids) {
    PDFDoc doc;
    SDF::Obj* group = Fields(doc)->PushBack(Node(doc, "r"));
    group->PutName("FT", "Btn");
    group->PutNumber("Ff", 0x8000);
    SDF::Obj* c1 = StateWidget(doc, group, {"Off", "c1"});
    SDF::Obj* c2 = StateWidget(doc, group, {"Off", "c2"});
    SDF::Obj* c3 = StateWidget(doc, group, {"Off", "c3"});
    // The group starts out with c1 on, and with an "AS" of its own that setting a value has to
    // remove.
    c1->PutName("AS", "c1");
    group->PutName("AS", "c1");

    Field field(group);
    // The value is given as a string, yet "V" must be stored as a name, as the check on GetName
    // below shows.
    const SDF::Str value(U("c2"));
    EXPECT_TRUE(field.SetValue(&value, true));
    EXPECT_STREQ("c2", Entry(group, "V")->GetName());
    EXPECT_FALSE(Has(group, "AS"));
    // Only the widget whose on state equals the value takes it as "AS". The others, including the
    // one that was on before, go to "Off".
    EXPECT_EQ("Off", AS(c1));
    EXPECT_EQ("c2", AS(c2));
    EXPECT_EQ("Off", AS(c3));
    // The same value again changes nothing.
    const SDF::Name same("c2");
    // SetValue returns whether something changed. The name "c2" equals the stored value, so the
    // answer is false.
    EXPECT_FALSE(field.SetValue(&same, true));
    // A value from a widget reaches the named field; none clears it and turns all off.
    EXPECT_TRUE(Field(c3).SetValue(nullptr, true));
    // The call came through c3, but "V" is gone from the group, the node that has the name.
    EXPECT_FALSE(Has(group, "V"));
    EXPECT_EQ("Off", AS(c2));
}

TEST(FieldValuesTest, OptionLookups) {
    PDFDoc doc;
    const Field field(ChoiceField(doc));
    const SDF::Obj* opt = field.GetOpt();
    ASSERT_NE(nullptr, opt);
    const auto index = [&](const char* text) {
        const SDF::Str value(U(text));
        return Field::FindOptIndex(&value, opt);
    };
    // Options are matched by display text: "D1" is at index 0, while its export value "e1" is not
    // found. The plain entry "p" is its own display text.
    EXPECT_EQ(0, index("D1"));
    EXPECT_EQ(-1, index("e1"));
    EXPECT_EQ(1, index("p"));
    // A value that is not text matches no option, even though 1 would be a valid index.
    const SDF::Number number(1);
    EXPECT_EQ(-1, Field::FindOptIndex(&number, opt));
    EXPECT_EQ("e1", UStringToStdString(field.GetExportValue(U("D1"))));
    // "p" has no export value of its own, and this is reported as an empty string.
    EXPECT_EQ("", UStringToStdString(field.GetExportValue(U("p"))));
    EXPECT_EQ("D1", UStringToStdString(field.GetDisplayValue(U("e1"))));
    // For a plain option, and also for a text that matches no option, the display value is the
    // text that was passed in.
    EXPECT_EQ("p", UStringToStdString(field.GetDisplayValue(U("p"))));
    EXPECT_EQ("zz", UStringToStdString(field.GetDisplayValue(U("zz"))));
    const SDF::Str e1(U("e1"));
    EXPECT_EQ("D1", UStringToStdString(Field::GetOptDisplayText(&e1, opt)));

    // An "Opt" that is no array: reported, no options.
    field.GetSDFObj()->PutName("Opt", "x");
    // The recorder starts after the lookups above, so the single message it holds comes from this
    // call to GetOpt.
    WarningRecorder warnings;
    EXPECT_EQ(nullptr, field.GetOpt());
    ASSERT_EQ(1u, warnings.Messages().size());
    EXPECT_EQ("Optional Opt object is not an array", warnings.Messages()[0]);
}

TEST(FieldValuesTest, ChoiceValuesSelectTheirOptions) {
    PDFDoc doc;
    SDF::Obj* node = Fields(doc)->PushBack(Node(doc, "ms"));
    node->PutName("FT", "Ch");
    SDF::Obj* opt = node->PutArray("Opt");
    opt->PushBackText(U("a"));
    opt->PushBackText(U("b"));
    Field field(node);
    SDF::Array value;
    // The value repeats "b" and is not in option order, which shows how the value and the selected
    // indices treat duplicates and order.
    for (const char* text : {"b", "a", "b"}) {
        value.PushBackText(U(text));
    }
    EXPECT_TRUE(field.SetValue(&value, false));
    // "I" lists each selected option once in ascending order, {0, 1}, while the text of the value
    // keeps the given order and the duplicate, joined by line feeds.
    EXPECT_EQ((std::vector<int>{0, 1}), Indices(node));
    EXPECT_EQ("b\na\nb", UStringToStdString(field.GetValueAsString(field.GetValue())));
    // A text that is not among the options is still accepted as the value. No option corresponds
    // to it, so the old "I" must go.
    const SDF::Str unknown(U("zz"));
    EXPECT_TRUE(field.SetValue(&unknown, false));
    EXPECT_FALSE(Has(node, "I"));

    // "V" keeps both texts, but "I" gets only index 1 for "b", as "q" is not an option.
    EXPECT_TRUE(field.SetChoiceSelection({U("b"), U("q")}));
    EXPECT_EQ((std::vector<int>{1}), Indices(node));
    EXPECT_EQ(2u, Entry(node, "V")->Size());
    // Without "Opt" there is nothing to select from. The call returns false and also clears the
    // earlier "V" and "I".
    node->Erase(SDF::Name("Opt"));
    EXPECT_FALSE(field.SetChoiceSelection({U("b")}));
    EXPECT_FALSE(Has(node, "V"));
    EXPECT_FALSE(Has(node, "I"));
}

TEST(FieldValuesTest, ValuesAsText) {
    PDFDoc doc;
    SDF::Obj* text = Fields(doc)->PushBack(Node(doc, "t"));
    text->PutName("FT", "Tx");
    // A stream value is read in pieces and decoded once (UTF-16 with its byte-order mark).
    std::string bytes = "\xFE\xFF";
    // Each round adds a zero high byte and then a letter, big-endian as the mark says. With the
    // mark this makes 2 + 2 * 1499 = 3000 bytes and 1499 characters.
    for (int i = 0; i < 1499; ++i) {
        bytes += '\0';
        bytes += static_cast<char>('a' + i % 26);
    }
    SDF::Obj* stream = doc.GetSDFDoc().CreateIndirectStream(
        reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    const UString streamed = Field(text).GetValueAsString(stream);
    EXPECT_EQ(1499u, streamed.GetLength());
    // 28 % 26 is 2, so the character is 'c'. An offset error in the decoding would give a
    // different one.
    EXPECT_EQ('c', streamed.GetAt(28));
    // A text field gives an empty string for a number and does not format it.
    const SDF::Number number(3);
    EXPECT_EQ("", UStringToStdString(Field(text).GetValueAsString(&number)));

    SDF::Obj* check = Fields(doc)->PushBack(Node(doc, "c"));
    check->PutName("FT", "Btn");
    const SDF::Name on("On");
    EXPECT_EQ("On", UStringToStdString(Field(check).GetValueAsString(&on)));
    // For a check box, a value that is not a name reads as "Off".
    EXPECT_EQ("Off", UStringToStdString(Field(check).GetValueAsString(&number)));
}

TEST(FieldValuesTest, ChangeTest) {
    PDFDoc doc;
    SDF::Obj* node = Fields(doc)->PushBack(Node(doc, "t"));
    node->PutName("FT", "Tx");
    Field field(node);
    const SDF::Str empty(U(""));
    const SDF::Str abc(U("abc"));
    const SDF::Null null;
    // The field has no "V" yet, and both no value and an empty string count as equal to that.
    EXPECT_TRUE(field.IsValueUnchanged(nullptr));
    EXPECT_TRUE(field.IsValueUnchanged(&empty));
    EXPECT_FALSE(field.IsValueUnchanged(&abc));
    node->PutText("V", U("abc"));
    EXPECT_TRUE(field.IsValueUnchanged(&abc));
    // With a "V" present, a null object is a change.
    EXPECT_FALSE(field.IsValueUnchanged(&null));
    node->PutNumber("V", 1);
    // Numbers are compared with a tolerance: 1.005 counts as equal to the stored 1.
    const SDF::Number close(1.005);
    EXPECT_TRUE(field.IsValueUnchanged(&close));
    node->PutName("FT", "Sig");
    EXPECT_FALSE(field.IsValueUnchanged(nullptr));
}

TEST(FieldValuesTest, SetValueWalksUpToTheNamedNode) {
    PDFDoc doc;
    SDF::Obj* field = Fields(doc)->PushBack(Node(doc, "t"));
    field->PutName("FT", "Tx");
    SDF::Obj* middle = AddKid(field, Node(doc));
    SDF::Obj* widget = AddKid(middle, Node(doc));
    middle->PutText("V", U("m"));
    widget->PutText("V", U("w"));
    const SDF::Str value(U("new"));
    // The middle node and the widget have no "T", so the value goes up to "t". The "V" entries
    // passed on the way are removed, so no old value stays below the field.
    EXPECT_TRUE(Field(widget).SetValue(&value, false));
    EXPECT_EQ("new", TextOf(Entry(field, "V")));
    EXPECT_FALSE(Has(middle, "V"));
    EXPECT_FALSE(Has(widget, "V"));

    // A node without "T" whose "Parent" chain loops fails like one without "Parent".
    SDF::Obj* a = Node(doc);
    SDF::Obj* b = Node(doc);
    a->Put(SDF::Name("Parent"), b);
    b->Put(SDF::Name("Parent"), a);
    b->PutName("FT", "Tx");
    // The first start lies in the parent loop and the second has no "Parent" at all. Both must end
    // in the same exception.
    for (SDF::Obj* start : {a, Node(doc)}) {
        try {
            start->PutName("FT", "Tx");
            Field(start).SetValue(&value, false);
            // ADD_FAILURE is used because it does not return from the test, so the second start is
            // still tried after a failure of the first.
            ADD_FAILURE();
        } catch (const Common::Exception& e) {
            EXPECT_STREQ("The dictionary does not contain required key: Parent", e.GetMessage());
        }
    }
}

TEST(FieldValuesTest, RenameOnStateKeepsTheStream) {
    PDFDoc doc;
    SDF::Obj* check = Fields(doc)->PushBack(Node(doc, "c"));
    check->PutName("FT", "Btn");
    // The field's value already has the new name before the widget's state is renamed to match it.
    check->PutName("V", "New");
    SDF::Obj* widget = StateWidget(doc, check, {"Off", "Old"});
    // The pointer is taken before the rename, so the check below proves that the same stream moved
    // to the new key and was not copied.
    SDF::Obj* stream = widget->FindObjWithPath("AP/N/Old");
    Field::RenameOnState(widget, "New");
    EXPECT_EQ("New", AS(widget));
    EXPECT_EQ(stream, widget->FindObjWithPath("AP/N/New"));
    EXPECT_EQ(nullptr, widget->FindObjWithPath("AP/N/Old"));
}

TEST(FieldValuesTest, PendingValuesAreAppliedOnceAndDropTheXFA) {
    PDFDoc doc;
    SDF::Obj* a = Fields(doc)->PushBack(Node(doc, "a"));
    a->PutName("FT", "Tx");
    SDF::Obj* b = Fields(doc)->PushBack(Node(doc, "b"));
    b->PutName("FT", "Tx");
    PDFDoc::GetAcroForm(doc)->PutArray("XFA");
    // This is a reference to the document's own map, so the check for an empty map below sees what
    // SetValue does to it.
    SDF::PendingFieldValues& pending = doc.GetSDFDoc().GetPendingFieldValues();
    pending[U("a")] = std::make_unique<SDF::Str>(U("from xfa"));
    // No field has this name, so the entry has no target. It must not cause an error and is
    // dropped with the rest.
    pending[U("nobody")] = std::make_unique<SDF::Str>(U("lost"));
    // Reading already gives the pending value, before anything is written to the field.
    EXPECT_EQ("from xfa", TextOf(Field(a).GetValue()));

    const SDF::Str value(U("b value"));
    // Setting b also writes the waiting value of a into its "V", empties the map and removes "XFA"
    // from the form. Changing one field thus settles the pending values of the whole document.
    EXPECT_TRUE(Field(b).SetValue(&value, false));
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ("from xfa", TextOf(Entry(a, "V")));
    EXPECT_EQ("b value", TextOf(Entry(b, "V")));
    EXPECT_FALSE(Has(PDFDoc::GetAcroForm(doc), "XFA"));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
