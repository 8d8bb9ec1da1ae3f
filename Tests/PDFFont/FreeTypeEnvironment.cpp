// The font tests open faces through the process-wide FreeType library and read the width tables
// of the standard fonts, which the library's start makes in the program; here they exist for the
// whole test run.
#include <gtest/gtest.h>

#include "Common/UString.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "PDF/Font/Base14Metrics.h"

namespace qel {
namespace PDF {
namespace {

class FreeTypeEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        FT::CreateFreeTypeLibrary(UString(), nullptr);
        Fnt::BuildBase14Metrics();
    }
    void TearDown() override {
        Fnt::ReleaseBase14Metrics();
        FT::ReleaseFreeTypeLibrary();
    }
};

const ::testing::Environment* const gl_free_type_environment =
    ::testing::AddGlobalTestEnvironment(new FreeTypeEnvironment);

}  // namespace
}  // namespace PDF
}  // namespace qel
