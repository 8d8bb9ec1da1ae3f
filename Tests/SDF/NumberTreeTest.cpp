/*
 * Runs number trees through splitting, insertion into empty nodes, malformed leaves and the
 * shifting of Limits. Trees are grown with PutNumberNode or put together by hand with NewLeaf,
 * then read back by lookup or by Keys, which turns each number key into integer text. The layout
 * matches that of name trees, with the pairs under "Nums" instead of "Names".
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SDF/NNTree.h"
#include "Tests/SDF/NNTreeTestSupport.h"

namespace qel {
namespace SDF {
namespace {

using testing::MessageOf;
using testing::TreeDoc;

std::vector<std::string> Keys(Obj* root) {
    return testing::IteratedKeys(
        root, "Nums", [](Obj* key) { return std::to_string(static_cast<int>(key->GetNumber())); });
}

// Each value is ten times its key. The Limits are taken from the caller and not worked out from
// the keys, so low and high have to match the first and last key for a well-formed leaf.
Obj* NewLeaf(TreeDoc& doc, std::vector<int> keys, int low, int high) {
    Obj* leaf = doc.NewDict();
    Array* nums = leaf->PutArray("Nums");
    for (int key : keys) {
        nums->PushBackNumber(key);
        nums->PushBackNumber(key * 10);
    }
    Array* limits = leaf->PutArray("Limits");
    limits->PushBackNumber(low);
    limits->PushBackNumber(high);
    return leaf;
}

TEST(NumberTreeTest, TwentyFirstPairSplitsTheRootLeaf) {
    TreeDoc doc;
    for (int i = 0; i < 21; ++i) {
        NNTree::PutNumberNode(doc.Root(), i * 2, new Number(i));
    }
    Obj* root = doc.Root();
    EXPECT_EQ(root->FindObj(Name("Nums")), nullptr);
    EXPECT_EQ(root->FindObj(Name("Limits")), nullptr);
    Obj* kids = root->FindObj(Name("Kids"));
    ASSERT_EQ(kids->Size(), 2u);
    // The even keys 0 to 40 split into 10 pairs (0 to 18) and 11 pairs (20 to 40).
    EXPECT_EQ(kids->GetAt(0)->FindObj(Name("Nums"))->Size(), 20u);
    EXPECT_EQ(kids->GetAt(1)->FindObj(Name("Nums"))->Size(), 22u);
    EXPECT_EQ(kids->GetAt(1)->FindObj(Name("Limits"))->GetAt(0)->GetNumber(), 20);
    EXPECT_EQ(kids->GetAt(1)->FindObj(Name("Limits"))->GetAt(1)->GetNumber(), 40);
    EXPECT_EQ(testing::CheckTree(root, "Nums"), 2);

    for (int i = 0; i < 21; ++i) {
        NNTreeIterator it = NNTree::FindImplByNumber(root, i * 2);
        ASSERT_FALSE(it.IsEnd());
        EXPECT_EQ(it.Key()->GetNumber(), i * 2);
        EXPECT_EQ(it.Value()->GetNumber(), i);
        // Odd keys are absent: 1 falls inside a leaf, 19 between the two leaves and 41 above the
        // last one.
        EXPECT_TRUE(NNTree::FindImplByNumber(root, i * 2 + 1).IsEnd());
    }
    // Keys below the first and between existing keys extend the right leaf.
    NNTree::PutNumberNode(root, -5, new Number(-1));
    NNTree::PutNumberNode(root, 19, new Number(-2));
    NNTree::PutNumberNode(root, 100, new Number(-3));
    testing::CheckTree(root, "Nums");
    const std::vector<std::string> keys = Keys(root);
    ASSERT_EQ(keys.size(), 24u);
    EXPECT_EQ(keys.front(), "-5");
    // The 11 keys -5, 0, 2 and so on up to 18 come first, which puts 19 at index 11.
    EXPECT_EQ(keys[11], "19");
    EXPECT_EQ(keys.back(), "100");
}

TEST(NumberTreeTest, PutIntoEmptyRootsAndEmptyKids) {
    TreeDoc doc;
    NNTree::PutNumberNode(doc.Root(), 7, new Number(70));
    EXPECT_EQ(Keys(doc.Root()), std::vector<std::string>{"7"});

    TreeDoc kids_doc;
    // An empty Kids array offers no leaf to descend into, so the insertion has to add one, as an
    // indirect object with Limits of its own.
    kids_doc.Root()->PutArray("Kids");
    NNTree::PutNumberNode(kids_doc.Root(), 3, new Number(30));
    Obj* leaf = kids_doc.Root()->FindObj(Name("Kids"))->GetAt(0);
    EXPECT_TRUE(leaf->IsIndirect());
    EXPECT_EQ(leaf->FindObj(Name("Limits"))->GetAt(1)->GetNumber(), 3);
    EXPECT_EQ(NNTree::FindImplByNumber(kids_doc.Root(), 3).Value()->GetNumber(), 30);
}

TEST(NumberTreeTest, WrongKeyTypeAndOddSizeRaise) {
    TreeDoc doc;
    Array* nums = doc.Root()->PutArray("Nums");
    nums->PushBackString(reinterpret_cast<const std::uint8_t*>("1"), 1);
    nums->PushBackNumber(1);
    EXPECT_EQ(MessageOf([&] { NNTree::FindImplByNumber(doc.Root(), 1); }),
              "Wrong type of the the key in the name/number tree");
    // The third entry makes the size odd while the string key is still there, so the size message
    // shows that insertion checks the size before it trips over the key type.
    nums->PushBackNumber(2);
    EXPECT_EQ(MessageOf([&] { NNTree::PutNumberNode(doc.Root(), 5, new Number(0)); }),
              "The size of Names/Nums array in the name/number tree is not an even number");
}

TEST(NumberTreeTest, ShiftLimitsAlongPathStopsBelowTheRoot) {
    TreeDoc doc;
    Obj* root = doc.Root();
    Obj* middle = doc.NewDict();
    Array* middle_kids = middle->PutArray("Kids");
    middle_kids->PushBack(NewLeaf(doc, {5, 9}, 5, 9));
    middle_kids->PushBack(NewLeaf(doc, {12}, 12, 12));
    Array* middle_limits = middle->PutArray("Limits");
    middle_limits->PushBackNumber(5);
    middle_limits->PushBackNumber(12);
    root->PutArray("Kids")->PushBack(middle);

    NNTreeIterator it = NNTree::FindImplByNumber(root, 5);
    // One position is kept per level: in the root's Kids, in the middle node's Kids and in the
    // leaf's Nums.
    ASSERT_EQ(it.m_pos.size(), 3u);
    // Key 5 is the first pair below the middle node, so the shift by -1 reaches both levels: the
    // leaf goes from 5..9 to 4..8 and the middle node from 5..12 to 4..11. The call shortens the
    // iterator's own m_pos to the root's entry, so the iterator no longer describes a full path.
    NNTree::ShiftLimitsAlongPath(-1, it.m_arr, it.m_pos);
    EXPECT_EQ(it.m_pos.size(), 1u);
    Obj* leaf_limits = middle_kids->GetAt(0)->FindObj(Name("Limits"));
    EXPECT_EQ(leaf_limits->GetAt(0)->GetNumber(), 4);
    EXPECT_EQ(leaf_limits->GetAt(1)->GetNumber(), 8);
    EXPECT_EQ(middle_limits->GetAt(0)->GetNumber(), 4);
    EXPECT_EQ(middle_limits->GetAt(1)->GetNumber(), 11);
    EXPECT_EQ(root->FindObj(Name("Limits")), nullptr);

    // From a pair that is not the first, nothing is shifted.
    NNTreeIterator later = NNTree::FindImplByNumber(root, 9);
    NNTree::ShiftLimitsAlongPath(-1, later.m_arr, later.m_pos);
    EXPECT_EQ(leaf_limits->GetAt(0)->GetNumber(), 4);

    // Null Limits and an array with fewer than two entries are left alone; the single 1 stays 1.
    NNTree::ShiftLimits(nullptr, 1, 1);
    Array* short_limits = middle->PutArray("Other");
    short_limits->PushBackNumber(1);
    NNTree::ShiftLimits(short_limits, 1, 1);
    EXPECT_EQ(short_limits->GetAt(0)->GetNumber(), 1);
}

}  // namespace
}  // namespace SDF
}  // namespace qel
