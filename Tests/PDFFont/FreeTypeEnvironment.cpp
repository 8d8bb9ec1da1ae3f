// The font tests open faces through the process-wide FreeType library, which the library's start
// makes in the program; here it exists for the whole test run.
#include <gtest/gtest.h>

#include "Common/UString.h"
#include "FontSupport/FreeTypeLibrary.h"

namespace qel {
namespace PDF {
namespace {

class FreeTypeEnvironment : public ::testing::Environment {
public:
    void SetUp() override { FT::CreateFreeTypeLibrary(UString(), nullptr); }
    void TearDown() override { FT::ReleaseFreeTypeLibrary(); }
};

const ::testing::Environment* const gl_free_type_environment =
    ::testing::AddGlobalTestEnvironment(new FreeTypeEnvironment);

}  // namespace
}  // namespace PDF
}  // namespace qel
