// The engine's process-wide state: its start and release, its accessors, the document registry
// and the resource search.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Common/Exception.h"
#include "Common/StringRef.h"
#include "Common/UString.h"
#include "Morvat/global/hyphenate.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtGlobals.h"
#include "Morvat/mvd/Private/ipGlobal.h"
#include "Morvat/mvd/ipcolor.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/mvd.h"
#include "Morvat/mvd/mvdResource.h"
#include "PDF/Runtime/Settings.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace {

namespace fs = std::filesystem;

// One process-wide state is created by mvdInit and dropped by mvdGlobalFree, and the tests check
// what it holds at each stage. EngineState wraps each test in that pair, so a test that releases
// the engine midway starts it again before it ends. The resource tests use their own fixture,
// which starts no engine and registers two temporary folders as search paths; only the hyphenation
// test there starts and releases the engine itself. Failures are read back from the shared mvt
// error record, which a successful open leaves at 0.
class EngineState : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(0, mvdInit()); }
    void TearDown() override { mvdGlobalFree(); }
};

TEST_F(EngineState, StartsWithTheDefaultFields) {
    IPGlobal* global = ipGlobal();
    ASSERT_NE(nullptr, global);
    EXPECT_NE(nullptr, global->globalPool);
    EXPECT_NE(nullptr, global->nameTree);
    EXPECT_EQ(nullptr, global->nameTree->root);
    EXPECT_TRUE(global->docRegistry->empty());
    const IPColour* invisible = ipGlobalInvisibleTextColour();
    EXPECT_EQ(2, invisible->family);
    EXPECT_EQ(3, invisible->count);
    EXPECT_FLOAT_EQ(1.0f, invisible->components[0]);
    // EXPECT_FLOAT_EQ allows a difference of only 4 ULPs, so the stored value has to be the
    // four-digit decimal: a quotient such as 163/255, about 0.639216, would not pass as 0.6392.
    EXPECT_FLOAT_EQ(0.6392f, invisible->components[1]);
    EXPECT_FLOAT_EQ(0.8824f, invisible->components[2]);
    EXPECT_FLOAT_EQ(228.0f / 255.0f, global->formFieldColour->components[1]);
    EXPECT_FLOAT_EQ(0.75f, global->formFieldOpacity);
    EXPECT_EQ(1, ipGlobalShowInvisibleText());
    EXPECT_EQ(nullptr, ipGlobalDefaultDocFont());
    EXPECT_EQ(0, ipGlobalSwitch(IP_SWITCH_OUTLINE));
    EXPECT_STREQ("", ipGlobalTempFolder());
    EXPECT_EQ(0, mvtGetError());
}

TEST_F(EngineState, ASecondStartChangesNothingAndARestartBeginsAfresh) {
    IPGlobal* global = ipGlobal();
    EXPECT_EQ(1u, ipGlobalNextObjectId());
    EXPECT_EQ(2u, ipGlobalNextObjectId());
    // The pending error gives the second mvdInit something to clear; the state pointer and the id
    // counter must survive that same call, so the next id is 3 and not 1.
    mvtSetError("x", 1, 4, "pending");
    EXPECT_EQ(0, mvdInit());
    EXPECT_EQ(0, mvtGetError());
    EXPECT_EQ(global, ipGlobal());
    EXPECT_EQ(3u, ipGlobalNextObjectId());
    mvdGlobalFree();
    EXPECT_EQ(nullptr, ipGlobal());
    EXPECT_EQ(0, ipGlobalSwitch(IP_SWITCH_PATH_BOX));  // readable without the state
    EXPECT_EQ(0.0f, ipGlobalLayoutFloat(0));
    // Starts the engine again both to see the ids begin at 1 and to give TearDown a state to
    // release.
    ASSERT_EQ(0, mvdInit());
    EXPECT_EQ(1u, ipGlobalNextObjectId());
}

TEST_F(EngineState, CountersAndSwitches) {
    ipGlobalNextObjectId();
    ipGlobalNextObjectId();
    // Reserving 7 marks it as used, so the next id is 8. Without the guard for lower numbers, the
    // later reserve of 5 would turn the counter back and hand out 6 instead of 9.
    ipGlobalReserveObjectId(7);  // the counter is at 3
    EXPECT_EQ(8u, ipGlobalNextObjectId());
    ipGlobalReserveObjectId(5);  // below the counter: nothing
    EXPECT_EQ(9u, ipGlobalNextObjectId());
    // Insert counts run apart from object ids: the first is 1 although the ids have already
    // reached 9.
    EXPECT_EQ(1, ipGlobalNextInsertCount());
    EXPECT_EQ(2, ipGlobalNextInsertCount());
    ipGlobalSetCharInsertCount(4);
    EXPECT_EQ(4, ipGlobalCharInsertCount());
    ipGlobalSetUnicodeEntry(0x41);
    EXPECT_EQ(0x41, ipGlobalUnicodeEntry());
    ipGlobalSetSwitch(IP_SWITCH_SMART_QUOTES, 1);
    EXPECT_EQ(1, ipGlobalSwitch(IP_SWITCH_SMART_QUOTES));
    ipGlobalSetTempFolder("/var/tmp/");
    EXPECT_STREQ("/var/tmp/", mvtGlobals().tempFolder);
    // Puts back the empty folder that StartsWithTheDefaultFields expects, so that test does not
    // depend on the release clearing it.
    ipGlobalSetTempFolder("");
}

// Before the start every engine document is refused, with an error naming the set-up call; the
// warning channel hears of it once per process.
TEST_F(EngineState, DocumentsAreRefusedUntilTheEngineStarts) {
    mvdGlobalFree();
    // The recorder has to exist before the first refusal. As the warning comes once per process,
    // the count of 1 also needs that no earlier test in the process was refused a document.
    TestSupport::WarningRecorder warnings;
    for (std::int32_t attempt = 0; attempt < 2; ++attempt) {
        // Clearing before each attempt shows that the second refusal sets the error anew, even
        // though it sends no second warning.
        mvtClearError();
        EXPECT_EQ(nullptr, ipDocCreate(nullptr));
        EXPECT_EQ(MVT_ERR_INVALID, mvtGetError());
        EXPECT_NE(std::string::npos,
                  std::string(mvtCurrentErrorRecord()->message).find("Setup::StartLibrary"));
    }
    ASSERT_EQ(1u, warnings.Get().size());
    EXPECT_EQ(std::string(mvtCurrentErrorRecord()->message), warnings.Get()[0].message);
    ASSERT_EQ(0, mvdInit());
    IPDoc* document = ipDocCreate(nullptr);
    EXPECT_NE(nullptr, document);
    ipDocFree(document);
    EXPECT_EQ(1u, warnings.Get().size());
}

TEST_F(EngineState, LooksDocumentsUpInTheRegistry) {
    // Invented addresses serve as registry keys and values here; they work only as long as the
    // registry calls compare the pointers and never read through them.
    const auto* library_doc = reinterpret_cast<const PDF::PDFDoc*>(0x1000);
    EXPECT_EQ(nullptr, ipGlobalDocForLibraryDoc(library_doc));
    EXPECT_EQ(1u, ipGlobal()->docRegistry->count(library_doc));  // an empty entry is left

    auto* doc = reinterpret_cast<IPDoc*>(0x2000);
    const auto* other = reinterpret_cast<const PDF::PDFDoc*>(0x3000);
    ipGlobal()->docRegistry->emplace(library_doc, doc);
    ipGlobal()->docRegistry->emplace(other, reinterpret_cast<IPDoc*>(0x4000));
    ipGlobalUnregisterDoc(doc);
    EXPECT_EQ(0u, ipGlobal()->docRegistry->count(library_doc));
    EXPECT_EQ(1u, ipGlobal()->docRegistry->count(other));

    // A library document bound again keeps its newer engine document when the older one goes.
    auto* newer = reinterpret_cast<IPDoc*>(0x5000);
    ipGlobalRegisterDoc(library_doc, doc);
    ipGlobalRegisterDoc(library_doc, newer);
    // Removal goes by the engine document. Erasing by the library key alone would also drop
    // 0x5000, which took the place of 0x2000 under that key.
    ipGlobalUnregisterDoc(doc);
    EXPECT_EQ(newer, ipGlobalDocForLibraryDoc(library_doc));
}

class ResourceSearch : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders; the remove_all that follows clears what an earlier process with the same id may
        // have left.
        m_root = fs::temp_directory_path() / ("mvdresource-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "first");
        fs::create_directories(m_root / "second");
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // test searches for it. Only "second" gets the file, so a search has to go on past
        // "first".
        std::ofstream(m_root / "second" / "res.tex") << "found";
        for (const char* folder : {"first", "second"}) {
            PDF::Settings::AddResourceSearchPath(Folder(folder));
        }
    }
    void TearDown() override {
        for (const char* folder : {"first", "second"}) {
            PDF::Settings::RemoveResourceSearchPath(Folder(folder));
        }
        fs::remove_all(m_root);
        mvtClearError();
    }
    UString Folder(const char* name) const {
        // The closing slash belongs to the registered path, and adding and removing both build the
        // string here so that they name the same folder.
        return UString(StringRef((m_root / name).string() + "/"));
    }

    fs::path m_root;
};

TEST_F(ResourceSearch, FindsAFileOnlyInTheSecondFolder) {
    char* path = mvdResourcePath("res.tex");
    ASSERT_NE(nullptr, path);
    EXPECT_EQ((m_root / "second" / "res.tex").string(), path);
    // The path is handed over to the caller, who releases it with std::free; the same holds for
    // the name mvdOpenResource gives back.
    std::free(path);

    char* found = nullptr;
    std::unique_ptr<Filters::StdFile> file = mvdOpenResource("res.tex", &found);
    ASSERT_NE(nullptr, file);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ((m_root / "second" / "res.tex").string(), found);
    std::free(found);
    EXPECT_EQ(0, mvtGetError());
}

TEST_F(ResourceSearch, OpensTheBareNameWhenNoFolderHoldsIt) {
    EXPECT_EQ(nullptr, mvdResourcePath("missing.tex"));
    EXPECT_EQ(5, mvtGetError());
    // A position of 0 means that the message begins with this text, not merely that it contains
    // it.
    EXPECT_EQ(0u, std::string(mvtCurrentErrorRecord()->message)
                      .find("Unable to create Filter for 'missing.tex'"));

    const std::string bare = (m_root / "bare.tex").string();
    std::ofstream(bare) << "bare";
    // A non-null start value shows that mvdOpenResource itself writes null when the file comes
    // from the bare name; the pointer is never read through.
    char* found = reinterpret_cast<char*>(1);
    std::unique_ptr<Filters::StdFile> file = mvdOpenResource(bare.c_str(), &found);
    EXPECT_NE(nullptr, file);
    EXPECT_EQ(nullptr, found);
    // The failed lookup above left error 5, so 0 here means that the successful open cleared it.
    EXPECT_EQ(0, mvtGetError());
    EXPECT_THROW(mvdOpenResource("missing.tex", nullptr), Common::Exception);
}

TEST_F(ResourceSearch, HyphenationDictionariesAreFoundOnTheSearchPathOnceTheEngineStarts) {
    // The one exception stands only in part.tex, so an exceptionCount of 1 proves that the include
    // was followed, with ".tex" added to its name; the one pattern, a1b, comes from dict.tex
    // itself.
    std::ofstream(m_root / "second" / "dict.tex") << "\\input part \\patterns{\na1b\n}\n";
    std::ofstream(m_root / "second" / "part.tex") << "\\hyphenation{ex-am-ple}\n";
    const std::string absolute = (m_root / "second" / "dict.tex").string();
    ASSERT_EQ(0, mvdInit());
    // A bare name is found in a search folder, its include beside it; a full path is opened as
    // it is.
    for (const std::string& name : {std::string("dict.tex"), absolute}) {
        HyphenDict* dict = loadHyphenationDict(name.c_str(), nullptr);
        ASSERT_NE(nullptr, dict) << name;
        EXPECT_EQ(1, dict->patternCount) << name;
        EXPECT_EQ(1, dict->exceptionCount) << name;
        freeHyphenationDict(dict);
    }
    // Without the engine the name is only a path, which names nothing here.
    mvdGlobalFree();
    // Both search folders are still registered at this point, so the throw shows that it is the
    // started engine that brings them into the lookup.
    EXPECT_THROW(loadHyphenationDict("dict.tex", nullptr), Common::Exception);
    HyphenDict* dict = loadHyphenationDict(absolute.c_str(), nullptr);
    EXPECT_NE(nullptr, dict);
    freeHyphenationDict(dict);
}

}  // namespace
}  // namespace qel
