// The plain text of a paragraph, from which heading titles are made, and the structure tag by
// which a paragraph identifies itself in the structure tree.
#pragma once

#include <cstdint>

#include "Common/StringRef.h"

namespace qel {

class iStringStream;

namespace Layout {

class PlacementContext;
class SimpleParagraph;

// Appends `text`, then one space when the signal kind is a tab, line break, form feed or lone
// carriage return (2 to 5).
void AppendTextWithSignal(iStringStream& output, StringRef text, std::int32_t signal_kind);

// Appends, for a list item, its number text and the part of its level's separator before the
// first signal (with a space for a spacing signal); then the text of the paragraph's content,
// depth first in document order, with a space
// for each tab, line break, form feed or carriage return; tables, floating boxes and skipped
// elements are passed over with their content.
void AppendPlainText(const SimpleParagraph& paragraph, iStringStream& output);

// Clears the stream and gives its new content: "<<", the context, "P" for a body paragraph or
// "H" and the outline level + 1 for a heading (outline levels 0 to 8), for a list item ":",
// "OL" or "UL" by its level, "|", its indentation level, "_", its list id and ":", else "::";
// then the paragraph's id and ">>", then for a heading its plain text without leading and
// trailing spaces.
StringRef ParagraphStructureTag(const SimpleParagraph& paragraph, iStringStream& stream,
                                StringRef context);

}  // namespace Layout
}  // namespace qel
