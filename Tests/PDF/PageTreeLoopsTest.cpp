// Dropping the kids that close a loop in the page tree, and keeping everything else.
#include "PDF/Pages/TreeLoops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/PDF/PageTreeFixture.h"

namespace qel {
namespace PDF {
namespace {

using testing::OpenPdf;
using testing::PageText;

// The entries of object `number`'s "Kids": object numbers, "d" for a direct value.
std::string KidsOf(SDF::SDFDoc& doc, std::uint32_t number) {
    const SDF::Obj* kids = doc.GetEntryOrNull(number)->FindObj(SDF::Name("Kids"));
    std::string text;
    for (std::uint32_t i = 0; kids != nullptr && i < kids->Size(); ++i) {
        const SDF::Obj* kid = kids->GetAt(i);
        text += (text.empty() ? "" : " ") +
                (kid->IsIndirect() ? std::to_string(kid->GetObjNum()) : std::string("d"));
    }
    return text;
}

std::string Node(const std::string& kids, std::uint32_t parent = 0) {
    return "<< /Type /Pages " +
           (parent != 0 ? "/Parent " + std::to_string(parent) + " 0 R " : std::string()) +
           "/Kids [" + kids + "] /Count 1 >>";
}

TEST(PageTreeLoopsTest, KidsClosingALoopGoOthersStay) {
    struct Case {
        const char* label;
        std::map<std::uint32_t, std::string> nodes;  // besides the catalog (1) and page 3
        std::map<std::uint32_t, std::string> kids_after;
    };
    const std::vector<Case> cases = {
        {"the root lists itself", {{2, Node("3 0 R 2 0 R")}}, {{2, "3"}}},
        {"a node lists itself and the root",
         {{2, Node("4 0 R")}, {4, Node("3 0 R 4 0 R 2 0 R", 2)}},
         {{2, "4"}, {4, "3"}}},
        {"a node two levels down lists its grandparent",
         {{2, Node("4 0 R")}, {4, Node("5 0 R", 2)}, {5, Node("4 0 R 3 0 R", 4)}},
         {{2, "4"}, {4, "5"}, {5, "3"}}},
        {"a node reached twice without a loop stays in both places",
         {{2, Node("4 0 R 5 0 R")}, {4, Node("3 0 R", 2)}, {5, Node("4 0 R", 2)}},
         {{2, "4 5"}, {4, "3"}, {5, "4"}}},
        // The reference to the missing object 9 reads as the document's null object 0.
        {"kids that are no nodes stay",
         {{2, Node("3 0 R null 7 << /Type /Page >> 9 0 R")}},
         {{2, "3 d d d 0"}}},
    };
    for (const Case& c : cases) {
        std::map<std::uint32_t, std::string> objects = c.nodes;
        objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
        objects[3] = PageText(2, "a");
        const RefCountedPtr<SDF::SDFDoc> doc = OpenPdf(objects);
        DropPageTreeLoops(*doc);
        for (const auto& [number, kids] : c.kids_after) {
            EXPECT_EQ(kids, KidsOf(*doc, number)) << c.label << ", object " << number;
        }
    }
}

// A chain of nodes each listing the next one twice is a graph with 2^n paths: every node is
// entered once, so the walk ends at once.
TEST(PageTreeLoopsTest, SharedNodesAreEnteredOnce) {
    std::map<std::uint32_t, std::string> objects = {
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {3, PageText(2, "a")},
    };
    const std::uint32_t last = 200;
    objects[2] = Node("4 0 R 4 0 R");
    for (std::uint32_t n = 4; n < last; ++n) {
        const std::string next = std::to_string(n + 1) + " 0 R ";
        objects[n] = Node(next + next + "2 0 R");
    }
    objects[last] = Node("3 0 R 2 0 R");
    const RefCountedPtr<SDF::SDFDoc> doc = OpenPdf(objects);
    DropPageTreeLoops(*doc);
    EXPECT_EQ("5 5", KidsOf(*doc, 4));
    EXPECT_EQ("3", KidsOf(*doc, last));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
