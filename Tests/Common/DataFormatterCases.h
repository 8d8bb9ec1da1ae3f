// Tables of formatting cases (value, value type, code, expected text) run on one formatter.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "Common/DataFormatter.h"

namespace qel {
namespace Testing {

struct FormatCase {
    const char* m_value;
    std::int32_t m_type;
    const char* m_code;
    const char* m_text;
};

// Formats every case on one formatter (so codes met twice come from its cache) and compares
// the texts.
inline void ExpectTexts(std::initializer_list<FormatCase> cases, const std::string& language = "") {
    Common::DataFormatter formatter;
    for (const FormatCase& c : cases) {
        EXPECT_EQ(c.m_text, formatter.FormatValue(c.m_value, c.m_type, c.m_code, language).m_text)
            << "value \"" << c.m_value << "\", type " << c.m_type << ", code \"" << c.m_code
            << "\"";
    }
}

}  // namespace Testing
}  // namespace qel
