// The serialisers of the layout tree: key/value serialisers that also open and close nodes
// (named, typed sub-objects such as border sets, styles and section descriptions), and the tree
// serialiser that writes each distinct node once, as a resource.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/BinaryKeyValueSerializer.h"
#include "Common/FlexVector.h"
#include "Common/KeyValueSerializerWithImpl.h"
#include "Common/StringRef.h"

namespace qel {
namespace Layout {

// A key/value serializer of the layout tree. Property values go through the integer-key writers
// (the property id is the key) to the underlying serializer; nodes are opened and closed in
// nested pairs, and what a node becomes is the implementation's choice. Every operation returns
// the serializer.
class iTreeSerializer : public KeyValueSerializerWithImpl {
public:
    // Opens a node of the type under the key.
    virtual iTreeSerializer& BeginNode(StringRef type, StringRef key) = 0;
    // Opens a node of the type under the property id (its PropertyName, or the id itself where
    // the implementation keeps integer keys).
    virtual iTreeSerializer& BeginPropertyNode(StringRef type, std::uint16_t id) = 0;
    // Closes the innermost open node; raises Layout::LayoutAssertException "m_level >= 0" when no
    // node is open.
    virtual iTreeSerializer& EndNode() = 0;
    // Writes what the implementation kept for the end.
    virtual iTreeSerializer& WriteResources() = 0;
};

// Writes each node once per distinct content: a node's values are recorded apart, nodes of one
// type with the same recorded bytes become one resource, the parent gets the resource's
// identifier (the type and its number, "Borders1") as a string under the node's key, and
// WriteResources writes the resources under "Resources", types in byte order and each type's
// resources in the order they were made. A node's own nodes are closed, and their identifiers
// recorded, before its bytes are compared, so a parent's content covers its children's
// identifiers. Values written while no node is open go straight to the output.
class TreeSerializer final : public iTreeSerializer {
public:
    // The caller keeps the output alive while this serializer lives, and finishes it.
    explicit TreeSerializer(KeyValueSerializerBase& output);
    TreeSerializer(const TreeSerializer&) = delete;
    TreeSerializer& operator=(const TreeSerializer&) = delete;

    iTreeSerializer& BeginNode(StringRef type, StringRef key) override;
    // BeginNode under PropertyName(id); an id without name gives the empty key.
    iTreeSerializer& BeginPropertyNode(StringRef type, std::uint16_t id) override;
    iTreeSerializer& EndNode() override;
    // Nothing when no node was ever closed; otherwise an object "Resources" on the output holding
    // one object per resource, named by its identifier, into which the resource's recording is
    // replayed.
    iTreeSerializer& WriteResources() override;

private:
    using Digest = std::array<std::uint32_t, 4>;

    // The node open at one level.
    struct OpenNode {
        std::string m_key;
        std::string m_type;
    };

    KeyValueSerializerBase& m_output;
    // The open node's level, -1 when none is open.
    std::int32_t m_level = -1;
    // The recording of each level, kept for the next node at that level.
    FlexVector<std::unique_ptr<BinaryKeyValueSerializer>> m_recordings;
    FlexVector<OpenNode> m_open_nodes;
    // The recordings of the distinct nodes, in the order they were made.
    FlexVector<std::unique_ptr<BinaryKeyValueSerializer>> m_resources;
    // Per type, the resource number (from 1) of each distinct content by its digest.
    std::map<std::string, std::multimap<Digest, std::uint32_t>> m_numbers;
    // Per type, the positions in m_resources of its resources, in creation order.
    std::map<std::string, std::vector<std::uint32_t>> m_resources_by_type;
};

// Writes an element as a tree over `output`: "Type" (the string `type`), an array "Children"
// into which `write_element` writes the element as a child element is written (given option
// byte 0), and the resources of its nodes.
void SerializeAsTree(StringRef type, KeyValueSerializerBase& output,
                     const std::function<void(iTreeSerializer&, std::uint8_t)>& write_element);

}  // namespace Layout
}  // namespace qel
