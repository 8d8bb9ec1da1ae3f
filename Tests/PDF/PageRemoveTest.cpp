// Page removal and the shift of the page labels that follows it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Common/Exception.h"
#include "PDF/Pages/Remove.h"
#include "SDF/NNTreeBegin.h"
#include "SDF/Name.h"
#include "Tests/PDF/PageTreeTestSupport.h"

namespace qel {
namespace PDF {
namespace {

using namespace testing;

using Labels = std::vector<std::pair<int, std::string>>;

// A label leaf: "Nums" with each key and a label dictionary whose "P" is the label's text.
SDF::Obj* LabelLeaf(SDF::Obj* node, const Labels& labels) {
    // Keys and dictionaries alternate: {{0, "a"}, {2, "b"}} becomes [0 <</P (a)>> 2 <</P (b)>>].
    // The node is returned so that a call can wrap the creation of the dictionary.
    SDF::Obj* nums = node->PutArray("Nums");
    for (const auto& [key, text] : labels) {
        nums->PushBackNumber(key);
        nums->PushBackDict()->PutString("P", text.c_str());
    }
    return node;
}

// The keys and texts of a label tree in order, leaves of "Kids" included.
void ReadLabels(const SDF::Obj* node, Labels& labels) {
    if (const SDF::Obj* nums = Entry(node, "Nums")) {
        // Testing i + 1 skips a last key that has no value, and it holds for an empty array too,
        // where an unsigned Size() - 1 would wrap around.
        for (std::uint32_t i = 0; i + 1 < nums->Size(); i += 2) {
            labels.emplace_back(static_cast<int>(nums->GetAt(i)->GetNumber()),
                                TextOf(Entry(nums->GetAt(i + 1), "P")));
        }
    }
    // Appends to the same list, depth first, so the result is in key order only if the kids are.
    // Nothing stops a cycle here; the tree passed in must have none.
    if (const SDF::Obj* kids = Entry(node, "Kids")) {
        for (std::uint32_t i = 0; i < kids->Size(); ++i) {
            ReadLabels(kids->GetAt(i), labels);
        }
    }
}

// The values are written as given and not compared with Nums, so callers pass the first and last
// key of the leaf themselves.
void SetLimits(SDF::Obj* node, int low, int high) {
    SDF::Obj* limits = node->PutArray("Limits");
    limits->PushBackNumber(low);
    limits->PushBackNumber(high);
}

// The number n counts from 1 and refers to the tree as it is now, so it shifts after each removal.
void RemovePage(PDFDoc& doc, int n) {
    doc.PageRemove(doc.GetPageIterator(n));
}

TEST(PageRemoveTest, RemovedPageKeepsInheritedAttributesAndLeavesTheTree) {
    PDFDoc doc;
    const std::vector<SDF::Obj*> pages = FlatTree(doc, 3);
    SDF::Obj* root = doc.GetPagesDict();
    // MediaBox and Resources sit on the root only, for the pages to inherit; Rotate below is the
    // middle page's own.
    root->PutRect("MediaBox", 0, 0, 300, 400);
    root->PutDict("Resources");
    pages[1]->PutNumber("Rotate", 180);
    RemovePage(doc, 2);
    EXPECT_EQ((std::vector<int>{1, 3}), PageNumbers(doc));
    EXPECT_EQ(2, CheckTree(root, 10));
    // With Parent gone, the page can no longer reach the root's entries, which is why they must
    // now be found on the page itself. Index 3 of the rectangle is its top edge, 400.
    EXPECT_FALSE(Has(pages[1], "Parent"));
    EXPECT_EQ(400, Entry(pages[1], "MediaBox")->GetAt(3)->GetNumber());
    EXPECT_TRUE(Has(pages[1], "Resources"));
    EXPECT_EQ(180, IntOf(pages[1], "Rotate"));
    // Page 1 still inherits from the root, so it gets no copy.
    EXPECT_FALSE(Has(pages[0], "MediaBox"));

    // Takes the former page 3, which moved up to 2. Going from the back keeps number 1 valid for
    // the last call.
    RemovePage(doc, 2);
    RemovePage(doc, 1);
    // The emptied root keeps its Kids array, with no entries, and a Count of 0.
    EXPECT_EQ(0u, Entry(root, "Kids")->Size());
    EXPECT_EQ(0, IntOf(root, "Count"));
    try {
        // The tree is empty, so the iterator for page 1 points at nothing and the removal must
        // throw; FAIL is reached only if it does not.
        RemovePage(doc, 1);
        FAIL();
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("Page can't be removed. PageIterator does not point to an existing page",
                     e.GetMessage());
    }
}

TEST(PageLabelTest, LaterRangesStartOnTheSamePages) {
    struct Case {
        Labels before;
        int removed_page;
        Labels after;
    };
    // Label keys are page indices from 0, while removed_page counts from 1. In the first case page
    // 4 is index 3, inside the range that starts at 2, so only key 5 moves, to 4. In the second,
    // page 3 is index 2, the whole of B; C moves from 3 to 2 and takes its place.
    const Case cases[] = {
        {{{0, "roman"}, {2, "decimal"}, {5, "letters"}},
         4,
         {{0, "roman"}, {2, "decimal"}, {4, "letters"}}},
        // The range held only the removed page.
        {{{0, "A"}, {2, "B"}, {3, "C"}}, 3, {{0, "A"}, {2, "C"}}},
        // A page of the last range.
        {{{0, "A"}, {2, "B"}}, 6, {{0, "A"}, {2, "B"}}},
        // A page before the first range.
        {{{2, "A"}, {4, "B"}}, 1, {{1, "A"}, {3, "B"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed_page);
        PDFDoc doc;
        FlatTree(doc, 7);
        SDF::Obj* labels = LabelLeaf(doc.CreateIndirectDict(), c.before);
        doc.GetSDFDoc().GetRoot()->Put(SDF::Name("PageLabels"), labels);
        RemovePage(doc, c.removed_page);
        Labels read;
        // Reads through the pointer taken before the removal, so the change must show up in the
        // same label dictionary.
        ReadLabels(labels, read);
        EXPECT_EQ(c.after, read);
        EXPECT_EQ(6, doc.CountPages());
    }
}

TEST(PageLabelTest, LimitsFollowTheShiftedKeysAndDamageIsIgnored) {
    PDFDoc doc;
    FlatTree(doc, 9);
    SDF::Obj* labels = doc.CreateIndirectDict();
    SDF::Obj* kids = labels->PutArray("Kids");
    SDF::Obj* first = LabelLeaf(kids->PushBackDict(), {{0, "a"}, {2, "b"}});
    SetLimits(first, 0, 2);
    SDF::Obj* second = LabelLeaf(kids->PushBackDict(), {{3, "c"}, {6, "d"}});
    SetLimits(second, 3, 6);
    doc.GetSDFDoc().GetRoot()->Put(SDF::Name("PageLabels"), labels);

    // Page 3 is index 2, the only page of range b because c starts at 3. So b goes, c moves from 3
    // to 2 and d from 6 to 5. The first leaf is left with key 0 alone, making its limits 0 and 0,
    // and the second leaf's become 2 and 5.
    RemovePage(doc, 3);
    Labels read;
    ReadLabels(labels, read);
    EXPECT_EQ((Labels{{0, "a"}, {2, "c"}, {5, "d"}}), read);
    EXPECT_EQ(0, Entry(first, "Limits")->GetAt(0)->GetNumber());
    EXPECT_EQ(0, Entry(first, "Limits")->GetAt(1)->GetNumber());
    EXPECT_EQ(2, Entry(second, "Limits")->GetAt(0)->GetNumber());
    EXPECT_EQ(5, Entry(second, "Limits")->GetAt(1)->GetNumber());

    // A key that is no number stops the shift, not the removal.
    Entry(second, "Nums")->Replace(0, new SDF::Name("bad"));
    // The first key of the second leaf is now a name. The removal must still go through: nine
    // pages less two leaves seven.
    RemovePage(doc, 1);
    EXPECT_EQ(7, doc.CountPages());
}

TEST(PageLabelTest, TreeBeginSkipsLeavesWithoutPairs) {
    PDFDoc doc;
    SDF::Obj* tree = doc.CreateIndirectDict();
    SDF::Obj* kids = tree->PutArray("Kids");
    // The first kid has an empty Kids array and the second a key without a value, so the first
    // full pair is in the third.
    kids->PushBackDict()->PutArray("Kids");
    kids->PushBackDict()->PutArray("Nums")->PushBackNumber(1);
    LabelLeaf(kids->PushBackDict(), {{4, "first"}, {6, "second"}});
    SDF::NNTreeIterator it = NNTreeBegin(tree, false);
    ASSERT_FALSE(it.IsEnd());
    EXPECT_EQ(4, it.Key()->GetNumber());
    it.Next();
    EXPECT_EQ("second", TextOf(Entry(it.Value(), "P")));
    it.Next();
    EXPECT_TRUE(it.IsEnd());

    SDF::Obj* names = doc.CreateIndirectDict();
    // A dictionary with neither pairs nor kids gives an iterator that is already at its end.
    EXPECT_TRUE(NameTreeBegin(names).IsEnd());
    SDF::Obj* pairs = names->PutArray("Names");
    pairs->PushBackString(reinterpret_cast<const std::uint8_t*>("a"), 1);
    pairs->PushBackNumber(1);
    // Pointer equality: the key handed out is the object in the array itself, not a copy of it.
    EXPECT_EQ(pairs->GetAt(0), NameTreeBegin(names).Key());
    // The same dictionary holds a pair under Names but has no Nums, so the walk over number keys
    // finds nothing.
    EXPECT_TRUE(NNTreeBegin(names, false).IsEnd());
}

}  // namespace
}  // namespace PDF
}  // namespace qel
