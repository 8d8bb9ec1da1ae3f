// The content reader behind PDF::ElementReader: a tokenizer whose keywords go to the operator
// dispatch, with one element record, matrix and key per open level, the stacks of decoded
// content streams and resource dictionaries, and the set of content objects being read, which
// refuses recursion.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "Common/Matrix2D.h"
#include "PDF/Content/ElementBuilderImpl.h"
#include "PDF/Content/IElementReader.h"
#include "PDF/Content/Resources.h"
#include "SDF/ConformanceRecord.h"
#include "SDF/Parser.h"

namespace qel {

namespace Filters {
class Filter;
}

namespace PDF {

// Nested content may be entered at most this deep; a begin past it opens an empty level.
constexpr std::int32_t kMaxContentNesting = 64;
// Inline image data above this size is refused before any buffer grows.
constexpr std::uint64_t kMaxInlineImageBytes = 64u << 20;

class ElementReaderImpl : public IPDFElementReader, public SDF::Parser {
public:
    using IPDFElementReader::Type3FontBegin;

    ElementReaderImpl();
    ~ElementReaderImpl() override;

    void Begin(const Page& page, OCG::Context* ocg = nullptr) override;
    void Begin(SDF::Obj* content_stream, SDF::Obj* resources = nullptr, OCG::Context* ocg = nullptr,
               bool reset_ctm_tfm = false) override;
    ElementBuilderImpl* Next() override;
    ElementBuilderImpl* Current() override;
    bool End() override;

    void FormBegin() override;
    void GroupBegin() override;
    void SoftMaskBegin(bool reset = false) override;
    void PatternBegin(const GState* gs, bool fill, bool reset = false) override;
    void Type3FontBegin(const Type3GlyphData& glyph, SDF::Obj* resources = nullptr) override;

    bool IsFormEmpty() override;
    GState& GetCurrentGState() override;
    ElementBuilderImpl& RequireElement();
    std::int32_t GetOperatorCount() const override { return m_operator_count; }
    SDF::Obj* GetCurrentResources() const override { return m_resources.GetTop(); }
    ContentResources& GetResources() { return m_resources; }
    Matrix2D GetPatternBaseMatrix(const GState& gs, bool fill) const override;
    ChangeIterator ChangesBegin() override;
    ChangeIterator ChangesEnd() override;
    bool IsChanged(std::int32_t code) override;
    void ClearChangeList() override;
    std::int32_t ReservedQuery() const override { return 0; }
    // The level at which a pattern found in resource dictionary `index` was selected, or -1.
    std::int32_t ConvertResourceId2DisplistId(std::int32_t index) const;
    bool SetReaderFlag(bool flag) {
        const bool previous = m_reader_flag;
        m_reader_flag = flag;
        return previous;
    }
    std::int32_t GetDepth() const { return m_depth; }
    // While a conformance check of levels 1 to 11 runs: the device colour families used since
    // Begin, and the colour-space objects the current element used (emptied by Next).
    const std::set<std::int32_t>& GetDeviceFamiliesUsed() const { return m_families_used; }
    const std::set<const SDF::Obj*>& GetColorSpacesUsed() const { return m_color_spaces_used; }

    // The tokenizer's hooks.
    bool ZeroBadNumbers() override { return true; }
    bool ContainerOperator(const char* keyword) override;
    SDF::Obj* MakeNullObj() override;

    // The operator dispatch (ElementReaderImplOprDispatch.cpp): false when an element may be
    // complete or the stream is at its end, true when reading goes on.
    bool OprDispatch(const char* op);
    // Warns with `text`, records issue 12 while a check runs, and gives true.
    bool ReportErrorAndSkip(const char* text);

private:
    // What a level adds to its element record: 0 pattern cell, 1 soft-mask group,
    // 2 transparency group, 3 form or Type 3 glyph; the index of the level the content belongs
    // to; the matrix from the level's space to the page.
    struct Level {
        std::int32_t kind = 3;
        std::int32_t parent = -1;
        Matrix2D base;
        // Open BX sections: a signed byte that wraps (nothing reads the count), so no run of
        // BX operators, however long, can overflow it.
        std::int8_t compatibility = 0;
        // A path under construction when a text object began: its segment codes and
        // coordinates, built again at the next path operator after the text object.
        std::vector<std::uint8_t> held_codes;
        std::vector<double> held_coords;
    };

    void ReleaseAll();
    void ResetState();
    void ReleaseFilters();
    // Decodes the stream and reads from it next.
    void OpenStream(SDF::Obj* stream);
    void PopStream();
    void OpenLevel(const GState* gstate, SDF::Obj* struct_parents, const SDF::Obj* key);
    // An empty level past the nesting bound (or a refused glyph): Next gives none, End closes.
    bool OpenEmptyLevelPastBound();
    void OpenEmptyLevel();
    // The structure-parents value of a page, form or pattern: its /StructParent (else
    // /StructParents) key in the document's parent tree; none without one. Errors warn.
    static SDF::Obj* FindStructParentTree(SDF::Obj* obj);
    void LoadDefaultColorSpaces();
    // Builds the held path of the level again in the element record.
    void RestoreHeldPath();
    // The next stream of a /Contents array, or none.
    SDF::Obj* NextContentStream();
    bool ReadNextOperator();
    // Reads operands up to the next keyword; the empty keyword at the end of the data.
    const char* ReadKeyword();
    void CloseNestedStream();
    bool IsOpen(const SDF::Obj* obj) const { return obj != nullptr && m_open.count(obj) != 0; }
    Level& CurrentLevel() { return m_levels[static_cast<std::size_t>(m_depth - 1)]; }
    // Records `code` with the content of the level while a check of levels `low` to `high`
    // runs.
    void RecordIssue(std::int32_t code, std::int32_t low, std::int32_t high,
                     const SDF::Obj* obj = nullptr);
    std::int32_t ConformanceLevel() const;
    // Whether a check of levels 1 to 11 runs, for which the colours used are recorded.
    bool RecordsColorsUsed() const;
    void RecordFamilyUsed(std::int32_t family);
    void RecordColorSpaceUsed(const ColorSpace& space);
    // Gives the tokenizer the name-check record while the document's check runs.
    void StartNameChecks(SDF::SDFDoc* doc);
    // Moves the issues the tokenizer found in names into the document.
    void FlushNameChecks();
    void SyncInput() { m_stream.Flush(); }
    // The group search of a pattern: the level whose state the cell inherits, or -1;
    // `soft_mask` tells whether a soft-mask level stands in between.
    std::int32_t FindGroup(std::int32_t f, bool& soft_mask) const;

    // The dispatch's parts (ElementReaderImplOprDispatch.cpp).
    // Whether the top `n` operands are numbers; they go into `values`, bottom first.
    bool TakeNumbers(std::int32_t n, double* values);
    bool DispatchColorSpace(bool stroke);
    // Sets the colour space made from `obj` (a device name or an inline array) and records the
    // space made.
    bool SetColorSpaceFromObj(bool stroke, const std::shared_ptr<SDF::Obj>& obj);
    bool DispatchColor(bool stroke, bool named_form, const char* op);
    bool DispatchExtGState();
    bool DispatchXObject();
    bool DispatchMarkedContent(const char* op);
    bool PaintPath(const char* op);
    void UpdateVisibility();
    // The inline image of the operands (ElementReaderImplInlineImage.cpp); gives the dispatch
    // result.
    bool InlineImage();
    void ReadInlineEnd();

    std::vector<std::unique_ptr<ElementBuilderImpl>> m_elements;
    std::vector<Level> m_levels;
    std::vector<Matrix2D> m_matrices;
    std::int32_t m_depth = 0;
    std::int32_t m_operator_count = 0;
    ContentResources m_resources;
    SDF::Obj* mp_contents = nullptr;
    std::int32_t m_next_content = 0;
    std::int32_t m_content_count = 0;
    // One decoded filter for each content stream of the resources' stream stack (none for a
    // placeholder while a level opens).
    std::vector<std::unique_ptr<Filters::Filter>> m_filters;
    bool m_content_end = true;
    bool m_begun = false;
    OCG::Context* mp_ocg = nullptr;
    std::multiset<const SDF::Obj*> m_open;
    std::vector<const SDF::Obj*> m_keys;
    ElementBuilderImpl* mp_element = nullptr;
    bool m_reader_flag = false;
    // An operator inside an open array or dictionary completed an element.
    bool m_dispatched_in_container = false;
    std::set<std::int32_t> m_families_used;
    std::set<const SDF::Obj*> m_color_spaces_used;
    // The tokenizer's record of the issues of names while a check runs; its issues move into
    // the document after every token run, so that the tokenizer never writes to the
    // document's record, which other threads may use.
    SDF::ConformanceRecord m_name_checks;
};

}  // namespace PDF
}  // namespace qel
