// The flow output's structure tags: opening and closing them in the tag tree, the bookmarks of
// "#" tags, the boxes of what was drawn inside each tag text and the areas of comments.
#include <string>

#include "Layout/FlowDocument/LayoutUnits.h"
#include "PDF/Layout/FlowPathFlush.h"
#include "PDF/Layout/FlowToPDFStream.h"
#include "PDF/Layout/StructTag.h"

namespace qel {
namespace PDF {

namespace {

// Whether `type` is "H" and a positive decimal number, which `level` then holds.
bool HeadingLevel(StringRef type, std::int32_t& level) {
    // "H3" gives 3; a bare "H", "H0" and "Hx" are refused, and `level` then keeps the caller's
    // value.
    if (!type.ConsumePrefix('H')) {
        return false;
    }
    std::int32_t number = 0;
    if (type.IsEmpty() || !type.ToLong(number) || number <= 0) {
        return false;
    }
    level = number;
    return true;
}

}  // namespace

// The first place recorded for a number wins: zero or a number already in `places` gives null. The
// returned pointer stays valid as more places are added, since std::map does not move its entries;
// AddGlyphs later raises `m_y` through it.
BookmarkEntry* FlowToPDFStream::RecordPlace(std::map<std::int32_t, BookmarkEntry>& places,
                                            StringRef number) {
    BookmarkEntry entry;
    number.ToLong(entry.m_id);
    if (entry.m_id == 0 || places.count(entry.m_id) != 0) {
        return nullptr;
    }
    entry.m_page = m_current_page;
    entry.m_x = m_pen.x;
    entry.m_y = m_pen.y;
    return &places.emplace(entry.m_id, entry).first->second;
}

void FlowToPDFStream::BeginTag(StringRef text) {
    const TagDescriptor d = ParseTagDescriptor(text);
    if ((d.m_flags & TagDescriptor::kBookmark) != 0) {
        // With a repeated number, `mp_last_bookmark` and the title and level first recorded stay
        // as they are.
        if (BookmarkEntry* entry = RecordPlace(m_bookmarks, d.m_detail)) {
            mp_last_bookmark = entry;
            if (!d.m_extra.IsEmpty()) {
                entry->m_title.Assign(d.m_extra);
                std::int32_t level = 0;
                if (HeadingLevel(d.m_type, level)) {
                    // Bookmark levels count from 0, so "H1" gives 0 and "H3" gives 2.
                    entry->m_level = level - 1;
                } else {
                    entry->m_level_less = 1;
                }
            }
        }
        // Such a tag only marks a place and opens nothing in the tree. EndTag makes the same test,
        // which keeps the name stack balanced.
        if (d.m_type == "NonStruct") {
            return;
        }
    } else if (d.m_flags == 0 && IsParagraphOrHeadingType(d.m_type)) {
        if (BookmarkEntry* entry = RecordPlace(m_jump_targets, d.m_detail)) {
            mp_last_jump_target = entry;
        }
    }
    // The path gathered so far goes out while the path state still names the enclosing tag.
    FlushPath(*m_path_state);
    m_tag_names.emplace_back(text);
    if (m_struct_tags.OpenTag(d) && (d.m_flags & TagDescriptor::kAnchor) == 0) {
        EndTextObject(*m_text_state);
        FlushPath(*m_path_state);
    }
    m_path_state->mp_tag = m_struct_tags.Current();
    // Boxes are keyed by the whole tag text, so tags with equal text share one box.
    mp_current_tag_box = &m_tag_boxes[std::string(text.DataOrEmpty(), text.Length())];
}

void FlowToPDFStream::EndTag(StringRef text) {
    const TagDescriptor d = ParseTagDescriptor(text);
    if ((d.m_flags & TagDescriptor::kBookmark) != 0 && d.m_type == "NonStruct") {
        return;
    }
    FlushPath(*m_path_state);
    m_struct_tags.CloseTag(d);
    m_path_state->mp_tag = m_struct_tags.Current();
    if (m_tag_names.empty()) {
        return;
    }
    // The innermost name goes, whatever `text` says, so tags must close in the reverse order of
    // their opening.
    m_tag_names.pop_back();
    if (m_tag_names.empty()) {
        mp_current_tag_box = nullptr;
        return;
    }
    // Taken before the pointer moves to the enclosing tag, whose box must also cover what its
    // child drew.
    const TagBox* const closed = mp_current_tag_box;
    const StringRef top = m_tag_names.back().AsStringRef();
    mp_current_tag_box = &m_tag_boxes[std::string(top.DataOrEmpty(), top.Length())];
    if (closed != nullptr && closed->m_count != 0) {
        mp_current_tag_box->Add(closed->m_x, closed->m_y, closed->m_w, closed->m_h);
    }
}

void FlowToPDFStream::OnBoundingBox(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                                    std::int32_t kind) {
    // Sums are made in 64 bits and then limited: 2147483000 + 1000 becomes 2147483647 instead of
    // overflowing.
    const auto clamp = [](std::int64_t v) {
        return static_cast<std::int32_t>(v < INT32_MIN ? INT32_MIN
                                                       : (v > INT32_MAX ? INT32_MAX : v));
    };
    if (kind == 8) {
        // The region of a laid-out line.
        if (m_first_line_height == 0 && h > 0) {
            m_first_line_height = h;
        }
    } else if (kind == 2 && mp_current_tag_box != nullptr) {
        const std::int64_t left = std::int64_t{x} + Layout::UnitsFromPoints(m_pen.x);
        // Tag boxes are measured down from the page top: with a page 792 points high and the pen
        // at 700, the offset is 92 points. Comment areas below use the pen's height unchanged.
        const std::int64_t top = std::int64_t{y} + Layout::UnitsFromPoints(m_page_size.y - m_pen.y);
        mp_current_tag_box->Add(clamp(left), clamp(top), w, h);
    } else if (kind == 16 && m_pending_comment_id != INT32_MAX) {
        // The area of the comment the last "{{comment_bb}}" named; one box per signal.
        const std::int64_t left = std::int64_t{x} + Layout::UnitsFromPoints(m_pen.x);
        const std::int64_t bottom = std::int64_t{y} + Layout::UnitsFromPoints(m_pen.y);
        m_comment_areas[m_pending_comment_id].push_back(
            Layout::CommentArea{clamp(left), clamp(bottom), w, h});
        // INT32_MAX means that no comment is waiting, so further signals are ignored until another
        // id is set.
        m_pending_comment_id = INT32_MAX;
    }
}

double FlowToPDFStream::GetFirstLineHeight() const {
    // -1 tells the caller that no line with a positive height has been reported.
    return m_first_line_height > 0 ? Layout::PointsFromUnits(m_first_line_height) : -1;
}

}  // namespace PDF
}  // namespace qel
