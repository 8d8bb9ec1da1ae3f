// Stand-in for what the layout pagination's diagnostics will give markup and template input: the
// sink that the warnings of a fill go to.
#pragma once

#include <cstdint>

#include "Common/StringRef.h"

namespace qel {
namespace Template {

// Where the warnings of a fill go.
class DiagnosticsSink {
public:
    virtual ~DiagnosticsSink() = default;
    virtual void Report(std::int32_t category, std::int32_t severity, StringRef text) = 0;
};

// The diagnostics record of a fill; it may hold no sink.
struct DiagnosticsEntry {
    DiagnosticsSink* m_sink = nullptr;
};

}  // namespace Template
}  // namespace qel
