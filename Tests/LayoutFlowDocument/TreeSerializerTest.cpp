// The layout tree serialisers: equal nodes become one resource and the parents their
// identifiers, the resources come out by type in byte order, the inlining serialiser nests the
// nodes in place and the hashing one reduces equal contents to one hash.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Common/HashingSerializer.h"
#include "Common/JsonSerializer.h"
#include "Layout/FlowDocument/InliningTreeSerializer.h"
#include "Layout/FlowDocument/PropertyName.h"
#include "Layout/FlowDocument/TreeSerializer.h"
#include "Tests/Common/SerializerCallLog.h"
#include "Tests/LayoutFlowDocument/StreamFixtures.h"

namespace qel {
namespace Layout {
namespace {

using Testing::CallLog;

// A paragraph as its writer puts it into a "Children" array: an anonymous object with its type
// under key 1 and its border set as a node.
void WriteParagraph(iTreeSerializer& tree, std::int32_t border_width) {
    tree.BeginObject(StringRef());
    tree.PutInt32At(1, 14);
    // The first argument is the node's type, from which its identifier is built, such as
    // "Borders1". The second is the property id, which decides the key in the parent. The two
    // agree here only because the name of id 81 is also "Borders".
    tree.BeginPropertyNode("Borders", 81);
    tree.PutInt32At(102, border_width);
    // Ending the node is what settles its content, so the width has to be written before this and
    // the paragraph closed after it.
    tree.EndNode();
    tree.EndObject();
}

// A group of paragraphs with the given border widths, written as a child element.
void WriteGroup(iTreeSerializer& tree, const std::vector<std::int32_t>& widths) {
    tree.BeginObject(StringRef());
    tree.PutInt32At(1, 8);
    tree.BeginArrayAt(5);
    for (const std::int32_t width : widths) {
        WriteParagraph(tree, width);
    }
    tree.EndArray();
    tree.EndObject();
}

std::string TreeJson(const std::function<void(iTreeSerializer&, std::uint8_t)>& writer) {
    JsonSerializer json(false, false, true);
    // Writes the outer object with its type and the "Children" array around the writer's output,
    // and then the resources. The text is therefore read only after this returns.
    SerializeAsTree("Document", json, writer);
    return json.GetText().ToString();
}

TEST(TreeSerializer, EqualNodesShareOneResourceAndDifferentOnesGetTheNextNumber) {
    const std::string text = TreeJson([](iTreeSerializer& tree, std::uint8_t options) {
        EXPECT_EQ(options, 0);
        // The first two borders have equal content and both become "Borders1"; the third, with 80,
        // gets the next number. Plain properties keep their numeric keys, such as "1" and "5".
        WriteGroup(tree, {40, 40, 80});
    });
    EXPECT_EQ(text, R"({"Type":"Document","Children":[{"1":8,"5":[)"
                    R"({"1":14,"Borders":"Borders1"},{"1":14,"Borders":"Borders1"},)"
                    R"({"1":14,"Borders":"Borders2"}]}],)"
                    R"("Resources":{"Borders1":{"102":40},"Borders2":{"102":80}}})");
}

TEST(TreeSerializer, ResourcesComeByTypeInByteOrderAndInCreationOrderWithinAType) {
    const std::string text = TreeJson([](iTreeSerializer& tree, std::uint8_t) {
        tree.BeginObject(StringRef());
        // "Border" sorts before "Borders", though it is created second. Within "Borders" the
        // numbers follow creation, so "b" is 1 and "a" is 2, and the keys have no part in the
        // order. Each type counts from 1.
        const char* const nodes[][2] = {{"Borders", "b"}, {"Border", "c"}, {"Borders", "a"}};
        for (const auto& node : nodes) {
            tree.BeginNode(node[0], node[1]);
            tree.PutString("v", node[1]);
            tree.EndNode();
        }
        tree.EndObject();
    });
    EXPECT_EQ(text,
              R"({"Type":"Document","Children":[{"b":"Borders1","c":"Border1","a":"Borders2"}],)"
              R"("Resources":{"Border1":{"v":"c"},"Borders1":{"v":"b"},"Borders2":{"v":"a"}}})");
}

TEST(TreeSerializer, WritesNoResourcesWithoutNodes) {
    EXPECT_EQ(TreeJson([](iTreeSerializer& tree, std::uint8_t) {
                  tree.BeginObject(StringRef());
                  tree.PutInt32At(1, 7);
                  tree.EndObject();
              }),
              R"({"Type":"Document","Children":[{"1":7}]})");
}

// A style holding a border node: the style's content is the border's identifier, so styles
// with equal borders are one resource and a different border makes a different style.
TEST(TreeSerializer, NestedNodesAreMergedBeforeTheirParent) {
    const std::string text = TreeJson([](iTreeSerializer& tree, std::uint8_t) {
        tree.BeginObject(StringRef());
        const struct {
            const char* key;
            std::int32_t width;
        } styles[] = {{"a", 10}, {"b", 10}, {"c", 20}};
        for (const auto& style : styles) {
            tree.BeginNode("Style", style.key);
            tree.PutBoolAt(22, true);
            tree.BeginPropertyNode("Border", 50);
            tree.PutInt32At(102, style.width);
            // Closes the border first. Its identifier then stands in the style as "TextBorder",
            // the name of id 50, and is part of what is compared when the style closes: widths 10,
            // 10 and 20 give Style1, Style1 and Style2.
            tree.EndNode();
            tree.EndNode();
        }
        tree.EndObject();
    });
    EXPECT_EQ(text, R"({"Type":"Document","Children":[{"a":"Style1","b":"Style1","c":"Style2"}],)"
                    R"("Resources":{"Border1":{"102":10},"Border2":{"102":20},)"
                    R"("Style1":{"22":true,"TextBorder":"Border1"},)"
                    R"("Style2":{"22":true,"TextBorder":"Border2"}}})");
}

TEST(TreeSerializer, NodesUnderPropertyIdsAreKeyedByTheirNames) {
    CallLog log;
    TreeSerializer tree(log);
    tree.BeginPropertyNode("Borders", 81).EndNode();
    // Id 181 has no name, so the identifier is written under an empty key, while the type still
    // gives the resource its name.
    tree.BeginPropertyNode("Unnamed", 181);
    tree.PutInt32At(11, 1);
    tree.EndNode();
    tree.BeginNode("Style", "s").EndNode();
    // Until this call the log holds just the three identifiers; the contents are kept back. They
    // come out by type, so "Style" precedes "Unnamed" although it was created later. Empty nodes
    // get an entry too.
    tree.WriteResources();
    EXPECT_EQ(log.Calls(),
              (std::vector<std::string>{
                  "PutString[Borders]Borders1", "PutString[]Unnamed1", "PutString[s]Style1",
                  "BeginObject[Resources]", "BeginObject[Borders1]", "EndObject[]",
                  "BeginObject[Style1]", "EndObject[]", "BeginObject[Unnamed1]", "PutInt32At[#11]1",
                  "EndObject[]", "EndObject[]"}));
}

TEST(PropertyName, NamesTheIdsOfTheTable) {
    // Ids without a name give an empty text, both in a gap such as 2 or 181 and past the last
    // named one, where 199 has a name and 200 has none. The largest 16-bit value shows that the
    // lookup is bounded.
    const struct {
        std::uint16_t id;
        const char* name;
    } cases[] = {{0, "INVALID"},  {1, "Type"}, {2, ""},         {5, "Children"},
                 {81, "Borders"}, {181, ""},   {186, "Margin"}, {199, "PreAndPostSerialized"},
                 {200, ""},       {65535, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(PropertyName(c.id).ToString(), c.name) << c.id;
    }
}

TEST(TreeSerializer, EndNodeWithoutOpenNodeRaises) {
    CallLog log;
    TreeSerializer tree(log);
    InliningTreeSerializer inlining;
    // Shares the log with the tree serializer, which is why the final check sees the calls of
    // both.
    inlining.SetImpl(&log);
    HashingTreeSerializer hashing;
    const struct {
        iTreeSerializer* tree;
        const char* file;
        std::int32_t line;
    } cases[] = {{&tree, "TreeSerializer", 121},
                 {&inlining, "InliningTreeSerializer", 38},
                 {&hashing, "InliningTreeSerializer", 38}};
    for (const auto& c : cases) {
        // A balanced pair first, so the check is seen to hold after a node was opened and closed,
        // not just on a fresh serializer. The second EndNode is the one that fails.
        c.tree->BeginNode("Style", "s").EndNode();
        const FailedCheck failed = CaughtCheck([&] { c.tree->EndNode(); });
        EXPECT_EQ(failed.message, "m_level >= 0") << c.file;
        EXPECT_EQ(failed.condition, "(m_level >= 0)");
        EXPECT_EQ(failed.file, c.file);
        EXPECT_EQ(failed.function, "EndNode");
        EXPECT_EQ(failed.line, c.line);
    }
    // The failed calls wrote nothing: the tree serializer's output holds the one identifier.
    EXPECT_EQ(log.Calls(),
              (std::vector<std::string>{"PutString[s]Style1", "BeginObject[s]", "EndObject[]"}));
}

TEST(InliningTreeSerializer, NestsEachNodeInPlace) {
    JsonSerializer json(false, false, true);
    InliningTreeSerializer tree;
    tree.SetImpl(&json);
    tree.BeginArray("Children");
    WriteGroup(tree, {40, 40});
    tree.EndArray();
    tree.BeginNode("Style", "s");
    tree.PutInt32At(22, 1);
    tree.EndNode();
    // Has no effect on the output here, because the nodes were already written where they occur.
    // Their keys are the property id, "81", or the given key, "s"; the type names do not appear.
    tree.WriteResources();
    EXPECT_EQ(json.GetText().ToString(),
              R"({"Children":[{"1":8,"5":[{"1":14,"81":{"102":40}},{"1":14,"81":{"102":40}}]}],)"
              R"("s":{"22":1}})");
}

TEST(HashingTreeSerializer, HashesTheValuesWritten) {
    const auto hash_of = [](const char* family, double size, StringRef node_key) {
        // A new serializer for each call, so that hashes can be compared without anything left
        // from the call before.
        HashingTreeSerializer tree;
        tree.PutStringAt(28, family);
        tree.BeginNode("Border", node_key);
        tree.PutDoubleAt(34, size);
        tree.EndNode();
        return tree.GetHash();
    };
    const std::uint32_t style = hash_of("Arial", 12, "a");
    EXPECT_EQ(hash_of("Arial", 12, "a"), style);
    EXPECT_NE(hash_of("Arial", 13, "a"), style);
    EXPECT_NE(hash_of("Times", 12, "a"), style);
    // Values only: neither keys nor the nesting count.
    EXPECT_EQ(hash_of("Arial", 12, "other"), style);
    // Feeding the two values straight in, without ids or a node, gives the same hash. So the ids
    // 28 and 34 do not count either, and opening or closing a node adds nothing.
    HashingSerializer values(true);
    values.PutString(StringRef(), "Arial");
    values.PutDouble(StringRef(), 12);
    EXPECT_EQ(values.GetHash(), style);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
