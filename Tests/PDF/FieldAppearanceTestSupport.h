// The fixture of the tests that draw field appearances: the metric tables of the standard fonts,
// which the library's start builds, exist while they run.
#pragma once

#include <gtest/gtest.h>

#include "PDF/Font/Base14Metrics.h"

namespace qel {
namespace PDF {

class StandardFontsTest : public ::testing::Test {
protected:
    void SetUp() override { Fnt::BuildBase14Metrics(); }
};

}  // namespace PDF
}  // namespace qel
