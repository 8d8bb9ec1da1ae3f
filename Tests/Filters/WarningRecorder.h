// Collects the warnings reported while it exists, for tests of decoders that warn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Common/Warning.h"

namespace qel {
namespace Filters {
namespace Testing {

struct RecordedWarning {
    std::string condition;
    std::string file;
    std::string function;
    std::string message;
};

// One recorder at a time; it must live on the thread that reports.
class WarningRecorder {
public:
    WarningRecorder() {
        Warnings().clear();
        Common::SetWarningObserver(&Record);
    }
    ~WarningRecorder() { Common::SetWarningObserver(nullptr); }
    WarningRecorder(const WarningRecorder&) = delete;
    WarningRecorder& operator=(const WarningRecorder&) = delete;

    const std::vector<RecordedWarning>& Get() const { return Warnings(); }
    // Forgets the warnings recorded so far.
    void Clear() { Warnings().clear(); }

private:
    static std::vector<RecordedWarning>& Warnings() {
        static std::vector<RecordedWarning> warnings;
        return warnings;
    }
    static void Record(const char* condition, std::int32_t, const char* file, const char* function,
                       const char* message) {
        Warnings().push_back({condition, file, function, message});
    }
};

}  // namespace Testing
}  // namespace Filters
}  // namespace qel
