/*
 * Checks the exception classes, the formatting helper, the platform names and the warning
 * observer. ExpectedText rebuilds the full report from its parts, and several tests compare it
 * with what(), so a change of layout has to be made there as well. The warning test goes through
 * global state: Record appends to g_seen while it is installed as the observer, and the test has
 * to uninstall it again.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "Common/Platform.h"
#include "Common/Warning.h"

namespace qel {
namespace {

// The architecture is asked of the library at run time, so the text fits different processors,
// while the platform is fixed to Linux. The line number comes as text, which lets callers spell
// out a negative one.
std::string ExpectedText(const std::string& message, const std::string& condition,
                         const std::string& file, const std::string& function,
                         const std::string& line) {
    return "Exception: \n\t Message: " + message + "\n\t Conditional expression: " + condition +
           "\n\t Version      : 11.9.0-ee437c0\n\t Platform     : Linux\n\t Architecture : " +
           Common::GetArchitectureName() + "\n\t Filename     : " + file +
           "\n\t Function     : " + function + "\n\t Linenumber   : " + line + "\n";
}

TEST(Exception, FullTextHasEightItemsAndEndsInOneLineFeed) {
    // The path mixes both separators and the line is negative: only "c.cpp" may remain of the
    // path, and -5 must keep its sign.
    Common::Exception e("x", -5, "a\\b/c.cpp", "F", "msg");
    EXPECT_EQ(ExpectedText("msg", "x", "c.cpp", "F", "-5"), e.what());
    EXPECT_EQ(e.GetFullText(), e.what());
    EXPECT_STREQ("msg", e.GetMessage());
    EXPECT_STREQ("unspecified", e.GetTypeName());
    EXPECT_EQ(0u, e.GetExtraValue());
}

TEST(Exception, FileNameIsTheLastPathComponent) {
    // Both kinds of slash separate, and the last one of either kind decides: "a\\b/c" and "a/b\\c"
    // both give "c".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"dir/sub/name", "name"}, {"dir\\name", "name"}, {"a\\b/c", "c"},
        {"a/b\\c", "c"},          {"plain", "plain"},    {"dir/", ""},
    };
    for (const auto& [path, name] : cases) {
        Common::Exception e("c", 0, path.c_str(), "f", "m");
        EXPECT_EQ(name, e.GetFileName()) << path;
        EXPECT_EQ(ExpectedText("m", "c", name, "f", "0"), e.what()) << path;
    }
}

TEST(Exception, EmptyItemsAreStillWritten) {
    Common::Exception e("", 0, "", "", "");
    EXPECT_EQ(ExpectedText("", "", "", "", "0"), e.what());
}

TEST(Exception, CopyKeepsEveryField) {
    Common::BadAllocException original("allocated_array == 0", 223, "Common/AlignedBuffer",
                                       "GrowHeapArray", "Bad Allocation", 4096);
    // The copy is compared by content, including the type name and the extra value 4096 that goes
    // beyond the report text.
    Common::BadAllocException copy(original);
    EXPECT_STREQ(original.what(), copy.what());
    EXPECT_STREQ("Bad Allocation", copy.GetMessage());
    EXPECT_STREQ("BadAllocException", copy.GetTypeName());
    EXPECT_EQ(223, copy.GetLine());
    EXPECT_EQ(4096u, copy.GetExtraValue());
}

TEST(Exception, KindsNameThemselves) {
    // The parameter is a reference to the base class, so the name has to come from the object and
    // not from the type the caller sees. Two kinds do not report their own class name:
    // FreeTypeException stays "unspecified" and LayoutAssertException reports "LayoutException".
    auto name = [](const Common::Exception& e) { return std::string(e.GetTypeName()); };
    EXPECT_EQ("StorageCapacityException", name(StorageCapacityException("", 0, "", "", "")));
    EXPECT_EQ("UnicodeException", name(Uni::UnicodeException("", 0, "", "", "")));
    EXPECT_EQ("ParseException", name(SDF::ParseException("", 0, "", "", "")));
    EXPECT_EQ("AuthorizationException", name(SDF::AuthorizationException("", 0, "", "", "")));
    EXPECT_EQ("FieldTypeException", name(PDF::FieldTypeException("", 0, "", "", "")));
    EXPECT_EQ("unspecified", name(FT::FreeTypeException("", 0, "", "", "")));
    EXPECT_EQ("LayoutException", name(Layout::LayoutException("", 0, "", "", "")));
    EXPECT_EQ("LayoutException", name(Layout::LayoutAssertException("", 0, "", "", "")));
    EXPECT_EQ("TemplateException", name(Layout::TemplateException("", 0, "", "", "")));
    EXPECT_EQ("BadDocumentException", name(Layout::BadDocumentException("", 0, "", "", "")));
    EXPECT_EQ("ICUException", name(ICU::ICUException("", 0, "", "", "")));
    EXPECT_EQ("FileException", name(Filters::FileException("", 0, "", "", "")));
    EXPECT_EQ("PageNotFoundException", name(PDF::PageNotFoundException("", 0, "", "", "")));
}

TEST(Exception, StreamInsertionWritesTheFullText) {
    Common::Exception e("c", 7, "f.cpp", "Fn", "m");
    std::ostringstream out;
    out << e;
    EXPECT_EQ(e.what(), out.str());
}

TEST(FormatException, ExpandsArgumentsWithoutLengthLimit) {
    // 5000 characters are meant to outgrow a fixed-size formatting buffer; the arguments after the
    // long one show that nothing behind it is cut off. 255 printed with %x gives "ff".
    const std::string long_text(5000, 'q');
    Common::Exception e = Common::FormatException("false", 12, "x/File.cpp", "Fn", "[%s] %d %x",
                                                  long_text.c_str(), -3, 255u);
    EXPECT_EQ("[" + long_text + "] -3 ff", e.GetMessage());
    EXPECT_EQ(0u, e.GetExtraValue());
    EXPECT_EQ("File.cpp", e.GetFileName());
}

TEST(FormatException, OutsideTextWithDirectivesStaysLiteral) {
    // Used as the format itself, this text would read arguments that were never passed, and %n
    // would even write through one. Passed as the argument of "%s" it is only copied.
    const char* outside = "%s%n%d";
    Common::Exception e = Common::FormatException("false", 1, "f", "g", "%s", outside);
    EXPECT_STREQ(outside, e.GetMessage());
}

TEST(Platform, NamesAndCodes) {
    EXPECT_STREQ("Linux", Common::GetPlatformName());
    EXPECT_EQ(6, Common::GetPlatformCode());
    EXPECT_STREQ("x86", Common::ArchitectureNameOf(1));
    EXPECT_STREQ("AMD64", Common::ArchitectureNameOf(2));
    EXPECT_STREQ("Arm", Common::ArchitectureNameOf(4));
    EXPECT_STREQ("Emscripten", Common::ArchitectureNameOf(8));
    // 1, 2, 4 and 8 are single bits. 3 has two bits set and matches none of the names, so it gets
    // the fallback.
    EXPECT_STREQ("unknown Arch", Common::ArchitectureNameOf(3));
#if defined(__x86_64__)
    EXPECT_STREQ("AMD64", Common::GetArchitectureName());
#elif defined(__i386__)
    EXPECT_STREQ("x86", Common::GetArchitectureName());
#endif
}

// Holds copies of the texts, since the pointers given to an observer need not stay valid after the
// call.
struct SeenWarning {
    std::string condition, file, function, message;
    std::int32_t line;
};
// Record has no context parameter, so what it sees goes into this global, which a test must clear
// before use.
std::vector<SeenWarning> g_seen;
void Record(const char* c, std::int32_t l, const char* f, const char* fn, const char* m) {
    // The braces follow the order of the members, with the line last, not the order of the
    // parameters. Each pointer must be non-null, because a std::string is built from it.
    g_seen.push_back({c, f, fn, m, l});
}

TEST(ReportWarning, ReachesOnlyAnInstalledObserver) {
    // No observer is installed at this point in the test, so the call merely has to return without
    // harm.
    Common::ReportWarning("m_element_type == e_text", 10, "f", "g", "Bad text object");
    g_seen.clear();
    Common::SetWarningObserver(Record);
    Common::ReportColorManagementError(nullptr, 13, "bad profile");
    // The observer is global to the process; left installed, it would go on recording warnings
    // raised by later tests.
    Common::SetWarningObserver(nullptr);
    Common::ReportWarning("c", 1, "f", "g", "not seen");
    // Stops the test if the count is wrong, because the lines below read the first element.
    ASSERT_EQ(1u, g_seen.size());
    EXPECT_EQ("", g_seen[0].condition);
    EXPECT_EQ("", g_seen[0].file);
    EXPECT_EQ("", g_seen[0].function);
    EXPECT_EQ(0, g_seen[0].line);
    EXPECT_EQ("bad profile", g_seen[0].message);
}

}  // namespace
}  // namespace qel
