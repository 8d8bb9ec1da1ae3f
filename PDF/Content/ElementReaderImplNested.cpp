// Nested content of the content reader: forms, transparency groups, soft-mask groups, tiling
// pattern cells and Type 3 glyph procedures, each a level of its own placed by the matrices
// of the levels around it, and the questions that tie pattern colours to levels.
#include <cstring>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "Filters/Filter.h"
#include "PDF/Content/FormXObj.h"
#include "PDF/Content/PatternColor.h"
#include "PDF/Content/SoftMask.h"
#include "PDF/Font/Font.h"
#include "PDF/Private/ElementReaderImpl.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

namespace {

// Opens a reading level for nested content that has a stream of its own. The openers check what
// they are given, settle for an empty level when OpenEmptyLevelPastBound says so, push resources,
// call OpenLevel, then fill in the level's kind, parent and base matrix before its stream is
// attached. What they need of the outer record is saved first, since OpenLevel replaces
// mp_element. FindGroup, GetPatternBaseMatrix and ConvertResourceId2DisplistId use the level
// records to settle where a pattern was defined and which state and matrix it starts from.
constexpr const char* kFile = "PDF/ElementReaderImplNested";

// Whether `obj` has dictionary entries (a dictionary or a stream).
bool HasEntries(const SDF::Obj* obj) {
    return SDF::ObjIsDict(obj) || SDF::ObjIsStream(obj);
}

SDF::Obj* ResourcesOf(SDF::Obj* obj) {
    return HasEntries(obj) ? obj->FindObj(SDF::Name("Resources")) : nullptr;
}

// A matrix of six numbers under `key`, or the identity.
Matrix2D MatrixOf(const SDF::Obj* obj, const char* key) {
    const SDF::Obj* const array = HasEntries(obj) ? obj->FindObj(SDF::Name(key)) : nullptr;
    if (!SDF::ObjIsArray(array) || array->Size() != 6) {
        return Matrix2D();
    }
    double m[6];
    for (std::uint32_t i = 0; i < 6; ++i) {
        const SDF::Obj* const item = array->GetAt(i);
        if (!SDF::ObjIsNumber(item)) {
            return Matrix2D();
        }
        m[i] = item->GetNumber();
    }
    return Matrix2D(m[0], m[1], m[2], m[3], m[4], m[5]);
}

}  // namespace

// Places the form by the CTM in force where it is drawn: that CTM, with the form's Matrix
// concatenated, becomes the level's base. Throws when the current element is not a ready form with
// an XObject.
void ElementReaderImpl::FormBegin() {
    if (!(mp_element != nullptr && mp_element->ElementReady() &&
          mp_element->GetType() == Element::e_form && mp_element->GetXObject() != nullptr)) {
        throw Common::FormatException(
            "mp_element && mp_element->ElementReady() && "
            "mp_element->GetType()==Element::e_form && mp_element->GetXObject()",
            0, kFile, "FormBegin", "Failed to open a Form XObject");
    }
    if (OpenEmptyLevelPastBound()) {
        return;
    }
    SDF::Obj* const form = mp_element->GetXObject();
    // A form that is a dictionary without data (as some writers leave an empty one) shows
    // nothing: its level is empty, so that what reads the page reads the rest of it.
    if (!SDF::ObjIsStream(form)) {
        Common::ReportWarning("SDF::ObjIsStream(form)", 0, kFile, "FormBegin",
                              "The form XObject is not a stream");
        RecordIssue(12, 1, 12, form);
        OpenEmptyLevel();
        return;
    }
    // Kept because mp_element is the new record after OpenLevel, while the CTM is still wanted
    // from the outer one.
    ElementBuilderImpl* const parent = mp_element;
    SyncInput();
    // This empty slot is filled below through back(); without it that assignment would replace the
    // filter of the enclosing content.
    m_filters.emplace_back();
    m_resources.GetContentStreams().push_back(form);
    m_resources.Push(ResourcesOf(form));
    OpenLevel(&parent->GetGStateImpl(), FindStructParentTree(form), form);
    Level& level = CurrentLevel();
    level.kind = 3;
    level.parent = m_depth - 2;
    Matrix2D m = m_depth >= 2 ? parent->GetCTM() : Matrix2D();
    if (SDF::ObjIsArray(form->FindObj(SDF::Name("Matrix")))) {
        const Matrix2D form_matrix = FormXObj(form).GetMatrix();
        // State and base take the same Matrix here. A later cm changes only the state's CTM, so
        // patterns defined in the form keep to the base.
        mp_element->GetGStateImpl().Concat(form_matrix);
        m.Concat(form_matrix);
    }
    level.base = m;
    m_matrices.back() = m_matrices[m_matrices.size() - 2];
    m_filters.back() = form->GetDecodedStream();
    m_stream.AttachFilter(m_filters.back().get());
    m_content_end = false;
}

// Opens the level as a form, then makes it a group: the opacity, soft mask and blend mode around a
// group apply to its result as a whole, so the content inside starts without them.
void ElementReaderImpl::GroupBegin() {
    FormBegin();
    if (mp_element == nullptr) {
        return;
    }
    CurrentLevel().kind = 2;
    GStateImpl& gs = mp_element->GetGStateImpl();
    gs.SetStrokeOpacity(1.0);
    gs.SetFillOpacity(1.0);
    gs.SetSoftMask(nullptr);
    gs.SetBlendMode(1);
}

// Unlike a form, the mask's group does not take over the surrounding state: OpenLevel gets no
// state, and only the colours and the soft mask's own matrix are carried over. A group that is not
// a stream throws, where FormBegin settles for an empty level.
void ElementReaderImpl::SoftMaskBegin(bool reset) {
    if (mp_element == nullptr || !mp_element->ElementReady()) {
        throw Common::FormatException("mp_element && mp_element->ElementReady()", 0, kFile,
                                      "SoftMaskBegin", "Bad stream");
    }
    const GStateImpl& parent_gs = mp_element->GetGStateImpl();
    const SoftMask* const smask = parent_gs.GetSoftMask();
    if (smask == nullptr || !smask->IsValid()) {
        throw Common::FormatException("smask", 0, kFile, "SoftMaskBegin",
                                      "Failed to open a Soft Mask.");
    }
    SDF::Obj* const group = smask->GetGroupForm();
    if (!SDF::ObjIsStream(group)) {
        throw Common::FormatException("smask", 0, kFile, "SoftMaskBegin",
                                      "Failed to open a Soft Mask.");
    }
    if (OpenEmptyLevelPastBound()) {
        return;
    }
    // The level is opened under the mask's dictionary, not its group form, because
    // DispatchExtGState asks IsOpen about the SMask entry.
    SDF::Obj* const key = smask->GetSDFObj();
    const GStateImpl parent_copy = parent_gs;
    m_resources.Push(ResourcesOf(group));
    OpenLevel(nullptr, FindStructParentTree(group), key);
    Level& level = CurrentLevel();
    level.kind = 1;
    level.parent = m_depth - 2;
    Matrix2D m;
    if (!reset) {
        m = parent_copy.GetSoftMaskMatrix();
        m.Concat(MatrixOf(group, "Matrix"));
    }
    GStateImpl& gs = mp_element->GetGStateImpl();
    gs.SetCTM(m);
    level.base = m;
    gs.SetFillColorSpace(parent_copy.GetFillColorSpace());
    gs.SetFillColor(parent_copy.GetFillColor());
    gs.SetStrokeColorSpace(parent_copy.GetStrokeColorSpace());
    gs.SetStrokeColor(parent_copy.GetStrokeColor());
    m_matrices.back() = m_matrices[m_matrices.size() - 2];
    SyncInput();
    OpenStream(group);
    m_content_end = false;
}

// Finds the level whose element placed the form, group or soft mask that the content of level f
// belongs to, or -1. Pattern cells are stepped over through their parents. With level 1 a form on
// level 0, and level 2 a pattern cell with parent 1, f = 2 looks at level 1, finds kind 3 and
// returns 0. soft_mask comes back true when that content is a mask's group.
std::int32_t ElementReaderImpl::FindGroup(std::int32_t f, bool& soft_mask) const {
    soft_mask = false;
    if (f < 0) {
        return -1;
    }
    // Each step moves to a lower level, so the walk ends within depth steps.
    for (std::int32_t steps = 0; f < m_depth && f != 0 && steps <= m_depth; ++steps) {
        const Level& level = m_levels[static_cast<std::size_t>(f)];
        std::int32_t p = level.parent;
        if (p < f) {
            soft_mask = level.kind == 1;
        } else {
            soft_mask = false;
            p = f - 1;
        }
        if (p < 0) {
            return -1;
        }
        if (level.kind >= 1 && level.kind <= 3) {
            return p;
        }
        const Level& parent = m_levels[static_cast<std::size_t>(p)];
        if (parent.kind == 1) {
            soft_mask = true;
            return parent.parent;
        }
        soft_mask = false;
        // A form around the cell ends the walk. A group or another cell does not: the walk goes on
        // from its parent, and gives -1 if that is level 0.
        if (parent.kind == 3 || parent.parent < 0) {
            return parent.parent;
        }
        if (parent.parent >= p) {
            return -1;
        }
        f = parent.parent;
    }
    return -1;
}

// Places the cell by the level where the pattern was defined, not the one where it is painted:
// base matrix and m_matrices entry come from level f, and the starting state from the level
// FindGroup gives for f, or a default state.
void ElementReaderImpl::PatternBegin(const GState* gs, bool fill, bool reset) {
    if (gs == nullptr) {
        throw Common::FormatException("gs", 0, kFile, "PatternBegin", "Failed to open a Pattern.");
    }
    const PatternColor& pattern_colour = fill ? gs->GetFillPattern() : gs->GetStrokePattern();
    SDF::Obj* const pattern = pattern_colour.GetSDFObj();
    if (pattern == nullptr || !pattern->IsStream()) {
        throw Common::FormatException("pattern.GetSDFObj()", 0, kFile, "PatternBegin",
                                      "Failed to open a Pattern.");
    }
    if (IsOpen(pattern)) {
        Common::ReportWarning("!IsOpen(pattern)", 0, kFile, "PatternBegin",
                              "Recursive Patterns are Invalid.");
        OpenEmptyLevel();
        return;
    }
    if (OpenEmptyLevelPastBound()) {
        return;
    }
    // The colours of an uncoloured pattern, taken before the level's record may be reused.
    const ColorSpace base_space =
        (fill ? gs->GetFillColorSpace() : gs->GetStrokeColorSpace()).GetImpl() != nullptr
            ? (fill ? gs->GetFillColorSpace() : gs->GetStrokeColorSpace()).GetBaseColorSpace()
            : ColorSpace();
    const ColorComponents base_colour = fill ? gs->GetFillColor() : gs->GetStrokeColor();
    m_resources.Push(ResourcesOf(pattern));
    std::int32_t f = pattern_colour.GetDisplayListId();
    const GStateImpl* copy_from = nullptr;
    bool group_level = false;
    // m_depth still counts only the levels already open, so f must name one of them. An id of -1
    // falls back to level 0 with a warning.
    if (f < 0 || f >= m_depth) {
        Common::ReportWarning("false", 0, kFile, "PatternBegin", "Bad disp list nesting");
        f = 0;
    } else if (f != 0 && m_depth >= 2) {
        bool soft_mask = false;
        const std::int32_t i = FindGroup(f, soft_mask);
        if (i >= 0 && i < m_depth && !soft_mask) {
            copy_from = &m_elements[static_cast<std::size_t>(i)]->GetGStateImpl();
            group_level = m_levels[static_cast<std::size_t>(f)].kind == 2;
        }
    }
    const GStateImpl copied = copy_from != nullptr ? *copy_from : GStateImpl();
    OpenLevel(&copied, FindStructParentTree(pattern), pattern);
    GStateImpl& state = mp_element->GetGStateImpl();
    // The copied state is that of the level outside the group, whose opacity and soft mask must
    // not act a second time inside it.
    if (group_level) {
        state.SetStrokeOpacity(1.0);
        state.SetFillOpacity(1.0);
        state.SetSoftMask(nullptr);
    }
    Level& level = CurrentLevel();
    level.kind = 0;
    level.parent = f;
    m_matrices.back() = m_matrices[static_cast<std::size_t>(f)];
    Matrix2D m = reset ? Matrix2D() : m_levels[static_cast<std::size_t>(f)].base;
    state.SetTransform(m);
    state.SetCTM(m);
    if (!reset && SDF::ObjIsArray(pattern->FindObj(SDF::Name("Matrix")))) {
        const Matrix2D pattern_matrix = MatrixOf(pattern, "Matrix");
        state.Concat(pattern_matrix);
        m.Concat(pattern_matrix);
    }
    level.base = m;
    SyncInput();
    OpenStream(pattern);
    m_content_end = false;
    // An uncoloured cell sets no colours itself, so both its fills and its strokes take the
    // components given with the pattern, read in the base space of the pattern colour space.
    if (pattern_colour.GetType() == PatternColor::e_uncolored_tiling_pattern &&
        base_space.GetImpl() != nullptr) {
        state.SetFillColorSpace(base_space);
        state.SetStrokeColorSpace(base_space);
        state.SetFillColor(base_colour);
        state.SetStrokeColor(base_colour);
    }
}

// Places a glyph at x, y of text space. A glyph point passes through the font matrix, the scale by
// size, the offset and then the text matrix. At size 12 and horizontal scale 50, b scales by 6
// across and 12 up; with a font matrix of 0.001, a width of 1000 glyph units comes to 6.
void ElementReaderImpl::Type3FontBegin(const Type3GlyphData& glyph_data, SDF::Obj* resources) {
    const std::uint32_t char_code = glyph_data.char_code;
    const double x = glyph_data.x;
    const double y = glyph_data.y;
    if (mp_element == nullptr || mp_element->GetType() != Element::e_text ||
        !mp_element->ElementReady()) {
        throw Common::FormatException("mp_element && mp_element->GetType()==Element::e_text", 0,
                                      kFile, "Type3FontBegin", "Bad stream");
    }
    if (OpenEmptyLevelPastBound()) {
        return;
    }
    ElementBuilderImpl* const text = mp_element;
    const GStateImpl text_gs = text->GetGStateImpl();
    const Font font = text_gs.GetFont();
    const bool type3 = font.GetImpl() != nullptr && font.GetType() == Font::e_Type3;
    SDF::Obj* const glyph = type3 ? font.GetType3GlyphStream(char_code) : nullptr;
    SDF::Obj* const own_resources = ResourcesOf(font.GetSDFObj());
    m_resources.Push(own_resources != nullptr ? own_resources : resources);
    Matrix2D t = text->GetTextMatrix();
    // Asked before OpenLevel, which is handed the glyph and would make it count as open.
    const bool has_loop = IsOpen(glyph);
    OpenLevel(&text_gs, nullptr, has_loop ? nullptr : glyph);
    Level& level = CurrentLevel();
    level.kind = 3;
    level.parent = m_depth - 2;
    const double size = text_gs.GetFontSize();
    Matrix2D b(text_gs.GetHorizontalScale() * size / 100, 0, 0, size, 0, 0);
    if (type3) {
        b.Concat(font.GetType3FontMatrix());
    }
    t.Concat(Matrix2D(1, 0, 0, 1, x, y));
    t.Concat(b);
    GStateImpl& state = mp_element->GetGStateImpl();
    state.Concat(t);
    Matrix2D base = level.base;
    base.Concat(t);
    level.base = base;
    m_matrices.back() = m_matrices[m_matrices.size() - 2];
    SyncInput();
    if (glyph != nullptr && !has_loop) {
        OpenStream(glyph);
        m_content_end = false;
        const ColorSpace fill_space = text_gs.GetFillColorSpace();
        // The stroke colour is set from the text's fill colour, so that what the glyph strokes
        // matches what it fills.
        state.SetStrokeColorSpace(fill_space);
        if (fill_space.GetImpl() != nullptr && fill_space.GetType() == ColorSpace::e_pattern) {
            state.SetStrokePattern(text_gs.GetFillPattern(), text_gs.GetFillColor());
        } else {
            state.SetStrokeColor(text_gs.GetFillColor());
        }
        return;
    }
    if (has_loop) {
        Common::ReportWarning("!has_loop", 0, kFile, "Type3FontBegin",
                              "Recursive Type3 Fonts are Invalid.");
    }
    // With no glyph to read, the level stays open but without its resources or a record, and its
    // content is already at an end.
    m_resources.Pop();
    mp_element = nullptr;
    m_content_end = true;
}

Matrix2D ElementReaderImpl::GetPatternBaseMatrix(const GState& gs, bool fill) const {
    const std::int32_t level =
        (fill ? gs.GetFillPattern() : gs.GetStrokePattern()).GetDisplayListId();
    if (level >= 0 && level < m_depth) {
        return m_levels[static_cast<std::size_t>(level)].base;
    }
    return Matrix2D();
}

// Ties a resource entry to the level that goes with it, which works while the two stacks are
// equally deep or the resource stack has one entry more at its bottom. Other counts give a warning
// and -1.
std::int32_t ElementReaderImpl::ConvertResourceId2DisplistId(std::int32_t index) const {
    if (index < 0) {
        return -1;
    }
    const std::int32_t entries = m_resources.GetCount();
    if (m_depth > 0 && (entries == m_depth || entries == m_depth + 1)) {
        // With 3 levels and 4 entries, index 3 gives level 2 and index 0 gives -1; with 3 entries
        // each index is its own level.
        const std::int32_t id = index + m_depth - entries;
        return id >= 0 && id < m_depth ? id : -1;
    }
    Common::ReportWarning("false", 0, kFile, "ConvertResourceId2DisplistId",
                          "Bad disp list nesting");
    return -1;
}

}  // namespace PDF
}  // namespace qel
