// The message of the library exception that a call under test may raise.
#pragma once

#include <string>

#include "Common/Exception.h"

namespace qel {
namespace TestSupport {

// The message of the Common::Exception that `action` raises; empty when it raises none.
template <class tAction>
std::string CaughtMessage(tAction action) {
    try {
        action();
    } catch (const Common::Exception& e) {
        return e.GetMessage();
    }
    return std::string();
}

}  // namespace TestSupport
}  // namespace qel
