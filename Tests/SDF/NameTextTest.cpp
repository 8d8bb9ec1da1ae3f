// The text of name objects: plain ASCII as it is, bytes of 0x80 and above as UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "SDF/Name.h"

namespace qel {
namespace SDF {
namespace {

TEST(NameText, HighBytesReadBackAsUtf8) {
    EXPECT_EQ("Plain-Name_1", Name("Plain-Name_1").GetAsPDFText());
    // 0xE9 (e acute) and 0x80 each become two UTF-8 bytes.
    EXPECT_EQ("caf\xC3\xA9\xC2\x80", Name("caf\xE9\x80").GetAsPDFText());
}

}  // namespace
}  // namespace SDF
}  // namespace qel
