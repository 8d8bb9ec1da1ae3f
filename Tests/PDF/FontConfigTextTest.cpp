// The fontconfig configuration text, checked with fc-match.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "PDF/FontConfigTaskStandIn.h"
#include "Tests/Common/RunCommand.h"

namespace qel {
namespace PDF {
namespace fc_impl {
namespace {

UString U(const char* text) {
    return UString(StringRef(text));
}

TEST(BuildConfigText, FoldersCacheAndRules) {
    FontConfigInitTask task;
    // The first folder, a bare drive, gets no dir element in the expected text, and the & and < of
    // the last one come out as XML entities.
    task.m_font_folders = {U("C:"), U("/usr/share/fonts"), U("/odd/a&b<c")};
    // The backslashes of the cache folder become slashes: D:\cache\fontcache is written as
    // D:/cache/fontcache.
    const std::string text = FontConfigInitTask::BuildConfigText(task, "D:\\cache\\fontcache");
    const std::string head =
        "<?xml version=\"1.0\"?><fontconfig>\n<dir>/usr/share/fonts</dir>\n"
        "<dir>/odd/a&amp;b&lt;c</dir>\n<cachedir>D:/cache/fontcache</cachedir>\n"
        "<match target=\"pattern\">\n\t\t<test name=\"family\" mode=\"eq\">\n";
    EXPECT_EQ(head, text.substr(0, head.size()));
    EXPECT_NE(std::string::npos, text.find(" </match>\n <match target=\"pattern\">\n"));
    EXPECT_NE(std::string::npos, text.find("\t\t\t<string>Mono</string>\n\t\t</edit>\n </match>\n"
                                           "</fontconfig>\n"));
}

TEST(BuildConfigText, FcMatchReadsTheText) {
    // mkdtemp replaces the XXXXXX in place, so this has to be a writable array.
    char pattern[] = "/tmp/font-conf-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    const std::string folder = pattern;
    FontConfigInitTask task;
    task.m_font_folders = {U("/usr/share/fonts")};
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before fc-match reads it.
    std::ofstream(folder + "/font.conf")
        << FontConfigInitTask::BuildConfigText(task, StringRef(folder + "/fontcache"));
    std::string output;
    // The redirection joins stderr to the output, so the search for error messages below sees
    // them.
    const int status = Testing::RunCommand(
        "FONTCONFIG_FILE=" + folder + "/font.conf fc-match Courier 2>&1", output);
    EXPECT_EQ(0, status) << output;
    EXPECT_EQ(std::string::npos, output.find("Fontconfig error")) << output;
    EXPECT_FALSE(output.empty());
    // With an error code passed in, a failed removal does not throw.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace
}  // namespace fc_impl
}  // namespace PDF
}  // namespace qel
