// The low-level document implementation: the object table with its entries, the shared null,
// the input filter and the object parser that loads entries on demand, the security handlers,
// the locks, the private dictionary and the temporary data file of new stream data. Its
// interface comes in parts, each defined in a file of its own named SDF/DocImpl<Part>.cpp:
// construction (DocImpl.cpp), opening, objects, import, catalog, security, forms, save state
// (the full save is DocImplSave.cpp), locks, resources, files and page support.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Common/StringRef.h"
#include "Common/UString.h"
#include "SDF/DocScriptState.h"
#include "SDF/ImportObjCloner.h"
#include "SDF/Indirect.h"
#include "SDF/PendingFieldValues.h"
#include "SDF/Private/CacheInvalidator.h"
#include "SDF/Private/DocImplSave.h"
#include "SDF/Private/FileLayout.h"
#include "SDF/Private/ObjectMemory.h"
#include "SDF/ResourceHandle.h"
#include "SDF/SDFDoc.h"
#include "SDF/XRefTable.h"

namespace qel {

struct TempFile;

namespace Common {
class RecursiveSharedMutex;
}

namespace Filters {
class Filter;
class MappedFile;
class StdFile;
}  // namespace Filters

namespace SDF {

class CompressedSnapshotList;
class Dict;
class Null;
class ObjParser;
class ObjVisitor;
class SecurityHandler;
class SharedResource;
struct DocLockGuard;

// The numbers of the encryption dictionary that choose and set up a security handler.
struct SecHdlrNumbers {
    std::int32_t m_r = 0;
    std::int32_t m_v = 0;
    std::int32_t m_length = 0;
};

class DocImpl {
public:
    // Construction and teardown, the header text, the input and the private dictionary
    // (SDF/DocImpl.cpp).

    // A document of `handle` without input and with an empty table: its lock, private
    // dictionary, shared null and shared null entry, cache invalidator and disk-caching flag
    // (copied from the process-wide setting) are made.
    explicit DocImpl(SDFDoc& handle);

    // The same for a document implementation that no handle holds (the tokenizer's tests read
    // for one).
    DocImpl();
    DocImpl(const DocImpl&) = delete;
    DocImpl& operator=(const DocImpl&) = delete;

    // Releases the private dictionary, the parser, then every entry with its value, then the
    // rest.
    ~DocImpl();

    // The handle that holds this implementation; none for one made without a handle.
    SDFDoc* GetHandle() const { return m_handle; }

    // The null that any number of containers of this document may hold and none deletes, and
    // the in-use entry that refers to it (what a reference to a missing object reads as).
    Null* GetSharedNull() const { return m_shared_null.get(); }
    Indirect* GetSharedNullEntry() { return &m_shared_null_entry; }

    // The header found at open ("%PDF-1.7").
    void SetHeaderText(StringRef text);
    const std::string& GetHeaderText() const { return m_header_text; }

    // Set when the rebuild took the trailer from a cross-reference stream.
    bool IsTrailerFromStream() const { return m_trailer_from_stream; }
    void SetTrailerFromStream(bool from_stream) { m_trailer_from_stream = from_stream; }

    // The input. Attaching takes the filter over and replaces the object parser by one over
    // it (none for an input that cannot seek); the previous parser and input go, but for a
    // progressive download's input, which stays as long as the document (its owner may still
    // hold it and deliver chunks to it): the document reads the new input as a complete file.
    void AttachInputFilter(std::unique_ptr<Filters::Filter> input);
    Filters::Filter* GetInputFilter() const { return m_input.get(); }
    // Appends `member` to the input: an input that is no multiple-filter adaptor becomes the
    // first member of one (an empty one without input), the new member follows its last, and
    // the document is attached to the result, reading what lies in the new member at the
    // positions behind the old bytes.
    void AppendToInput(std::unique_ptr<Filters::Filter> member);
    ObjParser* GetObjParser() const { return m_obj_parser.get(); }

    // Whether `filter` is the document's own input (for an input that is a multiple-filter
    // adaptor: one of its filters); with no input, whether `filter` is none.
    bool IsInputFilter(const Filters::Filter* filter) const;

    // The direct dictionary that is never written: "Font" (the fonts this document made, by
    // cache key) and "QEL_REDACTED" (content was redacted).
    Dict& GetPrivateDict() { return *m_private_dict; }
    // The memory the document's objects take their pieces from while it loads or receives
    // them (ObjectMemory::Scope).
    ObjectMemory* GetObjectMemory() const { return m_object_memory.get(); }

    // Opening a file (SDF/DocImplOpen.cpp, the rebuild in SDF/XRefRebuilder.cpp) and making
    // a new document (SDF/NewDocument.cpp).

    // Opens a PDF from `input` into this document, which its handle already holds: the
    // cross-reference data are read, the security handler is set up with the empty password
    // and, with `check_page_tree`, the page tree is checked; when any of that fails the table
    // is rebuilt by scanning the file and the document counts as repaired. An encrypted
    // document whose empty password is refused opens locked.
    void Open(std::unique_ptr<Filters::Filter> input, bool check_page_tree);

    // What the cross-reference reader learnt about the file.
    FileLayout& GetFileLayout() { return m_file_layout; }

    // Set when the table was rebuilt by scanning the file: incremental saves are refused then.
    bool HasRepairedXRef() const { return m_repaired; }
    void SetRepairedXRef(bool repaired) { m_repaired = repaired; }

    // Whether the input is a progressive download: set at open, cleared when a save attaches
    // the document to the bytes it wrote.
    bool IsProgressiveDownload() const { return m_progressive_download; }
    // Set by the owner of a progressive download once the names part of the file has arrived.
    void MarkDownloadNamesDone() { m_download_names_done = true; }
    // The catalog's "Dests" while a download's names part is done; otherwise none. Raises "Doc
    // root not found" (through GetRoot) when there is no catalog then.
    Obj* GetDownloadDests();
    // The state of a progressive download that its owner gives the document; see SDFDoc.
    void MarkDownloadComplete() { m_download_complete = true; }
    bool IsDownloadIncomplete() const { return m_progressive_download && !m_download_complete; }
    void SetDownloadMissingPages(std::map<std::uint32_t, std::int32_t> pages) {
        m_download_missing_pages = std::move(pages);
    }
    std::int32_t GetDownloadMissingPage(std::uint32_t obj_num) const;
    // The catalog of a progressive download's first part, kept at open (none otherwise);
    // SDFDoc::GetRoot answers it while the download is incomplete.
    Obj* GetDownloadCatalog() const { return m_download_catalog; }

    // Rebuilds the table by scanning the whole input; the trailer goes into entry 0.
    void RebuildXRef();

    // After a load of `entry` failed or found another object's definition at its offset: moves
    // the entry to where a scan of the whole input found its definition (SDF/EntryRelocation.cpp).
    // The input is scanned once per document, into a table of its own, so that no entry or
    // loaded object of this one changes; each entry is moved at most once. False, and nothing
    // changes, when the scan found no definition elsewhere, for an entry not of this table, for
    // a table that a rebuild made and for a progressive download.
    bool RelocateEntry(Indirect& entry);
    // Drops what that scan found, for an input whose bytes changed.
    void ForgetScannedLocations();

    // Makes the trailer (entry 0) and the "Info" dictionary (entry 1) of a new document in an
    // empty table.
    void MakeNewDocumentObjects();

    // The object table (SDF/DocImplObjects.cpp).

    // The table itself.
    XRefTable& GetXRef() { return m_xref; }

    // The place of entry 0, which holds the trailer; none for a table without entries.
    Indirect** GetTrailerEntry() { return m_xref.GetEntrySlot(0); }

    // The entry of an object number; the shared null entry for a number without one. Raises
    // "Corrupt PDF" for an empty table. A number of the file that a rebuild placed under a new
    // one (GetFarEntries) gives the entry it placed.
    Indirect* GetObj(std::uint32_t obj_num);
    // The entries of a rebuilt table by the numbers the file gives them, for numbers beyond
    // what the file's size can plausibly number (the rebuild's reach): the rebuild keeps them
    // here instead of growing the table to them, then places each after the table's last entry
    // under a new number, so that a high number costs one entry, not a table that reaches it.
    std::unordered_map<std::uint32_t, Indirect*>& GetFarEntries() { return m_far_entries; }
    // Starts the far entries of a rebuild anew, numbers above `reach` going among them.
    void StartFarEntries(std::uint32_t reach);
    // Keeps the number and generation under which the file stores an entry that the rebuild
    // places under the new number `placed_num`: the key of the encrypted strings it read.
    void KeepStoredNumber(const Indirect& entry, std::uint32_t placed_num, std::uint32_t obj_num,
                          std::uint16_t gen_num);
    // The number and generation under which the file stores an entry's encrypted strings: those
    // kept for an entry the rebuild placed under a new number (while it has that number), else
    // the entry's own.
    std::pair<std::uint32_t, std::uint16_t> GetStoredNumber(const Indirect& entry) const;
    // The place of the entry of `obj_num` while a rebuild makes the table: its slot of the
    // table, grown to hold it, for a number within the reach, else its place among the far
    // entries; none for a number above 8388607.
    Indirect** GetRebuildSlot(std::uint32_t obj_num);

    // Makes `obj` (or none) the value of a new entry numbered after the last one (free numbers
    // are never reused, so that no reference to a free object comes to name the new one, and
    // the new entry has generation 0); gives the entry. An object of this document is not added
    // again: its indirect object is given. Raises for an object of another document.
    Indirect* AddObj(Obj* obj);

    // Exchanges what two in-use entries hold, so that references to one resolve to what the
    // other held. Raises "Swap operation failed." for a missing, direct or free entry.
    void Swap(std::uint32_t first, std::uint32_t second);

    // Binding values to entries, under the loading mutex. Assoc releases the entry's value,
    // stores `obj` and makes it and its direct descendants name the entry as their owner;
    // Detach forgets the value (the caller owns it now); SetEntryValue only stores the pointer.
    void AssocObjWithEntry(Indirect& entry, Obj* obj);
    void DetachEntryValue(Indirect& entry);
    void SetEntryValue(Indirect& entry, Obj* obj);
    // Keeps a value detached from its entry (Reachability.h: RetireObject) until the document
    // closes, for the handles that still read it; the document owns it.
    void KeepRetiredValue(Obj* value);
    // Keeps an entry that left the table until the document closes, when it is deleted after
    // the retired values, which may still refer to it; the document owns it.
    void KeepDroppedEntry(Indirect* entry);

    // Clears the traversal mark of every entry.
    void ClearAllMarks();

    // Before `entry` is deleted by the undo history that made it: the entry leaves the modified
    // set, the shared-resource cache and the cache identifiers, and its value is released under
    // the loading mutex, also when it is modified.
    void ReleaseEntryForDeletion(Indirect& entry);

    // The undo history (SDF/Private/CompressedSnapshotList.h), or none: nothing in the program
    // makes one, only the test hook of SDF/SnapshotTestHook.h. Setting replaces and deletes the
    // previous one.
    CompressedSnapshotList* GetSnapshotList() const { return m_snapshot_list_view; }
    void SetSnapshotList(std::unique_ptr<CompressedSnapshotList> list);

    // Loads every in-use and compressed entry from 1 on and lets it accept the visitor;
    // entries the visitor appends are visited too.
    void VisitAllObjects(ObjVisitor& visitor);

    // Parses the value of the entry from the input and binds it. Raises for a free entry and
    // for a document without input. The caller holds the loading mutex.
    void LoadObj(Indirect& entry);

    // A new direct copy of the object's shape: references become the shared null, a stream
    // becomes its dictionary.
    Obj* CopyWithoutReferences(const Obj& obj);

    // Importing objects of another document (SDF/DocImplImport.cpp).

    // Copying objects of another document into this one.
    // ImportObjHelper copies the objects of `list`, all of `src_doc`, with `cloner` and gives
    // one new indirect object per element, in order. ImportObjs does so with a fresh cloner
    // that skips the objects of `skip_set` (none: nothing); the source is the last element's
    // document. ImportObj copies one object deeply, or with `deep_copy` false shallowly
    // (references inside become the shared null), as a new indirect object.
    std::vector<Obj*> ImportObjHelper(const std::vector<Obj*>& list, ImportObjClonerBase& cloner,
                                      const SDFDoc* src_doc);
    std::vector<Obj*> ImportObjs(const std::vector<Obj*>& list, const ObjSet* skip_set);
    Indirect* ImportObj(Obj* obj, bool deep_copy = true);

    // The catalog (SDF/DocImplCatalog.cpp).

    // Catalog repair: when the trailer has no "Root", the first in-use dictionary of type
    // "Catalog" with a "Pages" dictionary becomes it.
    void EnsureRoot();

    // Before a save of a document whose handler leaves metadata unencrypted: "Crypt" goes in
    // front of the metadata stream's filters; gives that stream, or none when nothing was done.
    Obj* PrepareMetadataForSave();

    // The trailer's "Root"; raises "Doc root not found".
    Obj* GetRoot();

    // Security (SDF/DocImplSecurity.cpp).

    // Security at open and unlocking. InitSecurityHandler installs the handler named by the
    // encryption dictionary when it authorises opening (with `standard_only`, only standard
    // handlers); InitStdSecurityHandler tries a password with a standard handler: as text, or
    // as bytes used unchanged as both passwords (`length` below 1: up to the first zero byte).
    // A refused password, or an encryption dictionary the handler cannot read, gives false and
    // installs nothing. Both answer true for an unencrypted document.
    bool InitSecurityHandler(void* custom_data, bool standard_only);
    bool InitStdSecurityHandler(const UString& password);
    bool InitStdSecurityHandler(const char* password, std::int32_t length);
    bool InitStdSecurityHandlerInternal(std::unique_ptr<SecurityHandler> handler,
                                        Obj& encrypt_dict);

    // Drops every loaded value that holds no edit (the encryption dictionary and, with `keep`,
    // the entries whose numbers it marks excepted), so that the next use reads it again: after
    // an unlock, the objects read while the document was locked; after a piece of work, the
    // memory of what it read.
    void UnloadUnchangedObjects(const std::vector<bool>* keep = nullptr);
    // Which entries hold a loaded value, by object number.
    std::vector<bool> LoadedObjects();

    // Whether the document is unencrypted or unlocked.
    bool IsSecurityInitialized() const { return m_security_initialized; }
    // Whether the document is encrypted (its trailer has "Encrypt") and no handler has unlocked
    // it.
    bool IsLocked();
    // The trailer's "Encrypt" value as stored (a reference is not followed, nothing is loaded),
    // or none.
    const Obj* StoredEncryptValue();
    // Whether strings read from the definition of object `obj_num` stay sealed: the document
    // is locked, and the object is not the encryption dictionary, which is never encrypted.
    bool SealsStringsOf(std::uint32_t obj_num);
    // Raises the authorization error of a locked document, from `file` and `function`, which
    // was about to do `what` ("reading its strings").
    [[noreturn]] static void ThrowLocked(const char* file, const char* function, const char* what);
    // Raises the authorization error when the document is locked.
    void RefuseLocked(const char* function, const char* what);

    // The trailer's "Encrypt" dictionary, its "Filter" name and its "R", "V" and "Length"
    // numbers; false (outputs possibly partly filled) when there is none or it is malformed.
    bool GetDocSecHdlrInfo(Obj*& encrypt, std::string& filter, SecHdlrNumbers& numbers);

    // The current security handler (none: not encrypted) and the copy that decrypts what is
    // read from the input (none: the input is not encrypted).
    SecurityHandler* GetSecurityHandler() const { return m_security_handler.get(); }
    void SetSecurityHandler(std::unique_ptr<SecurityHandler> handler);
    // The current security handler, which the document then no longer has (none when it had
    // none); the caller owns it.
    std::unique_ptr<SecurityHandler> TakeSecurityHandler();
    SecurityHandler* GetInputSecurityHandler() const { return m_input_security_handler.get(); }
    void SetInputSecurityHandler(std::unique_ptr<SecurityHandler> handler);

    // After a save: the input handler becomes a copy of the current one, both unmodified.
    void SnapshotSecurityHandler();

    // The form data the document keeps (SDF/DocImplForms.cpp).

    // Loads the form's XFA data once (not while a progressive download is incomplete); errors are
    // only reported.
    void InitXFAData();

    // Form field values read from XFA data and not yet applied (SDF/PendingFieldValues.h).
    PendingFieldValues& GetPendingFieldValues() { return m_pending_field_values; }
    // The form-script state (SDF/DocScriptState.h).
    DocScriptState& GetScriptState() { return m_script_state; }

    // What the saves ask of the document and remember about it (SDF/DocImplSaveState.cpp; the
    // full save itself is SDF/DocImplSave.cpp).

    // A new file identifier: the MD5 digest of the table size, this document's identity, the
    // time and 80 random bytes.
    void MakeFileID(std::uint8_t out[16]);

    // Completes the library's pending font work before the document is written or its objects
    // are copied, so that fonts go out in their final form: the font pass of the document
    // services (nothing without one, or for a document that no handle holds).
    void FinalizeFonts();

    // The image streams that image creation made in the library's private "PNGCompress" form
    // (object numbers): EncodePNGCompressImages re-encodes each that still has that filter as
    // FlateDecode of its decoded samples, so that no file the library writes carries it, and
    // empties the list; decoding errors pass.
    void AddPNGCompressImage(std::uint32_t obj_num) { m_png_compress_images.push_back(obj_num); }
    void EncodePNGCompressImages();
    // Re-encodes the image streams of the handle's JBIG2 queue (SDFDoc::GetJBIG2Queue) that are
    // still 1-bit images of one component as JBIG2Decode of the same samples, each an embedded
    // JBIG2 page of one lossless generic region, and empties the list. The queue's threshold is
    // kept clamped to 0.4..0.9 and its page-sharing count to at least 1; each run of that many
    // coded images, in queue order, shares one new JBIG2Globals stream, which holds no segment
    // (lossless coding defines no symbols), and the threshold changes no data. An image whose sizes
    // are not positive whole numbers, whose samples exceed kMaxJBIG2Samples bytes, whose data
    // cannot be read in full, or whose Flate data are shorter than the coding stays as it is.
    // Nothing for a document that no handle holds.
    void EncodeJBIG2Images();
    // The largest image, in bytes of 1-bit samples, that EncodeJBIG2Images codes: a quarter of
    // what the JBIG2 decoder may use, which holds the page and the region bitmap at once.
    static constexpr std::uint64_t kMaxJBIG2Samples = std::uint64_t{128} << 20;
    // Before objects of another document are copied into this one: that document's images of
    // the private PNG form become FlateDecode, so that no copy carries the private filter.
    void PrepareSourceForImport(const SDFDoc* src_doc);

    // Whether the next save must be a full one: the handler changed, the encryption was
    // removed, or the content was redacted.
    bool IsFullSaveRequired() const;

    // Whether anything changed since the last save.
    bool IsModified() const;

    // Save switches of the object output, set by the file writer: strings are encrypted by the
    // security handler (on from the start; off while the objects of an object stream are
    // written), and unencrypted strings are written in hexadecimal form (off from the start).
    bool IsStringEncryptionOn() const { return m_encrypt_strings; }
    void SetStringEncryption(bool on) { m_encrypt_strings = on; }
    bool IsHexStringsOn() const { return m_hex_strings; }
    void SetHexStrings(bool on) { m_hex_strings = on; }

    // What the saves remember about the file last read or written.
    DocSaveState& GetSaveState() { return m_save_state; }

    // Locks (SDF/DocImplLocks.cpp).

    // The locks, in the order they are taken: document lock, loading mutex, resource mutex.
    // The loading mutex is held through a LoadingLock (SDF/Private/LoadingLock.h).
    std::recursive_mutex& GetLoadingMutex() { return m_loading_mutex; }
    std::recursive_mutex& GetResourceMutex() { return m_resource_mutex; }

    // The reader/writer lock, made on first use.
    Common::RecursiveSharedMutex& GetLock();

    // Fills the guard and takes the shared side of the document's lock (none: no document).
    static void LockGuardShared(DocLockGuard& guard, DocImpl* doc);

    // Takes the exclusive side within the time limit (0: a try) and raises the exclusive lock
    // depth; false when it could not be had.
    bool TryLockExclusive(DocLockGuard& guard, std::int32_t milliseconds);

    // Releases what the guard holds, then runs its follow-up when asked for.
    static void LockGuardRelease(DocLockGuard& guard);
    std::int32_t GetExclusiveLockDepth() const { return m_exclusive_lock_depth; }

    // Caches: the change listener of the cache identifiers and the shared resources
    // (SDF/DocImplResources.cpp).

    CacheInvalidator& GetCacheInvalidator() { return m_cache_invalidator; }

    // The cache of shared resources by source object (an indirect source counts as its loaded
    // value). FindCachedResource, under the resource mutex, links `handle` (letting go of what
    // it held) to the resource cached for `obj` when there is one. The others expect the caller
    // to hold the resource mutex: FindCachedResourceSlot gives the cache's own handle for
    // `obj`, or none; CacheResource gives the cache's handle on the entry for `resource`'s
    // source object, made when missing (none when the source is an indirect object without a
    // loaded value); RemoveCachedResource drops the entries of `obj`.
    void FindCachedResource(ResourceHandle& handle, Obj* obj);
    ResourceHandle* FindCachedResourceSlot(Obj* obj);
    ResourceHandle* CacheResource(SharedResource& resource);
    void RemoveCachedResource(Obj& obj);
    // Empties the cache, under the resource mutex: the document is attached to a new source,
    // from which each resource is made again. A handle keeps the resource it holds.
    void ClearSharedResources();

    // Above this many entries, a new one first evicts an entry no outside handle holds.
    static constexpr std::size_t kResourceCacheLimit = 20;

    // Files: the path, the mapped-file input and the temporary data file
    // (SDF/DocImplFiles.cpp).

    // The path the document belongs to, and the file its input reads (the same except after a
    // save whose replacement of the target failed and left the document on the new copy).
    const UString& GetFilePath() const { return m_file_path; }
    const UString& GetSourcePath() const { return m_source_path; }
    void SetFilePath(const UString& path);
    void SetSourcePath(const UString& path) { m_source_path = path; }

    // A mapped-file input.
    static std::unique_ptr<Filters::MappedFile> OpenMappedFile(const UString& path);

    // Whether new stream data go to the temporary data file (else they stay in memory).
    bool IsDiskCachingEnabled() const { return m_disk_caching; }

    // The process-wide setting that documents copy when they are made.
    static bool IsDiskCachingEnabledByDefault();

    // A writer on the temporary data file (the caller owns it); the file is made on first use.
    std::unique_ptr<Filters::StdFile> OpenTempStdFile();

    // A reader on the temporary data file with a position of its own.
    std::unique_ptr<Filters::Filter> OpenTempReader();

    // A reader of the input file as it was opened that other documents may keep, so that
    // copies of this document's streams read their data where they are: made on first use
    // (Filters::MappedFile::CreatePinnedReader), shared by every copy, dropped when the file
    // is released or remapped. None for an input that is not a mapped file, or when it cannot
    // be had.
    std::shared_ptr<Filters::Filter> GetPinnedInput();

    // A reader of a mapped-file input kept for the length checks of the streams read from it,
    // so that the checks of streams that lie close together read the file once: made on first
    // use, dropped with the input and when the file is released or remapped. None for other
    // inputs (an iterator of a download adaptor sees only the data of its time). The caller
    // holds a LoadingLock.
    Filters::Filter* GetCheckReader();

    // What the page layer keeps with the document (SDF/DocImplPageSupport.cpp).

    // Page-tree support kept for the page layer. The dummy page stands for page-tree kids that
    // cannot be used: one per document, made on first use under the loading mutex, valued a
    // blank US Letter page, never in the table. The page-number cache is the page layer's own
    // state, held here under its own mutex and released first when the document goes.
    Indirect& GetDummyPage();
    std::mutex& GetPageCacheMutex() { return m_page_cache_mutex; }
    std::unique_ptr<SDFDoc::PageCache>& GetPageCache() { return m_page_cache; }
    std::unique_ptr<SDFDoc::PageCache>& GetAppendPlace() { return m_append_place; }
    std::mutex& GetGlyphBoxCacheMutex() { return m_glyph_box_cache_mutex; }
    std::unique_ptr<SDFDoc::GlyphBoxCache>& GetGlyphBoxCache() { return m_glyph_box_cache; }

    // The outline loop guard: the outline items whose "First" or "Next" link is treated as
    // absent, refilled by WasSeenBefore each time the first outline item is asked for.
    std::set<const Obj*>& GetOutlineFirstCuts() { return m_outline_first_cuts; }
    std::set<const Obj*>& GetOutlineNextCuts() { return m_outline_next_cuts; }

private:
    TempFile& GetTempDataFile();
    // Installs the handler and keeps a copy of it for what is read from the input.
    void InstallSecurityHandler(std::unique_ptr<SecurityHandler> handler);
    // Reads the encryption dictionary into the handler and installs it when it authorises
    // opening; false (nothing installed) on a refusal or a dictionary it cannot read.
    bool AuthorizeAndInstall(std::unique_ptr<SecurityHandler> handler, Obj& encrypt_dict,
                             void* custom_data);
    // Fails the opening unless the catalog has "Pages", no kid of the tree root is the
    // trailer and, with the document services' page iteration, a tree whose "Count" is not 0
    // yields a first page that is not the trailer.
    void CheckPageTree();
    Obj* CopyShape(const Obj& obj, std::int32_t depth);

    // First, so that it goes last: the objects of the document live in it.
    ObjectMemoryHold m_object_memory{ObjectMemory::Create()};
    SDFDoc* m_handle;
    bool m_trailer_from_stream = false;
    std::unique_ptr<Null> m_shared_null;
    CacheInvalidator m_cache_invalidator;
    std::recursive_mutex m_resource_mutex;
    struct CachedResource {
        explicit CachedResource(SharedResource* resource) : handle(resource) {}
        ResourceHandle handle;
        std::int32_t uses = 1;
    };
    std::map<Obj*, CachedResource> m_resource_cache;
    std::recursive_mutex m_loading_mutex;
    std::unique_ptr<Common::RecursiveSharedMutex> m_lock;
    XRefTable m_xref;
    std::unordered_map<std::uint32_t, Indirect*> m_far_entries;
    // The entries the rebuild placed under new numbers: the new number, then the number and
    // generation the file stores the entry under.
    struct StoredNumber {
        std::uint32_t placed_num;
        std::uint32_t obj_num;
        std::uint16_t gen_num;
    };
    std::unordered_map<const Indirect*, StoredNumber> m_stored_numbers;
    std::uint32_t m_rebuild_reach = 65535;
    // The undo history and the plain pointer its readers use; teardown clears the pointer before
    // it deletes the history.
    std::unique_ptr<CompressedSnapshotList> m_snapshot_list;
    CompressedSnapshotList* m_snapshot_list_view = nullptr;
    Indirect m_shared_null_entry;
    std::unique_ptr<Dict> m_private_dict;
    std::vector<std::uint32_t> m_png_compress_images;
    std::unique_ptr<TempFile> m_temp_data_file;
    std::shared_ptr<Filters::Filter> m_pinned_input;
    std::unique_ptr<Filters::Filter> m_check_reader;
    bool m_pin_tried = false;
    std::unique_ptr<Filters::Filter> m_input;
    std::unique_ptr<ObjParser> m_obj_parser;
    std::unique_ptr<SecurityHandler> m_input_security_handler;
    std::unique_ptr<SecurityHandler> m_security_handler;
    std::string m_header_text;
    DocSaveState m_save_state;
    UString m_file_path;
    UString m_source_path;
    std::int32_t m_exclusive_lock_depth = 0;
    FileLayout m_file_layout;
    bool m_repaired = false;
    // Where the scan of RelocateEntry found each object (made on its first use), and the
    // entries it moved.
    struct ScannedLocation {
        Indirect::State m_state = Indirect::e_free;
        std::uint64_t m_offset = 0;
        std::uint16_t m_gen = 0;
    };
    bool m_locations_scanned = false;
    std::vector<ScannedLocation> m_scanned_locations;
    std::set<std::uint32_t> m_relocated_entries;
    bool m_progressive_download = false;
    // The progressive download's input once a save has attached the document to other bytes.
    std::unique_ptr<Filters::Filter> m_download_input;
    bool m_download_names_done = false;
    bool m_download_complete = false;
    // Object numbers of the pages that have not arrived to their page numbers (from 1).
    std::map<std::uint32_t, std::int32_t> m_download_missing_pages;
    // Not owned: the catalog entry's object.
    Obj* m_download_catalog = nullptr;
    bool m_security_initialized = true;
    bool m_xfa_data_loaded = false;
    PendingFieldValues m_pending_field_values;
    bool m_encrypt_strings = true;
    bool m_hex_strings = false;
    bool m_disk_caching;
    // Values of freed entries that handles may still read (KeepRetiredValue).
    std::vector<Obj*> m_retired_values;
    // Entries taken out of the table while retired values may refer to them (KeepDroppedEntry).
    std::vector<Indirect*> m_dropped_entries;
    // Page-tree support (GetDummyPage, GetPageCache, GetAppendPlace).
    std::unique_ptr<DummyPage> m_dummy_page;
    std::mutex m_page_cache_mutex;
    std::unique_ptr<SDFDoc::PageCache> m_page_cache;
    std::unique_ptr<SDFDoc::PageCache> m_append_place;
    // The text layer's glyph-box cache (GetGlyphBoxCache).
    std::mutex m_glyph_box_cache_mutex;
    std::unique_ptr<SDFDoc::GlyphBoxCache> m_glyph_box_cache;
    std::set<const Obj*> m_outline_first_cuts;
    std::set<const Obj*> m_outline_next_cuts;
    // Last, so that the script heap, which refers to the document, goes first.
    DocScriptState m_script_state;
};

}  // namespace SDF
}  // namespace qel
