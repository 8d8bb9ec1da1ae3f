#include "Morvat/mvd/Private/iptextrows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "Morvat/mvd/ippage.h"
#include "Morvat/mvd/iptextline.h"
#include "Morvat/mvd/ipvis.h"

namespace qel {
namespace {

// Baselines this close (in points) are one.
constexpr float kSameBaseline = 0.5f;
// A superscript or subscript: its baseline at most this many sizes of the larger off its
// neighbour's, and at most a third of a size apart from it along the row.
constexpr float kRaisedBaseline = 0.6f;
constexpr float kRaisedGap = 0.3f;
// How far a raised piece may reach back over its base (a kern), in sizes.
constexpr float kRaisedOverlap = 0.15f;
// Turned spans whose boxes come this close (in sizes) are one piece of text.
constexpr float kTurnedGap = 0.3f;
// Two unit vectors this close in direction are one (the cosine of about 2.5 degrees).
constexpr float kSameDirection = 0.999f;

MvtPoint UpOf(const IPVisText* c) {
    const float length = std::hypot(c->matrix.c, c->matrix.d);
    return length > 0 ? MvtPoint{c->matrix.c / length, c->matrix.d / length} : MvtPoint{0, 1};
}

bool Adjacent(const IPLineSpan& a, const IPLineSpan& b, const MvtPoint& up) {
    const float larger = std::max(a.size, b.size);
    if (a.upright && b.upright) {
        const float gap = std::max(a.low, b.low) - std::min(a.high, b.high);
        const float apart = std::fabs(ipAlong(a.baseline, up) - ipAlong(b.baseline, up));
        if (apart <= kSameBaseline) {
            // A list's number or bullet stands before its item's text as far as a hanging
            // indent puts it; only its item's text comes after it.
            const IPLineSpan& left = a.low <= b.low ? a : b;
            const IPLineSpan& right = a.low <= b.low ? b : a;
            return gap <= kIPRowGap * larger ||
                   (left.label && !right.label && gap <= kIPLabelGap * larger);
        }
        return apart <= kRaisedBaseline * larger && gap <= kRaisedGap * larger &&
               gap >= -kRaisedOverlap * larger;
    }
    if (a.upright || b.upright ||
        a.lineUp.x * b.lineUp.x + a.lineUp.y * b.lineUp.y < kSameDirection) {
        return false;
    }
    const float margin = kTurnedGap * larger;
    return a.bounds.left - margin <= b.bounds.right && b.bounds.left - margin <= a.bounds.right &&
           a.bounds.bottom - margin <= b.bounds.top && b.bounds.bottom - margin <= a.bounds.top;
}

std::int32_t Root(std::vector<std::int32_t>& parent, std::int32_t i) {
    while (parent[i] != i) {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

}  // namespace

float ipAlong(const MvtPoint& p, const MvtPoint& direction) {
    return p.x * direction.x + p.y * direction.y;
}

bool ipIsListLabel(const std::vector<std::int32_t>& text) {
    const auto digit = [](std::int32_t u) { return u >= '0' && u <= '9'; };
    const auto letter = [](std::int32_t u) {
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
    };
    if (text.size() == 1) {
        return !digit(text[0]) && !letter(text[0]);
    }
    constexpr std::size_t kLongest = 4;  // letters and digits: "viii", "10.2"
    if (text.size() < 2 || text.size() > kLongest + 3 ||
        (text.back() != '.' && text.back() != ')')) {
        return false;
    }
    // Each part between points is a number: digits, one letter or a roman numeral of one case;
    // an abbreviation ("No.", "Fig.") is a word, not a number.
    const auto number = [&](std::size_t begin, std::size_t end) {
        const auto all = [&](const char* set) {
            for (std::size_t i = begin; i < end; ++i) {
                const std::int32_t u = text[i];
                if (u <= 0 || u > 127 || !std::strchr(set, int(u))) {
                    return false;
                }
            }
            return true;
        };
        return end - begin == 1 || all("0123456789") || all("ivxl") || all("IVXL");
    };
    std::size_t letters = 0;
    std::size_t part = text[0] == '(' ? 1 : 0;
    for (std::size_t i = part; i < text.size(); ++i) {
        const bool last = i + 1 == text.size();
        if (!last && (digit(text[i]) || letter(text[i]))) {
            ++letters;
        } else if (last || text[i] == '.') {
            if (i > part && !number(part, i)) {
                return false;
            }
            part = i + 1;
        } else {
            return false;
        }
    }
    return letters > 0 && letters <= kLongest;
}

bool ipLineSpanOf(IPTextLine* line, const MvtPoint& up, IPLineSpan* span) {
    const MvtPoint across{up.y, -up.x};
    bool found = false;
    // The text of a list's number or bullet is short: the longest counted, and one more.
    std::vector<std::int32_t> text;
    bool shortText = true;
    for (std::int32_t i = 0; line && i < line->count; ++i) {
        const IPVisText* c = line->chars[i];
        if (ipCharIsMarker(c) || !c->glyphs || c->glyphs->count == 0) {
            continue;
        }
        const IPGlyph* glyphs = ipstringGlyphs(c->glyphs);
        const IPGlyph& last = glyphs[c->glyphs->count - 1];
        const float a = ipAlong(MvtPoint{glyphs[0].x0, glyphs[0].y0}, across);
        const float b = ipAlong(MvtPoint{last.x1, last.y1}, across);
        if (!found) {
            span->line = line;
            span->low = std::min(a, b);
            span->high = std::max(a, b);
            span->baseline = MvtPoint{glyphs[0].x0, glyphs[0].y0};
            span->bottom = span->top = ipAlong(span->baseline, up);
            span->size = 0;
            span->lineUp = UpOf(c);
            span->upright = ipAlong(span->lineUp, up) >= kSameDirection;
            span->bounds =
                MvtRect{span->baseline.y, span->baseline.x, span->baseline.y, span->baseline.x};
        }
        for (std::int32_t g = 0; shortText && g < ipCharGlyphCount(c); ++g) {
            const std::int32_t u = ipCharGlyphUnicode(c, g);
            if (u != ' ' && u != 0xA0) {
                text.push_back(u);
                shortText = text.size() <= 8;
            }
        }
        span->low = std::min(span->low, std::min(a, b));
        span->high = std::max(span->high, std::max(a, b));
        span->size = std::max(span->size, c->renderSize);
        for (const MvtPoint& p : c->vis.quad.p) {
            span->bottom = std::min(span->bottom, ipAlong(p, up));
            span->top = std::max(span->top, ipAlong(p, up));
            rectAddPoint(&p, &span->bounds);
            if (!span->upright) {
                // A turned line stands across the page's lines as wide as its glyphs' boxes.
                span->low = std::min(span->low, ipAlong(p, across));
                span->high = std::max(span->high, ipAlong(p, across));
            }
        }
        found = true;
    }
    if (found) {
        span->label = shortText && ipIsListLabel(text);
    }
    // A damaged matrix gives positions that nothing can be ordered or measured by.
    return found && std::isfinite(span->low) && std::isfinite(span->high) &&
           std::isfinite(span->bottom) && std::isfinite(span->top) &&
           std::isfinite(span->baseline.x) && std::isfinite(span->baseline.y) &&
           std::isfinite(span->size);
}

bool ipSpanOutsidePage(const IPLineSpan& span, const IPPage* page) {
    const MvtRect& box = page->visibleBox;
    if (!(box.right > box.left && box.top > box.bottom)) {
        return false;
    }
    return span.bounds.right < box.left || span.bounds.left > box.right ||
           span.bounds.top < box.bottom || span.bounds.bottom > box.top;
}

std::vector<std::int32_t> ipTextRows(const std::vector<IPLineSpan>& spans, const MvtPoint& up) {
    const auto n = static_cast<std::int32_t>(spans.size());
    std::vector<std::int32_t> parent(spans.size());
    std::iota(parent.begin(), parent.end(), 0);
    const auto join = [&](std::int32_t i, std::int32_t k) {
        if (Adjacent(spans[std::size_t(i)], spans[std::size_t(k)], up)) {
            parent[std::size_t(Root(parent, i))] = Root(parent, k);
        }
    };
    // Upright spans are one row only with baselines at most kRaisedBaseline of the larger size
    // (or kSameBaseline) apart, and an upright span never with a turned one: the upright spans
    // are paired in the order of their baselines, each only with those near enough, so that a
    // page's rows cost no pairing of every line with every other.
    std::vector<std::int32_t> upright;
    std::vector<std::int32_t> turned;
    std::vector<float> level(spans.size(), 0.0f);
    float largest = 0;
    bool ordered = true;
    for (std::int32_t i = 0; i < n; ++i) {
        const IPLineSpan& span = spans[std::size_t(i)];
        (span.upright ? upright : turned).push_back(i);
        level[std::size_t(i)] = ipAlong(span.baseline, up);
        largest = std::max(largest, span.size);
        ordered = ordered && std::isfinite(level[std::size_t(i)]) && std::isfinite(span.size);
    }
    if (!ordered) {
        // Positions that cannot be ordered are paired as they come.
        for (std::int32_t i = 0; i < n; ++i) {
            for (std::int32_t k = i + 1; k < n; ++k) {
                join(i, k);
            }
        }
    } else {
        std::sort(upright.begin(), upright.end(), [&](std::int32_t a, std::int32_t b) {
            return level[std::size_t(a)] < level[std::size_t(b)];
        });
        const float reach = std::max(kSameBaseline, kRaisedBaseline * largest);
        for (std::size_t i = 0; i < upright.size(); ++i) {
            const float from = level[std::size_t(upright[i])];
            for (std::size_t k = i + 1;
                 k < upright.size() && level[std::size_t(upright[k])] - from <= reach; ++k) {
                join(upright[i], upright[k]);
            }
        }
        for (std::size_t i = 0; i < turned.size(); ++i) {
            for (std::size_t k = i + 1; k < turned.size(); ++k) {
                join(turned[i], turned[k]);
            }
        }
    }
    std::vector<std::int32_t> rows(spans.size(), -1);
    std::vector<std::int32_t> number(spans.size(), -1);
    std::int32_t next = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t root = Root(parent, i);
        if (number[root] < 0) {
            number[root] = next++;
        }
        rows[i] = number[root];
    }
    return rows;
}

}  // namespace qel
