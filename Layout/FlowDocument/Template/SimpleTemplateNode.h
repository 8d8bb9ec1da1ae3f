// The template node: a node inside a paragraph that marks one substitution point of a document
// template. Filling it with a value (a WorkerVar) replaces its placeholder run by text, lines,
// HTML or Markdown markup, an image or a QR code. Errors raise Layout::TemplateException
// ("Template error: ...").
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/WorkerVar.h"
#include "Layout/FlowDocument/Model/ContentNode.h"
#include "Layout/FlowDocument/RunInfoSink.h"

namespace qel {
namespace Layout {

class SimpleFlowDocument;

// What yields the template-box names of the content a node produces.
class iTemplateNameProvider {
public:
    virtual ~iTemplateNameProvider() = default;
    virtual std::vector<std::string> GetNames() const = 0;
};

struct TemplateInfo {
    std::uint32_t m_kind = 0;  // 1 for nodes made by table rows
    std::string m_tag;         // the template key
    std::shared_ptr<const iTemplateNameProvider> m_names;
};

// The record a fill hands to the node: the document, the sink of parse warnings (may be none) and
// the path of content elements from the root down to the node, the node last.
struct TemplateFillContext {
    SimpleFlowDocument* m_document = nullptr;
    RunInfoSink* m_diagnostics = nullptr;
    std::vector<iContentElement*> m_path;
};

// The fill path of an element: the elements from the root down to it, the element last.
std::vector<iContentElement*> FillPathTo(iContentElement& element);

// Moves the path one step in document order: into the last entry's first child, else to the
// next sibling of the nearest entry that has one. False, with the path unchanged, when that step
// would reach `stop`, leave the root, or leave the children of `boundary`.
bool AdvanceFillPath(std::vector<iContentElement*>& path, const iContentElement* stop,
                     const iContentElement* boundary);

class SimpleTemplateNode final : public iContentNode {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kSimpleTemplateNode;
    static constexpr std::uint16_t kTemplateRemoved = 0x0400;
    static constexpr std::uint16_t kTemplateInserted = 0x0800;

    SimpleTemplateNode(iContentNodeBase& parent, const TemplateInfo& info,
                       const StyleHandle& style);

    // Makes a node in `parent` at the position.
    static SimpleTemplateNode* Create(iContentNode& parent, const TemplateInfo& info,
                                      const StyleHandle& style, ChildPosition position);

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    bool IsLeaf() const override { return false; }

    // A dictionary with "table_cells", "insert_rows", "markdown" or "html" is handled here;
    // anything else goes to FillFromDirective. The table directives fill the table of the
    // nearest table cell on the context's path; after inserted rows the path stands on the last
    // element before the row that followed the template row (or on the table's last element).
    void Fill(const WorkerVar& value, TemplateFillContext& context);
    // Text, lines of text, images and QR codes.
    void FillFromDirective(const WorkerVar& value, TemplateFillContext& context);

    const TemplateInfo& GetTemplateInfo() const { return m_info; }
    StyleHandle GetTemplateTextStyle() const { return m_text_style; }
    const SimpleTemplateNode* GetSourceNode() const { return m_source; }
    std::uintptr_t GetExtraValue() const { return m_extra; }
    void SetExtraValue(std::uintptr_t value) { m_extra = value; }
    // The names of the provider joined with ","; empty without provider.
    std::string JoinNameList() const;

    // The children in the node's place, the last of them running on into the node's next
    // sibling; a null element when the node is hidden or empty.
    iMutableElement* AsMutable(iMutableElement* previous, PlacementContext* context) override;
    // "Tag" when the tag is not empty, then the node's properties.
    void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const override;
    iContentElement* CloneInto(iContentNode& target, std::uint32_t options,
                               ChildPosition position) const override;
    const iTextStyle* GetTextStyle() const override;

private:
    void ProcessText(const WorkerVar& value);
    void ProcessImage(const WorkerVar& dict, TemplateFillContext& context);
    double ReadImageWidthHeight(const WorkerVar& dict, const char* key,
                                TemplateFillContext& context);
    void ProcessImageUrl(const WorkerVar& value, class SimpleImage& image,
                         TemplateFillContext& context);
    void ProcessQrCode(const WorkerVar& value, const WorkerVar& dict, class SimpleBox& box,
                       class SimpleImage& image);
    std::int32_t ReadEccLevel(const WorkerVar& value);

    StyleHandle m_text_style;
    TemplateInfo m_info;
    const SimpleTemplateNode* m_source = nullptr;
    std::uintptr_t m_extra = 0;
};

}  // namespace Layout
}  // namespace qel
