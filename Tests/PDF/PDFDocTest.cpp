// The document handle: new documents, shared low-level documents, the file header of a save, the
// security handler, and the guard of optional import steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "Common/Warning.h"
#include "PDF/PDFDoc.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"
#include "SDF/StdSecurityHandler.h"
#include "SDF/XRefTable.h"
#include "Tests/Common/RunCommand.h"

namespace qel {
namespace PDF {
namespace {

using Testing::RunCommand;

namespace fs = std::filesystem;

// The bytes are copied into the returned string, so a result can be searched without regard to how
// long the buffer of the save lives.
std::string SaveToMemory(PDFDoc& doc, std::uint32_t flags) {
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    doc.Save(bytes, size, flags, nullptr);
    return std::string(reinterpret_cast<const char*>(bytes), size);
}

// The observer is a plain function without a context argument, so the messages have to be
// collected in a global. A test that uses it clears it first.
std::vector<std::string> g_warnings;

void RecordWarning(const char*, std::int32_t, const char*, const char*, const char* message) {
    g_warnings.push_back(message);
}

TEST(PDFDocTest, NewDocumentSavesWithHeaderOfFlags) {
    std::string pattern = (fs::temp_directory_path() / "pdfdoc-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable string, and the folder
    // path can be taken from `pattern` only after the call.
    ASSERT_NE(nullptr, mkdtemp(&pattern[0]));
    const fs::path folder(pattern);
    for (const std::uint32_t flags : {SDF::SaveFlags::e_pdf14_syntax, 0u, 0x2u}) {
        SCOPED_TRACE(flags);
        PDFDoc doc;
        const fs::path target = folder / "new.pdf";
        const std::string text = target.string();
        doc.Save(UString(text.c_str(), static_cast<std::int32_t>(text.size()), e_utf8_text), flags,
                 nullptr);
        std::ifstream in(target, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        // The search must give position 0, so the header has to be the very first bytes of the
        // file. Only the 1.4 flag lowers the version; 0 and 0x2 both give 1.7.
        EXPECT_EQ(
            0u, bytes.find(flags == SDF::SaveFlags::e_pdf14_syntax ? "%PDF-1.4\r" : "%PDF-1.7\r"));
        // Object streams came after PDF 1.4, so with this flag the page tree has to be readable as
        // plain bytes. In the other saves it may lie in a compressed stream, where a text search
        // would miss it.
        if (flags == SDF::SaveFlags::e_pdf14_syntax) {
            EXPECT_NE(std::string::npos, bytes.find("/Type/Pages"));
        }
        std::string check;
        // qpdf exits with a non-zero code for warnings as well as for errors, so 0 asks for a file
        // it has no complaint about. Its output is printed on failure.
        EXPECT_EQ(0, RunCommand("qpdf --check " + text, check)) << check;
    }
    fs::remove_all(folder);
}

UString U(const std::string& text) {
    return UString(text.c_str(), static_cast<std::int32_t>(text.size()), e_utf8_text);
}

// A document opened from a file belongs to it: saving over that path replaces the file with the
// changed document, which then reads from the new file.
TEST(PDFDocTest, OpenedDocumentSavesOverItsOwnFile) {
    std::string pattern = (fs::temp_directory_path() / "pdfdoc-XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(&pattern[0]));
    const fs::path folder(pattern);
    const std::string path = (folder / "doc.pdf").string();
    {
        PDFDoc doc;
        doc.Save(U(path), SDF::SaveFlags::e_pdf14_syntax, nullptr);
    }
    {
        // The document is read from the same path it is saved to below, so the save must not
        // destroy the source before everything needed from it has been read.
        PDFDoc doc(U(path));
        EXPECT_EQ(path, doc.GetSDFDoc().GetFilePath().ConvertToUtf8());
        doc.GetSDFDoc().GetRoot()->PutName("PageMode", "UseOutlines");
        doc.Save(U(path), SDF::SaveFlags::e_pdf14_syntax, nullptr);
    }
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, bytes.find("/PageMode/UseOutlines"));
    std::string check;
    EXPECT_EQ(0, RunCommand("qpdf --check " + path, check)) << check;
    // Just one entry may remain in the folder: a temporary or backup file left by the replacement
    // would make the count 2.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    fs::remove_all(folder);
}

// Unlocking through the handle: files encrypted by qpdf with every standard revision open
// locked and unlock with the user or the owner password, never with a wrong one; an
// unencrypted file needs no password.
TEST(PDFDocTest, EncryptedFilesUnlockWithTheirPasswords) {
    std::string pattern = (fs::temp_directory_path() / "pdfdoc-XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(&pattern[0]));
    const fs::path folder(pattern);
    const std::string plain = (folder / "plain.pdf").string();
    {
        PDFDoc made;
        // Strings are encrypted in a locked file, so reading "en-GB" back later shows that the key
        // was right, beyond the password being accepted.
        made.GetSDFDoc().GetRoot()->PutString("Lang", "en-GB");
        made.Save(U(plain), 0, nullptr);
    }
    std::string output;

    PDFDoc open(U(plain));
    EXPECT_TRUE(open.InitSecurityHandler());
    EXPECT_EQ(nullptr, PDFDoc::GetAcroForm(open));
    // A form is given back only if the catalog's entry is a dictionary: a missing entry and this
    // name both give null, and the dictionary that then replaces the name is returned itself.
    open.GetSDFDoc().GetRoot()->PutName("AcroForm", "NotADictionary");
    EXPECT_EQ(nullptr, PDFDoc::GetAcroForm(open));
    SDF::Obj* const form = open.GetSDFDoc().GetRoot()->PutDict("AcroForm");
    EXPECT_EQ(form, PDFDoc::GetAcroForm(open));

    // Key length and options for qpdf, which choose the revision of the standard handler: 2, 3, 4,
    // 5 and 6 in this order.
    const char* const kinds[] = {"40", "128 --use-aes=n", "128 --use-aes=y", "256 --force-R5",
                                 "256"};
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        const std::string locked = (folder / "locked.pdf").string();
        // qpdf takes the user password first and the owner password second, so "secret" is the
        // user's and "master" the owner's. The permission for weak cryptography lets it write the
        // older RC4 kinds.
        ASSERT_EQ(0, RunCommand(std::string("qpdf --allow-weak-crypto --encrypt secret master ") +
                                    kind + " -- " + plain + " " + locked,
                                output))
            << output;
        for (const char* password : {"secret", "master"}) {
            // A new handle for each password, since a handle that one password has unlocked could
            // not show that the other works.
            PDFDoc doc(U(locked));
            EXPECT_FALSE(doc.GetSDFDoc().IsSecurityInitialized());
            // A wrong password is answered with false rather than an exception and must leave the
            // handle locked but usable: the right one is tried on the same handle next.
            EXPECT_FALSE(doc.InitStdSecurityHandler(U("wrong")));
            EXPECT_FALSE(doc.GetSDFDoc().IsSecurityInitialized());
            EXPECT_TRUE(doc.InitStdSecurityHandler(U(password))) << password;
            EXPECT_TRUE(doc.GetSDFDoc().IsSecurityInitialized());
            SDF::Obj* const lang = doc.GetSDFDoc().GetRoot()->FindObj(SDF::Name("Lang"));
            ASSERT_NE(nullptr, lang);
            EXPECT_EQ("en-GB", lang->GetAsPDFText());

            // Saved again, the file keeps its encryption dictionary as stored, so both
            // passwords still open it.
            const std::string saved = (folder / "saved.pdf").string();
            doc.Save(U(saved), SDF::SaveFlags::e_prune_unused, nullptr);
            // Both passwords are tried whichever one unlocked the document, as the save must not
            // keep only the one in use. qpdf checks the file independently before it is opened
            // here again.
            for (const char* again : {"secret", "master"}) {
                EXPECT_EQ(0,
                          RunCommand(std::string("qpdf --password=") + again + " --check " + saved,
                                     output))
                    << again << ": " << output;
                PDFDoc reopened(U(saved));
                EXPECT_TRUE(reopened.InitStdSecurityHandler(U(again))) << again;
                SDF::Obj* const kept = reopened.GetSDFDoc().GetRoot()->FindObj(SDF::Name("Lang"));
                ASSERT_NE(nullptr, kept);
                EXPECT_EQ("en-GB", kept->GetAsPDFText());
            }
        }
    }
    fs::remove_all(folder);
}

// A damaged file may refer to its encryption dictionary from its other objects: the dictionary
// still stays out of the object streams, which cannot be read before it.
TEST(PDFDocTest, EncryptionDictionaryStaysOutOfObjectStreams) {
    std::string pattern = (fs::temp_directory_path() / "pdfdoc-XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(&pattern[0]));
    const fs::path folder(pattern);
    const std::string plain = (folder / "plain.pdf").string();
    const std::string locked = (folder / "locked.pdf").string();
    const std::string saved = (folder / "saved.pdf").string();
    {
        PDFDoc made;
        made.Save(U(plain), 0, nullptr);
    }
    std::string output;
    ASSERT_EQ(0, RunCommand("qpdf --allow-weak-crypto --encrypt '' '' 128 --use-aes=n -- " + plain +
                                " " + locked,
                            output))
        << output;
    {
        PDFDoc doc(U(locked));
        ASSERT_TRUE(doc.InitStdSecurityHandler(U("")));
        SDF::SDFDoc& low = doc.GetSDFDoc();
        // "Encrypt" is a trailer key, reached here through entry 0 of the cross-reference table.
        SDF::Obj* const encrypt = low.GetXRef().GetEntry(0)->FindObj(SDF::Name("Encrypt"));
        ASSERT_NE(nullptr, encrypt);
        SDF::Obj* const names = doc.CreateIndirectDict();
        names->Put(SDF::Name("Extra"), encrypt);
        // Makes the encryption dictionary reachable from the catalog, through "Names" and "Extra",
        // as an ordinary object. A save that packed it with the others would put it in an
        // encrypted stream that can be decrypted only with what the dictionary itself says.
        low.GetRoot()->Put(SDF::Name("Names"), names);
        doc.Save(U(saved), 0, nullptr);
    }
    EXPECT_EQ(0, RunCommand("qpdf --check " + saved, output)) << output;
    PDFDoc reopened(U(saved));
    // A repaired cross-reference table would mean that the saved file could be opened only by
    // rebuilding it, which would hide a wrongly written one.
    EXPECT_FALSE(reopened.GetSDFDoc().HasRepairedXRef());
    fs::remove_all(folder);
}

TEST(PDFDocTest, NullLowLevelDocumentIsRefused) {
    try {
        // The cast selects the constructor that takes a low-level document; a bare nullptr would
        // not name one type.
        PDFDoc doc(static_cast<SDF::SDFDoc*>(nullptr));
        FAIL() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("cannot create an empty PDFDoc", e.GetMessage());
    }
}

TEST(PDFDocTest, HandlesShareOneLowLevelDocument) {
    // Held by pointer so that this handle can be destroyed in the middle of the test, while the
    // second must keep the shared document alive and able to save.
    auto first = std::make_unique<PDFDoc>();
    SDF::SDFDoc* const shared = &first->GetSDFDoc();
    PDFDoc second(shared);
    EXPECT_EQ(shared, &second.GetSDFDoc());
    EXPECT_NE(nullptr, second.CreateIndirectDict());
    first.reset();
    EXPECT_EQ(0u, SaveToMemory(second, 0).find("%PDF-1.7\r"));
}

TEST(PDFDocTest, SecurityHandlerIsSetReplacedAndRemoved) {
    PDFDoc doc;
    auto handler = std::make_unique<SDF::StdSecurityHandler>(3);
    handler->ChangeUserPassword(reinterpret_cast<const std::uint8_t*>("user"), 4);
    // Taken before the move, which leaves `handler` empty; the address is needed to check that the
    // document keeps this very object.
    SDF::SecurityHandler* const given = handler.get();
    doc.SetSecurityHandler(std::move(handler));
    EXPECT_EQ(given, doc.GetSecurityHandler());
    EXPECT_TRUE(given->IsModified());
    EXPECT_NE(std::string::npos, SaveToMemory(doc, 0).find("/Filter/Standard"));

    // The save keeps the given handler; installing it again changes nothing.
    SDF::SecurityHandler* const installed = doc.GetSecurityHandler();
    // The check has to stop the test on a mismatch, because the pointer is wrapped in a new owner
    // below.
    ASSERT_EQ(given, installed);
    installed->SetModified(false);
    // The document already owns this handler, so it must recognise its own pointer: treating it as
    // a new one would delete the object it is about to keep. The modified flag was cleared just
    // before, so that a reinstallation that marks the handler would show.
    doc.SetSecurityHandler(std::unique_ptr<SDF::SecurityHandler>(installed));
    EXPECT_EQ(installed, doc.GetSecurityHandler());
    EXPECT_FALSE(installed->IsModified());

    // Null removes the handler, and the next save must then write no "Encrypt" entry.
    doc.SetSecurityHandler(nullptr);
    EXPECT_EQ(nullptr, doc.GetSecurityHandler());
    const std::string plain = SaveToMemory(doc, 0);
    EXPECT_EQ(std::string::npos, plain.find("/Encrypt"));
}

TEST(PDFDocTest, TryIfNotSkipReportsOnceAndSkipsAfterwards) {
    // The observer stays set beyond this test unless it is reset, which the last line does so that
    // later warnings are not recorded here.
    Common::SetWarningObserver(&RecordWarning);
    g_warnings.clear();
    bool skip = false;
    int runs = 0;
    TryIfNotSkipAndSetSkipOnCatch(skip, [&] { ++runs; });
    EXPECT_FALSE(skip);
    // The step counts itself before it throws, so runs is 2 after it. The third call finds the
    // flag set and must not run its step, which keeps the count at 2.
    TryIfNotSkipAndSetSkipOnCatch(skip, [&] {
        ++runs;
        throw Common::FormatException("false", 1, "Test", "Step", "broken tree");
    });
    EXPECT_TRUE(skip);
    TryIfNotSkipAndSetSkipOnCatch(skip, [&] { ++runs; });
    EXPECT_EQ(2, runs);
    // Both messages come from the one failure, the error and the notice that copying is disabled;
    // the skipped call adds none.
    ASSERT_EQ(2u, g_warnings.size());
    EXPECT_EQ("An error occurred during processing of logical structure:\nbroken tree",
              g_warnings[0]);
    EXPECT_EQ("Structure copying will be disabled going forward", g_warnings[1]);

    bool other = false;
    // An exception of a foreign type is caught as well and sets the flag, but its own text does
    // not appear in the report. A separate flag is used because `skip` is already set, and two
    // more messages bring the total to 4.
    TryIfNotSkipAndSetSkipOnCatch(other, [] { throw std::runtime_error("not ours"); });
    EXPECT_TRUE(other);
    ASSERT_EQ(4u, g_warnings.size());
    EXPECT_EQ("An unknown error occurred during processing of logical structure\n", g_warnings[2]);
    Common::SetWarningObserver(nullptr);
}

}  // namespace
}  // namespace PDF
}  // namespace qel
