// The process-wide colour-management engine and its mode: 0 is Little CMS, 2 (the mode until
// the library's start-up sets one) is no colour management; any other mode has no engine.
#pragma once

#include <cstdint>

#include "CMS/CMSBase.h"

namespace qel {
namespace CMS {

// Under the colour-management mutex, stores the mode; an engine of another mode is no longer
// given. Setting the mode the engine serves keeps giving it, with its caches. No engine is made
// here: the first request makes it.
void InitColorManagement(std::int32_t mode);
// The engine every conversion asks for, or none for a mode without one. Without locking when an
// engine is given or the mode has none; otherwise the engine of mode 0 is given under the mutex,
// made at the first such request (it opens Little CMS, whose failure to load raises, and the next
// request tries again). The engine makes its profiles and transforms on first use. It lives until
// the process ends, through every change of mode and every shutdown of the library, so that what
// a thread was given stays valid however long it uses it.
CMSBase* GetInstanceLocked();

// The engine's default transforms, or none without an engine or a transform.
ColorTransform* GetDefaultRGB2CMYKTransform();
ColorTransform* GetDefaultCMYK2RGBTransform();
ColorTransform* GetDefaultGray2RGBTransform();

}  // namespace CMS
}  // namespace qel
