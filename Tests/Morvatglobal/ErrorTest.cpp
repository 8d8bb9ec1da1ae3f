// The error record, the trace, the message log and progress reports.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "FakePlatform.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtLog.h"
#include "Morvat/global/mvtProgress.h"
#include "Morvat/global/mvtTrace.h"
#include "Tests/Support/TempFolder.h"

namespace qel {
namespace {

namespace fs = std::filesystem;
using testing_support::ScopedFakePlatform;

// Exercises the error record, the trace, the message log and the progress reports, which share
// process-wide globals. Trace failures and progress cancels surface as a code in the current error
// record, whose text Message reads, so a test that leaves a code there clears or frees it before
// the next one. Where the outcome depends on the working folder or a clock, a scoped fake platform
// supplies them. Written files are read back whole and compared with the expected text.
std::string Message() {
    return mvtCurrentErrorRecord()->message;
}

// Binary mode keeps the bytes as written. A file that cannot be opened gives an empty string, so a
// missing file shows up as a failed comparison.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(EngineError, KeepsMessageCodeAndTimeUntilCleared) {
    ScopedFakePlatform platform;
    platform.calendar_time = 1234;
    // Set before the error to show that mvtSetError leaves this field alone, while mvtClearError
    // zeroes it.
    mvtCurrentErrorRecord()->extra = 9;
    mvtSetError("x", 1, MVT_ERR_MEMORY, "MVTBuff memory");
    EXPECT_EQ("MVTBuff memory", Message());
    EXPECT_EQ(4, mvtGetError());
    EXPECT_EQ(1234, mvtCurrentErrorRecord()->timeStamp);
    EXPECT_EQ(9, mvtCurrentErrorRecord()->extra);
    EXPECT_EQ(0, mvtClearError());
    EXPECT_EQ(0, mvtGetError());
    EXPECT_EQ(0, mvtCurrentErrorRecord()->extra);
}

TEST(EngineError, NamesTheWorkingFolderForFileCodesOnly) {
    ScopedFakePlatform platform;
    struct Case {
        std::int32_t code;
        const char* expected;
    };
    // The record is not cleared between rounds, so each call also has to replace the text and code
    // of the one before.
    for (const Case& c : {Case{5, "x [CWD:/w]"}, Case{11, "x [CWD:/w]"}, Case{16, "x [CWD:/w]"},
                          Case{22, "x [CWD:/w]"}, Case{4, "x"}, Case{14, "x"}}) {
        mvtSetError("x", 1, c.code, "%s", "x");
        EXPECT_EQ(c.expected, Message()) << c.code;
        EXPECT_EQ(c.code, mvtGetError());
    }
    // Without a working folder the message stays as it is, and the failed lookup does not replace
    // it.
    platform.working_folder_fails = true;
    mvtSetError("x", 1, 5, "x");
    EXPECT_EQ("x", Message());
    // The suffix is left out when it would not fit.
    platform.working_folder_fails = false;
    // The suffix has 9 characters. 1011 + 9 = 1020 still takes it, while 1012 + 9 = 1021 does not,
    // although a message alone may reach 1023.
    mvtSetError("x", 1, 5, "%s", std::string(1011, 'a').c_str());
    EXPECT_EQ(std::string(1011, 'a') + " [CWD:/w]", Message());
    mvtSetError("x", 1, 5, "%s", std::string(1012, 'a').c_str());
    EXPECT_EQ(std::string(1012, 'a'), Message());
    // A null format counts as an empty text, and the file code still adds its suffix.
    mvtSetError("x", 1, 5, nullptr);
    EXPECT_EQ(" [CWD:/w]", Message());
    mvtClearError();
}

TEST(EngineError, CutsLongMessagesAt1023Characters) {
    mvtSetError("x", 1, MVT_ERR_PARSE, "%s", std::string(1500, 'm').c_str());
    EXPECT_EQ(std::string(1023, 'm'), Message());
    mvtClearError();
}

// The installed record is heap memory that mvtErrorFree takes over. The local pointer must not be
// used after that call, so the later checks go through the globals.
TEST(EngineError, AnInstalledRecordServesUntilFreed) {
    auto* record = static_cast<MvtErrorRecord*>(std::calloc(1, sizeof(MvtErrorRecord)));
    mvtGlobals().errorRecord = record;
    mvtGlobals().nodeCount = 3;
    mvtSetError("x", 1, MVT_ERR_RANGE, "in the installed record");
    EXPECT_EQ(19, record->code);
    mvtErrorFree();
    EXPECT_EQ(nullptr, mvtGlobals().errorRecord);
    EXPECT_EQ(0, mvtGlobals().nodeCount);
    // With the installed record gone, the code is read from another record, which never received
    // the 19.
    EXPECT_NE(19, mvtGetError());
}

TEST(EngineError, FreesTheGlobalNodeList) {
    for (int i = 0; i < 3; ++i) {
        auto* node = static_cast<MvtGlobalNode*>(std::malloc(sizeof(MvtGlobalNode)));
        // malloc leaves the node's content undefined, so both pointers are set before the list is
        // walked.
        node->word = nullptr;
        node->next = mvtGlobals().nodeList;
        mvtGlobals().nodeList = node;
    }
    mvtGlobals().nodeCount = 3;
    mvtFreeGlobalList();
    EXPECT_EQ(nullptr, mvtGlobals().nodeList);
    EXPECT_EQ(0, mvtGlobals().nodeCount);
}

// The trace stream, switch and path are globals and would carry over into the next test. Teardown
// resets them even when a failed assertion ends a test early.
class EngineTrace : public ::testing::Test {
protected:
    void TearDown() override {
        MvtGlobals& globals = mvtGlobals();
        if (globals.traceStream) {
            std::fclose(globals.traceStream);
        }
        // Cleared after the close so that a later trace opens its file anew instead of writing to
        // a closed stream.
        globals.traceStream = nullptr;
        globals.traceEnabled = 0;
        globals.tracePath[0] = '\0';
    }
};

TEST_F(EngineTrace, WritesTimeBaseNameLineAndFunctionBeforeTheMessage) {
    ScopedFakePlatform platform;
    // The stamp leaves out the hour: 43387 seconds is 12:03:07 and prints as 03:07.
    platform.calendar_time = 12 * 3600 + 3 * 60 + 7;  // 12:03:07 UTC
    const TestSupport::TempFolder scratch;
    const fs::path file = scratch.At("trace.txt");
    std::snprintf(mvtGlobals().tracePath, sizeof(mvtGlobals().tracePath), "%s", file.c_str());
    mvtTrace("/a/b/parser", 179, "f", "m");
    EXPECT_FALSE(fs::exists(file));  // tracing is off

    mvtGlobals().traceEnabled = 1;
    mvtTrace("/a/b/parser", 179, "f", "m");
    mvtTrace("plain", 2, "g", "%d", 5);
    // The stream is still open here, so the comparison holds only if both lines have been flushed.
    // The folder part of "/a/b/parser" is dropped, and a name without a slash stays whole.
    EXPECT_EQ("03:07 [parser:179:f] m\n03:07 [plain:2:g] 5\n", ReadFile(file));
}

TEST_F(EngineTrace, AFileThatCannotBeOpenedWritesNothingAndOpensAgainLater) {
    const TestSupport::TempFolder scratch;
    const fs::path folder = scratch.Path();
    const fs::path file = folder / "sub" / "trace.txt";
    std::snprintf(mvtGlobals().tracePath, sizeof(mvtGlobals().tracePath), "%s", file.c_str());
    mvtGlobals().traceEnabled = 1;
    mvtTrace("a", 1, "f", "lost");
    // The stream stays null after the failure, which lets the next call try to open the file
    // again. The lost message is not made up for later.
    EXPECT_EQ(nullptr, mvtGlobals().traceStream);
    EXPECT_EQ(5, mvtGetError());
    fs::create_directories(folder / "sub");
    mvtTrace("a", 1, "f", "kept");
    // This test runs on the real clock, so only the part after the time stamp can be compared.
    EXPECT_NE(std::string::npos, ReadFile(file).find("[a:1:f] kept\n"));
    mvtClearError();
}

TEST(EngineLog, WithoutALogOnlyFillsTheMessageBuffer) {
    const char* message = mvtLog(nullptr, "n=%d", 4);
    EXPECT_STREQ("n=4", message);
    // The result is the shared global buffer and not a copy; a later message written there
    // replaces the text.
    EXPECT_EQ(mvtGlobals().message, message);
}

TEST(EngineLog, CutsTheLogBackAtALineStartBeforeAppending) {
    const TestSupport::TempFolder scratch;
    const fs::path file = scratch.At("log.txt");
    std::string text;
    for (int line = 0; text.size() < 1000; ++line) {
        text += "line " + std::to_string(line) + " ........................\n";
    }
    // Brings the text to exactly 1000 bytes with a line end as the last one, whatever the line
    // lengths add up to.
    text.resize(999);
    text += "\n";
    { std::ofstream(file, std::ios::binary) << text; }
    MvtLogFile* log = mvtLogFileCreate(file.c_str(), 800, 300, false);
    ASSERT_NE(nullptr, log);
    ASSERT_NE(nullptr, mvtLog(log, "%s", "new"));
    // With the values 800 and 300 the cut falls at offset 500 of the 1000 bytes, then moves on
    // past the next line end, so the log never starts in the middle of a line.
    const std::size_t cut = text.find('\n', 500) + 1;
    EXPECT_EQ(text.substr(cut) + "new\n", ReadFile(file));

    // A kept tail without a line end cannot be cut: the message is not written, and the log
    // stays usable.
    { std::ofstream(file, std::ios::binary) << std::string(1000, 'x'); }
    EXPECT_EQ(nullptr, mvtLog(log, "%s", "dropped"));
    EXPECT_EQ(std::string(1000, 'x'), ReadFile(file));
    // The limit now lies above the 1000 bytes present, so no cut is needed and the message is
    // simply appended, on the same line as the unended text.
    log->sizeLimit = 2000;
    ASSERT_NE(nullptr, mvtLog(log, "%s", "later"));
    EXPECT_EQ(std::string(1000, 'x') + "later\n", ReadFile(file));
    mvtLogFileFree(log);
    mvtClearError();
}

TEST(EngineLog, StampsLinesWithTheLocalTimeWhenAsked) {
    ScopedFakePlatform platform;
    platform.calendar_time = 86400 * 365;
    const TestSupport::TempFolder scratch;
    const fs::path file = scratch.At("log.txt");
    MvtLogFile* log = mvtLogFileCreate(file.c_str(), 1000000, 0, true);
    ASSERT_NE(nullptr, log);
    mvtLog(log, "%s", "stamped");
    std::tm local{};
    const std::time_t now = platform.calendar_time;
    // The expected stamp goes through the same local time zone as the log, so the test does not
    // depend on where it runs.
    localtime_r(&now, &local);
    char stamp[64];
    std::strftime(stamp, sizeof(stamp), "%c", &local);
    EXPECT_EQ(std::string(stamp) + ": stamped\n", ReadFile(file));
    mvtLogFileFree(log);
}

// Collects what the callbacks receive through userData. It must outlive the progress object,
// because mvtProgressFree still calls release with it.
struct ProgressRecorder {
    std::vector<std::string> texts;
    std::int32_t cancel_answer = 0;
    std::int32_t checks = 0;
    bool released = false;
};

// The zeroed allocation starts with an empty last text and no cancel noted. The caller hands the
// object to mvtProgressFree.
MvtProgress* MakeProgress(ProgressRecorder& recorder) {
    auto* progress = static_cast<MvtProgress*>(std::calloc(1, sizeof(MvtProgress)));
    progress->userData = &recorder;
    progress->progress = [](void* data, std::int32_t, const char* text) {
        static_cast<ProgressRecorder*>(data)->texts.push_back(text);
    };
    progress->cancelCheck = [](void* data) {
        auto* recorder = static_cast<ProgressRecorder*>(data);
        ++recorder->checks;
        return recorder->cancel_answer;
    };
    progress->release = [](void* data) { static_cast<ProgressRecorder*>(data)->released = true; };
    return progress;
}

// POSIX fixes the processor clock at 1,000,000 ticks a second, so this is one third of a second.
constexpr std::clock_t kThirdOfASecond = 333333;

TEST(EngineProgress, ReportsAtMostEveryThirdOfASecondAndOnlyChangedTexts) {
    ScopedFakePlatform platform;
    ProgressRecorder recorder;
    MvtProgress* progress = MakeProgress(recorder);
    // The last report may stem from an earlier test in the same process, so the clock has to move
    // on before the first one here.
    ScopedFakePlatform::AdvanceProcessorTime(kThirdOfASecond);
    mvtProgress(progress, 1, "page %d", 1);
    ScopedFakePlatform::AdvanceProcessorTime(100000);  // a tenth of a second later
    mvtProgress(progress, 2, "page %d", 2);
    ScopedFakePlatform::AdvanceProcessorTime(kThirdOfASecond);
    // Enough time has passed, but "page 1" is still the last text reported. Had the dropped "page
    // 2" been remembered instead, this one would count as changed and appear twice.
    mvtProgress(progress, 3, "page %d", 1);  // the same text
    ScopedFakePlatform::AdvanceProcessorTime(kThirdOfASecond);
    mvtProgress(progress, 4, "caf\xC3\xA9 %d", 3);
    EXPECT_EQ((std::vector<std::string>{"page 1", "caf\xC3\xA9 3"}), recorder.texts);
    EXPECT_EQ(0, mvtGetError());
    mvtProgressFree(progress);
    EXPECT_TRUE(recorder.released);
}

TEST(EngineProgress, ACancelRaises31AgainForEveryChangedText) {
    ScopedFakePlatform platform;
    ProgressRecorder recorder;
    recorder.cancel_answer = 1;
    MvtProgress* progress = MakeProgress(recorder);
    ScopedFakePlatform::AdvanceProcessorTime(kThirdOfASecond);
    mvtProgress(progress, 1, "a");
    EXPECT_EQ(31, mvtGetError());
    EXPECT_EQ("User cancelled operation", Message());
    EXPECT_EQ(1, recorder.checks);
    mvtClearError();
    ScopedFakePlatform::AdvanceProcessorTime(kThirdOfASecond);
    mvtProgress(progress, 2, "b");
    EXPECT_EQ(31, mvtGetError());
    // The first cancel is remembered: the callback is not asked again, yet the error returns, so a
    // caller that cleared it is stopped at its next changed report.
    EXPECT_EQ(1, recorder.checks);
    mvtClearError();
    mvtProgressFree(progress);
}

TEST(EngineProgress, KeepsALongTextCutAtACharacterBoundary) {
    ScopedFakePlatform platform;
    ProgressRecorder recorder;
    MvtProgress* progress = MakeProgress(recorder);
    // 342 three-byte characters and a digit: 1,027 bytes, kept as the first 1,023.
    std::string text;
    for (int i = 0; i < 342; ++i) {
        text += "\xE2\x82\xAC";
    }
    const std::string format = text + "%d";
    ScopedFakePlatform::AdvanceProcessorTime(kThirdOfASecond);
    mvtProgress(progress, 1, format.c_str(), 7);
    // 1023 bytes are 341 whole characters of three bytes, so the kept text ends between
    // characters.
    EXPECT_EQ(text.substr(0, 1023), progress->lastText);
    ASSERT_EQ(1u, recorder.texts.size());
    // Only the remembered text is cut; the callback receives all 1,027 bytes.
    EXPECT_EQ(text + "7", recorder.texts[0]);
    mvtProgressFree(progress);
}

TEST(EngineProgress, WithoutACallbackTheTextGoesToTheLog) {
    ScopedFakePlatform platform;
    ScopedFakePlatform::AdvanceProcessorTime(kThirdOfASecond);
    mvtProgress(nullptr, 1, "working %s", "on");
    // The progress call adds the line end itself, unlike a direct mvtLog call, whose buffer holds
    // just the message.
    EXPECT_STREQ("working on\n", mvtGlobals().message);
}

}  // namespace
}  // namespace qel
