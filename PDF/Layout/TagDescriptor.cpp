// Tag texts, tag boxes.
#include "PDF/Layout/TagDescriptor.h"

#include <algorithm>

namespace qel {
namespace PDF {

std::string TagDescriptor::BuildKey() const {
    std::string key;
    key.reserve(static_cast<std::size_t>(m_type.Length()) + m_label.Length() + m_detail.Length());
    key.append(m_type.DataOrEmpty(), m_type.Length());
    key.append(m_label.DataOrEmpty(), m_label.Length());
    key.append(m_detail.DataOrEmpty(), m_detail.Length());
    return key;
}

TagDescriptor ParseTagDescriptor(StringRef text) {
    TagDescriptor d;
    StringRef inner = text.ExtractBetween("<<", ">>", " ");
    if (inner.ConsumePrefix('&')) {
        d.m_flags = TagDescriptor::kAnchor;
    } else if (inner.ConsumePrefix('*')) {
        d.m_flags = TagDescriptor::kContentElsewhere;
    } else if (inner.ConsumePrefix('#')) {
        d.m_flags = TagDescriptor::kBookmark;
    } else if (inner.ConsumePrefix('@')) {
        d.m_flags = TagDescriptor::kAt;
    }
    const std::pair<StringRef, StringRef> first = inner.SplitFirst(':');
    d.m_type = first.first;
    const std::pair<StringRef, StringRef> second = first.second.SplitFirst(':');
    d.m_label = second.first;
    d.m_detail = second.second;
    const std::uint32_t open = text.Find(StringRef("<<"));
    if (open != StringRef::npos) {
        const std::uint32_t close = text.Find(StringRef(">>"), open + 2);
        if (close != StringRef::npos) {
            d.m_extra = text.Substr(static_cast<std::int32_t>(close + 2));
        }
    }
    return d;
}

void TagBox::Add(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    if (m_count == 0) {
        m_x = x;
        m_y = y;
    }
    // In 64 bits: boxes near the ends of the range must not wrap.
    const std::int64_t x0 = std::min<std::int64_t>(m_x, x);
    const std::int64_t x1 = std::max<std::int64_t>(std::int64_t{m_x} + m_w, std::int64_t{x} + w);
    const std::int64_t y0 = std::min<std::int64_t>(m_y, y);
    const std::int64_t y1 = std::max<std::int64_t>(std::int64_t{m_y} + m_h, std::int64_t{y} + h);
    m_x = static_cast<std::int32_t>(x0);
    m_y = static_cast<std::int32_t>(y0);
    m_w = static_cast<std::int32_t>(std::min<std::int64_t>(x1 - x0, INT32_MAX));
    m_h = static_cast<std::int32_t>(std::min<std::int64_t>(y1 - y0, INT32_MAX));
    if (m_count < INT32_MAX) {
        ++m_count;
    }
}

}  // namespace PDF
}  // namespace qel
