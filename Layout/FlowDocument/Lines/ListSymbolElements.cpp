// The layout-time elements of a list item's symbol: the runs of its number or bullet text with
// their separators and change marks, or its picture bullet, placed in front of its paragraph's
// first line.
#include "Common/FlexStringStream.h"
#include "Layout/FlowDocument/Blocks/Private/MutableImage.h"
#include "Layout/FlowDocument/Lines/Private/MutableTextRun.h"
#include "Layout/FlowDocument/Lines/Private/TextDisplay.h"
#include "Layout/FlowDocument/Lines/Private/TextSplit.h"
#include "Layout/FlowDocument/Model/ListItemInfo.h"
#include "Layout/FlowDocument/Model/Lists.h"
#include "Layout/FlowDocument/Model/ResourceProvider.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Styles/TextStyle.h"

namespace qel {
namespace Layout {

namespace {

// Levels from this one on show no symbol.
constexpr std::int32_t kSymbolLevels = 9;

// A list-symbol run of the text in the style, linked on to `next`. With `by_coverage` the text
// is split into runs by the box font's coverage and symbol ranges, as a label is; a separator
// stays one run in its own style.
const iConstElement* SymbolRun(StringRef text, const iTextStyle& style,
                               const iParagraphStyle& paragraph, const iConstElement* next,
                               PlacementContext& context, bool by_coverage = true) {
    return SplitTextFromString(text, context, next, style, paragraph, nullptr,
                               MutableTextRun::kListSymbol, by_coverage);
}

}  // namespace

MutableImage* SimpleListItemInfo::PictureBullet(PlacementContext& context) {
    const SimpleListStyleLevel* level = GetLevel();
    iConstElement* bullet = level != nullptr ? level->GetBullet() : nullptr;
    iMutableElement* made = bullet != nullptr ? bullet->AsMutable(nullptr, &context) : nullptr;
    MutableImage* picture = made != nullptr ? made->As<MutableImage>() : nullptr;
    if (picture == nullptr) {
        return nullptr;
    }
    // Scaled evenly to 0.944 times the symbol's font size in height.
    const iTextStyle* symbol = GetSymbolStyle(0);
    const double height = std::fabs(picture->GetHeight());
    if (symbol != nullptr && height > 0) {
        const double scale = 0.944 * symbol->GetFontSize() / height;
        picture->SetSize(RoundUnits(scale * picture->GetWidth() * 40) / 40.0,
                         RoundUnits(scale * height * 40) / 40.0);
    }
    picture->AddFlags(MutableTextRun::kListSymbol);
    return picture;
}

const iConstElement* SimpleListItemInfo::BuildSymbolElements(const iConstElement* first,
                                                             PlacementContext& context) {
    if (m_excluded || m_level >= kSymbolLevels) {
        return first;
    }
    GetNumberText();
    const std::string symbol = m_number_text;
    const std::int32_t view = context.GetPaginationOptions().GetChangeView();
    const bool renumbered = !m_old_number_text.empty();
    if (m_change_mark != 0 && !renumbered &&
        ((m_change_mark == 1 && view == 0) || (m_change_mark == 2 && view == 1))) {
        return first;
    }
    const std::uint8_t variant = view == 2 ? m_change_mark : 0;
    const iParagraphStyle& paragraph = m_paragraph->GetStyle();
    const iConstElement* head = first;
    if (const SimpleListStyleLevel* level = GetLevel()) {
        if (!level->GetSeparatorUtf8().empty()) {
            if (const iTextStyle* style = GetSeparatorStyle(variant)) {
                head =
                    SymbolRun(level->GetSeparatorUtf8(), *style, paragraph, head, context, false);
            }
        }
    }
    if (renumbered) {
        if (view != 0) {
            if (const iTextStyle* inserted = GetSymbolStyle(1)) {
                head = SymbolRun(symbol, *inserted, paragraph, head, context);
            }
            if (view == 1) {
                return head;
            }
        }
        const iTextStyle* deleted = GetSymbolStyle(2);
        return deleted != nullptr ? SymbolRun(m_old_number_text, *deleted, paragraph, head, context)
                                  : head;
    }
    if (MutableImage* picture = PictureBullet(context)) {
        picture->SetSibling(head);
        return picture;
    }
    const iTextStyle* style = GetSymbolStyle(variant);
    if (style == nullptr || symbol.empty()) {
        return head;
    }
    style = ShownSymbolStyle(*style, variant);
    FlexStringStream<256> caps;
    const StringRef text =
        ApplyAllCaps(symbol, caps, *style, m_paragraph->GetResourceProvider().GetDocument());
    return SymbolRun(text, *style, paragraph, head, context);
}

}  // namespace Layout
}  // namespace qel
