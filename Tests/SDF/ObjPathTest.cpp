/*
 * Checks two ways to reach an object inside another: FindObjWithPath, which reads a text of keys
 * and indices, and DirectPath, a recorded list of steps. FindDirectPath searches a value for an
 * object and notes the way to it, and Follow walks that way again, in the same value or in a copy.
 * The text form goes through references, the recorded search does not.
 */
#include "SDF/DirectPath.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ObjTestSupport.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Number.h"

namespace qel {
namespace SDF {
namespace {

using testing::CaughtException;
using testing::DictOnlyStream;
using testing::RecordingEntry;

// << /Resources << /Font << /F1 << /Type /Font >> >> >> /Kids [10 20] /MediaBox [0 0 612 792] >>
std::unique_ptr<Dict> MakePage() {
    auto page = std::make_unique<Dict>();
    // Each PutDict returns the new inner dictionary, so the chain goes one level deeper with each
    // call and Type ends up in F1.
    page->PutDict("Resources")->PutDict("Font")->PutDict("F1")->PutName("Type", "Font");
    Array* kids = page->PutArray("Kids");
    kids->PushBackNumber(10);
    kids->PushBackNumber(20);
    page->PutRect("MediaBox", 0, 0, 612, 792);
    return page;
}

TEST(ObjPathTest, FindObjWithPathWalksKeysAndIndices) {
    const std::unique_ptr<Dict> page = MakePage();
    // Looked up key by key, so the path results are compared with the very same objects and not
    // with equal ones.
    Obj* font = page->FindObj(Name("Resources"))->FindObj(Name("Font"))->FindObj(Name("F1"));
    // Empty parts between slashes are skipped. An index may be decimal, hexadecimal with 0x or
    // have a leading space, but "1a" is refused as a whole rather than read as 1. Going below a
    // number or a name gives null and does not raise.
    const struct {
        const char* path;
        const Obj* expected;
    } cases[] = {
        {"/Resources/Font/F1/", font},
        {"Resources/Font/F1", font},
        {"Resources//Font///F1", font},
        {"Kids/0", page->FindObj(Name("Kids"))->GetAt(0)},
        {"Kids/0x1", page->FindObj(Name("Kids"))->GetAt(1)},
        {"Kids/ 1", page->FindObj(Name("Kids"))->GetAt(1)},
        {"Kids/1a", nullptr},
        {"Kids/2", nullptr},
        // Indices beyond 32 bits lie past the end, whatever their low bits say.
        {"Kids/4294967297", nullptr},
        {"Kids/0x100000001", nullptr},
        {"Kids/", page->FindObj(Name("Kids"))},
        {"Resources/Missing", nullptr},
        {"Kids/0/More", nullptr},
        {"Resources/Font/F1/Type/Deeper", nullptr},
        {"", page.get()},
        {"/", page.get()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, page->FindObjWithPath(c.path)) << c.path;
    }
    // A negative index is left to GetAt, which refuses it.
    for (const char* negative : {"Kids/-1", "Kids/-4294967295"}) {
        // The low 32 bits of -4294967295 are 1, so cutting the index down to 32 bits would return
        // the second kid instead of raising.
        EXPECT_STREQ("Array::GetAt - Index is out of range",
                     CaughtException([&] { page->FindObjWithPath(negative); }).GetMessage())
            << negative;
    }
}

TEST(ObjPathTest, FindObjWithPathFollowsReferencesAndStreams) {
    // The path is tried from a stream, from the entry itself and from an array, and each time it
    // has to arrive at the same number behind the reference.
    RecordingEntry resources(3, new Dict());
    Number* size = resources.PutDict("Font")->PutNumber("Size", 12);
    DictOnlyStream stream;
    stream.Put(Name("Resources"), &resources);
    EXPECT_EQ(size, stream.FindObjWithPath("Resources/Font/Size"));
    EXPECT_EQ(size, resources.FindObjWithPath("Font/Size"));

    Array array;
    array.PushBack(&resources);
    EXPECT_EQ(size, array.FindObjWithPath("0/Font/Size"));

    // Starting at a number raises, whereas a path that only comes to one on its way ends with
    // null.
    const Number number(1);
    const Common::Exception e = CaughtException([&] { number.FindObjWithPath("A"); });
    EXPECT_STREQ("FindObjWithPath() can't be invoked on Obj of this type.", e.GetMessage());
}

TEST(ObjPathTest, FindDirectPathRecordsKeysAndIndices) {
    RecordingEntry holder(12, MakePage().release());
    // Element 2 of [0 0 612 792], that is 612.
    Obj* third = holder.FindObj(Name("MediaBox"))->GetAt(2);
    DirectPath::Steps path;
    FindDirectPath(holder, *third, path);
    // The entry adds no step of its own. A dictionary step uses the key and leaves the index 0; an
    // array step uses the index and leaves the key empty.
    ASSERT_EQ(2u, path.size());
    EXPECT_EQ(Obj::e_dict, path[0].m_kind);
    EXPECT_EQ("MediaBox", path[0].m_key);
    EXPECT_EQ(0, path[0].m_index);
    EXPECT_EQ(Obj::e_array, path[1].m_kind);
    EXPECT_EQ("", path[1].m_key);
    EXPECT_EQ(2, path[1].m_index);

    // The same place in a copy of the value.
    const std::unique_ptr<Obj> copy(holder.GetDirectObj(true)->Clone());
    Obj* found = DirectPath::Follow(path, copy.get());
    ASSERT_NE(nullptr, found);
    // The path leads to the same place in the clone, which is a different object with the same
    // value.
    EXPECT_NE(third, found);
    EXPECT_EQ(612, found->GetNumber());

    // From the value itself; an earlier content of the path is replaced.
    Obj* f1 = holder.FindObjWithPath("Resources/Font/F1");
    // The path still holds two steps from before. Three steps afterwards, not five, show that it
    // was replaced, and starting from the value instead of the entry changes nothing.
    FindDirectPath(*holder.GetDirectObj(true), *f1, path);
    ASSERT_EQ(3u, path.size());
    EXPECT_EQ("F1", path[2].m_key);
    // The target is the value itself, so no step is needed.
    FindDirectPath(holder, *holder.GetDirectObj(true), path);
    EXPECT_TRUE(path.empty());
}

TEST(ObjPathTest, FindDirectPathDoesNotEnterReferences) {
    RecordingEntry inner(5, new Dict());
    Number* hidden = inner.PutNumber("N", 1);
    RecordingEntry holder(6, new Dict());
    // The entry is referred to from a dictionary and from an array, so both kinds of container are
    // searched without going through the reference.
    holder.Put(Name("Ref"), &inner);
    holder.PutArray("List")->PushBack(&inner);
    DirectPath::Steps path;
    const Common::Exception e = CaughtException([&] { FindDirectPath(holder, *hidden, path); });
    EXPECT_STREQ("Could not locate the object within its parent indirect object", e.GetMessage());
    // The condition and the function name are part of the check, so renaming either in the code
    // means changing this test too.
    EXPECT_EQ("v.m_done", e.GetCondition());
    EXPECT_EQ("FindDirectPath", e.GetFunction());
    // The steps tried during the failed search do not stay in the path.
    EXPECT_TRUE(path.empty());
}

TEST(ObjPathTest, FollowEndsWithNoneOnAMismatch) {
    const std::unique_ptr<Dict> page = MakePage();
    const DirectPath::Step key{Obj::e_dict, "Kids", 0};
    const DirectPath::Step first{Obj::e_array, "", 0};
    const DirectPath::Step missing{Obj::e_dict, "Nothing", 0};
    // With no steps the walk ends where it starts.
    EXPECT_EQ(page.get(), DirectPath::Follow({}, page.get()));
    EXPECT_EQ(10, DirectPath::Follow({key, first}, page.get())->GetNumber());
    // A step has to match the kind of object it meets: an index on the page dictionary gives null,
    // and so does a key on the Kids array. A missing key also ends the walk, and the step after it
    // is not tried.
    EXPECT_EQ(nullptr, DirectPath::Follow({first}, page.get()));
    EXPECT_EQ(nullptr, DirectPath::Follow({key, key}, page.get()));
    EXPECT_EQ(nullptr, DirectPath::Follow({missing, first}, page.get()));
    EXPECT_EQ(nullptr, DirectPath::Follow({key}, nullptr));
    // Kids has two elements, so index 2 is the first one past the end. Here the kind fits and only
    // the range is wrong, and that raises instead of giving null.
    const DirectPath::Step past_end{Obj::e_array, "", 2};
    EXPECT_STREQ("Array::GetAt - Index is out of range",
                 CaughtException([&] {
                     DirectPath::Follow({key, past_end}, page.get());
                 }).GetMessage());

    // A free reference on the way ends the walk without loading it.
    RecordingEntry free_entry(9, nullptr, nullptr, Indirect::e_free);
    Dict holder;
    holder.Put(Name("Free"), &free_entry);
    EXPECT_EQ(nullptr, DirectPath::Follow({{Obj::e_dict, "Free", 0}, first}, &holder));
    EXPECT_FALSE(free_entry.IsLoaded());
}

}  // namespace
}  // namespace SDF
}  // namespace qel
