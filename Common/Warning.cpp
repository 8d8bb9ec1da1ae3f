#include "Common/Warning.h"

#include <atomic>

namespace qel {
namespace Common {

namespace {
std::atomic<WarningObserver> g_observer{nullptr};
}

void ReportWarning(const char* condition, std::int32_t line, const char* file, const char* function,
                   const char* message) {
    if (WarningObserver observer = g_observer.load(std::memory_order_acquire)) {
        observer(condition, line, file, function, message);
    }
}

void ReportColorManagementError(void*, unsigned int, const char* text) {
    ReportWarning("", 0, "", "", text ? text : "");
}

void SetWarningObserver(WarningObserver observer) {
    g_observer.store(observer, std::memory_order_release);
}

}  // namespace Common
}  // namespace qel
