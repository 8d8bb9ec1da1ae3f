/*
 * Checks the cloners that steer an import between two documents: which references they leave out
 * and where they record copies. The tests add dictionaries to a source document and, where copies
 * are needed, to a target one, then question the cloner directly without running an import. Copies
 * are entered by hand through CopySlot, and FindIndirect and RemapObjPairs read them back.
 */
#include <gtest/gtest.h>

#include "SDF/Dict.h"
#include "SDF/ImportCloners.h"
#include "SDF/Number.h"
#include "Tests/SDF/DocTestSupport.h"

namespace qel {
namespace SDF {
namespace {

using testing::TestPDF;

class ImportClonersTest : public ::testing::Test {
protected:
    Indirect* NewSource() { return m_source.Impl().AddObj(new Dict()); }
    Indirect* NewTarget() { return m_target.Impl().AddObj(new Dict()); }

    TestPDF m_source;
    TestPDF m_target;
};

TEST_F(ImportClonersTest, SetExcludesItsObjectsFromEveryContainer) {
    Indirect* a = NewSource();
    Indirect* b = NewSource();
    Indirect* c = NewSource();
    ImportObjClonerSet cloner(&m_target.Impl(), {b});
    EXPECT_TRUE(cloner.IsExcluded(a, b));
    EXPECT_TRUE(cloner.IsExcluded(c, b));
    EXPECT_TRUE(cloner.IsExcluded(nullptr, b));
    // The container comes first, the object second: b is left out wherever it is referred to, but
    // what b itself refers to is kept.
    EXPECT_FALSE(cloner.IsExcluded(b, a));
    EXPECT_FALSE(cloner.IsExcluded(a, c));
    EXPECT_EQ(cloner.GetTarget(), &m_target.Impl());

    ImportObjClonerSet empty(&m_target.Impl(), {});
    EXPECT_FALSE(empty.IsExcluded(a, b));
}

TEST_F(ImportClonersTest, MapExcludesPairsAndItsSet) {
    Indirect* a = NewSource();
    Indirect* b = NewSource();
    Indirect* c = NewSource();
    Indirect* d = NewSource();
    ImportObjClonerMap pairs_only(&m_target.Impl(), {{a, {b}}}, {});
    EXPECT_TRUE(pairs_only.IsExcluded(a, b));
    EXPECT_FALSE(pairs_only.IsExcluded(c, b));
    EXPECT_FALSE(pairs_only.IsExcluded(a, c));

    // The set adds to the pairs: d is excluded under a and c alike, while b is still excluded
    // under a alone.
    ImportObjClonerMap both(&m_target.Impl(), {{a, {b}}}, {d});
    EXPECT_TRUE(both.IsExcluded(a, b));
    EXPECT_TRUE(both.IsExcluded(a, d));
    EXPECT_TRUE(both.IsExcluded(c, d));
    EXPECT_FALSE(both.IsExcluded(c, b));
}

TEST_F(ImportClonersTest, CopySlotsAreFoundOnceByObjectNumber) {
    Indirect* a = NewSource();
    Indirect* b = NewSource();
    ImportObjClonerSet cloner(&m_target.Impl(), {});
    // A slot reached twice is the same slot: both references end at one copy.
    Indirect*& slot = cloner.CopySlot(a->GetObjNum());
    // A new slot starts as null, and until it is filled the lookup reports no copy.
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(cloner.FindIndirect(a), nullptr);
    Indirect* copy = NewTarget();
    slot = copy;
    EXPECT_EQ(&cloner.CopySlot(a->GetObjNum()), &slot);
    EXPECT_EQ(cloner.FindIndirect(a), copy);

    EXPECT_EQ(cloner.FindIndirect(b), nullptr);
    // A direct number whose value equals a's object number must not be taken for a.
    Number direct(static_cast<double>(a->GetObjNum()));
    EXPECT_EQ(cloner.FindIndirect(&direct), nullptr);
    EXPECT_EQ(cloner.FindIndirect(nullptr), nullptr);

    // The driver's map is separate from the copy map.
    cloner.DriverSlot(b->GetObjNum()) = copy;
    EXPECT_EQ(cloner.FindIndirect(b), nullptr);
}

TEST_F(ImportClonersTest, RemapObjPairsKeepsTheFirstEntryOfAKey) {
    Indirect* a = NewSource();
    Indirect* b = NewSource();
    Indirect* c = NewSource();
    Indirect* d = NewSource();
    ImportObjClonerSet cloner(&m_target.Impl(), {});
    Indirect* b_copy = NewTarget();
    Indirect* d_copy = NewTarget();
    cloner.CopySlot(b->GetObjNum()) = b_copy;
    cloner.CopySlot(d->GetObjNum()) = d_copy;

    // a and c have no copy: both map to the key none, and the entry of the earlier key stays.
    const ObjPairMap source{{a, b}, {c, d}};
    ObjPairMap target;
    RemapObjPairs(source, cloner, target);
    ASSERT_EQ(target.size(), 1u);
    // The test does not assume which of a and c sorts first, so it takes the expected value from
    // the source's own order.
    Obj* first_value = source.begin()->second == b ? b_copy : d_copy;
    EXPECT_EQ(target.at(nullptr), first_value);

    // A key already present keeps its entry.
    ObjPairMap prefilled{{b_copy, nullptr}};
    // The key b_copy is present with a null value; its presence alone keeps d_copy out.
    RemapObjPairs({{b, d}}, cloner, prefilled);
    EXPECT_EQ(prefilled.at(b_copy), nullptr);
    RemapObjPairs({{d, b}}, cloner, prefilled);
    EXPECT_EQ(prefilled.at(d_copy), b_copy);
}

}  // namespace
}  // namespace SDF
}  // namespace qel
