// The structure-tree services of the layout writer: marked-content identifiers appended to an
// element, table, row and cell elements found by their tags, and the ids of elements.
#include "PDF/Struct/LayoutOutput.h"

#include <gtest/gtest.h>

#include <vector>

#include "Tests/PDF/StructTestSupport.h"

namespace qel {
namespace PDF {
namespace {

using Testing::Entry;
using Testing::NewElement;

// The numbers of the element's "K" array, -1 for a kid that is no number.
std::vector<double> KidNumbers(const SDF::Obj* element) {
    std::vector<double> numbers;
    const SDF::Obj* kids = Entry(element, "K");
    for (std::uint32_t i = 0; i < kids->Size(); ++i) {
        const SDF::Obj* kid = kids->GetAt(i);
        numbers.push_back(kid->IsNumber() ? kid->GetNumber() : -1);
    }
    return numbers;
}

TEST(StructLayoutOutput, MarkedContentIdsGoToTheEndOfTheKids) {
    PDFDoc doc;
    SElement fresh(NewElement(doc, "P", nullptr, nullptr));
    Struct::AppendMarkedContentIds(fresh, {});
    EXPECT_EQ(nullptr, Entry(fresh.GetSDFObj(), "K"));
    Struct::AppendMarkedContentIds(fresh, {4, 2});
    Struct::AppendMarkedContentIds(fresh, {7});
    EXPECT_EQ((std::vector<double>{4, 2, 7}), KidNumbers(fresh.GetSDFObj()));
    EXPECT_EQ(3u, fresh.GetNumKids());

    // A single kid stays, first in the new array.
    SDF::Obj* single = NewElement(doc, "P", nullptr, nullptr);
    single->PutNumber("K", 9);
    SElement element(single);
    Struct::AppendMarkedContentIds(element, {1});
    EXPECT_EQ((std::vector<double>{9, 1}), KidNumbers(single));

    SElement empty;
    Struct::AppendMarkedContentIds(empty, {1});  // nothing to append to
}

TEST(StructLayoutOutput, TableRowsAndCellsAreFoundByTheirTags) {
    PDFDoc doc;
    SDF::Obj* table = NewElement(doc, "Table", nullptr, nullptr);
    SDF::Obj* row0 = NewElement(doc, "TR", table, nullptr);
    SDF::Obj* row1 = NewElement(doc, "TR", table, nullptr);
    Entry(table, "K")->PushBackNumber(5);  // a kid that is no element
    const Struct::TableStructMap tables = {{"t1", SElement(table)}};
    const SElement parent(table);

    const struct {
        const char* name;
        const char* text;
        const SDF::Obj* found;
    } kCases[] = {
        {"Table", "t1", table},  {"Table", "t2", nullptr},
        {"TR", "2", nullptr},  // kid 2 is the number, and the latest row
        {"TR", "1", nullptr},  // only the latest row is found: the parent has 3 kids
        {"TR", "x", nullptr},    {"TD", "[1,0", row1},
        {"TH", "[0,3]", row0},   {"TD", "[2,0", nullptr},  // no element
        {"TD", "[3,0", nullptr},                           // beyond the kids
        {"TD", "1,0", nullptr},  {"TD", "[1", nullptr},
        {"TD", "[,1", nullptr},  {"Span", "0", nullptr},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.text);
        const SElement found = Struct::FindTableStructElement(tables, c.name, c.text, parent);
        EXPECT_EQ(c.found, found.GetSDFObj());
    }

    // With exactly n + 1 kids, row n is found.
    SDF::Obj* two_rows = NewElement(doc, "Table", nullptr, nullptr);
    NewElement(doc, "TR", two_rows, nullptr);
    SDF::Obj* latest = NewElement(doc, "TR", two_rows, nullptr);
    EXPECT_EQ(latest,
              Struct::FindTableStructElement(tables, "TR", "1", SElement(two_rows)).GetSDFObj());
}

TEST(StructLayoutOutput, AnIdEntersTheIdTreeOnce) {
    PDFDoc doc;
    SDF::Obj* const element = NewElement(doc, "Link", nullptr, nullptr);
    // Without a structure tree root there is no tree to enter.
    SElement(element).SetID("Link1");
    EXPECT_EQ(Entry(element, "ID"), nullptr);

    SDF::Obj* const root = Testing::NewDict(doc);
    Testing::Catalog(doc)->Put(SDF::Name("StructTreeRoot"), root);
    SElement(element).SetID("Link1");
    ASSERT_NE(Entry(element, "ID"), nullptr);
    EXPECT_EQ(Testing::BytesOf(*Entry(element, "ID")), "Link1");
    SDF::Obj* const tree = Entry(root, "IDTree");
    EXPECT_EQ(Struct::FindInNameTree(tree, "Link1"), element);

    // An id in the tree keeps its element; the other element gets no "ID".
    SDF::Obj* const other = NewElement(doc, "Link", nullptr, nullptr);
    SElement(other).SetID("Link1");
    EXPECT_EQ(Entry(other, "ID"), nullptr);
    EXPECT_EQ(Struct::FindInNameTree(tree, "Link1"), element);
    SElement(other).SetID("Link2");
    EXPECT_EQ(Struct::FindInNameTree(tree, "Link2"), other);
}

}  // namespace
}  // namespace PDF
}  // namespace qel
