// The formatter's entry, its cache of compiled codes and the machine that runs their programs.
#include "Common/DataFormatter.h"

#include <boost/bind/bind.hpp>
#include <boost/ref.hpp>
#include <boost/regex.hpp>
#include <utility>

#include "Common/Exception.h"
#include "Common/Private/DataFormatterCompiler.h"
#include "Common/Private/DataFormatterSteps.h"
#include "Common/StringRef.h"

namespace qel {
namespace Common {

namespace {

// At most this many sections of a code are used.
constexpr std::uint64_t kMaxSections = 4;

const char* const kEnglishDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                    "Thursday", "Friday", "Saturday"};
const char* const kEnglishDaysShort[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kEnglishMonths[] = {"January",   "February", "March",    "April",
                                      "May",       "June",     "July",     "August",
                                      "September", "October",  "November", "December"};
const char* const kEnglishMonthsShort[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

template <std::size_t N>
DataFormatter::TextList MakeTextList(const char* const (&texts)[N]) {
    DataFormatter::TextList list;
    for (const char* text : texts) {
        list.PushBack(text);
    }
    return list;
}

// The separator with a backslash before each character that a regular expression would read as
// an operator.
std::string EscapeForPattern(const std::string& separator) {
    static const StringRef kSpecial("$'()*+.?[]^{|}");
    std::string pattern;
    for (const char c : separator) {
        if (kSpecial.Contains(c)) {
            pattern += '\\';
        }
        pattern += c;
    }
    return pattern;
}

// The code split at every ";" (adjacent separators give empty sections), at most the first four.
std::vector<std::string> SplitSections(const std::string& code) {
    std::vector<std::string> sections(1);
    for (const char c : code) {
        if (c != ';') {
            sections.back() += c;
        } else if (sections.size() == kMaxSections) {
            break;
        } else {
            sections.emplace_back();
        }
    }
    return sections;
}

DataFormatter::Result QuickResult(const std::string& value) {
    return DataFormatter::Result{value, std::string(), std::nullopt};
}

}  // namespace

void RaiseStepCheck(const char* condition, std::int32_t line, const char* function) {
    throw FormatException(condition, line, kDataFormatterFile, function, "%s", condition);
}

bool IsResultDone(const DataFormatter& object) {
    if (object.m_variable_stack.empty()) {
        return false;
    }
    const std::optional<bool>& done = object.m_variable_stack.front().m_done;
    return done.has_value() && *done;
}

void PushResultText(DataFormatter& object, std::string text) {
    DataFormatter::ReturnValue result;
    result.m_string = std::move(text);
    object.m_return_stack.push(std::move(result));
}

void PushVariables(DataFormatter& object, DataFormatter::FuncVariables record) {
    object.m_variable_stack.push_back(std::move(record));
}

DataFormatter::DataFormatter()
    : m_decimal_separator("."),
      m_decimal_separator_pattern(EscapeForPattern(m_decimal_separator)),
      m_thousands_separator(","),
      m_thousands_separator_pattern(EscapeForPattern(m_thousands_separator)),
      m_days(MakeTextList(kEnglishDays)),
      m_days_short(MakeTextList(kEnglishDaysShort)),
      m_months(MakeTextList(kEnglishMonths)),
      m_months_short(MakeTextList(kEnglishMonthsShort)) {}

DataFormatter::Step DataFormatter::MakeStep(void (*step)(DataFormatter&)) {
    return boost::bind(step, boost::ref(*this));
}

DataFormatter::Step DataFormatter::MakeParameterStep(const FuncVariables& record) {
    return boost::bind(&PushVariables, boost::ref(*this), record);
}

void DataFormatter::RunProgram(const Program& program) {
    for (const Step& step : program) {
        step();
    }
}

DataFormatter::Result DataFormatter::FormatValue(const std::string& value, std::int32_t value_type,
                                                 const std::string& format_code,
                                                 const std::string& language) {
    m_language = language;
    const StringRef code_view(format_code);
    if ((value_type == 1 || value_type == 5) &&
        (code_view.EqualsIgnoreCase("General") || code_view.EqualsIgnoreCase("@"))) {
        return QuickResult(value);
    }
    m_return_stack = {};
    m_variable_stack.clear();
    if (format_code.empty()) {
        return QuickResult(value);
    }
    FuncVariables run_record;
    run_record.m_value = value;
    run_record.m_value_type = value_type;
    Program program;
    try {
        const auto cached = m_code_cache.find(format_code);
        if (cached != m_code_cache.end()) {
            run_record.m_literals = cached->second.m_literals;
            program.PushBack(MakeParameterStep(run_record));
            program.Append(cached->second.m_program.begin(), cached->second.m_program.end());
        } else {
            CompiledCode compiled;
            const std::string code = ExtractLiterals(format_code, compiled.m_literals);
            const std::vector<std::string> sections = SplitSections(code);
            for (std::uint64_t i = 0; i < sections.size(); ++i) {
                const Program section = CompileSection(*this, sections[i], i, sections.size());
                compiled.m_program.Append(section.begin(), section.end());
            }
            run_record.m_literals = compiled.m_literals;
            program.PushBack(MakeParameterStep(run_record));
            program.Append(compiled.m_program.begin(), compiled.m_program.end());
            m_code_cache.emplace(format_code, std::move(compiled));
        }
        RunProgram(program);
    } catch (const boost::regex_error& e) {
        // A pattern whose matching grows beyond the engine's limits on this code or value.
        throw FormatException("boost::regex_error", 412, kDataFormatterFile, "FormatValue", "%s",
                              e.what());
    }
    const FuncVariables& front = m_variable_stack.front();
    return Result{front.m_result, front.m_pattern, front.m_color};
}

}  // namespace Common
}  // namespace qel
