// The structure tags of tables: the table and cell tag texts, the reader of attribute texts and
// the completion of a table row's record with spacer cells and cells in column order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/StructAttrReader.h"
#include "Layout/FlowDocument/StructTagRecord.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"
#include "Layout/FlowDocument/Tables/SimpleTableCell.h"
#include "Layout/FlowDocument/Tables/SimpleTableRow.h"

namespace qel {
namespace Layout {
namespace {

// A record that owns its children, as the PDF writer's records do.
class Record final : public iStructTagRecord {
public:
    Record(std::string type, std::string id, std::string attributes)
        : m_type(std::move(type)), m_id(std::move(id)), m_attributes(std::move(attributes)) {}

    StringRef GetType() const override { return StringRef(m_type); }
    StringRef GetIdText() const override { return StringRef(m_id); }
    StringRef GetAttributeText() const override { return StringRef(m_attributes); }
    std::uint32_t GetChildCount() const override {
        return static_cast<std::uint32_t>(m_children.size());
    }
    iStructTagRecord& GetChild(std::uint32_t index) override { return *m_children[index]; }
    iStructTagRecord& AddChild(StringRef type, StringRef id_text,
                               StringRef attribute_text) override {
        m_children.push_back(std::make_unique<Record>(type.ToString(), id_text.ToString(),
                                                      attribute_text.ToString()));
        return *m_children.back();
    }
    void ReorderChildren(const std::uint32_t* order) override {
        std::vector<std::unique_ptr<Record>> sorted;
        for (std::size_t i = 0; i < m_children.size(); ++i) {
            sorted.push_back(std::move(m_children[order[i]]));
        }
        m_children.swap(sorted);
    }

    // The type and id of each child, "TD[1,4]" and so on.
    std::vector<std::string> Children() const {
        std::vector<std::string> texts;
        for (const auto& child : m_children) {
            texts.push_back(child->m_type + child->m_id);
        }
        return texts;
    }

private:
    std::string m_type;
    std::string m_id;
    std::string m_attributes;
    std::vector<std::unique_ptr<Record>> m_children;
};

using Texts = std::vector<std::string>;

Texts Completed(const std::string& type, const std::string& id, const std::string& attributes,
                const Texts& children) {
    Record record(type, id, attributes);
    for (const std::string& child : children) {
        record.AddChild(child == "x" ? "Span" : "TD", StringRef(child), StringRef());
    }
    record.CompleteTableRow();
    return record.Children();
}

TEST(StructTagRecord, ATableRowGetsItsSpacerCellsAndColumnOrder) {
    const struct {
        const char* m_type;
        const char* m_id;
        const char* m_attributes;
        Texts m_children;
        Texts m_result;
    } cases[] = {
        {"TR",
         "4",
         "{spacer_cols:[1;3;]}",
         {"[0,4]", "[2,4]"},
         {"TD[0,4]", "TD[1,4]", "TD[2,4]", "TD[3,4]"}},
        {"TR", "7", "{spacer_cols:[0;2;]}", {}, {"TD[0,7]", "TD[2,7]"}},
        // Blanks around a pair do not matter; a blank before the colon belongs to the key.
        {"TR", "2", "{ spacer_cols:[1;] }", {}, {"TD[1,2]"}},
        {"TR", "2", "{spacer_cols :[1;]}", {}, {}},
        // Without the attribute, with an empty list or without braces: only the ordering.
        {"TR", "0", "", {"[2,0]", "x", "[1,0]"}, {"Spanx", "TD[1,0]", "TD[2,0]"}},
        {"TR", "0", "{spacer_cols:[]}", {"[1,0]", "[0,0]"}, {"TD[0,0]", "TD[1,0]"}},
        {"TR", "0", "spacer_cols:[1;]", {}, {}},
        // Ties keep their order; an id that does not read gives row 0.
        {"TR", "row", "{cs:2,spacer_cols:[1;]}", {"[1,9]"}, {"TD[1,9]", "TD[1,0]"}},
        {"TR", "3", "{spacer_cols:[10;2;]}", {"[9,3]"}, {"TD[2,3]", "TD[9,3]", "TD[10,3]"}},
        // Other records are left as they are.
        {"TD", "4", "{spacer_cols:[1;]}", {"[2,4]", "[0,4]"}, {"TD[2,4]", "TD[0,4]"}},
        {"Table", "4", "{spacer_cols:[1;]}", {"[2,4]", "[0,4]"}, {"TD[2,4]", "TD[0,4]"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Completed(c.m_type, c.m_id, c.m_attributes, c.m_children), c.m_result)
            << c.m_type << " " << c.m_id << " " << c.m_attributes;
    }
}

TEST(StructAttrReader, ReadsPairsUpToThePieceWithoutColon) {
    StructAttrReader reader("<<TD::[0,0]>>{ rs:2 ,, cs : 3,flag, late:1 } trailing");
    EXPECT_EQ(reader.Find("rs"), StringRef("2"));
    EXPECT_EQ(reader.Find("cs "), StringRef(" 3"));
    EXPECT_TRUE(reader.Find("cs").IsEmpty());
    // A piece without ":" ends the pairs: what follows it is not found.
    EXPECT_TRUE(reader.Find("late").IsEmpty());
    std::vector<std::string> pairs;
    for (; !reader.AtEnd(); reader.Next()) {
        pairs.push_back(reader.Key().ToString() + "=" + reader.Value().ToString());
    }
    EXPECT_EQ(pairs, (Texts{"rs=2", "cs = 3"}));
    EXPECT_FALSE(reader.Next());
    // From the current pair on only.
    StructAttrReader stepped("{a:1,b:2}");
    EXPECT_TRUE(stepped.Next());
    EXPECT_TRUE(stepped.Find("a").IsEmpty());
    EXPECT_EQ(stepped.Find("b"), StringRef("2"));
    EXPECT_FALSE(stepped.Next());
    EXPECT_TRUE(StructAttrReader("no braces: here").AtEnd());
    EXPECT_TRUE(StructAttrReader("{}").AtEnd());
    EXPECT_EQ(StructAttrReader("{k:v").Find("k"), StringRef("v"));
    // A piece of blanks between separators is a piece without ":", not a skipped one.
    EXPECT_TRUE(StructAttrReader("{a:1, ,b:2}").Find("b").IsEmpty());
    EXPECT_EQ(StructAttrReader("{a:1,,b:2}").Find("b"), StringRef("2"));
}

class TableTagsTest : public ::testing::Test {
protected:
    SimpleTable& NewTable(std::uint32_t columns, std::uint32_t rows) {
        SimpleTable& table = *m_doc.GetCurrentSection().Create<SimpleTable>(ChildPosition::AtEnd());
        for (std::uint32_t y = 0; y < rows; ++y) {
            SimpleTableRow* row = table.AddRow(ChildPosition::AtEnd());
            for (std::uint32_t x = 0; x < columns; ++x) {
                row->AddCell(WidthValue());
            }
        }
        return table;
    }
    static std::string Tag(const SimpleTable& table, std::uint32_t x, std::uint32_t y,
                           const std::string& prefix = std::string()) {
        return table.GetCell(x, y)->StructTagText(prefix);
    }

    SimpleFlowDocument m_doc;
};

TEST_F(TableTagsTest, TheTableIsNamedByItsId) {
    const SimpleTable& table = NewTable(1, 1);
    EXPECT_EQ(table.StructTagText(), "<<Table::" + std::to_string(table.GetTableId()) + ">>");
}

TEST_F(TableTagsTest, CellsAreHeadersInHeaderRowsAndTheHeaderColumn) {
    SimpleTable& table = NewTable(4, 6);
    EXPECT_EQ(Tag(table, 2, 5), "<<TD::[2,5]>>");
    EXPECT_EQ(Tag(table, 0, 1, "cell:"), "<<cell:TD::[0,1]>>");
    table.GetRow(1)->SetRowFlag(6);
    EXPECT_EQ(Tag(table, 3, 1), "<<TH::[3,1]>>");
    table.GetCell(0, 0)->MergeWithRange(TableRange2D(TableRange(0, 2), TableRange(0, 1)),
                                        WidthValue());
    table.GetCell(2, 3)->MergeWithRange(TableRange2D(TableRange(2, 2), TableRange(3, 2)),
                                        WidthValue());
    EXPECT_EQ(Tag(table, 0, 0), "<<TD::[0,0]>>{cs:2,rs:1}");
    table.SetFirstColumnIsHeader(true);
    EXPECT_EQ(Tag(table, 0, 0), "<<TH::[0,0]>>{cs:2,rs:1}");
    EXPECT_EQ(Tag(table, 2, 3), "<<TD::[2,3]>>{cs:2,rs:2}");
    EXPECT_EQ(Tag(table, 1, 2), "<<TD::[1,2]>>");
}

}  // namespace
}  // namespace Layout
}  // namespace qel
