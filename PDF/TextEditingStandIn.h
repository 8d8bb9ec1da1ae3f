// Stand-in for what the start-up needs of the text-editing engine until it exists: its start,
// which a started flag records, and the shutdown that flag runs at process exit.
#pragma once

#include <cstdint>

namespace qel {

// Starts the engine's global state once per process; a nested call only raises the use level.
// Gives 0 (success).
std::int32_t mvdInit();
// Releases the engine's global state; run at process exit when the engine was started.
void EngineShutdown();
// The use level: 0 before the first start.
std::int32_t GetTextEditingUseLevel();

}  // namespace qel
