// The process-wide colour-management engine and its mode: 0 is Little CMS, 2 (the mode until
// the library's start-up sets one) is no colour management; any other mode has no engine.
#pragma once

#include <cstdint>

#include "CMS/CMSBase.h"

namespace qel {
namespace CMS {

// Under the colour-management mutex, stores the mode and deletes an engine of another mode.
// Setting the mode the engine already serves keeps the engine and its caches. No engine is made
// here: the first request makes it.
void InitColorManagement(std::int32_t mode);
// The engine every conversion asks for, or none for a mode without one. Without locking when an
// engine exists or the mode has none; otherwise the engine of mode 0 is made under the mutex (it
// opens Little CMS, whose failure to load raises, and the next request tries again). The engine
// makes its profiles and transforms on first use.
CMSBase* GetInstanceLocked();
// Deletes the engine (the library's shutdown); the mode stays, so the next request makes it
// again.
void ReleaseInstance();

// The engine's default transforms, or none without an engine or a transform.
ColorTransform* GetDefaultRGB2CMYKTransform();
ColorTransform* GetDefaultCMYK2RGBTransform();
ColorTransform* GetDefaultGray2RGBTransform();

}  // namespace CMS
}  // namespace qel
