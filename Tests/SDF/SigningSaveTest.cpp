// The signing steps of a save with a handler of the test's own: the form preparation, the
// signature dictionary written with reserved room, the byte ranges and the signature patched
// in place, the failures that leave the target as it was; and the custom-signature saves over
// a file prepared with a dummy handler.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "DocTestSupport.h"
#include "DocumentServicesTestSupport.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/MemoryFilter.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/SDFDocSave.h"
#include "SDF/SDFLinarDoc.h"
#include "SDF/SignatureManager.h"
#include "SDF/StdSignatureHandler.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Support/FileBytes.h"
#include "Tests/Support/SigningCredentials.h"

namespace qel {
namespace SDF {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHeader = "%PDF-1.7";

using TestSupport::ReadFile;
using TestSupport::WriteFile;

UString U(const std::string& text) {
    return UString(text.c_str(), static_cast<std::int32_t>(text.size()), e_utf8_text);
}

std::string Hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

// Answers the trial with one text and the real signature with another; records what it signs.
class FixedSignatureHandler : public SignatureHandler {
public:
    FixedSignatureHandler(std::string trial, std::string signature, bool resets = true)
        : m_trial(std::move(trial)), m_signature(std::move(signature)), m_resets(resets) {}

    void AppendData(const std::uint8_t* data, std::size_t size) override {
        m_signed.append(reinterpret_cast<const char*>(data), size);
    }
    bool Reset() override {
        m_signed.clear();
        return m_resets;
    }
    std::vector<std::uint8_t> ProduceSignature() override {
        const std::string& text = m_produced++ == 0 ? m_trial : m_signature;
        m_last_signed = m_signed;
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }

    std::string m_trial;
    std::string m_signature;
    bool m_resets;
    int m_produced = 0;
    std::string m_signed;
    std::string m_last_signed;
};

struct SignedLayout {
    std::uint64_t a = 0, b = 0, c = 0;
};

// The numbers of the patched /ByteRange, which must be [0 a b c].
SignedLayout ReadByteRange(const std::string& bytes) {
    const std::size_t at = bytes.find("/ByteRange [");
    EXPECT_NE(std::string::npos, at);
    SignedLayout layout;
    unsigned long long zero = 1, a = 0, b = 0, c = 0;
    EXPECT_EQ(
        4, std::sscanf(bytes.c_str() + at, "/ByteRange [%llu %llu %llu %llu]", &zero, &a, &b, &c));
    EXPECT_EQ(0u, zero);
    layout.a = a;
    layout.b = b;
    layout.c = c;
    return layout;
}

// A one-page document whose form holds a signature field (object 4) with the signature
// dictionary object 5.
class SigningSaveTest : public ::testing::Test {
protected:
    SigningSaveTest() {
        std::string pattern = (fs::temp_directory_path() / "signing-save-XXXXXX").string();
        if (mkdtemp(&pattern[0]) != nullptr) {
            m_folder = pattern;
        }
        DocImpl& doc = m_pdf.Impl();
        Indirect* catalog = doc.AddObj(new Dict());
        Indirect* pages = doc.AddObj(new Dict());
        Indirect* page = doc.AddObj(new Dict());
        m_field = doc.AddObj(new Dict());
        m_signature = doc.AddObj(new Dict());
        catalog->PutName("Type", "Catalog");
        catalog->Put(Name("Pages"), pages);
        m_form = catalog->PutDict("AcroForm");
        m_form->PutArray("Fields")->PushBack(m_field);
        m_form->PutNumber("SigFlags", 1);
        pages->PutName("Type", "Pages");
        pages->PutArray("Kids")->PushBack(page);
        pages->PutNumber("Count", 1);
        page->PutName("Type", "Page");
        page->Put(Name("Parent"), pages);
        page->PutRect("MediaBox", 0, 0, 612, 792);
        page->PutArray("Annots")->PushBack(m_field);
        m_field->PutName("FT", "Sig");
        m_field->PutString("T", "Signature1");
        m_field->PutName("Type", "Annot");
        m_field->PutName("Subtype", "Widget");
        m_field->PutRect("Rect", 0, 0, 0, 0);
        m_field->Put(Name("P"), page);
        m_field->Put(Name("V"), m_signature);
        m_signature->PutName("Type", "Sig");
        m_signature->PutName("Filter", "Adobe.PPKLite");
        m_signature->PutName("SubFilter", "adbe.pkcs7.detached");
        m_pdf.Trailer().Put(Name("Root"), catalog);
    }
    ~SigningSaveTest() override {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    SignatureManager& Manager() { return GetSignatureManager(m_pdf.Doc()); }

    // Registers the handler and makes the signature pending with it.
    FixedSignatureHandler& Pending(std::unique_ptr<FixedSignatureHandler> handler) {
        FixedSignatureHandler& kept = *handler;
        const std::size_t id = Manager().AddSignatureHandler(std::move(handler));
        Manager().SetPendingSignature(id, m_signature, nullptr);
        return kept;
    }

    std::string SaveToMemory(std::uint32_t flags = 0) {
        const std::uint8_t* bytes = nullptr;
        std::size_t size = 0;
        SaveToBuffer(m_pdf.Doc(), bytes, size, flags, nullptr, kHeader);
        return std::string(reinterpret_cast<const char*>(bytes), size);
    }

    // A path save onto a file that holds "old"; gives the failure's message.
    std::string FailingPathSave(std::uint32_t flags, const fs::path& target) {
        WriteFile(target, "old");
        try {
            SaveToPath(m_pdf.Doc(), U(target.string()), flags, nullptr, kHeader);
        } catch (const Common::Exception& e) {
            return e.GetMessage();
        }
        return std::string();
    }

    testing::TestPDF m_pdf;
    fs::path m_folder;
    Dict* m_form;
    Indirect* m_field;
    Indirect* m_signature;
};

TEST_F(SigningSaveTest, SignatureIsReservedThenPatchedInPlace) {
    FixedSignatureHandler& handler =
        Pending(std::make_unique<FixedSignatureHandler>("trial", "the signature"));
    const std::string bytes = SaveToMemory();
    const SignedLayout layout = ReadByteRange(bytes);
    EXPECT_EQ(bytes.size(), layout.b + layout.c);
    // Room for the trial signature and 64 bytes: the /Contents text keeps that length.
    const std::string contents = bytes.substr(layout.a, layout.b - layout.a);
    ASSERT_EQ(2 * (5 + 64) + 2, contents.size());
    const std::string digits = Hex("the signature");
    EXPECT_EQ("<" + digits + std::string(2 * (5 + 64) - digits.size(), '0') + ">", contents);
    // The handler signed exactly the two pieces.
    EXPECT_EQ(bytes.substr(0, layout.a) + bytes.substr(layout.b), handler.m_last_signed);
    EXPECT_NE(std::string::npos, bytes.find("/SigFlags 3"));
    EXPECT_FALSE(Manager().IsPending());

    const fs::path file = m_folder / "signed.pdf";
    WriteFile(file, bytes);
    std::string check;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + file.string(), check)) << check;
    // The document reads the patched dictionary.
    EXPECT_EQ(4u, m_signature->FindObj(Name("ByteRange"))->Size());
}

// A dictionary that already has /ByteRange [0 0 0 0] gets the placeholders after them; the
// patch still reads as four numbers, padded with spaces.
TEST_F(SigningSaveTest, ExistingByteRangeIsPaddedWithSpaces) {
    Array* old = m_signature->PutArray("ByteRange");
    for (int i = 0; i < 4; ++i) {
        old->PushBackNumber(0);
    }
    Pending(std::make_unique<FixedSignatureHandler>("trial", "sig"));
    const std::string bytes = SaveToMemory();
    const SignedLayout layout = ReadByteRange(bytes);
    const std::string reserved = "[0 0 0 0 4294967295 4294967295 4294967295 4294967295]";
    const std::size_t at = bytes.find("/ByteRange ") + 11;
    const std::string patched = "[0 " + std::to_string(layout.a) + " " + std::to_string(layout.b) +
                                " " + std::to_string(layout.c) + "]";
    EXPECT_EQ(patched + std::string(reserved.size() - patched.size(), ' '),
              bytes.substr(at, reserved.size()));
}

TEST_F(SigningSaveTest, FailuresLeaveTheTargetAndThePendingSignature) {
    const struct {
        const char* name;
        std::function<void()> arrange;
        std::uint32_t flags;
        std::string message;
    } cases[] = {
        {"reset", [&] { Pending(std::make_unique<FixedSignatureHandler>("trial", "sig", false)); },
         0, "Could not reset SignatureHandler with ID 1"},
        {"unregistered", [&] { Manager().SetPendingSignature(99, m_signature, nullptr); }, 0,
         "Signature handler with ID 99 is not registered"},
        {"too long",
         [&] { Pending(std::make_unique<FixedSignatureHandler>("t", std::string(66, 's'))); }, 0,
         "Required space (bytes): 66, available space (bytes): 65"},
        // Removal of unused objects frees the dictionary nothing refers to: it is never written
        // (and, held in memory only, it is gone: this case comes last).
        {"not written",
         [&] {
             Pending(std::make_unique<FixedSignatureHandler>("t", "s"));
             m_field->Erase(Name("V"));
         },
         SaveFlags::e_prune_unused, "did not write the pending signature's dictionary"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const fs::path target = m_folder / (std::string(c.name) + ".pdf");
        const std::string message = FailingPathSave(c.flags, target);
        EXPECT_NE(std::string::npos, message.find(c.message)) << message;
        EXPECT_EQ("old", ReadFile(target));
        EXPECT_TRUE(Manager().IsPending());
        if (c.flags == 0) {
            Manager().SetPendingSignature(0, m_signature, nullptr);
        }
    }
}

// The standard handler reads the seed values of the field being signed, which only the document
// services find; the form's locks are applied only through them too.
TEST_F(SigningSaveTest, StandardHandlerFindsItsFieldThroughTheServices) {
    const TestSupport::SigningCredentials& credentials = TestSupport::SigningCredentials::Get();
    const std::size_t id = Manager().AddSignatureHandler(std::make_unique<StdSignatureHandler>(
        credentials.SignerKey(), credentials.SignerCertificate(), nullptr));
    Indirect* lock = m_pdf.Impl().AddObj(new Dict());
    lock->PutName("Action", "All");
    Manager().SetPendingSignature(id, m_signature, lock);
    std::string message;
    try {
        SaveToMemory();
    } catch (const Common::Exception& e) {
        message = e.GetMessage();
    }
    EXPECT_NE(std::string::npos,
              message.find("GetSeedValueDict: internal error: could not find curr sig field."))
        << message;
    EXPECT_TRUE(Manager().IsPending());

    static Obj* s_field;
    static int s_locks;
    s_field = m_field;
    s_locks = 0;
    DocumentServices services;
    services.m_find_signature_field = [](SDFDoc&, Obj&) { return s_field; };
    services.m_lock_form_fields = [](SDFDoc&, Obj& dict) {
        s_locks += dict.FindObj(Name("Action")) != nullptr ? 1 : 0;
    };
    const testing::ScopedDocumentServices installed(services);
    m_field->PutDict("SV")->PutArray("DigestMethod")->PushBackName("SHA512", 6);
    const std::string bytes = SaveToMemory();
    EXPECT_FALSE(Manager().IsPending());
    EXPECT_EQ(1, s_locks);
    EXPECT_EQ(bytes.size(), ReadByteRange(bytes).b + ReadByteRange(bytes).c);
}

// A dummy handler reserves zeros; a custom signature then fills them, nothing else moves.
TEST_F(SigningSaveTest, CustomSignatureFillsTheReservedDigits) {
    const std::size_t id =
        Manager().AddSignatureHandler(std::make_unique<DummySignatureHandler>(36));
    Manager().SetPendingSignature(id, m_signature, nullptr);
    const fs::path path = m_folder / "prepared.pdf";
    SaveToPath(m_pdf.Doc(), U(path.string()), 0, nullptr, kHeader);
    EXPECT_EQ(nullptr, Manager().GetSignatureHandler(id));
    const std::string prepared = ReadFile(path);
    const SignedLayout layout = ReadByteRange(prepared);
    // 36 + 64 reserved bytes: 200 digits.
    ASSERT_EQ(202u, layout.b - layout.a);
    EXPECT_EQ("<" + std::string(200, '0') + ">", prepared.substr(layout.a, 202));

    const std::string signature(100, '\xAB');
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(signature.data());
    SaveCustomSignatureToPath(m_pdf.Doc(), bytes, signature.size(), m_field, U(path.string()));
    const std::string signed_file = ReadFile(path);
    std::string expected = prepared;
    expected.replace(layout.a + 1, 200, Hex(signature));
    EXPECT_EQ(expected, signed_file);
    EXPECT_EQ(std::string("MappedFile"), m_pdf.Impl().GetInputFilter()->GetName());

    // 101 bytes do not fit 200 digits; into memory, the same patch.
    std::string message;
    try {
        const std::string longer(101, '\x01');
        SaveCustomSignatureToPath(m_pdf.Doc(), reinterpret_cast<const std::uint8_t*>(longer.data()),
                                  longer.size(), m_field, U(path.string()));
    } catch (const Common::Exception& e) {
        message = e.GetMessage();
    }
    EXPECT_NE(std::string::npos,
              message.find("Insufficient space reserved for signature within "
                           "DigitalSignatureField digital signature dictionary's Contents "
                           "string."))
        << message;
    EXPECT_NE(std::string::npos,
              message.find("Required space (bytes): 101, available space (bytes): 100"));
    EXPECT_EQ(signed_file, ReadFile(path));
    const std::uint8_t* out = nullptr;
    std::size_t size = 0;
    SaveCustomSignatureToBuffer(m_pdf.Doc(), bytes, signature.size(), m_field, out, size);
    EXPECT_EQ(signed_file, std::string(reinterpret_cast<const char*>(out), size));

    // Onto a caller's filter: the same bytes, and the document reads its buffer.
    Filters::MemoryFilter output(1024, false);
    SaveCustomSignatureToFilter(m_pdf.Doc(), bytes, signature.size(), m_field, output);
    EXPECT_EQ(signed_file, std::string(reinterpret_cast<const char*>(output.GetBuffer()),
                                       static_cast<std::size_t>(output.Count())));
    EXPECT_EQ(std::string("MemoryFilter"), m_pdf.Impl().GetInputFilter()->GetName());
}

// The scan for the reserved digits: "/Contents" followed by "<" or by one space and "<"; the
// digits must end in ">" and hold the signature (199 digits hold 99 bytes).
TEST_F(SigningSaveTest, CustomSignatureScanFindsOnlyTheReservedString) {
    const struct {
        std::string contents;
        const char* message;
    } cases[] = {
        {"/Contents  <0000>", "Could not find position for writing signature"},
        {"/A (/Contents <00x0>) /Contents <0000>", "Digsig Contents not a (terminated) hex string"},
        {"/A (/Contents <0000) /Contents <0000>", "Digsig Contents not a (terminated) hex string"},
        {"/Contents <" + std::string(199, '0') + ">",
         "Required space (bytes): 100, available space (bytes): 99"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contents);
        testing::TestPDF pdf;
        pdf.Define(1, std::string("1 0 obj\r<</V 2 0 R>>\rendobj\r"));
        pdf.Define(2, std::string("2 0 obj\r<<") + c.contents + ">>\rendobj\r");
        pdf.Open();
        const std::vector<std::uint8_t> signature(100, 0xAB);
        std::string message;
        try {
            const std::uint8_t* out = nullptr;
            std::size_t size = 0;
            SaveCustomSignatureToBuffer(pdf.Doc(), signature.data(), signature.size(),
                                        pdf.Impl().GetObj(1), out, size);
        } catch (const Common::Exception& e) {
            message = e.GetMessage();
        }
        EXPECT_NE(std::string::npos, message.find(c.message)) << message;
    }
}

TEST(CustomSignatureSaveTest, EmptyPathAndMissingSignatureFail) {
    testing::TestPDF pdf;
    const std::uint8_t byte = 0;
    try {
        SaveCustomSignatureToPath(pdf.Doc(), &byte, 1, nullptr, UString());
        FAIL() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("Cannot save to empty path", e.GetMessage());
    }
    Indirect* field = pdf.Impl().AddObj(new Dict());
    const std::uint8_t* out = nullptr;
    std::size_t size = 0;
    try {
        SaveCustomSignatureToBuffer(pdf.Doc(), &byte, 1, field, out, size);
        FAIL() << "no exception";
    } catch (const Common::Exception& e) {
        // The library's error goes behind the memory prefix by its message.
        EXPECT_STREQ(
            "An error occurred while trying to save to memory buffer.\nDetailed error:\n\t"
            "Invalid digital signature dict.",
            e.GetMessage());
    }
}

// Bytes whose stream size is told as just over 32 bits, as a file of more than 4 GiB tells it.
class SourceOverFourGiB : public Filters::ExtBufInputFilter {
public:
    explicit SourceOverFourGiB(const std::string& bytes) : Filters::ExtBufInputFilter(bytes) {}
    std::uint64_t GetStreamSize() override { return std::uint64_t(1) << 32; }
};

// A file of more than 4 GiB is refused as too large for a 32-bit system only where its size
// does not fit a machine word. On a 64-bit system it goes on to a memory filter, whose 32-bit
// room cannot hold it: the allocation fails. Either way the document reads its source still.
TEST(CustomSignatureSaveTest, FileOverFourGiBIsTooLargeOnlyForA32BitSystem) {
    const std::string field = "1 0 obj\r<</V 2 0 R>>\rendobj\r";
    const std::string bytes = field + "2 0 obj\r<</Contents <0000>>>\rendobj\r";
    testing::TestPDF pdf;
    pdf.Define(1, field);
    pdf.Define(2, bytes.substr(field.size()));
    pdf.Impl().AttachInputFilter(std::make_unique<SourceOverFourGiB>(bytes));
    const Filters::Filter* const source = pdf.Impl().GetInputFilter();
    const std::uint8_t byte = 0xAB;
    const std::uint8_t* out = nullptr;
    std::size_t size = 0;
    std::string message;
    try {
        SaveCustomSignatureToBuffer(pdf.Doc(), &byte, 1, pdf.Impl().GetObj(1), out, size);
    } catch (const Common::Exception& e) {
        message = e.GetMessage();
    }
    const std::string detail = sizeof(std::size_t) > 4
                                   ? "Bad Allocation"
                                   : "File is too large to save to memory on a 32 bit system";
    EXPECT_EQ(
        "An error occurred while trying to save to memory buffer.\nDetailed error:\n\t" + detail,
        message);
    EXPECT_EQ(source, pdf.Impl().GetInputFilter());
}

}  // namespace
}  // namespace SDF
}  // namespace qel

namespace qel {
namespace SDF {
namespace {

// The linearized save prepares the form of a pending signature as the full save does: without
// a form it raises, and the signature stays pending.
TEST(LinearizedSigningTest, PendingSignatureWithoutAFormRefusesTheLinearizedSave) {
    RefCountedPtr<SDFLinarDoc> doc = SDFDoc::CreateNew();
    Indirect* signature = doc->AddObj(new Dict());
    SignatureManager& manager = GetSignatureManager(*doc);
    manager.SetPendingSignature(
        manager.AddSignatureHandler(std::make_unique<DummySignatureHandler>(8)), signature,
        nullptr);
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    try {
        doc->SaveToMemory(bytes, size, SaveFlags::e_linear_layout, nullptr, "%PDF-1.7");
        FAIL() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_NE(std::string::npos, std::string(e.GetMessage())
                                         .find("Bad state. No AcroForm dictionary, but "
                                               "signatures pending."));
    }
    EXPECT_TRUE(manager.IsPending());
}

}  // namespace
}  // namespace SDF
}  // namespace qel
