// The content handler at the end of the layout engine's chain: laid-out pages become PDF content
// through the element builder and writer. Paths and paint, clips and transforms, structure tags
// with their boxes and bookmarks, signals, and page and document boundaries in three modes:
// appearance mode (the caller's writer is begun already and stays open), stream mode (each page
// a new content stream of the document) and document mode (each page a real page).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/SmallString.h"
#include "Common/StringRef.h"
#include "Common/WorkerVar.h"
#include "FontSupport/FontRequest.h"
#include "Layout/FlowDocument/ContentStream/NullContentStream.h"
#include "Layout/FlowDocument/Model/CommentExport.h"
#include "Layout/FlowDocument/Pagination.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Font/Font.h"
#include "PDF/Layout/FlowObjects.h"
#include "PDF/Layout/FlowStates.h"
#include "PDF/Layout/FlowToPDFFontFactory.h"
#include "PDF/Layout/SVGFontOutline.h"
#include "PDF/Layout/StructTagTree.h"
#include "PDF/Layout/TagDescriptor.h"
#include "PDF/Struct/LayoutOutput.h"
#include "PDF/Struct/SElement.h"
#include "SDF/DocLockGuard.h"

namespace qel {

class KeyValueSerializerBase;

namespace SDF {
class Obj;
}

namespace PDF {

class ClippingPath;
class iSVGKit;
class ElementBuilder;
class ElementWriter;
class PDFDoc;

// The time one phase of a job took: how often it ran, its shortest, longest and total run, in
// seconds.
struct FlowProfilePhase {
    std::uint64_t m_count = 0;
    double m_min = 0;
    double m_max = 0;
    double m_total = 0;

    void Add(double seconds);
};

// The running job of a stream: its cancellation flag, which ends the waits for the document's
// lock, and the time of its phases (drawn objects are phase 7).
struct FlowJobContext {
    static constexpr std::size_t kObjectPhase = 7;
    std::atomic<bool> m_cancelled{false};
    std::array<FlowProfilePhase, 8> m_phases;
};

// A page-number placeholder drawn on the pages: its form XObject (none until written), the font
// of the text around it (so that the number's glyphs join that font's one subset), font size,
// text and the number added to the page count. With `m_glyph_codes` the font's codes are glyph
// indices, and the text is written through `m_glyphs`: the glyph of each UTF-16 unit the text
// may hold, looked up in the face the text around it was shaped with; otherwise the text is
// written as its UTF-16 units.
struct PlaceholderRun {
    SDF::Obj* m_form = nullptr;
    Font m_font;
    bool m_glyph_codes = false;
    std::map<std::uint16_t, std::uint16_t> m_glyphs;
    double m_font_size = 0;
    std::string m_text;
    std::int32_t m_number_offset = 0;
};

// A link area: one glyph run drawn inside a link, or a drawn object's area, in points, with the
// link's target (a URI, or "@" and a bookmark number), page and tag.
struct LinkRect {
    std::string m_target;
    double m_left = 0;
    double m_bottom = 0;
    double m_width = 0;
    double m_height = 0;
    double m_descent = 0;
    std::int32_t m_target_number = 0;
    std::int32_t m_page = 0;
    const StructTag* mp_tag = nullptr;
    SDF::Obj* mp_element = nullptr;
    // Whether an external link's annotation gives its URI as its text (/Contents): a text link's
    // does, a drawn object's does not.
    bool m_uri_as_contents = true;
};

class FlowToPDFStream : public Layout::NullContentStream {
public:
    // Neither `doc` nor `writer` is owned; both must outlive the stream. In appearance mode the
    // caller has begun `writer` and ends it; page boundaries begin and end no stream.
    FlowToPDFStream(PDFDoc* doc, ElementWriter* writer, std::int32_t compress,
                    bool appearance_mode);
    FlowToPDFStream(const FlowToPDFStream&) = delete;
    FlowToPDFStream& operator=(const FlowToPDFStream&) = delete;
    // Deletes the clips without writing, writes a pending path and ends an open text object.
    ~FlowToPDFStream() override;

    // Document mode: from the next page on, each page is a page of the document, written through
    // a writer of the stream's own. Nothing in appearance mode.
    void AttachDocumentWriter();
    // A paginator of `flow` onto this stream (the description, the stream and the run's context
    // must outlive it) that asks, after the providers it starts with, the library's default font
    // providers: the standard fonts, then the system and web fonts the process is configured
    // for. A paginator made otherwise finds only the document's own and the built-in fonts, and
    // the first page of such a stream is reported once per process. None when the document
    // gives none; the document's errors pass.
    Layout::PaginationHandle CreatePagination(Layout::iFlowDocument& flow,
                                              Layout::PaginationDescription& description,
                                              Layout::LayoutRunContext& run);
    // The job whose cancellation ends the waits for the document's lock (none: wait until it is
    // had); not owned.
    void SetJobContext(FlowJobContext* job) { mp_job = job; }
    // Saving the document while it grows (off by default): with it on, a page end that finds
    // kFlushObjectCount or more objects added since the last save saves the document (into a
    // temporary file the first time, then incrementally onto the file it belongs to) and unloads
    // the added objects, which are read again from the file when next used, so that a very large
    // document is generated in bounded memory. A save that fails turns it off; generation goes on.
    static constexpr std::uint32_t kFlushObjectCount = 300000;
    void SetDocumentFlush(bool on) { m_flush_enabled = on; }
    bool IsDocumentFlushOn() const { return m_flush_enabled; }
    // The page end's save of the document, as above; nothing while it is off. Never raises.
    void FlushDocument();

    // Paths and paint.
    void MoveRelative(std::int32_t dx, std::int32_t dy) override;
    void LineRelative(std::int32_t dx, std::int32_t dy) override;
    void CurveRelative(const std::int32_t (&values)[6]) override;
    void QuadCurveRelative(const std::int32_t (&values)[4]) override;
    void ArcRelative(const Layout::ArcSegment& arc) override;
    void RectRelative(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override;
    void ClosePath() override;
    void SetLineWidth(std::int32_t width) override;
    void SetStrokeGradient(const Layout::Gradient& gradient) override;
    void SetStrokeColor(std::uint32_t argb) override;
    void SetFillColor(std::uint32_t argb) override;
    void SetFillGradient(const Layout::Gradient& gradient) override;
    void SetLineStartCap(std::int32_t cap) override;
    void SetLineEndCap(std::int32_t cap) override;
    void SetLineJoin(std::int32_t join) override;
    void SetMiterLimit(double limit) override;
    void SetDashArray(Layout::Int32Span dashes) override;
    void SetBlendMode(std::int32_t mode) override;
    void SetTextStyle(const Layout::TextStyleRecord& style) override;

    // Text: the font of the runs that follow (the face may be none), and a run, drawn as the
    // page-count placeholder when one is armed.
    void SetFont(const FontSupport::FontRequest& request, const std::int32_t (&metrics)[3],
                 FT::FreeTypeFace* face) override;
    void AddGlyphs(Layout::GlyphSpan glyphs) override;

    // Draws an image, EMF, WMF or SVG object at the pen; an object that cannot be read or
    // converted is left out.
    void OnImage(const Layout::ObjectDescription& object) override;
    // The kit that renders SVG drawings (not owned); the one on librsvg and cairo by default.
    void SetSVGKit(iSVGKit* kit) { mp_svg_kit = kit; }
    // The font outline options of the SVG drawings: the font files of the system font
    // configuration in its order, each with its request; none when the configuration is not
    // ready (a started set-up is waited for) or font configuration is off. Descriptions without
    // a file are left out. Defined beside the drawing (FlowSVG.cpp).
    static std::vector<SVGFontOutline> CollectSVGFontOutlines();
    // The transform of the innermost pushed clip or transform; the identity outside one.
    Matrix2D CurrentTransform() const;

    // Signals, tags and boxes.
    void HandleSignal(StringRef text) override;
    void BeginTag(StringRef text) override;
    void EndTag(StringRef text) override;
    void OnBoundingBox(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                       std::int32_t kind) override;

    // Pages and document.
    void BeginPage(std::int32_t width, std::int32_t height) override;
    void EndPage() override;
    void BeginDocument() override;
    void EndDocument() override;

    // Clips and transforms.
    void SetClipPath(Layout::ElementSpan path) override;
    void PushClipPath(StringRef label, Layout::ElementSpan path) override;
    void PopClipPath(StringRef label) override;
    void PushTransform(StringRef label, const Matrix2D& matrix) override;
    void PopTransform(StringRef label) override;

    // (Re)writes the form XObject of the placeholder: its text in its font and size, on a form
    // of the page size.
    void WritePlaceholderForm(PlaceholderRun& run);
    // The placeholders drawn so far; EndDocument fills in the page count.
    std::vector<PlaceholderRun>& PlaceholderRuns() { return m_placeholder_runs; }
    // The link areas of the runs drawn inside links.
    const std::vector<LinkRect>& GetLinkRects() const { return m_link_rects; }

    // The comment areas of the open page, by comment id (layout units, y upward).
    const Layout::CommentAreaMap& GetCommentAreas() const { return m_comment_areas; }
    // The link areas of earlier pages whose target bookmark is not recorded yet, by its number.
    const std::map<std::int32_t, std::vector<LinkRect>>& GetPendingLinks() const {
        return m_pending_links;
    }
    // Whether bookmarks without a heading level are written, under one "Bookmarks" item (true
    // by default).
    void SetBookmarkGroup(bool on) { m_bookmark_group = on; }
    // The writer of the structure-id report (none by default): at each page end of document
    // mode the page's tag boxes, in points. Not owned.
    void SetStructureIdReport(KeyValueSerializerBase* report) { mp_struct_id_report = report; }

    // The objects converted so far, by cache key.
    const std::map<std::string, ObjectCacheEntry>& GetObjectCache() const { return m_object_cache; }

    // The state the operations leave, for the writers that read it.
    const FlowPoint& GetPen() const { return m_pen; }
    const FlowPoint& GetPageSize() const { return m_page_size; }
    SDF::Obj* GetLastStream() const { return mp_last_stream; }
    std::int32_t GetPageCount() const { return m_page_count; }
    std::int32_t GetCurrentPage() const { return m_current_page; }
    // The height (points) of the first line of the page that is higher than 0, or -1 when the
    // page has none so far.
    double GetFirstLineHeight() const;
    const FlowPathState& GetPathState() const { return *m_path_state; }
    const FlowTextState& GetTextState() const { return *m_text_state; }
    StructTagTree& GetStructTags() { return m_struct_tags; }
    const GroupStack& GetGroupStack() const { return m_group_stack; }
    std::size_t GetClipDepth() const { return m_clip_stack.size(); }
    const std::map<std::string, TagBox>& GetTagBoxes() const { return m_tag_boxes; }
    const TagBox* GetCurrentTagBox() const { return mp_current_tag_box; }
    const std::vector<SmallString<16>>& GetTagNames() const { return m_tag_names; }
    const std::map<std::int32_t, BookmarkEntry>& GetBookmarks() const { return m_bookmarks; }
    const BookmarkEntry* GetLastBookmark() const { return mp_last_bookmark; }

    // The link being drawn: set by "{{URL}}" and "{{REF}}", ended by their end markers.
    bool InLink() const { return m_in_link; }
    StringRef GetLinkTarget() const { return m_link_target.AsStringRef(); }
    std::int32_t GetLinkTargetNumber() const { return m_link_target_number; }
    double GetLinkHeight() const { return m_link_height; }
    double GetLinkDescent() const { return m_link_descent; }
    std::int32_t GetLinkPage() const { return m_link_page; }
    const StructTag* GetLinkTag() const { return mp_link_tag; }
    const std::string& GetLayoutEngineVersion() const { return m_layout_engine_version; }
    const std::string& GetLanguage() const { return m_language; }
    bool IsPlaceholderPending() const { return m_placeholder_pending; }
    StringRef GetPlaceholderText() const { return m_placeholder_text; }
    std::int32_t GetPlaceholderNumber() const { return m_placeholder_number; }
    std::int32_t GetPendingCommentId() const { return m_pending_comment_id; }
    const std::map<std::int32_t, std::vector<WorkerVar>>& GetComments() const { return m_comments; }
    StringRef GetImageURI() const { return m_image_uri; }

private:
    bool DocumentMode() const { return m_document_writer != nullptr; }
    // The document's exclusive lock, tried until it is had or the job is cancelled.
    SDF::DocLockGuard LockDocument();
    // Writes the pending path, then ends an open text object: the first step of every clip and
    // transform operation.
    void ClosePendingOutput();
    // Begins the pending path at the pen when none is pending.
    void BeginPath();
    // Writes the "Q" of a clip that wrote its "q", then deletes it.
    void RestoreClip(std::unique_ptr<ClippingPath>& clip);
    // Pushes a group entry whose cumulative transform is `local` then the top one.
    void PushGroup(StringRef label, std::uint8_t is_clip, const Matrix2D& local);
    void PopGroup();
    void StartLink(StringRef payload);
    void WriteDocumentInfo(StringRef json);
    void ArmPlaceholder(StringRef text);
    // Draws the armed placeholder's shared form at the pen instead of the run.
    void DrawPlaceholderRun();
    // OnImage from reading the bytes on; sets `cropped` once it wrote the crop's "q".
    void DrawObject(const Layout::ObjectDescription& object, ObjectCacheEntry& entry,
                    bool& cropped);
    void ReadSignalJson(StringRef json);

    // The page end's comment export (FlowComments): the XFDF of the page's comments merged into
    // the document; the page's comment areas are cleared.
    void ExportComments();

    // The page end's structure tree in document mode (FlowStructTree).
    // The catalog's structure tree root (an existing one is kept) with a new "Document" element
    // as its last kid, and /MarkInfo; once per stream.
    void SetDocumentStructRoot();
    void WriteRoleMap();
    // The page's tags as structure elements under the "Document" element (or the elements of an
    // earlier page they continue), with the page's parent-tree entry; the tag tree is emptied.
    void WriteStructureTree();
    // A new element for the tag, the last kid of `parent`, with its alternate text, cell spans,
    // user properties and link id.
    SElement WriteStructElem(const StructTag& tag, SElement& parent);
    // Closes the open tag texts, writes the structure-id report of the page's tag boxes and
    // forgets them.
    void WriteStructureIDs(SDF::Obj* page);

    // Outline and links (FlowOutline, FlowLinks).
    void BuildOutline();
    void AddBookmarkGroup(const std::vector<BookmarkEntry>& entries);
    // The GoTo action to where the entry's tag began; `for_link` takes the page as links do.
    SDF::Obj* CreateEntryAction(const BookmarkEntry& entry, bool for_link);
    // The page object of a number for links: the stream's page, else the document's (0 counts
    // as 1); raises "The page does not exist" for a number the document lacks.
    SDF::Obj* LinkPage(std::int32_t number);
    void WriteLinks();
    // Where links to the number jump: its bookmark entry, else where the paragraph of the number
    // began; none while neither is known.
    const BookmarkEntry* JumpTarget(std::int32_t number) const;
    // Records in `places` where the tag of `number` begins (the page and the pen), unless the
    // number is 0 or has its place already; gives the new entry, or none.
    BookmarkEntry* RecordPlace(std::map<std::int32_t, BookmarkEntry>& places, StringRef number);
    void WriteLinkAnnotation(const LinkRect& rect);

    // The document's lock from the start of a page to its end: the glyph runs of the page write
    // under it instead of taking it once a run.
    SDF::DocLockGuard m_page_lock;
    std::vector<PlaceholderRun> m_placeholder_runs;
    bool m_placeholder_pending = false;
    // Copies of the signal's texts: the signal's bytes need not outlive it.
    std::string m_placeholder_text_storage;
    StringRef m_placeholder_text;
    std::int32_t m_placeholder_number = 0;
    // The face SetFont gave for the runs that follow on this page (not owned; the layout keeps
    // it while it draws them; none from the page's start): a placeholder in a glyph-index font
    // looks its glyphs up in it.
    FT::FreeTypeFace* mp_text_face = nullptr;
    FlowPoint m_pen;
    FlowPoint m_page_size;
    SDF::Obj* mp_page = nullptr;
    SDF::Obj* mp_group_dict = nullptr;
    std::unique_ptr<ElementBuilder> m_builder;
    std::unique_ptr<ElementBuilder> m_aux_builder;
    std::unique_ptr<ElementWriter> m_document_writer;
    ElementWriter* mp_writer;
    std::int32_t m_compress;
    std::unique_ptr<FlowTextState> m_text_state;
    FlowToPDFFontFactory m_font_factory;
    std::unique_ptr<FlowPathState> m_path_state;
    std::unique_ptr<ClippingPath> m_clip;
    std::vector<std::unique_ptr<ClippingPath>> m_clip_stack;
    GroupStack m_group_stack;
    std::vector<SmallString<16>> m_tag_names;
    std::map<std::string, TagBox> m_tag_boxes;
    TagBox* mp_current_tag_box = nullptr;
    StructTagTree m_struct_tags;
    FlowJobContext* mp_job = nullptr;
    std::int32_t m_page_count = 0;
    std::int32_t m_current_page = 0;
    ColorSpace m_rgb;
    PDFDoc* mp_doc;
    SDF::Obj* mp_last_stream = nullptr;
    std::vector<SDF::Obj*> m_pages;
    bool m_in_link = false;
    SmallString<16> m_link_target;
    double m_link_height = 0;
    double m_link_descent = 0;
    std::int32_t m_link_target_number = 0;
    std::int32_t m_link_page = 0;
    StructTag* mp_link_tag = nullptr;
    std::vector<LinkRect> m_link_rects;
    std::map<std::int32_t, BookmarkEntry> m_bookmarks;
    // Where the paragraphs that are no bookmark began, by their number: the places that links
    // inside the document ("@" and the number) jump to when no bookmark has the number.
    std::map<std::int32_t, BookmarkEntry> m_jump_targets;
    // The last bookmark and the last jump target recorded, whose tops the first text drawn
    // after them raises; each is kept apart, so that a paragraph's tag between a bookmark and
    // its text does not take the bookmark's place.
    BookmarkEntry* mp_last_bookmark = nullptr;
    BookmarkEntry* mp_last_jump_target = nullptr;
    std::string m_layout_engine_version;
    std::string m_language;
    bool m_appearance_mode;
    // Whether the paginator was made by CreatePagination, with the default font providers.
    bool m_default_font_providers = false;
    bool m_set_producer = true;
    std::map<std::int32_t, std::vector<WorkerVar>> m_comments;
    std::int32_t m_pending_comment_id = INT32_MAX;
    // The height (units) of the page's first line that is higher than 0; 0 before it.
    std::int32_t m_first_line_height = 0;
    std::string m_image_uri_storage;
    StringRef m_image_uri;
    std::map<std::string, ObjectCacheEntry> m_object_cache;
    iSVGKit* mp_svg_kit;
    Layout::CommentAreaMap m_comment_areas;
    // The structure tree root, none until the first page end of document mode.
    SDF::Obj* mp_struct_tree = nullptr;
    // The "Document" element the stream made under it, the parent of the pages' elements.
    SDF::Obj* mp_document_element = nullptr;
    Struct::TableStructMap m_table_elements;
    // The paragraph, heading and list elements of the last page written, by the key under which
    // a tag of the next page continues them (FlowStructTree).
    std::map<std::string, SDF::Obj*> m_flow_elements;
    std::map<std::int32_t, std::vector<LinkRect>> m_pending_links;
    bool m_bookmark_group = true;
    KeyValueSerializerBase* mp_struct_id_report = nullptr;
    bool m_flush_enabled = false;
    // The size of the document's object table at the last save of FlushDocument.
    std::uint32_t m_flushed_count = 0;
};

}  // namespace PDF
}  // namespace qel
