/*
 * Builds name trees in small documents, some by insertion and some by hand from crafted nodes, and
 * checks what lookup, insertion and iteration make of them. Put and Find turn a std::string into
 * the byte pointer and length that NNTree takes, and Keys walks a tree from its first pair. After
 * splits, testing::CheckTree works out the lowest and highest key below each non-root node and
 * compares them with the stored Limits. A TreeDoc holds the document its nodes are added to, so it
 * has to outlive the raw Obj pointers a test takes from it.
 */
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SDF/NNTree.h"
#include "SDF/Null.h"
#include "Tests/SDF/NNTreeTestSupport.h"

namespace qel {
namespace SDF {
namespace {

using testing::Bytes;
using testing::KeyText;
using testing::Length;
using testing::MessageOf;
using testing::TreeDoc;

constexpr const char* kEvenSize =
    "The size of Names/Nums array in the name/number tree is not an even number";

// The zero padding makes byte order agree with numeric order up to 9999: k0009 sorts before k0010,
// while an unpadded k9 would sort after k10. Four digits give five characters and the terminator,
// which fit the buffer of eight.
std::string KeyNumber(int i) {
    char text[8];
    std::snprintf(text, sizeof text, "k%04d", i);
    return text;
}

void Put(Obj* root, const std::string& key, double value) {
    NNTree::PutNode(root, Bytes(key), Length(key), new Number(value));
}

// A miss is not an error: it comes back as an iterator for which IsEnd() is true.
NNTreeIterator Find(Obj* root, const std::string& key) {
    return NNTree::FindImplByName(root, Bytes(key), Length(key));
}

std::vector<std::string> Keys(Obj* root) {
    return testing::IteratedKeys(root, "Names", [](Obj* key) { return KeyText(key); });
}

TEST(NameTreeTest, CompareKeysOrdersBytesUnsignedShorterFirst) {
    struct Case {
        std::string a;
        std::string b;
        int sign;
    };
    // "\xff" against "a" is the case that needs unsigned bytes: as a signed char 0xFF is -1 and
    // would sort before "a" (97).
    const Case cases[] = {
        {"", "", 0},       {"", "a", -1},    {"a", "", 1},     {"abc", "abd", -1},
        {"ab", "abc", -1}, {"abc", "ab", 1}, {"\xff", "a", 1}, {"same", "same", 0},
    };
    for (const Case& c : cases) {
        const int order =
            NNTree::CompareKeys(Str(Bytes(c.a), Length(c.a)), Str(Bytes(c.b), Length(c.b)));
        // Only the sign of CompareKeys is compared, folded to -1, 0 or 1, so its magnitude is free
        // to change.
        EXPECT_EQ((order > 0) - (order < 0), c.sign) << c.a << " / " << c.b;
    }
    // Number keys compare by value; as text, "10" would come before "2".
    EXPECT_LT(NNTree::CompareKeys(Number(2), Number(10)), 0);
    EXPECT_EQ(NNTree::CompareKeys(Number(3), Number(3)), 0);
}

TEST(NameTreeTest, TwentyFirstPairSplitsTheRootLeaf) {
    TreeDoc doc;
    // Descending order puts each new key in front of the stored ones, so the sorted result can't
    // come from mere appending.
    for (int i = 20; i >= 0; --i) {
        Put(doc.Root(), KeyNumber(i), i);
    }
    Obj* root = doc.Root();
    EXPECT_EQ(root->FindObj(Name("Names")), nullptr);
    EXPECT_EQ(root->FindObj(Name("Limits")), nullptr);
    Obj* kids = root->FindObj(Name("Kids"));
    ASSERT_NE(kids, nullptr);
    ASSERT_EQ(kids->Size(), 2u);
    // Size() counts array entries, two to a pair: 20 entries are the 10 pairs k0000 to k0009, and
    // 22 are the 11 pairs k0010 to k0020.
    EXPECT_EQ(kids->GetAt(0)->FindObj(Name("Names"))->Size(), 20u);
    EXPECT_EQ(kids->GetAt(1)->FindObj(Name("Names"))->Size(), 22u);
    Obj* first = kids->GetAt(0)->FindObj(Name("Limits"));
    Obj* second = kids->GetAt(1)->FindObj(Name("Limits"));
    EXPECT_EQ(KeyText(first->GetAt(0)), "k0000");
    EXPECT_EQ(KeyText(first->GetAt(1)), "k0009");
    EXPECT_EQ(KeyText(second->GetAt(0)), "k0010");
    EXPECT_EQ(KeyText(second->GetAt(1)), "k0020");
    EXPECT_EQ(testing::CheckTree(root, "Names"), 2);

    std::vector<std::string> expected;
    for (int i = 0; i <= 20; ++i) {
        expected.push_back(KeyNumber(i));
        NNTreeIterator it = Find(root, KeyNumber(i));
        ASSERT_FALSE(it.IsEnd());
        EXPECT_EQ(it.Value()->GetNumber(), i);
    }
    EXPECT_EQ(Keys(root), expected);
}

TEST(NameTreeTest, ManyInsertionsGrowTheRootAndKeepEveryLimit) {
    TreeDoc doc;
    Obj* root = doc.Root();
    int inserted = 0;
    // Ascending keys fill the last leaf; the root gets a new level once it has 41 leaves.
    while (inserted < 2000) {
        Put(root, KeyNumber(inserted), inserted);
        ++inserted;
        Obj* kids = root->FindObj(Name("Kids"));
        if (kids != nullptr && kids->GetAt(0)->FindObj(Name("Kids")) != nullptr) {
            break;
        }
    }
    Obj* kids = root->FindObj(Name("Kids"));
    // The 41 leaves are shared out as 20 and 21 between two new middle nodes, which makes the tree
    // three levels deep.
    ASSERT_EQ(kids->Size(), 2u);
    EXPECT_EQ(kids->GetAt(0)->FindObj(Name("Kids"))->Size(), 20u);
    EXPECT_EQ(kids->GetAt(1)->FindObj(Name("Kids"))->Size(), 21u);
    EXPECT_EQ(root->FindObj(Name("Limits")), nullptr);
    EXPECT_EQ(testing::CheckTree(root, "Names"), 3);

    // Keys in mixed order afterwards keep the tree sorted and searchable.
    for (int i = 0; i < 300; ++i) {
        // 7919 and 300 have no common factor, so the products modulo 300 (0, 119, 238, 57 and so
        // on) hit each number from 0 to 299 once. That gives 300 distinct new keys, which the
        // count below relies on; "m" sorts them behind the "k" keys.
        Put(root, "m" + std::to_string((i * 7919) % 300), i);
    }
    testing::CheckTree(root, "Names");
    const std::vector<std::string> keys = Keys(root);
    EXPECT_EQ(keys.size(), static_cast<std::size_t>(inserted + 300));
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    for (const std::string& key : keys) {
        EXPECT_TRUE(NNTree::ContainsName(root, Bytes(key), Length(key))) << key;
    }
}

TEST(NameTreeTest, InsertingAnExistingKeyReplacesTheValueAndKeepsTheKey) {
    TreeDoc doc;
    Put(doc.Root(), "a", 1);
    Put(doc.Root(), "b", 2);
    Obj* names = doc.Root()->FindObj(Name("Names"));
    // Keys sit at even indexes and their values right behind them, so index 2 is the key "b" and
    // index 3 its value. The pointer comparison below shows that the key object itself stays, not
    // just an equal one.
    Obj* stored_key = names->GetAt(2);
    Put(doc.Root(), "b", 3);
    ASSERT_EQ(names->Size(), 4u);
    EXPECT_EQ(names->GetAt(2), stored_key);
    EXPECT_EQ(names->GetAt(3)->GetNumber(), 3);
}

TEST(NameTreeTest, LookupMissesKeysOutsideTheLimitsAndNullValues) {
    TreeDoc doc;
    // These 30 pairs end up in two leaves, k0010 to k0019 and k0020 to k0039.
    for (int i = 10; i < 40; ++i) {
        Put(doc.Root(), KeyNumber(i), i);
    }
    EXPECT_TRUE(Find(doc.Root(), KeyNumber(5)).IsEnd());
    EXPECT_TRUE(Find(doc.Root(), KeyNumber(45)).IsEnd());
    // This key lies inside the first leaf's Limits, between k0010 and k0011, so the miss comes
    // from searching the leaf and not from its Limits.
    EXPECT_TRUE(Find(doc.Root(), "k0010x").IsEnd());
    EXPECT_FALSE(NNTree::ContainsName(doc.Root(), Bytes("nope"), 4));

    // A leaf excluded by its Limits is not searched, even when it holds the key.
    Obj* first_leaf = doc.Root()->FindObj(Name("Kids"))->GetAt(0);
    // Pushing straight into the array bypasses PutNode, so the Limits still begin at k0010
    // although the leaf now holds k0005.
    first_leaf->FindObj(Name("Names"))->PushBackString(Bytes("k0005"), 5);
    first_leaf->FindObj(Name("Names"))->PushBackNumber(5);
    EXPECT_TRUE(Find(doc.Root(), KeyNumber(5)).IsEnd());

    TreeDoc nulls;
    Put(nulls.Root(), "a", 1);
    // Index 1 is the value of "a". The key stays in the array, yet a null value makes the lookup
    // report a miss.
    nulls.Root()->FindObj(Name("Names"))->Replace(1u, new Null());
    EXPECT_TRUE(Find(nulls.Root(), "a").IsEnd());
}

TEST(NameTreeTest, MalformedLeavesRaise) {
    TreeDoc odd;
    Array* names = odd.Root()->PutArray("Names");
    names->PushBackString(Bytes("a"), 1);
    EXPECT_EQ(MessageOf([&] { Find(odd.Root(), "a"); }), kEvenSize);
    EXPECT_EQ(MessageOf([&] { Put(odd.Root(), "b", 1); }), kEvenSize);

    TreeDoc wrong_type;
    // Four entries pass the even-size check, so the number key at index 0 is what raises, even
    // though a matching "a" stands at index 2.
    Array* mixed = wrong_type.Root()->PutArray("Names");
    mixed->PushBackNumber(1);
    mixed->PushBackNumber(1);
    mixed->PushBackString(Bytes("a"), 1);
    mixed->PushBackNumber(2);
    EXPECT_EQ(MessageOf([&] { Find(wrong_type.Root(), "a"); }),
              "Wrong type of the the key in the name/number tree");
}

TEST(NameTreeTest, IteratorEndAndEquality) {
    TreeDoc doc;
    Put(doc.Root(), "a", 1);
    Put(doc.Root(), "b", 2);
    NNTreeIterator it = Find(doc.Root(), "b");
    NNTreeIterator copy;
    copy.Copy(it);
    EXPECT_TRUE(copy == it);
    EXPECT_TRUE(Find(doc.Root(), "a") != it);
    it.Next();
    EXPECT_TRUE(it.IsEnd());
    // An iterator that has run off the last pair equals a default-constructed one, and a further
    // Next() leaves it at the end.
    EXPECT_TRUE(it == NNTreeIterator());
    it.Next();
    EXPECT_TRUE(it.IsEnd());
    EXPECT_EQ(MessageOf([&] { it.Key(); }), "Dereferencing NULL Name/NumberTreeIterator");
    EXPECT_EQ(MessageOf([&] { it.Value(); }), "Dereferencing NULL Name/NumberTreeIterator");

    NNTreeIterator corrupt = Find(doc.Root(), "a");
    // Key() relies on the last flag in m_names; clearing it by hand leaves an iterator that is not
    // at its end but can't be read, which has a message of its own.
    corrupt.m_names.back() = false;
    EXPECT_EQ(MessageOf([&] { corrupt.Key(); }), "Name/NumberTreeIterator is corrupt");
}

TEST(NameTreeTest, IterationSkipsEmptyAndLoopingNodes) {
    TreeDoc doc;
    Obj* root = doc.Root();
    Array* kids = root->PutArray("Kids");
    const auto leaf = [&](std::vector<std::string> keys) {
        Obj* node = doc.NewDict();
        Array* names = node->PutArray("Names");
        for (const std::string& key : keys) {
            names->PushBackString(Bytes(key), Length(key));
            names->PushBackNumber(1);
        }
        kids->PushBack(node);
        return node;
    };
    leaf({"a", "b"});
    leaf({});
    // This node leads back to the root. Entering the root again would yield "a" and "b" a second
    // time, or never finish.
    Obj* looping = doc.NewDict();
    looping->PutArray("Kids")->PushBack(root);
    kids->PushBack(looping);
    kids->PushBack(doc.NewDict());  // neither Kids nor Names
    leaf({"c"});
    // The walk has to get past three nodes in a row that yield nothing to reach "c".
    EXPECT_EQ(Keys(root), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(NameTreeTest, KidsLoopsEndLookupAndInsertion) {
    TreeDoc doc;
    Obj* root = doc.Root();
    Obj* child = doc.NewDict();
    root->PutArray("Kids")->PushBack(child);
    child->PutArray("Kids")->PushBack(root);
    // Both nodes get Limits from "a" to "z", so "m" is in range at each step and the Limits can't
    // cut the descent short. Only a guard against loops ends it: lookup reports a miss, while
    // insertion raises.
    child->PutArray("Limits");
    child->FindObj(Name("Limits"))->PushBackString(Bytes("a"), 1);
    child->FindObj(Name("Limits"))->PushBackString(Bytes("z"), 1);
    root->PutArray("Limits");
    root->FindObj(Name("Limits"))->PushBackString(Bytes("a"), 1);
    root->FindObj(Name("Limits"))->PushBackString(Bytes("z"), 1);
    EXPECT_TRUE(Find(root, "m").IsEnd());
    EXPECT_EQ(MessageOf([&] { Put(root, "m", 1); }), "Exceeds maximum nesting level");
}

TEST(NameTreeTest, ExtendingNumberLimitsOfANameTreeRaises) {
    TreeDoc doc;
    Obj* root = doc.Root();
    // The root holds number Limits but is given a string key. Insertion has to compare or extend
    // those Limits, and reading a number as a string buffer raises.
    Array* limits = root->PutArray("Limits");
    limits->PushBackNumber(1);
    limits->PushBackNumber(2);
    root->PutArray("Names");
    EXPECT_EQ(MessageOf([&] { Put(root, "a", 1); }),
              "GetBuffer() can't be invoked on Obj of this type.");
}

}  // namespace
}  // namespace SDF
}  // namespace qel

namespace qel {
namespace SDF {
namespace {

// A crafted tree whose "Kids" name one node twice: the shared node is walked once, so a walk
// stays linear however often nodes are shared.
TEST(NameTreeTest, IterationWalksASharedNodeOnce) {
    testing::TreeDoc doc;
    Obj* const leaf = doc.NewDict();
    Obj* const names = doc.NewArray();
    leaf->Put(Name("Names"), names);
    names->PushBackString(testing::Bytes("a"), 1);
    names->PushBackNumber(1);
    Obj* const kids = doc.NewArray();
    doc.Root()->Put(Name("Kids"), kids);
    // The same node is pushed twice, so Kids has two entries but there is only one leaf; a walk
    // without a record of visited nodes would yield "a" twice.
    kids->PushBack(leaf);
    kids->PushBack(leaf);
    EXPECT_EQ(
        std::vector<std::string>{"a"},
        testing::IteratedKeys(doc.Root(), "Names", [](Obj* key) { return testing::KeyText(key); }));
}

}  // namespace
}  // namespace SDF
}  // namespace qel
