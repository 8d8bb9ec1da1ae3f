// Test support for Unicode text: strings given and read as lists of UTF-16 units, and a fixture
// base that fills the converter table the way the library's start-up does.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "Common/ExceptionKinds.h"
#include "Common/UString.h"
#include "Common/UnicodeConverters.h"

namespace qel {

inline UString Units(std::initializer_list<Unicode> units) {
    return UString(units.begin(), static_cast<std::int32_t>(units.size()));
}

inline std::vector<Unicode> UnitsOf(const UString& text) {
    return std::vector<Unicode>(text.GetBuffer(), text.GetBuffer() + text.GetLength());
}

// Expects `action` to raise Uni::UnicodeException with `message`.
template <class tAction>
void ExpectUnicodeError(tAction&& action, const char* message) {
    try {
        action();
        ADD_FAILURE() << "no exception; expected \"" << message << "\"";
    } catch (const Uni::UnicodeException& e) {
        EXPECT_STREQ(message, e.GetMessage());
    }
}

class UnicodeConvertersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitUnicodeConverters(); }
};

}  // namespace qel
