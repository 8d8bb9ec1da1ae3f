// The low-level document: a reference-counted handle over its implementation (the object table,
// the input, the security handlers and the locks), with the services other code asks of a
// document: entries by number, the catalog, new indirect arrays and streams, the fonts the
// document made and the replacement font for unusable font resources.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Common/RefCountedObject.h"
#include "Common/RefCountedPtr.h"
#include "Common/StringRef.h"
#include "SDF/ConformanceRecord.h"
#include "SDF/ImportObjCloner.h"
#include "SDF/PendingFieldValues.h"

namespace qel {
class UString;

namespace Filters {
class Filter;
class FilterReader;
}  // namespace Filters

namespace SDF {

class Dict;
class SDFLinarDoc;
class SaveProgressMonitor;
class DocImpl;
struct DocScriptState;
class Indirect;
class Obj;
class ObjVisitor;
class SecurityHandler;
class XRefTable;

class SDFDoc : public RefCountedObject {
public:
    // A document without input and with an empty object table.
    SDFDoc();
    // Opens a document from the filter, which the document takes over; with `check_page_tree`
    // a damaged page tree counts as a damaged file (the table is then rebuilt). Raises when
    // the filter is missing or the file cannot be opened at all.
    SDFDoc(std::unique_ptr<Filters::Filter> input, bool check_page_tree);
    ~SDFDoc() override;

    const char* GetTypeName() const override { return "SDFDoc"; }

    // The saves to a path and into a memory buffer the document keeps (the file writer's full
    // save); a document that can be saved linearized honours the linearize flag.
    virtual void Save(const UString& path, std::uint32_t flags, SaveProgressMonitor* progress,
                      const char* header);
    virtual void SaveToMemory(const std::uint8_t*& out_buf, std::size_t& out_size,
                              std::uint32_t flags, SaveProgressMonitor* progress,
                              const char* header);
    // The implementation, whose interface is private to this library; other code passes it on
    // to the functions of this library that take it.
    DocImpl* GetImpl() const { return m_impl.get(); }

    // The object table.
    XRefTable& GetXRef() const;
    // The entry of an object number, or none at or above the table size.
    Indirect* GetEntryOrNull(std::uint32_t obj_num) const;
    // The trailer (the value of entry 0), or none for a table without entries.
    Obj* GetTrailer() const;
    // The catalog (the trailer's "Root"); raises "Doc root not found".
    Obj* GetRoot() const;
    // Copies into `out` the 16 bytes that identify this document object for its lifetime: a
    // random version-4 UUID made on the first request; every later request gives the same.
    void GetUniqueID(std::uint8_t out[16]) const;
    // Makes `obj` (or none) the value of a new indirect object numbered after the last entry
    // (free numbers are never reused; the generation is 0) and gives it. An object of this
    // document is not added again: its indirect object is given. Raises for an object of
    // another document.
    Indirect* AddObj(Obj* obj);
    // Exchanges what two in-use entries hold, so that references to one resolve to what the
    // other held. Raises "Swap operation failed." for a missing or free entry.
    void Swap(std::uint32_t first, std::uint32_t second);
    // Releases what the entry holds and makes `obj` its value, owned by the entry.
    void AssocObjWithEntry(Indirect& entry, Obj* obj);
    // Clears the traversal mark of every entry.
    void ClearAllMarks();
    // Drops every loaded value that holds no edit (the encryption dictionary and, with `keep`,
    // the entries whose numbers it marks excepted): the next use reads it again from the input.
    // Gives back the memory of the objects read for a piece of work that is done.
    void UnloadUnchangedObjects(const std::vector<bool>* keep = nullptr);
    // Which entries hold a loaded value, by object number (what to keep when the objects read
    // later are given back).
    std::vector<bool> LoadedObjects() const;

    // What the opening found: the table was rebuilt by scanning the file (incremental saves
    // are refused then); the input is a progressive download; the input filter (none for a
    // new document).
    bool HasRepairedXRef() const;
    bool IsProgressiveDownload() const;
    // A progressive download: the owner of the download marks the names part arrived; from then
    // on the catalog's "Dests" is given (none before, or without a download).
    void MarkDownloadNamesDone();
    Obj* GetDownloadDests() const;
    // The owner of a progressive download marks it complete once its last chunk has arrived.
    // Until then the download is incomplete; a document read from complete bytes never is.
    // While it is incomplete GetRoot answers the catalog that the open found in the file's
    // first part.
    void MarkDownloadComplete();
    bool IsDownloadIncomplete() const;
    // The pages of a progressive download that have not arrived, as the file's linearization
    // data numbers their page objects: object number to page number (from 1). The owner of the
    // download gives them, replacing those it gave before; the page number of an object is 0
    // when it is none of them and while the download is not incomplete.
    void SetDownloadMissingPages(std::map<std::uint32_t, std::int32_t> pages);
    std::int32_t GetDownloadMissingPage(std::uint32_t obj_num) const;
    // Whether the bytes of the page whose page object has this number are there: true without
    // a download, once it is complete, and for an object that is no missing page.
    bool IsPageDataAvailable(std::uint32_t obj_num) const;
    Filters::Filter* GetInputFilter() const;
    // The path the document belongs to: a save to it replaces the file the document reads.
    const UString& GetFilePath() const;
    void SetFilePath(const UString& path);

    // Security. The current handler (none: not encrypted; the document owns it, the same object
    // across saves); setting one marks it modified and deletes the previous handler, and setting
    // the installed handler again changes nothing. InitSecurityHandler installs the handler
    // named by the encryption dictionary when it authorises opening (with `standard_only`, only
    // standard handlers); InitStdSecurityHandler tries a password with a standard handler: as text,
    // or as bytes used unchanged as both passwords (`length` below 1: up to the first zero byte).
    // A refused password, or an encryption dictionary the handler cannot read, gives false and
    // installs nothing. Both answer true for an unencrypted document. Until an encrypted
    // document is unlocked, loading an object of one of its object streams raises
    // AuthorizationException. IsSecurityInitialized: unencrypted or unlocked.
    SecurityHandler* GetSecurityHandler() const;
    void SetSecurityHandler(std::unique_ptr<SecurityHandler> handler);
    bool InitSecurityHandler(void* custom_data, bool standard_only);
    bool InitStdSecurityHandler(const UString& password);
    bool InitStdSecurityHandler(const char* password, std::int32_t length);
    bool IsSecurityInitialized() const;

    // The form data the document keeps: loads the XFA data once (not while a progressive
    // download is incomplete; errors are only reported), and the field values read from XFA data
    // and not yet applied.
    void InitXFAData();
    PendingFieldValues& GetPendingFieldValues();
    // The form-script state, made with the document (SDF/DocScriptState.h).
    DocScriptState& GetScriptState();

    // Opens a copy of `length` bytes.
    static RefCountedPtr<SDFDoc> SDFDocFromBuffer(const std::uint8_t* bytes, std::uint32_t length,
                                                  bool check_page_tree);
    // A new minimal PDF: a catalog ("Version" 1.4) and an empty page tree.
    static RefCountedPtr<SDFLinarDoc> CreateNew();

    // Catalog entries; all but GetNamesEntry raise "Doc root not found" without a catalog.
    // Whether the interactive form has a calculation order ("CO").
    static bool HasCalculationOrder(SDFDoc& doc);
    // The optional-content groups ("OCProperties" "OCGs") and the default configuration
    // ("OCProperties" "D"), or none.
    static Obj* GetOCGs(SDFDoc& doc);
    static Obj* GetDefaultOCConfig(SDFDoc& doc);
    // The entry of the catalog's "Names" dictionary under `key`, or none.
    Obj* GetNamesEntry(const char* key) const;

    // Reads every "datasets" packet of the form's XFA array into the pending field values, in
    // array order, through the XFA datasets reader of the document services (none read
    // without one).
    void LoadXFADatasets(PendingFieldValues& pending);

    // The direct dictionary that is never written: "Font" (the fonts this document made, by
    // cache key) and "QEL_REDACTED" (content was redacted).
    Dict& GetPrivateDict();
    // The font dictionary stored under a cache key in the private "Font" dictionary, or none;
    // storing replaces what the key held. Both make "Font" when it is missing.
    Obj* FindPrivateFont(StringRef key);
    void PutPrivateFont(StringRef key, Obj* font);
    // Puts this document's Helvetica font dictionary (made once, indirect) into the "Font"
    // dictionary of `resources` under `name`, making "Font" when missing; none when either
    // argument is none.
    Obj* CreateAndAddReplacementFontDictToResourceDict(Obj* resources, const char* name);
    // This document's Helvetica font dictionary (/Type /Font, /Subtype /Type1, /BaseFont
    // /Helvetica, /Encoding /WinAnsiEncoding), made once and indirect (again when a save freed
    // or dropped it); making it leaves the document's modified state as it was. The content
    // reader's font for missing font names.
    Obj* GetReplacementFontDict();

    // Copying objects of another document into this one. ImportObj copies `obj` as a new
    // indirect object: deep, or with `deep_copy` false with the references inside replaced by
    // null. ImportObjHelper copies the objects of `list`, all of `src_doc`, with `cloner` and
    // gives one new indirect object per element, in order; ImportObjs does so with a fresh
    // cloner that skips the objects of `skip_set` (none: nothing).
    Indirect* ImportObj(Obj* obj, bool deep_copy = true);
    std::vector<Obj*> ImportObjHelper(const std::vector<Obj*>& list, ImportObjClonerBase& cloner,
                                      const SDFDoc* src_doc);
    std::vector<Obj*> ImportObjs(const std::vector<Obj*>& list, const ObjSet* skip_set);

    // Loads every entry in use from 1 on and lets its value accept the visitor.
    void VisitAllObjects(ObjVisitor& visitor);

    // The 1-bit images to encode as JBIG2 when the document is prepared for saving (object
    // numbers, in the order queued), with the settings that apply to all of them: the
    // threshold of symbol matching and how many pages share one symbol dictionary. Kept by the
    // document and changed only from the thread that works on it. The save codes each image
    // losslessly as a generic region of its own, which matches no symbols: the save keeps the
    // settings in range (threshold 0.4 to 0.9, at least 1 page), gives each run of that many
    // images one JBIG2Globals stream (empty: no symbols are shared), and the threshold changes
    // no data.
    struct JBIG2Queue {
        std::vector<std::uint32_t> m_images;
        double m_threshold = 0.85;
        std::int32_t m_share_pages = 1;
    };
    JBIG2Queue& GetJBIG2Queue() { return m_jbig2_queue; }
    // Marks a new image stream of the library's private "PNGCompress" form: the preparation
    // of every save re-encodes it as FlateDecode of its samples, so that no file carries that
    // filter.
    void AddPNGCompressImage(Obj& stream);

    // A new empty indirect array.
    Obj* CreateIndirectArray();
    // A new indirect name, and a new indirect string holding a copy of `length` bytes (the empty
    // string for 0).
    Obj* CreateIndirectName(const char* name);
    Obj* CreateIndirectString(const std::uint8_t* bytes, std::size_t length);
    // A new indirect stream holding `length` bytes, or the bytes `source` yields, encoded
    // through `encoder` (none: stored as they are) with "Filter" set to match.
    Obj* CreateIndirectStream(const std::uint8_t* data, std::size_t length,
                              std::unique_ptr<Filters::Filter> encoder = nullptr);
    Obj* CreateIndirectStream(Filters::Filter& source,
                              std::unique_ptr<Filters::Filter> encoder = nullptr);
    // A new indirect stream of the bytes `reader` yields from its position on, stored as they
    // are, whose dictionary is `dict` (none: a new empty one).
    Obj* CreateIndirectStream(Filters::FilterReader& reader, std::unique_ptr<Dict> dict);
    // The one writer of stream data: writes the bytes (or what `source` yields) through the
    // encoder chain into the temporary data file (disk caching) or into memory, then either
    // makes a new indirect stream over the dictionary from `dict`, or, with `obj_to_update`,
    // replaces that stream's data. Sets "Filter" and "Length"; gives the indirect object.
    // The chain (or the target, without an encoder) is left in `encoder` for the caller.
    Obj* CreateIndirectHelper(Filters::Filter* source, const std::uint8_t* data, std::size_t length,
                              std::unique_ptr<Filters::Filter>& encoder,
                              std::unique_ptr<Dict>& dict, Obj* obj_to_update);

    // The process-wide setting that new and opened documents copy: new stream data go to a
    // temporary file (on by default) or stay in memory.
    static void EnableDiskCaching(bool enable);

    // The pre-save font pass: completes the library's pending font work before the document is
    // written or its objects are copied, so that fonts go out in their final form (the font
    // pass of the document services; nothing without one).
    void FinalizeFonts();
    // Drops the resource cache's entry for `obj` (an indirect object counts as its loaded
    // value): a resource that handles still hold lives on until the last of them lets go.
    void DropCachedResource(Obj& obj);

    // For a writer of whole files outside this library (the linearized save): the header line
    // it writes ("%PDF-1.7"); the metadata stream made ready to be written in the clear when the
    // handler leaves metadata unencrypted (none when nothing was done); after a successful
    // save, the security handler's state taken as saved, and what the next incremental save
    // appends to: whether the file has cross-reference streams and the offset of its last
    // section.
    void SetHeaderText(StringRef text);
    Obj* PrepareMetadataForSave();
    void SnapshotSecurityHandler();
    void RecordWrittenSections(bool uses_xref_streams, std::uint64_t last_section_offset);

    // What the page layer keeps with the document. The dummy page stands for page-tree kids
    // that cannot be used: one per document, made on first use, valued a blank US Letter page,
    // never in the table. The page-number cache is the page layer's own state, held under its
    // own mutex and released first when the document goes. The outline loop guard's cuts
    // (SDF/OutlineLoopGuard.h): the outline items whose "First" or "Next" link is treated as
    // absent.
    struct PageCache {
        virtual ~PageCache() = default;
    };
    Indirect& GetDummyPage();
    std::mutex& GetPageCacheMutex();
    std::unique_ptr<PageCache>& GetPageCache();
    // Where the page layer's last append put its page, kept by that layer (PDF/Pages/Insert.cpp)
    // so that the next append need not walk the tree; released with the page-number cache.
    std::unique_ptr<PageCache>& GetAppendPlace();
    std::set<const Obj*>& GetOutlineFirstCuts();
    // What the text layer keeps with the document: its glyph-box cache, made by that layer on
    // first use under the slot's mutex and released with the document.
    struct GlyphBoxCache {
        virtual ~GlyphBoxCache() = default;
    };
    std::mutex& GetGlyphBoxCacheMutex();
    std::unique_ptr<GlyphBoxCache>& GetGlyphBoxCache();
    std::set<const Obj*>& GetOutlineNextCuts();
    // Whether this call is the first to claim the one mend of the page tree that a document
    // gets from the document layer once its objects can be read: true for the first call, false
    // for every later one, so that every handle made on the document finds it mended once.
    bool ClaimPageTreeMend();

    // The companion objects (SDF/CompanionObjects.h): the object number of each one by the
    // place of the object it goes with, under its own mutex.
    std::mutex& GetCompanionMutex() { return m_companion_mutex; }
    std::map<std::string, std::uint32_t>& GetCompanions() { return m_companions; }

    // The conformance context: the level of the conformance check that runs (0 for none, 1 to
    // 12 while one does) and the issues recorded with the document. Recording a code again only
    // marks it again; an object concerned adds its object number to the issue's details (at most
    // kMaxIssueDetails of them).
    std::int32_t GetConformanceLevel() const;
    void SetConformanceLevel(std::int32_t level);
    void RecordConformanceIssue(std::int32_t code, const Obj* obj = nullptr);
    // A copy of the issues recorded so far.
    ConformanceIssueMap GetConformanceIssues() const;

private:
    std::unique_ptr<DocImpl> m_impl;
    Indirect* m_replacement_font_dict = nullptr;
    // The number it was made under, by which the table is asked whether it is still there.
    std::uint32_t m_replacement_font_num = 0;
    mutable std::mutex m_unique_id_mutex;
    mutable std::uint8_t m_unique_id[16] = {};
    mutable bool m_has_unique_id = false;
    mutable std::mutex m_conformance_mutex;
    ConformanceRecord m_conformance;
    JBIG2Queue m_jbig2_queue;
    std::mutex m_companion_mutex;
    std::map<std::string, std::uint32_t> m_companions;
    std::atomic<bool> m_page_tree_mend_claimed{false};
};

}  // namespace SDF
}  // namespace qel
