// The content reader: beginning on a page or a stream, the levels of nested content, reading
// operators across the streams of a /Contents array, and leaving levels.
#include "PDF/Private/ElementReaderImpl.h"

#include <cstring>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "Filters/Filter.h"
#include "PDF/Color/ColorSpaceImpl.h"
#include "PDF/OCG/Visibility.h"
#include "PDF/Page.h"
#include "SDF/NNTree.h"
#include "SDF/NNTreeIterator.h"
#include "SDF/Name.h"
#include "SDF/Null.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

// Turns the content of a page or a single stream into elements, which a caller pulls one by one.
// Operands collect on the parser's stack until a keyword ends the run; the keyword is dispatched
// to the current level's builder, and reading stops once that builder holds a finished element.
// Levels of nested content keep parallel stacks of keys, matrices and level data, while decode
// filters and resources have stacks of their own. Begin must come first, and when the read call
// returns null the caller leaves the level with End, which restores the enclosing builder.
constexpr const char* kFile = "PDF/ElementReaderImpl";

}  // namespace

// Looks the object up in the document's structure ParentTree by its StructParent number, or by
// StructParents if the first is absent. Failures become null, with a warning when an exception was
// raised, so a damaged structure tree does not stop the content from being read.
SDF::Obj* ElementReaderImpl::FindStructParentTree(SDF::Obj* obj) {
    try {
        SDF::SDFDoc* const doc = obj != nullptr ? obj->GetDoc() : nullptr;
        SDF::Obj* const root = doc != nullptr ? doc->GetRoot() : nullptr;
        SDF::Obj* const tree_root =
            SDF::ObjIsDict(root) ? root->FindObj(SDF::Name("StructTreeRoot")) : nullptr;
        SDF::Obj* const parent_tree =
            SDF::ObjIsDict(tree_root) ? tree_root->FindObj(SDF::Name("ParentTree")) : nullptr;
        if (parent_tree == nullptr || !(SDF::ObjIsDict(obj) || SDF::ObjIsStream(obj))) {
            return nullptr;
        }
        SDF::Obj* key = obj->FindObj(SDF::Name("StructParent"));
        if (key == nullptr) {
            key = obj->FindObj(SDF::Name("StructParents"));
        }
        if (!SDF::ObjIsNumber(key)) {
            return nullptr;
        }
        const SDF::NNTreeIterator it =
            SDF::NNTree::FindImplByNumber(parent_tree, static_cast<std::int32_t>(key->GetNumber()));
        if (it.IsEnd()) {
            return nullptr;
        }
        SDF::Obj* const value = it.Value();
        // Only containers count as a result: an array, a dictionary or a stream. A number or null
        // found under the key is treated like a missing entry.
        return value != nullptr && (value->IsArray() || value->IsDict() || value->IsStream())
                   ? value
                   : nullptr;
    } catch (const Common::Exception& e) {
        Common::ReportWarning("false", 0, kFile, "FindStructParentTree", e.GetMessage());
        return nullptr;
    }
}

ElementReaderImpl::ElementReaderImpl() : SDF::Parser(nullptr) {
    m_elements.reserve(3);
    m_matrices.reserve(3);
    ResetState();
}

// Operands go first, then the levels and filters. ReleaseAll also detaches m_stream, so the input
// never points at a destroyed filter.
ElementReaderImpl::~ElementReaderImpl() {
    PopAll();
    ReleaseAll();
    m_elements.clear();
}

void ElementReaderImpl::ReleaseFilters() {
    // Detaching before the loop leaves m_stream without a filter while the stack is emptied.
    m_stream.Clear();
    while (!m_filters.empty()) {
        PopStream();
    }
}

void ElementReaderImpl::ReleaseAll() {
    m_elements.clear();
    m_levels.clear();
    m_matrices.clear();
    ReleaseFilters();
}

// Puts the reader in a state where nothing can be read: content at its end, depth zero, no current
// element. Both Begin methods call it after ReleaseAll, because PopStream still takes entries from
// the stream list inside m_resources, which is cleared here.
void ElementReaderImpl::ResetState() {
    m_content_end = true;
    m_next_content = 0;
    m_content_count = 0;
    m_depth = 0;
    mp_element = nullptr;
    m_resources.Clear();
    m_keys.clear();
    m_open.clear();
    m_matrices.clear();
    m_levels.clear();
    mp_ocg = nullptr;
    m_dispatched_in_container = false;
    m_families_used.clear();
    m_color_spaces_used.clear();
}

// Makes the stream the current input. Decoding starts before anything is stored, so an exception
// from it leaves m_filters and the list of content streams as they were, still of equal length.
void ElementReaderImpl::OpenStream(SDF::Obj* stream) {
    std::unique_ptr<Filters::Filter> filter = stream->GetDecodedStream();
    m_stream.AttachFilter(filter.get());
    // Moving the pointer does not move the filter itself, so the address given to m_stream above
    // stays valid while the entry is on the stack.
    m_filters.push_back(std::move(filter));
    m_resources.GetContentStreams().push_back(stream);
}

// Removes the innermost filter together with its content stream entry. The caller must make sure
// that there is one, since pop_back on an empty vector is undefined.
void ElementReaderImpl::PopStream() {
    // The input is cleared only if it reads from the filter about to be destroyed; attached to
    // another filter, it is left alone.
    if (!m_filters.empty() && m_stream.GetFilter() == m_filters.back().get()) {
        m_stream.Clear();
    }
    m_filters.pop_back();
    m_resources.GetContentStreams().pop_back();
}

std::int32_t ElementReaderImpl::ConformanceLevel() const {
    SDF::SDFDoc* const doc = m_resources.GetDocument();
    return doc != nullptr ? doc->GetConformanceLevel() : 0;
}

// Colours are recorded for conformance levels 1 to 11. Level 0, also the answer when there is no
// document, and level 12 record nothing.
bool ElementReaderImpl::RecordsColorsUsed() const {
    const std::int32_t level = ConformanceLevel();
    return level >= 1 && level <= 11;
}

void ElementReaderImpl::RecordFamilyUsed(std::int32_t family) {
    if (RecordsColorsUsed()) {
        m_families_used.insert(family);
    }
}

// Keeps the object of the space, not the space itself, so a colour space without an underlying
// object leaves no entry.
void ElementReaderImpl::RecordColorSpaceUsed(const ColorSpace& space) {
    const SDF::Obj* const obj = space.GetImpl() != nullptr ? space.GetImpl()->GetSDFObj() : nullptr;
    if (obj != nullptr && RecordsColorsUsed()) {
        m_color_spaces_used.insert(obj);
    }
}

// Starts an empty record for the parser to fill. At level 0 the parser gets a null pointer
// instead, so a record from an earlier Begin is not carried on.
void ElementReaderImpl::StartNameChecks(SDF::SDFDoc* doc) {
    m_name_checks = SDF::ConformanceRecord();
    m_name_checks.m_level = doc != nullptr ? doc->GetConformanceLevel() : 0;
    SetConformanceRecord(m_name_checks.m_level != 0 ? &m_name_checks : nullptr);
}

// Hands the collected name issues to the document and clears them, so that each is reported once
// although ReadKeyword calls this after each keyword.
void ElementReaderImpl::FlushNameChecks() {
    SDF::SDFDoc* const doc = m_resources.GetDocument();
    if (m_name_checks.m_issues.empty() || doc == nullptr) {
        return;
    }
    for (const auto& issue : m_name_checks.m_issues) {
        doc->RecordConformanceIssue(issue.first);
    }
    m_name_checks.m_issues.clear();
}

// Records an issue when the document's level lies within low and high, both included: with 1 and
// 12, level 12 records and level 0 does not. Without an object, the key of the innermost level
// stands in, if there is one.
void ElementReaderImpl::RecordIssue(std::int32_t code, std::int32_t low, std::int32_t high,
                                    const SDF::Obj* obj) {
    SDF::SDFDoc* const doc = m_resources.GetDocument();
    if (doc == nullptr) {
        return;
    }
    const std::int32_t level = doc->GetConformanceLevel();
    if (level >= low && level <= high) {
        if (obj == nullptr && !m_keys.empty()) {
            obj = m_keys.back();
        }
        doc->RecordConformanceIssue(code, obj);
    }
}

SDF::Obj* ElementReaderImpl::MakeNullObj() {
    return new SDF::Null();
}

// Enters a level whose index is the depth before the call. The resources must already be pushed,
// because the default colour spaces are looked up in them at the end.
void ElementReaderImpl::OpenLevel(const GState* gstate, SDF::Obj* struct_parents,
                                  const SDF::Obj* key) {
    const std::size_t index = static_cast<std::size_t>(m_depth);
    // Builders outlive their level and are reused: after End, the next level opened at the same
    // depth finds its builder here and only resets it.
    if (m_elements.size() <= index) {
        m_elements.push_back(std::make_unique<ElementBuilderImpl>());
        m_elements.back()->MarkReaderElement();
    }
    mp_element = m_elements[index].get();
    m_keys.push_back(key);
    m_open.insert(key);
    m_matrices.emplace_back();
    m_levels.emplace_back();
    ++m_depth;
    // Reset comes before the default colour spaces are loaded, since that step changes the
    // graphics state which Reset has just set up.
    mp_element->Reset(gstate);
    mp_element->SetStructParents(struct_parents);
    LoadDefaultColorSpaces();
}

// Returns false while the depth is below the bound, and the caller can open a real level. At the
// bound it opens an empty level and returns true, so the caller still has a level to leave with
// End.
bool ElementReaderImpl::OpenEmptyLevelPastBound() {
    if (m_depth < kMaxContentNesting) {
        return false;
    }
    Common::ReportWarning("m_depth < kMaxContentNesting", 0, kFile, "OpenLevel",
                          "Content nested too deep");
    OpenEmptyLevel();
    return true;
}

// Opens a level that yields no elements. The stacks grow as in OpenLevel, so End can shrink them
// the same way; the null mp_element makes Next return null and tells End that there is no stream
// or resource entry to close.
void ElementReaderImpl::OpenEmptyLevel() {
    const std::size_t index = static_cast<std::size_t>(m_depth);
    if (m_elements.size() <= index) {
        m_elements.push_back(std::make_unique<ElementBuilderImpl>());
        m_elements.back()->MarkReaderElement();
    }
    m_keys.push_back(nullptr);
    m_open.insert(nullptr);
    m_matrices.emplace_back();
    m_levels.emplace_back();
    ++m_depth;
    mp_element = nullptr;
    m_content_end = true;
}

// Applies DefaultRGB, DefaultCMYK and DefaultGray from the innermost resources. A space is taken
// only with the right component count and a type other than the refused one: a DefaultRGB of four
// components is ignored, and so is a Lab space, although it has three.
void ElementReaderImpl::LoadDefaultColorSpaces() {
    struct Default {
        const char* name;
        std::int32_t components;
        ColorSpace::Type refused;
        ColorSpace::Type family;
    };
    static const Default kDefaults[] = {
        {"DefaultRGB", 3, ColorSpace::e_lab, ColorSpace::e_device_rgb},
        {"DefaultCMYK", 4, ColorSpace::e_null, ColorSpace::e_device_cmyk},
        {"DefaultGray", 1, ColorSpace::e_indexed, ColorSpace::e_device_gray},
    };
    ColorSpace found[3];
    bool any = false;
    for (std::size_t i = 0; i < 3; ++i) {
        SDF::Obj* const obj = m_resources.LookupInnermost("ColorSpace", kDefaults[i].name);
        if (obj == nullptr) {
            continue;
        }
        try {
            ColorSpace space(obj);
            if (space.GetImpl() != nullptr && space.GetComponentNum() == kDefaults[i].components &&
                space.GetType() != kDefaults[i].refused) {
                found[i] = space;
                any = true;
            }
        } catch (const Common::Exception&) {
            // A default colour space that cannot be made is ignored.
        }
    }
    if (!any) {
        return;
    }
    // The builder takes all three spaces at once, so the ones not found are filled with the plain
    // device spaces.
    const ColorSpace rgb = found[0].GetImpl() != nullptr ? found[0] : ColorSpace::CreateDeviceRGB();
    const ColorSpace cmyk =
        found[1].GetImpl() != nullptr ? found[1] : ColorSpace::CreateDeviceCMYK();
    const ColorSpace gray =
        found[2].GetImpl() != nullptr ? found[2] : ColorSpace::CreateDeviceGray();
    mp_element->SetDefaultColorSpaces(gray, rgb, cmyk);
    // The state may already hold a device colour, inherited or initial. It is changed to the new
    // default as well, or painting before the first colour operator would still use the device
    // space.
    GStateImpl& gs = mp_element->GetGStateImpl();
    for (std::size_t i = 0; i < 3; ++i) {
        if (found[i].GetImpl() == nullptr) {
            continue;
        }
        ColorSpace fill = gs.GetFillColorSpace();
        // Comparing implementations skips the update when the replacement left the space as it
        // was.
        if (fill.GetImpl() != nullptr &&
            ColorSpace::ReplaceDeviceColorSpace(fill, found[i], kDefaults[i].family) &&
            fill.GetImpl() != gs.GetFillColorSpace().GetImpl()) {
            // The components are read before the space changes and set again after it, so the
            // colour keeps its values whatever the change of space does to them.
            const ColorComponents colour = gs.GetFillColor();
            gs.SetFillColorSpace(fill);
            gs.SetFillColor(colour);
        }
        ColorSpace stroke = gs.GetStrokeColorSpace();
        if (stroke.GetImpl() != nullptr &&
            ColorSpace::ReplaceDeviceColorSpace(stroke, found[i], kDefaults[i].family) &&
            stroke.GetImpl() != gs.GetStrokeColorSpace().GetImpl()) {
            const ColorComponents colour = gs.GetStrokeColor();
            gs.SetStrokeColorSpace(stroke);
            gs.SetStrokeColor(colour);
        }
    }
}

// Starts on a page. The page is checked before the old state is torn down, so an invalid one
// throws and leaves an earlier reading untouched.
void ElementReaderImpl::Begin(const Page& page, OCG::Context* ocg) {
    SDF::Obj* const page_obj = page.GetSDFObj();
    SDF::SDFDoc* const doc = page_obj != nullptr ? page_obj->GetDoc() : nullptr;
    if (doc == nullptr || !SDF::ObjIsDict(page_obj)) {
        throw Common::FormatException("doc", 0, kFile, "Begin", "The page is not valid");
    }
    PopAll();
    ReleaseAll();
    ResetState();
    m_begun = true;
    m_resources.SetDocument(doc);
    StartNameChecks(doc);
    mp_ocg = ocg;
    if (mp_ocg != nullptr) {
        mp_ocg->ResetReading();
    }
    m_content_end = false;
    mp_contents = page_obj->FindObj(SDF::Name("Contents"));
    // A page without Contents is empty, not an error: no level is opened, Next returns null and
    // End returns true at once.
    if (mp_contents == nullptr) {
        m_content_end = true;
        return;
    }
    if (mp_contents->IsStream()) {
        OpenStream(mp_contents);
    } else {
        if (!mp_contents->IsArray()) {
            m_content_end = true;
            throw Common::FormatException("mp_contents->IsArray() == true", 0, kFile, "Begin",
                                          "Bad page");
        }
        m_content_count = static_cast<std::int32_t>(mp_contents->Size());
        SDF::Obj* const first = NextContentStream();
        if (first == nullptr) {
            m_content_end = true;
            return;
        }
        OpenStream(first);
    }
    // Pushed before OpenLevel, which searches these resources for default colour spaces.
    m_resources.Push(page.GetResourceDict());
    OpenLevel(nullptr, FindStructParentTree(page_obj), page_obj);
    m_operator_count = 0;
}

// Starts on a single stream, such as a form. The given resources are pushed first and the stream's
// own after them, which makes its own the innermost. The same dictionary is not pushed twice.
void ElementReaderImpl::Begin(SDF::Obj* content_stream, SDF::Obj* resources, OCG::Context* ocg,
                              bool reset_ctm_tfm) {
    if (!SDF::ObjIsStream(content_stream)) {
        throw Common::FormatException("content_stream", 0, kFile, "Begin", "Bad stream");
    }
    PopAll();
    ReleaseAll();
    ResetState();
    m_begun = true;
    m_resources.SetDocument(content_stream->GetDoc());
    StartNameChecks(content_stream->GetDoc());
    mp_ocg = ocg;
    m_content_end = false;
    mp_contents = content_stream;
    OpenStream(content_stream);
    bool pushed = false;
    if (resources != nullptr) {
        m_resources.Push(resources);
        pushed = true;
    }
    SDF::Obj* const own = content_stream->FindObj(SDF::Name("Resources"));
    if (own != nullptr && own != resources) {
        m_resources.Push(own);
        pushed = true;
    }
    if (!pushed) {
        // Even without resources an entry is pushed, because CloseNestedStream pops one when the
        // level is left.
        m_resources.Push(nullptr);
    }
    OpenLevel(nullptr, FindStructParentTree(content_stream), content_stream);
    // The Matrix is applied after OpenLevel, whose Reset would otherwise discard it.
    if (!reset_ctm_tfm) {
        SDF::Obj* const matrix = content_stream->FindObj(SDF::Name("Matrix"));
        if (matrix != nullptr) {
            const Matrix2D m = FormXObj(content_stream).GetMatrix();
            mp_element->GetGStateImpl().Concat(m);
        }
    }
    if (mp_ocg != nullptr) {
        mp_element->SetOptionalContentVisible(mp_ocg->IsContentVisible());
    }
}

// Gives the next stream of the Contents array, or null at its end. The index moves on before the
// entry is tested, so a bad entry is passed once: for stream, null, stream, the second call
// records an issue and returns the third entry.
SDF::Obj* ElementReaderImpl::NextContentStream() {
    while (m_next_content < m_content_count) {
        SDF::Obj* const entry = mp_contents->GetAt(static_cast<std::uint32_t>(m_next_content));
        ++m_next_content;
        if (SDF::ObjIsStream(entry)) {
            return entry;
        }
        RecordIssue(12, 1, 12, mp_contents);
    }
    return nullptr;
}

// Null while no element is complete, even though a level is open.
ElementBuilderImpl* ElementReaderImpl::Current() {
    return mp_element != nullptr && mp_element->ElementReady() ? mp_element : nullptr;
}

ElementBuilderImpl& ElementReaderImpl::RequireElement() {
    if (mp_element == nullptr) {
        throw Common::FormatException("mp_element", 0, kFile, "RequireElement", "Bad stream");
    }
    return *mp_element;
}

// Returns the next finished element of the current level, or null at its end. The element is the
// level's builder itself, so the next call overwrites what the last one returned.
ElementBuilderImpl* ElementReaderImpl::Next() {
    if (!m_begun) {
        return nullptr;
    }
    if (RecordsColorsUsed()) {
        // This set covers a single call, whereas the colour families keep adding up until the next
        // Begin.
        m_color_spaces_used.clear();
    }
    if (mp_element == nullptr) {
        return nullptr;
    }
    const Element::Type previous = mp_element->GetType();
    const bool was_ready = mp_element->ElementReady();
    if (mp_ocg != nullptr) {
        // The optional content of an image or form lasts until the caller moves on. It is popped
        // before visibility is read, or the following element would inherit it.
        if (was_ready && (previous == Element::e_image || previous == Element::e_form)) {
            mp_ocg->PopOptionalContent();
        }
        mp_element->SetOptionalContentVisible(mp_ocg->IsContentVisible());
    }
    // A TJ array with runs left gives its next run here (the builder's preparation).
    mp_element->PrepareNewElement();
    for (;;) {
        if (mp_element == nullptr) {
            return nullptr;
        }
        if (mp_element->ElementReady()) {
            break;
        }
        if (!ReadNextOperator()) {
            // The end of a nested stream sets mp_element to null, so the pointer is tested again
            // before use.
            if (mp_element != nullptr && mp_element->ElementReady()) {
                break;
            }
            return nullptr;
        }
    }
    mp_element->SetOperatorIndex(m_operator_count);
    return mp_element;
}

// Reads operands onto the stack until something that is not an object arrives, and returns that
// token. An empty token means that the stream has ended. Name issues are flushed on the exception
// path too, so those found before an error are kept.
const char* ElementReaderImpl::ReadKeyword() {
    try {
        while (GetObj()) {
        }
    } catch (...) {
        FlushNameChecks();
        throw;
    }
    FlushNameChecks();
    return GetToken();
}

// Runs operators until one completes an element, which gives true, or the content of the level
// ends, which gives false. OprDispatch returns true when reading should go on.
bool ElementReaderImpl::ReadNextOperator() {
    while (!m_content_end) {
        // The operands of the previous operator are dropped here, at the start of a round, and not
        // when a stream ends.
        PopAll();
        m_max_nesting = 0;
        const char* keyword = ReadKeyword();
        // ContainerOperator has already run this keyword inside an open array or dictionary and
        // finished an element with it. Dispatching it here would run it twice.
        if (m_dispatched_in_container) {
            m_dispatched_in_container = false;
            return true;
        }
        if (keyword[0] != 0) {
            if (!OprDispatch(keyword)) {
                return true;
            }
            continue;
        }
        if (m_content_end) {
            return false;
        }
        // More than one filter means that a nested stream has ended. It is closed and
        // m_content_end stays false, but the caller still has to call End to return to the
        // enclosing level.
        if (m_filters.size() > 1) {
            CloseNestedStream();
            return false;
        }
        if (!SDF::ObjIsArray(mp_contents) || m_filters.size() != 1) {
            m_content_end = true;
            return false;
        }
        // The next stream of the page: operands read so far stay for its first operator.
        for (;;) {
            SDF::Obj* const next = NextContentStream();
            if (next == nullptr) {
                m_content_end = true;
                return false;
            }
            // Operands are not popped between streams: with "1 0 0" ending one stream and "rg"
            // starting the next, the operator finds its three numbers. The loop also passes over
            // streams that hold no keyword.
            PopStream();
            try {
                OpenStream(next);
            } catch (...) {
                m_content_end = true;
                throw;
            }
            keyword = ReadKeyword();
            if (m_dispatched_in_container) {
                m_dispatched_in_container = false;
                return true;
            }
            if (keyword[0] != 0) {
                break;
            }
        }
        if (!OprDispatch(keyword)) {
            return true;
        }
    }
    return false;
}

// Closes the stream of the current level and its resources. With one filter left the stream stays,
// as it belongs to the outermost content. The null mp_element marks the level as closed, so a
// later End does not pop a second time.
void ElementReaderImpl::CloseNestedStream() {
    if (mp_element == nullptr || m_filters.empty()) {
        return;
    }
    if (m_filters.size() > 1) {
        PopStream();
        // The enclosing filter was kept while the nested stream was read, so the input is attached
        // to it again to go on with the outer content.
        m_stream.AttachFilter(m_filters.back().get());
    }
    m_resources.Pop();
    mp_element = nullptr;
}

// Leaves the current level, whether or not it was read to its end. Returns true when the outermost
// level is left or none was open, false when an enclosing level is current again.
bool ElementReaderImpl::End() {
    if (mp_element != nullptr && !m_filters.empty()) {
        CloseNestedStream();
    }
    if (m_depth <= 0) {
        return true;
    }
    const SDF::Obj* const key = m_keys.back();
    const auto found = m_open.find(key);
    if (found != m_open.end()) {
        m_open.erase(found);
    }
    m_keys.pop_back();
    m_matrices.pop_back();
    m_levels.pop_back();
    if (m_depth == 1) {
        m_depth = 0;
        mp_element = nullptr;
        return true;
    }
    --m_depth;
    // The builder index is one below the depth: going from depth 3 to 2 makes m_elements[1]
    // current, with the graphics state it had when the nested level was opened.
    mp_element = m_elements[static_cast<std::size_t>(m_depth - 1)].get();
    // An empty level sets this flag, so it is cleared for the enclosing content to be read on.
    m_content_end = false;
    return false;
}

// Handles a keyword met while an array or dictionary is still open. True keeps the container open
// and reading on; false closes it with the items it has.
bool ElementReaderImpl::ContainerOperator(const char* keyword) {
    if (keyword[0] == 0) {
        // The container may continue in the next stream of the page, so the end of one stream is
        // an error only when no other follows.
        if (SDF::ObjIsArray(mp_contents) && m_filters.size() == 1) {
            SDF::Obj* const next = NextContentStream();
            if (next != nullptr) {
                PopStream();
                try {
                    OpenStream(next);
                } catch (...) {
                    m_content_end = true;
                    throw;
                }
                return true;
            }
        }
        m_content_end = true;
        throw Common::FormatException("m_content_end == false", 0, kFile, "ContainerOperator",
                                      "Illegal content stream end");
    }
    RecordIssue(12, 1, 12);
    try {
        if (std::strcmp(keyword, "TJ") == 0) {
            // For "[[(A) -50 (B)] TJ" the open array holds one item, the inner array. Its three
            // items replace it, and TJ gets a flat array.
            if (GetContainerOperandCount() == 1 && GetStackSize() >= 1) {
                SDF::Obj* const top = GetObjAt(static_cast<std::int32_t>(GetStackSize() - 1));
                if (SDF::ObjIsArray(top)) {
                    // An array inside the open array: its items join the outer one, which the
                    // TJ then closes.
                    std::unique_ptr<SDF::Obj> inner(PopObj());
                    for (std::uint32_t i = 0; i < inner->Size(); ++i) {
                        // The items are cloned because the inner array is destroyed at the end of
                        // this block.
                        PushObj(inner->GetAt(i)->Clone());
                    }
                    Common::ReportWarning("false", 0, kFile, "ContainerOperator", "Bad arr");
                    RecordIssue(11, 1, 12);
                }
            }
            return false;
        }
        // These operators can take the unfinished container as an operand. They return before
        // OprDispatch, so ReadNextOperator dispatches the keyword once the container is closed.
        static const char* const kClosing[] = {"Tj", "BDC", "BMC", "DP", "MP", "'", "\""};
        for (const char* closing : kClosing) {
            if (std::strcmp(keyword, closing) == 0) {
                return false;
            }
        }
        if (OprDispatch(keyword)) {
            return true;
        }
        // The operator completed an element: the container closes, and the keyword left in
        // the token buffer is not dispatched a second time.
        m_dispatched_in_container = true;
        PopAll();
        return false;
    } catch (const Common::Exception&) {
        Common::ReportWarning("false", 0, kFile, "ContainerOperator", "Bad content stream");
        return false;
    }
}

GState& ElementReaderImpl::GetCurrentGState() {
    return RequireElement().GetGStateImpl();
}

// Iterates over the changes of the current graphics state, starting at the first one. The iterator
// holds a pointer to that state, so it must not be used after the level's builder is gone.
IPDFElementReader::ChangeIterator ElementReaderImpl::ChangesBegin() {
    const GStateImpl& gs = RequireElement().GetGStateImpl();
    return {&gs, gs.FirstChange()};
}

IPDFElementReader::ChangeIterator ElementReaderImpl::ChangesEnd() {
    return {&RequireElement().GetGStateImpl(), 37};
}

bool ElementReaderImpl::IsChanged(std::int32_t code) {
    return RequireElement().GetGStateImpl().IsChanged(code);
}

void ElementReaderImpl::ClearChangeList() {
    RequireElement().GetGStateImpl().ClearChangeList();
}

// Tells whether the current form decodes to no bytes at all, by trying to read one; a negative
// result means the end. It decodes through a filter of its own, so the reader's position does not
// move. An element that is not a finished form gives false.
bool ElementReaderImpl::IsFormEmpty() {
    ElementBuilderImpl& element = RequireElement();
    if (!element.ElementReady() || element.GetType() != Element::e_form) {
        return false;
    }
    std::unique_ptr<Filters::Filter> data = element.GetXObject()->GetDecodedStream();
    Filters::FilterReader reader(data.get());
    return reader.Get() < 0;
}

}  // namespace PDF
}  // namespace qel
