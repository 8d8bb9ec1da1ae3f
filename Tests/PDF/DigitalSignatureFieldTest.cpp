// Signature fields: construction checks, the signature test, and the document-level test
// over the form's field tree.
#include <gtest/gtest.h>

#include <string>

#include "Common/Exception.h"
#include "PDF/Forms/DigitalSignatureField.h"
#include "SDF/Indirect.h"
#include "Tests/PDF/StructTestSupport.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace {

using Testing::Catalog;
using Testing::Entry;
using Testing::NewDict;

// Builds small forms in a document and checks when a signature field counts as signed, which
// dictionaries a field handle accepts, and how the document-wide question copes with a field that
// throws. The helpers write the raw dictionaries: Form finds or creates the form, NewField links a
// field into it or under a parent, and NewSignature makes a value for "V". HasSignature wraps the
// finished field in a handle and asks it. The document is a fixture member, so every test starts
// from a new one.
class DigitalSignatureFieldTest : public ::testing::Test {
protected:
    // A field of type `type` in the form's "Fields" (or under `parent`'s "Kids").
    SDF::Obj* NewField(const char* type, SDF::Obj* parent = nullptr) {
        SDF::Obj* field = NewDict(m_doc);
        if (type != nullptr) {
            field->PutName("FT", type);
        }
        field->PutString("T", "f");
        SDF::Obj* holder = parent != nullptr ? parent : Form();
        SDF::Obj* kids = Entry(holder, parent != nullptr ? "Kids" : "Fields");
        if (kids == nullptr) {
            kids = holder->PutArray(parent != nullptr ? "Kids" : "Fields");
        }
        kids->PushBack(field);
        // Only a kid gets a "Parent"; a field listed in the form's "Fields" has no link upwards.
        if (parent != nullptr) {
            field->Put(SDF::Name("Parent"), parent);
        }
        return field;
    }
    SDF::Obj* Form() {
        SDF::Obj* form = Entry(Catalog(m_doc), "AcroForm");
        return form != nullptr ? form : Catalog(m_doc)->PutDict("AcroForm");
    }
    // A signature dictionary, with or without "Contents".
    SDF::Obj* NewSignature(bool signed_) {
        SDF::Obj* signature = NewDict(m_doc);
        signature->PutName("Filter", "Adobe.PPKLite");
        if (signed_) {
            signature->PutString("Contents", "0");
        }
        return signature;
    }
    bool HasSignature(SDF::Obj* field) {
        return DigitalSignatureField(Field(field)).HasCryptographicSignature();
    }

    PDFDoc m_doc;
};

TEST_F(DigitalSignatureFieldTest, SignatureIsTheFieldsOwnValueWithContents) {
    SDF::Obj* signed_field = NewField("Sig");
    signed_field->Put(SDF::Name("V"), NewSignature(true));
    SDF::Obj* prepared = NewField("Sig");
    prepared->Put(SDF::Name("V"), NewSignature(false));
    SDF::Obj* string_value = NewField("Sig");
    string_value->PutString("V", "text");
    SDF::Obj* name_value = NewField("Sig");
    name_value->PutName("V", "Off");
    EXPECT_TRUE(HasSignature(signed_field));
    EXPECT_FALSE(HasSignature(prepared));
    EXPECT_FALSE(HasSignature(string_value));
    EXPECT_FALSE(HasSignature(name_value));

    // The value is not inherited: a kid without "T" is the field its parent owns, a kid with
    // "T" of its own has no value.
    SDF::Obj* parent = NewField("Sig");
    parent->Put(SDF::Name("V"), NewSignature(true));
    // The kid has no "FT" of its own, so its handle can be made only because the type, unlike the
    // value, comes from the parent.
    SDF::Obj* named_kid = NewField(nullptr, parent);
    EXPECT_FALSE(HasSignature(named_kid));
    SDF::Obj* widget = NewField(nullptr, parent);
    widget->Erase(SDF::Name("T"));
    EXPECT_EQ(DigitalSignatureField(Field(widget)).GetSDFObj(), parent);
}

TEST_F(DigitalSignatureFieldTest, OnlyValidSignatureFieldsMakeAHandle) {
    SDF::Indirect* free_entry = m_doc.GetSDFDoc().AddObj(nullptr);
    free_entry->SetState(SDF::Indirect::e_free);
    SDF::Obj* text = NewField("Tx");
    SDF::Obj* untyped = NewField(nullptr);
    // The casts give the four entries one type, which the deduction of the braced list needs.
    for (SDF::Obj* field :
         {text, untyped, static_cast<SDF::Obj*>(free_entry), static_cast<SDF::Obj*>(nullptr)}) {
        try {
            // Braces are needed: with parentheses the line would declare a function taking a
            // Field, and no constructor would run.
            DigitalSignatureField handle{Field(field)};
            ADD_FAILURE() << "no exception";
        } catch (const Common::Exception& e) {
            EXPECT_STREQ(e.GetMessage(),
                         "Field argument to DigitalSignatureField constructor is not valid or "
                         "not a Signature field");
        }
    }
}

TEST_F(DigitalSignatureFieldTest, DocumentTestPassesOverFieldsThatFail) {
    EXPECT_FALSE(IMPL_QEL_PDFDocHasCryptographicSignatures(m_doc.GetSDFDoc()));
    NewField("Sig")->Put(SDF::Name("V"), NewSignature(false));
    // A signature field whose name-owning node is not a dictionary throws when tested.
    SDF::Obj* broken = NewField("Sig");
    // Without "T" the search for the name goes on to "Parent", which is the number 1 here.
    broken->Erase(SDF::Name("T"));
    broken->PutNumber("Parent", 1);
    NewField("Tx");
    EXPECT_FALSE(IMPL_QEL_PDFDocHasCryptographicSignatures(m_doc.GetSDFDoc()));

    // Recording starts after the call above, which meets the broken field too, so the single
    // warning below belongs to the next call alone.
    TestSupport::WarningRecorder recorder;
    // The signed field comes last in "Fields", behind the broken one: a walk in array order that
    // ended at the exception would answer false.
    NewField("Sig")->Put(SDF::Name("V"), NewSignature(true));
    EXPECT_TRUE(IMPL_QEL_PDFDocHasCryptographicSignatures(m_doc.GetSDFDoc()));
    // A fatal check, since the lines below index the first warning. One warning also means that
    // the unsigned and the text field are passed over silently.
    ASSERT_EQ(recorder.Get().size(), 1u);
    EXPECT_EQ(recorder.Get()[0].function, "IMPL_QEL_PDFDocHasCryptographicSignatures");
    EXPECT_NE(recorder.Get()[0].message.find("Field dictionary is invalid"), std::string::npos);
}

}  // namespace
}  // namespace PDF
}  // namespace qel
