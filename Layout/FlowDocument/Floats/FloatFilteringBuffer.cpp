/*
 * Records drawing calls and cuts the recording into runs by depth key, so that the float manager
 * can later sort the runs of several buffers and write them in depth order. Alongside the
 * recording it keeps the open transforms, the open depth levels and a table of reference boxes in
 * absolute positions, and it reports drawn boxes to the manager to be tested against the floats.
 * Pending moves are flushed before a position is read or a run is cut, because both count only
 * what was sent. The collected runs point into the recording, which must stay unchanged until they
 * are written.
 */
#include "Layout/FlowDocument/Floats/Private/FloatFilteringBuffer.h"

#include <algorithm>
#include <cstdlib>

#include "Layout/FlowDocument/Floats/FloatManager.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutUnits.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kManagerFile = "Layout/FlowDocument/impl/FloatManager";
constexpr const char* kTablePrefix = "<<Table::";
constexpr const char* kLevelTransform = "DLT";

bool InTable(std::int32_t id) {
    return id >= 0 && id < FloatFilteringBuffer::kRefKinds;
}

InternalStreamData ConflictRecord(std::uint64_t word) {
    InternalStreamData data;
    data.m_data_type = 1;
    data.m_word_a = word;
    data.m_word_b = 40;
    return data;
}

}  // namespace

// The base class receives a reference to m_recording before that member is constructed, so the
// base constructor may only store it.
FloatFilteringBuffer::FloatFilteringBuffer(FloatManager& manager)
    : PositionTrackingHandler(m_recording), m_manager(manager) {
    Reset();
}

void FloatFilteringBuffer::Reset() {
    m_recording.Clear();
    // Dropped, not flushed: a leftover move would otherwise become the first unit of the new
    // recording.
    DiscardPendingMove();
    SetPosition(IntPoint());
    m_transforms = std::make_unique<TransformStack>();
    m_levels.clear();
    m_markers.clear();
    // This default marker opens the run for content recorded before the first change of depth, so
    // there is always at least one run.
    m_markers.push_back(RunMarker{});
    std::fill(std::begin(m_references), std::end(m_references), IntBox());
}

void FloatFilteringBuffer::AppendMarker(double key, std::int32_t order) {
    m_markers.push_back(RunMarker{key, order, m_recording.GetElementCount()});
}

void FloatFilteringBuffer::CollectRuns(std::vector<DepthRun>& runs) {
    FlushPendingMove();
    runs.reserve(runs.size() + m_markers.size());
    const std::uint32_t n = m_recording.GetElementCount();
    for (std::size_t i = 0; i < m_markers.size(); ++i) {
        const std::uint32_t first = m_markers[i].m_first_unit;
        // A run ends where the next marker starts. Markers at units 0, 12 and 12 in a recording of
        // 20 units give runs of 12, 0 and 8 units; an empty run writes nothing later.
        const std::uint32_t end = i + 1 < m_markers.size() ? m_markers[i + 1].m_first_unit : n;
        const std::uint32_t count = first < end ? end - first : 0;
        runs.push_back(DepthRun{m_markers[i].m_key, m_markers[i].m_order,
                                ElementSpan(m_recording.ElementAtConst(first), count)});
    }
}

void FloatFilteringBuffer::OnBoundingBox(std::int32_t x, std::int32_t y, std::int32_t w,
                                         std::int32_t h, std::int32_t kind) {
    if (!m_manager.m_floats_present) {
        PositionTrackingHandler::OnBoundingBox(x, y, w, h, kind);
        return;
    }
    FlushPendingMove();
    const IntPoint at = GetPosition();
    const FloatRect box{SaturateUnits(std::int64_t(x) + at.x),
                        SaturateUnits(std::int64_t(y) + at.y), w, h};
    // A box without area is neither recorded nor counted as content, but the move before it has
    // already gone into the recording.
    if (w < 1 || h < 1) {
        return;
    }
    if ((m_manager.m_flags & FloatManager::kResetDue) != 0) {
        m_manager.ResetPage();
    }
    m_manager.AddContentRect(box);
    // Once a retry is due the page will be laid out again anyway, so further boxes are only
    // recorded.
    if ((m_manager.m_flags & FloatManager::kRetryPage) == 0 && m_manager.m_num_changes != 0) {
        // Both tests run, the grid's and the raster's.
        const bool in_grid = m_manager.ContentRectHitsFloatBox(box);
        const bool in_raster = m_manager.HasFloatRasterIntersection(box);
        if (in_grid || in_raster) {
            if (!(m_manager.m_num_changes > 0)) {
                RaiseLayoutAssert("m_float_state.m_num_changes > 0", 1297, kManagerFile,
                                  "OnBoundingBox");
            }
            // The flag also switches off the test above, so only the first conflicting box until
            // the flag is cleared gets the pair of records around it.
            m_manager.m_flags |= FloatManager::kRetryPage;
            AddInternalData(ConflictRecord(kConflictStart));
            PositionTrackingHandler::OnBoundingBox(x, y, w, h, kind);
            AddInternalData(ConflictRecord(kConflictEnd));
            return;
        }
    }
    PositionTrackingHandler::OnBoundingBox(x, y, w, h, kind);
}

void FloatFilteringBuffer::MarkRefPosition(std::int32_t id_and_flags,
                                           const std::int32_t (&box)[4]) {
    FlushPendingMove();
    const std::int32_t id = id_and_flags & ~(kNoHorizontal | kNoVertical);
    // Marks for id 1 are ignored here, as are ids outside the table.
    if (id == 1 || !InTable(id)) {
        return;
    }
    const bool horizontal = (id_and_flags & kNoHorizontal) == 0;
    const bool vertical = (id_and_flags & kNoVertical) == 0;
    const IntPoint at = GetPosition();
    // An axis switched off by its bit shrinks to the current point. At (100, 50), the box {5, 6,
    // 30, 40} with kNoVertical is stored as {105, 50, 30, 0}.
    m_references[id] = IntBox{SaturateUnits(std::int64_t(at.x) + (horizontal ? box[0] : 0)),
                              SaturateUnits(std::int64_t(at.y) + (vertical ? box[1] : 0)),
                              horizontal ? box[2] : 0, vertical ? box[3] : 0};
}

void FloatFilteringBuffer::PushReferenceClip(StringRef label, std::int32_t a, std::int32_t b,
                                             std::int32_t c, std::int32_t d) {
    FlushPendingMove();
    // The edges come from the base buffer's table, also when this buffer is a nested one. Each of
    // the four ids supplies one value: left, top, width and height can come from four different
    // boxes.
    const FloatFilteringBuffer& table = m_manager.BaseFloatBuffer();
    const std::int64_t x = table.ReferenceRect(a).x;
    const std::int64_t y = table.ReferenceRect(b).y;
    const std::int64_t w = table.ReferenceRect(c).width;
    const std::int64_t h = table.ReferenceRect(d).height;
    const IntPoint at = GetPosition();
    // The padding is the distance from the pen to each edge. With the pen at x = 30 and a
    // reference from 10 to 110, left is 20 and right is 80, and PushPaddingClip draws from -20
    // with width 100.
    const PaddingX4 padding(SaturateUnits(at.x - x), SaturateUnits(at.y - y),
                            SaturateUnits(x + w - at.x), SaturateUnits(y + h - at.y));
    PushPaddingClip(padding, *this, label);
}

void FloatFilteringBuffer::PushPaddingClip(const PaddingX4& padding, iContentHandler& handler,
                                           StringRef label) {
    ContentBufferSink path;
    path.RectRelative(SaturateUnits(-std::int64_t(padding.m_left)),
                      SaturateUnits(-std::int64_t(padding.m_top)),
                      SaturateUnits(std::llabs(std::int64_t(padding.m_left) + padding.m_right)),
                      SaturateUnits(std::llabs(std::int64_t(padding.m_top) + padding.m_bottom)));
    const ContentBufferSink& recorded = path;
    handler.PushClipPath(label, recorded.SavedStream(false));
}

void FloatFilteringBuffer::PushTransform(StringRef label, const Matrix2D& matrix) {
    PositionTrackingHandler::PushTransform(label, matrix);
    // The call above has flushed the pending move, so the position is the point the matrix applies
    // about.
    m_transforms->Push(matrix, GetPosition());
}

void FloatFilteringBuffer::PopTransform(StringRef label) {
    // A pop with no transform open would unbalance the output: it is dropped.
    if (m_transforms->IsEmpty()) {
        return;
    }
    // The base class lets a pop pass while a move is pending. Flushing here records the move
    // inside the transform it was made under.
    FlushPendingMove();
    m_transforms->Pop();
    PositionTrackingHandler::PopTransform(label);
}

void FloatFilteringBuffer::BeginTag(StringRef tag) {
    if (tag.StartsWith(kTablePrefix)) {
        // Nested tables overwrite the same entry; the outer table's box comes back at the inner
        // table's end tag.
        m_saved_table_refs.push_back(m_references[kTableRef]);
    }
    PositionTrackingHandler::BeginTag(tag);
}

void FloatFilteringBuffer::EndTag(StringRef tag) {
    if (tag.StartsWith(kTablePrefix) && !m_saved_table_refs.empty()) {
        m_references[kTableRef] = m_saved_table_refs.back();
        m_saved_table_refs.pop_back();
    }
    PositionTrackingHandler::EndTag(tag);
}

void FloatFilteringBuffer::PushDepthLevel(double value, bool relative) {
    FlushPendingMove();
    // In cell mode the level is recorded like other calls and no run is cut.
    if (m_manager.m_cell_mode) {
        PositionTrackingHandler::PushDepthLevel(value, relative);
        return;
    }
    double key = value;
    if (relative && !m_levels.empty()) {
        key += m_levels.back().m_key;
    }
    const Matrix2D transform = m_transforms->IsEmpty() ? Matrix2D() : m_transforms->Top();
    const double current = m_levels.empty() ? 0.0 : m_levels.back().m_key;
    const std::int32_t current_order = m_levels.empty() ? 0 : m_levels.back().m_order;
    const IntPoint at = GetPosition();
    if (key == current) {
        // The same depth needs no new run, but the level is still stacked so that its pop finds an
        // entry. The null transforms show that nothing was put aside.
        m_levels.push_back(DepthLevel{key, current_order, at, nullptr});
        return;
    }
    const std::int32_t order = static_cast<std::int32_t>(m_levels.size());
    m_levels.push_back(DepthLevel{key, order, at, std::move(m_transforms)});
    AppendMarker(key, order);
    // Runs are written in another order than recorded, so a new run may rely on nothing before it:
    // it starts at the origin, opens the whole transform in force and moves to the old point
    // itself.
    SetPosition(IntPoint());
    // The old stack was moved into the level above, so a new one must exist before PushTransform
    // uses it.
    m_transforms = std::make_unique<TransformStack>();
    PushTransform(kLevelTransform, transform);
    MoveRelative(at.x, at.y);
}

void FloatFilteringBuffer::PopDepthLevel(double value, bool relative) {
    FlushPendingMove();
    if (m_manager.m_cell_mode) {
        PositionTrackingHandler::PopDepthLevel(value, relative);
        return;
    }
    // A pop with no level open is dropped.
    if (m_levels.empty()) {
        return;
    }
    double key = value;
    if (relative && m_levels.size() >= 2) {
        // A relative value counts from the level underneath. With level 2 below, a relative pop of
        // 1 gives key 3, which differs from 2, so the run is closed.
        key += m_levels[m_levels.size() - 2].m_key;
    }
    const double below = m_levels.size() >= 2 ? m_levels[m_levels.size() - 2].m_key : 0.0;
    if (key == below) {
        m_levels.pop_back();
        return;
    }
    DepthLevel& top = m_levels.back();
    // Undoes the opening steps of the run in reverse: the move first, inside the transform, then
    // the transform. With balanced content the run ends at the origin.
    MoveRelative(SaturateUnits(-std::int64_t(top.m_saved.x)),
                 SaturateUnits(-std::int64_t(top.m_saved.y)));
    PopTransform(kLevelTransform);
    FlushPendingMove();
    // The outer content resumes with the position and the transforms it had when the level was
    // pushed.
    SetPosition(top.m_saved);
    m_transforms = top.m_saved_transforms != nullptr ? std::move(top.m_saved_transforms)
                                                     : std::make_unique<TransformStack>();
    m_levels.pop_back();
    // The run after the pop takes the key and order of the level now on top, so sorting puts it
    // behind the outer content recorded before the push.
    if (m_levels.empty()) {
        AppendMarker(0.0, 0);
    } else {
        AppendMarker(m_levels.back().m_key, m_levels.back().m_order);
    }
}

FloatFilteringBuffer::ReferenceTable FloatFilteringBuffer::SaveReferenceTable() const {
    ReferenceTable table;
    std::copy(std::begin(m_references), std::end(m_references), table.begin());
    return table;
}

void FloatFilteringBuffer::RestoreReferenceTable(const ReferenceTable& table) {
    std::copy(table.begin(), table.end(), std::begin(m_references));
}

void FloatFilteringBuffer::MoveReferenceOrigin(std::int32_t dx, std::int32_t dy) {
    for (IntBox& rect : m_references) {
        rect.x = SaturateUnits(std::int64_t(rect.x) + dx);
        rect.y = SaturateUnits(std::int64_t(rect.y) + dy);
    }
}

IntBox FloatFilteringBuffer::ReferenceRect(std::int32_t id) const {
    return InTable(id) ? m_references[id] : IntBox();
}

void FloatFilteringBuffer::SetReferenceRect(std::int32_t id, const IntBox& rect) {
    if (InTable(id)) {
        m_references[id] = rect;
    }
}

}  // namespace Layout
}  // namespace qel
