#include "Common/Exception.h"

#include <stb_sprintf.h>

#include <cstdarg>

#include "Common/Platform.h"

namespace qel {
namespace Common {

namespace {

// The last component of a path written with either separator.
std::string LastPathComponent(const char* path) {
    std::string whole(path);
    const std::size_t cut = whole.find_last_of("/\\");
    return cut == std::string::npos ? whole : whole.substr(cut + 1);
}

char* AppendChunk(const char* buffer, void* user, int length) {
    static_cast<std::string*>(user)->append(buffer, static_cast<std::size_t>(length));
    return const_cast<char*>(buffer);
}

}  // namespace

Exception::Exception(const char* condition, std::int32_t line, const char* file,
                     const char* function, const char* message, std::uint32_t extra)
    : m_message(message),
      m_condition(condition),
      m_file_name(LastPathComponent(file)),
      m_function(function),
      m_line(line),
      m_extra(extra) {
    const std::string line_text = std::to_string(line);
    const char* const labels[] = {
        "Message: ",       "Conditional expression: ", "Version      : ", "Platform     : ",
        "Architecture : ", "Filename     : ",          "Function     : ", "Linenumber   : "};
    const std::string values[] = {
        m_message,   m_condition, kLibraryVersion, GetPlatformName(), GetArchitectureName(),
        m_file_name, m_function,  line_text};
    m_full_text = "Exception: ";
    for (int i = 0; i < 8; ++i) {
        m_full_text += "\n\t ";
        m_full_text += labels[i];
        m_full_text += values[i];
    }
    m_full_text += '\n';
}

std::ostream& operator<<(std::ostream& out, const Exception& e) {
    return out << e.what();
}

std::string VFormatText(const char* format, va_list args) {
    std::string text;
    char chunk[STB_SPRINTF_MIN];
    stbsp_vsprintfcb(AppendChunk, &text, chunk, format, args);
    return text;
}

Exception FormatException(const char* condition, std::int32_t line, const char* file,
                          const char* function, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string message = VFormatText(format, args);
    va_end(args);
    return Exception(condition, line, file, function, message.c_str(), 0);
}

}  // namespace Common
}  // namespace qel
