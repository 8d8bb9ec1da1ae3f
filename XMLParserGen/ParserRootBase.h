// The document of the XML binding: it owns the tree of branches and their memory, the namespaces
// met in the document and the Expat driver that fills the tree, and writes the tree back as XML.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Common/SlabAllocator.h"
#include "Common/StringRef.h"
#include "Filters/Filter.h"
#include "Filters/FilterWriter.h"
#include "XMLParserGen/ParserBranch.h"
#include "XMLParserGen/XMLCallbackParser.h"

namespace qel {
namespace XML {

// The memory of a tree: the node allocator and the per-level child arrays (array L holds the
// children of the branches of level L).
class ParserStorage {
protected:
    explicit ParserStorage(std::uint32_t slab_size) : m_nodes(slab_size) {}

    SlabAllocator m_nodes;
    std::vector<std::vector<ParserBranchBase*>> m_levels;
};

// Trees of any depth are safe: teardown goes level by level and writing keeps its own stack, so
// neither recurses over the nesting.
class ParserRootBase : public ParserStorage, public XMLCallbackParser {
public:
    // Takes the input filter over (or none); string storage none: a new one with 4096-byte
    // slabs. The document branch comes from the schema's factory at index 4.
    ParserRootBase(std::unique_ptr<Filters::Filter> input, const SchemaDescription& schema,
                   std::shared_ptr<SlabAllocator> strings, std::uint32_t slab_size);
    ~ParserRootBase() override;

    // Parses the filter's XML under the branch on top of the branch stack (the document branch,
    // or the element AppendChild made last); a complete parse leaves the stack as it was.
    // Raises as ParseImpl does.
    bool Parse(std::unique_ptr<Filters::Filter> input);
    // Writes the declaration and the first element of level 0 (nothing without one), with
    // namespace D as the default namespace; flushes the writer.
    void WriteDocument(Filters::FilterWriter& writer, std::uint8_t default_namespace) const;

    ParserBranchBase& GetDocumentBranch() const { return *m_document; }
    const SchemaDescription& GetSchema() const { return *m_schema; }

    // The namespace under which an element its parent's model does not list is looked up again;
    // 0 for none.
    virtual std::uint8_t SubstituteNamespace(const ParserBranchBase& parent,
                                             std::uint16_t element_id,
                                             std::uint8_t namespace_index);

    // Services for branches.
    ParserBranchBase* CreateChildNode(ParserBranchBase& parent, std::uint16_t type_id,
                                      std::uint32_t position, StringRef name,
                                      StringRef namespace_uri);
    // The bytes copied into the string storage, terminated; empty gives empty.
    StringRef CopyString(StringRef text);
    void* AllocateNode(std::uint32_t size) { return m_nodes.Allocate(size); }
    // 0 for an empty URI, the schema's index when it knows the URI, else 1.
    std::uint8_t NamespaceIndex(StringRef uri) const;
    // The schema's index, else the index of a declared namespace with that URI, else 0.
    std::int32_t FindNamespace(StringRef uri) const;
    // The first schema namespace with that prefix, else the declared one, else 0.
    std::int32_t FindNamespaceByPrefix(StringRef prefix) const;
    NamespaceRecord GetNamespace(std::int32_t index) const;
    std::int32_t GetNamespaceCount() const;

    void PushBranch(ParserBranchBase& branch) { m_stack.push_back(&branch); }
    void PopBranch();
    ParserBranchBase* TopBranch() const { return m_stack.empty() ? nullptr : m_stack.back(); }
    std::uint32_t BranchDepth() const { return static_cast<std::uint32_t>(m_stack.size()); }
    bool IsTopBranch(const ParserBranchBase& branch) const { return TopBranch() == &branch; }
    // Pops branches, or pushes the last branch of level array (depth - 1) for each missing
    // entry, until the stack holds `depth` entries, as it would inside an open element at that
    // depth; stops early at an empty level array. Nothing changes while a document is read.
    void AlignBranchStack(std::uint32_t depth);
    const std::vector<ParserBranchBase*>* GetLevel(std::int32_t level) const;

    // Driver events.
    void StartElement(StringRef namespace_uri, StringRef local_name,
                      const std::vector<InputAttribute>& attributes) override;
    void EndElement(StringRef qualified_name) override;
    void CharacterData(StringRef text) override;
    void DeclareNamespace(StringRef uri, StringRef prefix) override;

private:
    ParserBranchBase* CreateNode(std::uint16_t type_id, StringRef name, StringRef namespace_uri);
    void DestroyNode(ParserBranchBase& branch);
    void FlushText(StringRef namespace_uri, bool at_end);

    const SchemaDescription* m_schema;
    std::shared_ptr<SlabAllocator> m_strings;
    std::vector<ParserBranchBase*> m_stack;
    std::string m_pending_text;
    std::vector<NamespaceRecord> m_declared;
    std::unordered_map<std::string, std::uint32_t> m_uri_map;
    std::unordered_map<std::string, std::uint32_t> m_prefix_map;
    ParserBranchBase* m_document = nullptr;
};

}  // namespace XML
}  // namespace qel
