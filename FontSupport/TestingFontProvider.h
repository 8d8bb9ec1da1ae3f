// The process-wide testing face provider: none unless a test installs one. While one is
// installed, the substitution of fonts without a program asks only it (after the standard
// fonts), so that tests and fuzz runs do not depend on the fonts of the machine.
#pragma once

#include <atomic>

#include "FontSupport/FontProvider.h"

namespace qel {
namespace FontSupport {

// Not owned: the installer keeps the provider alive while it is installed.
extern std::atomic<iFontProvider*> gl_testing_font_provider;

}  // namespace FontSupport
}  // namespace qel
