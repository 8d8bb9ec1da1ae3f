#include "Common/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace {

using TestSupport::CaughtMessage;

// The C library's mathematics stand on the C library itself: a function of either is found
// through the one library opened, as the SVG kit finds cairo's functions through librsvg.
TEST(SharedLibrary, FindsFunctionsOfTheLibraryAndOfTheLibrariesItStandsOn) {
    const SharedLibrary library("libm.so.6");
    EXPECT_EQ(1.0, library.Function<decltype(::cos)>("cos")(0.0));
    EXPECT_EQ(5u, library.Function<decltype(::strlen)>("strlen")("sheaf"));
}

TEST(SharedLibrary, RaisesNamingWhatIsMissing) {
    const std::string no_library =
        CaughtMessage([] { SharedLibrary library("libsheafmill-none.so.1"); });
    EXPECT_EQ(0u, no_library.find("The library could not be loaded: libsheafmill-none.so.1 ("))
        << no_library;

    const SharedLibrary library("libm.so.6");
    EXPECT_EQ("The library has no such function: sheafmill_none in libm.so.6",
              CaughtMessage([&library] { library.Function<void()>("sheafmill_none"); }));
}

}  // namespace
}  // namespace qel
