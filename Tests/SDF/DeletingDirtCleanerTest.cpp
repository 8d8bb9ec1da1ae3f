// The walks over what an object reaches: the one that frees it (each object once, the objects a
// value refers to before the object holding it, kept objects and what lies only behind them left
// in place, free entries untouched) and the one that collects it, both over a long chain of
// references without a deep call stack.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "DocTestSupport.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Number.h"
#include "SDF/Reachability.h"
#include "SDF/XRefTable.h"

namespace qel {
namespace SDF {
namespace {

// The free list from entry 0's head, at most `limit` numbers long.
std::vector<std::uint32_t> FreeList(DocImpl& doc, std::size_t limit) {
    std::vector<std::uint32_t> list;
    XRefTable& table = doc.GetXRef();
    for (std::uint64_t n = table.GetEntry(0)->GetOffset(); n != 0 && list.size() < limit;
         n = table.GetEntry(static_cast<std::uint32_t>(n))->GetOffset()) {
        list.push_back(static_cast<std::uint32_t>(n));
    }
    return list;
}

TEST(DeletingDirtCleanerTest, FreesWhatTheStartReachesChildrenFirst) {
    testing::TestPDF pdf;
    DocImpl& doc = pdf.Impl();
    std::vector<Indirect*> obj(1, nullptr);
    for (int i = 1; i <= 8; ++i) {
        obj.push_back(doc.AddObj(new Dict()));
        obj.back()->PutNumber("N", i);
    }
    // 1 -> 2, 3; 2 -> 4, 8 (free); 3 -> 4, 5 (kept); 5 -> 6 -> 1; 7 reached by nothing.
    obj[1]->PutArray("Kids")->PushBack(obj[2]);
    obj[1]->FindObj(Name("Kids"))->PushBack(obj[3]);
    obj[2]->Put(Name("A"), obj[4]);
    obj[2]->Put(Name("B"), obj[8]);
    obj[3]->Put(Name("A"), obj[4]);
    obj[3]->Put(Name("Kept"), obj[5]);
    obj[5]->Put(Name("Next"), obj[6]);
    obj[6]->Put(Name("Back"), obj[1]);
    Obj* const value_of_4 = obj[4]->GetDirectObj(false);
    FreeObject(doc, *obj[8]);
    ASSERT_EQ(std::vector<std::uint32_t>{8}, FreeList(doc, 20));

    DeletingDirtCleaner cleaner(doc, {obj[5]});
    obj[1]->Accept(cleaner);

    for (int i : {1, 2, 3, 4}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(obj[i]->IsFree());
        EXPECT_FALSE(obj[i]->IsChanged());
        EXPECT_TRUE(obj[i]->IsDirty());
    }
    for (int i : {5, 6, 7}) {
        EXPECT_FALSE(obj[i]->IsFree()) << i;
    }
    // Freed 4, 3, 2, 1 in that order, before the 8 that was free already, which is not
    // freed twice.
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2, 3, 4, 8}), FreeList(doc, 20));
    // The values stay with the document for what still points at them.
    EXPECT_EQ(4, value_of_4->FindObj(Name("N"))->GetNumber());
}

TEST(DeletingDirtCleanerTest, ALongChainOfReferencesIsFreedWhole) {
    constexpr int kLength = 200000;
    testing::TestPDF pdf;
    DocImpl& doc = pdf.Impl();
    Indirect* const first = doc.AddObj(new Dict());
    Indirect* last = first;
    for (int i = 1; i < kLength; ++i) {
        Indirect* const next = doc.AddObj(new Dict());
        last->Put(Name("Next"), next);
        last = next;
    }
    DeletingDirtCleaner cleaner(doc);
    first->Accept(cleaner);
    EXPECT_TRUE(first->IsFree());
    EXPECT_TRUE(last->IsFree());
    EXPECT_EQ(static_cast<std::size_t>(kLength), FreeList(doc, kLength + 1).size());
    EXPECT_EQ(first->GetObjNum(), doc.GetXRef().GetEntry(0)->GetOffset());
}

// The collecting walk: each object once through a loop, free entries left out, and a long chain
// of references walked without a deep call stack.
TEST(ReachableObjectsTest, CollectsEachObjectOnceWithoutADeepCallStack) {
    constexpr int kLength = 200000;
    testing::TestPDF pdf;
    DocImpl& doc = pdf.Impl();
    Indirect* const first = doc.AddObj(new Dict());
    Indirect* last = first;
    for (int i = 1; i < kLength; ++i) {
        Indirect* const next = doc.AddObj(new Dict());
        last->Put(Name("Next"), next);
        last = next;
    }
    last->Put(Name("Back"), first);
    Indirect* const freed = doc.AddObj(new Dict());
    first->PutArray("Kids")->PushBack(freed);
    FreeObject(doc, *freed);
    Indirect* const apart = doc.AddObj(new Dict());
    ReachableObjects reachable;
    first->Accept(reachable);
    EXPECT_EQ(static_cast<std::size_t>(kLength), reachable.Seen().size());
    EXPECT_EQ(1u, reachable.Seen().count(last));
    EXPECT_EQ(0u, reachable.Seen().count(freed));
    EXPECT_EQ(0u, reachable.Seen().count(apart));
}

}  // namespace
}  // namespace SDF
}  // namespace qel
