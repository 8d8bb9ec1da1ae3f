// The characters a document draws, per font key, collected from its text runs before fonts are
// chosen for a page: mathematical text in its mathematical form, symbols under the symbol key,
// the fill characters of tab stops, and nothing that the built-in box font covers.
#pragma once

#include <functional>
#include <vector>

#include "Common/StringRef.h"

namespace qel {
namespace FontSupport {
class CodePointSet;
}

namespace Layout {

class iContentElement;
class iParagraphStyle;
class iTextStyle;
class SimpleFlowDocument;
class UsedCharacterMap;

// The coverage of the box font's face for a style, or none.
using BoxCoverageOf = std::function<const FontSupport::CodePointSet*(const iTextStyle& style)>;

// Records one text of the style (in a paragraph of `paragraph` style, or none) under the keys
// its characters give. Text that does not decode adds nothing.
void CollectRunCharacters(UsedCharacterMap& map, StringRef text, const iTextStyle& style,
                          const iParagraphStyle* paragraph, const BoxCoverageOf& box_coverage);

// Empties the map (its tail too) and records the text runs of the roots and their subtrees, and
// the symbols of their list items in the items' plain symbol style, in order.
void CollectDocumentCharacters(UsedCharacterMap& map,
                               const std::vector<const iContentElement*>& roots,
                               const BoxCoverageOf& box_coverage);

// The roots whose text a document draws: its body, the headers and footers of its sections,
// and its footnote and endnote contents.
std::vector<const iContentElement*> DocumentCharacterRoots(SimpleFlowDocument& document);

}  // namespace Layout
}  // namespace qel
