/*
 * Pins down the byte format that BinaryKeyValueSerializer records, and how Replay turns such bytes
 * back into serializer calls. Writing appends a record to one growing buffer; GetBuffer exposes
 * it, GetDigest hashes it in four parts, and Replay walks it and issues calls on another
 * serializer. Recorded goes from calls to bytes and Replayed from bytes to calls, so most tests
 * are tables run through one of the two. The expected bytes are written out by hand, so a change
 * to a type number or a length field fails here.
 */
#include "Common/BinaryKeyValueSerializer.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Common/WorkerVar.h"
#include "Tests/Common/SerializerCallLog.h"

namespace qel {
namespace {

using Bytes = std::vector<unsigned char>;
using Calls = std::vector<std::string>;

// Expected digest parts are hashed with this seed, so it has to equal the one GetDigest uses.
constexpr std::uint32_t kSeed = 188686784;

// Runs the calls on a fresh recorder and returns its bytes. They are copied out because the view
// points into a recorder that ends with this function.
Bytes Recorded(const std::function<void(KeyValueSerializerBase&)>& write) {
    BinaryKeyValueSerializer recorder;
    write(recorder);
    const StringRef bytes = recorder.GetBuffer();
    return Bytes(bytes.Data(), bytes.End());
}

// Loads the bytes as if they had been recorded and logs the calls their replay makes, so malformed
// input can be tried without a writer that produces it.
Calls Replayed(const std::string& bytes) {
    Testing::CallLog log;
    BinaryKeyValueSerializer(StringRef(bytes)).Replay(log);
    return log.Calls();
}

// A record is an optional key header, a type byte and the value, with numbers stored low byte
// first. In the first case 0x13 announces a string key, 2 is its length, "ab" follows, 0x08 is the
// type for Int32, and four bytes hold the 1. An empty key writes no header at all, which is why
// true takes a single byte.
TEST(BinaryKeyValueSerializer, RecordLayout) {
    struct Case {
        const char* name;
        std::function<void(KeyValueSerializerBase&)> write;
        Bytes bytes;
    };
    // An integer key takes two bytes after 0x15 when it lies in -32768..32767, and four after 0x16
    // otherwise. So 32767 is FF 7F, 32768 needs 00 80 00 00, and 70000, which is 0x11170, becomes
    // 70 11 01 00.
    const Case cases[] = {
        {"Int32 under a short key",
         [](KeyValueSerializerBase& s) { s.PutInt32("ab", 1); },
         {0x13, 0x02, 0x61, 0x62, 0x08, 0x01, 0x00, 0x00, 0x00}},
        {"true", [](KeyValueSerializerBase& s) { s.PutBool("", true); }, {0x11}},
        {"false At", [](KeyValueSerializerBase& s) { s.PutBoolAt(1, false); }, {0x15, 1, 0, 18}},
        {"end object", [](KeyValueSerializerBase& s) { s.EndObject(); }, {0x10}},
        {"containers",
         [](KeyValueSerializerBase& s) {
             // 15 opens the outer object, 15 2 0 13 style headers place the array at key 2, and 14
             // closes it; the object at -1 follows in the same way. The outer object is never
             // closed, and the recorder accepts that because it only appends.
             s.BeginObject("").BeginArrayAt(2).EndArray().BeginObjectAt(-1).EndObject();
         },
         {15, 0x15, 2, 0, 13, 14, 0x15, 0xFF, 0xFF, 15, 16}},
        {"null at 32767",
         [](KeyValueSerializerBase& s) { s.PutNullAt(32767); },
         {0x15, 0xFF, 0x7F, 0x05}},
        {"null at 32768",
         [](KeyValueSerializerBase& s) { s.PutNullAt(32768); },
         {0x16, 0x00, 0x80, 0x00, 0x00, 0x05}},
        {"null at -32768",
         [](KeyValueSerializerBase& s) { s.PutNullAt(-32768); },
         {0x15, 0x00, 0x80, 0x05}},
        {"null at -32769",
         [](KeyValueSerializerBase& s) { s.PutNullAt(-32769); },
         {0x16, 0xFF, 0x7F, 0xFF, 0xFF, 0x05}},
        {"null CString", [](KeyValueSerializerBase& s) { s.PutCString("", nullptr); }, {1, 0}},
        {"CString", [](KeyValueSerializerBase& s) { s.PutCString("", "hi"); }, {1, 'h', 'i', 0}},
        {"CStringAt becomes a string",
         [](KeyValueSerializerBase& s) { s.PutCStringAt(3, "x"); },
         {0x15, 3, 0, 2, 1, 0, 0, 0, 'x'}},
        {"string",
         [](KeyValueSerializerBase& s) { s.PutString("", StringRef("a\0b", 3)); },
         {2, 3, 0, 0, 0, 'a', 0, 'b'}},
        {"bytes",
         [](KeyValueSerializerBase& s) { s.PutBytes("", StringRef("\xAB", 1)); },
         {3, 1, 0, 0, 0, 0xAB}},
        {"long -1 in both builds",
         [](KeyValueSerializerBase& s) { s.PutLong("", -1); },
         {6, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"Int8", [](KeyValueSerializerBase& s) { s.PutInt8("", -2); }, {7, 0xFE}},
        {"Int64",
         [](KeyValueSerializerBase& s) { s.PutInt64("", -2); },
         {9, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"UInt32",
         [](KeyValueSerializerBase& s) { s.PutUInt32At(70000, 1); },
         {0x16, 0x70, 0x11, 0x01, 0x00, 10, 1, 0, 0, 0}},
        {"UInt64",
         [](KeyValueSerializerBase& s) { s.PutUInt64("", 1); },
         {11, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"double",
         [](KeyValueSerializerBase& s) { s.PutDouble("", 1.0); },
         {4, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"pair",
         [](KeyValueSerializerBase& s) { s.PutIntPair("", 1, -1); },
         {12, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"pair At under its decimal text",
         [](KeyValueSerializerBase& s) { s.PutIntPairAt(5, 0, 0); },
         {0x13, 1, '5', 12, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"double pair is an array",
         [](KeyValueSerializerBase& s) { s.PutDoublePair("", 0, 0); },
         {13, 4, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 14}},
    };
    // Some calls share a record with another one: a C string under an integer key is stored with a
    // length, and a pair of doubles becomes an array holding two double records. A long takes
    // eight bytes whatever its width in the build.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.bytes, Recorded(c.write));
    }
}

TEST(BinaryKeyValueSerializer, KeyHeaderByLength) {
    // 255 is the longest key whose length fits one byte. The record is the header byte, the length
    // byte, the key and the null type, hence 255 + 3.
    const std::string key255(255, 'k');
    const Bytes short_form = Recorded([&](KeyValueSerializerBase& s) { s.PutNull(key255); });
    ASSERT_EQ(255u + 3, short_form.size());
    EXPECT_EQ((Bytes{0x13, 0xFF}), Bytes(short_form.begin(), short_form.begin() + 2));
    EXPECT_EQ(0x05, short_form.back());

    // One character more switches to header 0x14 with a four-byte length, 00 01 00 00 for 256. The
    // record is then 1 + 4 + 256 + 1 bytes long.
    const std::string key256(256, 'k');
    const Bytes long_form = Recorded([&](KeyValueSerializerBase& s) { s.PutNull(key256); });
    ASSERT_EQ(256u + 6, long_form.size());
    EXPECT_EQ((Bytes{0x14, 0x00, 0x01, 0x00, 0x00, 'k'}),
              Bytes(long_form.begin(), long_form.begin() + 6));
}

TEST(BinaryKeyValueSerializer, BufferAndReset) {
    BinaryKeyValueSerializer recorder;
    // Before the first write the view is null as well as empty.
    EXPECT_EQ(nullptr, recorder.GetBuffer().Data());
    EXPECT_EQ(0u, recorder.GetBuffer().Length());
    for (int i = 0; i < 100; ++i) {
        recorder.PutInt32At(i, i);
    }
    // Each record takes 8 bytes: a header byte, a two-byte key, the type byte and a four-byte
    // value.
    EXPECT_EQ(800u, recorder.GetBuffer().Length());
    recorder.Reset();
    EXPECT_EQ(0u, recorder.GetBuffer().Length());
    // A write after Reset starts at the front again, so the buffer holds just the one byte for
    // false.
    recorder.PutBool("", false);
    EXPECT_EQ("\x12", recorder.GetBuffer().ToString());
    const BinaryKeyValueSerializer copy(StringRef("\x11\x10", 2));
    EXPECT_EQ("\x11\x10", copy.GetBuffer().ToString());
}

TEST(BinaryKeyValueSerializer, DigestOfFourParts) {
    BinaryKeyValueSerializer recorder;
    // A part without bytes counts as 0 and not as the hash of empty input, so an empty buffer
    // gives four zeros.
    EXPECT_EQ((std::array<std::uint32_t, 4>{0, 0, 0, 0}), recorder.GetDigest());

    recorder.PutBool("", true);
    EXPECT_EQ((std::array<std::uint32_t, 4>{XXH32("\x11", 1, kSeed), 0, 0, 0}),
              recorder.GetDigest());

    // Five bytes: parts of 2, 2, 1 and 0 bytes; the write after a digest is seen.
    recorder.PutInt8("", 0x41).PutNull("").EndArray();
    const std::string bytes = recorder.GetBuffer().ToString();
    ASSERT_EQ(std::string("\x11\x07\x41\x05\x0E"), bytes);
    // The part size is the length divided by four and rounded up, here (5 + 3) / 4 = 2. The parts
    // start at offsets 0, 2 and 4, and the fourth has nothing left.
    EXPECT_EQ((std::array<std::uint32_t, 4>{XXH32(bytes.data(), 2, kSeed),
                                            XXH32(bytes.data() + 2, 2, kSeed),
                                            XXH32(bytes.data() + 4, 1, kSeed), 0}),
              recorder.GetDigest());
    // Nine bytes: 3, 3, 3, 0; eight bytes: 2, 2, 2, 2.
    BinaryKeyValueSerializer nine(StringRef("abcdefghi"));
    EXPECT_EQ((std::array<std::uint32_t, 4>{XXH32("abc", 3, kSeed), XXH32("def", 3, kSeed),
                                            XXH32("ghi", 3, kSeed), 0}),
              nine.GetDigest());
    BinaryKeyValueSerializer eight(StringRef("abcdefgh"));
    // Eight bytes divide evenly, so here the last part is not empty.
    EXPECT_EQ(XXH32("gh", 2, kSeed), eight.GetDigest()[3]);
}

TEST(BinaryKeyValueSerializer, ReplayIssuesTheRecordedCalls) {
    BinaryKeyValueSerializer recorder;
    // Mixes string, empty and integer keys with nested containers, and puts integers at the ends
    // of their ranges, so a value cut or sign-extended wrongly on replay would show in the log.
    recorder.BeginObject("o")
        .PutCString("c", "text")
        .PutCStringAt(1, "at")
        .PutString("s", "str")
        .PutStringAt(-40000, "far")
        .PutBytes("b", "\x01\x02")
        .PutDouble("d", 0.5)
        .PutDoubleAt(2, 1.5)
        .PutNull("n")
        .PutNullAt(3)
        .PutLong("l", -7)
        .PutLongAt(4, 8)
        .PutInt8("i8", -8)
        .PutInt8At(5, 9)
        .PutInt32("i32", -32)
        .PutInt32At(6, 32)
        .PutInt64("i64", std::numeric_limits<std::int64_t>::min())
        .PutInt64At(7, 64)
        .PutUInt32("u32", 4294967295u)
        .PutUInt32At(8, 1)
        .PutUInt64("u64", std::numeric_limits<std::uint64_t>::max())
        .PutUInt64At(9, 2)
        .PutIntPair("p", 1, 2)
        .PutIntPairAt(10, 3, 4)
        .BeginArray("a")
        .PutBool("", true)
        .PutBoolAt(11, false)
        .EndArray()
        .BeginArrayAt(12)
        .EndArray()
        .BeginObjectAt(13)
        .EndObject()
        .EndObject();
    // Two entries differ from the calls above, because replay sees only the records. PutCStringAt
    // was stored as a string and returns as PutStringAt, and PutIntPairAt(10) was stored under the
    // text "10" and returns as PutIntPair with that key.
    const Calls expected = {
        "BeginObject[o]",
        "PutCString[c]text",
        "PutStringAt[#1]at",
        "PutString[s]str",
        "PutStringAt[#-40000]far",
        "PutBytes[b]\x01\x02",
        "PutDouble[d]0.5",
        "PutDoubleAt[#2]1.5",
        "PutNull[n]",
        "PutNullAt[#3]",
        "PutLong[l]-7",
        "PutLongAt[#4]8",
        "PutInt8[i8]-8",
        "PutInt8At[#5]9",
        "PutInt32[i32]-32",
        "PutInt32At[#6]32",
        "PutInt64[i64]-9223372036854775808",
        "PutInt64At[#7]64",
        "PutUInt32[u32]4294967295",
        "PutUInt32At[#8]1",
        "PutUInt64[u64]18446744073709551615",
        "PutUInt64At[#9]2",
        "PutIntPair[p]1,2",
        "PutIntPair[10]3,4",
        "BeginArray[a]",
        "PutBool[]true",
        "PutBoolAt[#11]false",
        "EndArray[]",
        "BeginArrayAt[#12]",
        "EndArray[]",
        "BeginObjectAt[#13]",
        "EndObject[]",
        "EndObject[]",
    };
    Testing::CallLog log;
    recorder.Replay(log);
    EXPECT_EQ(expected, log.Calls());

    // Into a second recorder: the same bytes.
    BinaryKeyValueSerializer copy;
    recorder.Replay(copy);
    // The bytes agree despite the two changed calls, since each of those writes the same record as
    // the call it stands for.
    EXPECT_EQ(recorder.GetBuffer(), copy.GetBuffer());
    EXPECT_EQ(recorder.GetDigest(), copy.GetDigest());
}

// Replay has to cope with bytes the recorder never wrote: it skips what it cannot place, and stops
// where a record runs past the end.
TEST(BinaryKeyValueSerializer, ReplayOfForeignBytes) {
    struct Case {
        const char* name;
        // The cases pass explicit lengths because of the zero bytes. Some literals are split
        // before "ab" because those letters are hex digits and would join the escape in front of
        // them.
        std::string bytes;
        Calls calls;
    };
    // A key header only sets the pending key for the next record. In 13 01 k 15 02 00 05 the
    // integer key 2 replaces "k", so the null arrives as PutNullAt[#2]. A bytes record uses only
    // the string key, so after an integer key it gets an empty one. Calls made before a cut record
    // stay made: 05 02 05 00 00 00 "ab" claims five bytes, has two, and still yields the leading
    // PutNull.
    const Case cases[] = {
        // Bytes that begin no record are skipped one by one and drop the pending key.
        {"stray bytes", std::string("\x00\x17\xFF\x05", 4), {"PutNull[]"}},
        {"key dropped by a stray byte", std::string("\x13\x01k\x00\x05", 5), {"PutNull[]"}},
        {"the last key header decides",
         std::string("\x13\x01k\x15\x02\x00\x05", 7),
         {"PutNullAt[#2]"}},
        {"then the string key", std::string("\x15\x02\x00\x13\x01k\x05", 7), {"PutNull[k]"}},
        {"bytes take the string key",
         std::string("\x15\x02\x00\x03\x00\x00\x00\x00", 8),
         {"PutBytes[]"}},
        {"an end drops the key", std::string("\x13\x01k\x0E\x05", 5), {"EndArray[]", "PutNull[]"}},
        {"zero-length short key", std::string("\x13\x00\x05", 3), {"PutNull[]"}},
        {"long key of few bytes", std::string("\x14\x01\x00\x00\x00z\x05", 7), {"PutNull[z]"}},
        // A record that claims more than remains ends the replay.
        {"string too long",
         std::string("\x05\x02\x05\x00\x00\x00"
                     "ab",
                     8),
         {"PutNull[]"}},
        {"length beyond 32 bits", std::string("\x05\x02\xFF\xFF\xFF\xFF", 6), {"PutNull[]"}},
        {"unterminated C string",
         std::string("\x05\x01"
                     "abc",
                     5),
         {"PutNull[]"}},
        {"cut double", std::string("\x11\x04\x00\x00", 4), {"PutBool[]true"}},
        {"cut length", std::string("\x11\x02\x01", 3), {"PutBool[]true"}},
        {"cut key",
         std::string("\x11\x13\x05"
                     "ab",
                     5),
         {"PutBool[]true"}},
        {"cut key length", std::string("\x11\x14\x01", 3), {"PutBool[]true"}},
        {"cut integer key", std::string("\x11\x16\x01\x00", 4), {"PutBool[]true"}},
        {"key header at the end", std::string("\x11\x15\x01\x00", 4), {"PutBool[]true"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.calls, Replayed(c.bytes));
    }
}

// The dict is written as an object, 15 to 16, with one keyed record per entry. Key 300 becomes
// 0x13, the length 3 and its digits, where an integer key header would have been 0x15 2C 01. The
// bytes also fix the order, with 300 ahead of "a".
TEST(BinaryKeyValueSerializer, PutVarRecordsThroughItsOperations) {
    WorkerVar dict = WorkerVar::MakeDict();
    (*dict.GetInner()->GetMutableDict())[WorkerVar::FromInt(300)] = WorkerVar::FromInt(1);
    (*dict.GetInner()->GetMutableDict())[WorkerVar::FromStdString("a")] = WorkerVar::MakeNull();
    // PutVarAt puts integer keys as their decimal text.
    EXPECT_EQ((Bytes{15, 0x13, 3, '3', '0', '0', 8, 1, 0, 0, 0, 0x13, 1, 'a', 5, 16}),
              Recorded([&](KeyValueSerializerBase& s) { s.PutVar("", dict); }));
}

}  // namespace
}  // namespace qel
