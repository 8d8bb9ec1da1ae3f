// The process-wide testing face provider.
#include "FontSupport/TestingFontProvider.h"

namespace qel {
namespace FontSupport {

std::atomic<iFontProvider*> gl_testing_font_provider{nullptr};

}  // namespace FontSupport
}  // namespace qel
