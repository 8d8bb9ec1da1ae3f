// The engine document's release: the files it deletes and the ones it leaves, its registry
// entries, and the counters and flags it keeps.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Morvat/global/file.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ippage.h"
#include "Morvat/mvd/mvd.h"

namespace qel {
namespace {

// Each test gets a folder of its own for real files, plus a fresh engine state.
class DocumentReleaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(0, mvdInit());
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char folder[] = "/tmp/sheafmill-release-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder));
        m_folder = folder;
    }
    void TearDown() override {
        std::system(("rm -rf '" + m_folder + "'").c_str());
        mvdGlobalFree();
    }

    std::string MakeFile(const char* name) {
        const std::string path = m_folder + "/" + name;
        std::FILE* f = std::fopen(path.c_str(), "w");
        std::fputs("kept", f);
        std::fclose(f);
        return path;
    }

    // Gives a malloc'd copy, terminator included, for a field the document takes over: the test
    // never frees it after handing it on.
    static char* Copy(const std::string& text) {
        char* copy = static_cast<char*>(std::malloc(text.size() + 1));
        std::memcpy(copy, text.c_str(), text.size() + 1);
        return copy;
    }

    std::string m_folder;
};

// The mark goes before the last dot, so archive.tar.gz becomes archive.tar(autosave).gz. A name
// without an extension still gets the dot at its end. A temp folder replaces the file's own
// folder; null keeps it.
TEST_F(DocumentReleaseTest, AutosaveNames) {
    struct Case {
        const char* path;
        const char* temp;
        const char* name;
    };
    const Case cases[] = {
        {"/d/report.pdf", "/tmp", "/tmp/report(autosave).pdf"},
        {"/d/report.pdf", nullptr, "/d/report(autosave).pdf"},
        {"/d/report", nullptr, "/d/report(autosave)."},
        {"/d/archive.tar.gz", "/t", "/t/archive.tar(autosave).gz"},
    };
    for (const Case& c : cases) {
        char name[512];
        ipDocAutosaveName(c.path, c.temp, name, sizeof name);
        EXPECT_STREQ(c.name, name) << c.path;
    }
}

// The release must go by the paths the document recorded, not by names it could derive. The user's
// file has exactly the derived autosave name and has to survive, while the file in autosavePath
// goes.
TEST_F(DocumentReleaseTest, ReleaseDeletesOnlyTheEnginesFiles) {
    IPDoc* doc = ipDocCreate(nullptr);
    ASSERT_NE(nullptr, doc);
    // A user's file of the autosave name beside the document's file.
    char beside[512];
    ipDocAutosaveName((m_folder + "/report.pdf").c_str(), nullptr, beside, sizeof beside);
    const std::string users = MakeFile("report(autosave).pdf");
    ASSERT_EQ(users, beside);
    const std::string made = MakeFile("engine(autosave).pdf");
    doc->autosavePath = Copy(made);
    const std::string first = MakeFile("first.tmp");
    const std::string second = MakeFile("second.tmp");
    ASSERT_EQ(0, ipDocAddFileToRemove(doc, first.c_str()));
    ASSERT_EQ(0, ipDocAddFileToRemove(doc, second.c_str()));
    // A path with no file behind it is accepted and counted, so the release must get past a
    // deletion that finds nothing. The empty path also returns 0 but is not stored, hence the
    // count of 3.
    ASSERT_EQ(0, ipDocAddFileToRemove(doc, (m_folder + "/missing.tmp").c_str()));
    ASSERT_EQ(0, ipDocAddFileToRemove(doc, ""));
    EXPECT_EQ(3, doc->filesToRemoveCount);
    // The page is never freed here; it is left to the document's release.
    ASSERT_NE(nullptr, ipPageCreate(doc, 0));
    // The address of a string stands in as a unique key. It is no PDFDoc, so the registry may
    // compare this pointer but must not read through it.
    const auto* library = reinterpret_cast<const PDF::PDFDoc*>(&first);
    ipGlobalRegisterDoc(library, doc);

    ipDocFree(doc);
    EXPECT_EQ(1, mvtFileExists(users.c_str()));
    EXPECT_EQ(0, mvtFileExists(made.c_str()));
    EXPECT_EQ(0, mvtFileExists(first.c_str()));
    EXPECT_EQ(0, mvtFileExists(second.c_str()));
    // The release also drops the registry entry, so a lookup cannot return a freed document.
    EXPECT_EQ(nullptr, ipGlobalDocForLibraryDoc(library));
    ipDocFree(nullptr);
}

TEST_F(DocumentReleaseTest, CountersAndFlags) {
    IPDoc* doc = ipDocCreate(nullptr);
    ASSERT_NE(nullptr, doc);
    EXPECT_EQ(1, ipDocNextParaId(doc));
    EXPECT_EQ(2, ipDocNextParaId(doc));

    ipDocSetStructureValid(doc, 1);
    EXPECT_EQ(1, ipDocStructureValid(doc));
    // Clearing validity also sets structureDamaged, and that flag sticks: setting the structure
    // valid again does not clear it.
    ipDocSetStructureValid(doc, 0);
    EXPECT_EQ(1, doc->structureDamaged);
    ipDocSetStructureValid(doc, 1);
    EXPECT_EQ(1, doc->structureDamaged);

    // A read-only document ignores the change mark, so modified stays 0 until readOnly is lifted.
    doc->readOnly = 1;
    ipDocMarkChanged(doc);
    EXPECT_EQ(0, doc->modified);
    doc->readOnly = 0;
    ipDocMarkChanged(doc);
    EXPECT_EQ(1, doc->modified);

    // The getter turns any nonzero value into 1, here a 7. The getters below take a null document
    // and answer 0.
    doc->reflowOnInsert = 7;
    EXPECT_EQ(1, ipDocReflowOnInsert(doc));
    EXPECT_EQ(0, ipDocReflowOnInsert(nullptr));
    EXPECT_EQ(0, ipDocStructureValid(nullptr));
    EXPECT_EQ(0, ipDocIsReadOnly(nullptr));

    // The names match although one has a subset prefix of six letters and a plus sign, and sets
    // off its style with a comma where the other has a hyphen.
    EXPECT_EQ(1, ipDocSameFontName("ABCDEF+Arial,Bold", "Arial-Bold"));
    EXPECT_EQ(0, ipDocSameFontName("Arial", "Times"));
    ipDocFree(doc);
}

}  // namespace
}  // namespace qel
