/*
 * Keeps the patch meshes in step with the view a renderer asks for. A request stores the new view
 * and works out what changed; the first one reads the patches through Parse, later ones redo as
 * much as the change needs. A changed step, scale or fold handling rebuilds the visible patches
 * from their edges, while a move or a new clip reuses quads already there. Building has a fixed
 * order: edge subdivision fills U and V, then come the grid, the folds and last the triangles.
 */
#include "PDF/Shading/PatchShading.h"

#include <algorithm>
#include <cmath>
#include <queue>

#include "Common/Exception.h"
#include "Common/IntegerPart.h"
#include "Common/Tolerance.h"

namespace qel {
namespace PDF {
namespace Shd {
namespace {

// The size tolerance and the index cells per side of fold resolution.
constexpr double kFoldTolerance = 1.0;
constexpr std::int32_t kFoldCells = 100;

// A parameter interval of an edge; the longest first.
struct Interval {
    double t0;
    double t1;
    // priority_queue hands out its greatest element, so {0, 1} comes before {0, 0.5}; when the
    // size bounds stop the subdivision, the widest gaps have been treated first.
    bool operator<(const Interval& other) const {
        return std::fabs(t1 - t0) < std::fabs(other.t1 - other.t0);
    }
};

}  // namespace

void PatchShading::GetGouraudMeshes(std::vector<GouraudMesh>& out, const Matrix2D& transform,
                                    const DeviceBox& clip, double step, bool fold_handling) {
    // Recursive, because subdPatchEdges and ParsePatches take the same mutex again on this thread.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A pan changes just m_h or m_v and so counts as other_changed, which spares patches that have
    // quads the edge subdivision.
    const bool scale_changed = transform.m_a != m_transform.m_a || transform.m_d != m_transform.m_d;
    const bool other_changed = transform.m_b != m_transform.m_b ||
                               transform.m_c != m_transform.m_c ||
                               transform.m_h != m_transform.m_h || transform.m_v != m_transform.m_v;
    const bool step_changed = step != m_step;
    const bool clip_changed = !clip.IsAlmostEqual(m_clip);
    const bool fold_changed = fold_handling != m_fold_handling;
    m_transform = transform;
    m_clip = clip;
    m_step = step;
    m_fold_handling = fold_handling;
    if (!m_prepared) {
        Parse();
        // New patches have no mesh yet: they are all built for the view.
        PreparePatches(true, scale_changed, other_changed, clip_changed, fold_changed);
        m_prepared = true;
    } else if (scale_changed || other_changed || step_changed || clip_changed || fold_changed) {
        // Unprepared until the preparation succeeds, so that a failure makes the next request
        // start again.
        m_prepared = false;
        PreparePatches(step_changed, scale_changed, other_changed, clip_changed, fold_changed);
        m_prepared = true;
    }
    // The meshes are views into the patches, so a request that changes the view or reads again can
    // invalidate those given out before.
    out.clear();
    for (const std::unique_ptr<ShadingPatch>& patch : m_patches) {
        if (patch->m_visible) {
            out.push_back(patch->GetMesh());
        }
    }
}

void PatchShading::CopyView(ShadingPatch& patch) const {
    patch.m_transform = m_transform;
    patch.m_clip = m_clip;
    patch.m_tolerance = m_tolerance;
}

void PatchShading::BuildPatch(ShadingPatch& patch, bool tiny) {
    // Points or colours that are not numbers get the plain grid of the corners.
    const bool finite = patch.IsFinite();
    subdPatchEdges(patch, tiny || !finite);
    patch.BuildGrid(finite);
    patch.m_all_in_view = true;
    if (m_fold_handling) {
        patch.ResolveFolds(kFoldTolerance, kFoldCells);
    }
    patch.Triangulate();
}

void PatchShading::PreparePatches(bool step_changed, bool scale_changed, bool other_changed,
                                  bool clip_changed, bool fold_changed) {
    if (step_changed || scale_changed || fold_changed) {
        for (const std::unique_ptr<ShadingPatch>& patch : m_patches) {
            CopyView(*patch);
            bool tiny = false;
            if (!patch->IsVisible(&tiny)) {
                patch->m_visible = false;
                // A mesh of the old step, scale or fold handling must not survive, since the
                // lighter path below reuses the quads it finds.
                patch->ClearMesh();
                continue;
            }
            patch->m_visible = true;
            BuildPatch(*patch, tiny);
        }
        return;
    }
    if (!other_changed && !clip_changed) {
        return;
    }
    for (const std::unique_ptr<ShadingPatch>& patch : m_patches) {
        CopyView(*patch);
        bool tiny = false;
        if (!patch->IsVisible(&tiny)) {
            // The mesh stays, unlike above: it still suits the step and scale, and can be reused
            // when the patch comes back into the clip.
            patch->m_visible = false;
            continue;
        }
        patch->m_visible = true;
        // Without quads there is nothing to triangulate again, so the patch is built in full.
        if (patch->m_quads.empty()) {
            BuildPatch(*patch, tiny);
            continue;
        }
        // Read before the reset, because folds are resolved again just when the last pass had left
        // the flag false.
        const bool was_all_in_view = patch->m_all_in_view;
        patch->m_all_in_view = true;
        if (m_fold_handling && !was_all_in_view) {
            patch->ResolveFolds(kFoldTolerance, kFoldCells);
        }
        patch->Triangulate();
    }
}

bool PatchShading::SameDeviceCell(const PatchPoint& p, const PatchPoint& q) const {
    const PatchPoint a = m_transform.MultPoint(p);
    const PatchPoint b = m_transform.MultPoint(q);
    // Truncation goes toward zero: 3.2 and 3.9 share a cell, 3.9 and 4.1 do not, and -0.4 and 0.4
    // both fall into 0.
    return std::trunc(a.x) == std::trunc(b.x) && std::trunc(a.y) == std::trunc(b.y);
}

void PatchShading::subdPatchEdges(ShadingPatch& patch, bool tiny) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    patch.ClearMesh();
    if (tiny) {
        patch.m_u = {0, 1};
        patch.m_v = {0, 1};
        return;
    }
    // Vertex colours of an Indexed shading are already in its base space, so they are converted
    // from there.
    const ColorSpace rgb_source =
        m_space.GetType() == ColorSpace::e_indexed ? m_space.GetBaseColorSpace() : m_space;
    MeshVertex start;
    MeshVertex end;
    ColorComponents start_rgb(0, 0, 0, 0);
    ColorComponents end_rgb(0, 0, 0, 0);
    // Edges 0 and 1 run along u at v 0 and 1; edges 2 and 3 run along v at u 0 and 1.
    const auto at = [&](MeshVertex& vertex, int edge, double t) {
        const double u = edge < 2 ? t : edge == 2 ? 0 : 1;
        const double v = edge < 2 ? (edge == 0 ? 0 : 1) : t;
        vertex.u = u;
        vertex.v = v;
        patch.Evaluate(vertex, u, v, patch.m_component_num, true, true);
    };
    // U has to be finished before V, whose room depends on the size of U.
    for (int edge = 0; edge < 4; ++edge) {
        std::set<double>& values = edge < 2 ? patch.m_u : patch.m_v;
        std::priority_queue<Interval> open;
        if (edge == 0 || edge == 2) {
            values.insert(0);
            values.insert(1);
            open.push({0, 1});
        } else {
            // The opposite edge starts from the intervals its partner left, and its splits add to
            // the same set.
            for (auto it = values.begin(); it != values.end() && std::next(it) != values.end();
                 ++it) {
                open.push({*it, *std::next(it)});
            }
        }
        at(start, edge, 0);
        at(end, edge, 1);
        // For an edge whose ends share a device cell, as when it is collapsed or closed, colour
        // differences decide the splits instead of distortion.
        const bool degenerate = SameDeviceCell({start.x, start.y}, {end.x, end.y});
        std::int64_t limit = 0;
        if (degenerate) {
            const DeviceBox box = patch.GetBBox();
            const double extent = edge < 2 ? box.x2 - box.x1 : box.y2 - box.y1;
            if (!(extent > 0)) {
                return;
            }
            limit = IntegerPart(std::floor(extent / m_step));
        }
        // V, filled after U, also stops where the grid U x V would pass its bound.
        const auto has_room = [&] {
            return values.size() < ShadingPatch::kMaxParameters &&
                   (edge < 2 || patch.m_u.size() * values.size() < ShadingPatch::kMaxGridVertices);
        };
        while (!open.empty() && has_room()) {
            const Interval interval = open.top();
            open.pop();
            at(start, edge, interval.t0);
            at(end, edge, interval.t1);
            bool split = false;
            if (!degenerate) {
                double d1 = -1;
                double d2 = -1;
                patch.evalEdgeDistortion(d1, d2, {start.x, start.y}, {end.x, end.y}, start.u,
                                         start.v, end.u, end.v);
                split = d2 >= m_step || d1 >= 0.5;
            } else {
                // The set has one more value than there are intervals. With an extent of 10 and a
                // step of 3 the limit is 3, so splitting stops once there are 4 intervals.
                if (limit < static_cast<std::int64_t>(values.size()) - 1) {
                    break;
                }
                rgb_source.Convert2RGB(start.colour, start_rgb);
                rgb_source.Convert2RGB(end.colour, end_rgb);
                for (std::uint32_t i = 0; i < 3; ++i) {
                    const double a = start_rgb.GetAt(i);
                    const double b = end_rgb.GetAt(i);
                    // Written as a negated range test so that a NaN component is refused too.
                    if (!(a >= 0 && a <= 1 && b >= 0 && b <= 1)) {
                        throw Common::FormatException(
                            "str_color.c[i]>=0 && str_color.c[i]<=1 && end_color.c[i]>=0 && "
                            "end_color.c[i]<=1",
                            278, "PDF/Shading/PatchShading", "subdPatchEdges",
                            "Color value invalid");
                    }
                    if (std::fabs(a - b) > m_tolerance) {
                        split = true;
                        break;
                    }
                }
            }
            // An interval whose ends are nearly equal is left whole, which ends the halving even
            // where the test above keeps asking for a split. From 0 and 1 the middle is 0.5, and
            // both halves are queued.
            if (split && !AreAlmostEqual(interval.t0, interval.t1)) {
                const double middle = (interval.t0 + interval.t1) / 2;
                open.push({interval.t0, middle});
                open.push({middle, interval.t1});
                values.insert(middle);
            }
        }
    }
}

}  // namespace Shd
}  // namespace PDF
}  // namespace qel
