// Signing saves with the standard signature handler and the library's own services (the field
// of the signature, its seed values and lock): the saved files verify with "openssl cms
// -verify" over their two byte ranges and with pdfsig, and pass qpdf and pdfinfo; in full, onto
// a new path, and incrementally onto the document's own file, with and without junk before the
// header.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "Filters/MappedFile.h"
#include "PDF/DocumentServices.h"
#include "PDF/Forms/DigitalSignatureField.h"
#include "PDF/Forms/Field.h"
#include "SDF/Dict.h"
#include "SDF/DocumentServices.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "SDF/SDFDocSave.h"
#include "SDF/SDFLinarDoc.h"
#include "SDF/SaveFlags.h"
#include "SDF/SignatureManager.h"
#include "SDF/StdSignatureHandler.h"
#include "SDF/Str.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Support/FileBytes.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/SigningCredentials.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

namespace fs = std::filesystem;

using TestSupport::SigningCredentials;

constexpr const char* kHeader = "%PDF-1.7";

using TestSupport::ReadFile;
using TestSupport::WriteFile;

UString U(const std::string& text) {
    return UString(text.c_str(), static_cast<std::int32_t>(text.size()), e_utf8_text);
}

// A wrong exit status is recorded as a non-fatal failure, with the command and its output, and the
// output is still returned so that callers can search it.
std::string RunChecker(const std::string& command, int expected_status = 0) {
    std::string output;
    EXPECT_EQ(expected_status, Testing::RunCommand(command, output)) << command << "\n" << output;
    return output;
}

// Reads two digits at a time, so "4F20" gives the bytes 4F and 20; a single digit left at the end
// is dropped. std::stoi throws if a pair does not start with a hex digit.
std::string FromHex(const std::string& digits) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

// A document with a signature field "Signature1" (object 4, its signature dictionary object 5,
// seed values object 8, lock object 9) and the text fields "a", "b.c" and "b.d".
std::string SignableFile(const std::string& seed_values) {
    // The tests count on these values. /SigFlags starts at 1, so a 3 after the save shows that the
    // save set the second bit. The /V 0.50 of object 10 ends in a zero that can get lost when a
    // number is formatted anew. The signature's /Contents is empty and there is no /ByteRange, so
    // one found later was written by a signing save.
    std::map<std::uint32_t, std::string> objects = {
        {1,
         "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R 6 0 R 7 0 R] "
         "/SigFlags 1 >> >>"},
        {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
        {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [4 0 R] >>"},
        {4,
         "<< /FT /Sig /T (Signature1) /Type /Annot /Subtype /Widget /Rect [0 0 0 0] /F 132 "
         "/P 3 0 R /V 5 0 R /SV 8 0 R /Lock 9 0 R >>"},
        {5,
         "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached "
         "/Contents <> /M (D:20260101000000Z) >>"},
        {6, "<< /FT /Tx /T (a) /V (x) >>"},
        {7, "<< /T (b) /Kids [10 0 R 11 0 R] >>"},
        {8, seed_values},
        {9, "<< /Type /SigFieldLock /Action /Include /Fields [(a) (b.c)] >>"},
        {10, "<< /FT /Tx /T (c) /Parent 7 0 R /V 0.50 >>"},
        {11, "<< /FT /Tx /T (d) /Parent 7 0 R >>"},
    };
    return TestSupport::MakePdf(objects, "/Root 1 0 R");
}

// Gives each test a temporary folder of its own and one open document, m_doc, which Prepare
// replaces. A test calls Prepare, may change the document, then saves: the signing happens in the
// save, not in Prepare.
class SigningSaveTest : public ::testing::Test {
protected:
    SigningSaveTest() {
        InstallDocumentServices();
        // mkdtemp writes the unique name over the six X characters in place, so it needs the
        // string's own writable buffer.
        std::string pattern = (fs::temp_directory_path() / "signing-pdf-XXXXXX").string();
        if (mkdtemp(&pattern[0]) != nullptr) {
            m_folder = pattern;
        }
    }
    ~SigningSaveTest() override {
        // The document goes first, while the services are still installed and before the folder
        // with its mapped file is removed.
        m_doc.Reset();
        SDF::ClearDocumentServices();
        // With an error_code, remove_all reports a failure there instead of throwing, which would
        // end the program inside a destructor.
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    // Writes the file (rewritten by the full save as the program saves, unless it is to keep
    // the text of its numbers; with `junk` before its header) and opens it from its path, with
    // the signature pending.
    fs::path Prepare(const std::string& name, const std::string& junk,
                     const std::string& seed_values = "<< >>", bool rewrite = true,
                     bool linearizable = false) {
        const fs::path path = m_folder / name;
        const std::string source = SignableFile(seed_values);
        WriteFile(path, source);
        // Without the rewrite the hand-written source stays on disk as it is, so a number such as
        // 0.50 keeps its spelling.
        if (rewrite) {
            // Opened from memory and not from the path, because the save below writes over that
            // path.
            RefCountedPtr<SDF::SDFDoc> written =
                SDF::SDFDoc::SDFDocFromBuffer(reinterpret_cast<const std::uint8_t*>(source.data()),
                                              static_cast<std::uint32_t>(source.size()), false);
            SDF::SaveToPath(*written, U(path.string()), SDF::SaveFlags::e_prune_unused, nullptr,
                            kHeader);
        }
        // The junk goes in front of a finished file, so the offsets stored in it still count from
        // the header: with ten bytes of junk, each is ten less than the real place in the file.
        // ReadFile has returned all the bytes before WriteFile replaces them.
        WriteFile(path, junk + ReadFile(path));
        auto input =
            std::make_unique<Filters::MappedFile>(U(path.string()), Filters::StdFile::e_read_mode);
        // The linearized tests ask for SDFLinarDoc. Only one branch runs, so the input is moved
        // once.
        m_doc =
            RefCountedPtr<SDF::SDFDoc>(linearizable ? new SDF::SDFLinarDoc(std::move(input), false)
                                                    : new SDF::SDFDoc(std::move(input), false));
        // The document was built from an open file object, so it is told its path separately; the
        // incremental saves go back onto this same path.
        m_doc->SetFilePath(U(path.string()));
        const SigningCredentials& credentials = SigningCredentials::Get();
        SDF::SignatureManager& manager = SDF::GetSignatureManager(*m_doc);
        const std::size_t id =
            manager.AddSignatureHandler(std::make_unique<SDF::StdSignatureHandler>(
                credentials.SignerKey(), credentials.SignerCertificate(), credentials.Chain()));
        // Objects 5 and 9, the signature dictionary and the lock, are looked up by the numbers of
        // the source. The rewrite above has to keep those numbers, as the tests also reach fields
        // 4, 6, 10 and 11 by number.
        manager.SetPendingSignature(id, m_doc->GetEntryOrNull(5), m_doc->GetEntryOrNull(9));
        return path;
    }

    // Checks the signed file with openssl, pdfsig, qpdf and pdfinfo; gives the DER of the
    // signature.
    std::string ExpectValidSignature(const fs::path& path) {
        const std::string bytes = ReadFile(path);
        // The search runs from the end, so it finds the last /ByteRange in the file. It expects
        // exactly this spacing.
        const std::size_t at = bytes.rfind("/ByteRange [");
        if (at == std::string::npos) {
            ADD_FAILURE() << path << " holds no /ByteRange";
            return std::string();
        }
        // The first number starts at 1, so a failed parse cannot pass for the 0 that is expected.
        unsigned long long zero = 1, a = 0, b = 0, c = 0;
        EXPECT_EQ(4, std::sscanf(bytes.c_str() + at, "/ByteRange [%llu %llu %llu %llu]", &zero, &a,
                                 &b, &c));
        EXPECT_EQ(0u, zero);
        // The second range must run to the last byte of the file. The size includes any junk
        // before the header, so the ranges count from the first byte of the file and not from
        // "%PDF".
        EXPECT_EQ(bytes.size(), b + c);
        // This has to come before the indexing below, which would otherwise read outside the
        // string.
        if (a >= b || b > bytes.size()) {
            ADD_FAILURE() << "the byte ranges do not lie in the file";
            return std::string();
        }
        // The gap between the ranges holds the hex string with its angle brackets. With a = 100
        // and b = 110, "<" is at 100, ">" at 109, and the 8 digits from 101 on decode to 4 bytes.
        EXPECT_EQ('<', bytes[a]);
        EXPECT_EQ('>', bytes[b - 1]);
        const fs::path der = m_folder / "signature.der";
        const fs::path content = m_folder / "content.bin";
        WriteFile(der, FromHex(bytes.substr(a + 1, b - a - 2)));
        // The signed content is the file without the gap, the two ranges joined.
        WriteFile(content, bytes.substr(0, a) + bytes.substr(b));
        const SigningCredentials& credentials = SigningCredentials::Get();
        // -binary keeps openssl from changing line ends in the content, which would alter the
        // digest; -purpose any accepts the signer's certificate whatever use it is issued for.
        const std::string verified =
            RunChecker("openssl cms -verify -binary -inform DER -in " + der.string() +
                       " -content " + content.string() + " -CAfile " +
                       credentials.CaCertificatePath() + " -purpose any -out /dev/null");
        EXPECT_NE(std::string::npos, verified.find("Verification successful")) << verified;
        const std::string pdfsig = RunChecker("pdfsig " + path.string());
        EXPECT_NE(std::string::npos, pdfsig.find("Signature Validation: Signature is Valid."))
            << pdfsig;
        RunChecker("qpdf --check " + path.string());
        RunChecker("pdfinfo " + path.string());
        // The result is the path of the DER file, not its bytes. The next call in the same test
        // writes over that file.
        return der.string();
    }

    // Reads only the /Ff of the object itself, not one inherited from a parent, and gives 0 when
    // there is none. The object must exist, since the entry is used without a null check.
    std::int32_t FieldFlags(std::uint32_t n) {
        const SDF::Obj* ff = m_doc->GetEntryOrNull(n)->FindObj(SDF::Name("Ff"));
        return ff != nullptr ? static_cast<std::int32_t>(ff->GetNumber()) : 0;
    }

    fs::path m_folder;
    RefCountedPtr<SDF::SDFDoc> m_doc;
};

TEST_F(SigningSaveTest, SignedSavesVerify) {
    const struct {
        const char* name;
        std::string junk;
        bool incremental;
    } cases[] = {
        {"full", "", false}, {"incremental", "", true}, {"incremental-junk", "0123456789", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = Prepare(std::string(c.name) + ".pdf", c.junk);
        const std::string before = ReadFile(path);
        // An incremental save appends to the file the document was opened from; the full save
        // writes a second file.
        const fs::path target = c.incremental ? path : m_folder / "full-out.pdf";
        SDF::SaveToPath(*m_doc, U(target.string()),
                        c.incremental ? SDF::SaveFlags::e_incremental : 0, nullptr, kHeader);
        ExpectValidSignature(target);
        if (c.incremental) {
            // The old file, junk included, must be an exact prefix of the new one: an incremental
            // save may only append.
            EXPECT_EQ(0, ReadFile(path).compare(0, before.size(), before));
        }
        // The lock made "a" and "b.c" read-only, nothing else; the form is marked signed.
        EXPECT_EQ(1, FieldFlags(6) & 1);
        EXPECT_EQ(1, FieldFlags(10) & 1);
        EXPECT_EQ(0, FieldFlags(11) & 1);
        EXPECT_EQ(0, FieldFlags(4) & 1);
        // 3 is bit 1, signatures exist, which the source already had, plus bit 2, append only.
        EXPECT_EQ(3.0, m_doc->GetRoot()
                           ->FindObj(SDF::Name("AcroForm"))
                           ->FindObj(SDF::Name("SigFlags"))
                           ->GetNumber());
        // Once signed, nothing is pending, so a later save of the same document does not sign
        // again.
        EXPECT_FALSE(SDF::GetSignatureManager(*m_doc).IsPending());
        EXPECT_TRUE(IMPL_QEL_PDFDocHasCryptographicSignatures(*m_doc));
    }
}

// A linearized save signs too: with cross-reference streams (the signature dictionary kept out
// of the object streams) and with classic tables, to a path and into memory, and with a prime
// (whose objects are measured before they are written); the file is both signed and linearized.
TEST_F(SigningSaveTest, LinearizedSavesAreSigned) {
    constexpr std::uint32_t kStreams = SDF::SaveFlags::e_linear_layout;
    constexpr std::uint32_t kTables = kStreams | SDF::SaveFlags::e_pdf14_syntax;
    const struct {
        const char* name;
        std::uint32_t flags;
        bool memory;
        bool prime;
    } cases[] = {{"streams", kStreams, false, false},       {"tables", kTables, false, false},
                 {"streams-memory", kStreams, true, false}, {"tables-memory", kTables, true, false},
                 {"streams-prime", kStreams, false, true},  {"tables-prime", kTables, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare(std::string(c.name) + ".pdf", "", "<< >>", true, true);
        // The prime is an empty stream put into the catalog before the save; the check below
        // expects /__qelPrSize in the file in just these cases.
        if (c.prime) {
            m_doc->GetRoot()->Put(SDF::Name("__qelPrime"), m_doc->CreateIndirectStream(nullptr, 0));
        }
        const fs::path target = m_folder / (std::string(c.name) + "-out.pdf");
        if (c.memory) {
            const std::uint8_t* bytes = nullptr;
            std::size_t size = 0;
            m_doc->SaveToMemory(bytes, size, c.flags, nullptr, kHeader);
            // The bytes are copied to a file at once, while the document that produced them is
            // still alive; the test does not free them.
            WriteFile(target, std::string(reinterpret_cast<const char*>(bytes), size));
        } else {
            m_doc->Save(U(target.string()), c.flags, nullptr, kHeader);
        }
        ExpectValidSignature(target);
        RunChecker("qpdf --check-linearization " + target.string());
        EXPECT_EQ(c.prime, ReadFile(target).find("/__qelPrSize") != std::string::npos);
        // Field "a" is the second entry of /Fields. It is reached through the form and not as
        // object 6, so the check does not depend on the object numbers after a linearized save.
        EXPECT_EQ(1, FieldFlags(m_doc->GetRoot()
                                    ->FindObj(SDF::Name("AcroForm"))
                                    ->FindObj(SDF::Name("Fields"))
                                    ->GetAt(1)
                                    ->GetObjNum()) &
                         1);
        EXPECT_FALSE(SDF::GetSignatureManager(*m_doc).IsPending());
        EXPECT_TRUE(IMPL_QEL_PDFDocHasCryptographicSignatures(*m_doc));
        m_doc.Reset();
    }
}

// A pending signature that nothing in the document reaches would be dropped by the
// linearization: the save is refused, nothing is written and the signature stays pending.
TEST_F(SigningSaveTest, LinearizedSaveRefusesAnUnreachableSignature) {
    Prepare("unreached.pdf", "", "<< >>", true, true);
    SDF::SignatureManager& manager = SDF::GetSignatureManager(*m_doc);
    // The dictionary becomes an indirect object with a number of its own, but no entry in the
    // document refers to it.
    SDF::Indirect* const orphan = m_doc->AddObj(new SDF::Dict());
    orphan->PutName("Type", "Sig");
    // This replaces the signature that Prepare made pending, which field 4 does reach through its
    // /V.
    manager.SetPendingSignature(1, orphan, nullptr);
    const fs::path target = m_folder / "unreached-out.pdf";
    try {
        m_doc->Save(U(target.string()), SDF::SaveFlags::e_linear_layout, nullptr, kHeader);
        FAIL() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_NE(std::string::npos,
                  std::string(e.GetMessage()).find("the file would not be signed"))
            << e.GetMessage();
    }
    // Nothing wrote to this name before, so a file here would be a remnant of the refused save.
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(manager.IsPending());
}

TEST_F(SigningSaveTest, AValueChangeOfTheSignedFieldCancelsItsSignature) {
    SDF::Dict other_dict;
    other_dict.PutName("Type", "Annot");
    SDF::Dict signature_dict;
    signature_dict.PutName("Type", "Sig");
    const SDF::Str text(U("y"));
    // The rule the rows spell out: the signature is cancelled when the signed field, object 4,
    // loses its value or gets one that is not a signature dictionary. A dictionary with /Type /Sig
    // keeps it pending, and so does a change to another field.
    const struct {
        const char* name;
        std::uint32_t field;
        const SDF::Obj* value;
        bool cancels;
    } cases[] = {{"cleared", 4, nullptr, true},
                 {"a dictionary that is no signature", 4, &other_dict, true},
                 {"another signature dictionary", 4, &signature_dict, false},
                 {"another field", 6, &text, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = Prepare(std::string("cancel.pdf"), "");
        Field(m_doc->GetEntryOrNull(c.field)).SetValue(c.value, false);
        EXPECT_EQ(!c.cancels, SDF::GetSignatureManager(*m_doc).IsPending());
        if (c.cancels) {
            // After the cancelling the save must still succeed, as a plain unsigned one.
            const fs::path target = m_folder / "unsigned.pdf";
            SDF::SaveToPath(*m_doc, U(target.string()), 0, nullptr, kHeader);
            EXPECT_EQ(std::string::npos, ReadFile(target).find("/ByteRange"));
            RunChecker("qpdf --check " + target.string());
        }
        // Each turn writes the same cancel.pdf, so the document that has it mapped is released
        // first.
        m_doc.Reset();
    }
}

// A field whose widget is a kid without /T: clearing the value through the kid cancels a
// pending signature that the kid's own stale /V holds, or that of the field the walk reaches.
TEST(SignatureThroughAKidWidget, ClearingTheValueCancelsThePendingSignature) {
    // There is no fixture here, so the test installs the services itself and clears them at its
    // end, when the document of each turn is already gone.
    InstallDocumentServices();
    const struct {
        const char* name;
        // Object 5 is the /V of the kid, object 7, and object 6 the /V of its parent field, object
        // 4; each is made the pending one in turn.
        std::uint32_t pending;
    } cases[] = {{"the kid's own value", 5}, {"the field's value", 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RefCountedPtr<SDF::SDFDoc> doc = TestSupport::OpenDoc(TestSupport::MakePdf(
            {{1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] >> >>"},
             {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
             {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [7 0 R] >>"},
             {4, "<< /FT /Sig /T (Signature1) /Kids [7 0 R] /V 6 0 R >>"},
             {5, "<< /Type /Sig /Filter /Adobe.PPKLite /Contents <> >>"},
             {6, "<< /Type /Sig /Filter /Adobe.PPKLite /Contents <> >>"},
             {7,
              "<< /Type /Annot /Subtype /Widget /Parent 4 0 R /Rect [0 0 0 0] /P 3 0 R "
              "/V 5 0 R >>"}},
            "/Root 1 0 R"));
        SDF::SignatureManager& manager = SDF::GetSignatureManager(*doc);
        manager.SetPendingSignature(1, doc->GetEntryOrNull(c.pending), nullptr);
        Field kid(doc->GetEntryOrNull(7));
        // The kid has no /FT of its own, so the signature type can only come from its parent.
        ASSERT_EQ(Field::e_signature, kid.GetType());
        kid.SetValue(nullptr, false);
        EXPECT_FALSE(manager.IsPending());
        // Both values must go, whichever was pending. If only the kid's were erased, the field
        // would still have its signature through object 4.
        EXPECT_EQ(nullptr, doc->GetEntryOrNull(7)->FindObj(SDF::Name("V")));
        EXPECT_EQ(nullptr, doc->GetEntryOrNull(4)->FindObj(SDF::Name("V")));
    }
    SDF::ClearDocumentServices();
}

// A later incremental save of the signed file keeps the signature valid and writes the numbers
// it changes with the text they were read with.
TEST_F(SigningSaveTest, UpdateOfASignedFileKeepsNumberTexts) {
    // The rewrite is turned off, so the file on disk still spells the number 0.50.
    const fs::path path = Prepare("update.pdf", "", "<< >>", false);
    SDF::SaveToPath(*m_doc, U(path.string()), SDF::SaveFlags::e_incremental, nullptr, kHeader);
    // Changing another entry of object 10 makes the second save write the whole object again, its
    // untouched /V included.
    m_doc->GetEntryOrNull(10)->PutString("TU", "changed");
    SDF::SaveToPath(*m_doc, U(path.string()), SDF::SaveFlags::e_incremental, nullptr, kHeader);
    const std::string bytes = ReadFile(path);
    // The last copy of object 10 is the one from the second save. Searching from there matters,
    // because earlier copies in the file hold the same /V text.
    const std::size_t update = bytes.rfind("10 0 obj");
    ASSERT_NE(std::string::npos, update);
    EXPECT_NE(std::string::npos, bytes.find("/V 0.50", update));
    // ExpectValidSignature does not fit here: the signed ranges end where the first save ended, so
    // they no longer reach the end of the file.
    const std::string pdfsig = RunChecker("pdfsig " + path.string());
    EXPECT_NE(std::string::npos, pdfsig.find("Signature Validation: Signature is Valid."))
        << pdfsig;
}

TEST_F(SigningSaveTest, SeedValuesChooseDigestAndSubFilter) {
    // In the first row MD5 is passed over and SHA384 taken, the first supported digest in the
    // list. The absent column shows that each seed value changes only its own part: a digest
    // choice does not bring in the CAdES attribute, and the CAdES subfilter does not change the
    // digest to SHA384.
    const struct {
        const char* seed_values;
        const char* expected;
        const char* absent;
    } cases[] = {
        {"<< /DigestMethod [/MD5 /SHA384 /SHA1] >>", ":sha384",
         ":id-smime-aa-signingCertificateV2"},
        {"<< /SubFilter [/ETSI.CAdES.detached] >>", ":id-smime-aa-signingCertificateV2", ":sha384"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed_values);
        const fs::path path = Prepare("seed" + std::to_string(n++) + ".pdf", "", c.seed_values);
        SDF::SaveToPath(*m_doc, U(path.string()), SDF::SaveFlags::e_incremental, nullptr, kHeader);
        const std::string der = ExpectValidSignature(path);
        const std::string parsed = RunChecker("openssl asn1parse -inform DER -in " + der);
        // The line end is part of the search, so ":sha384" matches only the digest's own name and
        // not a longer one such as ":sha384WithRSAEncryption".
        EXPECT_NE(std::string::npos, parsed.find(std::string(c.expected) + "\n")) << parsed;
        EXPECT_EQ(std::string::npos, parsed.find(std::string(c.absent) + "\n"));
    }
}

TEST_F(SigningSaveTest, UnsupportedRequiredDigestLeavesTheFile) {
    // /Ff 64 is the seed value flag that makes /DigestMethod a requirement. MD5 is the sole entry,
    // so there is no other digest to fall back on as in the test above.
    const fs::path path = Prepare("md5.pdf", "", "<< /DigestMethod [/MD5] /Ff 64 >>");
    const std::string before = ReadFile(path);
    // If the save does not throw, the message stays empty and the search below fails, so no
    // separate check for the exception is needed.
    std::string message;
    try {
        SDF::SaveToPath(*m_doc, U(path.string()), SDF::SaveFlags::e_incremental, nullptr, kHeader);
    } catch (const Common::Exception& e) {
        message = e.GetMessage();
    }
    EXPECT_NE(std::string::npos,
              message.find("Required DigestMethod constraint for signing is not supported."))
        << message;
    // The save goes onto the document's own file, so the refusal must come before the first byte
    // is appended. The signature stays pending, as after the refused linearized save.
    EXPECT_EQ(before, ReadFile(path));
    EXPECT_TRUE(SDF::GetSignatureManager(*m_doc).IsPending());
}

}  // namespace
}  // namespace PDF
}  // namespace qel
