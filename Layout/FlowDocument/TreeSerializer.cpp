/*
 * Writes a tree of nodes in which equal nodes are stored once and referred to by name. BeginNode
 * sends the values that follow to a recording for its level, and EndNode looks for an earlier node
 * of the type with the same bytes, keeps the recording if there is none, and writes the identifier
 * to the parent. The current level decides where values go, so begin and end calls must pair up,
 * and WriteResources belongs after the last EndNode.
 */
#include "Layout/FlowDocument/TreeSerializer.h"

#include <utility>

#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/PropertyName.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/TreeSerializer";

std::string IdentifierOf(const std::string& type, std::size_t number) {
    return type + std::to_string(number);
}

}  // namespace

TreeSerializer::TreeSerializer(KeyValueSerializerBase& output) : m_output(output) {
    SetImpl(&m_output);
}

iTreeSerializer& TreeSerializer::BeginNode(StringRef type, StringRef key) {
    const std::uint32_t level = static_cast<std::uint32_t>(m_level + 1);
    if (level == m_recordings.GetCount()) {
        m_recordings.EmplaceBack(std::make_unique<BinaryKeyValueSerializer>());
    } else {
        // A recording left from an earlier node at this level is emptied; otherwise its values
        // would become part of the new node's content.
        m_recordings[level]->Reset();
    }
    if (level == m_open_nodes.GetCount()) {
        m_open_nodes.EmplaceBack();
    }
    m_open_nodes[level].m_key = key.ToString();
    m_open_nodes[level].m_type = type.ToString();
    m_level = static_cast<std::int32_t>(level);
    SetImpl(m_recordings[level].get());
    return *this;
}

iTreeSerializer& TreeSerializer::BeginPropertyNode(StringRef type, std::uint16_t id) {
    return BeginNode(type, PropertyName(id));
}

iTreeSerializer& TreeSerializer::EndNode() {
    if (m_level < 0) {
        RaiseLayoutAssert("m_level >= 0", 121, kFile, "EndNode");
    }
    const std::uint32_t level = static_cast<std::uint32_t>(m_level);
    const OpenNode& node = m_open_nodes[level];
    BinaryKeyValueSerializer& recording = *m_recordings[level];
    std::multimap<Digest, std::uint32_t>& numbers = m_numbers[node.m_type];
    std::vector<std::uint32_t>& positions = m_resources_by_type[node.m_type];
    const Digest digest = recording.GetDigest();
    // Numbers start at 1, so 0 means that no equal node was found.
    std::uint32_t number = 0;
    // Equal digests are confirmed on the bytes, so different contents never share a resource.
    const auto candidates = numbers.equal_range(digest);
    for (auto candidate = candidates.first; candidate != candidates.second; ++candidate) {
        // The number leads to the recording in two steps: number 2 of a type is positions[1],
        // which holds an index into m_resources shared by all types.
        if (m_resources[positions[candidate->second - 1]]->GetBuffer() == recording.GetBuffer()) {
            number = candidate->second;
            break;
        }
    }
    if (number == 0) {
        // Everything that can fail comes before the recording moves to the resources.
        positions.reserve(positions.size() + 1);
        m_resources.Reserve(m_resources.GetCount() + 1);
        std::unique_ptr<BinaryKeyValueSerializer> fresh =
            std::make_unique<BinaryKeyValueSerializer>();
        number = static_cast<std::uint32_t>(positions.size() + 1);
        numbers.emplace(digest, number);
        positions.push_back(m_resources.GetCount());
        m_resources.EmplaceBack(std::move(m_recordings[level]));
        // The slot gets a new recording because BeginNode calls Reset on it without testing for
        // null.
        m_recordings[level] = std::move(fresh);
    }
    --m_level;
    // The target has to change before the identifier is written, or it would land in the closed
    // node's recording instead of its parent's.
    SetImpl(m_level < 0 ? &m_output : m_recordings[static_cast<std::uint32_t>(m_level)].get());
    PutString(node.m_key, IdentifierOf(node.m_type, number));
    return *this;
}

iTreeSerializer& TreeSerializer::WriteResources() {
    if (m_resources.IsEmpty()) {
        return *this;
    }
    m_output.BeginObject("Resources");
    for (const auto& type_and_positions : m_resources_by_type) {
        std::size_t number = 0;
        for (const std::uint32_t position : type_and_positions.second) {
            // Counting from 1 in creation order repeats the numbers that EndNode gave out, so each
            // name matches the references already written.
            m_output.BeginObject(IdentifierOf(type_and_positions.first, ++number));
            m_resources[position]->Replay(m_output);
            m_output.EndObject();
        }
    }
    m_output.EndObject();
    return *this;
}

void SerializeAsTree(StringRef type, KeyValueSerializerBase& output,
                     const std::function<void(iTreeSerializer&, std::uint8_t)>& write_element) {
    TreeSerializer tree(output);
    tree.PutString("Type", type);
    tree.BeginArray("Children");
    // The callback must close every node it opens; with one still open, EndArray would go to that
    // node's recording and not to the output.
    write_element(tree, 0);
    tree.EndArray();
    tree.WriteResources();
}

}  // namespace Layout
}  // namespace qel
