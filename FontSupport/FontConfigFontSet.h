// The process-wide fontconfig font set of the system-font provider: the candidates that the
// scoring's font indexes refer to. The provider of the fonts sets it when it has built its set.
#pragma once

#include <fontconfig/fontconfig.h>

namespace qel {
namespace FontSupport {

// The font set that candidate indexes refer to; none until one is set. The caller keeps the set
// alive while it is set.
FcFontSet* GetFontConfigFontSet();
void SetFontConfigFontSet(FcFontSet* set);

}  // namespace FontSupport
}  // namespace qel
