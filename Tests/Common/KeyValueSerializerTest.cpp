/*
 * Checks how the key-value serializers turn the calls made on them into other calls. Recording
 * serializers write each call they receive as text, such as PutDouble[k]7, and the tests compare
 * that list with the expected one. RequiredCallLog, used through the base class, shows which basic
 * operations the defaults end in, while CallLog behind KeyValueSerializerWithImpl shows that the
 * wrapper passes calls on under their own names. NullKeyValueSerializer is checked for chaining
 * and for its shared instance.
 */
#include "Common/KeyValueSerializerBase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Common/KeyValueSerializerWithImpl.h"
#include "Common/NullKeyValueSerializer.h"
#include "Common/WorkerVar.h"
#include "Tests/Common/SerializerCallLog.h"

namespace qel {
namespace {

using Calls = std::vector<std::string>;
using Testing::CallLog;
using Testing::RequiredCallLog;

// Writes straight into the inner dictionary, so that keys of other kinds than strings can be
// stored too. The variable must already hold a dictionary.
void Put(WorkerVar& dict, const WorkerVar& key, const WorkerVar& value) {
    (*dict.GetInner()->GetMutableDict())[key] = value;
}

// Runs the writes on a fresh log and returns what arrived, so that no case sees the calls of an
// earlier one. The log is handed over as the base type, which makes the defaults of the base class
// the thing under test.
Calls BaseCalls(const std::function<void(KeyValueSerializerBase&)>& write) {
    RequiredCallLog log;
    write(log);
    return log.Calls();
}

TEST(KeyValueSerializerBase, DefaultOperationsEndInTheRequiredOnes) {
    struct Case {
        const char* name;
        std::function<void(KeyValueSerializerBase&)> write;
        Calls calls;
    };
    // Numbers arrive as doubles, and a pair becomes an array of two elements without keys. 2^53 +
    // 1 lies halfway between two doubles and goes to the even one, 2^53. PutLong(-1) is widened to
    // 64 one-bits and read as unsigned, which rounds to 2^64. The Bytes row gives its length
    // explicitly because its first byte is zero, and it comes out as lower-case hex.
    const Case cases[] = {
        {"Int8", [](KeyValueSerializerBase& s) { s.PutInt8("k", -128); }, {"PutDouble[k]-128"}},
        {"Int32", [](KeyValueSerializerBase& s) { s.PutInt32("k", 7); }, {"PutDouble[k]7"}},
        {"Int64 rounded",
         [](KeyValueSerializerBase& s) { s.PutInt64("k", (std::int64_t{1} << 53) + 1); },
         {"PutDouble[k]9007199254740992"}},
        {"UInt32",
         [](KeyValueSerializerBase& s) { s.PutUInt32("k", 4294967295u); },
         {"PutDouble[k]4294967295"}},
        {"UInt64 stays positive",
         [](KeyValueSerializerBase& s) {
             // 2^64 - 1 has no exact double and rounds up to 2^64, hence the expected
             // 18446744073709551616. A conversion through a signed type would give -1 instead.
             s.PutUInt64("k", std::numeric_limits<std::uint64_t>::max());
         },
         {"PutDouble[k]18446744073709551616"}},
        {"Long sign-extended",
         [](KeyValueSerializerBase& s) { s.PutLong("k", -1); },
         {"PutDouble[k]18446744073709551616"}},
        {"IntPair",
         [](KeyValueSerializerBase& s) { s.PutIntPair("p", 1, -2); },
         {"BeginArray[p]", "PutDouble[]1", "PutDouble[]-2", "EndArray[]"}},
        {"DoublePair",
         [](KeyValueSerializerBase& s) { s.PutDoublePair("p", 0.5, 2); },
         {"BeginArray[p]", "PutDouble[]0.5", "PutDouble[]2", "EndArray[]"}},
        {"CString",
         [](KeyValueSerializerBase& s) { s.PutCString("k", "abc"); },
         {"PutString[k]abc"}},
        {"null CString",
         [](KeyValueSerializerBase& s) { s.PutCString("k", nullptr); },
         {"PutString[k]"}},
        {"null CStringAt",
         [](KeyValueSerializerBase& s) { s.PutCStringAt(3, nullptr); },
         {"PutString[3]"}},
        {"Int32At negative",
         [](KeyValueSerializerBase& s) { s.PutInt32At(-5, 9); },
         {"PutDouble[-5]9"}},
        {"key 0", [](KeyValueSerializerBase& s) { s.PutNullAt(0); }, {"PutNull[0]"}},
        {"extreme key",
         [](KeyValueSerializerBase& s) { s.PutBoolAt(-2147483647 - 1, true); },
         {"PutBool[-2147483648]true"}},
        {"IntPairAt",
         [](KeyValueSerializerBase& s) { s.PutIntPairAt(12, 3, 4); },
         {"BeginArray[12]", "PutDouble[]3", "PutDouble[]4", "EndArray[]"}},
        {"LongAt", [](KeyValueSerializerBase& s) { s.PutLongAt(1, 2); }, {"PutDouble[1]2"}},
        {"containers At",
         [](KeyValueSerializerBase& s) {
             // The inner array is closed before the object. The end calls take no key, so the log
             // shows them with empty brackets.
             s.BeginObjectAt(8).BeginArrayAt(9).EndArray().EndObject();
         },
         {"BeginObject[8]", "BeginArray[9]", "EndArray[]", "EndObject[]"}},
        {"Bytes",
         [](KeyValueSerializerBase& s) { s.PutBytes("b", StringRef("\x00\xAB", 2)); },
         {"PutString[b]00ab"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.calls, BaseCalls(c.write));
    }
    // The bytes of a key are the same whether it came as an integer or as its text.
    EXPECT_EQ(BaseCalls([](KeyValueSerializerBase& s) { s.PutInt32("-5", 9); }),
              BaseCalls([](KeyValueSerializerBase& s) { s.PutInt32At(-5, 9); }));
}

TEST(KeyValueSerializerBase, PutVarWritesEachKind) {
    WorkerVar array = WorkerVar::MakeArray();
    array.ArraySetAt(0, WorkerVar::FromInt(1));
    array.ArraySetAt(2, WorkerVar::FromStdString("three"));  // element 1 stays empty
    WorkerVar inner = WorkerVar::MakeDict();
    Put(inner, WorkerVar::FromInt(7), WorkerVar::FromBool(false));
    Put(inner, WorkerVar::FromStdString("a"), WorkerVar::MakeNull());
    Put(inner, WorkerVar::FromDouble(2.5), WorkerVar::FromInt(0));  // real key: skipped
    Put(inner, WorkerVar::MakeNull(), WorkerVar::FromInt(0));       // null key: skipped
    Put(inner, WorkerVar::FromStdString("arr"), array);
    Put(inner, WorkerVar::FromStdString("r"), WorkerVar::FromDouble(0.25));

    // The empty array element leaves no trace: the string from index 2 directly follows the number
    // from index 0, so positions are not kept. The integer key 7 is written as its text.
    const Calls expected = {
        "BeginObject[top]", "PutBool[7]false",  "PutNull[a]",
        "BeginArray[arr]",  "PutDouble[]1",     "PutString[]three",
        "EndArray[]",       "PutDouble[r]0.25", "EndObject[]",
    };
    EXPECT_EQ(expected, BaseCalls([&](KeyValueSerializerBase& s) { s.PutVar("top", inner); }));
    // PutObject leaves the object open for the caller.
    EXPECT_EQ(expected,
              BaseCalls([&](KeyValueSerializerBase& s) { s.PutObject("top", inner).EndObject(); }));

    // A default-constructed variable writes nothing at all, while a null variable, as under key
    // "a" above, writes a PutNull.
    EXPECT_TRUE(BaseCalls([](KeyValueSerializerBase& s) { s.PutVar("k", WorkerVar()); }).empty());
    // An empty dictionary still opens and closes its object.
    EXPECT_EQ((Calls{"BeginObject[k]", "EndObject[]"}),
              BaseCalls([](KeyValueSerializerBase& s) { s.PutVar("k", WorkerVar::MakeDict()); }));
    EXPECT_EQ((Calls{"PutString[12]x"}), BaseCalls([](KeyValueSerializerBase& s) {
                  s.PutVarAt(12, WorkerVar::FromStdString("x"));
              }));
    // The base passes an empty string key on as "no key".
    WorkerVar unnamed = WorkerVar::MakeDict();
    Put(unnamed, WorkerVar::FromStdString(""), WorkerVar::FromInt(1));
    // PutDictEntries writes the entries without an object around them, so the value stands alone
    // in the log.
    EXPECT_EQ((Calls{"PutDouble[]1"}),
              BaseCalls([&](KeyValueSerializerBase& s) { s.PutDictEntries(unnamed); }));
}

TEST(NullKeyValueSerializer, AcceptsEverything) {
    NullKeyValueSerializer null;
    WorkerVar dict = WorkerVar::MakeDict();
    Put(dict, WorkerVar::FromStdString("a"), WorkerVar::FromInt(1));
    // The chain must end at the object it started from. The EndObject has no matching BeginObject
    // and is accepted all the same.
    EXPECT_EQ(&null, &null.PutVar("k", dict).PutUInt64("k", 1).PutBytes("b", "x").EndObject());
    EXPECT_EQ(&NullKeyValueSerializer::GetShared(), &NullKeyValueSerializer::GetShared());
}

// Records the objects it is asked to open, then passes them on.
class ObjectCounter : public KeyValueSerializerWithImpl {
public:
    // The qualified call runs the forwarding of the parent class; an unqualified one would come
    // back to this override without end.
    KeyValueSerializerBase& BeginObject(StringRef key) override {
        ++objects;
        return KeyValueSerializerWithImpl::BeginObject(key);
    }
    int objects = 0;
};

TEST(KeyValueSerializerWithImpl, ForwardsCallsUnchanged) {
    // With no implementation set, the wrapper accepts calls and still returns itself.
    KeyValueSerializerWithImpl unset;
    EXPECT_EQ(&unset, &unset.PutString("a", "b").PutInt32At(3, 4).EndArray());

    CallLog log;
    ObjectCounter wrapper;
    // The wrapper gets the address of a local object. The log is declared first and so outlives
    // the wrapper.
    wrapper.SetImpl(&log);
    const char* text = "c";
    // The result must be the wrapper and not the log. If a forwarded call returned the inner
    // serializer, the rest of the chain would bypass the wrapper and the overrides of its
    // subclasses.
    EXPECT_EQ(&wrapper, &wrapper.PutInt8("a", -1)
                             .PutInt32("b", 2)
                             .PutInt64("c", -3)
                             .PutUInt32("d", 4)
                             .PutUInt64("e", 5)
                             .PutDouble("f", 0.5)
                             .PutIntPair("g", 1, 2)
                             .PutDoublePair("h", 1, 2)
                             .PutLong("i", -6)
                             .PutCString("j", text)
                             .PutStringAt(1, "s")
                             .PutNullAt(2)
                             .PutBoolAt(3, true)
                             .PutInt8At(4, 5)
                             .PutInt32At(5, 6)
                             .PutInt64At(6, 7)
                             .PutUInt32At(7, 8)
                             .PutUInt64At(8, 9)
                             .PutDoubleAt(9, 1.5)
                             .PutIntPairAt(10, 1, 2)
                             .PutLongAt(11, -1)
                             .PutCStringAt(12, text)
                             .PutBytes("k", "xy")
                             .BeginArrayAt(13)
                             .EndArray()
                             .BeginObjectAt(14)
                             .EndObject());
    // The names show that nothing was rewritten on the way: PutInt8 arrives as PutInt8, where the
    // base default would have turned it into PutDouble. Integer keys stay integers, marked with #
    // in this log.
    const Calls expected = {
        "PutInt8[a]-1",      "PutInt32[b]2",       "PutInt64[c]-3",      "PutUInt32[d]4",
        "PutUInt64[e]5",     "PutDouble[f]0.5",    "PutIntPair[g]1,2",   "PutDoublePair[h]1,2",
        "PutLong[i]-6",      "PutCString[j]c",     "PutStringAt[#1]s",   "PutNullAt[#2]",
        "PutBoolAt[#3]true", "PutInt8At[#4]5",     "PutInt32At[#5]6",    "PutInt64At[#6]7",
        "PutUInt32At[#7]8",  "PutUInt64At[#8]9",   "PutDoubleAt[#9]1.5", "PutIntPairAt[#10]1,2",
        "PutLongAt[#11]-1",  "PutCStringAt[#12]c", "PutBytes[k]xy",      "BeginArrayAt[#13]",
        "EndArray[]",        "BeginObjectAt[#14]", "EndObject[]",
    };
    EXPECT_EQ(expected, log.Calls());

    // PutVar runs in the wrapper, so the subclass sees the objects it opens.
    WorkerVar dict = WorkerVar::MakeDict();
    Put(dict, WorkerVar::FromStdString("in"), WorkerVar::MakeDict());
    wrapper.PutVar("v", dict);
    // The outer and the nested dictionary make two. Had PutVar been passed on whole, the override
    // would not have run and the count would be 0. The BeginObjectAt(14) above is not counted,
    // because it is forwarded as it is and does not go through BeginObject.
    EXPECT_EQ(2, wrapper.objects);

    wrapper.ResetImpl();
    wrapper.PutNull("gone");
    // The last entry is still the end of the dictionary written above, so PutNull no longer
    // reached the log.
    EXPECT_EQ("EndObject[]", log.Calls().back());
}

}  // namespace
}  // namespace qel
