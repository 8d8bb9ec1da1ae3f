// The collection of a document's used characters.
#include "Layout/FlowDocument/Text/Private/UsedCharacterCollection.h"

#include <string>

#include "Common/ExceptionKinds.h"
#include "FontSupport/CodePointSet.h"
#include "Layout/FlowDocument/Model/ContentNode.h"
#include "Layout/FlowDocument/Model/ListItemInfo.h"
#include "Layout/FlowDocument/Model/Private/ElementWalk.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Layout/FlowDocument/Styles/TextStyle.h"
#include "Layout/FlowDocument/Styles/UsedCharacterMap.h"
#include "Layout/FlowDocument/Text/MathematicalText.h"
#include "Layout/FlowDocument/Text/Private/CoverageSegments.h"

namespace qel {
namespace Layout {
namespace {

// Adds the text to the entry of the key unless the entry covers it already.
void Merge(UsedCharacterMap& map, StringRef key, StringRef text) {
    // The entry is looked up outside the try block, so only decoding errors of the text are
    // swallowed; other exceptions reach the caller.
    UsedCharacterEntry& entry = map.FindOrAdd(key);
    try {
        if (!entry.m_code_points.CoversText(text)) {
            entry.m_code_points.AddText(text);
        }
    } catch (const Uni::UnicodeException&) {
        // Text that does not decode draws nothing; the document check reports it.
    }
}

bool HasTab(StringRef text) {
    for (std::uint32_t i = 0; i < text.Length(); ++i) {
        if (text.Data()[i] == '\t') {
            return true;
        }
    }
    return false;
}

// A list item paragraph: its symbol in the plain symbol style.
void VisitListItem(UsedCharacterMap& map, const SimpleParagraph& paragraph,
                   const BoxCoverageOf& box_coverage) {
    SimpleListItemInfo* item = paragraph.GetListInfo();
    if (item == nullptr) {
        return;
    }
    const iTextStyle* style = item->GetSymbolStyle(0);
    if (style == nullptr) {
        return;
    }
    item->GetNumberText();
    CollectRunCharacters(map, item->GetNumberTextUtf8(), *style,
                         paragraph.GetStyleHandle().Resolve(), box_coverage);
}

void Visit(UsedCharacterMap& map, const iContentElement& element,
           const BoxCoverageOf& box_coverage) {
    // Text runs bring their own text, and a paragraph brings only its list symbol, since the walk
    // over the tree reaches its runs separately.
    const iTextRun* run = element.AsConst<iTextRun>();
    if (run == nullptr) {
        if (const SimpleParagraph* paragraph = element.AsConst<SimpleParagraph>()) {
            VisitListItem(map, *paragraph, box_coverage);
        }
        return;
    }
    const iTextStyle* style = run->GetTextStyle();
    if (style == nullptr) {
        return;
    }
    // Only a direct parent that is a SimpleParagraph supplies tab stops. For a run under another
    // kind of node this stays null, and CollectRunCharacters then adds no tab fill characters.
    const iParagraphStyle* paragraph_style = nullptr;
    if (const iContentNodeBase* parent = run->GetParent()) {
        if (const SimpleParagraph* paragraph = parent->ElementPart().AsConst<SimpleParagraph>()) {
            paragraph_style = paragraph->GetStyleHandle().Resolve();
        }
    }
    CollectRunCharacters(map, run->GetText(), *style, paragraph_style, box_coverage);
}

}  // namespace

void CollectRunCharacters(UsedCharacterMap& map, StringRef text, const iTextStyle& style,
                          const iParagraphStyle* paragraph, const BoxCoverageOf& box_coverage) {
    const std::int32_t text_class = style.GetTextClass();
    // These text classes are drawn in their converted form, so the converted characters are
    // recorded, under the key for kind 0 and without coverage pieces or tab fills. The view is
    // made within the call expression, so a temporary string behind it lives until Merge returns.
    if (text_class >= 3 && text_class <= 8) {
        Merge(map, FontKeyForStyle(style, 0).AsStringRef(),
              StringRef(ConvertToMathematicalText(text, style)));
        return;
    }
    // An empty std::function throws when called, hence the test before asking for the style's
    // coverage.
    std::vector<CoverageSegment> pieces =
        SegmentByCoverage(text, box_coverage ? box_coverage(style) : nullptr);
    // The piece added below is a view into this string, so the string must live until the last
    // loop ends and must not grow once the view is taken.
    std::string fills;
    // The fills of all the paragraph's tab stops count as soon as the run has one tab, whichever
    // stop that tab will reach. With the text "a\tb" and stops filled with "." and "-", the piece
    // ".-" is added under kind 0.
    if (paragraph != nullptr && HasTab(text)) {
        for (const Tab& tab : paragraph->GetTabStops()) {
            fills += tab.GetFillString().ToString();
        }
        if (!fills.empty()) {
            pieces.push_back({0, StringRef(fills)});
        }
    }
    for (const CoverageSegment& piece : pieces) {
        // Pieces of kind 1 leave no characters in the map. The others go to the key of their own
        // kind, so one run can fill several entries.
        if (piece.m_kind != 1) {
            Merge(map, FontKeyForStyle(style, piece.m_kind).AsStringRef(), piece.m_text);
        }
    }
}

void CollectDocumentCharacters(UsedCharacterMap& map,
                               const std::vector<const iContentElement*>& roots,
                               const BoxCoverageOf& box_coverage) {
    // A collection replaces what the map held, whereas CollectRunCharacters adds to it; characters
    // put in beforehand are lost here.
    map.Clear();
    for (const iContentElement* root : roots) {
        if (root != nullptr) {
            ForEachPreorder(*root, [&](const iContentElement& element, std::int32_t) {
                Visit(map, element, box_coverage);
                return true;
            });
        }
    }
}

std::vector<const iContentElement*> DocumentCharacterRoots(SimpleFlowDocument& document) {
    // The copy converts each node pointer to its element base one by one. The pointers own
    // nothing.
    const std::vector<iContentNode*> nodes = document.GetContentRoots();
    return std::vector<const iContentElement*>(nodes.begin(), nodes.end());
}

}  // namespace Layout
}  // namespace qel
