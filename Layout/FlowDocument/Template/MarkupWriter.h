// The markup writer (HTMLToLayout): inserts the content of HTML or Markdown text into a flow
// document at an insertion point inside a text run (paragraphs, runs, hyperlink runs, list items
// and rule boxes), and leaves the text that followed the point after everything it inserted. It is
// also the handler of HTML input.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/StringRef.h"
#include "Layout/FlowDocument/Model/ListItemInfo.h"
#include "Layout/FlowDocument/RunInfoSink.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Layout/FlowDocument/Styles/StyleManager.h"
#include "Layout/FlowDocument/Template/HTMLTokenizer.h"
#include "Layout/FlowDocument/Template/ImportedLists.h"

namespace qel {
namespace Layout {
class iContentElement;
class SimpleFlowDocument;
class SimpleHyperLinkTextRun;
class SimpleListStyle;
class SimpleListStyleLevel;
class SimpleParagraph;
}  // namespace Layout

namespace Template {

enum class MarkupKind : std::int32_t { kHTML = 1, kMarkdown = 2 };

// Content elements from an outer container down to the insertion point: the last a text run,
// the one before it its paragraph, the one before that the paragraph's parent.
using InsertionPath = std::vector<Layout::iContentElement*>;

// Inserts markup of the kind (1 HTML, 2 Markdown; another kind inserts nothing) at the end of
// the path. Parse warnings go to the sink when there is one (code 1, level warning). Raises
// Uni::UnicodeException for text that is not UTF-8 ("The HTML text is not valid UTF-8 at byte
// N.", "The Markdown text is not valid UTF-8 at byte N."), before inserting anything; raises
// Layout::TemplateException for markup errors, and what was inserted before stays.
void InsertMarkup(StringRef text, std::int32_t kind, Layout::SimpleFlowDocument& document,
                  const InsertionPath& path, Layout::RunInfoSink* sink);

class HTMLToLayout : public HTMLHandler {
public:
    // How deep elements nest in the markup that is followed; what lies deeper is flattened into
    // what holds it, so that no walk of the input grows with its depth. Lists follow the levels a
    // list style has: deeper lists share its last level.
    static constexpr std::size_t kMaxNesting = 4096;

    HTMLToLayout(Layout::SimpleFlowDocument& document, const InsertionPath& path,
                 Layout::RunInfoSink* sink);
    ~HTMLToLayout() override;

    // Appends text at the insertion point; the field names in it, "{{PageNumber}}" and
    // "{{NumberOfPages}}", become a page number field and a page count field.
    void AppendText(StringRef text);
    void AppendLinkText(StringRef text, StringRef url);
    // Names the place of what comes next as the target of in-document links "#name": after
    // content of the open paragraph a jump-target signal there, else the paragraph that holds
    // what comes next (the open one, else the next one opened). A name already given keeps its
    // first target.
    void NameTarget(StringRef name);
    // Turns the links made so far whose "#name" names a target, as written or percent-decoded,
    // into jumps to it ("@" and the number of its paragraph or signal); a link to a name that
    // names nothing keeps its URI.
    void ResolveFragmentLinks();
    // Deletes the paragraphs the markup opened that hold nothing (only runs without text), that
    // are no list item and that no name targets: an empty "p" or heading takes no line.
    void RemoveEmptyParagraphs();
    // Opens a paragraph in a copy of `style`, whose text takes the looks that the elements
    // around it give (a styled block, a bold element that loose text opens in) wherever its own
    // style leaves a look as the base style has it.
    void BeginParagraph(const Layout::StyleHandle& style);
    // Opens the paragraph that the markup goes on in; it takes a copy of `style` when that is
    // not empty, else, after a heading, of the base style, else keeps the style it was copied
    // with.
    Layout::SimpleParagraph* OpenParagraph(
        const Layout::StyleHandle& style = Layout::StyleHandle());
    // The list level when it was set up now, else none.
    // The list style level of the current list depth (deep lists share the style's last level).
    std::int32_t StyleLevel() const;
    Layout::SimpleListStyleLevel* BeginList(bool ordered);
    void BeginListItem();
    void EndList();
    void AddHorizontalRule();
    Layout::StyleHandle ResolveHeadingStyle(std::int32_t level);
    // Closes a heading's paragraph: what follows (text, a list, a rule) starts from the body's
    // paragraph and text styles.
    void EndHeading();
    Layout::iTextStyle& ElementTextStyle();
    bool HTMLStackIsEmpty() const { return m_node_stack.empty(); }

    void StartElement(const MarkupElement& element) override;
    void EndElement(const MarkupElement& element) override;
    void EmptyElement(const MarkupElement& element) override;
    void HandleText(StringRef text) override;
    void HandleWhitespace(StringRef text) override;
    void ReportParseError(std::uint32_t offset, StringRef message) override;

protected:
    struct HTMLStackEntry {
        HTMLTag m_tag = HTMLTag::kOther;
        std::unique_ptr<Layout::SimpleTextStyle> m_style;
    };

    Layout::iTextStyle& CurrentTextStyle() { return m_text_style; }
    const Layout::StyleHandle& BaseParagraphStyle() const { return m_base_style; }
    void SetLinkTarget(StringRef url) { m_link = url.ToString(); }
    void ClearLinkTarget() { m_link.clear(); }
    const std::string& LinkTarget() const { return m_link; }
    bool IsParagraphOpen() const { return m_paragraph_open; }
    void SetParagraphOpen(bool open) { m_paragraph_open = open; }

private:
    Layout::iContentElement* CurrentRun() const { return m_stack.back(); }
    Layout::SimpleParagraph* CurrentParagraph() const;
    void SeparateInsertionRun();
    // Text without field names at the insertion point.
    void AppendPlainText(StringRef text);
    // A field of the kind with its own text at the insertion point, followed by an empty run
    // that takes the insertion point.
    void AppendField(std::int32_t kind, StringRef text);
    // The stack below the new paragraph down to its first text-styled leaf.
    void LoadFrom(Layout::iContentElement* paragraph);
    // The own style of the nearest entry that has one, else the base paragraph style.
    const Layout::iTextStyle& EnclosingStyle() const;
    // Gives the top entry, the element that opened the paragraph, the paragraph's text style as
    // its own: what its content opens and closes goes back to it.
    void OwnParagraphTextStyle();
    // Whether an element or list opened now at `depth` would lie at `bound` or deeper; the first
    // time, says in the run information that the deeper markup is flattened.
    bool TooDeep(std::size_t depth, std::size_t bound);
    // Names the element's id, and an anchor's name, as targets of in-document links.
    void NameTargets(const MarkupElement& element);
    // Whether the open paragraph shows something before the insertion point.
    bool HasContentBeforeInsertionPoint() const;
    // A jump-target signal at the insertion point, named `name`, followed by an empty run that
    // takes the insertion point.
    void AppendJumpTarget(const std::string& name);

    Layout::RunInfoSink* m_sink = nullptr;
    Layout::StyleHandle m_base_style;
    Layout::SimpleFlowDocument& m_document;
    std::vector<Layout::iContentElement*> m_stack;
    std::uint32_t m_offset = 0;
    Layout::SimpleTextStyle m_text_style;
    std::string m_link;
    std::vector<HTMLStackEntry> m_node_stack;
    std::shared_ptr<Layout::SimpleListStyle> m_list_style;
    std::int32_t m_list_id = Layout::kNoListId;
    std::int32_t m_list_level = -1;
    // The HTML or Markdown lists open, by which list items settle in the document's lists.
    Layout::ListImportContext m_imports;
    bool m_paragraph_open = true;
    // The targets of in-document links by name (the first paragraph that a name was given to),
    // the names waiting for the next paragraph, and the links made to "#name".
    std::map<std::string, std::uint32_t> m_targets;
    std::vector<std::string> m_pending_targets;
    std::vector<Layout::SimpleHyperLinkTextRun*> m_fragment_links;
    // The paragraphs opened by the markup, in order.
    std::vector<Layout::SimpleParagraph*> m_made_paragraphs;
    // A heading has ended since a paragraph was last opened.
    bool m_after_heading = false;
    // The elements and lists opened beyond the nesting bound: their content goes into what holds
    // them, and their ends close nothing.
    std::uint32_t m_flattened_elements = 0;
    std::uint32_t m_flattened_lists = 0;
    bool m_reported_depth = false;
};

}  // namespace Template
}  // namespace qel
