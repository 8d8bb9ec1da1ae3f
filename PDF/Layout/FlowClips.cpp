// The flow output's clips and transforms: graphics-state saves around clip paths and transform
// concatenations, with the group stack of labels and cumulative transforms.
#include <memory>

#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementBuilderImpl.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Content/GState.h"
#include "PDF/Layout/ClippingPath.h"
#include "PDF/Layout/FlowPathFlush.h"
#include "PDF/Layout/FlowToPDFStream.h"

namespace qel {
namespace PDF {

// Runs before each change of clip or transform: PDF allows no save, restore or matrix change
// inside a path or text object, and what is pending has to be painted under the state it was drawn
// in.
void FlowToPDFStream::ClosePendingOutput() {
    FlushPath(*m_path_state);
    EndTextObject(*m_text_state);
}

// Destroying a clip writes nothing, so the restore has to come before the reset, or the save stays
// open in the content.
void FlowToPDFStream::RestoreClip(std::unique_ptr<ClippingPath>& clip) {
    clip->Restore();
    clip.reset();
}

// The new group's matrix applies first, then those around it. A shift by (5, 0) inside one by (10,
// 0) accumulates to (15, 0).
void FlowToPDFStream::PushGroup(StringRef label, std::uint8_t is_clip, const Matrix2D& local) {
    GroupEntry entry;
    entry.m_label.Assign(label);
    entry.m_is_clip = is_clip;
    const Matrix2D previous =
        m_group_stack.empty() ? Matrix2D::Identity() : m_group_stack.back().m_cumulative;
    entry.m_cumulative = Matrix2D::Product(previous, local);
    m_group_stack.push_back(entry);
}

void FlowToPDFStream::PopGroup() {
    if (!m_group_stack.empty()) {
        m_group_stack.pop_back();
    }
}

// Replaces the single current clip. A PDF clip can only shrink within a saved state, so the former
// one is restored away before the new path is written; an empty path just removes it.
void FlowToPDFStream::SetClipPath(Layout::ElementSpan path) {
    ClosePendingOutput();
    if (m_clip != nullptr) {
        RestoreClip(m_clip);
    }
    if (path.IsEmpty()) {
        return;
    }
    m_clip.reset(new ClippingPath(*m_builder, *mp_writer, m_pen, StringRef()));
    m_clip->AddPathElements(path);
    m_clip->Finish();
}

void FlowToPDFStream::PushClipPath(StringRef label, Layout::ElementSpan path) {
    ClosePendingOutput();
    if (!path.IsEmpty()) {
        m_clip_stack.emplace_back(new ClippingPath(*m_builder, *mp_writer, m_pen, label));
        m_clip_stack.back()->AddPathElements(path);
        m_clip_stack.back()->Finish();
    }
    // The group is pushed even when an empty path made no clip, because PopClipPath pops a group
    // in every case.
    PushGroup(label, 1, Matrix2D::Identity());
}

void FlowToPDFStream::PopClipPath(StringRef label) {
    ClosePendingOutput();
    // The innermost clip of the label goes with every clip above it, innermost first; without
    // such a clip none goes.
    for (std::size_t i = m_clip_stack.size(); i > 0; --i) {
        // Restores undo saves strictly from the inside out, so clips above the match cannot stay.
        // With clips A, B, C and label B, i is 2: C and B are restored and A remains.
        if (m_clip_stack[i - 1]->GetLabel() == label) {
            while (m_clip_stack.size() >= i) {
                RestoreClip(m_clip_stack.back());
                m_clip_stack.pop_back();
            }
            break;
        }
    }
    PopGroup();
}

void FlowToPDFStream::PushTransform(StringRef label, const Matrix2D& matrix) {
    ClosePendingOutput();
    const Matrix2D flip(1, 0, 0, -1, 0, 0);
    // Only the shift is a length and needs scaling; the other four entries are ratios. A shift of
    // (40, 80) units becomes (1, 2) points, and (1, -2) once the flips turn y upward.
    Matrix2D m = matrix;
    m.m_h *= 0.025;
    m.m_v *= 0.025;
    // F first, then m, then F.
    const Matrix2D t = Matrix2D::Product(flip, Matrix2D::Product(m, flip));
    // Translate by -pen first, then t, then back.
    const Matrix2D local =
        Matrix2D::Product(Matrix2D(1, 0, 0, 1, m_pen.x, m_pen.y),
                          Matrix2D::Product(t, Matrix2D(1, 0, 0, 1, -m_pen.x, -m_pen.y)));
    // The local matrix has the pen as its fixed origin, so a scale or rotation turns about the pen
    // and not about the page corner.
    PushGroup(label, 0, local);
    ElementBuilderImpl& builder = m_builder->GetImpl();
    builder.PrepareNewElement();
    builder.PushGState();
    mp_writer->WriteElement(builder);
    // The matrix goes into an element after the save, so that the restore in PopTransform takes it
    // back.
    builder.PrepareNewElement();
    builder.GetGStateImpl().SetTransform(local);
    mp_writer->WriteBuilderGState(builder);
}

// The label is not looked at: the innermost group and graphics state go, so pushes and pops have
// to nest.
void FlowToPDFStream::PopTransform(StringRef) {
    ClosePendingOutput();
    PopGroup();
    ElementBuilderImpl& builder = m_builder->GetImpl();
    builder.PrepareNewElement();
    if (builder.PopGState() == 0) {
        mp_writer->WriteElement(builder);
    }
}

}  // namespace PDF
}  // namespace qel
