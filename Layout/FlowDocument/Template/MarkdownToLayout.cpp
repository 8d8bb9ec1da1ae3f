/*
 * Parses a whole Markdown text with cmark-gfm on construction, then walks the finished tree and
 * writes it into the document through the paragraph, list and text operations of HTMLToLayout.
 * Walk stores each node in m_node and passes it to OnLeaf, OnEnter or OnExit, which read it from
 * there. Inline HTML goes through an HTMLTokenizer whose handler is this same object, so tags and
 * Markdown act on the same paragraph and list state. A node kind without a handler ends the walk
 * with a template error.
 */
#include "Layout/FlowDocument/Template/Private/MarkdownToLayout.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <cstring>
#include <mutex>
#include <optional>

#include "Common/ExceptionKinds.h"
#include "Common/StringPrintf.h"
#include "Common/UnicodeUtils.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Layout/FlowDocument/Template/Private/TemplateError.h"

namespace qel {
namespace Template {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/Template/MarkdownToLayout";

void AttachExtension(cmark_parser* parser, const char* name) {
    // An unknown name is passed over without an error, and the text is then parsed without that
    // syntax.
    if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name)) {
        cmark_parser_attach_syntax_extension(parser, extension);
    }
}

// The kinds that have no exit event.
bool IsLeaf(cmark_node_type type) {
    switch (type) {
        case CMARK_NODE_CODE_BLOCK:
        case CMARK_NODE_HTML_BLOCK:
        case CMARK_NODE_THEMATIC_BREAK:
        case CMARK_NODE_TEXT:
        case CMARK_NODE_SOFTBREAK:
        case CMARK_NODE_LINEBREAK:
        case CMARK_NODE_CODE:
        case CMARK_NODE_HTML_INLINE:
            return true;
        default:
            return false;
    }
}

// The strike-through kind is registered by its extension at run time.
bool IsStrikethrough(cmark_node* node) {
    return std::strcmp(cmark_node_get_type_string(node), "strikethrough") == 0;
}

StringRef Literal(cmark_node* node) {
    const char* text = cmark_node_get_literal(node);
    return StringRef(text);
}

}  // namespace

MarkdownToLayout::MarkdownToLayout(StringRef text, Layout::SimpleFlowDocument& document,
                                   const InsertionPath& path, Layout::RunInfoSink* sink)
    : HTMLToLayout(document, path, sink) {
    // cmark-gfm takes the bytes as they are; text that is not UTF-8 is refused here, at its
    // first bad byte, rather than once per run it would land in.
    if (const std::optional<std::uint32_t> bad = FindInvalidUtf8(text)) {
        // Thrown before the parser exists, so there is nothing to free yet.
        throw Uni::UnicodeException(
            "!FindInvalidUtf8(text)", 31, kFile, "MarkdownToLayout",
            StringPrintf("The Markdown text is not valid UTF-8 at byte %u.", *bad).c_str());
    }
    static std::once_flag s_registered;
    // Registration is process-wide and has to come before AttachExtension, whose lookup by name
    // finds only registered extensions.
    std::call_once(s_registered, [] { cmark_gfm_core_extensions_ensure_registered(); });
    // The smart option changes punctuation in the text: straight quotes become curly, "--" an en
    // dash and "..." an ellipsis.
    m_parser = cmark_parser_new(CMARK_OPT_SMART);
    if (m_parser == nullptr) {
        throw Common::BadAllocException("m_parser", 40, kFile, "MarkdownToLayout",
                                        "The Markdown parser could not be made.");
    }
    // Tables are recognised but OnEnter has no case for them, so a table raises the
    // unsupported-feature error instead of landing in the document as lines of pipes.
    AttachExtension(m_parser, "table");
    AttachExtension(m_parser, "strikethrough");
    cmark_parser_feed(m_parser, text.DataOrEmpty(), text.Length());
    m_root = cmark_parser_finish(m_parser);
    if (m_root == nullptr) {
        // The destructor does not run when the constructor throws, so the parser is freed by hand.
        cmark_parser_free(m_parser);
        throw Common::BadAllocException("m_root", 49, kFile, "MarkdownToLayout",
                                        "The Markdown text could not be parsed.");
    }
    m_iter = cmark_iter_new(m_root);
    // Takes the enter event of the document root, which OnEnter would refuse as unsupported. Walk
    // therefore starts at the first block; the root's exit event still arrives and OnExit lets it
    // pass.
    cmark_iter_next(m_iter);
    m_node = m_root;
}

MarkdownToLayout::~MarkdownToLayout() {
    // The iterator points into the tree, so it goes first. The finished tree belongs to this
    // object, not to the parser, and needs its own free.
    cmark_iter_free(m_iter);
    cmark_parser_free(m_parser);
    cmark_node_free(m_root);
}

void MarkdownToLayout::Walk() {
    for (;;) {
        const cmark_event_type event = cmark_iter_next(m_iter);
        if (event == CMARK_EVENT_DONE || event == CMARK_EVENT_NONE) {
            return;
        }
        m_node = cmark_iter_get_node(m_iter);
        if (event == CMARK_EVENT_ENTER) {
            if (IsLeaf(cmark_node_get_type(m_node))) {
                OnLeaf();
            } else {
                OnEnter();
            }
        } else if (event == CMARK_EVENT_EXIT) {
            OnExit();
        }
    }
}

void MarkdownToLayout::Unsupported() {
    RaiseTemplateError("false", 80, kFile, "UnhandledBranchItem",
                       std::string("Template error: Unsupported markdown feature: ") +
                           cmark_node_get_type_string(m_node) + ".");
}

void MarkdownToLayout::OnLeaf() {
    switch (cmark_node_get_type(m_node)) {
        case CMARK_NODE_THEMATIC_BREAK:
            AddHorizontalRule();
            break;
        case CMARK_NODE_TEXT:
            TextLiteral(Literal(m_node));
            break;
        case CMARK_NODE_HTML_INLINE:
            HtmlInline(Literal(m_node));
            break;
        case CMARK_NODE_SOFTBREAK:
        case CMARK_NODE_LINEBREAK:
            // A soft break is a line break here too, not a space.
            AppendText("\n");
            break;
        default:
            Unsupported();
    }
}

void MarkdownToLayout::OnEnter() {
    const cmark_node_type type = cmark_node_get_type(m_node);
    switch (type) {
        case CMARK_NODE_LIST:
            BeginList(cmark_node_get_list_type(m_node) == CMARK_ORDERED_LIST);
            return;
        case CMARK_NODE_ITEM:
            BeginListItem();
            return;
        case CMARK_NODE_PARAGRAPH:
            // BeginListItem has already opened a paragraph, which the item's first Markdown
            // paragraph fills. For "- a", a blank line and an indented "b", the exit after "a"
            // closes it, so "b" starts a new one.
            if (!IsParagraphOpen()) {
                BeginParagraph(BaseParagraphStyle());
            }
            return;
        case CMARK_NODE_HEADING:
            BeginParagraph(ResolveHeadingStyle(cmark_node_get_heading_level(m_node)));
            return;
        case CMARK_NODE_EMPH:
            CurrentTextStyle().SetItalic(true);
            return;
        case CMARK_NODE_STRONG:
            CurrentTextStyle().SetBold(true);
            return;
        case CMARK_NODE_LINK:
            // Set before the link's text arrives, because TextLiteral chooses between link run and
            // plain run by this target.
            SetLinkTarget(StringRef(cmark_node_get_url(m_node)));
            CurrentTextStyle().SetColor(0xFF0000FFu, false);
            return;
        default:
            break;
    }
    if (IsStrikethrough(m_node)) {
        CurrentTextStyle().SetStrikethrough(true);
        return;
    }
    Unsupported();
}

void MarkdownToLayout::OnExit() {
    const cmark_node_type type = cmark_node_get_type(m_node);
    switch (type) {
        case CMARK_NODE_LIST:
            EndList();
            return;
        case CMARK_NODE_ITEM:
        // An empty item has no paragraph node, so its own exit must close what BeginListItem
        // opened; otherwise the next paragraph's text would run on in the item.
        case CMARK_NODE_PARAGRAPH:
            SetParagraphOpen(false);
            return;
        case CMARK_NODE_HEADING:
            EndHeading();
            return;
        case CMARK_NODE_EMPH:
            CurrentTextStyle().SetItalic(false);
            return;
        case CMARK_NODE_STRONG:
            CurrentTextStyle().SetBold(false);
            return;
        case CMARK_NODE_LINK: {
            ClearLinkTarget();
            const Layout::iParagraphStyle* base = BaseParagraphStyle().Resolve();
            if (base != nullptr) {
                const Layout::ColorValue color = base->GetColor();
                CurrentTextStyle().SetColor(color.m_color, color.m_auto);
            }
            return;
        }
        default:
            break;
    }
    // Other kinds pass silently: OnEnter has already refused the unsupported ones, and the root's
    // exit ends up here.
    if (IsStrikethrough(m_node)) {
        CurrentTextStyle().SetStrikethrough(false);
    }
}

void MarkdownToLayout::TextLiteral(StringRef text) {
    // Inline HTML can close the paragraph midway: in "a<hr/>b" the rule leaves none open, so "b"
    // needs a new one.
    if (!IsParagraphOpen()) {
        BeginParagraph(BaseParagraphStyle());
    }
    if (!LinkTarget().empty()) {
        AppendLinkText(text, LinkTarget());
    } else {
        AppendText(text);
    }
}

void MarkdownToLayout::HtmlInline(StringRef text) {
    // The tokenizer lives for one piece of HTML, but open tags stay on this object's element
    // stack. In "<b>x</b>" the two tags come in separate calls with the text leaf between them,
    // and the second matches the first there.
    HTMLTokenizer tokenizer(*this, text, false, false);
    while (!tokenizer.AtEnd()) {
        tokenizer.ParseNextToken();
    }
}

}  // namespace Template
}  // namespace qel
