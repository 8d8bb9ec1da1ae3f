/*
 * Gives the rest of the library its view of a document, with most calls passed straight to the
 * DocImpl it owns. What is decided here is small: which catalog counts as the root during a
 * download, who owns a security handler, and how the shared replacement font is kept valid. The
 * functions that create objects hold each new value in an UnplacedObj until the table has taken
 * it, then release it, so that a failure in between does not leak it.
 */
#include "SDF/SDFDoc.h"

#include <memory>
#include <mutex>
#include <utility>

#include "Common/Exception.h"
#include "SDF/Array.h"
#include "SDF/ContainerPlacement.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/SecurityHandler.h"
#include "SDF/Str.h"

namespace qel {
namespace SDF {

namespace {

// The private "Font" dictionary, made when it is missing.
Obj* PrivateFonts(DocImpl& doc) {
    Dict& private_dict = doc.GetPrivateDict();
    Obj* fonts = private_dict.FindObj(Name(e_Font));
    if (fonts == nullptr) {
        fonts = private_dict.PutDictForKeyId(e_Font);
    }
    return fonts;
}

}  // namespace

SDFDoc::SDFDoc() : m_impl(std::make_unique<DocImpl>(*this)) {}

// Defined here, where DocImpl is a complete type, as deleting it through its smart pointer
// requires.
SDFDoc::~SDFDoc() = default;

XRefTable& SDFDoc::GetXRef() const {
    return m_impl->GetXRef();
}

Indirect* SDFDoc::GetEntryOrNull(std::uint32_t obj_num) const {
    XRefTable& table = m_impl->GetXRef();
    // Numbers at or beyond the table's size read as null: with a size of 10, entry 9 is looked up
    // and 10 is not. A slot within the table may be null as well, so callers must test the result
    // either way.
    return obj_num < table.GetSize() ? table.GetEntry(obj_num) : nullptr;
}

Obj* SDFDoc::GetTrailer() const {
    // Two levels can be missing: the slot itself, or the entry in it. Both give a null trailer.
    Indirect** trailer = m_impl->GetTrailerEntry();
    return trailer != nullptr && *trailer != nullptr ? (*trailer)->GetRefObj() : nullptr;
}

Obj* SDFDoc::GetRoot() const {
    // The download's catalog stands in only while the download is incomplete and that catalog is
    // present; otherwise the ordinary root is used.
    if (m_impl->IsDownloadIncomplete() && m_impl->GetDownloadCatalog() != nullptr) {
        return m_impl->GetDownloadCatalog();
    }
    return m_impl->GetRoot();
}

Indirect* SDFDoc::AddObj(Obj* obj) {
    return m_impl->AddObj(obj);
}

void SDFDoc::Swap(std::uint32_t first, std::uint32_t second) {
    m_impl->Swap(first, second);
}

void SDFDoc::AssocObjWithEntry(Indirect& entry, Obj* obj) {
    m_impl->AssocObjWithEntry(entry, obj);
}

void SDFDoc::UnloadUnchangedObjects(const std::vector<bool>* keep) {
    m_impl->UnloadUnchangedObjects(keep);
}

std::vector<bool> SDFDoc::LoadedObjects() const {
    return m_impl->LoadedObjects();
}

void SDFDoc::ClearAllMarks() {
    m_impl->ClearAllMarks();
}

bool SDFDoc::HasRepairedXRef() const {
    return m_impl->HasRepairedXRef();
}

bool SDFDoc::IsProgressiveDownload() const {
    return m_impl->IsProgressiveDownload();
}

void SDFDoc::MarkDownloadNamesDone() {
    m_impl->MarkDownloadNamesDone();
}

Obj* SDFDoc::GetDownloadDests() const {
    return m_impl->GetDownloadDests();
}

void SDFDoc::MarkDownloadComplete() {
    m_impl->MarkDownloadComplete();
}

bool SDFDoc::IsDownloadIncomplete() const {
    return m_impl->IsDownloadIncomplete();
}

void SDFDoc::SetDownloadMissingPages(std::map<std::uint32_t, std::int32_t> pages) {
    m_impl->SetDownloadMissingPages(std::move(pages));
}

std::int32_t SDFDoc::GetDownloadMissingPage(std::uint32_t obj_num) const {
    return m_impl->GetDownloadMissingPage(obj_num);
}

bool SDFDoc::IsPageDataAvailable(std::uint32_t obj_num) const {
    // A lookup result of 0 means that nothing is missing; any other value, negative ones included,
    // makes the page's data unavailable.
    return m_impl->GetDownloadMissingPage(obj_num) == 0;
}

Filters::Filter* SDFDoc::GetInputFilter() const {
    return m_impl->GetInputFilter();
}

const UString& SDFDoc::GetFilePath() const {
    return m_impl->GetFilePath();
}

void SDFDoc::SetFilePath(const UString& path) {
    m_impl->SetFilePath(path);
}

SecurityHandler* SDFDoc::GetSecurityHandler() const {
    return m_impl->GetSecurityHandler();
}

// Takes ownership of the handler. Null is passed on as it is, without a modified mark. Setting the
// installed handler again changes nothing, its modified mark included.
void SDFDoc::SetSecurityHandler(std::unique_ptr<SecurityHandler> handler) {
    if (handler != nullptr && handler.get() == m_impl->GetSecurityHandler()) {
        // The document owns it already: replaced by itself, it would be deleted while installed.
        handler.release();
        return;
    }
    // A handler the caller sets writes a new encryption dictionary at the next save.
    if (handler != nullptr) {
        // Marked before the move, after which `handler` is empty.
        handler->SetModified(true);
    }
    m_impl->SetSecurityHandler(std::move(handler));
}

bool SDFDoc::InitSecurityHandler(void* custom_data, bool standard_only) {
    return m_impl->InitSecurityHandler(custom_data, standard_only);
}

bool SDFDoc::InitStdSecurityHandler(const UString& password) {
    return m_impl->InitStdSecurityHandler(password);
}

bool SDFDoc::InitStdSecurityHandler(const char* password, std::int32_t length) {
    return m_impl->InitStdSecurityHandler(password, length);
}

bool SDFDoc::IsSecurityInitialized() const {
    return m_impl->IsSecurityInitialized();
}

void SDFDoc::InitXFAData() {
    m_impl->InitXFAData();
}

PendingFieldValues& SDFDoc::GetPendingFieldValues() {
    return m_impl->GetPendingFieldValues();
}

DocScriptState& SDFDoc::GetScriptState() {
    return m_impl->GetScriptState();
}

std::vector<Obj*> SDFDoc::ImportObjHelper(const std::vector<Obj*>& list,
                                          ImportObjClonerBase& cloner, const SDFDoc* src_doc) {
    return m_impl->ImportObjHelper(list, cloner, src_doc);
}

std::vector<Obj*> SDFDoc::ImportObjs(const std::vector<Obj*>& list, const ObjSet* skip_set) {
    return m_impl->ImportObjs(list, skip_set);
}

void SDFDoc::VisitAllObjects(ObjVisitor& visitor) {
    m_impl->VisitAllObjects(visitor);
}

void SDFDoc::AddPNGCompressImage(Obj& stream) {
    // The stream is registered by object number, not by pointer.
    m_impl->AddPNGCompressImage(stream.GetObjNum());
}

void SDFDoc::FinalizeFonts() {
    m_impl->FinalizeFonts();
}

void SDFDoc::DropCachedResource(Obj& obj) {
    // This is the mutex that guards the handle lists of the document's resources. It is recursive,
    // so a handle let go while the cache entry is removed can lock it again on this thread.
    const std::lock_guard<std::recursive_mutex> lock(m_impl->GetResourceMutex());
    m_impl->RemoveCachedResource(obj);
}

void SDFDoc::SetHeaderText(StringRef text) {
    m_impl->SetHeaderText(text);
}

Obj* SDFDoc::PrepareMetadataForSave() {
    return m_impl->PrepareMetadataForSave();
}

void SDFDoc::SnapshotSecurityHandler() {
    m_impl->SnapshotSecurityHandler();
}

// Brings the save state in line with sections just written: the last section's offset becomes the
// previous offset, and the base goes back to 0. The three fields are set together, so that none of
// them keeps a value from before.
void SDFDoc::RecordWrittenSections(bool uses_xref_streams, std::uint64_t last_section_offset) {
    DocSaveState& state = m_impl->GetSaveState();
    state.m_uses_xref_streams = uses_xref_streams;
    state.m_xref.m_prev_offset = last_section_offset;
    state.m_xref.m_base = 0;
}

Indirect& SDFDoc::GetDummyPage() {
    return m_impl->GetDummyPage();
}

std::mutex& SDFDoc::GetPageCacheMutex() {
    return m_impl->GetPageCacheMutex();
}

// Returns the owning pointer by reference, so a caller can install or reset the cache through it.
// No lock is taken here; GetPageCacheMutex hands out the mutex separately.
std::unique_ptr<SDFDoc::PageCache>& SDFDoc::GetPageCache() {
    return m_impl->GetPageCache();
}

std::unique_ptr<SDFDoc::PageCache>& SDFDoc::GetAppendPlace() {
    return m_impl->GetAppendPlace();
}

std::mutex& SDFDoc::GetGlyphBoxCacheMutex() {
    return m_impl->GetGlyphBoxCacheMutex();
}

std::unique_ptr<SDFDoc::GlyphBoxCache>& SDFDoc::GetGlyphBoxCache() {
    return m_impl->GetGlyphBoxCache();
}

std::set<const Obj*>& SDFDoc::GetOutlineFirstCuts() {
    return m_impl->GetOutlineFirstCuts();
}

std::set<const Obj*>& SDFDoc::GetOutlineNextCuts() {
    return m_impl->GetOutlineNextCuts();
}

bool SDFDoc::ClaimPageTreeMend() {
    // The exchange sets the flag and returns its old value in one step, so of several callers only
    // the one that finds it unset gets true. Nothing here unsets it again.
    return !m_page_tree_mend_claimed.exchange(true);
}

Dict& SDFDoc::GetPrivateDict() {
    return m_impl->GetPrivateDict();
}

Obj* SDFDoc::FindPrivateFont(StringRef key) {
    // Even a lookup creates the private "Font" dictionary when it is missing, so this call can
    // change the private dictionary.
    return PrivateFonts(*m_impl)->FindObj(Name(key));
}

void SDFDoc::PutPrivateFont(StringRef key, Obj* font) {
    PrivateFonts(*m_impl)->Put(Name(key), font);
}

Obj* SDFDoc::GetReplacementFontDict() {
    const std::lock_guard<std::recursive_mutex> lock(m_impl->GetResourceMutex());
    // A save that removes unused objects frees the dictionary when nothing refers to it, and a
    // linearized save drops it from the table: the entry kept is then made again. The entry is
    // looked up by number first, so that one no longer in the table is never followed.
    const XRefTable& table = m_impl->GetXRef();
    // The order of the tests matters. The number is checked against the size before it is used as
    // an index, and the kept pointer is only compared until the table proves to hold it; only then
    // is IsFree called on it. A font kept as number 12 is dropped at once when the table has
    // shrunk to 10 entries.
    if (m_replacement_font_dict != nullptr &&
        (m_replacement_font_num >= table.GetSize() ||
         table.GetEntry(m_replacement_font_num) != m_replacement_font_dict ||
         m_replacement_font_dict->IsFree())) {
        m_replacement_font_dict = nullptr;
    }
    if (m_replacement_font_dict == nullptr) {
        // Read before the font is added, because the new entry would otherwise influence the
        // answer.
        const bool was_modified = m_impl->IsModified();
        UnplacedObj font(new Dict());
        font->PutNameIdForKeyId(e_Type, e_Font);
        font->PutNameForKeyId(e_Subtype, "Type1");
        font->PutNameForKeyId(e_BaseFont, "Helvetica");
        font->PutNameForKeyId(e_Encoding, "WinAnsiEncoding");
        m_replacement_font_dict = m_impl->AddObj(font.get());
        // The table's entry owns the dictionary from here on; releasing it earlier would leak it
        // if AddObj raised.
        font.release();
        // The number is kept beside the pointer so that the next call can look the entry up
        // without following the pointer.
        m_replacement_font_num = m_replacement_font_dict->GetObjNum();
        // In a document without changes, the marks of the new entry are cleared, so that supplying
        // a fallback font does not itself count as an edit. In a modified document they stay.
        if (!was_modified) {
            m_replacement_font_dict->ClearChanged();
            m_replacement_font_dict->ClearDirty();
        }
    }
    return m_replacement_font_dict;
}

Obj* SDFDoc::CreateAndAddReplacementFontDictToResourceDict(Obj* resources, const char* name) {
    if (resources == nullptr || name == nullptr) {
        return nullptr;
    }
    // Called for its effect on m_replacement_font_dict, which it makes or renews before it is used
    // below.
    GetReplacementFontDict();
    Obj* fonts = resources->FindObj(Name(e_Font));
    if (fonts == nullptr) {
        resources->PutDictForKeyId(e_Font);
        // The dictionary is looked up again rather than assumed, so a resources object that did
        // not take it raises here instead of leading to a null pointer below.
        fonts = resources->FindObj(Name(e_Font));
        if (fonts == nullptr) {
            throw Common::FormatException("res_iter != resource_dict->DictEnd()", 64, "SDF/SDFDoc",
                                          "CreateAndAddReplacementFontDictToResourceDict",
                                          "Could not put Font dict into Resources");
        }
    }
    // The indirect entry itself is put under `name`, so resource dictionaries that use different
    // names all refer to one font object.
    fonts->Put(Name(name), m_replacement_font_dict);
    return m_replacement_font_dict;
}

Obj* SDFDoc::CreateIndirectArray() {
    UnplacedObj array(new Array());
    Indirect* entry = m_impl->AddObj(array.get());
    array.release();
    return entry;
}

Obj* SDFDoc::CreateIndirectName(const char* name) {
    UnplacedObj value(new Name(name));
    Indirect* entry = m_impl->AddObj(value.get());
    value.release();
    return entry;
}

Obj* SDFDoc::CreateIndirectString(const std::uint8_t* bytes, std::size_t length) {
    // Guards the narrowing below: a length of 0x100000005 would otherwise become 5 and cut the
    // string short without notice. 0xFFFFFFFF itself is still accepted.
    if (length > 0xFFFFFFFFu) {
        throw Common::FormatException("length <= UInt32_Max", 283, "SDF/SDFDoc",
                                      "CreateIndirectString", "The string is too long");
    }
    // With a length of 0 the pointer is not passed on, so `bytes` may be anything for an empty
    // string.
    UnplacedObj value(new Str(length == 0 ? nullptr : bytes, static_cast<std::uint32_t>(length)));
    Indirect* entry = m_impl->AddObj(value.get());
    value.release();
    return entry;
}

}  // namespace SDF
}  // namespace qel
