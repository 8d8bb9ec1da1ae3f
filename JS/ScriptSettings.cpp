/*
 * Holds the form-script settings in process-wide atomics, so that threads can read and change each
 * one without a lock. Nothing ties them together: a reader may see one new value beside an old
 * one.
 */
#include "JS/ScriptSettings.h"

#include <atomic>

#include "JS/FieldFormatEvent.h"

namespace qel {
namespace JS {
namespace {

std::atomic<bool> g_scripts_enabled{false};
std::atomic<std::uint32_t> g_time_limit_ms{kDefaultScriptTimeLimitMs};
std::atomic<std::size_t> g_heap_limit{kDefaultScriptHeapLimit};

}  // namespace

bool GetFormScriptsEnabled() {
    return g_scripts_enabled.load();
}

void SetFormScriptsEnabled(bool enabled) {
    g_scripts_enabled.store(enabled);
    // Runs on every call, even when the flag keeps its value.
    InstallFieldFormatEvent(enabled);
}

std::uint32_t GetScriptTimeLimitMs() {
    return g_time_limit_ms.load();
}

void SetScriptTimeLimitMs(std::uint32_t milliseconds) {
    g_time_limit_ms.store(milliseconds);
}

std::size_t GetScriptHeapLimit() {
    return g_heap_limit.load();
}

void SetScriptHeapLimit(std::size_t bytes) {
    g_heap_limit.store(bytes);
}

}  // namespace JS
}  // namespace qel
