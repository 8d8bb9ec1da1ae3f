#include "PDF/Pages/ImportFixAnnots.h"

#include <set>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "Common/Warning.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Forms/DigitalSignatureField.h"
#include "PDF/Forms/Field.h"
#include "PDF/Forms/FieldCreate.h"
#include "PDF/Forms/FieldTreeIterator.h"
#include "PDF/Navigation/Action.h"
#include "PDF/Navigation/Destination.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/Private/NamedDestinations.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"
#include "SDF/Str.h"

namespace qel {

namespace {

SDF::Obj* Lookup(SDF::Obj* dict, const char* key) {
    return dict != nullptr ? dict->FindObj(SDF::Name(key)) : nullptr;
}

// The value of a field attribute on the node or inherited through "Parent", or none.
SDF::Obj* Inherited(SDF::Obj* node, const char* key) {
    SDF::Obj* holder = node;
    return PDF::FindInheritableAttribute(holder, key);
}

// The page a destination leads to, when it is one of the imported pages: its new page.
SDF::Obj* FindNewPage(const PDF::ImportPageMap& page_map, SDF::Obj* dest_page) {
    if (dest_page == nullptr) {
        return nullptr;
    }
    const auto found = page_map.find(dest_page);
    return found != page_map.end() ? found->second : nullptr;
}

// For a go-to action (or bare destination) that is not free: the rebuilt destination for the
// imported page it leads to, or none.
SDF::Obj* RebuildGoto(SDF::SDFDoc& target, SDF::Obj* action, const PDF::ImportPageMap& page_map,
                      PDF::NamedDestinations& names, std::uint32_t flags) {
    if (action == nullptr || action->IsFree() ||
        PDF::IMPL_QEL_ActionGetType(action) != PDF::Action::e_GoTo) {
        return nullptr;
    }
    SDF::Obj* const named = PDF::Action::GetDestObj(action);
    PDF::Destination dest(named != nullptr ? names.Resolve(named) : nullptr);
    if (!dest.IsValid()) {
        return nullptr;
    }
    SDF::Obj* new_page = FindNewPage(page_map, dest.GetExplicitDestPage());
    if (new_page == nullptr) {
        return nullptr;
    }
    SDF::Obj* raw = action->IsDict() ? Lookup(action, "D") : action;
    return PDF::PDFDoc::RebuildDestination(
        target, raw, PDF::IMPL_QEL_DestinationGetExplicitDestObj(dest.GetSDFObj()), new_page, flags,
        &names);
}

// Rebuilds the go-to destination and the go-to additional actions of an imported annotation.
void RebuildAnnotDestinations(SDF::SDFDoc& target, SDF::Obj* src_annot, SDF::Obj* new_annot,
                              const PDF::ImportPageMap& page_map, PDF::NamedDestinations& names,
                              std::uint32_t flags) {
    PDF::Annot src(src_annot);
    PDF::Annot copy(new_annot);
    if (!src.IsValid() || !copy.IsValid() || src.GetType() != copy.GetType()) {
        return;
    }
    SDF::Obj* action = Lookup(src_annot, "A");
    if (action == nullptr) {
        action = Lookup(src_annot, "Dest");
    }
    if (SDF::Obj* dest = RebuildGoto(target, action, page_map, names, flags)) {
        new_annot->Put(SDF::Name("Dest"), dest);
    }
    SDF::Obj* src_aa = Lookup(src_annot, "AA");
    SDF::Obj* new_aa = Lookup(new_annot, "AA");
    if (!SDF::ObjIsDict(src_aa) || !SDF::ObjIsDict(new_aa)) {
        return;
    }
    for (SDF::DictIterator pos = src_aa->DictBegin(); pos.HasNext(); pos.Next()) {
        SDF::Obj* dest = RebuildGoto(target, pos.Value(), page_map, names, flags);
        if (dest == nullptr) {
            return;
        }
        SDF::Obj* goto_action = new_aa->PutDict(pos.Key()->GetName());
        goto_action->PutName("S", "GoTo");
        goto_action->Put(SDF::Name("D"), dest);
    }
}

// The field node whose "Ff" a widget brings along: its actual field when that has an
// inheritable "FT", else the widget.
SDF::Obj* FlagsSourceNode(SDF::Obj* widget) {
    SDF::Obj* actual = PDF::Field(widget).GetActualField().GetSDFObj();
    if (actual == nullptr || !PDF::Field::FindInheritableFT(actual)) {
        return widget;
    }
    return actual;
}

// The on-state name that the widget's normal appearance uses besides "Off", or none.
const char* OnStateName(SDF::Obj* annot) {
    SDF::Obj* appearance = Lookup(annot, "AP");
    if (!SDF::ObjIsDict(appearance)) {
        return nullptr;
    }
    SDF::Name* name = SDF::Obj::GetOnStateName(appearance);
    return name != nullptr ? name->GetName() : nullptr;
}

// Renames the on state of a radio widget joining a field whose kids use that state name
// already: the second widget with state N gets N2, the third N3, and so on.
void DeduplicateOnState(SDF::Obj* widget_copy, SDF::Obj* clashing_field,
                        PDF::ImportStateNameCounts& state_counts) {
    const char* on_state = OnStateName(widget_copy);
    if (on_state == nullptr) {
        return;
    }
    const std::string name(on_state);
    auto count = state_counts.find(name);
    if (count == state_counts.end()) {
        std::int32_t existing = 0;
        SDF::Obj* kids = Lookup(clashing_field, "Kids");
        if (SDF::ObjIsArray(kids)) {
            for (std::uint32_t i = 0; i < kids->Size(); ++i) {
                const char* kid_state = OnStateName(kids->GetAt(i));
                if (kid_state != nullptr && name == kid_state) {
                    ++existing;
                }
            }
        }
        count = state_counts.emplace(name, existing).first;
    }
    ++count->second;
    if (count->second > 1) {
        SDF::Obj* normal = Lookup(Lookup(widget_copy, "AP"), "N");
        normal->Rename(StringRef(name.c_str()),
                       StringRef((name + std::to_string(count->second)).c_str()));
    }
}

// Whether the type and "Ff" of the field node make on-state names clash: a radio button
// with NoToggleToOff.
bool IsNoToggleToOffRadio(SDF::Obj* field_node) {
    const PDF::Field field(field_node);
    return field.GetType() == PDF::Field::e_radio_button &&
           !field.GetFlag(PDF::Field::e_toggle_to_off);
}

// Whether the source widget's field is a signature field holding a signature; its value is
// then left out of the copy.
bool IsSignedSignatureField(SDF::Obj* src_widget, PDF::Field::Type type) {
    if (type != PDF::Field::e_signature) {
        return false;
    }
    return PDF::DigitalSignatureField(PDF::Field(src_widget)).HasCryptographicSignature();
}

void MergeWidget(SDF::SDFDoc& target, SDF::Obj* new_page, SDF::Obj* src_widget,
                 SDF::Obj* widget_copy, std::uint32_t index,
                 const PageStructProcessor::ObjMap& struct_map, bool& struct_skip,
                 PDF::ImportStateNameCounts& state_counts) {
    SDF::Obj* flags_source = FlagsSourceNode(src_widget);
    std::string name;
    try {
        const UString full_name = PDF::Field(src_widget).GetFullyQualifiedName();
        name = full_name.ConvertToUtf8();
        const PDF::Field::Type type = PDF::Field(src_widget).GetType();
        const PDF::FieldTreeIterator existing = PDF::FindFieldByFullName(target, full_name);
        SDF::Obj* clashing = !existing.IsEnd() && existing.Current().GetType() != type
                                 ? existing.Current().GetActualField().GetSDFObj()
                                 : nullptr;
        bool joined = false;
        SDF::Obj* field_node =
            PDF::InteractiveFieldCreate(target, full_name, type, joined).GetSDFObj();

        const bool dedupe = clashing != nullptr && IsNoToggleToOffRadio(field_node);
        for (SDF::DictIterator pos = widget_copy->DictBegin(); pos.HasNext(); pos.Next()) {
            const std::string key = pos.Key()->GetName();
            if (key == "P") {
                field_node->Put(SDF::Name("P"), new_page);
            } else if (key == "T" || key == "Parent" || key == "Kids" || key == "V" ||
                       key == "DV" || key == "FT") {
                continue;
            } else {
                if (key == "AP" && dedupe) {
                    DeduplicateOnState(widget_copy, clashing, state_counts);
                }
                // The copy is held until the node takes it: a node that is no dictionary (the
                // form's field list, for a widget without a name) refuses it.
                field_node->PutCopy(key.c_str(), *pos.Value());
            }
        }
        static const char* const kFlags[] = {"Ff"};
        if (clashing == nullptr ||
            (type != PDF::Field::e_check_box && type != PDF::Field::e_radio_button)) {
            PDF::PDFDoc::ImportFieldValue(kFlags, 1, flags_source, field_node, target);
        }
        // A signed signature field arrives unsigned: its value stays in the source only.
        const bool signed_field = IsSignedSignatureField(src_widget, type);
        static const char* const kValues[] = {"V", "DV", "Opt", "MaxLen"};
        static const char* const kUnsignedValues[] = {"DV", "Opt", "MaxLen"};
        if (signed_field) {
            PDF::PDFDoc::ImportFieldValue(kUnsignedValues, 3, src_widget, field_node, target);
        } else {
            PDF::PDFDoc::ImportFieldValue(kValues, 4, src_widget, field_node, target);
        }
        SDF::Obj* parent = Lookup(src_widget, "Parent");
        if (SDF::ObjIsDict(parent)) {
            static const char* const kParentValues[] = {"V", "DV"};
            if (signed_field) {
                PDF::PDFDoc::ImportFieldValue(kParentValues + 1, 1, parent, field_node, target);
            } else {
                PDF::PDFDoc::ImportFieldValue(kParentValues, 2, parent, field_node, target);
            }
        }
        for (const char* key : {"DA", "Q"}) {
            if (SDF::Obj* value = Inherited(src_widget, key)) {
                field_node->Put(SDF::Name(key), target.ImportObj(value));
            }
        }
        Lookup(new_page, "Annots")->Replace(index, field_node);
        PDF::TryIfNotSkipAndSetSkipOnCatch(struct_skip, [&] {
            PageStructProcessor::FixAnnotObjRef(struct_map, widget_copy, field_node);
        });
    } catch (const Common::Exception& e) {
        const std::string message =
            "ImportPage(): The following field could not be created: " + name + "\n\n" + e.what();
        Common::ReportWarning("false", 0, "PDF/PDFDoc", "ImportPage", message.c_str());
    } catch (...) {
        const std::string message =
            "ImportPage(): The following field could not be created: " + name;
        Common::ReportWarning("false", 0, "PDF/PDFDoc", "ImportPage", message.c_str());
    }
}

}  // namespace

namespace PDF {

void PDFDoc::ImportFieldValue(const char* const* keys, std::uint32_t key_count, SDF::Obj* source,
                              SDF::Obj* target_node, SDF::SDFDoc& target) {
    for (std::uint32_t k = 0; k < key_count; ++k) {
        SDF::Obj* value = Inherited(source, keys[k]);
        if (value == nullptr) {
            continue;
        }
        SDF::Obj* copy = target.ImportObj(value);
        const SDF::Name key(keys[k]);
        std::set<const SDF::Obj*> passed;
        for (SDF::Obj* node = target_node; SDF::ObjIsDict(node) && passed.insert(node).second;
             node = Lookup(node, "Parent")) {
            if (node->HasKey("T")) {
                node->Put(key, copy);
                break;
            }
            node->Erase(key);
        }
    }
}

SDF::Obj* PDFDoc::RebuildDestination(SDF::SDFDoc& target, SDF::Obj* raw_dest,
                                     SDF::Obj* explicit_dest, SDF::Obj* new_page,
                                     std::uint32_t flags, NamedDestinations* names) {
    SDF::Obj* array = target.CreateIndirectArray();
    array->PushBack(new_page);
    for (std::uint32_t i = 1; i < explicit_dest->Size(); ++i) {
        SDF::Obj* element = explicit_dest->GetAt(i);
        if (element != nullptr && (element->IsNumber() || element->IsName() || element->IsNull())) {
            array->PushBack(element->GetDirectObj(true)->Clone());
        }
    }
    const bool named = raw_dest != nullptr &&
                       ((raw_dest->IsName() && (flags & PDF::PDFDoc::e_keep_dest_names) != 0) ||
                        raw_dest->IsString());
    if (!named) {
        return array;
    }
    // A name that the target already gives to a destination on another page came with a
    // document imported before (two documents that share names, or one document merged twice):
    // taking it over would send that document's links and bookmarks here, so this destination
    // stays explicit.
    SDF::Obj* existing = names != nullptr ? names->ResolveInTarget(target, raw_dest)
                                          : Destination::ResolveNamedIn(target, raw_dest);
    if (existing != nullptr && Destination(existing).GetExplicitDestPage() != new_page) {
        return array;
    }
    SDF::Obj* key = raw_dest->IsName()
                        ? target.AddObj(new SDF::Name(raw_dest->GetName()))
                        : target.AddObj(new SDF::Str(raw_dest->GetBuffer(), raw_dest->Size()));
    if (names != nullptr) {
        names->RegisterInTarget(target, key, array);
    } else {
        AddNamedDest(*target.GetRoot(), key, array);
    }
    return key;
}

}  // namespace PDF

void IMPL_QEL_PDFDocFixAnnots(SDF::SDFDoc& target, SDF::Obj* new_page, SDF::Obj* src_page,
                              const PDF::ImportPageMap* page_map, PDF::NamedDestinations* names,
                              std::uint32_t flags, const PageStructProcessor::ObjMap& struct_map,
                              bool& struct_skip, PDF::ImportStateNameCounts& state_counts) {
    PDF::Page page(new_page);
    PDF::Page source(src_page);
    for (std::uint32_t i = 0; i < page.GetNumAnnots(); ++i) {
        PDF::Annot annot(page.GetAnnot(i));
        if (!annot.IsValid()) {
            continue;
        }
        const std::int32_t type = annot.GetType();
        if (type == PDF::Annot::e_widget) {
            SDF::Obj* src_widget = source.GetAnnot(i);
            if (!PDF::Annot(src_widget).IsValid()) {
                continue;
            }
            MergeWidget(target, new_page, src_widget, annot.GetSDFObj(), i, struct_map, struct_skip,
                        state_counts);
            if (page_map != nullptr) {
                RebuildAnnotDestinations(target, src_widget, page.GetAnnot(i), *page_map, *names,
                                         flags);
            }
        } else if ((type == PDF::Annot::e_link || type == PDF::Annot::e_screen) &&
                   page_map != nullptr) {
            RebuildAnnotDestinations(target, source.GetAnnot(i), annot.GetSDFObj(), *page_map,
                                     *names, flags);
        }
    }
}

}  // namespace qel
