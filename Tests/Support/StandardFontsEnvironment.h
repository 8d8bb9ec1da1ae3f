// The metrics of the standard fonts for every test of a program, as the library's start builds
// them: widgets whose values change are drawn in those fonts. A test program includes this from
// one of its files; the environment is registered once per program.
#pragma once

#include <gtest/gtest.h>

#include "PDF/Font/Base14Metrics.h"

namespace qel {
namespace TestSupport {

class StandardFontsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { PDF::Fnt::BuildBase14Metrics(); }
};

inline ::testing::Environment* const g_standard_fonts =
    ::testing::AddGlobalTestEnvironment(new StandardFontsEnvironment);

}  // namespace TestSupport
}  // namespace qel
