// Stand-in for the layout output's basic content buffer: the count and position of its handler
// that a document resets when it hands the buffer on again.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

class BasicContentBuffer {
public:
    // Sets the element count and the position back to 0 and counts a restart.
    void ResetHandler() {
        m_element_count = 0;
        m_position = 0;
        ++m_restarts;
    }
    std::uint32_t GetElementCount() const { return m_element_count; }
    std::uint32_t GetPosition() const { return m_position; }
    std::uint32_t GetRestarts() const { return m_restarts; }

private:
    std::uint32_t m_element_count = 0;
    std::uint32_t m_position = 0;
    std::uint32_t m_restarts = 0;
};

// What takes a content buffer from a document.
class iContentBufferTarget {
public:
    virtual ~iContentBufferTarget() = default;
    virtual void TakeContentBuffer(BasicContentBuffer& buffer) = 0;
};

}  // namespace Layout
}  // namespace qel
