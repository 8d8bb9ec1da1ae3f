/*
 * Hands message texts to the options' callback and joins error texts with the path of the file
 * concerned.
 */
#include "Apps/Quillkit/CommandOptions.h"

namespace qel {

const char* SendMessage(const CommandOptions& options, MessageKind kind, const std::string& text) {
    if (options.m_message_callback == nullptr) {
        return nullptr;
    }
    return options.m_message_callback(kind, text.c_str(), options.m_callback_data);
}

std::string WithFilePath(const std::string& text, const std::string& path_utf8) {
    // The empty test comes first because back() needs a character; "a\n" gains no second line end.
    if (text.empty() || text.back() == '\n') {
        return text + path_utf8;
    }
    return text + "\n" + path_utf8;
}

void SendFileError(const CommandOptions& options, const std::string& text,
                   const std::string& path_utf8) {
    SendMessage(options, e_error_message, WithFilePath(text, path_utf8));
}

}  // namespace qel
