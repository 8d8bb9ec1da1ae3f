#include "PDF/TextEditingStandIn.h"

#include <atomic>

namespace qel {
namespace {

std::atomic<std::int32_t> g_use_level{0};

// Set by the first start; its destructor at process exit shuts the engine down.
struct StartedFlag {
    std::atomic<bool> started{false};
    ~StartedFlag() {
        if (started) {
            EngineShutdown();
        }
    }
} g_started;

}  // namespace

std::int32_t mvdInit() {
    if (g_use_level.fetch_add(1) == 0) {
        g_started.started = true;
    }
    return 0;
}

void EngineShutdown() {
    g_use_level = 0;
}

std::int32_t GetTextEditingUseLevel() {
    return g_use_level;
}

}  // namespace qel
