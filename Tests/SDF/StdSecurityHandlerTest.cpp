// The standard security handler: passwords, permission flags, new encryption dictionaries and
// their keys, and our own dictionaries opened again by our code and by qpdf.
#include "SDF/StdSecurityHandler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "Crypto/AES.h"
#include "SDF/CryptHandler.h"
#include "SDF/DefaultSecurityHandler.h"
#include "Tests/SDF/SecurityTestSupport.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace SDF {
namespace {

using testing::DocWithTrailer;
using testing::OpenWith;

// Wraps a password for the key recovery calls below. It is used only with ASCII text, whose bytes
// are the same in PDFDocEncoding and UTF-8, so no ProcessPassword step is needed first.
StdSecurityHandler::Bytes Bytes(const std::string& text) {
    return StdSecurityHandler::Bytes(StringRef(text));
}

// The revision picks the encoding: 2 and 4 convert to PDFDocEncoding, 5 and 6 to UTF-8, and 7 is
// refused. One output buffer serves all the calls, so each result must replace the one before it.
TEST(StdSecurityHandlerPasswords, ProcessPasswordByRevision) {
    StdSecurityHandler::Bytes out;
    // "é" is a PDFDocEncoding byte (0xE9), "€" too (0xA0); "Ω" is not.
    const UString latin(StringRef("caf\xC3\xA9 \xE2\x82\xAC"));
    const UString greek(StringRef("\xCE\xA9"));

    // The nine UTF-8 bytes of the text shrink to six, one for each character.
    EXPECT_TRUE(StdSecurityHandler::ProcessPassword(4, latin, out));
    EXPECT_EQ("caf\xE9 \xA0", testing::Text(out));
    // The buffer still holds six bytes from the call before, so a failed conversion has to empty
    // it rather than leave an old password behind.
    EXPECT_FALSE(StdSecurityHandler::ProcessPassword(4, greek, out));
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_TRUE(StdSecurityHandler::ProcessPassword(6, greek, out));
    EXPECT_EQ("\xCE\xA9", testing::Text(out));
    // The same text passes for revision 6, so it is the revision that is refused here and not the
    // character.
    EXPECT_FALSE(StdSecurityHandler::ProcessPassword(7, greek, out));
    // An empty password is a valid one. Both this success and the failure above leave the buffer
    // empty, so only the return value tells them apart.
    EXPECT_TRUE(StdSecurityHandler::ProcessPassword(2, UString(), out));
    EXPECT_TRUE(out.IsEmpty());

    // The recorder starts after the calls above, so the single message counted belongs to revision
    // 5. That revision still converts the password; it only warns.
    TestSupport::WarningRecorder warnings;
    EXPECT_TRUE(StdSecurityHandler::ProcessPassword(5, greek, out));
    EXPECT_EQ("\xCE\xA9", testing::Text(out));
    ASSERT_EQ(1u, warnings.Messages().size());
    EXPECT_EQ(
        "SecurityHandler v5 should not be used. This value has been deprecated from the "
        "specifications.",
        warnings.Messages()[0]);
}

TEST(StdSecurityHandlerPasswords, InitPasswordNeedsPDFDocEncodingUpToRevision4) {
    // Kind 3 is revision 4, the last revision that needs PDFDocEncoding.
    StdSecurityHandler aes128(3);
    const testing::Thrown thrown =
        testing::ThrownBy([&] { aes128.InitPassword(UString(StringRef("\xCE\xA9"))); });
    EXPECT_EQ("Passwords for SecurityHandler v4 or earlier must be compatible with PDFDoc encoding",
              thrown.message);
    EXPECT_EQ("passwords_ok", thrown.condition);

    // Without a kind the handler is of revision 6, which takes the same password as UTF-8.
    StdSecurityHandler aes256;
    aes256.InitPassword(UString(StringRef("\xCE\xA9")));
    // Sizes count bytes, not characters: the single Greek letter takes two.
    EXPECT_EQ(2, aes256.GetUserPasswordSize());
    // InitPassword stores the one password in both places, as user and as master password, and
    // unlike the Change methods it leaves the handler unmodified.
    EXPECT_EQ("\xCE\xA9", aes256.GetMasterPassword());
    EXPECT_FALSE(aes256.IsModified());
}

TEST(StdSecurityHandlerPasswords, ChangesTakeBytesAsTheyAre) {
    StdSecurityHandler handler;
    // A null pointer makes the call do nothing, even with a length of 4: no password is set and
    // the modified flag stays down.
    handler.ChangeUserPassword(nullptr, 4);
    EXPECT_FALSE(handler.IsModified());
    EXPECT_FALSE(handler.HasUserPassword());

    // 0xFF can't occur in UTF-8 and the zero would end a C string, so this password survives only
    // if it is neither converted nor measured by its terminator.
    const std::uint8_t bytes[] = {0xFF, 0x00, 0x41};
    handler.ChangeUserPassword(bytes, 3);
    EXPECT_TRUE(handler.IsModified());
    EXPECT_TRUE(handler.HasUserPassword());
    // The explicit length 3 is needed here too: built from the literal alone, the expected string
    // would stop at the zero byte.
    EXPECT_EQ(std::string("\xFF\0A", 3), handler.GetUserPassword());
    handler.ChangeMasterPassword(bytes, 1);
    EXPECT_EQ("\xFF", handler.GetMasterPassword());
    EXPECT_EQ(1, handler.GetMasterPasswordSize());
    // HasOwnerPassword stays false although a master password was just set, so it can't be used to
    // ask whether there is one.
    EXPECT_FALSE(handler.HasOwnerPassword());
}

TEST(StdSecurityHandlerPermissions, SetPermissionChangesOneBitOfP) {
    struct Case {
        std::uint32_t permission;
        std::int32_t bit;
    };
    // Each pair is a permission code and the mask of its bit in P. The codes are not bit
    // positions: code 3 goes with mask 8 and code 4 with mask 4.
    const Case kCases[] = {{3, 8},  {4, 4},   {5, 2048}, {6, 16},
                           {7, 32}, {8, 256}, {9, 512},  {10, 1024}};
    for (const Case& c : kCases) {
        StdSecurityHandler handler(2);
        EXPECT_TRUE(handler.GetPermission(c.permission));
        handler.SetPermission(c.permission, false);
        // A new handler starts at -4, all bits set but the lowest two. Refusing code 5 clears 2048
        // and gives -2052; granting it again must restore exactly -4, with no other bit touched.
        EXPECT_EQ(-4 & ~c.bit, handler.GetPermissionFlags()) << c.permission;
        EXPECT_TRUE(handler.IsModified());
        EXPECT_FALSE(handler.GetPermission(c.permission));
        handler.SetPermission(c.permission, true);
        EXPECT_EQ(-4, handler.GetPermissionFlags());
    }
    // Codes with no bit of their own are ignored without an error. The modified flag must stay
    // down too, or such a call would cause a new encryption dictionary to be written.
    for (std::uint32_t other : {0u, 1u, 2u, 11u}) {
        StdSecurityHandler handler(2);
        handler.SetPermission(other, false);
        EXPECT_EQ(-4, handler.GetPermissionFlags());
        EXPECT_FALSE(handler.IsModified());
    }
}

TEST(StdSecurityHandlerPermissions, CodesOutsideTheTableAreRefused) {
    StdSecurityHandler handler;
    EXPECT_FALSE(handler.GetPermission(0));
    EXPECT_FALSE(handler.GetPermission(11));
    // A handler made by the program grants owner access; code 1 answers that field only.
    EXPECT_TRUE(handler.GetPermission(SecurityHandler::e_owner));
    // Owner access is kept apart from P, so it is switched by its own setter; SetPermission with
    // code 1 has no effect.
    handler.SetOwnerAccess(false);
    EXPECT_FALSE(handler.GetPermission(SecurityHandler::e_owner));
}

TEST(StdSecurityHandlerPermissions, HighQualityPrintingNeedsPrinting) {
    StdSecurityHandler handler(2);
    handler.SetPermission(SecurityHandler::e_print, false);
    // Only the mask 4 is cleared, which gives -8. The high-quality bit 2048 is still set in P, yet
    // the query below answers no, because it also asks for the plain printing permission.
    EXPECT_EQ(-4 & ~4, handler.GetPermissionFlags());
    EXPECT_FALSE(handler.GetPermission(SecurityHandler::e_print_high));
}

TEST(StdSecurityHandlerConstruction, KindsAndTheirSettings) {
    struct Case {
        std::int32_t kind;
        std::int32_t v;
        std::int32_t key_len;
        std::int32_t revision;
    };
    // The columns are the kind, then the values of V, the key length in bytes and the revision.
    // Kinds 1 and 2 are RC4, 3 is AES with 128 bits and 4 is AES with 256 bits.
    const Case kCases[] = {{1, 1, 5, 2}, {2, 2, 16, 3}, {3, 4, 16, 4}, {4, 5, 32, 6}};
    for (const Case& c : kCases) {
        StdSecurityHandler handler(c.kind);
        EXPECT_EQ(c.v, handler.AlgorithmVersion());
        EXPECT_EQ(c.key_len, handler.KeyLength());
        EXPECT_EQ(c.revision, handler.GetRevision());
        EXPECT_EQ("Standard", handler.FilterName());
        EXPECT_EQ(-4, handler.GetPermissionFlags());
        EXPECT_TRUE(handler.EncryptsMetadata());
        EXPECT_FALSE(handler.IsModified());
        EXPECT_FALSE(handler.HasOwnerPassword());
    }
    StdSecurityHandler standard;
    EXPECT_EQ(6, standard.GetRevision());
    // An unknown kind already fails in the constructor, so no handler with undefined settings can
    // come to exist.
    EXPECT_EQ("Invalid encryption kind 5",
              testing::ThrownBy([] { StdSecurityHandler(5); }).message);
}

// A new handler of a kind with passwords "user" and "owner", its dictionary written into a
// document.
struct Written {
    // Passwords and permissions have to be set before the dictionary is filled, since its strings
    // and P are computed from them. The changes also mark the handler as modified, without which
    // FillEncryptDict would not build a new dictionary.
    explicit Written(std::int32_t kind) : handler(kind) {
        handler.ChangeUserPassword(reinterpret_cast<const std::uint8_t*>("user"), 4);
        handler.ChangeMasterPassword(reinterpret_cast<const std::uint8_t*>("owner"), 5);
        // Clearing this one bit makes P -2052, a value that tests can tell from the default -4.
        handler.SetPermission(SecurityHandler::e_print_high, false);
        dict = handler.FillEncryptDict(doc.Doc());
    }
    // Up to revision 4 the first identifier goes into the file key, so a document that is to open
    // this dictionary must be given the same bytes.
    std::vector<std::uint8_t> FirstId() {
        return testing::BytesOfString(*doc.Trailer().FindObj(Name(e_ID))->GetAt(0));
    }

    // The dictionary is an object of this document, so the pointer below is good only as long as
    // the document lives.
    DocWithTrailer doc;
    StdSecurityHandler handler;
    Obj* dict = nullptr;
};

// A missing entry and one that is not a string both give 0, so a size check on them fails as an
// ordinary mismatch instead of following a null pointer. An empty string gives 0 as well.
std::uint32_t StringSize(const Obj& dict, PredefinedNameId key) {
    const Obj* value = dict.FindObj(Name(key));
    return value != nullptr && value->IsString() ? value->Size() : 0;
}

TEST(StdSecurityHandlerFillEncryptDict, AES128Layout) {
    Written written(3);
    ASSERT_NE(nullptr, written.dict);
    const Obj& dict = *written.dict;
    EXPECT_TRUE(dict.IsIndirect());
    // The trailer must lead to the very object that was returned, not to an equal copy.
    EXPECT_EQ(written.dict, written.doc.Trailer().FindObj(Name(e_Encrypt)));
    EXPECT_STREQ("Standard", dict.FindObj(Name(e_Filter))->GetName());
    EXPECT_EQ(4, dict.FindObj(Name(e_V))->GetNumber());
    EXPECT_EQ(4, dict.FindObj(Name(e_R))->GetNumber());
    // This length is in bits, while the one inside the crypt filter further down is in bytes: 128
    // here and 16 there describe the same key.
    EXPECT_EQ(128, dict.FindObj(Name(e_Length))->GetNumber());
    EXPECT_EQ(-4 & ~2048, dict.FindObj(Name(e_P))->GetNumber());
    EXPECT_EQ(32u, StringSize(dict, e_O));
    EXPECT_EQ(32u, StringSize(dict, e_U));
    EXPECT_STREQ("StdCF", dict.FindObj(Name(e_StmF))->GetName());
    EXPECT_STREQ("StdCF", dict.FindObj(Name(e_StrF))->GetName());
    const Obj* std_cf = dict.FindObj(Name(e_CF))->FindObj(Name("StdCF"));
    ASSERT_NE(nullptr, std_cf);
    EXPECT_STREQ("AESV2", std_cf->FindObj(Name(e_CFM))->GetName());
    EXPECT_STREQ("DocOpen", std_cf->FindObj(Name(e_AuthEvent))->GetName());
    EXPECT_EQ(16, std_cf->FindObj(Name(e_Length))->GetNumber());
    // Encrypted metadata is the default of the format, so the entry is left out; it is written
    // only when the value is false.
    EXPECT_EQ(nullptr, dict.FindObj(Name(e_EncryptMetadata)));

    const Obj* ids = written.doc.Trailer().FindObj(Name(e_ID));
    ASSERT_EQ(2u, ids->Size());
    EXPECT_EQ(16u, ids->GetAt(0)->Size());
    // A document that had no identifier gets one of 16 bytes, used for both elements of the array.
    EXPECT_EQ(testing::BytesOfString(*ids->GetAt(0)), testing::BytesOfString(*ids->GetAt(1)));
    EXPECT_TRUE(written.handler.IsAESHandler());
    // Writing does not clear the modified flag: the document does after the save.
    EXPECT_TRUE(written.handler.IsModified());
}

TEST(StdSecurityHandlerFillEncryptDict, AES256Layout) {
    Written written(4);
    const Obj& dict = *written.dict;
    EXPECT_EQ(5, dict.FindObj(Name(e_V))->GetNumber());
    EXPECT_EQ(6, dict.FindObj(Name(e_R))->GetNumber());
    EXPECT_EQ(256, dict.FindObj(Name(e_Length))->GetNumber());
    // From revision 6 on, O and U hold a 32-byte hash followed by two salts of 8 bytes, which
    // makes 48 instead of the 32 of earlier revisions.
    EXPECT_EQ(48u, StringSize(dict, e_O));
    EXPECT_EQ(48u, StringSize(dict, e_U));
    // OE and UE each wrap the 32-byte file key, and Perms is a single AES block.
    EXPECT_EQ(32u, StringSize(dict, e_OE));
    EXPECT_EQ(32u, StringSize(dict, e_UE));
    EXPECT_EQ(16u, StringSize(dict, e_Perms));
    const Obj* std_cf = dict.FindObj(Name(e_CF))->FindObj(Name("StdCF"));
    EXPECT_STREQ("AESV3", std_cf->FindObj(Name(e_CFM))->GetName());
    EXPECT_EQ(32, std_cf->FindObj(Name(e_Length))->GetNumber());
}

TEST(StdSecurityHandlerFillEncryptDict, RC4LayoutsHaveNoCryptFilters) {
    Written forty(1);
    EXPECT_EQ(1, forty.dict->FindObj(Name(e_V))->GetNumber());
    EXPECT_EQ(2, forty.dict->FindObj(Name(e_R))->GetNumber());
    // With 40-bit keys the length is left out, since 40 is what a reader assumes without it.
    EXPECT_EQ(nullptr, forty.dict->FindObj(Name(e_Length)));
    Written full(2);
    EXPECT_EQ(3, full.dict->FindObj(Name(e_R))->GetNumber());
    EXPECT_EQ(128, full.dict->FindObj(Name(e_Length))->GetNumber());
    // The loop goes over pointers so that the two fixtures are checked in place and not copied.
    for (Written* written : {&forty, &full}) {
        EXPECT_EQ(nullptr, written->dict->FindObj(Name(e_CF)));
        EXPECT_EQ(32u, StringSize(*written->dict, e_O));
        EXPECT_EQ(32u, StringSize(*written->dict, e_U));
        EXPECT_FALSE(written->handler.UsesAES());
    }
}

// The file key that UE and OE wrap is the one under which Perms holds P, "T" for encrypted
// metadata and "adb".
TEST(StdSecurityHandlerFillEncryptDict, KeysOfRevision6AgreeWithPerms) {
    Written written(4);
    // Each call returns a new vector. The copies below read from it within the same statement,
    // before it is destroyed.
    const auto entry = [&](PredefinedNameId key) {
        return testing::BytesOfString(*written.dict->FindObj(Name(key)));
    };
    StdSecurityHandler::EncryptValues values;
    std::memcpy(values.m_u, entry(e_U).data(), 48);
    std::memcpy(values.m_o, entry(e_O).data(), 48);
    std::memcpy(values.m_ue, entry(e_UE).data(), 32);
    std::memcpy(values.m_oe, entry(e_OE).data(), 32);
    StdSecurityHandler::Key from_user;
    StdSecurityHandler::Key from_owner;
    // Starts as true so that the check after the first call proves that the call wrote false into
    // it.
    bool same = true;
    using Mode = StdSecurityHandler::R6Mode;
    // The owner test is tried first and fails for "user", so this key comes from the user entries,
    // U and UE.
    ASSERT_TRUE(StdSecurityHandler::RecoverFileKeyR6(Mode::e_owner_then_user, Bytes("user"), values,
                                                     true, from_user, same));
    EXPECT_FALSE(same);
    ASSERT_TRUE(StdSecurityHandler::RecoverFileKeyR6(Mode::e_owner_only, Bytes("owner"), values,
                                                     true, from_owner, same));
    EXPECT_FALSE(same);
    // Two passwords and two wrapped strings lead to one key; otherwise a document would be
    // readable with only one of its passwords.
    EXPECT_EQ(from_user, from_owner);
    // In the owner-only mode there is no second try with the user entries, so the password that
    // worked above is refused.
    EXPECT_FALSE(StdSecurityHandler::RecoverFileKeyR6(Mode::e_owner_only, Bytes("user"), values,
                                                      true, from_owner, same));

    Crypto::AES::DecryptContext context;
    Crypto::AES::ExpandDecryptKey(from_user.data(), context);
    std::uint8_t block[16];
    // Perms is one block encrypted without chaining, so a single block decryption with the file
    // key gives its plain bytes.
    Crypto::AES::DecryptBlocks(entry(e_Perms).data(), block, context);
    std::int32_t p;
    // Perms stores P with the low byte first, so copying the bytes gives the number directly on a
    // little-endian machine.
    std::memcpy(&p, block, 4);
    EXPECT_EQ(-4 & ~2048, p);
    // Bytes 4 to 7 extend P to 64 bits, byte 8 is the metadata flag and 9 to 11 are the fixed
    // letters. The last four bytes are random, so the comparison stops before them.
    EXPECT_EQ(0, std::memcmp(block + 4, "\xFF\xFF\xFF\xFFTadb", 8));
}

// Our own dictionaries open with our own code as qpdf's do.
TEST(StdSecurityHandlerFillEncryptDict, WrittenDictionariesOpenAgain) {
    for (std::int32_t kind : {1, 2, 3, 4}) {
        SCOPED_TRACE(kind);
        Written written(kind);
        const std::string secret = "a string of object 7 that is long enough to matter";
        FlexVector<std::uint8_t> encrypted = testing::Vector(secret);
        // Up to revision 4 the object number is mixed into the key, so the string must be
        // decrypted as object 7 again, and the stream below as object 9.
        written.handler.EncryptString(encrypted, 7, 0);
        EXPECT_NE(secret, testing::Text(encrypted));
        const std::string stream = testing::ThroughFilter(
            written.handler, std::vector<std::uint8_t>(secret.begin(), secret.end()), 9, true);

        struct Case {
            const char* password;
            bool opens;
            bool owner;
        };
        // The user password opens without owner access and the owner password with it. The empty
        // password must fail as well, since this document has a real user password.
        for (const Case& c : {Case{"user", true, false}, Case{"owner", true, true},
                              Case{"", false, false}, Case{"wrong", false, false}}) {
            SCOPED_TRACE(c.password);
            // Every attempt gets a new document with the original identifier, so nothing left by
            // an earlier attempt can help a later one.
            DocWithTrailer reader(written.FirstId());
            testing::OpenResult result = OpenWith(reader.Doc(), *written.dict, c.password);
            EXPECT_EQ(c.opens, result.opened);
            if (!c.opens) {
                continue;
            }
            EXPECT_EQ(c.owner, result.handler->GetPermission(SecurityHandler::e_owner));
            // Revision 2 has no bit of its own for high-quality printing.
            EXPECT_EQ(kind == 1, result.handler->GetPermission(SecurityHandler::e_print_high));
            EXPECT_TRUE(result.handler->GetPermission(SecurityHandler::e_print));
            // Decryption works in place, so each password gets its own copy and the encrypted
            // bytes stay as they were for the next round.
            FlexVector<std::uint8_t> decrypted = encrypted;
            result.handler->DecryptString(decrypted, 7, 0);
            EXPECT_EQ(secret, testing::Text(decrypted));
            EXPECT_EQ(secret,
                      testing::ThroughFilter(
                          *result.handler, std::vector<std::uint8_t>(stream.begin(), stream.end()),
                          9, false));
        }
    }
}

// The same values in a PDF file: qpdf opens it with either password, reports the revision and
// permissions, and decrypts the title.
TEST(StdSecurityHandlerFillEncryptDict, QpdfOpensWhatWeEncrypt) {
    struct Case {
        std::int32_t kind;
        const char* revision;
        const char* method;
    };
    const Case kCases[] = {
        {1, "R = 2", "RC4"}, {2, "R = 3", "RC4"}, {3, "R = 4", "AESv2"}, {4, "R = 6", "AESv3"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.revision);
        Written written(c.kind);
        // The numbers used for encryption, 5 for the title and 4 for the content, must be the ones
        // these objects get in the file, or qpdf would derive other keys.
        FlexVector<std::uint8_t> title = testing::Vector(std::string(testing::kTitle));
        written.handler.EncryptString(title, 5, 0);
        const std::string content = testing::ThroughFilter(
            written.handler,
            std::vector<std::uint8_t>(testing::kContent,
                                      testing::kContent + std::strlen(testing::kContent)),
            4, true);
        UnplacedObj title_string(new Str(title.GetData(), title.GetCount()));
        std::map<std::uint32_t, std::string> objects =
            testing::PageObjects(testing::PdfSyntax(*title_string), content);
        // The dictionary becomes object 6, to which the trailer text below refers. Its own strings
        // are written as they are, because a reader needs them before it has a key.
        objects[6] = testing::PdfSyntax(*written.dict->GetDirectObj(true));
        // The identifier is copied from the document the keys were made with; a new one would make
        // both passwords fail up to revision 4.
        const std::string ids = testing::PdfSyntax(*written.doc.Trailer().FindObj(Name(e_ID)));
        testing::ScratchFolder folder;
        const std::string path = folder.File("ours.pdf");
        testing::WriteFile(
            path, TestSupport::MakePdf(
                      objects, std::string(testing::kPageTrailer) + "/Encrypt 6 0 R /ID " + ids,
                      TestSupport::kBinaryPdfHeader));

        for (const char* password : {"user", "owner"}) {
            SCOPED_TRACE(password);
            const std::string report = testing::QpdfOutputText(
                std::string("--show-encryption --password=") + password + " " + path);
            EXPECT_NE(std::string::npos, report.find(c.revision)) << report;
            EXPECT_NE(std::string::npos, report.find("print low resolution: allowed")) << report;
            // P has the high-resolution bit cleared for every kind, but revision 2 does not know
            // that bit, so there the answer follows plain printing.
            EXPECT_NE(std::string::npos,
                      report.find(c.kind == 1 ? "print high resolution: allowed"
                                              : "print high resolution: not allowed"))
                << report;
            // Only kinds 3 and 4 write crypt filters, so the stream method is compared just for
            // them.
            if (c.kind >= 3) {
                EXPECT_NE(std::string::npos,
                          report.find(std::string("stream encryption method: ") + c.method))
                    << report;
            }
            EXPECT_EQ(0,
                      testing::RunQpdf(std::string("--check --password=") + password + " " + path));
            // Streams are left uncompressed so that the page content can be found as plain text in
            // the output.
            const std::string decrypted =
                testing::QpdfOutputText(std::string("--password=") + password +
                                        " --decrypt --compress-streams=n " + path + " -");
            EXPECT_NE(std::string::npos, decrypted.find(testing::kTitle));
            EXPECT_NE(std::string::npos, decrypted.find(testing::kContent));
        }
        // A wrong password has to fail, which shows that the successes above came from the
        // passwords and not from a file left unencrypted.
        EXPECT_NE(0, testing::RunQpdf("--check --password=wrong " + path));
    }
}

// A handler read from a file grants owner access only when an owner password passed its test:
// a dictionary whose every crypt filter asks for its password at another event than the open
// opens without a test, and then without owner access.
TEST(StdSecurityHandlerAuthorize, OwnerAccessComesOnlyFromAPasswordTest) {
    Written written(3);
    DocWithTrailer reader(written.FirstId());
    // First the normal case: with the event DocOpen the owner password is tested and gives owner
    // access. This must run before the dictionary is changed in place below.
    ASSERT_TRUE(OpenWith(reader.Doc(), *written.dict, "owner")
                    .handler->Authorize(SecurityHandler::e_owner));
    written.dict->FindObj(Name(e_CF))->FindObj(Name("StdCF"))->PutName("AuthEvent", "EFOpen");
    // Even the correct owner password gives no owner access here, because it is never put to the
    // test; the empty one opens the document just as well.
    for (const char* password : {"", "owner"}) {
        SCOPED_TRACE(password);
        testing::OpenResult result = OpenWith(reader.Doc(), *written.dict, password);
        EXPECT_TRUE(result.opened);
        EXPECT_FALSE(result.handler->Authorize(SecurityHandler::e_owner));
    }
}

TEST(StdSecurityHandlerFillEncryptDict, UnmodifiedHandlersWriteWhatTheyRead) {
    Written written(3);
    const std::vector<std::uint8_t> id = written.FirstId();
    DocWithTrailer reader(id);
    testing::OpenResult result = OpenWith(reader.Doc(), *written.dict, "owner");
    ASSERT_TRUE(result.opened);
    EXPECT_FALSE(result.handler->IsModified());
    // An unmodified handler returns the dictionary it was read from, the same pointer even though
    // that object belongs to another document, and leaves the trailer of the given document alone.
    EXPECT_EQ(written.dict, result.handler->FillEncryptDict(reader.Doc()));
    EXPECT_EQ(nullptr, reader.Trailer().FindObj(Name(e_Encrypt)));

    // A change of permissions writes a new dictionary, a new identifier and new keys.
    result.handler->SetPermission(SecurityHandler::e_print, false);
    // The modified flag set by the permission change is what makes this second call build a
    // dictionary instead of returning the old one.
    Obj* rewritten = result.handler->FillEncryptDict(reader.Doc());
    ASSERT_NE(written.dict, rewritten);
    const std::vector<std::uint8_t> new_id =
        testing::BytesOfString(*reader.Trailer().FindObj(Name(e_ID))->GetAt(0));
    EXPECT_NE(id, new_id);
    EXPECT_NE(testing::BytesOfString(*written.dict->FindObj(Name(e_U))),
              testing::BytesOfString(*rewritten->FindObj(Name(e_U))));
    // The handler holds only the password it was opened with, now both passwords.
    DocWithTrailer again(new_id);
    // The new identifier has to be used from here on. Printing stays refused although the owner
    // password was given: the query reads the bits of P and is not overruled by owner access.
    testing::OpenResult reopened = OpenWith(again.Doc(), *rewritten, "owner");
    EXPECT_TRUE(reopened.opened);
    EXPECT_FALSE(reopened.handler->GetPermission(SecurityHandler::e_print));
    // The old user password is lost: only "owner" was known when the dictionary was rewritten, so
    // it replaced "user" as well.
    EXPECT_FALSE(OpenWith(again.Doc(), *rewritten, "user").opened);
}

TEST(StdSecurityHandlerFillEncryptDict, EmptyOwnerPasswordUsesTheUserPassword) {
    DocWithTrailer doc;
    // Only a user password is set, so O is computed from it too, and "user" then passes the owner
    // test when the document is opened.
    StdSecurityHandler handler(2);
    handler.ChangeUserPassword(reinterpret_cast<const std::uint8_t*>("user"), 4);
    handler.SetModified(true);
    Obj* dict = handler.FillEncryptDict(doc.Doc());
    DocWithTrailer reader(testing::BytesOfString(*doc.Trailer().FindObj(Name(e_ID))->GetAt(0)));
    testing::OpenResult result = OpenWith(reader.Doc(), *dict, "user");
    ASSERT_TRUE(result.opened);
    // A document protected by a user password alone therefore gives owner access to whoever knows
    // that password.
    EXPECT_TRUE(result.handler->GetPermission(SecurityHandler::e_owner));
    EXPECT_FALSE(result.handler->HasOwnerPassword());
}

TEST(StdSecurityHandlerFillEncryptDict, UnencryptedMetadataIsWritten) {
    DocWithTrailer doc;
    DocWithTrailer source;
    // A handler that read /EncryptMetadata false writes it again.
    Written written(3);
    written.dict->PutBoolForKeyId(e_EncryptMetadata, false);
    DefaultSecurityHandler handler(testing::NumbersOf(*written.dict), "Standard");
    handler.Initialize(source.Doc(), *written.dict, nullptr);
    EXPECT_FALSE(handler.EncryptsMetadata());
    // Without the flag, FillEncryptDict would return the dictionary just read, and the check below
    // would only see the value that this test put there.
    handler.SetModified(true);
    Obj* dict = handler.FillEncryptDict(doc.Doc());
    ASSERT_NE(nullptr, dict->FindObj(Name(e_EncryptMetadata)));
    EXPECT_FALSE(dict->FindObj(Name(e_EncryptMetadata))->GetBool());
}

TEST(StdSecurityHandlerClone, CopiesStateAndCryptHandlers) {
    Written written(4);
    // The flag is cleared first so that the true found on the clone must come from Clone itself
    // and can't have been copied.
    written.handler.SetModified(false);
    std::unique_ptr<SecurityHandler> clone = written.handler.Clone();
    EXPECT_TRUE(clone->IsModified());
    auto& copy = static_cast<StdSecurityHandler&>(*clone);
    EXPECT_EQ(written.handler.GetPermissionFlags(), copy.GetPermissionFlags());
    EXPECT_TRUE(copy.IsAESHandler());
    EXPECT_EQ("user", copy.GetUserPassword());

    const std::string secret = "cloned handlers encrypt alike";
    FlexVector<std::uint8_t> bytes = testing::Vector(secret);
    // One handler encrypts and the other decrypts, which works only if both hold the same file
    // key; a round trip through the clone alone would not show that.
    copy.EncryptString(bytes, 3, 0);
    written.handler.DecryptString(bytes, 3, 0);
    EXPECT_EQ(secret, testing::Text(bytes));

    // The clone's crypt handlers answer to the clone, which lives on without the original.
    std::unique_ptr<SecurityHandler> second = copy.Clone();
    // From here on copy refers to a destroyed object and must not be used. The second clone was
    // made from it, so it would fail now if it had kept a pointer to its source.
    clone.reset();
    FlexVector<std::uint8_t> more = testing::Vector(secret);
    second->EncryptString(more, 3, 0);
    written.handler.DecryptString(more, 3, 0);
    EXPECT_EQ(secret, testing::Text(more));
}

TEST(StdSecurityHandlerClone, DefaultHandlerClonesIntoAPlainStandardHandler) {
    // These numbers describe revision 6 with a key of 256 bits, the settings of kind 4, but
    // without any dictionary behind them.
    SecHdlrNumbers numbers;
    numbers.m_r = 6;
    numbers.m_v = 5;
    numbers.m_length = 256;
    DefaultSecurityHandler handler(numbers, "Standard");
    handler.SetPasswordText(UString(StringRef("secret")));
    // The request succeeds because a password was stored beforehand; the handler answers from it
    // without asking anyone.
    EXPECT_TRUE(handler.RequestCredentials(SecurityHandler::e_doc_open));
    std::unique_ptr<SecurityHandler> clone = handler.Clone();
    EXPECT_EQ(nullptr, dynamic_cast<DefaultSecurityHandler*>(clone.get()));
    EXPECT_NE(nullptr, dynamic_cast<StdSecurityHandler*>(clone.get()));
    // The clone is of the base type and can't answer a request for a password, even though its
    // source could.
    EXPECT_FALSE(clone->RequestCredentials(SecurityHandler::e_doc_open));

    DefaultSecurityHandler empty(numbers, "Standard");
    // An empty text counts as no password at all, so the request that follows is turned down.
    empty.SetPasswordText(UString());
    EXPECT_FALSE(empty.HasUserPassword());
    EXPECT_FALSE(empty.RequestCredentials(SecurityHandler::e_doc_open));
    DefaultSecurityHandler bytes(numbers, "Standard");
    // The bytes are taken without conversion: 0xFF followed by three letters, four in all, would
    // not be valid UTF-8.
    bytes.SetPasswordBytes(reinterpret_cast<const std::uint8_t*>("\xFFraw"), 4);
    EXPECT_EQ("\xFFraw", bytes.GetMasterPassword());
    EXPECT_TRUE(bytes.RequestCredentials(SecurityHandler::e_doc_open));
}

}  // namespace
}  // namespace SDF
}  // namespace qel
