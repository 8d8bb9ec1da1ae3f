// The metrics of the standard fonts for every test of the program, as the library's start
// builds them: widgets whose values change are drawn in those fonts.
#include <gtest/gtest.h>

#include "PDF/Font/Base14Metrics.h"

namespace {

class StandardFontsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { qel::PDF::Fnt::BuildBase14Metrics(); }
};

::testing::Environment* const g_standard_fonts =
    ::testing::AddGlobalTestEnvironment(new StandardFontsEnvironment);

}  // namespace
