#include "PDF/Runtime/Initialize.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <openssl/provider.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CMS/ColorManagement.h"
#include "Common/Crypto/MessageDigest.h"
#include "Common/Exception.h"
#include "Common/Warning.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/WebFontProvider.h"
#include "PDF/Color/DeviceColorSpaces.h"
#include "PDF/Font/Base14Metrics.h"
#include "PDF/Font/FontConfigFontProvider.h"
#include "PDF/Runtime/ClientInfoFetcher.h"
#include "PDF/Runtime/LibraryServices.h"
#include "PDF/Runtime/ResourcesDoc.h"
#include "PDF/Runtime/Settings.h"
#include "PDF/Runtime/XMPToolkit.h"
#include "RuntimeTestSupport.h"
#include "SDF/DocumentServices.h"
#include "SDF/TempFile.h"

namespace qel {
namespace PDF {
namespace {

namespace fs = std::filesystem;

// Each test starts with the library terminated, no settings object and a fresh TMPDIR. The
// start-up turns colour management on for the process and the shutdown keeps that mode, so each
// test ends by putting back the mode a process has before any start-up: the other tests of this
// program expect colour conversions by formula.
class InitializeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Terminate(0);
        Settings::ReleaseInstance();
        SetTempFilePrefixName(UString(StringRef("vortiq")));
        m_tmpdir.emplace("TMPDIR", m_folder.Path());
    }
    void TearDown() override {
        Common::SetWarningObserver(nullptr);
        Terminate(0);
        SetTempFilePrefixName(UString(StringRef("vortiq")));
        CMS::InitColorManagement(2);
    }

    ScopedTempFolder m_folder;
    std::optional<ScopedEnvironmentVariable> m_tmpdir;
};

std::int32_t g_engine_starts = 0;

std::int32_t CountEngineStart() {
    ++g_engine_starts;
    return 4;  // an engine error code, which the start-up ignores
}

// The last step of the start-up is the text-editing engine's start, through the library
// services: nothing without the slot, the slot's call once per start with it, and no stop at
// terminate. (The engine's own start is checked where the program installs it.)
TEST_F(InitializeTest, StartsTheTextEditingEngineThroughTheLibraryServices) {
    ClearLibraryServices();
    g_engine_starts = 0;
    Initialize();
    EXPECT_TRUE(IsInitialized());
    EXPECT_EQ(0, g_engine_starts);
    Terminate(0);

    LibraryServices services;
    services.m_start_text_editing = &CountEngineStart;
    InstallLibraryServices(services);
    g_engine_starts = 0;
    Initialize();
    EXPECT_TRUE(IsInitialized());
    EXPECT_EQ(1, g_engine_starts);
    Initialize();
    EXPECT_EQ(1, g_engine_starts);
    Terminate(0);
    EXPECT_EQ(1, g_engine_starts);
    Initialize();
    EXPECT_EQ(2, g_engine_starts);
    Terminate(0);
    ClearLibraryServices();
}

TEST_F(InitializeTest, StartsStopsAndStartsAgain) {
    EXPECT_FALSE(IsInitialized());
    Initialize();
    EXPECT_TRUE(IsInitialized());
    EXPECT_STREQ("C", std::setlocale(LC_ALL, nullptr));
    EXPECT_EQ(m_folder.Path(), Settings::GetTempFolder().ConvertToUtf8());
    EXPECT_TRUE(IsResourcesDocOpen());
    // The OpenSSL providers wait for the first digest, which loads both.
    EXPECT_FALSE(OSSL_PROVIDER_available(nullptr, "legacy"));
    Crypto::EVPMessageDigestAlgorithmWrapper digest(Crypto::DigestAlgorithmKind::e_ripemd160);
    EXPECT_TRUE(OSSL_PROVIDER_available(nullptr, "legacy"));
    EXPECT_TRUE(OSSL_PROVIDER_available(nullptr, "default"));
    EXPECT_NE(nullptr, Fnt::GetBase14Metrics(0).GetWidthTable());
    EXPECT_TRUE(HasFontConfigSetupStarted());
    FT::FreeTypeLibrary* library = FT::GetFreeTypeLibrary();
    ASSERT_NE(nullptr, library);
    EXPECT_EQ(m_folder.Path(), library->GetCacheFolder().ConvertToUtf8());
    // The web font provider is made at start-up and stamps its folder of the cache folder.
    EXPECT_EQ(m_folder.Path() + "/sheafmillwebfont",
              library->GetWebFontProvider()->GetCacheFolder().ToString());
    EXPECT_TRUE(fs::exists(m_folder.Path() + "/sheafmillwebfont/version.id"));
    EXPECT_NE(nullptr, library->GetWebFontProvider()->GetLibraryInstance());
    EXPECT_NE(nullptr, SDF::GetDocumentServices().m_save_linearized);

    // A second start and a positive terminate level change nothing.
    Initialize();
    Terminate(1);
    EXPECT_TRUE(IsInitialized());
    EXPECT_EQ(library, FT::GetFreeTypeLibrary());

    Terminate(0);
    EXPECT_FALSE(IsInitialized());
    EXPECT_EQ(nullptr, FT::GetFreeTypeLibrary());
    EXPECT_EQ(nullptr, Settings::GetInstance());
    EXPECT_FALSE(IsResourcesDocOpen());
    EXPECT_EQ(nullptr, Color::DeviceColorSpaces::Current());
    EXPECT_EQ(nullptr, GetClientInfoFetcher());
    EXPECT_EQ(nullptr, Fnt::GetBase14Metrics(0).GetWidthTable());
    EXPECT_FALSE(OSSL_PROVIDER_available(nullptr, "legacy"));
    EXPECT_EQ(nullptr, SDF::GetDocumentServices().m_save_linearized);
    EXPECT_FALSE(HasFontConfigSetupStarted());
    Terminate(0);
    EXPECT_FALSE(IsInitialized());

    // Everything comes back, the settings' folders filled again from the environment.
    const ScopedTempFolder other;
    const ScopedEnvironmentVariable tmpdir("TMPDIR", other.Path());
    Initialize();
    EXPECT_TRUE(IsInitialized());
    EXPECT_EQ(other.Path(), Settings::GetTempFolder().ConvertToUtf8());
    EXPECT_EQ(other.Path(), Settings::GetCacheFolder().ConvertToUtf8());
    EXPECT_TRUE(IsResourcesDocOpen());
    EXPECT_NE(nullptr, GetClientInfoFetcher());
    ASSERT_NE(nullptr, FT::GetFreeTypeLibrary());
    EXPECT_EQ(other.Path(), FT::GetFreeTypeLibrary()->GetCacheFolder().ConvertToUtf8());
    Terminate(0);
}

// The resource search paths begin with the current folder: a font list there is checked and
// served from the start on.
TEST_F(InitializeTest, AFontListInTheCurrentFolderIsInstalled) {
    const ScopedTempFolder fonts;
    {
        std::ofstream list(fonts.At("fonts.json"));
        list << R"({"fontList": [], "matchPatterns": []})";
    }
    const fs::path previous = fs::current_path();
    fs::current_path(fonts.Path());
    Initialize();
    fs::current_path(previous);
    ASSERT_NE(nullptr, FT::GetFreeTypeLibrary());
    EXPECT_EQ("file://" + fonts.Path() + "/",
              FT::GetFreeTypeLibrary()->GetFontListRoot().ConvertToUtf8());
    EXPECT_EQ("file://" + fonts.Path() + "/",
              FT::GetFreeTypeLibrary()->GetWebFontProvider()->GetRootURL());
    Terminate(0);
}

// The XMP toolkit waits for its first start, which opens its library; the library's terminate ends
// a started toolkit, and the toolkit starts again after it.
TEST_F(InitializeTest, LeavesTheXMPToolkitToItsFirstStart) {
    Initialize();
    EXPECT_EQ(nullptr, dlopen("libexempi.so.8", RTLD_NOW | RTLD_NOLOAD));
    InitXMPToolkit();
    EXPECT_NE(nullptr, dlopen("libexempi.so.8", RTLD_NOW | RTLD_NOLOAD));
    InitXMPToolkit();
    Terminate(0);
    InitXMPToolkit();
    TerminateXMPToolkit();
    TerminateXMPToolkit();
}

// The start-up turns colour management on without making its engine: the first request makes it,
// which opens Little CMS. The engine outlives the shutdown, so a request after a new start gives
// it again.
TEST_F(InitializeTest, LeavesTheColourEngineToItsFirstRequest) {
    Initialize();
    EXPECT_EQ(nullptr, dlopen("liblcms2.so.2", RTLD_NOW | RTLD_NOLOAD));
    CMS::CMSBase* const engine = CMS::GetInstanceLocked();
    ASSERT_NE(nullptr, engine);
    EXPECT_EQ(0, engine->GetCMSType());
    EXPECT_NE(nullptr, dlopen("liblcms2.so.2", RTLD_NOW | RTLD_NOLOAD));
    EXPECT_EQ(engine, CMS::GetInstanceLocked());
    EXPECT_NE(nullptr, CMS::GetDefaultRGB2CMYKTransform());
    Terminate(0);
    Initialize();
    EXPECT_EQ(engine, CMS::GetInstanceLocked());
    Terminate(0);
}

TEST_F(InitializeTest, TerminateWithoutInitializeDoesNothing) {
    Terminate(0);
    Terminate(-5);
    EXPECT_FALSE(IsInitialized());
    EXPECT_EQ(nullptr, FT::GetFreeTypeLibrary());
}

TEST_F(InitializeTest, BrokenLocaleFailsBeforeAnythingElse) {
    const ScopedEnvironmentVariable locale("LC_ALL", std::string("xx_NOWHERE.UTF-8"));
    try {
        Initialize();
        FAIL() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_EQ("localesConfiguredCorrectly", e.GetCondition());
        EXPECT_EQ(611, e.GetLine());
        EXPECT_EQ("Korvane", e.GetFileName());  // the last component of "PDF/Korvane"
        EXPECT_EQ("Initialize", e.GetFunction());
        const std::string message = e.GetMessage();
        EXPECT_EQ(0u, message.find("An error was detected with your environment's locale "
                                   "configuration. Please refer to "))
            << message;
        EXPECT_NE(std::string::npos, message.find(" for more information. Received exception: "))
            << message;
    }
    EXPECT_FALSE(IsInitialized());
    EXPECT_EQ(nullptr, Settings::GetInstance());
    EXPECT_EQ(nullptr, FT::GetFreeTypeLibrary());
}

std::vector<bool> g_initialized_during_warnings;

void RecordInitializedState(const char*, std::int32_t, const char*, const char*, const char*) {
    g_initialized_during_warnings.push_back(IsInitialized());
}

TEST_F(InitializeTest, IsInitializedIsFalseForCodeThatInitializeRuns) {
    // With TMPDIR naming a file, the stale-file removal in Initialize warns; the warning
    // observer asks IsInitialized from inside Initialize.
    WriteTextFile(m_folder.At("file"), "");
    const ScopedEnvironmentVariable tmpdir("TMPDIR", m_folder.At("file"));
    g_initialized_during_warnings.clear();
    Common::SetWarningObserver(&RecordInitializedState);
    Initialize();
    Common::SetWarningObserver(nullptr);
    ASSERT_FALSE(g_initialized_during_warnings.empty());
    for (const bool initialized : g_initialized_during_warnings) {
        EXPECT_FALSE(initialized);
    }
    EXPECT_TRUE(IsInitialized());
    EXPECT_EQ("vortiq", GetTempFilePrefixName());
}

TEST_F(InitializeTest, ProbesTheTemporaryFolderAndRemovesStaleFiles) {
    WriteTextFile(m_folder.At("vortiq"), "a plain file");
    fs::create_directory(m_folder.At("vortiq2"));
    const std::string stale =
        m_folder.At("vortiq2/Qel-" + std::to_string(EndedProcessId()) + "-1700000000-stale.temp");
    const std::string live =
        m_folder.At("vortiq2/Qel-" + std::to_string(getpid()) + "-1700000000-live.temp");
    WriteTextFile(stale, "x");
    WriteTextFile(live, "x");

    Initialize();
    EXPECT_EQ("vortiq2", GetTempFilePrefixName());
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));
    std::size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(m_folder.At("vortiq2"))) {
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find("probe"));
        ++entries;
    }
    EXPECT_EQ(1u, entries);

    TempFile file;
    EXPECT_EQ(0u, GetTempFilePath(file, nullptr).ConvertToUtf8().find(m_folder.At("vortiq2/")));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
