// StringList: an ordered list of Unicode strings, 16 of them inline and more on the heap.
#pragma once

#include "Common/FlexVector.h"
#include "Common/UString.h"

namespace qel {

// Growing it past its storage limit raises Common::BadAllocException ("Bad Allocation").
using StringList = FlexVector<UString, 16>;

}  // namespace qel
