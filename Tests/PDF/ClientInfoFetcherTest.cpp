/*
 * Pins down the folders reported on Linux and the search for the library's own folder in a
 * memory-map listing. The temporary and cache folders are driven by an environment variable set
 * for each case, and the search reads a listing written to a scratch folder, so expected values do
 * not depend on the machine.
 */
#include "PDF/Runtime/ClientInfoFetcher.h"

#include <gtest/gtest.h>

#include "PDF/Runtime/LibraryPath.h"
#include "RuntimeTestSupport.h"

namespace qel {
namespace PDF {
namespace {

TEST(LinuxInfoFetcher, TemporaryAndCacheFoldersFollowTmpdir) {
    const LinuxInfoFetcher platform;
    struct Case {
        std::optional<std::string> tmpdir;
        const char* expected;
    };
    for (const Case& c :
         {Case{std::nullopt, "/tmp/"}, Case{std::string("/var/scratch"), "/var/scratch"},
          Case{std::string(""), ""}}) {
        // The fetcher was built before the variable changes, so its getters must read TMPDIR on
        // each call. A set value comes back as it stands: "/var/scratch" gains no trailing slash,
        // though the fallback "/tmp/" has one.
        const ScopedEnvironmentVariable tmpdir("TMPDIR", c.tmpdir);
        EXPECT_EQ(c.expected, platform.GetTempPath().ConvertToUtf8());
        EXPECT_EQ(c.expected, platform.GetCachePath().ConvertToUtf8());
    }
}

TEST(LinuxInfoFetcher, FixedAnswers) {
    const LinuxInfoFetcher platform;
    EXPECT_EQ("/usr/share/fonts/", platform.GetSystemFontsPath().ConvertToUtf8());
    EXPECT_TRUE(platform.GetResourcesFolder().IsEmpty());
    const iClientInfoFetcher* provider = GetClientInfoFetcher();
    ASSERT_NE(nullptr, provider);
    EXPECT_EQ("/usr/share/fonts/", provider->GetSystemFontsPath().ConvertToUtf8());
}

TEST(LibraryPath, StaticProgramHasNoLibraryFile) {
    EXPECT_TRUE(GetLibraryPath().IsEmpty());
}

TEST(LibraryPath, FindsTheFolderOfTheFirstMappedLibraryFile) {
    const ScopedTempFolder folder;
    const std::string maps = folder.At("maps");
    // Only the fifth line qualifies: earlier ones name another program, lack an absolute path, end
    // in ".so.2" or have no mapping fields. The sixth would match too, so the first match must
    // win.
    WriteTextFile(maps,
                  "55d0c0a00000-55d0c0a21000 r--p 00000000 08:01 123 /usr/bin/sheafmill\n"
                  "7f0000000000-7f0000001000 r--p 00000000 08:01 77 mentions libKorvaneC.so\n"
                  "7f0000001000-7f0000002000 r--p 00000000 08:01 78 /opt/a/libKorvaneC.so.2\n"
                  "libKorvaneC.so without the fields of a mapping\n"
                  "7f1c2e000000-7f1c2e200000 r-xp 00000000 08:01 4711 "
                  "/opt/node_modules/q/libKorvaneC.so\n"
                  "7f1c2f000000-7f1c2f200000 r-xp 00000000 08:01 4712 /opt/b/libKorvaneC.so\n");
    EXPECT_EQ("/opt/node_modules/q/", FindLibraryFolderInMaps(maps).ConvertToUtf8());
    EXPECT_TRUE(FindLibraryFolderInMaps(folder.At("missing")).IsEmpty());
}

}  // namespace
}  // namespace PDF
}  // namespace qel
