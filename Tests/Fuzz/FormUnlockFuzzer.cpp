// Opens the input as a document and unlocks it, which reads its XFA datasets and refreshes its
// field appearances when the form asks for them; then reads every field's value, options and
// button state, sets each value again and saves the result to memory and reads it back. The
// same bytes then go as a datasets packet into a small form of its own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/FilterReader.h"
#include "PDF/Forms/Field.h"
#include "PDF/Forms/FieldTreeIterator.h"
#include "PDF/Forms/XFAParser.h"
#include "PDF/PDFDoc.h"
#include "SDF/Array.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace {

// Field nodes read and set at most.
constexpr std::size_t kMaxFields = 500;

// Reads what the field holds and sets its value and button state again.
void TouchField(qel::PDF::Field field) {
    try {
        qel::SDF::Obj* value = field.GetValue();
        field.GetValueAsString(value);
        field.GetOpt();
        qel::PDF::Field::GetOnStateName(field.GetSDFObj());
        std::unique_ptr<qel::SDF::Obj> copy(value != nullptr ? value->Clone() : nullptr);
        field.SetValue(copy.get(), true);
        field.IsValueUnchanged(copy.get());
    } catch (const qel::Common::Exception&) {
    }
}

// A form of a few nested fields that the packet's data may name.
void ImportAsDatasets(const std::uint8_t* data, std::size_t size) {
    qel::PDF::PDFDoc doc;
    qel::SDF::Obj* form = doc.CreateIndirectDict();
    doc.GetSDFDoc().GetRoot()->Put(qel::SDF::Name("AcroForm"), form);
    qel::SDF::Obj* fields = form->PutArray("Fields");
    qel::SDF::Obj* root = doc.CreateIndirectDict();
    root->PutText("T", qel::StdStringToUString("form1[0]"));
    fields->PushBack(root);
    qel::SDF::Obj* kids = root->PutArray("Kids");
    for (const char* name : {"TextField1[0]", "f[0]", "f[1]", "#subform[0]"}) {
        qel::SDF::Obj* kid = doc.CreateIndirectDict();
        kid->PutText("T", qel::StdStringToUString(name));
        kid->PutName("FT", "Tx");
        kid->Put(qel::SDF::Name("Parent"), root);
        kids->PushBack(kid);
    }
    qel::Filters::ExtBufInputFilter input(data, static_cast<std::uint32_t>(size));
    qel::Filters::FilterReader reader(&input);
    try {
        qel::PDF::ReadXFADatasets(doc.GetSDFDoc(), reader, doc.GetSDFDoc().GetPendingFieldValues());
        TouchField(qel::PDF::Field(kids->GetAt(0)));
    } catch (const qel::Common::Exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ImportAsDatasets(data, size);
    qel::RefCountedPtr<qel::SDF::SDFDoc> sdf = qel::Fuzz::OpenDocument(data, size, true);
    if (!sdf) {
        return 0;
    }
    try {
        qel::PDF::PDFDoc doc(sdf);
        if (!doc.InitStdSecurityHandler(qel::UString())) {
            return 0;
        }
        std::size_t count = 0;
        for (qel::PDF::FieldTreeIterator it = qel::PDF::FieldTreeIterator::Begin(*sdf);
             !it.IsEnd() && count < kMaxFields; it.Next(), ++count) {
            TouchField(it.Current());
        }
    } catch (const qel::Common::Exception&) {
        return 0;
    }
    qel::RefCountedPtr<qel::SDF::SDFDoc> saved = qel::Fuzz::SaveAndReopen(*sdf, 0);
    if (saved) {
        qel::Fuzz::WalkObjects(*saved);
    }
    return 0;
}
