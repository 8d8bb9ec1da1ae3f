// The engine's typed values: arrays, dictionaries, the checked readers and interned names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Morvat/global/mvtError.h"
#include "Morvat/mvd/ipfarray.h"
#include "Morvat/mvd/ipfdict.h"
#include "Morvat/mvd/ipname.h"
#include "Morvat/mvd/ipstring.h"
#include "Tests/Morvatmvd/EngineFixture.h"

namespace qel {
namespace {

using Values = testing::EngineFixture;

// The record keeps only the latest failure, so read the message directly after the call under
// test. Returning a std::string makes the comparisons go by characters and not by address.
std::string Message() {
    return mvtCurrentErrorRecord()->message;
}

TEST_F(Values, ArraysGrowFromTheirPool) {
    IPFArray* array = ipArrayCreate(m_doc, 0);
    ASSERT_NE(nullptr, array);
    // The capacity is noted after each append. An array created for 0 items has 4 slots after the
    // first append, and the fifth append finds them full and moves to 8.
    std::vector<std::int32_t> capacities;
    for (std::int32_t i = 0; i < 5; ++i) {
        IPFObject value;
        // The value ends with each pass of the loop, so the array has to keep its own copy for the
        // later read of 40 at index 4.
        ASSERT_EQ(0, ipArrayAppend(array, ipObjMakeInt(i * 10, &value)));
        capacities.push_back(array->capacity);
    }
    EXPECT_EQ((std::vector<std::int32_t>{4, 4, 4, 4, 8}), capacities);
    EXPECT_EQ(5, ipArrayCount(array));
    EXPECT_EQ(40, ipObjGetInt(ipArrayGet(array, 4)));
    // With five items the valid indexes are 0 to 4, so -1 and 5 lie just outside either end.
    // Clearing the error first keeps the second pass from seeing the record of the first.
    for (std::int32_t bad : {-1, 5}) {
        mvtClearError();
        EXPECT_EQ(nullptr, ipArrayGet(array, bad));
        EXPECT_EQ(MVT_ERR_RANGE, mvtGetError());
        EXPECT_EQ("Array index '" + std::to_string(bad) + "'", Message());
    }
    EXPECT_EQ(nullptr, ipArrayGet(nullptr, 0));
    EXPECT_EQ(0, ipArrayCount(nullptr));

    // A reference item reads as none.
    IPFRef ref{3, 0};
    // The object is built by hand, with the address of the record as its payload. It lands at
    // index 5, which is now in range, so the null result comes from its kind and not from the
    // bounds check.
    const IPFObject reference{IPF_REF, reinterpret_cast<std::uintptr_t>(&ref)};
    ASSERT_EQ(0, ipArrayAppend(array, &reference));
    EXPECT_EQ(nullptr, ipArrayGet(array, 5));
}

TEST_F(Values, SetCountGrowsOrRefuses) {
    IPFArray* array = ipArrayCreate(m_doc, 2);
    ASSERT_NE(nullptr, array);
    EXPECT_EQ(2, array->capacity);
    EXPECT_EQ(0, ipArraySetCount(array, 6));
    EXPECT_EQ(6, ipArrayCount(array));
    EXPECT_GE(array->capacity, 6);
    // Slots added by a larger count hold null objects: the pointer is valid and its kind is
    // IPF_NULL.
    EXPECT_EQ(IPF_NULL, ipObjKind(ipArrayGet(array, 5)));
    // A refused count leaves the array as it was, still with 6 items.
    EXPECT_EQ(MVT_ERR_RANGE, ipArraySetCount(array, -1));
    EXPECT_EQ(6, ipArrayCount(array));
    EXPECT_EQ(0, ipArraySetCount(array, 1));
    EXPECT_EQ(1, ipArrayCount(array));
}

TEST_F(Values, TypedDictionaryLookup) {
    IPFDict* dict = ipDictCreate(m_doc);
    IPFObject value;
    // One value object is refilled for all three entries, so the dictionary must copy it on each
    // put. Otherwise "Count" would read as the last value made.
    ASSERT_EQ(0, ipDictPut(dict, "Count", ipObjMakeInt(3, &value)));
    ASSERT_EQ(0, ipDictPut(dict, "Scale", ipObjMakeReal(1.5f, &value)));
    ASSERT_EQ(0, ipDictPut(dict, "Type", ipObjMakeName(ipNameIntern("Font"), &value)));
    EXPECT_EQ(3, dict->count);

    // An integer and a real stand for each other.
    EXPECT_FLOAT_EQ(3.0f, ipObjGetReal(ipDictGetTyped(dict, "Count", IPF_REAL)));
    // The real 1.5 is rounded to 2 and not cut to 1.
    EXPECT_EQ(2, ipObjGetInt(ipDictGetTyped(dict, "Scale", IPF_INT)));
    EXPECT_STREQ("Font", ipNameText(ipObjGetName(ipDictGetTyped(dict, "Type", IPF_NAME))));

    // The message tells the two failures apart: a wrong type gives the key alone, a missing key
    // adds words to it.
    EXPECT_EQ(nullptr, ipDictGetTyped(dict, "Type", IPF_INT));
    EXPECT_EQ(MVT_ERR_WRONG_TYPE, mvtGetError());
    EXPECT_EQ("/Type", Message());
    EXPECT_EQ(nullptr, ipDictGetTyped(dict, "Width", IPF_INT));
    EXPECT_EQ(34, mvtGetError());
    EXPECT_EQ("/Width Missing from dictionary", Message());
    // Without this the error of the missing key would remain, and the check that a null dictionary
    // sets no error would fail.
    mvtClearError();
    EXPECT_EQ(nullptr, ipDictGetTyped(nullptr, "Type", IPF_NAME));
    EXPECT_EQ(0, mvtGetError());

    // A reference entry never resolves.
    IPFRef ref{1, 0};
    const IPFObject reference{IPF_REF, reinterpret_cast<std::uintptr_t>(&ref)};
    ASSERT_EQ(0, ipDictPut(dict, "Parent", &reference));
    EXPECT_EQ(nullptr, ipDictGetTyped(dict, "Parent", IPF_DICT));
    // Asked for as a reference, the entry gives back the same record address that was put in, so
    // the record must outlive its use through the dictionary.
    EXPECT_EQ(&ref, ipObjRefRecord(ipDictGetTyped(dict, "Parent", IPF_REF)));
}

TEST_F(Values, EnumerationStopsAtTheFirstNonZeroResult) {
    IPFDict* dict = ipDictCreate(m_doc);
    IPFObject value;
    for (const char* key : {"C", "A", "B"}) {
        ASSERT_EQ(0, ipDictPut(dict, key, ipObjMakeInt(1, &value)));
    }
    std::vector<std::string> seen;
    // The lambda captures nothing and gets its vector through the user pointer. It returns 7 at
    // the second key, so "C" is not visited although it was put first: the walk goes in key order.
    const auto function = [](const char* key, IPFObject*, void* user) -> std::int32_t {
        auto* keys = static_cast<std::vector<std::string>*>(user);
        keys->push_back(key);
        return keys->size() == 2 ? 7 : 0;
    };
    EXPECT_EQ(7, ipDictEnumContents(dict, function, &seen));
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), seen);
    EXPECT_EQ(0, ipDictEnumContents(ipDictCreate(m_doc), function, &seen));
}

TEST_F(Values, CheckedReaders) {
    IPFObject value;
    // Halves round upwards, as floor(x + 0.5) does: 2.5 gives 3 and -2.5 gives -2. A real beyond
    // the integer range is held at the limit.
    EXPECT_EQ(3, ipObjGetInt(ipObjMakeReal(2.5f, &value)));
    EXPECT_EQ(-2, ipObjGetInt(ipObjMakeReal(-2.5f, &value)));
    EXPECT_EQ(INT32_MAX, ipObjGetInt(ipObjMakeReal(1e30f, &value)));
    EXPECT_EQ(1, ipObjGetBool(ipObjMakeInt(5, &value)));
    EXPECT_EQ(0, ipObjGetInt(ipObjMakeName(ipNameIntern("X"), &value)));
    EXPECT_EQ("Not an integer", Message());
    EXPECT_EQ(0.0f, ipObjGetReal(ipObjMakeBool(1, &value)));
    EXPECT_EQ("Not a real", Message());
    EXPECT_EQ(0, ipObjGetBool(ipObjMakeReal(1, &value)));
    EXPECT_EQ("Not a boolean", Message());
    EXPECT_EQ(nullptr, ipObjGetDict(nullptr));
    EXPECT_EQ("Not a dict object", Message());
    mvtClearError();
    EXPECT_EQ(nullptr, ipObjGetName(nullptr));
    EXPECT_EQ(0, mvtGetError());
    // The value still holds the real 1 from the boolean check, so this is an object of the wrong
    // kind, which sets an error where a null object does not.
    EXPECT_EQ(nullptr, ipObjGetName(&value));
    EXPECT_EQ("Not a name object", Message());

    IPFArray* array = ipArrayCreate(m_doc, 1);
    ipObjMakeArray(array, &value);
    value.kind |= 0x80;  // the top bit does not count for arrays
    EXPECT_EQ(array, ipObjGetArray(&value));
    EXPECT_EQ(ipObjNull(), ipObjMakeString(nullptr, &value));
    // The null object is shared and writable. A changed kind must not last, so the next
    // ipObjNull() has to give IPF_NULL again.
    ipObjNull()->kind = IPF_INT;
    EXPECT_EQ(IPF_NULL, ipObjKind(ipObjNull()));
    EXPECT_EQ(0u, ipObjPayload(nullptr));
}

TEST_F(Values, InternedNames) {
    IPName* first = ipNameIntern("BaseFont");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, ipNameIntern("BaseFont"));
    EXPECT_EQ(first, ipNameFind("BaseFont"));
    // Finding does not add a name, so this holds only while nothing run before it has interned
    // "Encoding".
    EXPECT_EQ(nullptr, ipNameFind("Encoding"));
    EXPECT_NE(nullptr, ipNameIntern(std::string(255, 'n').c_str()));
    EXPECT_EQ(nullptr, ipNameIntern(std::string(256, 'n').c_str()));
    EXPECT_EQ(MVT_ERR_TOO_LONG, mvtGetError());
    // A longer text is no name, though its first 255 characters are one.
    EXPECT_NE(nullptr, ipNameFind(std::string(255, 'n').c_str()));
    EXPECT_EQ(nullptr, ipNameFind(std::string(256, 'n').c_str()));
    EXPECT_EQ("Name too long", Message());
    EXPECT_STREQ("<NULL>", ipNameText(nullptr));
    EXPECT_EQ(nullptr, ipNameIntern(nullptr));
}

}  // namespace
}  // namespace qel
