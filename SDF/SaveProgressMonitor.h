// A caller's report of a save's progress.
#pragma once

#include <cstdint>

namespace qel {
namespace SDF {

class SaveProgressMonitor {
public:
    virtual ~SaveProgressMonitor() = default;
    virtual void SetRange(std::uint32_t first, std::uint32_t last) = 0;
    virtual void SetStep(std::uint32_t step) = 0;
    virtual void StepIt() = 0;
};

}  // namespace SDF
}  // namespace qel
