// Structure elements bound with their "K" entry, and the lookup of an element in the ID tree of
// a structure tree root.
#include <gtest/gtest.h>

#include <cstdint>

#include "PDF/Struct/ElementBinding.h"
#include "SDF/NNTree.h"
#include "SDF/Name.h"
#include "SDF/Number.h"
#include "SDF/Obj.h"
#include "Tests/PDF/StructTestSupport.h"

namespace qel {
namespace PDF {
namespace Struct {
namespace {

using Testing::NewDict;

const std::uint8_t* Key(const char* text) {
    return reinterpret_cast<const std::uint8_t*>(text);
}

// An element found by its ID comes with its "K" entry; a missing ID, a missing tree or an
// argument that is no dictionary give an empty binding.
TEST(StructElementBindingTest, IDTreeLookupBindsTheElementWithItsKids) {
    PDFDoc doc;
    SDF::Obj* const struct_root = NewDict(doc);
    SDF::Obj* const tree = NewDict(doc);
    struct_root->Put(SDF::Name("IDTree"), tree);
    SDF::Obj* const element = NewDict(doc);
    SDF::Obj* const kids = element->PutNumber("K", 3);
    SDF::Obj* const leaf = NewDict(doc);
    SDF::NNTree::PutNode(tree, Key("P1"), 2, element);
    SDF::NNTree::PutNode(tree, Key("P2"), 2, leaf);

    const StructElementBinding found = FindIDTreeValue(struct_root, Key("P1"), 2);
    EXPECT_EQ(element, found.m_element);
    EXPECT_EQ(kids, found.m_kids);
    const StructElementBinding without_kids = FindIDTreeValue(struct_root, Key("P2"), 2);
    EXPECT_EQ(leaf, without_kids.m_element);
    EXPECT_EQ(nullptr, without_kids.m_kids);

    for (SDF::Obj* dict : {struct_root, NewDict(doc), kids, static_cast<SDF::Obj*>(nullptr)}) {
        const StructElementBinding empty = FindIDTreeValue(dict, Key("P9"), 2);
        EXPECT_EQ(nullptr, empty.m_element);
        EXPECT_EQ(nullptr, empty.m_kids);
    }
}

}  // namespace
}  // namespace Struct
}  // namespace PDF
}  // namespace qel
