/*
 * Edits annotations, their pages and their appearances directly through the underlying
 * dictionaries. A new appearance is built in a temporary document and imported into the target
 * only when it differs from the current one. The removal and page lookup helpers work on the same
 * annotation dictionaries and tolerate missing or mistyped entries, by returning early or
 * recording page 0.
 */
#include "PDF/XFDFAnnotSupport.h"

#include "Common/UString.h"
#include "Filters/FilterReader.h"
#include "Filters/FlateEncode.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/Rect.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/ObjCompare.h"
#include "SDF/SDFLinarDoc.h"

namespace qel {
namespace PDF {

namespace {

// The tolerance of numbers when an appearance is compared with the one it would replace.
constexpr double kAppearanceTolerance = 0.006;
constexpr std::uint32_t kReadBlock = 2048;
constexpr std::uint32_t kFlateBufferSize = 4096;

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
        // A flag rather than a test for empty data, so an empty first stream is still followed by
        // its line feed.
        if (!first) {
            data.push_back('\n');
        }
        first = false;
        std::unique_ptr<Filters::Filter> decoded = stream->GetDecodedStream();
        // The reader is given a raw pointer, so the filter must outlive it; the order of the two
        // declarations sees to that.
        Filters::FilterReader reader(decoded.get());
        char buffer[kReadBlock];
        for (std::uint32_t count = reader.Read(buffer, kReadBlock); count > 0;
             count = reader.Read(buffer, kReadBlock)) {
            data.append(buffer, count);
        }
    }
    return data;
}

}  // namespace

void AppearanceFromPage(SDF::Obj* page, SDF::Obj* annot, Annot::AppearanceKind kind,
                        const char* state, SDF::SDFDoc& doc) {
    if (!SDF::ObjIsDict(page)) {
        return;
    }
    SDF::Obj* contents = page->FindObj(SDF::Name("Contents"));
    // Owns the form while it is built and compared, so that nothing reaches `doc` before the
    // comparison has decided.
    RefCountedPtr<SDF::SDFDoc> temp(new SDF::SDFDoc());
    SDF::Obj* form = nullptr;
    if (SDF::ObjIsStream(contents)) {
        // A copy, so the entries added below do not land in the page's own content stream.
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
    Annot::AddDefaultApp(form, x1, y1, x2, y2);
    if (SDF::Obj* resources = page->FindObj(SDF::Name("Resources"))) {
        form->Put(SDF::Name("Resources"), temp->ImportObj(resources));
    }
    const Annot target(annot);
    SDF::Obj* current = target.GetAppearance(kind, state);
    SDF::ObjCompareOptions options(kAppearanceTolerance);
    // With the tolerance, 10.005 in one form matches 10 in the other. Stopping here keeps a
    // matching appearance from being replaced and another copy from being added to `doc`.
    if (current != nullptr && current->IsEqualDeep(form, true, options)) {
        return;
    }
    // The form belongs to the temporary document, which is released on return, so the annotation
    // has to be given an imported copy.
    target.SetAppearanceForState(doc.ImportObj(form), kind, state);
}

void RecordAnnotPage(AnnotPageCollector& collector, SDF::Obj* annot) {
    AnnotPage record;
    record.annot = annot;
    SDF::Obj* page = SDF::ObjIsDict(annot) ? annot->FindObj(SDF::Name("P")) : nullptr;
    if (SDF::ObjIsDict(page) && page->GetDoc() != nullptr) {
        std::int32_t number = 0;
        // The number is stored only on success, so a failed lookup leaves the record at page 0.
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
    // Runs to the end even after the match, because a later entry may share the popup. With A, P
    // and B listed, and A and B both naming P, removing A finds index 0, then B clears `popup`,
    // and P stays.
    for (std::uint32_t i = 0; i < annots->Size(); ++i) {
        SDF::Obj* entry = annots->GetAt(i);
        // Only the first match is taken; a second listing of the annotation falls through to the
        // popup test.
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
        // Left until the loop is over so that indices do not shift under it.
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
        // Decodes the string as PDF text first, so its stored encoding does not reach the caller.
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
