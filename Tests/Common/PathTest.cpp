/*
 * Checks Path, which holds path text with forward slashes, and the free functions that split such
 * text. Building a Path from text applies separator rules and resolves dot segments, whereas
 * Append and Combine only join, so their result can still hold "..". The KeepEmpty forms differ in
 * leaving empty text empty where the others give "./". The split functions return views into the
 * text they are given.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "Common/Path.h"
#include "Common/UString.h"

namespace qel {
namespace {

// Returns an owned string, so the result outlives a temporary Path passed in.
std::string Text(const Path& path) {
    return path.AsStringRef().ToString();
}

std::pair<std::string, std::string> Strings(std::pair<StringRef, StringRef> parts) {
    return {parts.first.ToString(), parts.second.ToString()};
}

// A ".." removes the folder before it and stays when none is left, so a/../../x becomes ../x.
// Names that merely begin with dots, such as "..." or ".b", are ordinary folders.
TEST(Path, ConstructionAppliesSeparatorRulesAndNormalisation) {
    // Doubled forward slashes collapse, except at the start, but doubled backslashes become two
    // slashes and stay: a//b gives a/b, while the same text with two backslashes gives a//b.
    // Backslashes still count as separators when ".." is resolved, as the C: case shows.
    const std::pair<const char*, const char*> cases[] = {
        {"", "./"},
        {".", "./"},
        {"a//b", "a/b"},
        {"//srv/x", "//srv/x"},
        {"C:\\dir\\..\\f", "C:/f"},
        {"a\\\\b", "a//b"},
        {"a/./b", "a/b"},
        {"a/b/../c", "a/c"},
        {"a/b/c/../../d", "a/d"},
        {"a/..", ""},
        {"/a/..", "/"},
        {"/..", "/.."},
        {"a/../../x", "../x"},
        {"./a", "./a"},
        {"./../a", "a"},
        {"/./a", "/./a"},
        {"a/.", "a/"},
        {"a/b/", "a/b/"},
        {"a/../b/./c", "b/c"},
        {"x/a../..", "x/a../.."},
        {"a/.b/../c", "a/c"},
        {"a/b/.../c", "a/b/.../c"},
        {"//x/../y", "/y"},
        {"a///b", "a/b"},
        {"\\/x", "//x"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(expected, Text(Path(StringRef(input)))) << "input: " << input;
    }
}

TEST(Path, LongPathsNormaliseLikeShortOnes) {
    // The first path drops a segment behind the long folder; the second has to move the
    // 200-character tail forward by two.
    const std::string folder(200, 'd');
    EXPECT_EQ(folder + "/x", Text(Path(StringRef(folder + "/a/../x"))));
    EXPECT_EQ("x/" + folder, Text(Path(StringRef("x/./" + folder))));
}

TEST(Path, KeepEmptyAndUnicodeForms) {
    EXPECT_EQ("", Text(Path::FromStringKeepEmpty(StringRef())));
    EXPECT_EQ("./", Text(Path(StringRef())));
    EXPECT_EQ("a/c", Text(Path::FromStringKeepEmpty("a/b/../c")));

    // Each accented letter takes two bytes in UTF-8, and the way through UString and back must
    // restore them exactly.
    const UString unicode(StringRef("d\xC3\xA9j\xC3\xA0/./x"));
    EXPECT_EQ("d\xC3\xA9j\xC3\xA0/x", Text(Path::FromUString(UStringRef(unicode))));
    EXPECT_EQ("", Text(Path::FromUStringKeepEmpty(UStringRef())));
    EXPECT_EQ("./", Text(Path::FromUString(UStringRef())));
}

TEST(Path, CopiesGoThroughTheRulesAgain) {
    // Combine turns the backslash into a slash but leaves ".." in place. Copying resolves it, so a
    // copy of a Path can differ in text from its source.
    Path combined = Path::Combine("a\\", "b/../c");
    EXPECT_EQ("a/b/../c", Text(combined));
    EXPECT_EQ("a/c", Text(Path(combined)));

    const Path empty = Path::FromStringKeepEmpty(StringRef());
    // Copying keeps empty text empty, unlike building from an empty string.
    EXPECT_EQ("", Text(Path(empty)));

    Path assigned("x");
    assigned = combined;
    EXPECT_EQ("a/c", Text(assigned));
    assigned = assigned;
    EXPECT_EQ("a/c", Text(assigned));
}

TEST(Path, AppendJoinsWithOneSeparator) {
    const struct {
        const char* path;
        const char* part;
        const char* expected;
    } cases[] = {
        {"a/", "/b", "a/b"}, {"/", "x", "/x"},      {"a", "/", "a/"},
        {"", "/x", "/x"},    {"a\\", "\\b", "a/b"}, {"a", "", "a"},
    };
    for (const auto& c : cases) {
        // The ordinary constructor would turn the empty case into "./" before anything is
        // appended.
        Path path = Path::FromStringKeepEmpty(c.path);
        path /= c.part;
        EXPECT_EQ(c.expected, Text(path)) << c.path << " + " << c.part;
    }
    EXPECT_EQ("a/b", Text(Path::Combine("a\\", "b")));
    EXPECT_EQ("b", Text(Path::Combine("", "b")));
    // Joining does not resolve the "." segment.
    EXPECT_EQ("a/./b", Text(Path::Combine("a", "./b")));
}

TEST(Path, AppendingItsOwnTextIsSafe) {
    Path path("dir/");
    // The argument is a view into the path's own buffer, so Append must not release or overwrite
    // that buffer before it has read the view.
    path.Append(path.AsStringRef());
    EXPECT_EQ("dir/dir/", Text(path));

    Path file("a/b.txt");
    // Here the view covers the very characters that the replacement takes away.
    file.ReplaceExtension(file.GetExtension());
    EXPECT_EQ("a/b.txt", Text(file));
    file.ReplaceFileName(GetFileName(file.AsStringRef()));
    EXPECT_EQ("a/b.txt", Text(file));
}

TEST(Path, RemoveAndReplaceFileName) {
    // The text is cut at its last separator, and the separator goes too. A name without a
    // separator becomes ".", while empty text stays empty.
    const std::pair<const char*, const char*> removed[] = {
        {"a/b", "a"}, {"b", "."}, {"a/", "a"}, {"/b", ""}, {"/", ""}, {"", ""},
    };
    for (const auto& [input, expected] : removed) {
        Path path = Path::FromStringKeepEmpty(input);
        path.RemoveFileName();
        EXPECT_EQ(expected, Text(path)) << input;
    }
    // The result is that of removing the name and then adding a separator and the new one: "b"
    // goes by way of "." to "./c", and "/b" by way of empty text to "/c". Only a path that was
    // empty from the start stays empty.
    const std::pair<const char*, const char*> replaced[] = {
        {"a/b", "a/c"},
        {"b", "./c"},
        {"/b", "/c"},
        {"", ""},
    };
    for (const auto& [input, expected] : replaced) {
        Path path = Path::FromStringKeepEmpty(input);
        path.ReplaceFileName("c");
        EXPECT_EQ(expected, Text(path)) << input;
    }
}

TEST(Path, SplitExtension) {
    // Dots at the very start of the text do not begin an extension, so .bashrc has none, but after
    // a folder the same name is all extension. A dot before the last separator, of either kind, is
    // ignored, and so is a final dot with nothing after it.
    const struct {
        const char* text;
        const char* stem;
        const char* extension;
    } cases[] = {
        {"a/b.txt", "a/b", ".txt"},
        {"file.", "file.", ""},
        {"dir.d/", "dir.d/", ""},
        {".bashrc", ".bashrc", ""},
        {"...", "...", ""},
        {"..a.b", "..a", ".b"},
        {"dir.d/file", "dir.d/file", ""},
        {"dir.d\\file", "dir.d\\file", ""},
        {"dir/.bashrc", "dir/", ".bashrc"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::make_pair(std::string(c.stem), std::string(c.extension)),
                  Strings(SplitExtension(c.text)))
            << c.text;
        EXPECT_EQ(c.extension, GetFileExtension(c.text).ToString()) << c.text;
    }
    EXPECT_EQ(".pdf", Path("x/y.pdf").GetExtension().ToString());
}

TEST(Path, ReplaceExtension) {
    const struct {
        const char* path;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"a/b.txt", "pdf", "a/b.pdf"},
        {"a/b", ".tmp", "a/b.tmp"},
        {"a/b.txt", "", "a/b"},
        {".bashrc", "x", ".bashrc.x"},
    };
    for (const auto& c : cases) {
        Path path(c.path);
        path.ReplaceExtension(c.extension);
        EXPECT_EQ(c.expected, Text(path)) << c.path << " with " << c.extension;
    }
}

TEST(Path, SplitDirectoryAndName) {
    // Only the forward slash separates here, unlike in SplitExtension, so a name with a backslash
    // stays whole. A name without a folder gets "./", and a trailing slash gives the name ".".
    const struct {
        const char* text;
        const char* directory;
        const char* name;
    } cases[] = {
        {"a/b", "a/", "b"}, {"b", "./", "b"},       {"a/", "a/", "."},
        {"", "./", ""},     {"a\\b", "./", "a\\b"}, {"/x/y/z", "/x/y/", "z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::make_pair(std::string(c.directory), std::string(c.name)),
                  Strings(SplitDirectoryAndName(c.text)))
            << c.text;
        EXPECT_EQ(c.directory, GetDirectoryName(c.text).ToString());
        EXPECT_EQ(c.name, GetFileName(c.text).ToString());
    }
    // The views point into the text.
    const StringRef text("dir/name");
    // Index 4 is the first letter after "dir/".
    EXPECT_EQ(text.Data() + 4, GetFileName(text).Data());
}

// Neither collapses doubled separators nor turns empty text into "./", as building a Path would.
TEST(Path, ToForwardSlashesReplacesOnlyBackslashes) {
    EXPECT_EQ("C:/x/y", ToForwardSlashes("C:\\x\\y").AsStringRef().ToString());
    EXPECT_EQ("//a b/", ToForwardSlashes("\\\\a b\\").AsStringRef().ToString());
    EXPECT_EQ("", ToForwardSlashes("").AsStringRef().ToString());
}

}  // namespace
}  // namespace qel
