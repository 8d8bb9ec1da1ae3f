// What qpdf --json=2 reads of a written file: its objects, and its structure tree as a tree of
// element types and marked-content kids, for the flow output's tests.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Common/JsonDocument.h"
#include "Tests/Common/RunCommand.h"

namespace qel {
namespace PDF {

// A structure element as the file holds it: its type and kids, or a marked-content kid (no type)
// with its id and the number of its page.
struct StructNode {
    std::string m_type;
    std::vector<StructNode> m_kids;
    int m_mcid = -1;
    int m_page = 0;

    // The elements of the type in the subtree, in document order.
    void Collect(const std::string& type, std::vector<const StructNode*>& found) const {
        if (m_type == type) {
            found.push_back(this);
        }
        for (const StructNode& kid : m_kids) {
            kid.Collect(type, found);
        }
    }
    std::vector<const StructNode*> All(const std::string& type) const {
        std::vector<const StructNode*> found;
        Collect(type, found);
        return found;
    }
    // The pages of the marked content in the subtree, in document order.
    void ContentPages(std::vector<int>& pages) const {
        if (m_type.empty()) {
            pages.push_back(m_page);
        }
        for (const StructNode& kid : m_kids) {
            kid.ContentPages(pages);
        }
    }
    // The kids in order: "mcid" for marked content, else the type.
    std::vector<std::string> KidKinds() const {
        std::vector<std::string> kinds;
        for (const StructNode& kid : m_kids) {
            kinds.push_back(kid.m_type.empty() ? "mcid" : kid.m_type);
        }
        return kinds;
    }
};

// The objects of a file as qpdf --json=2 writes them.
class QpdfObjects {
public:
    explicit QpdfObjects(const std::string& pdf) {
        EXPECT_EQ(0, Testing::RunCommand("qpdf --json=2 " + pdf, m_text)) << m_text;
        Read();
    }
    // The objects of JSON that qpdf --json=2 wrote.
    struct FromJson {};
    QpdfObjects(FromJson, std::string json) : m_text(std::move(json)) { Read(); }
    QpdfObjects(const QpdfObjects&) = delete;
    QpdfObjects& operator=(const QpdfObjects&) = delete;

private:
    void Read() {
        m_json.Parse(StringRef(m_text));
        EXPECT_FALSE(m_json.HasParseError()) << m_text;
        JsonValue value;
        if (m_json.GetValue("qpdf", value) == kJsonArray &&
            JsonDocument(value.node).GetValue(1, value) == kJsonObject) {
            m_objects = value.node;
        }
    }

public:
    // The value of the object that `ref` ("12 0 R") names, or none.
    const JsonNode* Object(StringRef ref) const {
        JsonValue value;
        if (JsonDocument(m_objects).GetValue(StringRef("obj:" + ref.ToString()), value) !=
                kJsonObject ||
            JsonDocument(value.node).GetValue("value", value) == kJsonNull) {
            return nullptr;
        }
        return value.node;
    }
    // The value of a dictionary's entry, through a reference when it is one; none when absent.
    const JsonNode* Entry(const JsonNode* dict, const char* key, JsonValue& out) const {
        const JsonValueKind kind = JsonDocument(dict).GetValue(key, out);
        if (kind == kJsonString && out.string.EndsWith(" R")) {
            return Object(out.string);
        }
        return kind == kJsonObject || kind == kJsonArray ? out.node : nullptr;
    }
    // The reference text of a dictionary's entry, empty when it is no reference.
    static std::string Reference(const JsonNode* dict, const char* key) {
        JsonValue value;
        if (JsonDocument(dict).GetValue(key, value) == kJsonString && value.string.EndsWith(" R")) {
            return value.string.ToString();
        }
        return std::string();
    }

    // The document catalog; none when the file has none.
    const JsonNode* Catalog() const {
        JsonValue value;
        JsonDocument(m_objects).GetValue("trailer", value);
        const JsonNode* trailer =
            JsonDocument(value.node).GetValue("value", value) == kJsonObject ? value.node : nullptr;
        return Entry(trailer, "/Root", value);
    }
    // The references of the pages in order.
    std::vector<std::string> PageRefs() const {
        JsonValue value;
        CollectPages(Entry(Catalog(), "/Pages", value), 0);
        std::vector<std::string> refs(m_pages.size());
        for (const auto& page : m_pages) {
            refs[static_cast<std::size_t>(page.second - 1)] = page.first;
        }
        return refs;
    }
    // The number (from 1) of the page that `ref` names; 0 when it names none.
    int PageNumber(const std::string& ref) const {
        PageRefs();
        const auto found = m_pages.find(ref);
        return found != m_pages.end() ? found->second : 0;
    }
    // The references of the objects whose dictionary has `key` with the value `value` (a name
    // "/Link", say), in the order of their object numbers as qpdf lists them.
    std::vector<std::string> RefsWith(const char* key, const char* value) const {
        std::vector<std::string> refs;
        for (const StringRef& name : JsonDocument(m_objects).GetMemberNames()) {
            if (!name.StartsWith("obj:")) {
                continue;
            }
            JsonValue found;
            if (JsonDocument(Object(name.Substr(4))).GetValue(key, found) == kJsonString &&
                found.string == value) {
                refs.push_back(name.Substr(4).ToString());
            }
        }
        return refs;
    }
    // The value under the number of a number tree (its "Nums", through its "Kids"), as the
    // reference text it is; empty when the tree has no such number.
    std::string NumberTreeValue(const JsonNode* tree, double number, int depth = 0) const {
        JsonValue value;
        const JsonNode* nums = Entry(tree, "/Nums", value);
        for (std::uint32_t i = 0; i + 1 < JsonDocument(nums).GetSize(); i += 2) {
            JsonValue key;
            JsonValue entry;
            if (JsonDocument(nums).GetValue(static_cast<std::int32_t>(i), key) == kJsonNumber &&
                key.number == number &&
                JsonDocument(nums).GetValue(static_cast<std::int32_t>(i + 1), entry) ==
                    kJsonString) {
                return entry.string.ToString();
            }
        }
        const JsonNode* kids = Entry(tree, "/Kids", value);
        for (std::uint32_t i = 0; depth < 16 && i < JsonDocument(kids).GetSize(); ++i) {
            JsonValue kid;
            if (JsonDocument(kids).GetValue(static_cast<std::int32_t>(i), kid) == kJsonString) {
                const std::string found = NumberTreeValue(Object(kid.string), number, depth + 1);
                if (!found.empty()) {
                    return found;
                }
            }
        }
        return std::string();
    }

    // The items of the outline, at every level.
    int OutlineItems() const {
        JsonValue value;
        const JsonNode* outlines = Entry(Catalog(), "/Outlines", value);
        return outlines != nullptr ? CountItems(outlines, 0) : 0;
    }

    // The structure tree under the root's first kid, the pages numbered from 1.
    StructNode StructTree() const {
        JsonValue value;
        const JsonNode* catalog = Catalog();
        CollectPages(Entry(catalog, "/Pages", value), 0);
        const JsonNode* root = Entry(catalog, "/StructTreeRoot", value);
        StructNode tree;
        JsonValue kids;
        const JsonValueKind kind = JsonDocument(root).GetValue("/K", kids);
        const std::string first =
            kind == kJsonArray && JsonDocument(kids.node).GetValue(0, value) == kJsonString
                ? value.string.ToString()
                : (kind == kJsonString ? kids.string.ToString() : "");
        ReadElement(first, 0, tree);
        return tree;
    }

private:
    // The items under `parent`, through their first kids and next siblings.
    int CountItems(const JsonNode* parent, int depth) const {
        int count = 0;
        JsonValue value;
        for (const JsonNode* item = Entry(parent, "/First", value);
             item != nullptr && depth < 16 && count < 10000; item = Entry(item, "/Next", value)) {
            count += 1 + CountItems(item, depth + 1);
        }
        return count;
    }
    void CollectPages(const JsonNode* node, int depth) const {
        JsonValue value;
        const JsonNode* kids = Entry(node, "/Kids", value);
        for (std::uint32_t i = 0; depth < 16 && i < JsonDocument(kids).GetSize(); ++i) {
            if (JsonDocument(kids).GetValue(static_cast<std::int32_t>(i), value) != kJsonString) {
                continue;
            }
            const std::string ref = value.string.ToString();
            const JsonNode* kid = Object(value.string);
            if (JsonDocument(kid).FindMember("/Kids")) {
                CollectPages(kid, depth + 1);
            } else if (m_pages.count(ref) == 0) {
                const int number = static_cast<int>(m_pages.size()) + 1;
                m_pages[ref] = number;
            }
        }
    }
    int PageOf(const JsonNode* dict) const {
        const auto found = m_pages.find(Reference(dict, "/Pg"));
        return found != m_pages.end() ? found->second : 0;
    }
    void ReadElement(const std::string& ref, int depth, StructNode& node) const {
        const JsonNode* element = Object(StringRef(ref));
        JsonValue value;
        ASSERT_LT(depth, 64);
        ASSERT_NE(nullptr, element) << ref;
        if (JsonDocument(element).GetValue("/S", value) == kJsonString) {
            node.m_type = value.string.Substr(1).ToString();
        }
        const int page = PageOf(element);
        std::vector<std::pair<JsonValueKind, JsonValue>> kids;
        const JsonValueKind kind = JsonDocument(element).GetValue("/K", value);
        if (kind == kJsonArray) {
            const JsonDocument array(value.node);
            for (std::uint32_t i = 0; i < array.GetSize(); ++i) {
                JsonValue kid;
                const JsonValueKind kid_kind = array.GetValue(static_cast<std::int32_t>(i), kid);
                kids.emplace_back(kid_kind, kid);
            }
        } else if (kind != kJsonNull) {
            kids.emplace_back(kind, value);
        }
        for (const auto& kid : kids) {
            StructNode read;
            if (kid.first == kJsonNumber) {
                read.m_mcid = static_cast<int>(kid.second.number);
                read.m_page = page;
            } else if (kid.first == kJsonObject) {
                // A marked-content or object reference.
                const JsonDocument reference(kid.second.node);
                JsonValue type;
                if (reference.GetValue("/Type", type) != kJsonString || type.string != "/MCR") {
                    continue;
                }
                JsonValue mcid;
                reference.GetValue("/MCID", mcid);
                read.m_mcid = static_cast<int>(mcid.number);
                read.m_page = PageOf(kid.second.node);
            } else if (kid.first == kJsonString) {
                const JsonNode* target = Object(kid.second.string);
                JsonValue type;
                if (JsonDocument(target).GetValue("/Type", type) == kJsonString &&
                    type.string == "/OBJR") {
                    continue;
                }
                ReadElement(kid.second.string.ToString(), depth + 1, read);
            } else {
                continue;
            }
            node.m_kids.push_back(read);
        }
    }

    std::string m_text;
    JsonDocument m_json;
    const JsonNode* m_objects = nullptr;
    mutable std::map<std::string, int> m_pages;
};

}  // namespace PDF
}  // namespace qel
