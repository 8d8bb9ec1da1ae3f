// Catching the library exception that a call under test must raise.
#pragma once

#include <gtest/gtest.h>

#include "Common/Exception.h"

namespace qel {
namespace Testing {

// Runs `call` and returns the library exception it raised; fails the test when it raises none.
template <class tCall>
Common::Exception Raised(tCall call) {
    try {
        call();
    } catch (const Common::Exception& e) {
        return e;
    }
    ADD_FAILURE() << "no exception was raised";
    return Common::Exception("", 0, "", "", "");
}

}  // namespace Testing
}  // namespace qel
