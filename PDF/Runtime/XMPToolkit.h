// Start and end of the XMP toolkit (XMPCore, through Exempi). The toolkit's library is not linked
// but opened by the first start (Common/SharedLibrary.h): nothing in a run of the program asks for
// it, and linked, it would be loaded, relocated and started by every run.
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

// Starts the toolkit, opening its library at the first call; a call while it runs does nothing.
// Raises XMPError when the toolkit does not start, and "The library could not be loaded" when its
// library cannot be opened.
void InitXMPToolkit();
// Ends the toolkit when InitXMPToolkit started it; otherwise does nothing (and opens nothing).
void TerminateXMPToolkit();

}  // namespace PDF
}  // namespace qel
