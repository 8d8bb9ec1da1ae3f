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

INSTANTIATE_TEST_SUITE_P(Modes, LinearizedSaveTest, ::testing::Values(kLinear, kLinearTables));

}  // namespace
}  // namespace PDF
}  // namespace qel
