/*
 * Flattens a paragraph to plain text and builds the structure tag that precedes it.
 * AppendPlainText writes the list label and separator, then walks the content recursively, turning
 * spacing signals into single spaces. ParagraphStructureTag clears the caller's stream, writes the
 * tag there and, for headings, runs AppendPlainText on the same stream to add the title, which it
 * then trims in place.
 */
#include "Layout/FlowDocument/Model/Private/ParagraphText.h"

#include <string>

#include "Common/AppendToStream.h"
#include "Common/BufferStream.h"
#include "Layout/FlowDocument/Model/ListItemInfo.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleSignal.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"

namespace qel {
namespace Layout {

namespace {

// The highest outline level of a heading; above it a paragraph is body text.
constexpr std::int32_t kMaxHeadingLevel = 8;

// Kinds 2 to 5 inclusive become a space in plain text; other kinds leave no trace.
bool IsSpacingSignal(std::int32_t kind) {
    return kind >= 2 && kind <= 5;
}

// The text of an element and, for a node that is no table or floating box, of its children.
void AppendElementText(const iContentElement& element, iStringStream& output) {
    // Tested before the recursion, so a skipped node hides its whole subtree.
    if (element.IsSkipped(nullptr)) {
        return;
    }
    const std::uint64_t mask = element.GetTypeMask();
    // Must come before the AsNode branch, which would otherwise descend into the cells or box
    // content.
    if ((mask & TypeBit::kTable) != 0 || (mask & TypeBit::kFloatingBox) != 0) {
        return;
    }
    if (const SimpleSignal* signal = element.AsConst<SimpleSignal>()) {
        if (IsSpacingSignal(signal->GetSignalKind())) {
            AppendToStream(output, " ");
        }
        return;
    }
    if (const iTextRun* run = element.AsConst<iTextRun>()) {
        StringRef rest = run->GetText();
        // SplitAtSignal has to shorten `rest` on each pass, or the loop would not end.
        while (!rest.IsEmpty()) {
            StringRef piece;
            const std::int32_t kind = SplitAtSignal(piece, rest);
            AppendTextWithSignal(output, piece, kind);
        }
        return;
    }
    if (const iContentNode* node = element.AsNode()) {
        for (const iContentElement* c = node->FirstChild(); c != nullptr; c = c->NextElement()) {
            AppendElementText(*c, output);
        }
    }
}

}  // namespace

// The space follows the text: "ab" with kind 3 appends "ab ", with kind 6 just "ab".
void AppendTextWithSignal(iStringStream& output, StringRef text, std::int32_t signal_kind) {
    AppendToStream(output, text);
    if (IsSpacingSignal(signal_kind)) {
        AppendToStream(output, " ");
    }
}

void AppendPlainText(const SimpleParagraph& paragraph, iStringStream& output) {
    if (SimpleListItemInfo* info = paragraph.GetListInfo()) {
        // The result is dropped; the call is made for its effect on the info, before the UTF-8
        // text is read.
        info->GetNumberText();
        AppendToStream(output, StringRef(info->GetNumberTextUtf8()));
        const SimpleListStyleLevel* level = info->GetLevel();
        if (level != nullptr && !level->GetSeparatorUtf8().empty()) {
            StringRef rest(level->GetSeparatorUtf8());
            StringRef piece;
            // Split once, not in a loop: only the separator's first piece and its signal are
            // written.
            const std::int32_t kind = SplitAtSignal(piece, rest);
            AppendTextWithSignal(output, piece, kind);
        }
    }
    for (const iContentElement* c = paragraph.FirstChild(); c != nullptr; c = c->NextElement()) {
        AppendElementText(*c, output);
    }
}

// With an empty context, paragraph 17 gives "<<P::17>>" as body text outside a list, and
// "<<H2:OL|0_5:17>>" plus its title at outline level 1 in ordered list 5, indentation 0.
StringRef ParagraphStructureTag(const SimpleParagraph& paragraph, iStringStream& stream,
                                StringRef context) {
    stream.Clear();
    AppendToStream(stream, "<<");
    AppendToStream(stream, context);
    const std::int32_t level = paragraph.GetStyle().GetOutlineLevel();
    // Levels 0 to 8 give H1 to H9; -1 or 9 gives P.
    const bool heading = level >= 0 && level <= kMaxHeadingLevel;
    AppendToStream(stream, heading ? "H" + std::to_string(level + 1) : std::string("P"));
    if (const SimpleListItemInfo* info = paragraph.GetListInfo()) {
        AppendToStream(stream, info->IsLevelOrdered() ? ":OL|" : ":UL|");
        AppendToStream(stream, std::to_string(info->GetIndentationLevel()) + "_" +
                                   std::to_string(info->GetListId()) + ":");
    } else {
        AppendToStream(stream, "::");
    }
    AppendToStream(stream, std::to_string(paragraph.GetId()));
    AppendToStream(stream, ">>");
    if (heading) {
        // Marks where the tag ends, so that the title, list label included, can be cut out again.
        const std::uint32_t start = stream.GetContents().Length();
        AppendPlainText(paragraph, stream);
        // The title without the spaces around it.
        std::string title = stream.GetContents().ToString().substr(start);
        // The title is a separate copy, so the stream can be cut back to the bare tag before the
        // trimmed text is appended. For " Intro " 7 bytes are dropped and 5 written back, from
        // first 1 to last 5.
        stream.DropBack(static_cast<std::uint32_t>(title.size()));
        const std::size_t first = title.find_first_not_of(' ');
        const std::size_t last = title.find_last_not_of(' ');
        // An empty or all-space title has no such position, and the tag stands alone.
        if (first != std::string::npos) {
            AppendToStream(stream, StringRef(title.data() + first,
                                             static_cast<std::uint32_t>(last - first + 1)));
        }
    }
    return stream.GetContents();
}

}  // namespace Layout
}  // namespace qel
