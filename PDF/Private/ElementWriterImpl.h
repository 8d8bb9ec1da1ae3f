// The element writer's state: the graphics state the written stream leaves (with its stack and
// a pool of spare states), the output buffer, the pending text run, the resource naming and
// the target.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PDF/Content/Element.h"
#include "PDF/Content/GStateImpl.h"

namespace qel {

namespace Filters {
class FilterWriter;
class MemoryFilter;
}  // namespace Filters

namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

class ElementWriterImpl {
public:
    ElementWriterImpl();
    ElementWriterImpl(const ElementWriterImpl&) = delete;
    ElementWriterImpl& operator=(const ElementWriterImpl&) = delete;
    ~ElementWriterImpl();

    // The operations of the handle (ElementWriter.h), with the placement as its number.
    void Begin(SDF::Obj* page, std::int32_t placement, bool page_coordinates, bool compress,
               SDF::Obj* resources);
    void BeginOnStream(SDF::Obj* stream, SDF::Obj* resources);
    void BeginNewStream(SDF::SDFDoc& doc, bool compress, std::int32_t placement);
    void WriteElement(Element& element);
    void WriteIsolatedElement(Element& element);
    void WriteBuilderGState(Element& element);
    void WriteRawContent(const char* bytes);
    void SetFullTransformations(bool on) { m_full_transformations = on; }
    void SetKeptNumbers(bool on) { m_kept_numbers = on; }
    SDF::Obj* End();

    // The graphics state the written stream leaves, and the resources the names go into.
    const GStateImpl& GetWrittenState() const { return *mp_state; }
    SDF::Obj* GetResources() const { return mp_resources; }

private:
    // The state stack (ElementWriterImpl.cpp).
    void ResetStack();
    void Push(const GStateImpl& state);
    void Pop();
    void WriteMarkedContent(Element& element, bool point);
    void WritePagePrologue(SDF::Obj* page);
    SDF::Obj* EndToPage(const std::uint8_t* data, std::size_t size);
    SDF::Obj* NewStream(const std::uint8_t* data, std::size_t size, bool compress);

    // The graphics-state changes (ElementWriterGState.cpp).
    void WriteGStateChanges(Element& element, Element::Type kind, GState& state,
                            bool take_pending_transform);
    // The steps of WriteGStateChanges over the state's own type (GState, or GStateImpl).
    template <class State>
    void WriteStateChanges(Element& element, Element::Type kind, State& state,
                           bool take_pending_transform);
    template <class State>
    void WriteColors(State& state, bool stroke);
    template <class State>
    void WriteDeviceColor(State& state, bool stroke);
    template <class State>
    void WriteSoftMaskTransform(Element& element, State& state, Matrix2D& pending);
    // The ExtGState dictionary of the current call, made by its first entry.
    SDF::Obj* ExtGState();
    // Whether the attribute counts as changed by its marks: in the change list of the element's
    // state, not in the written state's.
    bool MarkedOnly(std::int32_t code) const;

    // Paths and text (ElementWriterOutput.cpp).
    void WritePath(const Element& element);
    void WriteNewLine(Element& element);
    void QueueTextRun(Element& element);
    // Adds the bytes to the pending text run: to its last string, or as a new one.
    void QueueString(const std::uint8_t* bytes, std::size_t length, bool join_last);
    // The pending string `index` as a string object.
    void WritePendingString(std::size_t index);
    void WriteText();
    void RecordUsedCodes(Element& element);

    // Resource naming (ElementWriterResources.cpp).
    std::string AddResource(const char* category, const char* prefix, SDF::Obj* object);
    void SetDocument(SDF::SDFDoc& doc);
    void IndexExistingResources(SDF::Obj* resources);
    SDF::Obj* DedupExtGState(SDF::Obj* dict);
    void WriteExtGState();
    void WriteNamed(const char* category, const char* prefix, SDF::Obj* object, const char* op);
    void WriteInlineImage(Element& element);

    // Output. CheckBegun raises "Writing needs a preceding Begin." outside Begin ... End.
    void CheckBegun(const char* function) const;
    void Write(const char* text);
    // The text and the carriage return.
    void WriteLine(const char* text);
    void WriteNumber(double value);
    void WriteObj(SDF::Obj& obj);
    void WriteMatrix(const Matrix2D& m);
    void EndLine();

    SDF::Obj* mp_ext_gstate = nullptr;
    // The change list of the state of the element being written, a bit a code.
    std::uint64_t m_element_marks = 0;
    GStateImpl* mp_state = nullptr;
    std::vector<GStateImpl*> m_stack;
    std::vector<GStateImpl*> m_pool;

    std::unique_ptr<Filters::MemoryFilter> mp_output;
    std::unique_ptr<Filters::FilterWriter> mp_writer;

    // The strings of the pending text run, one after the other, and where each ends.
    std::vector<std::uint8_t> m_pending_bytes;
    std::vector<std::size_t> m_string_ends;
    std::vector<double> m_adjustments;
    std::vector<std::pair<double, double>> m_segment_offsets;
    std::vector<std::vector<std::uint8_t>> m_segment_texts;
    std::vector<std::uint8_t> m_segment_flags;

    std::int32_t m_name_counter = 0;

    std::int32_t m_placement = 1;
    // Each element's transformation is written as the step from the stream's (the written
    // state's CTM, which follows every element and is saved and restored with the state).
    bool m_full_transformations = false;
    bool m_kept_numbers = false;
    bool m_compress = true;
    SDF::Obj* mp_page = nullptr;
    SDF::SDFDoc* mp_doc = nullptr;
    SDF::Obj* mp_stream = nullptr;
    SDF::Obj* mp_resources = nullptr;

    std::map<std::uint32_t, std::vector<SDF::Obj*>> m_ext_gstates;
    std::uint8_t m_doc_id[16] = {};
    std::map<std::pair<const SDF::Obj*, std::string>, std::string> m_names;
    SDF::Obj* mp_spare_ext_gstate = nullptr;
};

}  // namespace PDF
}  // namespace qel
