// The keyed forms of objects: entries of a keyed serializer, and WorkerVar values and back.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/WorkerVar.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Number.h"
#include "SDF/Obj.h"
#include "SDF/ObjSerialize.h"
#include "SDF/SDFDoc.h"
#include "SDF/Str.h"
#include "Tests/Common/SerializerCallLog.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace SDF {
namespace {

using Calls = std::vector<std::string>;

Calls Serialized(const Obj& obj, std::int32_t depth_limit = 0, std::uint32_t flags = 0) {
    Testing::CallLog log;
    ObjSerializeContext context;
    context.depth_limit = depth_limit;
    context.flags = flags;
    obj.Serialize(log, "k", context);
    EXPECT_EQ(0, context.current_depth);
    for (const auto& entry : context.in_progress) {
        EXPECT_EQ(0, entry.second);
    }
    return log.Calls();
}

std::string Written(Obj& obj) {
    Filters::MemoryFilter memory(64, false);
    Filters::FilterWriter writer(&memory);
    obj.Write(writer, nullptr);
    writer.Flush();
    return std::string(reinterpret_cast<const char*>(memory.GetBuffer()), memory.Count());
}

std::string Tree() {
    return TestSupport::MakePdf(
        {
            {1, "<< /Type /Catalog /Pages 2 0 R >>"},
            {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
            {3, "<< /Type /Page /Parent 2 0 R >>"},
            {5,
             "<< /Type /ObjStm /N 3 /First 15 /Length 31 >>\nstream\n"
             "10 0 11 3 12 8 [1 2 3] <</A 1>>\nendstream"},
            {6, "<< /Type /ObjStm /N 0 /First 0 /Length 0 >>\nstream\n\nendstream"},
        },
        "/Root 1 0 R");
}

TEST(ObjSerialize, NumbersAndScalars) {
    EXPECT_EQ(Calls{"PutInt32[k]3"}, Serialized(Number(3.0)));
    EXPECT_EQ(Calls{"PutDouble[k]2.5"}, Serialized(Number(2.5)));
    EXPECT_EQ(Calls{"PutDouble[k]10000000000"}, Serialized(Number(1e10)));
    EXPECT_EQ(Calls{"PutString[k]Page"}, Serialized(Name("Page")));
    EXPECT_EQ(
        (Calls{"BeginObject[k]", "PutInt32[type]0", "PutString[status]unhandled", "EndObject[]"}),
        Serialized(*Array().PushBackNull()));
}

TEST(ObjSerialize, ReferencesExpandOncePerPathWithinTheLimit) {
    const auto doc = TestSupport::OpenDoc(Tree());
    const Obj& page = *doc->GetEntryOrNull(3);
    const Calls expanded = {
        "BeginObject[k]",       "PutUInt32[indirect]3", "BeginObject[value]",
        "BeginObject[Parent]",  "PutUInt32[indirect]2", "BeginObject[value]",
        "PutInt32[Count]1",     "BeginArray[Kids]",     "BeginObject[]",
        "PutUInt32[indirect]3",  // the page again: a cycle, no value
        "EndObject[]",          "EndArray[]",           "PutString[Type]Pages",
        "EndObject[]",          "EndObject[]",          "PutString[Type]Page",
        "EndObject[]",          "EndObject[]",
    };
    EXPECT_EQ(expanded, Serialized(page, 10));
    EXPECT_EQ((Calls{"BeginObject[k]", "PutUInt32[indirect]3", "EndObject[]"}), Serialized(page));
    EXPECT_EQ((Calls{"BeginObject[k]", "PutBool[indirect]true", "EndObject[]"}),
              Serialized(page, 0, ObjSerializeContext::kReferencesAsTrue));
    // A limit of 1 expands the page only.
    const Calls one = Serialized(page, 1);
    EXPECT_EQ("PutUInt32[indirect]2", one[4]);
    EXPECT_EQ("EndObject[]", one[5]);
}

TEST(ObjSerialize, ObjectStreamsListTheirObjects) {
    const auto doc = TestSupport::OpenDoc(Tree());
    TestSupport::WarningRecorder warnings;
    const Calls calls = Serialized(*doc->GetEntryOrNull(5)->GetDirectObj(true));
    const Calls expected_tail = {
        "BeginObject[objects]", "BeginArray[obj_10]", "PutInt32[]1",         "PutInt32[]2",
        "PutInt32[]3",          "EndArray[]",         "BeginObject[obj_12]", "PutInt32[A]1",
        "EndObject[]",          "EndObject[]",        "EndObject[]",
    };
    ASSERT_GE(calls.size(), expected_tail.size());
    EXPECT_EQ(expected_tail, Calls(calls.end() - expected_tail.size(), calls.end()));
    EXPECT_EQ("BeginObject[stream_dict]", calls[1]);
    EXPECT_EQ(std::vector<std::string>{"Invalid object offset in compressed object stream"},
              warnings.Messages());

    const Calls empty = Serialized(*doc->GetEntryOrNull(6)->GetDirectObj(true));
    for (const std::string& call : empty) {
        EXPECT_EQ(std::string::npos, call.find("objects"));
    }
}

TEST(ObjSerialize, ALongReferenceChainCostsNoStack) {
    constexpr std::uint32_t kItems = 50000;
    std::map<std::uint32_t, std::string> objects;
    objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[2] = "<< /Type /Pages /Kids [] /Count 0 >>";
    for (std::uint32_t i = 3; i < 3 + kItems; ++i) {
        objects[i] = "<< /Next " + std::to_string(i + 1) + " 0 R >>";
    }
    const auto doc = TestSupport::OpenDoc(TestSupport::MakePdf(objects, "/Root 1 0 R"), false);
    const Calls calls = Serialized(*doc->GetEntryOrNull(3), 1000000);
    std::uint32_t values = 0;
    for (const std::string& call : calls) {
        values += call == "BeginObject[value]" ? 1 : 0;
    }
    // Every item, and the null that the last one's missing Next reads as.
    EXPECT_EQ(kItems + 1, values);
    EXPECT_EQ("EndObject[]", calls.back());
}

WorkerVar Keyed(const Obj& obj, const ObjVarOptions* options = nullptr) {
    WorkerVar value;
    obj.SerializeKeyed(value, options);
    return value;
}

TEST(ObjKeyedVar, NamesStringsAndContainersRoundTrip) {
    Dict page;
    page.PutName("Type", "Page");
    page.PutString("Bar", "|x");
    page.PutString("Plain", "abc");
    page.PutNumber("N", 2.5);
    page.PutBool("B", true);
    page.PutNull("Z");
    page.Put(Name("|odd"), new Name("\xFF"));
    page.PutArray("A")->PushBackNumber(1);
    const WorkerVar value = Keyed(page);
    EXPECT_EQ("|N|Page", value.DictGetByName("Type").GetStdString());
    EXPECT_EQ("|S||x", value.DictGetByName("Bar").GetStdString());
    EXPECT_EQ("abc", value.DictGetByName("Plain").GetStdString());
    EXPECT_EQ("|Nh|ff", value.DictGetByName("|Nh|7c6f6464").GetStdString());
    EXPECT_EQ(WorkerVar::e_real, value.DictGetByName("N").GetKind());

    Dict back;
    back.PutNumber("Old", 1);
    back.Deserialize(value, nullptr);
    EXPECT_EQ(Written(page), Written(back));
}

TEST(ObjKeyedVar, ReferencesKeepTheirNumbersAndCanCarryTheirValue) {
    const auto doc = TestSupport::OpenDoc(Tree());
    Indirect& pages = *doc->GetEntryOrNull(2);
    ObjVarOptions full;
    full.full_reference = true;
    full.expand = true;
    const WorkerVar value = Keyed(pages, &full);
    EXPECT_EQ("I", value.DictGetByName("__|P").GetStdString());
    EXPECT_EQ(1, value.DictGetByName("type").GetInt());
    EXPECT_EQ(2, value.DictGetByName("obj").GetInt());
    const WorkerVar direct = value.DictGetByName("direct");
    EXPECT_EQ("|N|Pages", direct.DictGetByName("Type").GetStdString());
    // One level only: the kid inside is a short reference without a value.
    const WorkerVar kid = direct.DictGetByName("Kids").ArrayAt(0);
    EXPECT_EQ("I", kid.DictGetByName("__|P").GetStdString());
    EXPECT_FALSE(kid.DictHasName("direct"));

    const WorkerVar short_form = Keyed(pages);
    EXPECT_EQ("X", short_form.DictGetByName("__|P").GetStdString());
    EXPECT_FALSE(short_form.DictHasName("direct"));

    // Read back into an array of the document: the reference finds entry 2.
    Obj* array = doc->GetEntryOrNull(2)->FindObj(Name("Kids"));
    WorkerVar refs = WorkerVar::MakeArray();
    refs.ArraySetAt(0, short_form);
    array->Deserialize(refs, nullptr);
    EXPECT_EQ("[2 0 R]", Written(*array));

    // A reference to an object the document lacks makes nothing.
    WorkerVar missing = WorkerVar::MakeDict();
    (*missing.GetInner()->GetMutableDict())[WorkerVar::FromCString("__|P")] =
        WorkerVar::FromCString("X");
    (*missing.GetInner()->GetMutableDict())[WorkerVar::FromCString("obj")] =
        WorkerVar::FromInt(999);
    refs.ArraySetAt(1, missing);
    try {
        array->Deserialize(refs, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("Obj can't be NULL (0)", e.GetMessage());
    }
    EXPECT_EQ("[2 0 R]", Written(*array));  // the element read before stays
}

}  // namespace
}  // namespace SDF
}  // namespace qel
