// The run information sink: errors and warnings with their file names, named lists in key
// order, and a JSON document per call that holds only what came after the last.
#include <gtest/gtest.h>

#include <string>

#include "Common/WorkerVar.h"
#include "Common/WorkerVarJson.h"
#include "Layout/FlowDocument/RunInfoSink.h"

namespace qel {
namespace Layout {
namespace {

// Whether the text parses as a JSON object.
bool IsJsonObject(const std::string& text) {
    // Starts negative and is expected to stay so when parsing succeeds. The kind is checked as
    // well, because an array or a bare number is valid JSON too but not an object.
    std::int32_t error_offset = -1;
    const WorkerVar parsed = ParseJsonToWorkerVar(text, &error_offset);
    return error_offset < 0 && parsed.GetKind() == WorkerVar::e_dict;
}

TEST(RunInfoSink, KeepsOnlyTheFileNameOfAPath) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {{"a/b\\c.cpp", "c.cpp"},
                 {"a\\b/c.cpp", "c.cpp"},
                 {"c.cpp", "c.cpp"},
                 {"/x/", ""},
                 {"", ""},
                 {"\\\\server\\d.h", "d.h"}};
    // The name begins after the last separator of either kind, whichever comes later, so
    // "a/b\c.cpp" and "a\b/c.cpp" both give "c.cpp". A path that ends in a separator has an empty
    // name, which is still written.
    for (const auto& c : cases) {
        RunInfoSink sink;
        // The arguments are message, code, line, path and level. Code and line differ, so that
        // swapping them would show in the output.
        sink.Report("m", 1, 2, c.path, RunInfoSink::kError);
        EXPECT_EQ(sink.GetRunInfo(), std::string("{\n    \"Errors\": [\n        {\n") +
                                         "            \"msg\": \"m\",\n            \"file\": \"" +
                                         c.name +
                                         "\",\n            \"line\": 2,\n            \"code\": "
                                         "1\n        }\n    ]\n}")
            << c.path;
    }
}

TEST(RunInfoSink, WritesErrorsThenWarningsAndDropsOtherLevels) {
    RunInfoSink sink;
    // Report hands the code back to its caller.
    EXPECT_EQ(sink.Report("first warning", 7, 10, "src/w.cpp", RunInfoSink::kWarning), 7u);
    // Level 2 is neither an error nor a warning, so the entry is left out.
    sink.Report("a note", 1, 1, "n.cpp", 2);
    // The message is put together from text and numbers. The code is written as unsigned, so
    // 4294967295 keeps its value, while the line is signed and stays -1.
    sink.Report(ConcatArg("page ") + std::int32_t(3) + " of " + std::uint32_t(4), 4294967295u, -1,
                "x/p.cpp", RunInfoSink::kWarning);
    // A level without entries gets no list: there is no empty "Errors" here.
    EXPECT_EQ(sink.GetRunInfo(),
              "{\n"
              "    \"Warnings\": [\n"
              "        {\n"
              "            \"msg\": \"first warning\",\n"
              "            \"file\": \"w.cpp\",\n"
              "            \"line\": 10,\n"
              "            \"code\": 7\n"
              "        },\n"
              "        {\n"
              "            \"msg\": \"page 3 of 4\",\n"
              "            \"file\": \"p.cpp\",\n"
              "            \"line\": -1,\n"
              "            \"code\": 4294967295\n"
              "        }\n"
              "    ]\n"
              "}");
    // The note was dropped with the rest.
    EXPECT_EQ(sink.GetRunInfo(), "{}");

    const char* const no_message = nullptr;
    // The warning is reported before the error, yet the errors come first in the document. The
    // null message of the error is written as an empty string.
    sink.Report("late warning", 2, 3, "w.cpp", RunInfoSink::kWarning);
    sink.Report(no_message, 5, 6, "e.cpp", RunInfoSink::kError);
    const std::string text = sink.GetRunInfo();
    EXPECT_LT(text.find("\"Errors\""), text.find("\"Warnings\""));
    EXPECT_NE(text.find("\"msg\": \"\""), std::string::npos);
    EXPECT_TRUE(IsJsonObject(text));
}

TEST(RunInfoSink, WritesListsInKeyOrderAndOnlyWithNewEntries) {
    RunInfoSink sink;
    // Nine keys: more than the unsorted part holds, so later lookups sort them.
    const char* const keys[] = {"zeta", "fonts", "b", "a", "fontsX", "font", "m", "c", "y"};
    for (const char* key : keys) {
        sink.AddToList(key, std::string(key) + "1");
    }
    // Both keys exist by now, so the values are appended to their lists and open no new ones.
    // "font", "fonts" and "fontsX" begin alike, which makes the lookup depend on comparing whole
    // keys.
    sink.AddToList("fonts", "Arial");
    sink.AddToList("a", "a2");
    std::string expected = "{";
    const char* const ordered[] = {"a", "b", "c", "font", "fonts", "fontsX", "m", "y", "zeta"};
    for (const char* key : ordered) {
        // The comma goes in front of each key but the first, and each list starts with the entry
        // made in the loop above.
        expected += std::string(key == ordered[0] ? "" : ",") + "\n    \"" + key + "\": [\n" +
                    "        \"" + key + "1\"";
        if (std::string(key) == "fonts") {
            expected += ",\n        \"Arial\"";
        } else if (std::string(key) == "a") {
            expected += ",\n        \"a2\"";
        }
        expected += "\n    ]";
    }
    expected += "\n}";
    EXPECT_EQ(sink.GetRunInfo(), expected);

    // Reading the document empties the lists, so "m" comes back below with "again" alone, without
    // its earlier "m1".
    EXPECT_EQ(sink.GetRunInfo(), "{}");
    sink.AddToList("m", "again");
    EXPECT_EQ(sink.GetRunInfo(), "{\n    \"m\": [\n        \"again\"\n    ]\n}");
}

TEST(RunInfoSink, OwnerValuesComeFirstAndEachCallStartsANewDocument) {
    RunInfoSink sink;
    // Values put straight into the sink are the owner's; they precede the errors, which in turn
    // precede the named lists.
    sink.PutInt32("pages", 2);
    sink.Report("too many", 9, 1, "p.cpp", RunInfoSink::kError);
    sink.AddToList("fonts", "DejaVu Sans");
    const std::string first = sink.GetRunInfo();
    EXPECT_TRUE(IsJsonObject(first));
    EXPECT_LT(first.find("\"pages\""), first.find("\"Errors\""));
    EXPECT_LT(first.find("\"Errors\""), first.find("\"fonts\""));

    // The sink goes on taking values after a document was read, and the second document shows
    // nothing of "pages", the error or the fonts.
    sink.PutString("phase", "second");
    sink.BeginArray("sizes").PutDouble(StringRef(), 1.5).EndArray();
    EXPECT_EQ(sink.GetRunInfo(),
              "{\n    \"phase\": \"second\",\n    \"sizes\": [\n        1.5\n    ]\n}");
}

}  // namespace
}  // namespace Layout
}  // namespace qel
