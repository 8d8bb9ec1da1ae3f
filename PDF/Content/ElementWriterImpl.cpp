// The element writer's targets, its graphics-state stack, the dispatch of one element to the
// operators of its kind, the wrapping of existing page content and the end of a target.
#include "PDF/Private/ElementWriterImpl.h"

#include <cstring>
#include <memory>

#include "Common/Exception.h"
#include "Filters/FilterWriter.h"
#include "Filters/FlateEncode.h"
#include "Filters/MemoryFilter.h"
#include "Filters/PDFNumberText.h"
#include "PDF/Page.h"
#include "PDF/Private/ContentSaveCount.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/Reachability.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace {

// Turns elements into content operators that collect in a memory buffer and reach the document
// only when the target ends. Begin, BeginOnStream and BeginNewStream choose the target and set up
// buffer, writer, resources and base state; element calls then add operators, and End stores the
// bytes and drops the writer, so each target needs a Begin of its own. Text runs wait in a queue,
// which WriteElement, WriteRawContent and End flush before other output to keep the drawing order.
// A stack of graphics states follows the q and Q operators written for groups and isolated
// elements.
constexpr const char* kFile = "PDF/ElementWriterImpl";
constexpr std::uint8_t kCR = 13;

// Whether `obj` is a stream (directly or through its indirect object) carrying `key` true.
bool HasMarker(SDF::Obj* obj, const char* key) {
    if (obj == nullptr) {
        return false;
    }
    const SDF::Obj* const value = obj->FindObj(SDF::Name(key));
    return value != nullptr && value->IsBool() && value->GetBool();
}

// Whether the content array was wrapped by an earlier in-front write.
bool IsWrapped(SDF::Obj* contents) {
    // A wrapped array holds at least four streams, as in [_q, old, _Q, _qQ]. The size test comes
    // first, which also keeps Size() - 1 from wrapping round on an empty array. A stream inserted
    // at the front later displaces the _q stream, so the next write behind the content wraps the
    // array again.
    return contents->Size() > 3 && HasMarker(contents->GetAt(0), "_q") &&
           HasMarker(contents->GetAt(contents->Size() - 1), "_qQ");
}

// A new empty indirect dictionary of `doc`.
SDF::Obj* NewDict(SDF::SDFDoc& doc) {
    return doc.AddObj(new SDF::Dict());
}

}  // namespace

ElementWriterImpl::ElementWriterImpl() {
    // Both vectors hold pointers, so growing past four entries moves no state and mp_state stays
    // valid.
    m_stack.reserve(4);
    m_pool.reserve(4);
}

// A state sits either on the stack or in the pool, so the two loops delete each one once.
ElementWriterImpl::~ElementWriterImpl() {
    for (GStateImpl* state : m_stack) {
        delete state;
    }
    for (GStateImpl* state : m_pool) {
        delete state;
    }
}

// The state stack.

void ElementWriterImpl::ResetStack() {
    for (GStateImpl* state : m_stack) {
        *state = GStateImpl();
        m_pool.push_back(state);
    }
    m_stack.clear();
    mp_state = nullptr;
    // A default state lies at the bottom of the stack from here on, and Pop leaves it in place, so
    // mp_state has something to point to for the whole target.
    Push(GStateImpl());
}

// Takes a state from the pool before allocating one. It writes no operator: the caller writes the
// q itself, while Pop writes its own Q.
void ElementWriterImpl::Push(const GStateImpl& state) {
    if (m_pool.empty()) {
        m_stack.push_back(new GStateImpl(state));
    } else {
        GStateImpl* const spare = m_pool.back();
        m_pool.pop_back();
        *spare = state;
        m_stack.push_back(spare);
    }
    mp_state = m_stack.back();
}

void ElementWriterImpl::Pop() {
    WriteLine("Q");
    // The base state stays even when there are more group ends than group begins; the Q is written
    // all the same.
    if (m_stack.size() > 1) {
        GStateImpl* const top = m_stack.back();
        m_stack.pop_back();
        *top = GStateImpl();
        m_pool.push_back(top);
        mp_state = m_stack.back();
    }
}

// Output.

void ElementWriterImpl::CheckBegun(const char* function) const {
    // The writer exists only from a Begin variant until End, so its pointer tells whether a target
    // is open.
    if (mp_writer == nullptr) {
        throw Common::FormatException("m_writer", 0, kFile, function,
                                      "Writing needs a preceding Begin.");
    }
}

void ElementWriterImpl::WriteRawContent(const char* bytes) {
    CheckBegun("WriteRawContent");
    // Queued runs go out first, or the raw bytes would land ahead of text that was written
    // earlier.
    WriteText();
    Write(bytes);
}

void ElementWriterImpl::Write(const char* text) {
    mp_writer->WriteCString(text);
}

void ElementWriterImpl::WriteLine(const char* text) {
    mp_writer->WriteCStringAndChar(text, kCR);
}

void ElementWriterImpl::EndLine() {
    mp_writer->WriteUChar(kCR);
}

void ElementWriterImpl::WriteNumber(double value) {
    if (!m_kept_numbers) {
        mp_writer->WriteDouble(value);
        return;
    }
    char text[64];
    // A value that FormatRealKept returns no text for becomes 0, so that the operator still gets
    // its full number of operands.
    const char* const kept = FormatRealKept(value, text, sizeof(text));
    mp_writer->WriteCString(kept != nullptr ? kept : "0");
}

void ElementWriterImpl::WriteObj(SDF::Obj& obj) {
    obj.Write(*mp_writer, nullptr);
}

void ElementWriterImpl::WriteMatrix(const Matrix2D& m) {
    // The order is that of the cm operator, translation last: a shift by (5, 7) gives the operands
    // 1 0 0 1 5 7.
    const double terms[6] = {m.m_a, m.m_b, m.m_c, m.m_d, m.m_h, m.m_v};
    for (double term : terms) {
        WriteNumber(term);
        Write(" ");
    }
    WriteLine("cm");
}

// Targets.

void ElementWriterImpl::Begin(SDF::Obj* page, std::int32_t placement, bool page_coordinates,
                              bool compress, SDF::Obj* resources) {
    if (page == nullptr) {
        throw Common::Exception("m_page", 0, kFile, "Begin", "");
    }
    SDF::SDFDoc* const doc = page->GetDoc();
    if (doc == nullptr) {
        throw Common::Exception("m_page->GetDoc()", 0, kFile, "Begin", "");
    }
    mp_page = page;
    m_compress = compress;
    // Placement 0 puts the new stream before the page's content, 1 puts it behind, and 2 replaces
    // both content and resources.
    m_placement = placement;
    mp_stream = nullptr;
    // This has to precede IndexExistingResources, because it clears the name index which that call
    // fills.
    SetDocument(*doc);

    if (resources != nullptr) {
        SDF::Obj* const own = page->FindObj(SDF::Name("Resources"));
        if (own == nullptr || !own->IsEqual(resources)) {
            resources = resources->Clone();
        }
        page->Put(SDF::Name("Resources"), resources);
        mp_resources = resources;
        IndexExistingResources(resources);
    } else if (placement == 2) {
        // Replacing content needs none of the old resources, so they collect in a fresh dictionary
        // that EndToPage copies to the page.
        mp_resources = NewDict(*doc);
    } else {
        // The dictionary may come from a parent node of the page tree. Its entries are not indexed
        // on this path; AddResource avoids clashes by testing each new name against the category.
        mp_resources = FindInheritedAttribute(page, "Resources");
        if (mp_resources == nullptr || !mp_resources->IsDict()) {
            mp_resources = NewDict(*doc);
            page->Put(SDF::Name("Resources"), mp_resources);
        }
    }

    mp_output = std::make_unique<Filters::MemoryFilter>(8192, false);
    mp_writer = std::make_unique<Filters::FilterWriter>(mp_output.get());
    ResetStack();

    WritePagePrologue(page);
    if (page_coordinates) {
        const Matrix2D m = Page(page).GetDefaultMatrix(Page::e_crop).Inverse();
        if (m.NotEqual(Matrix2D())) {
            WriteMatrix(m);
        }
    }
}

// Writes the q that End balances; replacing content needs neither. Behind existing content it
// first closes the saves left open there. With two left open, the q stream that EndToPage puts in
// front makes the depth three, the Q stream after the old content leaves two, and the two Q
// written here bring it to zero. A wrapped array is passed over, since the first stream written
// behind it already closed them.
void ElementWriterImpl::WritePagePrologue(SDF::Obj* page) {
    if (m_placement == 2) {
        return;
    }
    if (m_placement == 1) {
        SDF::Obj* const contents = page->FindObj(SDF::Name("Contents"));
        if (contents != nullptr && !(contents->IsArray() && IsWrapped(contents))) {
            const std::int32_t open = CountOpenContentSaves(*page);
            for (std::int32_t i = 0; i < open; ++i) {
                WriteLine(" Q");
            }
        }
    }
    WriteLine(" q");
}

// Keeps the stream's old data until End replaces it. No q is written here, and as mp_page is null
// End adds no closing Q either.
void ElementWriterImpl::BeginOnStream(SDF::Obj* stream, SDF::Obj* resources) {
    if (stream == nullptr || stream->GetDoc() == nullptr) {
        throw Common::Exception("stream && stream->GetDoc()", 0, kFile, "BeginOnStream", "");
    }
    m_compress = true;
    mp_page = nullptr;
    mp_stream = stream;
    m_placement = 1;
    SetDocument(*stream->GetDoc());
    if (resources != nullptr) {
        mp_resources = resources;
        IndexExistingResources(resources);
    } else {
        mp_resources = NewDict(*mp_doc);
    }
    mp_output = std::make_unique<Filters::MemoryFilter>(8192, false);
    mp_writer = std::make_unique<Filters::FilterWriter>(mp_output.get());
    ResetStack();
}

void ElementWriterImpl::BeginNewStream(SDF::SDFDoc& doc, bool compress, std::int32_t placement) {
    m_compress = compress;
    mp_page = nullptr;
    mp_stream = nullptr;
    m_placement = placement;
    SetDocument(doc);
    mp_resources = NewDict(doc);
    mp_output = std::make_unique<Filters::MemoryFilter>(8192, false);
    mp_writer = std::make_unique<Filters::FilterWriter>(mp_output.get());
    ResetStack();
}

// Writing elements.

void ElementWriterImpl::WriteElement(Element& element) {
    CheckBegun("WriteElement");
    // One element can carry several text pieces; the loop runs once more for each piece that
    // NextTextRunPiece moves on to.
    for (;;) {
        const Element::Type kind = element.GetType();
        if (kind == Element::e_group_end) {
            // Text drawn inside the group has to come out ahead of the group's Q. The element's
            // own state is not written, because the Q brings back the saved one.
            WriteText();
            Pop();
        } else {
            WriteGStateChanges(element, kind, *element.GetGState(), false);
            if (kind == Element::e_text) {
                // Text stays queued so that neighbouring runs can share one Tj or TJ.
                QueueTextRun(element);
            } else {
                // Any other kind ends the stretch of queued text. For a text end this puts the
                // strings before ET, where the format requires them.
                WriteText();
                switch (kind) {
                    case Element::e_path:
                        WritePath(element);
                        break;
                    case Element::e_text_begin:
                        WriteLine("BT");
                        break;
                    case Element::e_text_new_line:
                        WriteNewLine(element);
                        break;
                    case Element::e_text_end:
                        WriteLine("ET");
                        break;
                    case Element::e_image:
                        WriteNamed("XObject", "Im", element.GetXObject(), " Do");
                        break;
                    case Element::e_inline_image:
                        WriteInlineImage(element);
                        break;
                    case Element::e_shading:
                        WriteNamed("Shading", "Sh", element.GetXObject(), " sh");
                        break;
                    case Element::e_form:
                        WriteNamed("XObject", "Fm", element.GetXObject(), " Do");
                        break;
                    case Element::e_group_begin: {
                        // The state changes of the group element were written before this q, so
                        // they outlast the group, while changes made inside end with its Q. The
                        // pushed copy starts the new level with the values in force, as q does in
                        // the content.
                        WriteLine("q");
                        const GStateImpl copy(*mp_state);
                        Push(copy);
                        break;
                    }
                    case Element::e_marked_content_begin:
                        WriteMarkedContent(element, false);
                        break;
                    case Element::e_marked_content_end:
                        WriteLine("EMC");
                        break;
                    case Element::e_marked_content_point:
                        WriteMarkedContent(element, true);
                        break;
                    default:
                        break;
                }
            }
        }
        if (!element.GetTextRunFlag() || !element.NextTextRunPiece()) {
            return;
        }
    }
}

void ElementWriterImpl::WriteMarkedContent(Element& element, bool point) {
    SDF::Obj* const tag = element.GetMarkedContentTag();
    if (tag != nullptr) {
        WriteObj(*tag);
    } else {
        // The operators need a name as first operand, so a missing tag is written as the name
        // null.
        Write("/null");
    }
    SDF::Obj* const properties = element.GetMarkedContentProperties();
    if (properties != nullptr) {
        Write(" ");
        // A property list that belongs to a document is named through the Properties resources, as
        // in "/Pr5 BDC"; one without a document is written in place.
        if (properties->GetDoc() != nullptr) {
            Write("/");
            Write(AddResource("Properties", "Pr", properties).c_str());
        } else {
            WriteObj(*properties);
        }
        WriteLine(point ? " DP" : " BDC");
    } else {
        WriteLine(point ? " MP" : " BMC");
    }
}

// Encloses one element in its own q and Q, so that its state changes do not reach later ones. The
// first flush keeps earlier text outside the pair; the second is needed because WriteElement only
// queues text, which would otherwise come out after the Q.
void ElementWriterImpl::WriteIsolatedElement(Element& element) {
    CheckBegun("WriteIsolatedElement");
    WriteText();
    WriteLine("q");
    const GStateImpl copy(*mp_state);
    Push(copy);
    WriteElement(element);
    WriteText();
    Pop();
}

void ElementWriterImpl::WriteBuilderGState(Element& element) {
    CheckBegun("WriteBuilderGState");
    WriteGStateChanges(element, element.GetType(), *element.GetGState(), true);
}

// Ending a target.

SDF::Obj* ElementWriterImpl::NewStream(const std::uint8_t* data, std::size_t size, bool compress) {
    return mp_doc->CreateIndirectStream(
        data, size, compress ? std::make_unique<Filters::FlateEncode>(nullptr, -1, 4096) : nullptr);
}

SDF::Obj* ElementWriterImpl::End() {
    CheckBegun("End");
    WriteText();
    // Matches the condition under which WritePagePrologue wrote its q, so the pair stays balanced.
    if (mp_page != nullptr && mp_stream == nullptr && m_placement != 2) {
        Write(" Q ");
    }
    // The writer may still hold bytes, so the size is taken after the flush. The data pointer
    // leads into the buffer, which is therefore released only once the stream has been stored.
    mp_writer->Flush();
    const std::uint8_t* const data = mp_output->GetBuffer();
    const std::size_t size = static_cast<std::size_t>(mp_output->Count());

    SDF::Obj* result = nullptr;
    if (mp_stream != nullptr) {
        mp_stream->SetStreamData(
            data, size,
            m_compress ? std::make_unique<Filters::FlateEncode>(nullptr, -1, 4096) : nullptr);
        mp_stream->Put(SDF::Name("Resources"), mp_resources->Clone());
        result = mp_stream;
    } else if (mp_page != nullptr) {
        result = EndToPage(data, size);
    } else {
        result = NewStream(data, size, m_compress);
        result->Put(SDF::Name("Resources"), mp_resources->Clone());
    }
    // A graphics-state dictionary that an equal one of the resources replaced is used by
    // nothing: it goes with the drawing, so that no stream written leaves it in the document.
    if (mp_spare_ext_gstate != nullptr) {
        SDF::FreeObject(*mp_doc->GetImpl(), *mp_spare_ext_gstate->GetIndirectObj());
        mp_spare_ext_gstate = nullptr;
    }
    mp_output.reset();
    // With the writer gone, CheckBegun rejects further writing until the next Begin.
    mp_writer.reset();
    return result;
}

SDF::Obj* ElementWriterImpl::EndToPage(const std::uint8_t* data, std::size_t size) {
    // Every stream is made before the page changes, so that a failure leaves the page as it
    // was; a new content array is a direct one of the page.
    SDF::Obj* const stream = NewStream(data, size, m_compress);
    SDF::Obj* const contents = mp_page->FindObj(SDF::Name("Contents"));
    const bool is_array = contents != nullptr && contents->IsArray();
    const bool is_stream = contents != nullptr && contents->IsStream();
    // With nothing to keep, the stream becomes the whole content and needs no wrapping. An empty
    // array counts as missing content.
    if (contents == nullptr || (!is_array && !is_stream) || (is_array && contents->Size() == 0) ||
        m_placement == 2) {
        if (m_placement == 2) {
            mp_page->PutCopy("Resources", *mp_resources);
        }
        mp_page->Put(SDF::Name("Contents"), stream);
        return stream;
    }
    // The new stream closes its own q, so the old content can follow it without being wrapped.
    if (m_placement == 0) {
        if (is_stream) {
            auto array = std::make_unique<SDF::Array>();
            array->PushBack(stream);
            array->PushBack(contents->Clone());
            mp_page->Put(SDF::Name("Contents"), array.release());
        } else {
            contents->Insert(0, stream);
        }
        return stream;
    }
    // The marker lets the next write behind the content recognise the wrapping and append its
    // stream without adding a second pair.
    stream->PutBool("_qQ", true);
    if (is_array && IsWrapped(contents)) {
        contents->PushBack(stream);
        return stream;
    }
    // The streams of a content array are read as one, so the spaces keep each operator apart from
    // the tokens next to it.
    static const std::uint8_t kOpen[] = {' ', 'q', ' '};
    static const std::uint8_t kClose[] = {' ', 'Q', ' '};
    SDF::Obj* const open = NewStream(kOpen, sizeof(kOpen), false);
    open->PutBool("_q", true);
    SDF::Obj* const close = NewStream(kClose, sizeof(kClose), false);
    close->PutBool("_Q", true);
    if (is_stream) {
        auto array = std::make_unique<SDF::Array>();
        array->PushBack(open);
        array->PushBack(contents->Clone());
        array->PushBack(close);
        array->PushBack(stream);
        mp_page->Put(SDF::Name("Contents"), array.release());
    } else {
        // An existing array is changed in place, and the order of these calls matters: [a, b]
        // becomes [open, a, b, close, stream].
        contents->Insert(0, open);
        contents->PushBack(close);
        contents->PushBack(stream);
    }
    return stream;
}

}  // namespace PDF
}  // namespace qel
