// Encrypted documents as the reader opens them: reading a document that is still locked,
// encryption dictionaries that the handler cannot read, passwords given as bytes, and the bytes
// that strings have in the file before decryption.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/ExceptionKinds.h"
#include "Common/UString.h"
#include "SDF/Name.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/SDFDoc.h"
#include "SDF/SaveFlags.h"
#include "SDF/StdSecurityHandler.h"
#include "Tests/SDF/QpdfSupport.h"
#include "Tests/SDF/SecurityTestSupport.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace SDF {
namespace {

using testing::kContent;
using testing::kPageTrailer;
using testing::kTitle;
using testing::PageObjects;
using testing::QpdfFile;
using testing::QpdfWrite;
using TestSupport::CaughtMessage;
using TestSupport::OpenDoc;
using TestSupport::WarningRecorder;

const std::uint8_t* BytesOf(const std::string& text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

std::vector<std::uint8_t> VectorOf(const FlexVector<std::uint8_t>& bytes) {
    return std::vector<std::uint8_t>(bytes.GetData(), bytes.GetData() + bytes.GetCount());
}

// The plain one-page file whose /Info holds `title` (PDF syntax of the string).
std::string PlainPdf(const std::string& title) {
    return TestSupport::MakePdf(PageObjects(title, kContent), kPageTrailer,
                                TestSupport::kBinaryPdfHeader);
}

// The plain file whose page also holds the title, under "Note".
std::string NotedPdf() {
    const std::string title = std::string("(") + kTitle + ")";
    std::map<std::uint32_t, std::string> objects = PageObjects(title, kContent);
    objects[3].insert(objects[3].size() - 2, "/Note " + title + " ");
    return TestSupport::MakePdf(objects, kPageTrailer, TestSupport::kBinaryPdfHeader);
}

Obj* PageNote(SDFDoc& doc) {
    return doc.GetRoot()
        ->FindObj(Name(e_Pages))
        ->FindObj(Name(e_Kids))
        ->GetAt(0)
        ->FindObj(Name("Note"));
}

// The library's own save of the noted file under a new standard handler of `kind` (2: RC4
// 128-bit, revision 3; 4: AES-256, revision 6) with these passwords as bytes. Flags 0 put the
// page tree into an object stream.
std::string SaveEncrypted(std::int32_t kind, const std::string& user, std::uint32_t flags) {
    RefCountedPtr<SDFDoc> doc = OpenDoc(NotedPdf());
    auto handler = std::make_unique<StdSecurityHandler>(kind);
    handler->ChangeUserPassword(BytesOf(user), static_cast<std::uint32_t>(user.size()));
    handler->ChangeMasterPassword(BytesOf("owner"), 5);
    doc->SetSecurityHandler(std::move(handler));
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    doc->SaveToMemory(bytes, size, flags, nullptr, "%PDF-1.7");
    return std::string(reinterpret_cast<const char*>(bytes), size);
}

std::string Hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

Obj* InfoTitle(SDFDoc& doc) {
    return doc.GetImpl()->GetXRef().GetEntry(0)->FindObj(Name(e_Info))->FindObj(Name(e_Title));
}

// The library's RC4 and AES-256 outputs keep their page tree in an object stream; opened without a
// password they are locked, and reading a page says that the document must be unlocked instead
// of calling the file corrupt.
TEST(EncryptedDocumentTest, ALockedDocumentAsksForTheUnlockBeforeItsObjectsAreRead) {
    for (const std::int32_t kind : {2, 4}) {
        SCOPED_TRACE(kind);
        const std::string bytes = SaveEncrypted(kind, "user", 0);
        ASSERT_NE(std::string::npos, bytes.find("/Type/ObjStm"));
        WarningRecorder warnings;
        RefCountedPtr<SDFDoc> doc = OpenDoc(bytes);
        EXPECT_FALSE(doc->GetImpl()->HasRepairedXRef());
        EXPECT_FALSE(doc->IsSecurityInitialized());
        EXPECT_THROW(doc->GetRoot()->FindObj(Name(e_Pages)), AuthorizationException);
        EXPECT_NE(std::string::npos,
                  CaughtMessage([&] {
                      doc->GetRoot()->FindObj(Name(e_Pages));
                  }).find("unlock it (InitStdSecurityHandler or InitSecurityHandler)"));
        EXPECT_FALSE(warnings.Has("Corrupt PDF: "));

        ASSERT_TRUE(doc->InitStdSecurityHandler(UString("user")));
        Obj* page = doc->GetRoot()->FindObj(Name(e_Pages))->FindObj(Name(e_Kids))->GetAt(0);
        EXPECT_EQ(kContent, testing::StreamData(*page->FindObj(Name(e_Contents))));
        EXPECT_EQ(kTitle, InfoTitle(*doc)->GetAsPDFText());
    }
}

// An encryption dictionary that the handler cannot read (a revision above 6, an /OE that is too
// short) leaves the file open and locked, as a password would: the file is not rebuilt, and
// no password, nor the open without one, unlocks it.
TEST(EncryptedDocumentTest, AnUnreadableEncryptionDictionaryOpensLocked) {
    const QpdfFile file(QpdfWrite(PlainPdf("(t)"), "--encrypt user owner 256 --"));
    struct Case {
        const char* name;
        void (*edit)(Obj& encrypt);
        // What the text open raises: a revision above 6 holds no text password.
        const char* text_condition;
    };
    const Case kCases[] = {
        {"R 7", [](Obj& e) { e.PutNumberForKeyId(e_R, 7); }, "passwords_ok"},
        {"short OE", [](Obj& e) { e.PutBytesForKeyId(e_OE, BytesOf("x"), 1); }, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        UnplacedObj encrypt = file.EncryptDict();
        ASSERT_NE(nullptr, encrypt.get());
        c.edit(*encrypt);
        std::map<std::uint32_t, std::string> objects = PageObjects("(t)", kContent);
        objects[6] = testing::PdfSyntax(*encrypt);
        const std::vector<std::uint8_t> first_id = file.FirstId();
        const std::string id = "<" + Hex(std::string(first_id.begin(), first_id.end())) + ">";
        WarningRecorder warnings;
        RefCountedPtr<SDFDoc> doc = OpenDoc(TestSupport::MakePdf(
            objects, std::string(kPageTrailer) + "/Encrypt 6 0 R /ID [" + id + id + "] ",
            TestSupport::kBinaryPdfHeader));
        EXPECT_FALSE(doc->GetImpl()->HasRepairedXRef());
        EXPECT_FALSE(warnings.Has("Corrupt PDF: "));
        EXPECT_FALSE(doc->IsSecurityInitialized());
        if (c.text_condition == nullptr) {
            EXPECT_FALSE(doc->InitStdSecurityHandler(UString("user")));
        } else {
            try {
                doc->InitStdSecurityHandler(UString("user"));
                ADD_FAILURE() << "the text open did not raise";
            } catch (const Common::Exception& e) {
                EXPECT_EQ(c.text_condition, e.GetCondition());
            }
        }
        EXPECT_FALSE(doc->InitStdSecurityHandler("owner", 5));
        EXPECT_FALSE(doc->InitSecurityHandler(nullptr, false));
        EXPECT_EQ(nullptr, doc->GetSecurityHandler());
        EXPECT_FALSE(doc->IsSecurityInitialized());
    }
}

// A user password of bytes 0x80 to 0x9F, which are no UTF-8 and which PDFDocEncoding gives to
// other characters, opens through the byte open only; qpdf opens the same files with the same
// bytes. A wrong password answers false and installs nothing.
TEST(EncryptedDocumentTest, PasswordsGivenAsBytesAreUsedUnchanged) {
    const std::string password = "\x80\x85\x9f";
    for (const std::int32_t kind : {2, 4}) {
        SCOPED_TRACE(kind);
        const std::string bytes = SaveEncrypted(kind, password, SaveFlags::e_pdf14_syntax);
        const TestSupport::TempFolder folder;
        const std::string path = folder.At("bytes.pdf");
        testing::WriteFile(path, bytes);
        EXPECT_EQ(0, testing::RunQpdf("--check --password-mode=hex-bytes --password=" +
                                      Hex(password) + " " + path));

        struct Case {
            const char* name;
            bool (*unlock)(SDFDoc& doc, const std::string& password);
            bool opens;
        };
        const Case kCases[] = {
            {"bytes",
             [](SDFDoc& d, const std::string& p) {
                 return d.InitStdSecurityHandler(p.c_str(), static_cast<std::int32_t>(p.size()));
             },
             true},
            {"bytes up to the zero byte",
             [](SDFDoc& d, const std::string& p) { return d.InitStdSecurityHandler(p.c_str(), 0); },
             true},
            {"wrong bytes",
             [](SDFDoc& d, const std::string& p) { return d.InitStdSecurityHandler(p.c_str(), 2); },
             false},
            {"no bytes",
             [](SDFDoc& d, const std::string&) { return d.InitStdSecurityHandler(nullptr, 0); },
             false},
            {"the bytes as text",
             [](SDFDoc& d, const std::string& p) {
                 try {
                     return d.InitStdSecurityHandler(UString(p, e_ascii_bytes));
                 } catch (const Common::Exception& e) {
                     // Revision 3 cannot hold these characters at all.
                     EXPECT_EQ("passwords_ok", e.GetCondition());
                     return false;
                 }
             },
             false},
        };
        for (const Case& c : kCases) {
            SCOPED_TRACE(c.name);
            RefCountedPtr<SDFDoc> doc = OpenDoc(bytes);
            ASSERT_FALSE(doc->IsSecurityInitialized());
            EXPECT_EQ(c.opens, c.unlock(*doc, password));
            EXPECT_EQ(c.opens, doc->GetSecurityHandler() != nullptr);
            EXPECT_EQ(c.opens, doc->IsSecurityInitialized());
            if (c.opens) {
                EXPECT_EQ(kTitle, InfoTitle(*doc)->GetAsPDFText());
            }
        }
    }
}

// The file's bytes of a string are those qpdf wrote, encrypted; GetBuffer gives them decrypted.
// An empty string has no buffer; under RC4 its file bytes are empty too, under AES they hold the
// initialisation vector and a block of padding.
TEST(EncryptedDocumentTest, RawBytesOfAStringAreTheFilesBytes) {
    for (const char* options : {"128 --use-aes=n", "256"}) {
        for (const std::string& title : {std::string(kTitle), std::string()}) {
            SCOPED_TRACE(std::string(options) + " title '" + title + "'");
            const std::string bytes =
                QpdfWrite(PlainPdf("(" + title + ")"), "--allow-weak-crypto --encrypt user owner " +
                                                           std::string(options) + " --");
            ASSERT_FALSE(bytes.empty());
            const QpdfFile file(bytes);
            RefCountedPtr<SDFDoc> doc = OpenDoc(bytes);
            ASSERT_TRUE(doc->InitStdSecurityHandler(UString("user")));
            const Obj* string = InfoTitle(*doc);
            ASSERT_TRUE(string != nullptr && string->IsString());
            EXPECT_EQ(title, std::string(reinterpret_cast<const char*>(string->GetBuffer()),
                                         string->Size()));
            EXPECT_EQ(title.empty(), string->GetBuffer() == nullptr);
            const std::vector<std::uint8_t> raw = VectorOf(string->GetRawBuffer());
            EXPECT_EQ(file.Title(), raw);
            EXPECT_EQ(std::string(options) == "256" || !title.empty(), !raw.empty());
        }
    }
}

// The plain one-page file encrypted by qpdf or by the library, with or without object streams.
struct LockedCase {
    const char* name;
    std::string bytes;
};

std::vector<LockedCase> LockedCases() {
    const std::string plain = NotedPdf();
    std::vector<LockedCase> cases;
    for (const auto& kind : std::vector<std::pair<const char*, const char*>>{
             {"AES-256", "256"}, {"AES-128", "128 --use-aes=y"}, {"RC4", "128 --use-aes=n"}}) {
        for (const char* streams : {"disable", "generate"}) {
            cases.push_back({kind.first, QpdfWrite(plain, std::string("--allow-weak-crypto "
                                                                      "--encrypt user owner ") +
                                                              kind.second +
                                                              " -- --object-streams=" + streams)});
        }
    }
    cases.push_back({"library RC4", SaveEncrypted(2, "user", SaveFlags::e_pdf14_syntax)});
    cases.push_back({"library AES-256", SaveEncrypted(4, "user", SaveFlags::e_pdf14_syntax)});
    return cases;
}

Obj* FirstPage(SDFDoc& doc) {
    return doc.GetRoot()->FindObj(Name(e_Pages))->FindObj(Name(e_Kids))->GetAt(0);
}

std::string SavedBytes(SDFDoc& doc, std::uint32_t flags) {
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    doc.SaveToMemory(bytes, size, flags, nullptr, "%PDF-1.7");
    return std::string(reinterpret_cast<const char*>(bytes), size);
}

// A locked document never gives the file's encrypted bytes of a string or a stream as their
// value, and a save that would have to write them (after a change) raises instead of writing a
// plain file of ciphertext; an unchanged document is still copied as it is, encrypted. After
// the unlock the same reads give the plain values, also for a string read while it was locked
// and kept by an edit, and the save keeps the encryption.
TEST(EncryptedDocumentTest, ALockedDocumentGivesNoCiphertextAndSavesNoneInClear) {
    for (const LockedCase& locked : LockedCases()) {
        const bool object_streams = locked.bytes.find("/ObjStm") != std::string::npos;
        SCOPED_TRACE(std::string(locked.name) + (object_streams ? " with" : " without") +
                     " object streams");
        ASSERT_FALSE(locked.bytes.empty());
        RefCountedPtr<SDFDoc> doc = OpenDoc(locked.bytes);
        ASSERT_FALSE(doc->IsSecurityInitialized());
        EXPECT_EQ(locked.bytes, SavedBytes(*doc, 0));

        EXPECT_THROW(InfoTitle(*doc)->GetAsPDFText(), AuthorizationException);
        EXPECT_THROW(PageNote(*doc)->GetBuffer(), AuthorizationException);
        EXPECT_THROW(testing::StreamData(*FirstPage(*doc)->FindObj(Name(e_Contents))),
                     AuthorizationException);
        EXPECT_NE(std::string::npos,
                  CaughtMessage([&] {
                      testing::StreamData(*FirstPage(*doc)->FindObj(Name(e_Contents)));
                  }).find("unlock it (InitStdSecurityHandler or InitSecurityHandler)"));
        if (!object_streams) {
            // An edit keeps the dictionary, and its title, as read while locked.
            doc->GetImpl()
                ->GetXRef()
                .GetEntry(0)
                ->FindObj(Name(e_Info))
                ->PutString("Author", "locked edit");
        } else {
            doc->GetImpl()->GetXRef().GetEntry(0)->GetRefObj()->PutName("Edited", "Yes");
        }
        for (const std::uint32_t flags : {0u, static_cast<std::uint32_t>(SaveFlags::e_incremental),
                                          static_cast<std::uint32_t>(SaveFlags::e_prune_unused)}) {
            SCOPED_TRACE(flags);
            EXPECT_THROW(SavedBytes(*doc, flags), AuthorizationException);
        }

        ASSERT_TRUE(doc->InitStdSecurityHandler(UString("user")));
        EXPECT_EQ(kTitle, InfoTitle(*doc)->GetAsPDFText());
        EXPECT_EQ(kTitle, PageNote(*doc)->GetAsPDFText());
        EXPECT_EQ(kContent, testing::StreamData(*FirstPage(*doc)->FindObj(Name(e_Contents))));
        const std::string saved = SavedBytes(*doc, 0);
        RefCountedPtr<SDFDoc> reopened = OpenDoc(saved);
        EXPECT_FALSE(reopened->IsSecurityInitialized());
        ASSERT_TRUE(reopened->InitStdSecurityHandler(UString("user")));
        EXPECT_EQ(kTitle, InfoTitle(*reopened)->GetAsPDFText());
        EXPECT_EQ(kContent, testing::StreamData(*FirstPage(*reopened)->FindObj(Name(e_Contents))));
    }
}

// A string of an object stream is not encrypted by itself (the stream is, as a whole): its
// bytes in the decoded stream are the decrypted ones.
TEST(EncryptedDocumentTest, RawBytesOfAStringInAnObjectStreamAreItsDecodedBytes) {
    const std::string bytes =
        QpdfWrite(NotedPdf(), "--encrypt user owner 256 -- --object-streams=generate");
    ASSERT_FALSE(bytes.empty());
    RefCountedPtr<SDFDoc> doc = OpenDoc(bytes);
    ASSERT_TRUE(doc->InitStdSecurityHandler(UString("user")));
    const Obj* string = PageNote(*doc);
    ASSERT_TRUE(string != nullptr && string->IsString());
    ASSERT_TRUE(string->GetIndirectObj()->GetState() == Indirect::e_compressed);
    EXPECT_EQ(kTitle, testing::Text(string->GetRawBuffer()));
}

// The document keeps the very handler it was given: across saves (which write the encryption
// dictionary and the trailer in clear), so that a caller who holds it still changes what the
// next save writes, and when it is set again, which changes nothing.
TEST(EncryptedDocumentTest, TheDocumentKeepsItsHandlerAcrossSavesAndASecondSet) {
    RefCountedPtr<SDFDoc> doc = OpenDoc(NotedPdf());
    auto handler = std::make_unique<StdSecurityHandler>(4);
    handler->ChangeUserPassword(BytesOf("user"), 4);
    StdSecurityHandler* const held = handler.get();
    doc->SetSecurityHandler(std::move(handler));
    for (const std::uint32_t flags : {0u, static_cast<std::uint32_t>(SaveFlags::e_pdf14_syntax)}) {
        SCOPED_TRACE(flags);
        SavedBytes(*doc, flags);
        EXPECT_EQ(held, doc->GetSecurityHandler());
        EXPECT_FALSE(held->IsModified());
    }
    doc->SetSecurityHandler(std::unique_ptr<SecurityHandler>(held));
    ASSERT_EQ(held, doc->GetSecurityHandler());
    EXPECT_FALSE(held->IsModified());

    held->ChangeUserPassword(BytesOf("second"), 6);
    RefCountedPtr<SDFDoc> reopened = OpenDoc(SavedBytes(*doc, 0));
    EXPECT_FALSE(reopened->InitStdSecurityHandler(UString("user")));
    ASSERT_TRUE(reopened->InitStdSecurityHandler(UString("second")));
    EXPECT_EQ(kTitle, PageNote(*reopened)->GetAsPDFText());

    // A handler made by the caller, unmodified as made, is marked modified when it is set, so
    // that the save writes its dictionary.
    RefCountedPtr<SDFDoc> plain = OpenDoc(NotedPdf());
    auto fresh = std::make_unique<StdSecurityHandler>(3);
    ASSERT_FALSE(fresh->IsModified());
    plain->SetSecurityHandler(std::move(fresh));
    EXPECT_TRUE(plain->GetSecurityHandler()->IsModified());
    const std::string saved = SavedBytes(*plain, 0);
    EXPECT_NE(std::string::npos, saved.find("/Encrypt"));
    EXPECT_EQ(std::string::npos, saved.find(kTitle));
    RefCountedPtr<SDFDoc> encrypted = OpenDoc(saved);
    ASSERT_TRUE(encrypted->InitStdSecurityHandler(UString("")));
    EXPECT_EQ(kTitle, PageNote(*encrypted)->GetAsPDFText());
}

// A damaged encrypted file is rebuilt by a scan that keeps the dictionaries of the streams it
// finds: opened locked, their strings raise as the strings of any other object do instead of
// giving ciphertext, and after the unlock they read as the plain text.
TEST(EncryptedDocumentTest, StringsOfStreamDictionariesOfARebuiltLockedFileAreSealed) {
    const std::string title = std::string("(") + kTitle + ")";
    std::map<std::uint32_t, std::string> objects = PageObjects(title, kContent);
    objects[4].insert(2, " /Note " + title);
    const std::string plain =
        TestSupport::MakePdf(objects, testing::kPageTrailer, TestSupport::kBinaryPdfHeader);
    for (const char* options : {"256", "128 --use-aes=y", "128 --use-aes=n"}) {
        SCOPED_TRACE(options);
        std::string bytes = QpdfWrite(plain, std::string("--allow-weak-crypto --encrypt user "
                                                         "owner ") +
                                                 options + " -- --object-streams=disable");
        ASSERT_FALSE(bytes.empty());
        // The cross-reference table is lost: the file must be scanned.
        const std::size_t table = bytes.rfind("\nxref");
        ASSERT_NE(std::string::npos, table);
        bytes.replace(table + 1, 4, "XXXX");
        RefCountedPtr<SDFDoc> doc = OpenDoc(bytes);
        ASSERT_TRUE(doc->GetImpl()->HasRepairedXRef());
        ASSERT_FALSE(doc->IsSecurityInitialized());
        Obj* const contents = FirstPage(*doc)->FindObj(Name(e_Contents));
        ASSERT_TRUE(contents != nullptr && contents->IsStream());
        EXPECT_THROW(contents->FindObj(Name("Note"))->GetBuffer(), AuthorizationException);

        ASSERT_TRUE(doc->InitStdSecurityHandler(UString("user")));
        Obj* const unlocked = FirstPage(*doc)->FindObj(Name(e_Contents));
        EXPECT_EQ(kTitle, unlocked->FindObj(Name("Note"))->GetAsPDFText());
        EXPECT_EQ(kContent, testing::StreamData(*unlocked));

        // Saved, the string is encrypted again as the file's own strings are.
        RefCountedPtr<SDFDoc> reopened = OpenDoc(SavedBytes(*doc, 0));
        ASSERT_TRUE(reopened->InitStdSecurityHandler(UString("user")));
        EXPECT_EQ(
            kTitle,
            FirstPage(*reopened)->FindObj(Name(e_Contents))->FindObj(Name("Note"))->GetAsPDFText());
    }
}

// The objects of a damaged encrypted file that its rebuild places under new numbers (their own
// lie far beyond what the file's size can number: a stream and a dictionary the page refers to)
// keep the key of the number the file stores them under: after the unlock their strings and
// data read as the plain text, and saved they are encrypted under their new numbers.
TEST(EncryptedDocumentTest, ObjectsARebuildRenumbersAreDecryptedUnderTheirStoredNumbers) {
    constexpr std::uint32_t kFarStream = 900000;
    constexpr std::uint32_t kFarDict = 900001;
    const std::string plain = TestSupport::MakePdf(
        PageObjects("(Info)", kContent), testing::kPageTrailer, TestSupport::kBinaryPdfHeader);
    for (const char* options : {"256", "128 --use-aes=y", "128 --use-aes=n"}) {
        SCOPED_TRACE(options);
        std::string bytes = QpdfWrite(plain, std::string("--allow-weak-crypto --encrypt user "
                                                         "owner ") +
                                                 options + " -- --object-streams=disable");
        ASSERT_FALSE(bytes.empty());
        // The far objects, encrypted with the file's key under their own numbers.
        std::string far_objects;
        {
            RefCountedPtr<SDFDoc> source = OpenDoc(bytes);
            ASSERT_TRUE(source->InitStdSecurityHandler(UString("user")));
            SecurityHandler& handler = *source->GetImpl()->GetInputSecurityHandler();
            const auto encrypted = [&](const std::string& text, std::uint32_t obj_num) {
                FlexVector<std::uint8_t> buffer = testing::Vector(text);
                handler.EncryptString(buffer, obj_num, 0);
                return Hex(std::string(buffer.GetData(), buffer.GetData() + buffer.GetCount()));
            };
            const std::string data = testing::ThroughFilter(
                handler, std::vector<std::uint8_t>(kContent, kContent + std::strlen(kContent)),
                kFarStream, true);
            far_objects = std::to_string(kFarStream) + " 0 obj\n<< /Length " +
                          std::to_string(data.size()) + " /Note <" + encrypted(kTitle, kFarStream) +
                          "> >>\nstream\n" + data + "\nendstream\nendobj\n" +
                          std::to_string(kFarDict) + " 0 obj\n<< /Note <" +
                          encrypted(kTitle, kFarDict) + "> >>\nendobj\n";
        }
        // The page refers to them, and the cross-reference table is lost: the file is scanned.
        const std::smatch contents = [&] {
            std::smatch match;
            EXPECT_TRUE(std::regex_search(bytes, match, std::regex("/Contents \\d+ 0 R")));
            return match;
        }();
        ASSERT_FALSE(contents.empty());
        bytes.replace(contents.position(0), contents.length(0),
                      "/Contents " + std::to_string(kFarStream) + " 0 R /Extra " +
                          std::to_string(kFarDict) + " 0 R");
        const std::size_t table = bytes.rfind("\nxref");
        ASSERT_NE(std::string::npos, table);
        bytes.replace(table + 1, 4, "XXXX");
        bytes.insert(table + 1, far_objects);

        RefCountedPtr<SDFDoc> doc = OpenDoc(bytes);
        ASSERT_TRUE(doc->GetImpl()->HasRepairedXRef());
        ASSERT_FALSE(doc->IsSecurityInitialized());
        EXPECT_THROW(FirstPage(*doc)->FindObj(Name("Extra"))->FindObj(Name("Note"))->GetBuffer(),
                     AuthorizationException);
        ASSERT_TRUE(doc->InitStdSecurityHandler(UString("user")));
        for (const bool saved : {false, true}) {
            SCOPED_TRACE(saved ? "saved" : "rebuilt");
            RefCountedPtr<SDFDoc> read = saved ? OpenDoc(SavedBytes(*doc, 0)) : doc;
            if (saved) {
                ASSERT_TRUE(read->InitStdSecurityHandler(UString("user")));
            }
            Obj* const page = FirstPage(*read);
            Obj* const stream = page->FindObj(Name(e_Contents));
            ASSERT_TRUE(stream != nullptr && stream->IsStream());
            EXPECT_LT(stream->GetObjNum(), kFarStream);
            EXPECT_EQ(kTitle, stream->FindObj(Name("Note"))->GetAsPDFText());
            EXPECT_EQ(kContent, testing::StreamData(*stream));
            EXPECT_EQ(kTitle, page->FindObj(Name("Extra"))->FindObj(Name("Note"))->GetAsPDFText());
        }
    }
}

}  // namespace
}  // namespace SDF
}  // namespace qel
