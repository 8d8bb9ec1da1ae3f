// The process-wide colour-management engine and its mode: 0 is Little CMS, 2 (the mode until
// the library's start-up sets one) is no colour management; any other mode has no engine.
#pragma once

#include <cstdint>

#include "CMS/CMSBase.h"

namespace qel {
namespace CMS {

// Under the colour-management mutex, stores the mode and brings the engine in line with it.
// Setting the mode the engine already serves keeps the engine and its caches.
void InitColorManagement(std::int32_t mode);
// Under the colour-management mutex: deletes an engine of another mode than the stored one,
// then makes the engine of the mode when there is none. The engine makes its profiles and
// transforms on first use.
void UpdateInstance();
// The engine every conversion asks for, or none. Without locking when an engine exists or the
// mode is 2; otherwise it updates the instance under the mutex first.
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
