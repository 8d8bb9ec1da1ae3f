// The number and date formatter: turns a value text into display text by a spreadsheet-style
// format code (up to four sections with conditions, colours, literals, and number, fraction,
// exponent, date, time and text placeholders). Each code is compiled once per formatter into a
// program of steps that run on the formatter's two stacks.
#pragma once

#include <boost/function.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <stack>
#include <string>
#include <vector>

#include "Common/FlexVector.h"

namespace qel {
namespace Common {

class DataFormatter {
public:
    // A callable without arguments: an operation step bound to a formatter, or a parameter step
    // that pushes its own copy of a record each time it runs.
    using Step = boost::function<void()>;
    using Program = FlexVector<Step>;
    using TextList = FlexVector<std::string>;

    // One record type for the run's state (the front record of the variable stack) and for the
    // parameters of the step about to run (the back record). Optional members start absent.
    struct FuncVariables {
        // Run state: the result text, the section text that made it, the result colour (ARGB),
        // the value text, its type (1 number, 2 date and time, else text), the literal table of
        // the code (entry n stands for the placeholder of n + 1 dollar signs), and whether a
        // section has produced the result.
        std::string m_result;
        std::string m_pattern;
        std::optional<std::uint32_t> m_color;
        std::string m_value;
        std::int32_t m_value_type = 0;
        TextList m_literals;
        std::optional<bool> m_done;
        // Step parameters.
        std::optional<std::string> m_str1;
        std::optional<std::string> m_str2;
        std::optional<std::string> m_str3;
        std::optional<std::uint64_t> m_int1;
        std::optional<std::uint64_t> m_int2;
        std::optional<double> m_double;
        std::optional<Step> m_condition;
        std::optional<Program> m_codes;
        std::optional<Program> m_switch1;
        std::optional<Program> m_switch2;
    };

    // What one step leaves for a later one: a test result, a produced text, or the branch of a
    // "General" section (only the presence of the selectors counts).
    struct ReturnValue {
        std::optional<bool> m_bool;
        std::optional<std::string> m_string;
        std::optional<bool> m_select1;
        std::optional<bool> m_select2;
    };

    // A cache entry: the literals taken out of the code and the program of all its sections.
    struct CompiledCode {
        TextList m_literals;
        Program m_program;
    };

    // The formatted text, the section text that produced it, and its colour (ARGB), if any.
    struct Result {
        std::string m_text;
        std::string m_pattern;
        std::optional<std::uint32_t> m_color;
    };

    // Separators "." and ","; the English month and weekday names.
    DataFormatter();
    // Steps hold references to their formatter, so a formatter is neither copied nor moved.
    DataFormatter(const DataFormatter&) = delete;
    DataFormatter& operator=(const DataFormatter&) = delete;

    // The value formatted by the code, with month and day names of the language that the locale
    // name selects (empty: English). Types 1 and 5 with "General" or "@" (any case), and an
    // empty code, give the value itself. Failures raise Common::Exception; the formatter stays
    // usable.
    Result FormatValue(const std::string& value, std::int32_t value_type,
                       const std::string& format_code, const std::string& language);

    // Building programs: a step that calls `step` with this formatter, and a step that pushes a
    // copy of `record` onto the variable stack.
    Step MakeStep(void (*step)(DataFormatter&));
    Step MakeParameterStep(const FuncVariables& record);
    // Calls the steps of the program in order.
    static void RunProgram(const Program& program);

    // The machine's state, which the steps read and write.
    std::map<std::string, CompiledCode> m_code_cache;
    std::stack<ReturnValue> m_return_stack;
    std::vector<FuncVariables> m_variable_stack;
    std::string m_decimal_separator;
    // The separators escaped for use inside a regular expression.
    std::string m_decimal_separator_pattern;
    std::string m_thousands_separator;
    std::string m_thousands_separator_pattern;
    // The locale name of the current call.
    std::string m_language;
    // Weekdays from Sunday, months from January.
    TextList m_days;
    TextList m_days_short;
    TextList m_months;
    TextList m_months_short;
};

}  // namespace Common
}  // namespace qel
