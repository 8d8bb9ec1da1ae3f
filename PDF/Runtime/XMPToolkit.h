// Start and end of the XMP toolkit (XMPCore, through Exempi), which the metadata code uses.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace qel {
namespace PDF {

// The toolkit's error: its error code and a message.
class XMPError : public std::runtime_error {
public:
    XMPError(std::int32_t id, const std::string& message) : std::runtime_error(message), m_id(id) {}
    std::int32_t GetID() const { return m_id; }
    const char* GetErrMsg() const { return what(); }

private:
    std::int32_t m_id;
};

// Raises XMPError when the toolkit does not start.
void InitXMPToolkit();
void TerminateXMPToolkit();

}  // namespace PDF
}  // namespace qel
