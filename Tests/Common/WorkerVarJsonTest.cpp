#include "Common/WorkerVarJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "Common/FlexStringStream.h"
#include "Common/WorkerVarDict.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Support/TempFolder.h"

namespace qel {
namespace {

std::string Compact(const WorkerVar& value) {
    FlexStringStream<512> stream;
    return WorkerVarToJson(value, stream, false).ToString();
}

std::string Pretty(const WorkerVar& value) {
    FlexStringStream<512> stream;
    return WorkerVarToJson(value, stream, true).ToString();
}

void Put(WorkerVar& dict, const WorkerVar& key, const WorkerVar& value) {
    (*dict.GetInner()->GetMutableDict())[key] = value;
}

TEST(WorkerVarJson, ScalarTexts) {
    struct Case {
        WorkerVar value;
        const char* text;
    };
    const Case cases[] = {
        {WorkerVar(), "null"},
        {WorkerVar::MakeNull(), "null"},
        {WorkerVar::FromBool(true), "true"},
        {WorkerVar::FromInt(-2147483647 - 1), "-2147483648"},
        {WorkerVar::FromDouble(2.0), "2"},
        {WorkerVar::FromDouble(-2.5), "-2.5"},
        {WorkerVar::FromDouble(0.1), "0.1"},
        {WorkerVar::FromDouble(1234567.5), "1.23457e+06"},
        {WorkerVar::FromDouble(-0.0), "0"},
        {WorkerVar::FromDouble(1e19), "1e+19"},
        {WorkerVar::FromDouble(-9223372036854775808.0), "-9223372036854775808"},
        {WorkerVar::FromStringRef(StringRef("a\0b", 3)), "\"ab\""},
        {WorkerVar::FromStringRef("\t\x1F\"\\/\b\f\n\r\x01\xC3\xA9"),
         "\"\\t\\u001f\\\"\\\\/\\b\\f\\n\\r\\u0001\xC3\xA9\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.text, Compact(c.value));
        EXPECT_EQ(c.text, Pretty(c.value));
    }
}

TEST(WorkerVarJson, LongStringsCrossTheStagingBuffer) {
    // Clean runs longer than the buffer, escapes across its end, and zero bytes in 16-byte
    // blocks.
    std::string text;
    std::string expected = "\"";
    for (int i = 0; i < 3000; ++i) {
        const char byte = static_cast<char>(i % 7 == 0 ? '"' : i % 11 == 0 ? 0 : 'a' + i % 26);
        text += byte;
        if (byte == '"') {
            expected += "\\\"";
        } else if (byte != 0) {
            expected += byte;
        }
    }
    text += std::string(10000, 'x') + "\x02";
    expected += std::string(10000, 'x') + "\\u0002\"";
    EXPECT_EQ(expected, Compact(WorkerVar::FromStdString(text)));
    const std::string controls(5000, '\x01');
    std::string escaped = "\"";
    for (int i = 0; i < 5000; ++i) {
        escaped += "\\u0001";
    }
    EXPECT_EQ(escaped + "\"", Compact(WorkerVar::FromStdString(controls)));
}

TEST(WorkerVarJson, ContainersCompactAndPretty) {
    WorkerVar list = WorkerVar::MakeArray();
    list.ArraySetAt(0, WorkerVar::FromInt(1));
    list.ArraySetAt(1, WorkerVar::FromInt(2));
    WorkerVar dict = WorkerVar::MakeDict();
    WorkerVarDict::Put(dict, "a", list);
    EXPECT_EQ("{\"a\":[1,2]}", Compact(dict));
    EXPECT_EQ("{\n\t\"a\": [\n\t\t1,\n\t\t2\n\t]\n}", Pretty(dict));

    EXPECT_EQ("{\n\t\n}", Pretty(WorkerVar::MakeDict()));
    EXPECT_EQ("[]", Compact(WorkerVar::MakeArray()));
    WorkerVar nested = WorkerVar::MakeArray();
    nested.ArraySetAt(0, WorkerVar::MakeArray());
    EXPECT_EQ("[\n\t[\n\t\t\n\t]\n]", Pretty(nested));

    WorkerVar keys = WorkerVar::MakeDict();
    Put(keys, WorkerVar::FromInt(5), WorkerVar::FromStdString("int"));
    Put(keys, WorkerVar::FromDouble(2.5), WorkerVar::FromStdString("real"));
    Put(keys, WorkerVar::FromBool(true), WorkerVar());
    Put(keys, WorkerVar::FromStdString("q\""), WorkerVar::MakeNull());
    EXPECT_EQ("{\"\":null,\"2.5\":\"real\",\"5\":\"int\",\"q\\\"\":null}", Compact(keys));
}

TEST(WorkerVarJson, TreesDeeperThanTheParserAllows) {
    WorkerVar root = WorkerVar::MakeArray();
    WorkerVar level = root;
    for (int i = 0; i < 3000; ++i) {
        WorkerVar next = WorkerVar::MakeArray();
        level.ArraySetAt(0, next);
        level = next;
    }
    const std::string text = Compact(root);
    EXPECT_EQ(std::string(3001, '[') + std::string(3001, ']'), text);
}

TEST(WorkerVarJson, WritersAppend) {
    FlexStringStream<0> stream(StringRef("x="));
    EXPECT_EQ("x=1", WriteJsonCompact(WorkerVar::FromInt(1), stream).ToString());
    EXPECT_EQ("x=1true", WriteJsonPretty(WorkerVar::FromBool(true), stream).ToString());
    EXPECT_EQ("false", WorkerVarToJson(WorkerVar::FromBool(false), stream, true).ToString());
}

TEST(WorkerVarJson, ParseIntoTrees) {
    const WorkerVar scalar = ParseJsonToWorkerVar("42");
    EXPECT_EQ(WorkerVar::e_string, scalar.GetKind());
    EXPECT_EQ("42", scalar.GetStdString());

    const WorkerVar twice = ParseJsonToWorkerVar("{\"a\":1,\"a\":2}");
    ASSERT_NE(nullptr, twice.AsDict());
    EXPECT_EQ(1u, twice.DictSize());
    EXPECT_EQ(1, twice.DictGetByName("a").GetInt());

    const WorkerVar reals = ParseJsonToWorkerVar("[1.0,2147483648,2.5,-2147483648,-0.0,1e2]");
    ASSERT_EQ(6u, reals.ArraySize());
    EXPECT_EQ(WorkerVar::e_int, reals.ArrayAt(0).GetKind());
    EXPECT_EQ(1, reals.ArrayAt(0).GetInt());
    EXPECT_EQ(WorkerVar::e_real, reals.ArrayAt(1).GetKind());
    EXPECT_EQ(WorkerVar::e_real, reals.ArrayAt(2).GetKind());
    EXPECT_EQ(WorkerVar::e_int, reals.ArrayAt(3).GetKind());
    EXPECT_EQ(WorkerVar::e_int, reals.ArrayAt(4).GetKind());
    EXPECT_EQ(100, reals.ArrayAt(5).GetInt());

    const WorkerVar tree = ParseJsonToWorkerVar(
        " {\"s\":\"x\\u0000y\",\"n\":null,\"t\":true,\"o\":{\"\":[{}]},\"a\\u0000b\":1,\"a\":2} ");
    ASSERT_NE(nullptr, tree.AsDict());
    EXPECT_EQ(std::string("x\0y", 3), tree.DictGetByName("s").GetStdString());
    EXPECT_EQ(WorkerVar::e_null, tree.DictGetByName("n").GetKind());
    EXPECT_TRUE(tree.DictGetByName("t").GetBool());
    // Names keep all their bytes.
    EXPECT_EQ(1, tree.DictGetByName(StringRef("a\0b", 3)).GetInt());
    EXPECT_EQ(2, tree.DictGetByName("a").GetInt());
    EXPECT_EQ("{\"\":[{}]}", Compact(tree.DictGetByName("o")));

    std::int32_t offset = -1;
    const char* message = nullptr;
    const WorkerVar bad = ParseJsonToWorkerVar("[1,}", &offset, &message);
    EXPECT_EQ("[1,}", bad.GetStdString());
    EXPECT_EQ(3, offset);
    EXPECT_STREQ("Invalid value.", message);
    const std::string deep(2000, '[');
    EXPECT_EQ(deep, ParseJsonToWorkerVar(deep + std::string(2000, ']'), &offset, &message)
                        .GetStdString()
                        .substr(0, 2000));
    EXPECT_STREQ("Terminate parsing due to Handler error.", message);
}

TEST(WorkerVarJson, RoundTripReadsAsJsonElsewhere) {
    const std::string text =
        "{\"list\":[1,-2.5,\"\\u001f\\t\",true,null,{}],\"name\":\"caf\xC3\xA9\",\"big\":1e300}";
    const WorkerVar tree = ParseJsonToWorkerVar(text);
    const std::string compact = Compact(tree);
    EXPECT_EQ(
        "{\"big\":1e+300,\"list\":[1,-2.5,\"\\u001f\\t\",true,null,{}],\"name\":\"caf\xC3\xA9\"}",
        compact);
    EXPECT_EQ(compact, Compact(ParseJsonToWorkerVar(Pretty(tree))));
    const TestSupport::TempFolder scratch_folder;
    const std::string path = scratch_folder.At("WorkerVarJsonTest.json");
    std::ofstream(path, std::ios::binary) << Pretty(tree);
    std::string output;
    EXPECT_EQ(0, Testing::RunCommand("python3 -m json.tool " + path, output)) << output;
    std::remove(path.c_str());
}

TEST(WorkerVarDict, PutsAndCopies) {
    WorkerVar dict = WorkerVar::MakeDict();
    WorkerVarDict::PutString(dict, "s", "text");
    WorkerVarDict::PutCString(dict, "c", nullptr);
    WorkerVarDict::PutNumber(dict, "n", 7);
    WorkerVarDict::PutDouble(dict, "d", 0.5);
    WorkerVarDict::PutNumber(dict, "n", 8);
    WorkerVarDict::Put(dict, "v", WorkerVar::FromBool(true));
    EXPECT_EQ("{\"c\":\"\",\"d\":0.5,\"n\":8,\"s\":\"text\",\"v\":true}", Compact(dict));

    WorkerVar copy = WorkerVarDict::Copy(dict);
    WorkerVarDict::PutNumber(copy, "n", 9);
    EXPECT_EQ(8, dict.DictGetByName("n").GetInt());
    EXPECT_EQ(9, copy.DictGetByName("n").GetInt());
    EXPECT_EQ(0u, WorkerVarDict::Copy(WorkerVar::FromInt(1)).DictSize());

    WorkerVar number = WorkerVar::FromInt(1);
    WorkerVarDict::PutString(number, "s", "x");
    EXPECT_EQ(WorkerVar::e_int, number.GetKind());
}

}  // namespace
}  // namespace qel
