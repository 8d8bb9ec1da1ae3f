// Records the warnings the library reports while a test runs. Header-only, so that the test
// programs of the lower libraries use it without linking the rest of the test support.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Common/Warning.h"

namespace qel {
namespace TestSupport {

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
    // The messages alone, in the order reported.
    std::vector<std::string> Messages() const {
        std::vector<std::string> messages;
        for (const RecordedWarning& warning : Warnings()) {
            messages.push_back(warning.message);
        }
        return messages;
    }
    // Whether some message begins with `prefix` and holds `part` after it.
    bool Has(const std::string& prefix, const std::string& part = "") const {
        for (const RecordedWarning& warning : Warnings()) {
            const std::string& message = warning.message;
            if (message.compare(0, prefix.size(), prefix) == 0 &&
                message.find(part, prefix.size()) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // Forgets the warnings recorded so far.
    void Clear() { Warnings().clear(); }

private:
    static std::vector<RecordedWarning>& Warnings() {
        static std::vector<RecordedWarning> warnings;
        return warnings;
    }
    static std::string Text(const char* text) { return text != nullptr ? text : ""; }
    static void Record(const char* condition, std::int32_t, const char* file, const char* function,
                       const char* message) {
        Warnings().push_back({Text(condition), Text(file), Text(function), Text(message)});
    }
};

}  // namespace TestSupport
}  // namespace qel
