/*
 * Checks the structural comparisons and the hashes of SDF objects on small graphs built by hand.
 * DeepEqual and ValueEqual give each call its own options, because a comparison notes in them what
 * it has found equal; tests about that memory or about ignored objects build options and ignore
 * set themselves. RecordingEntry plays the indirect object, so a test can pick its number and
 * state and ask afterwards whether it was loaded. The hash tests spell out the expected bytes with
 * Word and ExpectedHash and compare digests, which pins the tokens and their order.
 */
#include "SDF/ObjCompare.h"

#include <gtest/gtest.h>

#include <xxhash.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Filters/FlateEncode.h"
#include "ObjTestSupport.h"
#include "SDF/Array.h"
#include "SDF/Bool.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Null.h"
#include "SDF/Number.h"
#include "SDF/ObjHasher.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/SDFDoc.h"
#include "SDF/Str.h"

namespace qel {
namespace SDF {
namespace {

using testing::CaughtException;
using testing::RecordingEntry;

// Both structural comparisons, each with fresh options.
bool DeepEqual(const Obj& a, const Obj& b, bool follow, double tolerance = 0.001) {
    ObjCompareOptions options(tolerance);
    return a.IsEqualDeep(&b, follow, options);
}

// Runs with an empty ignore set, so no entry is passed over and the result can be set beside that
// of DeepEqual.
bool ValueEqual(const Obj& a, const Obj& b, bool follow, double tolerance = 0.001) {
    ObjCompareOptions options(tolerance);
    const ObjIgnoreSet ignore;
    return a.IsEqualValue(&b, ignore, follow, options);
}

// The caller owns the result. Tests either keep the pointer or release() it into an entry or a
// container, and do not delete it afterwards.
std::unique_ptr<Dict> DictWithNumber(const char* key, double value) {
    auto dict = std::make_unique<Dict>();
    dict->PutNumber(key, value);
    return dict;
}

// XXH32 with the hasher's seed of little-endian 32-bit words and texts.
std::uint32_t ExpectedHash(const std::vector<std::string>& pieces) {
    // The pieces are joined without separators or lengths, so only the byte sequence counts:
    // {Word(2), "3"} becomes the five bytes 02 00 00 00 33.
    std::string bytes;
    for (const std::string& piece : pieces) {
        bytes += piece;
    }
    return XXH32(bytes.data(), bytes.size(), ObjHasher::kSeed);
}

// Puts the low byte first whatever the machine's byte order: 0x0102 gives 02 01 00 00. The braces
// build a string of exactly four characters; going through a C string would end at the first zero
// byte.
std::string Word(std::uint32_t value) {
    return std::string({static_cast<char>(value), static_cast<char>(value >> 8),
                        static_cast<char>(value >> 16), static_cast<char>(value >> 24)});
}

TEST(ObjCompareTest, IsEqualTiesAnIndirectObjectToItsLoadedValue) {
    Dict* value = new Dict();
    RecordingEntry entry(4, value);
    EXPECT_TRUE(entry.IsEqual(value));
    EXPECT_TRUE(value->IsEqual(&entry));
    EXPECT_TRUE(entry.IsEqual(&entry));
    EXPECT_FALSE(entry.IsEqual(nullptr));

    // The same object number with another value is not enough, in either direction.
    RecordingEntry same_number(4, new Dict());
    EXPECT_FALSE(entry.IsEqual(&same_number));
    EXPECT_FALSE(same_number.IsEqual(value));
    // Both dictionaries are empty and so alike in content, yet they differ here: IsEqual asks for
    // the same object, not for the same structure.
    const Dict other;
    EXPECT_FALSE(value->IsEqual(&other));

    // Not loaded: equal only to itself, and asking loads nothing.
    RecordingEntry unloaded(9);
    EXPECT_FALSE(unloaded.IsEqual(value));
    EXPECT_TRUE(unloaded.IsEqual(&unloaded));
    EXPECT_FALSE(unloaded.IsLoaded());
}

TEST(ObjCompareTest, NumbersAreEqualWithinTheTolerance) {
    // The difference has to be smaller than the tolerance, not just equal to it: 1 and 1 differ by
    // 0, which is not below a tolerance of 0, so that case expects false. 1 and 1.0005 differ by
    // 0.0005 and pass with 0.001, while 1 and 1.002 do not.
    const struct {
        double a;
        double b;
        double tolerance;
        bool equal;
    } cases[] = {
        {1, 1.0005, 0.001, true},   {1, 1.002, 0.001, false}, {1, 1, 0, false},
        {-3, -3.0001, 0.001, true}, {0, -0.0, 0.001, true},
    };
    for (const auto& c : cases) {
        const Number a(c.a);
        const Number b(c.b);
        EXPECT_EQ(c.equal, DeepEqual(a, b, false, c.tolerance)) << c.a << " " << c.b;
        EXPECT_EQ(c.equal, ValueEqual(a, b, false, c.tolerance)) << c.a << " " << c.b;
    }
}

TEST(ObjCompareTest, StringsCompareAsTextWhenTheirLengthsDiffer) {
    // "abc" as big-endian UTF-16 after its byte order mark: eight bytes against the three of the
    // plain string. The zero bytes inside are why the length is passed explicitly below.
    const std::uint8_t utf16[] = {0xFE, 0xFF, 0, 'a', 0, 'b', 0, 'c'};
    const Str plain(StringRef("abc"));
    const Str wide(utf16, sizeof(utf16));
    EXPECT_TRUE(DeepEqual(plain, wide, false));
    EXPECT_TRUE(ValueEqual(wide, plain, false));
    // Here the lengths agree and only the last character differs, so a match on length alone would
    // be caught.
    const Str other(StringRef("abd"));
    EXPECT_FALSE(DeepEqual(plain, other, false));
    EXPECT_FALSE(ValueEqual(plain, other, false));
    EXPECT_TRUE(DeepEqual(Str(), Str(), false));
}

TEST(ObjCompareTest, KindsAndContainerShapesMustMatch) {
    // The three objects share the character 3, so nothing but their kind can tell them apart.
    const Number three(3);
    const Str text(StringRef("3"));
    const Name name("3");
    EXPECT_FALSE(DeepEqual(three, text, false));
    EXPECT_FALSE(ValueEqual(text, name, false));

    // The short array is a prefix of the long one. Each order of arguments is tried once, so a
    // walk that stops at the end of either side without checking the other would fail.
    Array short_array;
    short_array.PushBackNumber(1);
    Array long_array;
    long_array.PushBackNumber(1);
    long_array.PushBackNumber(2);
    EXPECT_FALSE(DeepEqual(short_array, long_array, false));
    EXPECT_FALSE(ValueEqual(long_array, short_array, false));
    EXPECT_TRUE(DeepEqual(Array(), Array(), false));

    // Same size and same value; only the key differs.
    const std::unique_ptr<Dict> a = DictWithNumber("A", 1);
    const std::unique_ptr<Dict> b = DictWithNumber("B", 1);
    EXPECT_FALSE(DeepEqual(*a, *b, false));
    EXPECT_FALSE(ValueEqual(*a, *b, false));
    // After the rename both dictionaries hold A 1 and C true. What counts is the key an entry has
    // now, not the one it was added under.
    a->PutBool("C", true);
    b->PutBool("C", true);
    b->Rename("B", "A");
    EXPECT_TRUE(DeepEqual(*a, *b, false));
    EXPECT_TRUE(ValueEqual(*a, *b, false));
}

TEST(ObjCompareTest, ReferencesCompareByNumberUnlessFollowed) {
    // Two entries with different numbers but equal, separate values, so the outcome depends on the
    // follow flag alone. They are declared before the dictionaries that refer to them and are
    // therefore destroyed after them.
    RecordingEntry five(5, DictWithNumber("V", 1).release());
    RecordingEntry six(6, DictWithNumber("V", 1).release());
    Dict holds_five;
    holds_five.Put(Name("R"), &five);
    Dict holds_six;
    holds_six.Put(Name("R"), &six);
    EXPECT_FALSE(DeepEqual(holds_five, holds_six, false));
    EXPECT_TRUE(DeepEqual(holds_five, holds_six, true));
    EXPECT_FALSE(ValueEqual(holds_five, holds_six, false));
    EXPECT_TRUE(ValueEqual(holds_five, holds_six, true));

    // A reference and a direct object of the same content differ unless followed.
    Dict direct;
    direct.Put(Name("R"), DictWithNumber("V", 1).release());
    EXPECT_FALSE(DeepEqual(holds_five, direct, false));
    EXPECT_TRUE(DeepEqual(holds_five, direct, true));
    EXPECT_FALSE(ValueEqual(direct, holds_five, false));
    EXPECT_TRUE(ValueEqual(direct, holds_five, true));
}

TEST(ObjCompareTest, CyclesAndObjectsAlreadyMetCountAsEqual) {
    // Two pages whose parents list them; the first page also points back to its parent. The
    // document releases the values before the entries, so references may form cycles.
    SDFDoc doc;
    // The four objects are added to the document, which keeps them alive for the whole test; the
    // references below stay usable until it ends.
    DocImpl& impl = *doc.GetImpl();
    Indirect& parent_a = *impl.AddObj(new Dict());
    Indirect& parent_b = *impl.AddObj(new Dict());
    Indirect& page_a = *impl.AddObj(DictWithNumber("A", 1).release());
    Indirect& page_b = *impl.AddObj(DictWithNumber("A", 1).release());
    page_a.Put(Name("Parent"), &parent_a);
    parent_a.PutArray("Kids")->PushBack(&page_a);
    parent_b.PutArray("Kids")->PushBack(&page_b);
    // page_a has a Parent entry and page_b has none, yet the parents compare equal: a walk that
    // starts at parent_a has already met it when it comes to that entry. Starting at the pages,
    // the parent has not been met, and the extra entry is a difference.
    EXPECT_TRUE(DeepEqual(parent_a, parent_b, true));
    EXPECT_FALSE(DeepEqual(page_a, page_b, true));

    // A cycle on both sides ends the walk.
    page_b.Put(Name("Parent"), &parent_b);
    EXPECT_TRUE(DeepEqual(page_a, page_b, true));
    EXPECT_TRUE(ValueEqual(page_a, page_b, true));
    // Leniency towards objects already met must not hide a real difference: A is now 1 against 2,
    // two levels below the parents, and both comparisons have to find it.
    page_b.PutNumber("A", 2);
    EXPECT_FALSE(DeepEqual(parent_a, parent_b, true));
    EXPECT_FALSE(ValueEqual(parent_a, parent_b, true));
}

TEST(ObjCompareTest, IsEqualValuePassesOverIgnoredEntries) {
    // info_a and info_c are different objects with the same number 7, and info_b has number 8. The
    // later steps depend on this split between identity and number.
    RecordingEntry info_a(7, new Dict());
    RecordingEntry info_b(8, new Dict());
    RecordingEntry info_c(7, new Dict());
    // The raw pointers are kept because the ignore set holds object addresses, and the
    // dictionaries take the numbers over below.
    Number* stamp_a = new Number(1);
    Number* stamp_b = new Number(2);
    // The ignored stamps sit under different keys, M in one dictionary and B in the other.
    // Comparing entries one by one by position would pair B with M, so each side has to skip its
    // ignored entries on its own.
    Dict a;
    a.PutNumber("A", 1);
    a.Put(Name("M"), stamp_a);
    a.Put(Name("Z"), &info_a);
    Dict b;
    b.PutNumber("A", 1);
    b.Put(Name("B"), stamp_b);
    b.Put(Name("Z"), &info_b);

    ObjIgnoreSet ignore;
    // Captures the ignore set by reference, so later changes to it take effect. Fresh options in
    // each call are needed: a pair (a, b) recorded as equal by an earlier call would hide the
    // changes made to b afterwards.
    auto equal = [&](const Obj& x, const Obj& y) {
        ObjCompareOptions options(0.001);
        return x.IsEqualValue(&y, ignore, false, options);
    };
    ignore.m_objects = {stamp_a, stamp_b, &info_a, &info_b};
    EXPECT_TRUE(equal(a, b));
    EXPECT_TRUE(equal(b, a));
    // The counterpart with an empty ignore set: the same two dictionaries differ, so the equality
    // above came from the ignored objects.
    ObjCompareOptions options(0.001);
    EXPECT_FALSE(a.IsEqualValue(&b, ObjIgnoreSet(), false, options));

    // With the flag, ignored references are compared by their object numbers.
    ignore.m_compare_references = true;
    // Both references are ignored, but their numbers are 7 and 8.
    EXPECT_FALSE(equal(a, b));
    b.Put(Name("Z"), &info_c);
    // The new target has to be in the set as well, since membership goes by object and not by
    // number. With 7 on both sides the dictionaries are equal again.
    ignore.m_objects.insert(&info_c);
    EXPECT_TRUE(equal(a, b));
    // An ignored reference on one side only is a difference.
    b.Put(Name("Z"), new Number(7));
    // The plain number 7 is not in the set, and its value matching the object number of info_a
    // does not make it a reference.
    EXPECT_FALSE(equal(a, b));

    Array list_a;
    // The original stamp belongs to dictionary a, so the array gets a clone. The clone has its own
    // address and must be added to the ignore set separately.
    list_a.PushBack(stamp_a->Clone());
    list_a.PushBackNumber(5);
    ignore.m_objects.insert(list_a.GetAt(0));
    Array list_b;
    list_b.PushBackNumber(5);
    // [1 5] against [5]: with the ignored 1 skipped, the second element on one side lines up with
    // the first on the other. Pairing by index would compare 1 with 5.
    EXPECT_TRUE(equal(list_a, list_b));
    // The 6 is not ignored, so a leftover element on one side still counts as a difference.
    list_b.PushBackNumber(6);
    EXPECT_FALSE(equal(list_a, list_b));
}

TEST(ObjCompareTest, IsEqualValueRecordsAndReusesEqualPairs) {
    const std::unique_ptr<Dict> a = DictWithNumber("A", 1);
    const std::unique_ptr<Dict> b = DictWithNumber("A", 1);
    ObjCompareOptions options(0.001);
    EXPECT_TRUE(a->IsEqualValue(b.get(), ObjIgnoreSet(), false, options));
    // The pair is recorded in the order of the comparison, receiver first.
    EXPECT_EQ(1u, options.m_equal_pairs.count({a.get(), b.get()}));
    // A recorded pair is equal without looking at it again.
    b->PutNumber("A", 2);
    // The options serve as a memory of one unchanged graph. Kept across a change they still answer
    // true for A 1 against A 2, while the fresh options of the next call see the difference.
    EXPECT_TRUE(a->IsEqualValue(b.get(), ObjIgnoreSet(), false, options));
    EXPECT_FALSE(ValueEqual(*a, *b, false));

    // Free references: equal exactly when both are free with the same number.
    RecordingEntry free_a(3, nullptr, nullptr, Indirect::e_free);
    RecordingEntry free_b(3, nullptr, nullptr, Indirect::e_free);
    RecordingEntry free_c(4, nullptr, nullptr, Indirect::e_free);
    // Has number 3 like free_a, so only the state separates the two.
    RecordingEntry in_use(3, new Dict());
    EXPECT_TRUE(ValueEqual(free_a, free_b, true));
    EXPECT_FALSE(ValueEqual(free_a, free_c, true));
    EXPECT_FALSE(ValueEqual(free_a, in_use, true));
    // The state and the number were enough to decide; the follow flag did not make the free entry
    // load.
    EXPECT_FALSE(free_a.IsLoaded());
}

TEST(ObjCompareTest, StreamsCompareTheirDecodedDataAndDictionaries) {
    SDFDoc doc;
    const std::string text(3000, 'x');
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    Obj* plain = doc.CreateIndirectStream(bytes, text.size());
    Obj* compressed = doc.CreateIndirectStream(
        bytes, text.size(), std::make_unique<Filters::FlateEncode>(nullptr, -1, 256));
    // The dictionaries differ in "Filter" and "Length" only.
    EXPECT_FALSE(DeepEqual(*plain, *compressed, true));
    // Ignoring each value in both stream dictionaries leaves only the data to decide. The set
    // takes the value objects, not the keys, so both dictionaries have to be walked.
    ObjIgnoreSet ignore;
    for (Obj* stream : {plain, compressed}) {
        for (DictIterator pos = stream->DictBegin(); pos.HasNext(); pos.Next()) {
            ignore.m_objects.insert(pos.Value());
        }
    }
    ObjCompareOptions options(0.001);
    EXPECT_TRUE(plain->IsEqualValue(compressed, ignore, true, options));

    // Same length as text, with only the last byte changed. The dictionaries agree on Length, and
    // the comparison has to read all 3000 bytes to see a difference.
    const std::string changed = text.substr(0, 2999) + "y";
    Obj* other = doc.CreateIndirectStream(reinterpret_cast<const std::uint8_t*>(changed.data()),
                                          changed.size());
    EXPECT_FALSE(DeepEqual(*plain, *other, true));
    // New streams have no place in a file, so the same-offset shortcut does not apply to them.
    ObjCompareOptions same_offset(0.001, true);
    EXPECT_FALSE(plain->IsEqualValue(other, ObjIgnoreSet(), true, same_offset));
    Obj* copy = doc.CreateIndirectStream(bytes, text.size());
    EXPECT_TRUE(DeepEqual(*plain, *copy, true));
    EXPECT_TRUE(plain->IsEqualValue(copy, ObjIgnoreSet(), true, same_offset));
}

TEST(ObjCompareTest, DeepGraphsExceedTheNestingLimit) {
    // Builds with a loop rather than by recursion, so the depth is no problem for the helper
    // itself. The result has one level more than asked for: a depth of 2 gives [[[]]].
    auto nested = [](int depth) {
        auto outer = std::make_unique<Array>();
        Obj* current = outer.get();
        for (int i = 0; i < depth; ++i) {
            current = current->PushBackArray();
        }
        return outer;
    };
    const std::unique_ptr<Array> a = nested(1200);
    const std::unique_ptr<Array> b = nested(1200);
    // The results inside the lambdas are dropped; what counts is that each recursive walk, the
    // hash included, gives up with an exception instead of running on down.
    EXPECT_STREQ("Exceeds maximum nesting level",
                 CaughtException([&] { DeepEqual(*a, *b, false); }).GetMessage());
    EXPECT_STREQ("Exceeds maximum nesting level",
                 CaughtException([&] { ValueEqual(*a, *b, false); }).GetMessage());
    EXPECT_STREQ("Exceeds maximum nesting level",
                 CaughtException([&] { a->GetHash(); }).GetMessage());
    // The limit lies between this depth and 1200. Its exact value is not pinned, but graphs nested
    // 900 deep have to keep working.
    EXPECT_TRUE(DeepEqual(*nested(900), *nested(900), false));
}

TEST(ObjHashTest, FeedsKindTokensAndContent) {
    // A hasher that has been fed nothing reports 0.
    EXPECT_EQ(0u, ObjHasher().GetDigest());
    // A kind token comes first, then the content as text. Number 3 and string "3" have the same
    // text and are kept apart by their tokens 2 and 4.
    EXPECT_EQ(ExpectedHash({Word(2), "3"}), Number(3).GetHash());
    EXPECT_EQ(ExpectedHash({Word(4), "3"}), Str(StringRef("3")).GetHash());
    EXPECT_NE(Number(3).GetHash(), Str(StringRef("3")).GetHash());
    // Zero and negative zero compare equal, so they need the same hash; a text of "-0" for one of
    // them would break that.
    EXPECT_EQ(Number(0).GetHash(), Number(-0.0).GetHash());
    EXPECT_EQ(ExpectedHash({Word(2), "0.5"}), Number(0.5).GetHash());
    // An empty name adds no bytes after its token.
    EXPECT_EQ(ExpectedHash({Word(3)}), Name("").GetHash());
    EXPECT_EQ(ExpectedHash({Word(1), Word(1)}), Bool(true).GetHash());
    EXPECT_EQ(ExpectedHash({Word(0)}), Null().GetHash());

    Dict dict;
    dict.PutNumber("A", 1);
    dict.PutArray("K")->PushBackNumber(2);
    // A container is its token followed by its members in line. Each key is fed like a name
    // object, token 3 and then its text, before the value; there is no count and no closing token.
    EXPECT_EQ(
        ExpectedHash({Word(5), Word(3), "A", Word(2), "1", Word(3), "K", Word(6), Word(2), "2"}),
        dict.GetHash());
    // The shallow hash of a dictionary is its token alone, whatever it holds.
    EXPECT_EQ(ExpectedHash({Word(5)}), dict.GetHashShallow());

    // [1] and [/X] show what the shallow hash gives up: both come down to token 6, and only the
    // full hash looks at the elements.
    Array one;
    one.PushBackNumber(1);
    Array two;
    two.PushBackName("X", 1);
    EXPECT_EQ(one.GetHashShallow(), two.GetHashShallow());
    EXPECT_NE(one.GetHash(), two.GetHash());
}

TEST(ObjHashTest, ReferencesContributeTheirNumbersOnly) {
    // The entry has no document to load from: hashing the container must not load it.
    RecordingEntry unloaded(12);
    Array array;
    array.PushBack(&unloaded);
    // Inside a container a reference adds its object number without token 8, so changing the
    // target's value does not change the container's hash.
    EXPECT_EQ(ExpectedHash({Word(6), Word(12)}), array.GetHash());
    EXPECT_EQ(ExpectedHash({Word(12)}), unloaded.GetHashShallow());
    EXPECT_FALSE(unloaded.IsLoaded());

    RecordingEntry entry(13, new Number(4));
    // Asked directly, an entry feeds token 8 and then its value. Its own number 13 does not
    // appear, the reverse of what a reference inside a container adds.
    EXPECT_EQ(ExpectedHash({Word(8), Word(2), "4"}), entry.GetHash());
    RecordingEntry free_entry(14, nullptr, nullptr, Indirect::e_free);
    // A free entry has no value to feed, so token 8 stands alone.
    EXPECT_EQ(ExpectedHash({Word(8)}), free_entry.GetHash());
}

TEST(ObjHashTest, StreamsHashTheirDictionaryThenTheirRawData) {
    SDFDoc doc;
    const std::string text(2500, 'q');
    Obj* stream =
        doc.CreateIndirectStream(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    // A number is hashed through its decimal text, so the expected bytes hold "2500" and not a
    // binary word.
    const std::string length = std::to_string(text.size());
    EXPECT_EQ(ExpectedHash({Word(8), Word(5), Word(3), "Length", Word(2), length, Word(7), text}),
              stream->GetHash());
    // Taking the stream out of its entry removes token 8, and the shallow form leaves out the
    // dictionary. The data still count in full, so this hash is not cheap for a large stream.
    EXPECT_EQ(ExpectedHash({Word(7), text}), stream->GetDirectObj(true)->GetHashShallow());
}

}  // namespace
}  // namespace SDF
}  // namespace qel
