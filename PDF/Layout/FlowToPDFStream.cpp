// The flow output's construction and teardown, the document's lock, page and document
// boundaries (with the comment export, structure tree, links and outline they write) and the
// forms of page-number placeholders.
#include "PDF/Layout/FlowToPDFStream.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "Common/Platform.h"
#include "Common/UString.h"
#include "Common/Warning.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementBuilderImpl.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Layout/ClippingPath.h"
#include "PDF/Layout/FlowPathFlush.h"
#include "PDF/Layout/Private/LayoutFontProviders.h"
#include "PDF/Layout/SVGKit.h"
#include "PDF/PDFDoc.h"
#include "PDF/PDFDocInfo.h"
#include "PDF/Page.h"
#include "PDF/Pages/Create.h"
#include "PDF/Rect.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "SDF/SDFDocSave.h"
#include "SDF/SaveFlags.h"
#include "SDF/XRefTable.h"

namespace qel {
namespace PDF {

namespace {

// Turns laid-out pages into PDF pages or content streams and writes what is known only at the end
// of a page or of the document. A path state and a text state share the builders, writer, pen, tag
// tree and group stack. BeginPage takes the document's lock and prepares the page, and EndPage
// closes what is open, ends the stream and writes comments, structure and links. EndDocument then
// corrects the page-count forms and builds the outline. The mode follows from whether a writer is
// attached, so AttachDocumentWriter belongs before the first page it is meant for.
constexpr const char* kMissingFontProvidersMessage =
    "A flow document is laid out without the default font providers: its fonts fall back to "
    "the built-in ones (PDF::FlowToPDFStream::CreatePagination makes a paginator with them)";

// Whether a paginator without the default font providers has been reported.
std::atomic<bool> g_reported_missing_font_providers{false};

// The text of the page tag of page `number`.
std::string PageTagText(std::int32_t number) {
    return "<<Page:" + std::to_string(number) + ":>>";
}

}  // namespace

FlowToPDFStream::FlowToPDFStream(PDFDoc* doc, ElementWriter* writer, std::int32_t compress,
                                 bool appearance_mode)
    : m_builder(new ElementBuilder()),
      m_aux_builder(new ElementBuilder()),
      mp_writer(writer),
      m_compress(compress),
      m_rgb(ColorSpace::CreateDeviceRGB()),
      mp_doc(doc),
      m_appearance_mode(appearance_mode),
      mp_svg_kit(&GetRsvgCairoKit()) {
    // The states borrow what they point to and own none of it. Both draw through the one
    // m_builder, and each points to the other.
    m_text_state.reset(new FlowTextState());
    FlowTextState& text = *m_text_state;
    text.mp_text_builder = m_builder.get();
    text.mp_aux_builder = m_aux_builder.get();
    text.mp_writer = mp_writer;
    text.mp_pen = &m_pen;
    text.mp_doc = &mp_doc->GetSDFDoc();
    text.mp_tags = &m_struct_tags;
    text.mp_groups = &m_group_stack;
    text.m_color_space = m_rgb;

    m_path_state.reset(new FlowPathState());
    FlowPathState& path = *m_path_state;
    path.mp_path_builder = m_builder.get();
    path.mp_tag_builder = m_aux_builder.get();
    path.mp_doc = &mp_doc->GetSDFDoc();
    path.mp_tags = &m_struct_tags;
    path.mp_groups = &m_group_stack;
    path.mp_writer = mp_writer;
    path.mp_pen = &m_pen;
    path.m_color_space = m_rgb;

    text.mp_path = m_path_state.get();
    path.mp_text = m_text_state.get();
    m_font_factory.Reset(&mp_doc->GetSDFDoc());
}

// Clips go innermost first. The pending path is written before the text object is ended, each in
// its own try block, so that a failure of the first does not skip the second.
FlowToPDFStream::~FlowToPDFStream() {
    while (!m_clip_stack.empty()) {
        m_clip_stack.pop_back();
    }
    m_clip.reset();
    // A destructor must not raise: what cannot be written now is lost with the stream.
    try {
        FlushPath(*m_path_state);
    } catch (...) {
    }
    try {
        EndTextObject(*m_text_state);
    } catch (...) {
    }
}

// The stream and both states each hold the writer's pointer, so all three are switched together;
// one left behind would go on writing to the caller's writer. A second call changes nothing.
void FlowToPDFStream::AttachDocumentWriter() {
    if (!m_appearance_mode && m_document_writer == nullptr) {
        m_document_writer.reset(new ElementWriter());
        mp_writer = m_document_writer.get();
        m_path_state->mp_writer = mp_writer;
        m_text_state->mp_writer = mp_writer;
    }
}

// The guard can come back without the lock when the job is cancelled, so callers must test
// m_locked before they touch the document.
SDF::DocLockGuard FlowToPDFStream::LockDocument() {
    FlowJobContext* const job = mp_job;
    return SDF::LockDocumentWithRetries(
        mp_doc->GetSDFDoc(), [job]() { return job != nullptr && job->m_cancelled.load(); });
}

void FlowToPDFStream::BeginPage(std::int32_t width, std::int32_t height) {
    m_struct_tags.ResetMarkedContentIds();
    // A face given on an earlier page may be gone: the runs of this page name theirs.
    mp_text_face = nullptr;
    m_page_lock = LockDocument();
    // A cancelled wait leaves before the page count is raised, so no number is used up and no page
    // or stream is begun.
    if (!m_page_lock.m_locked) {
        return;
    }
    mp_last_stream = nullptr;
    m_first_line_height = 0;
    SDF::SDFDoc& doc = mp_doc->GetSDFDoc();
    if (DocumentMode()) {
        // The transparency group is built once, on the first page, and each page gets a clone of
        // it.
        if (mp_group_dict == nullptr) {
            mp_group_dict = doc.AddObj(new SDF::Dict());
            mp_group_dict->PutName("CS", "DeviceRGB");
            mp_group_dict->PutBool("I", false);
            mp_group_dict->PutBool("K", false);
            mp_group_dict->PutName("S", "Transparency");
            mp_group_dict->PutName("Type", "Group");
        }
        ++m_page_count;
        m_current_page = m_page_count;
        mp_page = PageCreate(doc, Rect(0, 0, PointsOfUnits(width), PointsOfUnits(height)));
        mp_page->Put(SDF::Name("Group"), mp_group_dict->Clone());
        mp_writer->Begin(mp_page, ElementWriter::e_in_front, false, m_compress != 0, nullptr);
        const std::string tag = PageTagText(m_page_count);
        m_struct_tags.OpenTag(ParseTagDescriptor(tag));
    } else if (!m_appearance_mode) {
        mp_writer->BeginNewStream(doc, m_compress != 0);
    }
    // PDF's y axis points up, so the pen starts at the top left corner: on a page 792 points high,
    // at (0, 792).
    m_pen = FlowPoint{0, PointsOfUnits(height)};
    m_page_size = FlowPoint{PointsOfUnits(width), PointsOfUnits(height)};
    m_builder->Reset();
    // Pages are stored by their number, which starts at 1: page 3 needs a vector of 4 slots, and
    // slot 0 stays null. Outside document mode slot 0 is the one written, with null.
    const std::size_t index = static_cast<std::size_t>(DocumentMode() ? m_page_count : 0);
    if (m_pages.size() <= index) {
        m_pages.resize(index + 1, nullptr);
    }
    m_pages[index] = DocumentMode() ? mp_page : nullptr;
}

void FlowToPDFStream::EndPage() {
    // The current clip is restored before the stacked ones, and those from the top down, because
    // the q and Q operators of a content stream must nest.
    if (m_clip != nullptr) {
        RestoreClip(m_clip);
    }
    while (!m_clip_stack.empty()) {
        RestoreClip(m_clip_stack.back());
        m_clip_stack.pop_back();
    }
    m_group_stack.clear();
    m_struct_tags.ResolvePending({&m_path_state->mp_tag, &mp_link_tag});
    m_struct_tags.NormalizeCurrent({&m_path_state->mp_tag, &mp_link_tag});
    m_path_state->mp_tag = m_struct_tags.Current();
    // The page's lock, released when the page is done.
    SDF::DocLockGuard lock = m_page_lock.m_locked ? std::move(m_page_lock) : LockDocument();
    if (!lock.m_locked) {
        return;
    }
    if (DocumentMode()) {
        const std::string tag = PageTagText(m_page_count);
        m_struct_tags.CloseTag(ParseTagDescriptor(tag));
        m_path_state->mp_tag = m_struct_tags.Current();
        if (mp_page != nullptr) {
            mp_doc->PagePushBack(Page(mp_page));
        }
    }
    // Only a document the stream makes gets its producer: an appearance is written into a
    // user's document, whose entry stays.
    SDF::Obj* const trailer = mp_doc->GetSDFDoc().GetTrailer();
    SDF::Obj* const info = trailer != nullptr ? trailer->FindObj(SDF::Name("Info")) : nullptr;
    // The page was added just above, so a count of 1 means the first page of a document that had
    // none. Later pages skip this, as does a document without an Info dictionary.
    if (DocumentMode() && m_set_producer && info != nullptr && info->IsDict() &&
        mp_doc->GetPageTreeCount() == 1) {
        std::string producer =
            std::string("Vortiq built-in office converter, V") + Common::kLibraryVersion;
        if (!m_layout_engine_version.empty()) {
            producer += ", layout engine V" + m_layout_engine_version;
        }
        producer += '\n';
        mp_doc->GetDocInfo().SetProducer(UString(StringRef(producer)));
    }
    // Open text and a pending path must reach the writer before End closes the page's stream.
    EndTextObject(*m_text_state);
    FlushPath(*m_path_state);
    if (!m_appearance_mode) {
        mp_last_stream = mp_writer->End();
    }
    // The page's structure tree and links are written even when its comments fail to merge;
    // the merge's error passes after them.
    std::exception_ptr comments_failed;
    try {
        ExportComments();
    } catch (...) {
        comments_failed = std::current_exception();
    }
    // The comment export above still sees the page's number; from here on no page counts as open.
    m_current_page = 0;
    if (DocumentMode()) {
        // The order matters: the root and its "Document" element must exist before the page's tags
        // are written as elements under it.
        SetDocumentStructRoot();
        WriteRoleMap();
        WriteStructureTree();
        WriteStructureIDs(mp_page);
        WriteLinks();
    }
    if (comments_failed) {
        std::rethrow_exception(comments_failed);
    }
    // Runs while the lock is still held, and is not reached when the comments' error was passed
    // on.
    FlushDocument();
}

void FlowToPDFStream::FlushDocument() {
    if (!m_flush_enabled) {
        return;
    }
    SDF::SDFDoc& doc = mp_doc->GetSDFDoc();
    const std::uint32_t count = doc.GetXRef().GetSize();
    // The first test keeps the unsigned subtraction from wrapping when the table has not grown.
    // With 300000 entries at the last save, a table of 599999 returns here and one of 600000 is
    // saved.
    if (count <= m_flushed_count || count - m_flushed_count < kFlushObjectCount) {
        return;
    }
    try {
        // A document being made has no file yet: the first save is a full one into a temporary
        // file, which it then belongs to; every later one appends to that file.
        if (!doc.GetFilePath().IsEmpty()) {
            doc.Save(doc.GetFilePath(), SDF::SaveFlags::e_incremental, nullptr, "%PDF-1.7");
        } else {
            SDF::SaveToTempFile(doc, SDF::SaveFlags::e_incremental, nullptr, "%PDF-1.7");
        }
        const SDF::XRefTable& table = doc.GetXRef();
        // The count was taken before the save; the smaller of the two sizes keeps the loop inside
        // the table should the save have changed it.
        const std::uint32_t end = std::min(count, table.GetSize());
        for (std::uint32_t number = m_flushed_count + 1; number < end; ++number) {
            SDF::Indirect* entry = table.GetEntry(number);
            if (entry != nullptr && !entry->IsFree()) {
                entry->Unload();
            }
        }
        m_flushed_count = count;
    } catch (...) {
        // The document stays as it was in memory; it is saved by its owner at the end.
        m_flush_enabled = false;
    }
}

Layout::PaginationHandle FlowToPDFStream::CreatePagination(
    Layout::iFlowDocument& flow, Layout::PaginationDescription& description,
    Layout::LayoutRunContext& run) {
    Layout::PaginationHandle pagination = flow.CreatePagination(description, *this, run);
    if (pagination) {
        // Both steps depend on the flow having given a paginator; without one the flag stays false
        // and the empty handle is returned.
        InstallLayoutFontProviders(*pagination.Get());
        m_default_font_providers = true;
    }
    return pagination;
}

void FlowToPDFStream::BeginDocument() {
    // The exchange runs only for a stream without the default providers, so other streams do not
    // use up the one report. It returns the old value, so of several threads arriving together
    // just one reports.
    if (!m_default_font_providers && !g_reported_missing_font_providers.exchange(true)) {
        Common::ReportWarning("m_default_font_providers", 213, "PDF/Layout/FlowToPDFStream",
                              "BeginDocument", kMissingFontProvidersMessage);
    }
    m_font_factory.Reset(&mp_doc->GetSDFDoc());
}

void FlowToPDFStream::EndDocument() {
    for (PlaceholderRun& run : m_placeholder_runs) {
        // The total is known only now. With 12 pages and an offset of -1 the text is "11", and a
        // form that already says so is left alone. The sum is taken in 64 bits so that a large
        // offset cannot overflow it.
        const std::string text =
            std::to_string(static_cast<std::int64_t>(m_page_count) + run.m_number_offset);
        if (text != run.m_text) {
            run.m_text = text;
            WritePlaceholderForm(run);
        }
    }
    // Outline items jump to pages; only document mode numbers its pages.
    if (DocumentMode()) {
        BuildOutline();
    }
}

void FlowToPDFStream::WritePlaceholderForm(PlaceholderRun& run) {
    ElementWriter writer;
    // A form written before is written again onto its own stream, so what is already drawn with it
    // shows the new text; otherwise a new stream is begun.
    if (run.m_form != nullptr) {
        writer.BeginOnStream(run.m_form, nullptr);
    } else {
        writer.BeginNewStream(mp_doc->GetSDFDoc(), true);
    }
    ElementBuilder builder;
    writer.WriteElement(*builder.CreateTextBeginWithFont(run.m_font, run.m_font_size));
    const UString text(StringRef(run.m_text));
    std::vector<std::uint16_t> codes(text.GetBuffer(), text.GetBuffer() + text.GetLength());
    if (run.m_glyph_codes) {
        for (std::uint16_t& code : codes) {
            const auto glyph = run.m_glyphs.find(code);
            // A glyph-index font needs glyph numbers instead of characters. If the map holds 49 to
            // 20 but nothing for 50, the text "12" becomes 20 and 0, glyph 0 being the font's
            // missing-glyph shape.
            code = glyph != run.m_glyphs.end() ? glyph->second : 0;
        }
    }
    writer.WriteElement(
        *builder.CreateTextRun(codes.data(), static_cast<std::int32_t>(codes.size())));
    writer.WriteElement(*builder.CreateTextEnd());
    run.m_form = writer.End();
    // The box takes the size of the page begun last, which at the document's end is the last page.
    // The form's entries are set after End, since that call gives the stream object.
    run.m_form->PutRect("BBox", 0, 0, m_page_size.x, m_page_size.y);
    run.m_form->PutName("Subtype", "Form");
    run.m_form->PutName("Type", "XObject");
}

}  // namespace PDF
}  // namespace qel
