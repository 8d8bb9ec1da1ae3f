// The engine's shutdown: the release of the editor-server state, the code page, the PDF layer's
// state and the global layer's lists, and the exit hook that would run it at process exit. A
// static initialiser registers the hook with a cleared armed flag; nothing in the program arms
// it, so the engine's state is reclaimed by the process exit.
#pragma once

#include <cstdint>

namespace qel {

// Releases the whole engine; a later mvdInit starts afresh. Gives 0.
std::int32_t mvdShutdown();
// Runs mvdShutdown when the one-byte flag that `armed` points to is set.
void mvdExitHook(void* armed);
// The armed flag registered with the hook.
std::uint8_t mvdExitHookArmed();

}  // namespace qel
