#include "Morvat/dovelserver/dovel.h"

#include "Morvat/dovelserver/serverState.h"
#include "Morvat/global/icharCodePage.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtGlobals.h"
#include "Morvat/global/mvtLog.h"
#include "Morvat/mvd/mvd.h"

extern "C" int __cxa_atexit(void (*function)(void*), void* argument, void* dso_handle);
extern "C" void* __dso_handle;

namespace qel {
namespace {

std::uint8_t g_armed = 0;

void ExitHook(void* armed) {
    mvdExitHook(armed);
}

// Registers the exit hook with the run time's exit registration, as static objects are.
const bool g_hook_registered = (__cxa_atexit(&ExitHook, &g_armed, &__dso_handle), true);

}  // namespace

std::int32_t mvdShutdown() {
    mvtLog(mvtGlobals().messageLog, "Dovel Shutdown");
    ServerState& state = serverState();
    if (state.doc) {
        serverTextRunDocFree(state.doc);
        state.doc = nullptr;
    }
    serverStateFree();
    istrCloseEncoding();
    mvdGlobalFree();
    mvtFreeGlobalList();
    mvtErrorFree();
    return 0;
}

void mvdExitHook(void* armed) {
    if (armed && *static_cast<const std::uint8_t*>(armed)) {
        mvdShutdown();
    }
}

std::uint8_t mvdExitHookArmed() {
    static_cast<void>(g_hook_registered);
    return g_armed;
}

}  // namespace qel
