/*
 * Stores the border of a whole box: four edges, two diagonals, a background value and two optional
 * records, one for clipping and one for the rarer background settings. The second record is
 * created by the first setter that needs it, and until then its getters answer with null, false or
 * 0. Gradients, images and clipping are copied in, so the caller keeps ownership of what it
 * passes.
 */
#include "Layout/FlowDocument/Styles/SimpleBoxBorder.h"

namespace qel {
namespace Layout {

namespace {

// Null in gives null out, so an absent record stays absent in the copy.
template <class Record>
std::unique_ptr<Record> CopyOf(const Record* record) {
    return record != nullptr ? std::make_unique<Record>(*record) : nullptr;
}

}  // namespace

SimpleBoxBorder::SimpleBoxBorder() = default;

SimpleBoxBorder::SimpleBoxBorder(const SimpleBoxBorder& other)
    : iBoxBorder(other), m_background(other.m_background) {
    for (int d = 0; d < 4; ++d) {
        m_edges[d] = other.m_edges[d];
    }
    for (int i = 0; i < 2; ++i) {
        m_diagonals[i] = other.m_diagonals[i];
    }
    // The optional records are held by owning pointers and need duplicating, unlike the members
    // copied above.
    CopyRecords(other);
}

SimpleBoxBorder& SimpleBoxBorder::operator=(const SimpleBoxBorder& other) {
    if (this != &other) {
        for (int d = 0; d < 4; ++d) {
            m_edges[d] = other.m_edges[d];
        }
        for (int i = 0; i < 2; ++i) {
            m_diagonals[i] = other.m_diagonals[i];
        }
        m_background = other.m_background;
        CopyRecords(other);
    }
    return *this;
}

SimpleBoxBorder::~SimpleBoxBorder() = default;

void SimpleBoxBorder::CopyRecords(const SimpleBoxBorder& other) {
    // Made in full before anything is replaced, so that a failed copy keeps the old records.
    std::unique_ptr<PaddingX4> clipping = CopyOf(other.m_clipping.get());
    std::unique_ptr<BoxBackground> background;
    if (other.m_box_background) {
        // Built field by field because the image and gradient are owned through unique pointers. A
        // field added to BoxBackground must be added here too, or copies will lose it.
        background = std::make_unique<BoxBackground>();
        background->m_image = CopyOf(other.m_box_background->m_image.get());
        background->m_gradient = CopyOf(other.m_box_background->m_gradient.get());
        background->m_floating_obstruction = other.m_box_background->m_floating_obstruction;
        background->m_relative_arc_size = other.m_box_background->m_relative_arc_size;
        background->m_placement = other.m_box_background->m_placement;
    }
    // Moving the pointers cannot fail. A source without a record clears the one held here.
    m_clipping = std::move(clipping);
    m_box_background = std::move(background);
}

// For setters that have something to store. Getters test the pointer instead, since creating the
// record makes GetPlacement return non-null.
SimpleBoxBorder::BoxBackground& SimpleBoxBorder::Background() {
    if (!m_box_background) {
        m_box_background = std::make_unique<BoxBackground>();
    }
    return *m_box_background;
}

const GradientFill* SimpleBoxBorder::GetBackgroundGradient() const {
    return m_box_background ? m_box_background->m_gradient.get() : nullptr;
}

void SimpleBoxBorder::SetBackgroundGradient(const GradientFill* gradient) {
    if (gradient == nullptr) {
        // Removing a gradient never creates the record, and an existing record stays with its
        // other settings.
        if (m_box_background) {
            m_box_background->m_gradient.reset();
        }
        return;
    }
    if (gradient != GetBackgroundGradient()) {
        // Copied before Background() is called, so a failed copy does not leave a new empty record
        // behind.
        std::unique_ptr<GradientFill> copy = CopyOf(gradient);
        Background().m_gradient = std::move(copy);
    }
}

const ImageFill* SimpleBoxBorder::GetBackgroundImage() const {
    return m_box_background ? m_box_background->m_image.get() : nullptr;
}

void SimpleBoxBorder::SetBackgroundImage(const ImageFill* image) {
    if (image == nullptr) {
        if (m_box_background) {
            m_box_background->m_image.reset();
        }
        return;
    }
    // Setting the image already held is a no-op, which avoids a needless copy.
    if (image != GetBackgroundImage()) {
        std::unique_ptr<ImageFill> copy = CopyOf(image);
        Background().m_image = std::move(copy);
    }
}

void SimpleBoxBorder::SetClipping(const PaddingX4* clipping) {
    if (clipping == nullptr) {
        m_clipping.reset();
        return;
    }
    // An existing record is overwritten in place, so its address survives a non-null call.
    if (!m_clipping) {
        m_clipping = std::make_unique<PaddingX4>();
    }
    m_clipping->m_left = clipping->m_left;
    m_clipping->m_top = clipping->m_top;
    m_clipping->m_right = clipping->m_right;
    m_clipping->m_bottom = clipping->m_bottom;
}

bool SimpleBoxBorder::IsFloatingObstruction() const {
    return m_box_background && m_box_background->m_floating_obstruction;
}

void SimpleBoxBorder::SetFloatingObstruction(bool on) {
    // Turning the flag off without a record needs no work, as a missing record already reads as
    // false.
    if (on || m_box_background) {
        Background().m_floating_obstruction = on;
    }
}

double SimpleBoxBorder::GetRelativeArcSize() const {
    return m_box_background ? m_box_background->m_relative_arc_size : 0;
}

void SimpleBoxBorder::SetRelativeArcSize(double fraction) {
    // Creates the record even for a fraction of 0.
    Background().m_relative_arc_size = fraction;
}

const BoxPlacement* SimpleBoxBorder::GetPlacement() const {
    // Non-null once any setter has created the record: after SetRelativeArcSize(0.25) alone, this
    // returns the placement the record was created with. The pointer lasts until the record is
    // replaced by an assignment or destroyed with the box.
    return m_box_background ? &m_box_background->m_placement : nullptr;
}

void SimpleBoxBorder::SetPlacement(const BoxPlacement& placement) {
    Background().m_placement = placement;
}

}  // namespace Layout
}  // namespace qel
