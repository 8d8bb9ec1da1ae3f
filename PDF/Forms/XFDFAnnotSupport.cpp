#include "PDF/Forms/XFDFAnnotSupport.h"

#include <cmath>
#include <cstring>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "Filters/FilterReader.h"
#include "Filters/FlateEncode.h"
#include "PDF/Annots/ImageDataAppearance.h"
#include "PDF/Annots/RefreshOptions.h"
#include "PDF/Forms/FieldTreeIterator.h"
#include "PDF/Forms/PDFDocFDF.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/Rect.h"
#include "PDF/Struct/StructTreeImport.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/ObjCompare.h"
#include "SDF/SDFLinarDoc.h"
#include "SDF/XRefTable.h"

namespace qel {
namespace PDF {

namespace {

// The tolerance of numbers when an appearance is compared with the one it would replace.
constexpr double kAppearanceTolerance = 0.006;
constexpr std::uint32_t kReadBlock = 2048;
constexpr std::uint32_t kFlateBufferSize = 4096;
// The mark of an /AP built from a record's image data.
constexpr const char* kFromImageKey = "__qelFromImage";
// The largest difference score a referenced annotation may have from the record when the new
// annotation has no appearance of its own.
constexpr std::int32_t kLooseScoreBound = 2;

// The decoded data of every usable stream of the array, one after another, with a line feed
// between two streams so that their operators stay apart (a page's content streams divide only
// at token boundaries).
std::string JoinDecodedStreams(SDF::Obj* streams) {
    std::string data;
    bool first = true;
    for (std::uint32_t i = 0; i < streams->Size(); ++i) {
        SDF::Obj* stream = streams->GetAt(i);
        if (!SDF::ObjIsStream(stream)) {
            continue;
        }
        if (!first) {
            data.push_back('\n');
        }
        first = false;
        std::unique_ptr<Filters::Filter> decoded = stream->GetDecodedStream();
        Filters::FilterReader reader(decoded.get());
        char buffer[kReadBlock];
        for (std::uint32_t count = reader.Read(buffer, kReadBlock); count > 0;
             count = reader.Read(buffer, kReadBlock)) {
            data.append(buffer, count);
        }
    }
    return data;
}

// The indirect object that is `obj` (or holds it as its value); none for a direct object inside
// a container.
SDF::Indirect* AsIndirect(SDF::Obj* obj) {
    SDF::Indirect* owner = obj != nullptr ? obj->GetIndirectObj() : nullptr;
    if (owner == nullptr || (owner != obj && owner->GetDirectObj(false) != obj)) {
        return nullptr;
    }
    return owner;
}

bool IsWidgetRecord(SDF::Obj* record) {
    SDF::Obj* subtype = record->FindObj(SDF::Name("Subtype"));
    return SDF::ObjIsName(subtype) && std::strcmp(subtype->GetName(), "Widget") == 0;
}

// The whole number `obj` holds, when it is a number within [low, high].
bool WholeNumber(SDF::Obj* obj, double low, double high, double& value) {
    if (!SDF::ObjIsNumber(obj)) {
        return false;
    }
    value = obj->GetNumber();
    return value >= low && value <= high && value == std::floor(value);
}

// The dictionary of `doc` an appearance-reference record names: its "ObjNum" an entry of the
// table above 0 that is in use, its generation the low 16 bits of "GenNum". None otherwise.
SDF::Obj* ReferencedDict(SDF::SDFDoc& doc, SDF::Obj* ref) {
    double number = 0;
    double generation = 0;
    const double table_size = doc.GetXRef().GetSize();
    if (!WholeNumber(ref->FindObj(SDF::Name("ObjNum")), 1, table_size - 1, number) ||
        !WholeNumber(ref->FindObj(SDF::Name("GenNum")), -9007199254740992.0, 9007199254740992.0,
                     generation)) {
        return nullptr;
    }
    SDF::Indirect* entry = doc.GetEntryOrNull(static_cast<std::uint32_t>(number));
    if (entry == nullptr || entry->IsFree() ||
        entry->GetGenNum() != (static_cast<std::int64_t>(generation) & 0xFFFF) ||
        !SDF::ObjIsDict(entry)) {
        return nullptr;
    }
    return entry;
}

Annot::AppearanceKind KindOf(SDF::Obj* ref) {
    const std::string state = ObjToStdString(ref->FindObj(SDF::Name("AnnotState")));
    if (state == "Down") {
        return Annot::e_down;
    }
    return state == "Rollover" ? Annot::e_rollover : Annot::e_normal;
}

// Makes `annot`'s appearance of the kind and state the very stream `source` has there, unless
// `annot` has a deeply equal one already.
void ShareAppearance(SDF::Obj* source, SDF::Obj* annot, Annot::AppearanceKind kind,
                     const char* state) {
    SDF::Obj* stream = Annot(source).GetAppearance(kind, state);
    SDF::Indirect* shared = SDF::ObjIsStream(stream) ? AsIndirect(stream) : nullptr;
    if (shared == nullptr) {
        return;
    }
    const Annot target(annot);
    SDF::Obj* current = target.GetAppearance(kind, state);
    SDF::ObjCompareOptions options(kAppearanceTolerance);
    if (current != nullptr && current->IsEqualDeep(stream, true, options)) {
        return;
    }
    target.SetAppearance(shared, kind, state);
}

// The index of the entry of `annots` that is `annot`, or kNotFound.
std::uint32_t IndexOf(SDF::Obj* annots, SDF::Obj* annot) {
    for (std::uint32_t i = 0; i < annots->Size(); ++i) {
        if (annots->GetAt(i)->IsEqual(annot)) {
            return i;
        }
    }
    return SDF::Obj::kNotFound;
}

// Whether an entry of `annots` other than `except` names `popup` as its /Popup.
bool IsPopupOfAnother(SDF::Obj* annots, SDF::Obj* popup, SDF::Obj* except) {
    for (std::uint32_t i = 0; i < annots->Size(); ++i) {
        SDF::Obj* entry = annots->GetAt(i);
        if (!SDF::ObjIsDict(entry) || entry->IsEqual(except)) {
            continue;
        }
        SDF::Obj* other_popup = entry->FindObj(SDF::Name("Popup"));
        if (other_popup != nullptr && other_popup->IsEqual(popup)) {
            return true;
        }
    }
    return false;
}

// Puts the popup of the new annotation into the page's annotations: in the place of the old
// annotation's popup when that stands there and no other annotation of the page uses it, else
// after the index (appended without an old annotation). A direct popup becomes an indirect
// object first.
void PlacePopup(SDF::SDFDoc& doc, SDF::Obj* annot, SDF::Obj* old_annot, std::uint32_t index,
                SDF::Obj* annots) {
    SDF::Obj* popup = annot->FindObj(SDF::Name("Popup"));
    if (!SDF::ObjIsDict(popup) || popup->IsEqual(annot)) {
        return;
    }
    SDF::Indirect* entry = AsIndirect(popup);
    if (entry == nullptr || entry->GetDoc() != &doc) {
        entry = doc.AddObj(popup->Clone());
        annot->Put(SDF::Name("Popup"), entry);
    }
    SDF::Obj* old_popup = old_annot != nullptr ? old_annot->FindObj(SDF::Name("Popup")) : nullptr;
    std::uint32_t old_index = SDF::Obj::kNotFound;
    if (SDF::ObjIsDict(old_popup) && !old_popup->IsEqual(old_annot) &&
        !IsPopupOfAnother(annots, old_popup, old_annot)) {
        old_index = IndexOf(annots, old_popup);
    }
    if (old_index != SDF::Obj::kNotFound) {
        annots->Replace(old_index, entry);
    } else if (old_annot != nullptr) {
        annots->Insert(index + 1, entry);
    } else {
        annots->PushBack(entry);
    }
    entry->PutName("Type", "Annot");
    entry->Erase(SDF::Name("Page"));
    entry->Put(SDF::Name("Parent"), annot);
}

// After `old_annot` gave its place in `annots` to `annot`: when `annot` brought no popup, the
// old annotation's popup on the page becomes the new one's, unless another annotation uses it;
// left as it was, its parent would be the replaced annotation, whose text a viewer would open.
void AdoptReplacedPopup(SDF::Obj* annots, SDF::Obj* old_annot, SDF::Obj* annot) {
    if (SDF::ObjIsDict(annot->FindObj(SDF::Name("Popup")))) {
        return;
    }
    SDF::Obj* old_popup = old_annot->FindObj(SDF::Name("Popup"));
    if (!SDF::ObjIsDict(old_popup) || old_popup->IsEqual(old_annot) ||
        IsPopupOfAnother(annots, old_popup, annot) ||
        IndexOf(annots, old_popup) == SDF::Obj::kNotFound) {
        return;
    }
    annot->Put(SDF::Name("Popup"), old_popup);
    old_popup->Put(SDF::Name("Parent"), annot);
}

// Applies one appearance-reference record (without "FileName") to `annot`.
void ApplyAppearanceRef(SDF::SDFDoc& doc, SDF::Obj* annot, SDF::Obj* record, SDF::Obj* ref,
                        const AnnotationContextBase& context, std::int32_t bound) {
    SDF::Obj* target = ReferencedDict(doc, ref);
    if (target == nullptr || (target->FindObj(SDF::Name("AP")) != nullptr &&
                              context.GetNumAnnotationDifferences(target, record) > bound)) {
        return;
    }
    const Annot::AppearanceKind kind = KindOf(ref);
    const std::string state = ObjToStdString(ref->FindObj(SDF::Name("AppearanceState")));
    const char* state_name = state.empty() ? nullptr : state.c_str();
    SDF::Obj* type = target->FindObj(SDF::Name("Type"));
    if (SDF::ObjIsName(type) && std::strcmp(type->GetName(), "Page") == 0) {
        AppearanceFromPage(target, annot, kind, state_name, doc);
    } else if (Annot(target).GetType() != Annot::e_unknown) {
        ShareAppearance(target, annot, kind, state_name);
    }
}

}  // namespace

SDF::Obj* ApplyXFDFAnnotation(SDF::SDFDoc& doc, SDF::Obj* record, SDF::Obj* annots,
                              std::int32_t index, SDF::Obj* page, const ModifyAnnotOptions& options,
                              AnnotPageCollector* collector, const AnnotationContextBase& context) {
    if (!SDF::ObjIsDict(record)) {
        return nullptr;
    }
    if (!SDF::ObjIsArray(annots)) {
        annots = SDF::ObjIsDict(page) ? page->FindObj(SDF::Name("Annots")) : nullptr;
    }
    if (!SDF::ObjIsArray(annots) && !SDF::ObjIsDict(page)) {
        // Nowhere to put the annotation.
        return nullptr;
    }
    SDF::Obj* old_annot = nullptr;
    if (SDF::ObjIsArray(annots) && index >= 0 &&
        static_cast<std::uint32_t>(index) < annots->Size()) {
        SDF::Obj* entry = annots->GetAt(static_cast<std::uint32_t>(index));
        old_annot = SDF::ObjIsDict(entry) ? entry : nullptr;
    }
    const bool overridden = options.m_in_add || options.m_in_modify || options.m_in_delete;
    if (old_annot != nullptr && !overridden &&
        context.GetNumAnnotationDifferences(old_annot, record) == 0) {
        return nullptr;
    }

    SDF::Indirect* annot = doc.ImportObj(record);
    // The record's page number is the reader's; the annotation names its page by /P.
    annot->Erase(SDF::Name("Page"));
    if (SDF::Indirect* page_ref = AsIndirect(page)) {
        annot->Put(SDF::Name("P"), page_ref);
    }
    // Linked once it is the document's, so that its element can refer to it.
    Struct::LinkAnnotByStructNodeID(doc, annot);
    context.FindOrAddFontInDR(annot, doc);
    // The appearance from image data comes first, so that the references below see its mark
    // (and take it away again).
    if (annot->HasKey("imagedata")) {
        IMPL_QEL_FDFDocPutAP(doc, annot);
        SDF::Obj* ap = annot->FindObj(SDF::Name("AP"));
        if (SDF::ObjIsDict(ap)) {
            ap->PutBool(kFromImageKey, true);
        }
    }
    ApplyAppearanceRefs(doc, annot, record, context);
    FieldValueTexts no_values;
    UpdateFieldsAndRefreshWidgetAPEntry(doc, annot, no_values, true);
    if (old_annot != nullptr && IsWidgetRecord(record)) {
        RemoveAcroformReferences(Field(old_annot));
    }

    if (!SDF::ObjIsArray(annots)) {
        annots = page->PutArray("Annots");
    }
    PlacePopup(doc, annot, old_annot, static_cast<std::uint32_t>(index), annots);
    if (old_annot != nullptr) {
        if (options.mp_replaced_rects != nullptr) {
            options.mp_replaced_rects->push_back({Annot(old_annot).GetRect(), options.m_rect_page});
        }
        annots->Replace(static_cast<std::uint32_t>(index), annot);
        AdoptReplacedPopup(annots, old_annot, annot);
    } else {
        annots->PushBack(annot);
    }
    // An appearance the record brought (image data, references, a widget's field) stays.
    if (options.m_refresh_appearance && annot->FindObj(SDF::Name("AP")) == nullptr) {
        RefreshOptions defaults;
        Annot(annot).RefreshAppearance(
            options.mp_refresh_options != nullptr ? *options.mp_refresh_options : defaults);
    }
    if (collector != nullptr) {
        RecordAnnotPage(*collector, annot);
    }
    return annot;
}

void ApplyAppearanceRefs(SDF::SDFDoc& doc, SDF::Obj* annot, SDF::Obj* record,
                         const AnnotationContextBase& context) {
    if (!SDF::ObjIsDict(annot) || !SDF::ObjIsDict(record)) {
        return;
    }
    std::int32_t bound = kLooseScoreBound;
    if (SDF::Obj* ap = annot->FindObj(SDF::Name("AP"))) {
        if (!SDF::ObjIsDict(ap) || !ap->HasKey(kFromImageKey)) {
            return;
        }
        ap->Erase(SDF::Name(kFromImageKey));
        bound = 0;
    }
    SDF::Obj* refs = record->FindObj(SDF::Name("Aprefs"));
    if (!SDF::ObjIsArray(refs)) {
        return;
    }
    for (std::uint32_t i = 0; i < refs->Size(); ++i) {
        SDF::Obj* ref = refs->GetAt(i);
        if (!SDF::ObjIsDict(ref) || ref->HasKey("FileName")) {
            continue;
        }
        // A reference whose object cannot be read (content in an unknown filter, say) is passed
        // over like any other unusable one; the annotation changes only once it succeeds.
        try {
            ApplyAppearanceRef(doc, annot, record, ref, context, bound);
        } catch (const Common::Exception&) {
        }
    }
}

void AppearanceFromPage(SDF::Obj* page, SDF::Obj* annot, Annot::AppearanceKind kind,
                        const char* state, SDF::SDFDoc& doc) {
    if (!SDF::ObjIsDict(page)) {
        return;
    }
    SDF::Obj* contents = page->FindObj(SDF::Name("Contents"));
    RefCountedPtr<SDF::SDFDoc> temp(new SDF::SDFDoc());
    SDF::Obj* form = nullptr;
    if (SDF::ObjIsStream(contents)) {
        form = temp->ImportObj(contents);
    } else if (SDF::ObjIsArray(contents)) {
        const std::string data = JoinDecodedStreams(contents);
        form = temp->CreateIndirectStream(
            reinterpret_cast<const std::uint8_t*>(data.data()), data.size(),
            std::make_unique<Filters::FlateEncode>(
                nullptr, Filters::FlateEncode::GetDefaultCompressionLevel(), kFlateBufferSize));
    } else {
        return;
    }
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    Page(page).GetVisibleBox().Get(x1, y1, x2, y2);
    Annot::AddDefaultApp(form, Rect(x1, y1, x2, y2));
    if (SDF::Obj* resources = page->FindObj(SDF::Name("Resources"))) {
        form->Put(SDF::Name("Resources"), temp->ImportObj(resources));
    }
    const Annot target(annot);
    SDF::Obj* current = target.GetAppearance(kind, state);
    SDF::ObjCompareOptions options(kAppearanceTolerance);
    if (current != nullptr && current->IsEqualDeep(form, true, options)) {
        return;
    }
    target.SetAppearance(doc.ImportObj(form), kind, state);
}

void RecordAnnotPage(AnnotPageCollector& collector, SDF::Obj* annot) {
    AnnotPage record;
    record.annot = annot;
    SDF::Obj* page = SDF::ObjIsDict(annot) ? annot->FindObj(SDF::Name("P")) : nullptr;
    if (SDF::ObjIsDict(page) && page->GetDoc() != nullptr) {
        std::int32_t number = 0;
        if (PDFDoc::LookupPage(*page->GetDoc(), page, number)) {
            record.page_number = number;
        }
    }
    collector.PushBack(record);
}

RefCountedPtr<SDF::SDFDoc> CreateFDFDocument() {
    RefCountedPtr<SDF::SDFDoc> doc(new SDF::SDFLinarDoc());
    SDF::Obj* trailer = doc->GetTrailer();
    SDF::Obj* info = trailer->FindObj(SDF::Name("Info"));
    if (SDF::ObjIsDict(info)) {
        for (const char* key : {"CreationDate", "ModDate", "Producer"}) {
            info->Erase(SDF::Name(key));
        }
    }
    trailer->Erase(SDF::Name("Info"));
    SDF::Indirect* root = doc->AddObj(new SDF::Dict());
    root->PutDict("FDF");
    trailer->Put(SDF::Name("Root"), root);
    return doc;
}

void RemoveAnnotFromPage(SDF::Obj* page, SDF::Obj* annot) {
    if (annot == nullptr || !SDF::ObjIsDict(page)) {
        return;
    }
    SDF::Obj* annots = page->FindObj(SDF::Name("Annots"));
    if (!SDF::ObjIsArray(annots)) {
        return;
    }
    const bool annot_is_dict = SDF::ObjIsDict(annot);
    SDF::Obj* popup = annot_is_dict ? annot->FindObj(SDF::Name("Popup")) : nullptr;
    std::uint32_t found = SDF::Obj::kNotFound;
    for (std::uint32_t i = 0; i < annots->Size(); ++i) {
        SDF::Obj* entry = annots->GetAt(i);
        if (found == SDF::Obj::kNotFound && entry->IsEqual(annot)) {
            found = i;
            if (annot_is_dict) {
                annot->Erase(SDF::Name("P"));
                annot->Erase(SDF::Name("Rotate"));
            }
            continue;
        }
        // A popup that another annotation of the page also names stays.
        if (popup != nullptr && SDF::ObjIsDict(entry)) {
            SDF::Obj* other_popup = entry->FindObj(SDF::Name("Popup"));
            if (other_popup != nullptr && other_popup->IsEqual(popup)) {
                popup = nullptr;
            }
        }
    }
    if (found != SDF::Obj::kNotFound) {
        annots->EraseAt(found);
    }
    // The popup's own removal goes no deeper: it is removed only when it has no popup itself.
    if (SDF::ObjIsDict(popup) && popup->FindObj(SDF::Name("Popup")) == nullptr) {
        RemoveAnnotFromPage(page, popup);
    }
}

std::string ObjToStdString(const SDF::Obj* obj) {
    if (SDF::ObjIsString(obj)) {
        UString text;
        obj->GetAsPDFText(text);
        return text.ConvertToUtf8();
    }
    if (SDF::ObjIsName(obj)) {
        return obj->GetName();
    }
    return std::string();
}

}  // namespace PDF
}  // namespace qel
