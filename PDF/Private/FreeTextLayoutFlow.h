// The flow of free-text and redaction text: the annotation's style record turned into the
// defaults of the rich-text converter, the converted flow, and what the appearance reads of it
// (the largest font size of its runs, the alignment of its first paragraph).
#pragma once

#include <cstdint>
#include <memory>

#include "Common/UString.h"
#include "Layout/FlowDocument/RC/RC2Flow.h"

namespace qel {
namespace SDF {
class Obj;
}

namespace PDF {
namespace Annots {

struct TextAppearanceStyle;

// The converter's defaults from the style; `contents` is the plain text that the converter
// takes its line breaks from (and its text when the text is not rich).
Layout::RichTextDefaults MakeRichTextDefaults(const TextAppearanceStyle& style,
                                              const std::string& contents);

// The flow of the text: rich text when it begins with "<" (its line breaks from the
// annotation's /Contents), else plain text (the style's wrapped text when it has one) split
// into paragraphs at CR, LF and CR LF. The converter's errors (rich text that does not parse)
// pass.
std::unique_ptr<Layout::RC2Flow> MakeTextFlow(SDF::Obj* annot, const UString& text,
                                              const TextAppearanceStyle& style);

// The largest font size (points) of the flow's text runs, 0 when it has none.
double LargestFontSize(const Layout::RC2Flow& flow);

// Whether the flow's first paragraph has the alignment (3 centred, 2 right).
bool IsParagraphAlignment(const Layout::RC2Flow& flow, std::int32_t alignment);

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
