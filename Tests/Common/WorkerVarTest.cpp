#include "Common/WorkerVar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace qel {
namespace {

bool Equivalent(const WorkerVar& a, const WorkerVar& b) {
    return !WorkerVar::Less(a, b) && !WorkerVar::Less(b, a);
}

// Adds an entry the way the readers of JSON text do: through the shared entry map.
void Put(WorkerVar& dict, const WorkerVar& key, const WorkerVar& value) {
    (*dict.GetInner()->GetMutableDict())[key] = value;
}

TEST(WorkerVar, ScalarKindsAndReads) {
    const WorkerVar empty;
    EXPECT_EQ(WorkerVar::e_empty, empty.GetKind());
    EXPECT_EQ(nullptr, empty.GetInner());
    EXPECT_EQ(WorkerVar::e_null, WorkerVar::MakeNull().GetKind());
    EXPECT_TRUE(WorkerVar::FromBool(true).GetBool());
    EXPECT_FALSE(WorkerVar::FromInt(1).GetBool());
    EXPECT_EQ(-7, WorkerVar::FromInt(-7).GetInt());
    EXPECT_EQ(-7.0, WorkerVar::FromInt(-7).GetDouble());
    EXPECT_EQ(0.0, WorkerVar::FromBool(true).GetDouble());
    EXPECT_EQ(nullptr, WorkerVar::FromCString("x").GetBlobPtr());
    EXPECT_EQ(0u, WorkerVar::FromCString("x").GetBlobSize());
    EXPECT_EQ(nullptr, WorkerVar::FromInt(3).AsDict());
    const WorkerVar dict = WorkerVar::MakeDict();
    EXPECT_EQ(&dict, dict.AsDict());
    EXPECT_EQ(nullptr, dict.AsArray());
    EXPECT_STREQ("WorkerVarInner", dict.GetInner()->GetTypeName());
}

TEST(WorkerVar, GetIntRoundsHalvesToEven) {
    const struct {
        double real;
        std::int32_t expected;
    } cases[] = {{2.5, 2},
                 {3.5, 4},
                 {-2.5, -2},
                 {2.4999, 2},
                 {-3.7, -4},
                 {1e12, std::numeric_limits<std::int32_t>::max()},
                 {-1e12, std::numeric_limits<std::int32_t>::min()},
                 {std::nan(""), 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, WorkerVar::FromDouble(c.real).GetInt()) << c.real;
    }
    EXPECT_EQ(0, WorkerVar::FromCString("12").GetInt());
}

TEST(WorkerVar, StringsCopyTheirBytes) {
    std::string text("a\0b", 3);
    const WorkerVar value = WorkerVar::FromStdString(text);
    text[0] = 'z';
    EXPECT_EQ(WorkerVar::e_string, value.GetKind());
    EXPECT_EQ(std::string("a\0b", 3), value.GetStdString());
    EXPECT_EQ(StringRef("a\0b", 3), value.GetStringRef());
    EXPECT_EQ("", WorkerVar::FromCString(nullptr).GetStdString());

    const StringRef none = WorkerVar::FromInt(1).GetStringRef();
    EXPECT_EQ(0u, none.Length());
    ASSERT_NE(nullptr, none.Data());
    EXPECT_EQ('\0', *none.Data());
    EXPECT_EQ("", WorkerVar::FromInt(1).GetStdString());
}

TEST(WorkerVar, CopiesShareContentAndAssignmentToSelfKeepsIt) {
    WorkerVar array = WorkerVar::MakeArray();
    WorkerVar copy(array);
    copy.ArraySetAt(0, WorkerVar::FromInt(5));
    EXPECT_EQ(1u, array.ArraySize());
    EXPECT_EQ(5, array.ArrayAt(0).GetInt());

    WorkerVar text = WorkerVar::FromCString("keep");
    const WorkerVar& same = text;
    text.Assign(same);
    text = same;
    EXPECT_EQ("keep", text.GetStdString());

    WorkerVar other;
    other.Assign(text);
    EXPECT_EQ(text.GetInner(), other.GetInner());
    EXPECT_TRUE(Equivalent(text, other));
}

TEST(WorkerVar, SetOperationsReplaceTheContent) {
    WorkerVar value = WorkerVar::FromInt(1);
    const WorkerVar before = value;
    value.SetString("s");
    EXPECT_EQ("s", value.GetStdString());
    value.SetDict();
    EXPECT_EQ(0u, value.DictSize());
    EXPECT_NE(nullptr, value.AsDict());
    value.SetArray();
    EXPECT_NE(nullptr, value.AsArray());
    EXPECT_EQ(1, before.GetInt());
}

TEST(WorkerVarLess, OrdersKindsNumbersAndStrings) {
    const WorkerVar three = WorkerVar::FromInt(3);
    EXPECT_TRUE(Equivalent(three, WorkerVar::FromDouble(3.0)));
    EXPECT_TRUE(WorkerVar::Less(WorkerVar::FromInt(2), WorkerVar::FromDouble(2.5)));
    EXPECT_TRUE(WorkerVar::Less(WorkerVar::FromBool(true), WorkerVar::FromInt(-100)));
    EXPECT_TRUE(WorkerVar::Less(WorkerVar::FromDouble(1e300), WorkerVar::FromCString("")));
    EXPECT_TRUE(WorkerVar::Less(WorkerVar::FromBool(false), WorkerVar::FromBool(true)));
    EXPECT_TRUE(Equivalent(WorkerVar(), WorkerVar()));
    EXPECT_TRUE(Equivalent(WorkerVar::MakeNull(), WorkerVar::MakeNull()));
    EXPECT_TRUE(WorkerVar::Less(WorkerVar(), WorkerVar::MakeNull()));
    EXPECT_TRUE(Equivalent(WorkerVar::FromDouble(std::nan("")), three));

    // Bytes compare as unsigned values; a prefix comes first.
    EXPECT_TRUE(WorkerVar::Less(WorkerVar::FromCString("ab"), WorkerVar::FromCString("abc")));
    EXPECT_TRUE(WorkerVar::Less(WorkerVar::FromCString("z"), WorkerVar::FromCString("\xE9")));
    EXPECT_TRUE(Equivalent(WorkerVar::FromCString("same"), WorkerVar::FromCString("same")));
}

TEST(WorkerVarLess, ContainersAreEqualOnlyToThemselvesAndTheirCopies) {
    WorkerVar first = WorkerVar::MakeDict();
    WorkerVar second = WorkerVar::MakeDict();
    Put(first, WorkerVar::FromCString("a"), WorkerVar::FromInt(1));
    Put(second, WorkerVar::FromCString("a"), WorkerVar::FromInt(1));
    EXPECT_FALSE(Equivalent(first, second));
    EXPECT_TRUE(WorkerVar::Less(first, second));  // made first, smaller id
    const WorkerVar copy = first;
    EXPECT_TRUE(Equivalent(first, copy));
    EXPECT_FALSE(Equivalent(WorkerVar::MakeArray(), WorkerVar::MakeArray()));
}

TEST(WorkerVarLess, EqualIdsAfterTheCounterWrapsStillCompareContent) {
    // After 2^32 strings the ids repeat; two distinct strings with one id must not be taken as
    // equal keys, and two containers with one id must stay distinct.
    WorkerVar a = WorkerVar::FromCString("apple");
    WorkerVar b = WorkerVar::FromCString("banana");
    WorkerVar d1 = WorkerVar::MakeDict();
    WorkerVar d2 = WorkerVar::MakeDict();
    // Forge equal ids in place of waiting for the counter to wrap: the id is the low word of
    // the 8-byte value, the last field of a value.
    auto id_of = [](WorkerVar& v) -> std::uint32_t& {
        return *reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(&v) +
                                                 sizeof(WorkerVar) - 8);
    };
    id_of(b) = id_of(a);
    id_of(d2) = id_of(d1);
    EXPECT_TRUE(WorkerVar::Less(a, b));
    EXPECT_FALSE(WorkerVar::Less(b, a));
    EXPECT_FALSE(Equivalent(d1, d2));

    WorkerVar dict = WorkerVar::MakeDict();
    Put(dict, a, WorkerVar::FromInt(1));
    Put(dict, b, WorkerVar::FromInt(2));
    EXPECT_EQ(2u, dict.DictSize());
    EXPECT_EQ(2, dict.DictGetByName("banana").GetInt());
}

TEST(WorkerVar, DictionaryLookups) {
    WorkerVar dict = WorkerVar::MakeDict();
    Put(dict, WorkerVar::FromCString("a"), WorkerVar::FromInt(1));
    EXPECT_EQ(1u, dict.DictSize());
    EXPECT_EQ(1, dict.DictGetByName("a").GetInt());
    EXPECT_EQ(WorkerVar::e_int, dict.DictGetByName("a").GetKind());
    EXPECT_EQ(WorkerVar::e_empty, dict.DictGetByName("b").GetKind());
    EXPECT_TRUE(dict.DictHasName("a"));
    EXPECT_FALSE(dict.DictContains(WorkerVar::FromInt(1)));
    EXPECT_TRUE(dict.DictContains(WorkerVar::FromCString("a")));

    dict.DictEraseByName("missing");
    EXPECT_EQ(1u, dict.DictSize());
    dict.DictEraseByName("a");
    EXPECT_EQ(0u, dict.DictSize());

    // Other values answer nothing.
    WorkerVar number = WorkerVar::FromInt(4);
    EXPECT_EQ(0u, number.DictSize());
    EXPECT_EQ(WorkerVar::e_empty, number.DictGetByName("a").GetKind());
    number.DictEraseByName("a");
    const auto range = number.DictRange();
    EXPECT_EQ(range.first, range.second);
    EXPECT_EQ(WorkerVar::e_empty, number.DictKeys().GetKind());
}

TEST(WorkerVar, DictKeysAndRangeFollowKeyOrder) {
    WorkerVar dict = WorkerVar::MakeDict();
    Put(dict, WorkerVar::FromCString("b"), WorkerVar::FromInt(2));
    Put(dict, WorkerVar::FromCString("a"), WorkerVar::FromInt(1));
    Put(dict, WorkerVar::FromInt(5), WorkerVar::FromInt(0));
    const WorkerVar keys = dict.DictKeys();
    ASSERT_NE(nullptr, keys.AsArray());
    ASSERT_EQ(3u, keys.ArraySize());
    EXPECT_EQ(5, keys.ArrayAt(0).GetInt());
    EXPECT_EQ("a", keys.ArrayAt(1).GetStdString());
    EXPECT_EQ("b", keys.ArrayAt(2).GetStdString());

    std::vector<std::int32_t> values;
    const auto range = dict.DictRange();
    for (auto entry = range.first; entry != range.second; ++entry) {
        values.push_back(entry->second.GetInt());
    }
    EXPECT_EQ((std::vector<std::int32_t>{0, 1, 2}), values);
}

TEST(WorkerVar, ArrayGrowsOnSetAndReadsPastTheEndGiveTheSharedEmptyValue) {
    WorkerVar array = WorkerVar::MakeArray();
    array.ArraySetAt(3, WorkerVar::FromInt(9));
    ASSERT_EQ(4u, array.ArraySize());
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(WorkerVar::e_empty, array.ArrayAt(i).GetKind());
    }
    EXPECT_EQ(9, array.ArrayAt(3).GetInt());
    const WorkerVar& past = array.ArrayAt(10);
    EXPECT_EQ(WorkerVar::e_empty, past.GetKind());
    EXPECT_EQ(&past, &WorkerVar::MakeArray().ArrayAt(0));
    EXPECT_EQ(&past, &WorkerVar::FromInt(1).ArrayAt(0));

    array.ArraySetStringAt(1, "one");
    EXPECT_EQ("one", array.ArrayAt(1).GetStdString());
    WorkerVar number = WorkerVar::FromInt(1);
    number.ArraySetAt(0, WorkerVar::FromInt(2));
    number.ArrayResize(5);
    EXPECT_EQ(0u, number.ArraySize());
}

TEST(WorkerVar, ArraySetAtAcceptsOneOfItsOwnElements) {
    WorkerVar array = WorkerVar::MakeArray();
    array.ArraySetStringAt(0, "first");
    // Growing to 1001 elements replaces the block that holds element 0.
    array.ArraySetAt(1000, array.ArrayAt(0));
    EXPECT_EQ("first", array.ArrayAt(1000).GetStdString());
    EXPECT_EQ(array.ArrayAt(0).GetInner(), array.ArrayAt(1000).GetInner());
}

TEST(WorkerVar, ArrayResizeReleasesRemovedElements) {
    WorkerVar array = WorkerVar::MakeArray();
    WorkerVar shared = WorkerVar::MakeDict();
    for (std::uint32_t i = 0; i < 20; ++i) {
        array.ArraySetAt(i, shared);
    }
    const std::uint32_t capacity = array.GetInner()->GetArray()->GetCapacity();
    array.ArrayResize(2);
    EXPECT_EQ(2u, array.ArraySize());
    EXPECT_EQ(capacity, array.GetInner()->GetArray()->GetCapacity());
    array.ArrayResize(4);
    EXPECT_EQ(WorkerVar::e_empty, array.ArrayAt(3).GetKind());
    EXPECT_EQ(WorkerVar::e_dict, array.ArrayAt(1).GetKind());
}

}  // namespace
}  // namespace qel
