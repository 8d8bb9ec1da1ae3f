// Markdown input: cmark-gfm parses the text (smart punctuation, the "table" and "strikethrough"
// extensions) and each node of the tree becomes a markup-writer operation. Node kinds without a
// flow-document form are refused: "Template error: Unsupported markdown feature: <kind>.".
#pragma once

#include <string>

#include "Layout/FlowDocument/Template/MarkupWriter.h"

struct cmark_parser;
struct cmark_node;
struct cmark_iter;

namespace qel {
namespace Template {

class MarkdownToLayout : public HTMLToLayout {
public:
    // Parses the text; raises Uni::UnicodeException, naming the offset of the first bad byte,
    // when the text is not well-formed UTF-8.
    MarkdownToLayout(StringRef text, Layout::SimpleFlowDocument& document,
                     const InsertionPath& path, Layout::RunInfoSink* sink);
    ~MarkdownToLayout() override;
    MarkdownToLayout(const MarkdownToLayout&) = delete;
    MarkdownToLayout& operator=(const MarkdownToLayout&) = delete;

    // Walks the tree, writing it.
    void Walk();

private:
    void OnLeaf();
    void OnEnter();
    void OnExit();
    [[noreturn]] void Unsupported();
    void TextLiteral(StringRef text);
    void HtmlInline(StringRef text);

    cmark_parser* m_parser = nullptr;
    cmark_node* m_root = nullptr;
    cmark_iter* m_iter = nullptr;
    cmark_node* m_node = nullptr;
};

}  // namespace Template
}  // namespace qel
