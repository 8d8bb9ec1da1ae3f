// The structure tree of laid-out documents as qpdf --json reads it back: a paragraph or a list
// that a page break goes through stays one element, and a paragraph's text and links keep the
// order they have on the page.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Common/JsonDocument.h"
#include "Tests/PDFLayout/FlowDocumentFixture.h"

namespace qel {
namespace PDF {
namespace {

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
        m_json.Parse(StringRef(m_text));
        EXPECT_FALSE(m_json.HasParseError()) << m_text;
        JsonValue value;
        if (m_json.GetValue("qpdf", value) == kJsonArray &&
            JsonDocument(value.node).GetValue(1, value) == kJsonObject) {
            m_objects = value.node;
        }
    }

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

    // The structure tree under the root's first kid, the pages numbered from 1.
    StructNode StructTree() const {
        JsonValue value;
        JsonDocument(m_objects).GetValue("trailer", value);
        const JsonNode* trailer =
            JsonDocument(value.node).GetValue("value", value) == kJsonObject ? value.node : nullptr;
        const JsonNode* catalog = Entry(trailer, "/Root", value);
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
            } else {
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

class FlowStructureTreeTest : public FlowDocumentToPDFTest {
protected:
    // Lays the document out, saves it and reads its structure tree back.
    StructNode LayOutAndReadStructure(int pages) {
        EXPECT_EQ(pages, Paginate());
        const std::string pdf = (std::filesystem::temp_directory_path() /
                                 ("flow-structure-" + std::to_string(getpid()) + ".pdf"))
                                    .string();
        m_doc.Save(UString(pdf.c_str(), static_cast<std::int32_t>(pdf.size()), e_utf8_text), 0,
                   nullptr);
        std::string output;
        EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + pdf, output)) << output;
        const StructNode tree = QpdfObjects(pdf).StructTree();
        std::filesystem::remove(pdf);
        return tree;
    }
};

std::string Sentences(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "This sentence fills the lines of a paragraph that goes on. ";
    }
    return text;
}

TEST_F(FlowStructureTreeTest, AParagraphOverTwoPagesIsOneElement) {
    Paragraph("A short paragraph first.");
    Paragraph(StringRef(Sentences(15)));
    Paragraph("A short paragraph last.");
    const StructNode tree = LayOutAndReadStructure(2);
    EXPECT_EQ("Document", tree.m_type);
    EXPECT_EQ((std::vector<std::string>{"P", "P", "P"}), tree.KidKinds());
    ASSERT_EQ(3u, tree.m_kids.size());
    std::vector<int> pages;
    tree.m_kids[1].ContentPages(pages);
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(1, pages.front());
    EXPECT_EQ(2, pages.back());
    EXPECT_TRUE(std::is_sorted(pages.begin(), pages.end()));
}

TEST_F(FlowStructureTreeTest, ANumberedListOverAPageBreakIsOneList) {
    std::string markup = "<ol>";
    for (int i = 1; i <= 9; ++i) {
        markup += "<li>Item " + std::to_string(i) + ": " + Sentences(2) + "</li>";
    }
    markup += "</ol>";
    Markup(StringRef(markup), 1);
    const StructNode tree = LayOutAndReadStructure(2);
    const std::vector<const StructNode*> lists = tree.All("OL");
    ASSERT_EQ(1u, lists.size());
    const std::vector<const StructNode*> items = lists.front()->All("LI");
    ASSERT_EQ(9u, items.size());
    // Each item holds one paragraph; the page break goes through one of them.
    int across = 0;
    for (const StructNode* item : items) {
        EXPECT_EQ(1u, item->All("P").size());
        std::vector<int> pages;
        item->ContentPages(pages);
        ASSERT_FALSE(pages.empty());
        across += pages.front() != pages.back();
    }
    EXPECT_EQ(1, across);
}

TEST_F(FlowStructureTreeTest, AParagraphKeepsItsTextAndLinksInPageOrder) {
    Markup("<p>Text before <a href=\"https://example.com/\">link</a> and text after.</p>", 1);
    const StructNode tree = LayOutAndReadStructure(1);
    const std::vector<const StructNode*> paragraphs = tree.All("P");
    ASSERT_EQ(1u, paragraphs.size());
    EXPECT_EQ((std::vector<std::string>{"mcid", "Link", "mcid"}), paragraphs.front()->KidKinds());
}

}  // namespace
}  // namespace PDF
}  // namespace qel
