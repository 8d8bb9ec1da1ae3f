#include "Apps/Quillkit/CommandOptions.h"

namespace qel {

const char* SendMessage(const CommandOptions& options, MessageKind kind, const std::string& text) {
    if (options.m_message_callback == nullptr) {
        return nullptr;
    }
    return options.m_message_callback(kind, text.c_str(), options.m_callback_data);
}

}  // namespace qel
