// Test support for the tokenizer tests: a parser over bytes held by the test (in one window or
// in windows of a chosen size), and caught exceptions with their kind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Common/Exception.h"
#include "Filters/ExtBufInputFilter.h"
#include "SDF/Obj.h"
#include "SDF/Parser.h"
#include "Tests/Filters/WindowedTestFilters.h"

namespace qel {
namespace SDF {
namespace testing {

// A parser over the bytes of `text`; with a window size the input comes in windows of at most
// that many bytes. The members a subclass uses are open to the tests.
class TextParser : public Parser {
public:
    explicit TextParser(const std::string& text, DocImpl* doc = nullptr, std::uint32_t window = 0)
        : Parser(doc), m_text(text) {
        if (window == 0) {
            m_input = std::make_unique<Filters::ExtBufInputFilter>(
                reinterpret_cast<const std::uint8_t*>(m_text.data()),
                static_cast<std::uint32_t>(m_text.size()));
        } else {
            m_input = std::make_unique<Filters::Testing::WindowedSource>(
                Filters::Testing::Bytes(m_text.begin(), m_text.end()), window);
        }
        m_stream.AttachFilter(m_input.get());
    }

    using Parser::m_max_nesting;
    using Parser::m_operand_stack;
    using Parser::m_slab;
    using Parser::m_stream;

    Filters::Filter& Input() { return *m_input; }

private:
    std::string m_text;
    std::unique_ptr<Filters::Filter> m_input;
};

// What an action threw: the message, the condition, the function and the kind's type name.
struct Thrown {
    std::string message;
    std::string condition;
    std::string function;
    std::string type_name;
};

template <class tAction>
Thrown ThrownBy(tAction action) {
    try {
        action();
    } catch (const Common::Exception& e) {
        return Thrown{e.GetMessage(), e.GetCondition(), e.GetFunction(), e.GetTypeName()};
    }
    ADD_FAILURE() << "no exception was thrown";
    return Thrown{};
}

// The bytes of a string object.
inline std::string BytesOf(const Obj& str) {
    const std::uint8_t* bytes = str.GetBuffer();
    return bytes == nullptr ? std::string()
                            : std::string(reinterpret_cast<const char*>(bytes), str.Size());
}

}  // namespace testing
}  // namespace SDF
}  // namespace qel
