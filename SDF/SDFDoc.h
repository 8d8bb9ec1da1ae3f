// The low-level document: a reference-counted handle over its implementation (the object table,
// the input, the security handlers and the locks), with the services other code asks of a
// document: entries by number, the catalog, new indirect arrays and streams, the fonts the
// document made and the replacement font for unusable font resources.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Common/RefCountedObject.h"
#include "Common/RefCountedPtr.h"
#include "Common/StringRef.h"

namespace qel {
class UString;

namespace Filters {
class Filter;
}

namespace SDF {

class Dict;
class SDFLinarDoc;
class SaveProgressMonitor;
class DocImpl;
class Indirect;
class Obj;
struct XFADataStore;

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
    DocImpl* GetImpl() const { return m_impl.get(); }

    // The entry of an object number, or none at or above the table size.
    Indirect* GetEntryOrNull(std::uint32_t obj_num) const;
    // The catalog (the trailer's "Root"); raises "Doc root not found".
    Obj* GetRoot() const;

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

    // After an unlock: reads every "datasets" packet of the form's XFA array into the store,
    // and regenerates the field appearances once when the form asks for it
    // ("NeedAppearances" true).
    void LoadXFADatasets(XFADataStore& store);
    void RefreshNeedAppearances();

    // The font dictionary stored under a cache key in the private "Font" dictionary, or none;
    // storing replaces what the key held. Both make "Font" when it is missing.
    Obj* FindPrivateFont(StringRef key);
    void PutPrivateFont(StringRef key, Obj* font);
    // Puts this document's Helvetica font dictionary (made once, indirect) into the "Font"
    // dictionary of `resources` under `name`, making "Font" when missing; none when either
    // argument is none.
    Obj* CreateAndAddReplacementFontDictToResourceDict(Obj* resources, const char* name);

    // A copy of `obj` (of another document) as a new indirect object of this document: deep,
    // or with `deep_copy` false with the references inside replaced by null.
    Indirect* ImportObj(Obj* obj, bool deep_copy);

    // A new empty indirect array.
    Obj* CreateIndirectArray();
    // A new indirect stream holding `length` bytes, or the bytes `source` yields, encoded
    // through `encoder` (none: stored as they are) with "Filter" set to match.
    Obj* CreateIndirectStream(const std::uint8_t* data, std::size_t length,
                              std::unique_ptr<Filters::Filter> encoder = nullptr);
    Obj* CreateIndirectStream(Filters::Filter& source,
                              std::unique_ptr<Filters::Filter> encoder = nullptr);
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

private:
    std::unique_ptr<DocImpl> m_impl;
    Indirect* m_replacement_font_dict = nullptr;
};

}  // namespace SDF
}  // namespace qel
