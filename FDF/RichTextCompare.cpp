/*
 * Compares two rich texts as two lists of views cut at "<", walking both lists in step and
 * splitting each pair into tag name and following text. The views point into the callers' buffers
 * and nothing is copied, so both buffers must stay unchanged during the call. Attributes are
 * dropped when a piece is split, so a change in styling alone is not seen as a difference.
 */
#include "FDF/RichTextCompare.h"

#include <vector>

namespace qel {
namespace FDF {

namespace {

bool IsBlank(char c) {
    return c == '\n' || c == '\r' || c == '\t' || c == ' ';
}

// Wider than the blanks above by VT and FF: these two end a tag name, but at the start of a text
// they are kept and compared.
bool IsTagSpace(char c) {
    return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ';
}

StringRef TrimLeadingBlanks(StringRef text) {
    std::uint32_t skip = 0;
    while (skip < text.Length() && IsBlank(text.Data()[skip])) {
        ++skip;
    }
    return StringRef(text.Data() + skip, text.Length() - skip);
}

// The pieces between runs of `separator`; none is empty.
std::vector<StringRef> Pieces(StringRef text, char separator) {
    std::vector<StringRef> pieces;
    const char* p = text.Data();
    const char* end = text.End();
    while (p != end) {
        while (p != end && *p == separator) {
            ++p;
        }
        const char* start = p;
        while (p != end && *p != separator) {
            ++p;
        }
        if (p != start) {
            pieces.emplace_back(start, p);
        }
    }
    return pieces;
}

// The tag name and the text after the tag of one piece.
void SplitPiece(StringRef piece, StringRef& name, StringRef& text) {
    // The piece "p dir="ltr"> Hi" gives the name "p" and the text "Hi"; without ">" the whole
    // piece is the tag and the text is empty.
    const std::uint32_t close = piece.Find('>');
    const StringRef tag = close == StringRef::npos ? piece : StringRef(piece.Data(), close);
    text = close == StringRef::npos
               ? StringRef()
               : StringRef(piece.Data() + close + 1, piece.Length() - close - 1);
    std::uint32_t length = 0;
    while (length < tag.Length() && !IsTagSpace(tag.Data()[length])) {
        ++length;
    }
    name = StringRef(tag.Data(), length);
    text = TrimLeadingBlanks(text);
}

}  // namespace

bool RichTextEquals(StringRef& first, StringRef second) {
    first = TrimLeadingBlanks(first);
    if (first.IsEmpty()) {
        return second.IsEmpty();
    }
    const std::vector<StringRef> a = Pieces(first, '<');
    const std::vector<StringRef> b = Pieces(second, '<');
    std::size_t i = 0;
    // Written as i + 1 because size() - 1 would wrap around for an empty list.
    for (; i + 1 < a.size(); ++i) {
        if (i + 1 >= b.size()) {
            return false;
        }
        StringRef name_a;
        StringRef text_a;
        StringRef name_b;
        StringRef text_b;
        SplitPiece(a[i], name_a, text_a);
        SplitPiece(b[i], name_b, text_b);
        if (!(text_a == text_b) || !(name_a == name_b)) {
            return false;
        }
    }
    return i + 1 >= b.size();
}

}  // namespace FDF
}  // namespace qel
