// The exception of the whole library and the printf-style builder that raises it.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <exception>
#include <ostream>
#include <string>

namespace qel {
namespace Common {

// A failed check: the condition text, the source position given by the raiser, the function,
// a message and an extra value (bytes requested for allocation failures, else 0). The report
// text returned by what() is composed once, at construction.
class Exception : public std::exception {
public:
    Exception(const char* condition, std::int32_t line, const char* file, const char* function,
              const char* message, std::uint32_t extra = 0);
    Exception(const Exception&) = default;
    ~Exception() override = default;

    const char* what() const noexcept override { return m_full_text.c_str(); }
    virtual const char* GetTypeName() const { return "unspecified"; }

    const char* GetMessage() const { return m_message.c_str(); }
    std::string GetFullText() const { return m_full_text; }
    const std::string& GetCondition() const { return m_condition; }
    const std::string& GetFileName() const { return m_file_name; }
    const std::string& GetFunction() const { return m_function; }
    std::int32_t GetLine() const { return m_line; }
    std::uint32_t GetExtraValue() const { return m_extra; }

private:
    std::string m_message;
    std::string m_condition;
    std::string m_file_name;
    std::string m_function;
    std::string m_full_text;
    std::int32_t m_line;
    std::uint32_t m_extra;
};

std::ostream& operator<<(std::ostream& out, const Exception& e);

// Builds an exception whose message is `format` expanded under printf rules, without length
// limit. The format is always a constant of the raiser: outside text goes in through "%s".
Exception FormatException(const char* condition, std::int32_t line, const char* file,
                          const char* function, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

// Expands a printf format into a string of any length (the message text of FormatException).
std::string VFormatText(const char* format, va_list args);

}  // namespace Common
}  // namespace qel
