// The widget generator: buttons and check boxes to their own routines, text and choice fields
// as their kept background with a new text part; the state of check boxes and radio buttons.
#include <cmath>
#include <vector>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Annots/RefreshOptions.h"
#include "PDF/Annots/WidgetAppearance.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementReader.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Forms/Field.h"
#include "PDF/PDFDoc.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/Reachability.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kFile = "PDF/FieldRefresh";

bool IsTxTag(Element& element) {
    SDF::Obj* tag = element.GetMarkedContentTag();
    return tag != nullptr && tag->IsName() && std::string(tag->GetName()) == "Tx";
}

bool IsTextElement(Element::Type type) {
    return type == Element::e_text_begin || type == Element::e_text ||
           type == Element::e_text_new_line || type == Element::e_text_end;
}

SDF::Obj* DictEntry(SDF::Obj* dict, const char* key) {
    SDF::Obj* value = SDF::ObjIsDict(dict) ? dict->FindObj(SDF::Name(key)) : nullptr;
    return SDF::ObjIsDict(value) ? value : nullptr;
}

// Begins the reader on the base stream with the form's and the field's resources.
void BeginBase(ElementReader& reader, SDF::Obj* base, SDF::Obj* form_resources,
               SDF::Obj* field_resources) {
    reader.Begin(base, form_resources, nullptr, true);
    if (field_resources != nullptr) {
        reader.AddResourceDict(field_resources);
    }
}

void BeginWriter(ElementWriter& writer, SDF::Obj* target, SDF::SDFDoc& doc) {
    if (target != nullptr) {
        writer.BeginOnStream(target, nullptr);
    } else {
        writer.BeginNewStream(doc, true);
    }
}

// Frees the objects that the refresh made in the document and does not keep (a fresh
// background, copies of a kept one and of the field's resources in another document, a drawing
// begun again) with what only they reach, so that no refresh leaves them in the document: what
// the drawn stream uses, and the fonts the document keeps, stay.
void ReleaseDropped(SDF::SDFDoc& doc, const std::vector<SDF::Obj*>& dropped, SDF::Obj* drawn) {
    if (dropped.empty()) {
        return;
    }
    SDF::ReachableObjects kept;
    drawn->Accept(kept);
    if (SDF::Obj* fonts = doc.GetPrivateDict().FindObj(SDF::Name("Font"))) {
        fonts->Accept(kept);
    }
    SDF::DeletingDirtCleaner cleaner(*doc.GetImpl(), kept.Seen());
    for (SDF::Obj* obj : dropped) {
        obj->Accept(cleaner);
    }
}

}  // namespace

namespace Annots {

Element* CopyContentUpToTxBMC(ElementReader& reader, ElementWriter& writer) {
    while (Element* element = reader.Next()) {
        const Element::Type type = element->GetType();
        if (type == Element::e_marked_content_begin && IsTxTag(*element)) {
            writer.WriteElement(*element);
            return element;
        }
        if (!IsTextElement(type)) {
            writer.WriteElement(*element);
        }
    }
    return nullptr;
}

void RefreshTextFieldAppearance(const Field& field, const RefreshOptions& options) {
    SDF::Obj* dict = field.GetSDFObj();
    SDF::SDFDoc& field_doc = *dict->GetDoc();
    SDF::Obj* target = options.mp_target_stream;
    SDF::SDFDoc& target_doc = target != nullptr ? *target->GetDoc() : field_doc;
    const Annot annot(dict);
    if (dict->FindObj(SDF::Name("Rect")) == nullptr) {
        return;
    }
    const Rect rect = annot.GetRect();
    if (!IsDrawableRect(rect)) {
        return;
    }

    if (options.GetBackgroundOnly()) {
        if (target != nullptr) {
            ElementWriter writer;
            writer.BeginOnStream(target, nullptr);
            WriteEmptyFieldAppearance(dict, writer, options);
        } else {
            annot.SetAppearance(CreateEmptyFieldAppearance(dict, target_doc, options));
        }
        return;
    }

    // The base whose background is kept.
    SDF::Obj* base = nullptr;
    bool existing = false;
    SDF::Obj* normal = annot.GetNormalAppearance();
    SDF::Obj* bbox = SDF::ObjIsStream(normal) ? normal->FindObj(SDF::Name("BBox")) : nullptr;
    if (SDF::ObjIsArray(bbox) && bbox->Size() == 4) {
        Rect box;
        box.Attach(bbox);
        box.Normalize();
        double bw = box.Width();
        double bh = box.Height();
        const std::int32_t mk_rotation = GetMKRotation(dict);
        if (mk_rotation == 90 || mk_rotation == 270) {
            std::swap(bw, bh);
        }
        if (std::fabs(bh - rect.Height()) <= 0.01 && std::fabs(bw - rect.Width()) <= 0.01) {
            base = normal;
            existing = true;
        }
    }
    // What the refresh makes in the target document only to read it.
    std::vector<SDF::Obj*> dropped;
    if (base == nullptr) {
        base = CreateEmptyFieldAppearance(dict, target_doc, options);
        dropped.push_back(base);
    }

    // Resources.
    SDF::Obj* form = PDFDoc::GetAcroForm(target_doc);
    SDF::Obj* form_resources = DictEntry(form, "DR");
    if (form == nullptr) {
        SDF::Obj* field_form = PDFDoc::GetAcroForm(field_doc);
        form_resources = DictEntry(field_form, "DR");
        if (form_resources != nullptr && &target_doc != &field_doc) {
            SDF::Obj* imported = target_doc.ImportObj(form_resources);
            SDF::Obj* new_form = target_doc.GetRoot()->PutDict("AcroForm");
            new_form->Put(SDF::Name("DR"), imported);
            form_resources = imported;
        }
    }
    SDF::Obj* node = dict;
    SDF::Obj* field_resources = FindInheritableAttribute(node, "DR");
    if (!SDF::ObjIsDict(field_resources)) {
        field_resources = nullptr;
    }
    if (&target_doc != &field_doc) {
        if (field_resources != nullptr) {
            field_resources = target_doc.ImportObj(field_resources);
            dropped.push_back(field_resources);
        }
        // The existing base is read as a copy in the target document, its own resources
        // with it: every font, form and state its elements carry then belongs to the target,
        // and names resolve in the same order as in the field's own document.
        if (existing) {
            base = target_doc.ImportObj(base);
            dropped.push_back(base);
        }
    }

    ElementReader reader;
    BeginBase(reader, base, form_resources, field_resources);
    ElementWriter writer;
    BeginWriter(writer, target, target_doc);
    // An existing base that cannot be read, before or after its text part, is reported and
    // replaced by a fresh background; the reader and the writer start over on that. Other
    // failures pass.
    const auto restart_on_fresh_base = [&](const Common::Exception& e) {
        if (!existing) {
            throw;
        }
        Common::ReportWarning("false", 0, kFile, "RefreshTextFieldAppearance", e.GetMessage());
        existing = false;
        base = CreateEmptyFieldAppearance(dict, target_doc, options);
        dropped.push_back(base);
        SDF::Obj* begun = writer.End();
        if (target == nullptr) {
            dropped.push_back(begun);
        }
        reader.End();
        BeginBase(reader, base, form_resources, field_resources);
        BeginWriter(writer, target, target_doc);
        return CopyContentUpToTxBMC(reader, writer);
    };
    Element* tx = nullptr;
    try {
        tx = CopyContentUpToTxBMC(reader, writer);
    } catch (const Common::Exception& e) {
        tx = restart_on_fresh_base(e);
    }

    const std::int32_t rotation = annot.GetRotation();
    if (tx != nullptr) {
        const auto write_text = [&] {
            ElementBuilder builder;
            writer.WriteElement(*builder.CreateTextBegin());
            GenerateFieldTextContent(field, rect, writer, target_doc, rotation);
            writer.WriteElement(*builder.CreateTextEnd());
        };
        // The rest of the base, its closing marked-content end included.
        const auto copy_rest = [&] {
            while (Element* element = reader.Next()) {
                const Element::Type type = element->GetType();
                if (type != Element::e_path && type != Element::e_form && !IsTextElement(type)) {
                    writer.WriteElement(*element);
                }
            }
        };
        write_text();
        try {
            copy_rest();
        } catch (const Common::Exception& e) {
            restart_on_fresh_base(e);
            write_text();
            copy_rest();
        }
    } else {
        writer.WriteRawContent(" /Tx BMC\nBT\n");
        GenerateFieldTextContent(field, rect, writer, target_doc, rotation);
        writer.WriteRawContent("\nET\nEMC\n");
    }
    reader.End();
    SDF::Obj* stream = writer.End();
    ReleaseDropped(target_doc, dropped, stream);
    InitWidgetFormXObject(stream, dict, rect.Width(), rect.Height());
    if (target == nullptr) {
        annot.SetAppearance(stream);
    }
}

void RefreshFieldAppearance(const Field& field, const RefreshOptions& options) {
    SDF::Obj* dict = field.GetSDFObj();
    if (!SDF::ObjIsDict(dict)) {
        return;
    }
    SDF::Obj* target = options.mp_target_stream;
    SDF::SDFDoc& doc = target != nullptr ? *target->GetDoc() : *dict->GetDoc();
    if (!options.m_keep_xfa) {
        SDF::Obj* form = PDFDoc::GetAcroForm(doc);
        if (SDF::ObjIsDict(form) && form->FindObj(SDF::Name("XFA")) != nullptr) {
            form->Erase(SDF::Name("XFA"));
        }
    }
    switch (field.GetType()) {
        case Field::e_text:
        case Field::e_choice:
            RefreshTextFieldAppearance(field, options);
            break;
        case Field::e_check_box:
        case Field::e_radio_button:
            field.UpdateAppearanceState(options);
            break;
        default:
            break;
    }
}

}  // namespace Annots

void Annots::Widget::RefreshAppearanceImpl(RefreshOptions& options) const {
    const Field field = GetField();
    SDF::Obj* dict = field.GetSDFObj();
    if (dict == nullptr || dict->IsFree()) {
        return;
    }
    if (!Field::FindInheritableFT(dict)) {
        return;
    }
    switch (field.GetType()) {
        case Field::e_push_button:
            GeneratePushButtonAppearance(*this, options);
            break;
        case Field::e_check_box:
        case Field::e_radio_button:
            GenerateCheckBoxAppearance(*this, options);
            break;
        default:
            break;
    }
    RefreshFieldAppearance(field, options);
}

void Field::UpdateAppearanceState(const RefreshOptions& options) const {
    SDF::Obj* node = mp_leaf_node;
    SDF::Obj* target = options.mp_target_stream;
    if (target != nullptr && target->GetDoc() != node->GetDoc()) {
        return;
    }
    SDF::Obj* value = GetValue();
    const auto set_from_value = [&] {
        if (value->IsString()) {
            const std::string bytes(reinterpret_cast<const char*>(value->GetBuffer()),
                                    value->Size());
            node->PutName("AS", bytes.c_str());
            return;
        }
        const std::string on_state = GetOnStateName(node);
        node->PutName("AS", on_state == value->GetName() ? on_state.c_str() : "Off");
    };
    SDF::Obj* state = node->FindObj(SDF::Name("AS"));
    if (state != nullptr && state->IsName()) {
        if (IsOffStateName(state->GetName())) {
            return;
        }
        SDF::Obj* normal = node->FindObjWithPath("AP/N");
        if (SDF::ObjIsDict(normal) && !normal->IsStream() &&
            normal->FindObj(SDF::Name(state->GetName())) != nullptr) {
            return;
        }
        if (value != nullptr) {
            set_from_value();
        }
        return;
    }
    if (value != nullptr && (value->IsName() || value->IsString())) {
        set_from_value();
    } else {
        node->PutName("AS", "Off");
    }
}

}  // namespace PDF
}  // namespace qel
