// The plain text of rich text, for an annotation's contents when "Contents" is missing.
#include <string>
#include <vector>

#include "Common/StringRef.h"
#include "Common/XMLUtils.h"
#include "PDF/Annots/RichText.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

namespace {

// The text before the first "<" of the pieces between runs of ">" (all of them, or all but
// the last), with the references resolved.
UString PlainTextOfPieces(const SDF::Obj* rich_contents, bool use_last) {
    if (rich_contents == nullptr || !rich_contents->IsString()) {
        return UString();
    }
    const std::string text = rich_contents->GetAsPDFText();
    // The pieces between runs of ">".
    std::vector<StringRef> pieces;
    const char* p = text.data();
    const char* end = text.data() + text.size();
    while (p != end) {
        while (p != end && *p == '>') {
            ++p;
        }
        const char* start = p;
        while (p != end && *p != '>') {
            ++p;
        }
        if (p != start) {
            pieces.emplace_back(start, p);
        }
    }
    std::string collected;
    const std::size_t used = use_last || pieces.empty() ? pieces.size() : pieces.size() - 1;
    for (std::size_t i = 0; i < used; ++i) {
        const std::uint32_t open = pieces[i].Find('<');
        collected.append(pieces[i].Data(), open == StringRef::npos ? pieces[i].Length() : open);
    }
    return UString(StringRef(XMLUtils::UnescapeXMLEntities(StringRef(collected))));
}

}  // namespace

UString RichTextToPlainText(const SDF::Obj* rich_contents) {
    return PlainTextOfPieces(rich_contents, true);
}

UString RichContentsToPlainText(const SDF::Obj* rich_contents) {
    return PlainTextOfPieces(rich_contents, false);
}

}  // namespace PDF
}  // namespace qel
