// The flow document: owner of the element tree (the body root with its sections, the special
// footnote and endnote contents, an auxiliary root), of the allocator every element comes from,
// of the style manager, and of the registries of content roots; the resource provider of every
// node of its tree, which tells its listeners of every removal, copy and detachment.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/FlexVector.h"
#include "Common/SlabAllocator.h"
#include "Common/WorkerVar.h"
#include "Layout/FlowDocument/ContentStream/BasicContentBuffer.h"
#include "Layout/FlowDocument/ContentStream/ContentBufferTarget.h"
#include "Layout/FlowDocument/ImageSourcePolicy.h"
#include "Layout/FlowDocument/IntGeometry.h"
#include "Layout/FlowDocument/Model/DocumentFonts.h"
#include "Layout/FlowDocument/Model/Lists.h"
#include "Layout/FlowDocument/Model/NodeRecord.h"
#include "Layout/FlowDocument/Model/PaginationDescription.h"
#include "Layout/FlowDocument/Model/ResourceProvider.h"
#include "Layout/FlowDocument/Model/TrackedChanges.h"
#include "Layout/FlowDocument/Pagination.h"
#include "Layout/FlowDocument/SimplePaginationOptions.h"
#include "Layout/FlowDocument/Styles/FrugalStyleManager.h"

namespace qel {
namespace FT {
class FreeTypeLibrary;
}

namespace Layout {

class DocumentSection;
class FontReport;
class iTextStyle;
class PaginationContext;
class MutableElementPools;
struct FixedExtent;
class SimpleTextStyle;
class iContentHandler;
class iPaginationDescription;
class LayoutProgress;
class SimplePagination;
struct PaginationFontSources;
class iContentNode;
class SimpleGroup;
class SimpleParagraph;
class SimpleReference;
class SimpleTable;

// The extents of a measured text in layout units: above and below the baseline, and its width.
struct TextExtents {
    std::int32_t m_above = 0;
    std::int32_t m_below = 0;
    std::int32_t m_width = 0;
};

class SimpleFlowDocument final : public iFlowDocument, public iResourceProvider {
public:
    // A document with one empty section; without a description, one of 24480 by 31680 units with
    // 2880-unit margins.
    explicit SimpleFlowDocument(std::unique_ptr<PaginationDescription> description = nullptr);
    SimpleFlowDocument(const SimpleFlowDocument&) = delete;
    SimpleFlowDocument& operator=(const SimpleFlowDocument&) = delete;
    // Destroys the special contents, the auxiliary root and the body root (each element reported
    // once), then the registered content roots.
    ~SimpleFlowDocument() override;

    // A paragraph with a new paragraph style appended to the current section.
    SimpleParagraph* AddParagraph();
    // A paragraph made as by AddParagraph() and linked right after `after` in its parent; without
    // `after` it stays unlinked with the current section as parent, for the caller to link or to
    // give to DestroyElement.
    SimpleParagraph* AddParagraph(iContentElement* after);
    void EnterLayoutMode1() { m_layout_mode = 1; }
    void LeaveLayoutMode1() { LeaveLayoutMode(1); }
    void EnterLayoutMode2() { m_layout_mode = 2; }
    void LeaveLayoutMode2() { LeaveLayoutMode(2); }
    void EnterLayoutMode3() { m_layout_mode = 3; }
    void LeaveLayoutMode3() { LeaveLayoutMode(3); }
    std::int32_t GetLayoutMode() const { return m_layout_mode; }
    // The compatibility level of the word processor whose layout is emulated (0 until set), kept
    // in single precision in the pagination options.
    void SetEmulationVersion(double version) {
        m_options.SetCompatibilityLevel(static_cast<float>(version));
    }
    double GetEmulationVersion() const { return m_options.GetCompatibilityLevel(); }
    SimplePaginationOptions& GetPaginationOptions() { return m_options; }
    const SimplePaginationOptions& GetPaginationOptions() const override { return m_options; }
    void SetDefaultLocale(StringRef locale);
    StringRef GetDefaultLocale() const;
    std::uint32_t CurrentSerial() const { return m_next_serial; }
    // Page margins and size in inches, rounded to layout units (× 2880, halves to even).
    void SetPageMargins(double left, double top, double right, double bottom);
    void SetPageSize(double width, double height);
    void SetUserValue(std::uint32_t value) { m_user_value = value; }
    std::uint32_t GetUserValue() const { return m_user_value; }
    // The colour that fills every page before its content, 0xAARRGGBB; 0 (no alpha) is none.
    void SetPageBackgroundColor(std::uint32_t argb) { m_page_background = argb; }
    std::uint32_t GetPageBackgroundColor() const { return m_page_background; }
    // 1 when the document shows its tracked changes; 0 at first.
    void SetTrackChangesDisplay(std::int32_t value) { m_track_changes_display = value; }
    std::int32_t GetTrackChangesDisplay() const { return m_track_changes_display; }
    // Clears the content buffer when there is one, else makes it; hands it to the target.
    void AttachContentBuffer(iContentBufferTarget& target);
    bool HasContentBuffer() const { return m_content_buffer != nullptr; }
    BasicContentBuffer* GetContentBuffer() const { return m_content_buffer.get(); }

    // The content group of the footnote (or endnote) content of type 0 to 2, made on first
    // request; the Get forms give none before. Raises Layout::LayoutAssertException
    // "(type >= 0 && type < 3)" for another type.
    SimpleGroup& SpecialFootnoteContent(std::int32_t type);
    SimpleGroup* GetSpecialFootnoteContent(std::int32_t type) const;
    SimpleGroup& SpecialEndnoteContent(std::int32_t type);
    SimpleGroup* GetSpecialEndnoteContent(std::int32_t type) const;

    SimpleGroup& GetBody() { return *m_body; }
    const SimpleGroup& GetBody() const { return *m_body; }
    // A table appended to the current section, its paragraph style a copy of the document's
    // default paragraph style.
    SimpleTable* AddTable();
    // A new section appended to the body, which becomes the current section.
    DocumentSection& AddSection();
    // The trailing section, made on first request after the body's sections: page-break type 4, a
    // copy of the current section's description and its header and footer contents.
    DocumentSection& GetOrAddTrailingSection();
    DocumentSection* GetTrailingSection() const { return m_trailing_section; }
    SimpleGroup& GetAuxiliaryRoot() { return *m_auxiliary; }
    DocumentSection& GetCurrentSection() { return *m_current_section; }
    iParagraphStyle& GetDefaultStyle() { return m_styles.GetDefaultParagraphStyle(); }
    const iParagraphStyle& GetDefaultStyle() const { return m_styles.GetDefaultParagraphStyle(); }
    void SetTraceName(StringRef name) { m_trace_name = name.ToString(); }
    StringRef GetTraceName() const { return m_trace_name; }
    // The first child of the body that is not skipped and is a section, or none.
    DocumentSection* FirstVisibleSection();

    // An object "Document" with the body root written typed, then "Styles" with the styles, then
    // the "Resources" that the tree serializer made of their nodes.
    void Serialize(KeyValueSerializerBase& output) const;
    // The body root's structure tree with the type "Document".
    void SerializeBody(KeyValueSerializerBase& output) const;

    // The program's built-in data pairs (address, length): the box and the packed font
    // containers, and the resource pack of hyphenation patterns (defined beside that pack, in
    // Text/BuiltInLayoutResources.cpp).
    bool HasNoBuiltInData() const;
    std::pair<const void*, std::uint32_t> GetBuiltInData1() const { return m_builtin[0]; }
    std::pair<const void*, std::uint32_t> GetBuiltInData2() const { return m_builtin[1]; }
    std::pair<const void*, std::uint32_t> GetBuiltInData3() const;

    // The body root, then every header and footer of the body's sections (ids 175 to 180 in that
    // order), each once.
    std::vector<iContentNode*> GetHeaderFooterRoots();
    // GetHeaderFooterRoots, then the existing footnote and endnote contents, then the body of
    // each comment in the comment manager's order.
    std::vector<iContentNode*> GetContentRoots();
    // Duplicates are allowed and each is called.
    void AddResourceChangeListener(iResourceChangeListener* listener);
    // Removes every occurrence, keeping the order of the others.
    void RemoveResourceChangeListener(iResourceChangeListener* listener);
    // Marks `count` random elements of the body (xorshift seeded with seed + 1) with flag 0x20.
    void MarkRandomNodes(std::uint32_t seed, std::uint32_t count);
    // Destroys a detached element and gives its memory back, reporting one that is not a node
    // removed.
    void DestroyElement(iContentElement* element);
    // Raises Layout::BadDocumentException "broken flow doc" with the messages of the first
    // content root that fails its Validate.
    void Validate() const;

    // The document's metadata, a dictionary (empty at first) that goes to the output with the
    // document's signals.
    WorkerVar& GetMetadata() { return m_metadata; }
    const WorkerVar& GetMetadata() const { return m_metadata; }
    // Sets the value under the name, replacing an earlier one.
    void SetNamedString(StringRef name, StringRef value);
    // The value under the name, or none.
    const std::string* FindNamedString(StringRef name) const;
    // Sends the signals that open the document's output: "{{lang}}" and the default locale when
    // it is not empty, then "{{metadata}}" and the metadata's JSON when it has an entry.
    void EmitDocumentSignals(iContentHandler& handler) const;

    // The text set in the style: the line extents of the style's face above and below the
    // baseline (each at least 0) and the width of the shaped glyphs (0 without glyphs). The text
    // of the last call again in an equal style of the same locale gives the values kept from it.
    // Raises as the measuring context's font lookup does when no face can be had.
    TextExtents MeasureText(StringRef text, const iTextStyle& style);
    // The context that measures outside pagination: the one given to SetPaginationContext, else
    // the document's own, made on first use over a null output.
    PaginationContext& GetMeasuringContext();
    // Measures with `context` from now on (it must outlive that use; none: the document's own
    // context again). The kept measurement is forgotten.
    void SetPaginationContext(PaginationContext* context);
    // Lays `element` out alone, as the first content of a room of `width` by `height` units,
    // with the measuring context; what it draws is only measured. Gives the box of what it
    // drew, its lines' boxes included, about the element's origin (a paragraph's is its first
    // baseline); empty for an element with nothing to place. Placement's errors pass.
    IntBox LayOutElementAlone(iContentElement& element, std::int32_t width, std::int32_t height);
    // The content and padding extents that `node` records when it is placed once on the
    // measuring context in room `bounds` with `margins` pending, down and to the right. Its
    // output goes nowhere, and the measuring context's pools and placement state stay as they
    // were.
    FixedExtent MeasureContent(iContentElement& node, const PaddingX4& bounds,
                               const PaddingX4& margins);

    // A paginator of the document over the description and the output, once the document
    // validates (Validate's error raises before anything is made); its context's errors pass.
    std::unique_ptr<SimplePagination> CreatePagination(const iPaginationDescription& description,
                                                       iContentHandler& output,
                                                       LayoutProgress* progress,
                                                       const PaginationFontSources& sources);
    // The same over the document's own font data, owned by the handle.
    PaginationHandle CreatePagination(PaginationDescription& description, iContentHandler& output,
                                      LayoutRunContext& run) override;
    // Paginates the whole document onto the output with a paginator made as above: pages until
    // it is done, or until the run (when there is one) is cancelled. True; the paginator's
    // errors pass.
    bool Paginate(const iPaginationDescription& description, iContentHandler& output,
                  LayoutProgress* progress);
    // The same with a pagination description of the one section description.
    bool Paginate(const iSectionDescription& section, iContentHandler& output,
                  LayoutProgress* progress);

    // Where the bytes of named images may come from: bytes in memory and "data:" URIs unless
    // the caller allows folders or remote URIs.
    ImageSourcePolicy& GetImageSourcePolicy() { return m_image_sources; }
    // The tracked changes of the document's elements, told of every removal and copy.
    SimpleTrackChangesManager& GetTrackChangesManager() { return m_track_changes; }
    const SimpleTrackChangesManager& GetTrackChangesManager() const { return m_track_changes; }
    // The report of the fonts the document's text uses, asked of its embedded fonts through the
    // library (one made for the report when none is given).
    std::shared_ptr<FontReport> MakeFontReport(FT::FreeTypeLibrary* library) const;
    // The embedded fonts, font aliases and font data of layout runs.
    DocumentFonts& GetFonts() { return m_fonts; }
    const DocumentFonts& GetFonts() const { return m_fonts; }
    // The lists of the document's paragraphs by id.
    SimpleListManager& GetListManager() { return m_lists; }
    const SimpleListManager& GetListManager() const { return m_lists; }
    SimpleCommentManager& GetCommentManager() { return m_comments; }
    const SimpleCommentManager& GetCommentManager() const { return m_comments; }
    // Lists the record, which stays the caller's and must live as long as the document.
    void AddNodeRecord(iNodeRecord* record) { m_node_records.push_back(record); }
    // The first listed record bound to the node whose kind is `kind`; none for no node.
    iNodeRecord* FindNodeRecord(const iContentElement* node, bool kind) const;
    const ImageSourcePolicy& GetImageSourcePolicy() const { return m_image_sources; }

    SimpleFlowDocument& GetDocument() override { return *this; }
    FrugalStyleManager& GetStyleManager() override { return m_styles; }
    std::uint32_t NextElementId() override { return m_next_element_id++; }
    std::uint32_t NextSerial() override { return m_next_serial++; }
    std::shared_ptr<ContentRoot> GetRootEntry(iContentNode* root) override;
    std::shared_ptr<ContentRoot> FindById(std::int32_t id) override;
    std::int32_t IdOfRoot(const iContentNode* node) const override;
    BasicAllocator& GetAllocator() override { return m_allocator; }
    void MarkChanged() override { ++m_change_count; }
    std::uint64_t GetChangeCount() const override { return m_change_count; }
    PaginationDescription& GetPaginationDescription() override { return *m_description; }
    const PaginationDescription& GetPaginationDescription() const { return *m_description; }
    void OnElementRemoved(const iContentElement* element) override;
    void OnElementCopied(const iContentElement* source, const iContentElement* copy) override;
    void OnElementDetached(const iContentElement* element) override;
    void OnElementChanged(const iContentElement* element) override;

private:
    void LeaveLayoutMode(std::int32_t mode);
    // The special content slot of footnotes (0 to 2) or endnotes (3 to 5).
    SimpleGroup& SpecialContent(std::int32_t slot);
    void ReleaseContentRoot(ContentRoot* root);

    SlabAllocator m_allocator;
    ImageSourcePolicy m_image_sources;
    FrugalStyleManager m_styles;
    std::unique_ptr<PaginationDescription> m_description;
    SimplePaginationOptions m_options;
    SimpleGroup* m_auxiliary = nullptr;
    SimpleReference* m_special[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    SimpleGroup* m_body = nullptr;
    std::map<std::int32_t, std::shared_ptr<ContentRoot>> m_roots_by_id;
    std::map<const iContentNode*, std::int32_t> m_root_ids;
    DocumentSection* m_current_section = nullptr;
    DocumentSection* m_trailing_section = nullptr;
    std::string m_trace_name;
    std::uint32_t m_next_element_id = 1;
    std::uint32_t m_next_serial = 0;
    std::pair<const void*, std::uint32_t> m_builtin[2] = {{nullptr, 0}, {nullptr, 0}};
    std::uint32_t m_user_value = 0;
    std::int32_t m_track_changes_display = 0;
    std::uint32_t m_page_background = 0;
    std::unique_ptr<BasicContentBuffer> m_content_buffer;
    std::uint64_t m_change_count = 0;
    FlexVector<iResourceChangeListener*> m_listeners;
    std::vector<iNodeRecord*> m_node_records;
    std::int32_t m_layout_mode = 0;
    DocumentFonts m_fonts;
    std::map<std::string, std::string, std::less<>> m_named_strings;
    WorkerVar m_metadata = WorkerVar::MakeDict();
    // Last, so that they go first, while the allocator and the listeners are there; the
    // comments' bodies are elements of the document, whose removal the tracked changes hear.
    SimpleTrackChangesManager m_track_changes;
    SimpleCommentManager m_comments{*this};
    // The very last, so that lists that still have items when the document goes let them go
    // while the tracked changes, which keep prior list records, are there.
    SimpleListManager m_lists{*this};
    // The destructor ends the measuring context before anything it reads.
    std::unique_ptr<LayoutProgress> m_measuring_progress;
    std::unique_ptr<PaginationContext> m_measuring;
    PaginationContext* m_context_in_use = nullptr;
    // The pools that measured content takes its elements from.
    std::unique_ptr<MutableElementPools> m_spare_pools;
    std::string m_measured_text;
    std::unique_ptr<SimpleTextStyle> m_measured_style;
    TextExtents m_measured;
};

}  // namespace Layout
}  // namespace qel
