// The linearized save checked against the file: qpdf's linearization check and pdfinfo, the
// placeholders patched, the trailers, generations and /L.
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "LinearizationTestSupport.h"
#include "SDF/SDFDocImplSave.h"
#include "SDF/StdSecurityHandler.h"

namespace qel {
namespace PDF {
namespace {

using testing::ExpectValidLinearizedFile;
using testing::LinearizationDoc;
using testing::ReadFile;

constexpr std::uint32_t kLinear = SDF::SaveFlags::e_linear_layout;
constexpr std::uint32_t kLinearTables = kLinear | SDF::SaveFlags::e_pdf14_syntax;

// Every "n g obj" of the file has generation 0.
void ExpectGenerationZero(const std::string& bytes) {
    const std::regex header("(\\d+) (\\d+) obj");
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), header);
         it != std::sregex_iterator(); ++it) {
        EXPECT_EQ("0", (*it)[2].str()) << (*it)[0].str();
    }
}

class LinearizedSaveTest : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(LinearizedSaveTest, OnePage) {
    LinearizationDoc doc;
    doc.AddPage("Hello");
    const std::string path = doc.Save("one.pdf", GetParam());
    ExpectValidLinearizedFile(path, 1);
    const std::string bytes = ReadFile(path);
    EXPECT_EQ(std::string::npos, bytes.find("2147483640"));
    EXPECT_NE(std::string::npos, bytes.find("/L " + std::to_string(bytes.size()) + "/"));
    ExpectGenerationZero(bytes);
}

TEST_P(LinearizedSaveTest, TenPagesSharingAFont) {
    LinearizationDoc doc;
    for (int i = 0; i < 10; ++i) {
        doc.AddPage("Page " + std::to_string(i + 1));
    }
    const std::string path = doc.Save("ten.pdf", GetParam());
    ExpectValidLinearizedFile(path, 10);
}

// Fonts private to one page, shared by two later pages, and shared with the first page.
TEST_P(LinearizedSaveTest, PrivateAndSharedObjects) {
    LinearizationDoc doc;
    auto font = [&](const char* name) {
        SDF::Indirect* font = doc.Impl().AddObj(new SDF::Dict());
        font->PutName("Type", "Font");
        font->PutName("Subtype", "Type1");
        font->PutName("BaseFont", name);
        return font;
    };
    SDF::Indirect* shared = font("Courier");
    doc.AddPage("First");
    doc.AddPage("Second", shared);
    doc.AddPage("Third", shared);
    doc.AddPage("Fourth", font("Times-Roman"));
    doc.AddPage("Fifth");
    ExpectValidLinearizedFile(doc.Save("mixed.pdf", GetParam()), 5);
}

TEST_P(LinearizedSaveTest, OutlineOpenedInUseOutlinesMode) {
    for (const bool use_outlines : {true, false}) {
        SCOPED_TRACE(use_outlines);
        LinearizationDoc doc;
        std::vector<SDF::Indirect*> pages;
        for (int i = 0; i < 3; ++i) {
            pages.push_back(doc.AddPage("Page " + std::to_string(i + 1)));
        }
        doc.AddOutline(pages);
        if (use_outlines) {
            doc.Catalog().PutName("PageMode", "UseOutlines");
        }
        const std::string path = doc.Save("outline.pdf", GetParam());
        ExpectValidLinearizedFile(path, 3);
    }
}

TEST_P(LinearizedSaveTest, PagesWithThumbnails) {
    LinearizationDoc doc;
    for (int i = 0; i < 4; ++i) {
        SDF::Indirect* page = doc.AddPage("Page " + std::to_string(i + 1));
        if (i != 2) {
            doc.AddThumbnail(*page);
        }
    }
    const std::string path = doc.Save("thumbs.pdf", GetParam());
    ExpectValidLinearizedFile(path, 4);
    // The hint stream has a thumbnail table.
    EXPECT_TRUE(std::regex_search(ReadFile(path), std::regex("/Length \\d+/S \\d+/T \\d+>>")));
}

TEST_P(LinearizedSaveTest, EncryptedWithAes) {
    for (const std::int32_t kind : {3, 4}) {
        SCOPED_TRACE(kind);
        LinearizationDoc doc;
        doc.AddPage("Secret one");
        doc.AddPage("Secret two");
        auto handler = std::make_unique<SDF::StdSecurityHandler>(kind);
        handler->ChangeUserPassword(reinterpret_cast<const std::uint8_t*>("user"), 4);
        handler->ChangeMasterPassword(reinterpret_cast<const std::uint8_t*>("owner"), 5);
        doc.Doc().SetSecurityHandler(std::move(handler));
        const std::string path = doc.Save("aes.pdf", GetParam());
        const std::string bytes = ReadFile(path);
        EXPECT_EQ(std::string::npos, bytes.find("Secret"));
        EXPECT_NE(std::string::npos, bytes.find("/Filter/Standard"));
        ExpectValidLinearizedFile(path, 2, "user");
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, LinearizedSaveTest, ::testing::Values(kLinear, kLinearTables));

}  // namespace
}  // namespace PDF
}  // namespace qel
