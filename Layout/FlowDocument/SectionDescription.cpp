/*
 * Holds a section's lengths as whole layout units, 40 to the point, and converts in the accessors,
 * so a length read back is the nearest multiple of 0.025 points. Properties arrive by id, through
 * the point setters or directly through the margins object, and Serialize writes the stored units
 * back under the same ids. The content size is computed from the page size and margins at each
 * call, so the setters may run in any order.
 */
#include "Layout/FlowDocument/SectionDescription.h"

#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/PropertyIds.h"

namespace qel {
namespace Layout {

namespace {

// Ten levels, 0 to 9; the not-set value -1 falls outside.
bool IsChapterStyle(std::int32_t level) {
    return level >= 0 && level <= 9;
}

}  // namespace

// The member defaults are in place before the copy starts. A chapter style of -1 in the source
// therefore ends as -1 here, although the setter ignores that value.
SimpleSectionDescription::SimpleSectionDescription(const iSectionDescription& other) {
    CopyFrom(other);
}

// Lengths arrive in units but the setters take points, so each is converted and rounded back: 2880
// becomes 72 points and is stored as 2880 again. True means the id is known, not that the value
// was taken: a chapter style of 12 answers true and changes nothing. The margins have no case
// here, as they are set through GetSubProperties.
bool SimpleSectionDescription::SetProperty(std::uint16_t id, const PropertyValue& value) {
    const std::int32_t number = value.Int32OrZero();
    switch (id) {
        case kPropHeaderMargin:
            SetHeaderMargin(PointsFromUnits(number));
            return true;
        case kPropFooterMargin:
            SetFooterMargin(PointsFromUnits(number));
            return true;
        case kPropPageWidth:
            SetPageWidth(PointsFromUnits(number));
            return true;
        case kPropPageHeight:
            SetPageHeight(PointsFromUnits(number));
            return true;
        case kPropFirstPageNumber:
            SetFirstPageNumber(number);
            return true;
        case kPropChapterStyle:
            SetChapterStyle(number);
            return true;
        case kPropGridCharSpace:
            SetGridCharSpace(PointsFromUnits(number));
            return true;
        default:
            return false;
    }
}

// The pointer leads into this description and is valid only as long as it lives. Values set
// through it reach m_margins without passing the margin setters. The index plays no part.
iSettableProperties* SimpleSectionDescription::GetSubProperties(std::uint16_t id, std::int32_t) {
    return id == kPropMargin ? &m_margins : nullptr;
}

double SimpleSectionDescription::GetContentWidth() const {
    // The cast comes first so that the subtraction runs in double and cannot overflow 32 bits.
    // With the default width and 2880 units on both sides, (24480 - 5760) * 0.025 gives 468
    // points. Margins wider than the page give a negative width, which is not clamped.
    return (static_cast<double>(m_page_width) - m_margins.m_left - m_margins.m_right) * 0.025;
}

double SimpleSectionDescription::GetContentHeight() const {
    return (static_cast<double>(m_page_height) - m_margins.m_top - m_margins.m_bottom) * 0.025;
}

void SimpleSectionDescription::SetMargins(double left, double top, double right, double bottom) {
    SetLeftMargin(left);
    SetTopMargin(top);
    SetRightMargin(right);
    SetBottomMargin(bottom);
}

void SimpleSectionDescription::SetPageSize(double width, double height) {
    SetPageWidth(width);
    SetPageHeight(height);
}

// Going through the getters lets any implementation be the source, whatever it stores; its lengths
// are rounded to units on the way in.
void SimpleSectionDescription::CopyFrom(const iSectionDescription& other) {
    SetLeftMargin(other.GetLeftMargin());
    SetRightMargin(other.GetRightMargin());
    SetTopMargin(other.GetTopMargin());
    SetBottomMargin(other.GetBottomMargin());
    SetHeaderMargin(other.GetHeaderMargin());
    SetFooterMargin(other.GetFooterMargin());
    SetPageWidth(other.GetPageWidth());
    SetPageHeight(other.GetPageHeight());
    SetFirstPageNumber(other.GetFirstPageNumber());
    SetChapterStyle(other.GetChapterStyle());
    SetPageNumberFormat(other.GetPageNumberFormat());
    SetPadding(other.GetPadding());
    SetTransform(other.GetTransform());
    SetFlag(other.GetFlag());
    SetGridCharSpace(other.GetGridCharSpace());
}

// A property left out stands for its default, so a reader has to start from a default description.
// With only a left margin of 1 point set, the output is a margin object holding the single value
// 40.
void SimpleSectionDescription::Serialize(KeyValueSerializerBase& serializer, bool write_all) const {
    const PaddingX4& m = m_margins;
    if (write_all || m.m_left != 0 || m.m_top != 0 || m.m_right != 0 || m.m_bottom != 0) {
        serializer.BeginObjectAt(kPropMargin);
        // The two arrays pair up by index, so their order must change together; top goes out as up
        // and bottom as down.
        const std::uint16_t ids[] = {kPropLeft, kPropUp, kPropRight, kPropDown};
        const std::int32_t sides[] = {m.m_left, m.m_top, m.m_right, m.m_bottom};
        for (int side = 0; side < 4; ++side) {
            if (write_all || sides[side] != 0) {
                serializer.PutInt32At(ids[side], sides[side]);
            }
        }
        serializer.EndObject();
    }
    if (write_all || m_header_margin != 0) {
        serializer.PutInt32At(kPropHeaderMargin, m_header_margin);
    }
    if (write_all || m_footer_margin != 0) {
        serializer.PutInt32At(kPropFooterMargin, m_footer_margin);
    }
    if (write_all || m_page_width != kDefaultPageWidth) {
        serializer.PutInt32At(kPropPageWidth, m_page_width);
    }
    if (write_all || m_page_height != kDefaultPageHeight) {
        serializer.PutInt32At(kPropPageHeight, m_page_height);
    }
    if (write_all || m_first_page_number != kFirstPageNumberNotSet) {
        serializer.PutInt32At(kPropFirstPageNumber, m_first_page_number);
    }
    if (write_all || m_chapter_style != kChapterStyleNotSet) {
        serializer.PutInt32At(kPropChapterStyle, m_chapter_style);
    }
    if (write_all || m_grid_char_space != 0) {
        serializer.PutInt32At(kPropGridCharSpace, m_grid_char_space);
    }
}

double SimpleSectionDescription::GetLeftMargin() const {
    return PointsFromUnits(m_margins.m_left);
}

// Rounding shows on reading back: 12.34 points is 493.6 units, stored as 494 and returned as
// 12.35.
void SimpleSectionDescription::SetLeftMargin(double points) {
    m_margins.m_left = UnitsFromPoints(points);
}

double SimpleSectionDescription::GetRightMargin() const {
    return PointsFromUnits(m_margins.m_right);
}

void SimpleSectionDescription::SetRightMargin(double points) {
    m_margins.m_right = UnitsFromPoints(points);
}

double SimpleSectionDescription::GetTopMargin() const {
    return PointsFromUnits(m_margins.m_top);
}

void SimpleSectionDescription::SetTopMargin(double points) {
    m_margins.m_top = UnitsFromPoints(points);
}

double SimpleSectionDescription::GetBottomMargin() const {
    return PointsFromUnits(m_margins.m_bottom);
}

void SimpleSectionDescription::SetBottomMargin(double points) {
    m_margins.m_bottom = UnitsFromPoints(points);
}

double SimpleSectionDescription::GetHeaderMargin() const {
    return PointsFromUnits(m_header_margin);
}

// Kept apart from m_margins, so neither this nor the footer margin alters the content height.
void SimpleSectionDescription::SetHeaderMargin(double points) {
    m_header_margin = UnitsFromPoints(points);
}

double SimpleSectionDescription::GetFooterMargin() const {
    return PointsFromUnits(m_footer_margin);
}

void SimpleSectionDescription::SetFooterMargin(double points) {
    m_footer_margin = UnitsFromPoints(points);
}

double SimpleSectionDescription::GetPageWidth() const {
    return PointsFromUnits(m_page_width);
}

void SimpleSectionDescription::SetPageWidth(double points) {
    m_page_width = UnitsFromPoints(points);
}

double SimpleSectionDescription::GetPageHeight() const {
    return PointsFromUnits(m_page_height);
}

void SimpleSectionDescription::SetPageHeight(double points) {
    m_page_height = UnitsFromPoints(points);
}

// Since -1 is ignored too, passing it leaves a level set earlier as it is.
void SimpleSectionDescription::SetChapterStyle(std::int32_t level) {
    if (IsChapterStyle(level)) {
        m_chapter_style = level;
    }
}

double SimpleSectionDescription::GetGridCharSpace() const {
    return PointsFromUnits(m_grid_char_space);
}

// Small spacings lose the most to rounding: 0.01 points is 0.4 units and is stored as 0, the
// default that Serialize leaves out.
void SimpleSectionDescription::SetGridCharSpace(double points) {
    m_grid_char_space = UnitsFromPoints(points);
}

}  // namespace Layout
}  // namespace qel
