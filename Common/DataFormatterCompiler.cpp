// The compiler of format codes: literals, sections, conditions, colours, kinds and the bodies of
// General, text, date and number sections.
#include "Common/Private/DataFormatterCompiler.h"

#include <cmath>

#include "Common/Exception.h"
#include "Common/Private/DataFormatterRegex.h"
#include "Common/Private/DataFormatterSteps.h"

namespace qel {
namespace Common {

namespace {

using FuncVariables = DataFormatter::FuncVariables;
using Program = DataFormatter::Program;
using StepFunction = void (*)(DataFormatter&);

// One UTF-8 character: a byte below 0x80, or a lead byte and its continuation bytes.
constexpr char kUtf8Character[] =
    "(?:[\\x00-\\x7F]|[\\xC0-\\xDF].|[\\xE0-\\xEF]..|[\\xF0-\\xF7]...)";

void Append(Program& program, const Program& part) {
    program.Append(part.begin(), part.end());
}

// A parameter step with the record, then the operation step.
void AppendStep(DataFormatter& object, Program& program, const FuncVariables& record,
                StepFunction step) {
    program.PushBack(object.MakeParameterStep(record));
    program.PushBack(object.MakeStep(step));
}

FuncVariables WithStr1(const std::string& text) {
    FuncVariables record;
    record.m_str1 = text;
    return record;
}

// The condition step that a section takes from its place in the code, and whether it is the
// section of negative numbers.
struct PlaceCondition {
    StepFunction m_condition;
    bool m_negative;
};

PlaceCondition ConditionOfPlace(std::uint64_t index, std::uint64_t count) {
    if (index == 0) {
        if (count == 1) {
            return {nullptr, false};
        }
        return {count == 2 ? &Condition2 : &Condition1, false};
    }
    if (index == 1) {
        return {&Condition3, true};
    }
    if (index == 2) {
        return {&Condition4, false};
    }
    return {nullptr, false};
}

// The literal of one token, or none for a token that only disappears (a repeat fill).
std::optional<std::string> LiteralOfToken(const std::string& token) {
    static const boost::regex kQuoted = MakeRegex("\"([^\"]+)\"", false);
    static const boost::regex kEscaped = MakeRegex("\\\\(.*)", false);
    static const boost::regex kUnderscore = MakeRegex("(_.*)", false);
    boost::smatch match;
    if (SearchText(token, kQuoted, match) || SearchText(token, kEscaped, match)) {
        return match[1].str();
    }
    if (SearchText(token, kUnderscore)) {
        return std::string(" ");
    }
    return std::nullopt;
}

}  // namespace

std::string ExtractLiterals(const std::string& code, DataFormatter::TextList& literals) {
    // Quoted text, a backslash escape, an underscore token, an asterisk token.
    static const boost::regex kToken = MakeRegex(
        "\"([^\"]+)\"|\\\\([\\x00-\\x7F]|[\\xC0-\\xDF].|[\\xE0-\\xEF]..|[\\xF0-\\xF7]...)|(_" +
            std::string(kUtf8Character) + ")|(\\*" + std::string(kUtf8Character) + ")",
        false);
    std::string dollars;
    return ReplaceAll(code, kToken, [&literals, &dollars](const boost::smatch& match) {
        const std::optional<std::string> literal = LiteralOfToken(match[0].str());
        if (!literal) {
            return std::string();
        }
        // The n-th placeholder takes n dollar signs, so the placeholders of n literals take
        // n (n + 1) / 2 bytes: the count is capped far above what real codes hold.
        if (literals.GetCount() >= kMaxLiterals) {
            throw FormatException("literals.GetCount() < kMaxLiterals", 87, kDataFormatterFile,
                                  "ExtractLiterals", "The format code holds more than %u literals",
                                  static_cast<unsigned>(kMaxLiterals));
        }
        literals.PushBack(*literal);
        dollars += '$';
        return "[" + dollars + "]";
    });
}

Program CompileSection(DataFormatter& object, std::string section, std::uint64_t index,
                       std::uint64_t count) {
    static const boost::regex kColor =
        MakeRegex("\\[(Red|Green|White|Blue|Magenta|Yellow|Cyan|Black)]", true);
    static const boost::regex kBracket =
        MakeRegex("(\\[((?!((\\$*?)|(d*?)|(h*?)|(m*?)|(s*?))]).*?)])", false);
    static const boost::regex kGeneral = MakeRegex("General", true);
    static const boost::regex kText = MakeRegex("@", true);
    static const boost::regex kDate = MakeRegex("h|m|s|y|d", true);
    static const boost::regex kNumber = MakeRegex("#|\\?|0", false);
    const boost::regex explicit_condition = MakeRegex(
        "\\[((?:>|>=|<|<=|=|<>))([0-9" + object.m_decimal_separator_pattern + "]+?)]", false);

    // An explicit condition is recognised but not evaluated: the section then takes no condition
    // from its place.
    PlaceCondition place{nullptr, false};
    if (!SearchText(section, explicit_condition)) {
        place = ConditionOfPlace(index, count);
    }
    StepFunction condition = place.m_condition;

    Program body;
    boost::smatch color;
    if (SearchText(section, kColor, color)) {
        const std::string name = color[1].str();
        section = ReplaceAll(section, kColor, [](const boost::smatch&) { return std::string(); });
        AppendStep(object, body, WithStr1(name), &AssignResultColor);
    }
    section = ReplaceAll(section, kBracket, [](const boost::smatch&) { return std::string(); });
    AppendStep(object, body, WithStr1(section), &AssignResultValueAndPattrern);

    if (SearchText(section, kGeneral)) {
        Append(body, CompileGeneral(object));
    } else if (SearchText(section, kText)) {
        Append(body, CompileText(object, section));
    } else if (SearchText(section, kDate)) {
        condition = &Condition6;
        Append(body, CompileDate(object, section));
    } else if (SearchText(section, kNumber)) {
        if (condition == nullptr) {
            condition = &Condition4;
        }
        Append(body, CompileNumber(object, section, place.m_negative));
    }
    body.PushBack(object.MakeStep(&MakeResult));

    FuncVariables record;
    record.m_codes = body;
    if (condition != nullptr) {
        record.m_condition = object.MakeStep(condition);
    }
    Program compiled;
    AppendStep(object, compiled, record, &FinalSectionCode);
    return compiled;
}

Program CompileGeneral(DataFormatter& object) {
    FuncVariables record;
    record.m_switch1 = CompileNumber(object, "#,##0.00", false);
    record.m_switch2 = CompileDate(object, "[d]");
    Program program;
    program.PushBack(object.MakeStep(&SelectGeneralBranch));
    AppendStep(object, program, record, &FinalGeneralCode);
    return program;
}

Program CompileText(DataFormatter& object, const std::string& text) {
    Program program;
    AppendStep(object, program, WithStr1(text), &ReplaceText);
    program.PushBack(object.MakeStep(&AssignResultValue));
    return program;
}

Program CompileDate(DataFormatter& object, const std::string& code) {
    Program program;
    AppendStep(object, program, WithStr1(code), &FormatAsDateTimeNormal);
    program.PushBack(object.MakeStep(&AssignResultValue));
    return program;
}

Program CompileNumber(DataFormatter& object, const std::string& code, bool negative_section) {
    static const boost::regex kPercent = MakeRegex("%", false);
    static const boost::regex kFraction = MakeRegex("(.*?[?#0])\\/([#?0-9].*)", false);
    const std::string& point = object.m_decimal_separator_pattern;
    const boost::regex scientific = MakeRegex("(.*?)(?:" + point + "(.*?))?e(?:\\+|\\-)(.*)", true);
    const boost::regex split_any = MakeRegex("(.*?)" + point + "(.*)", false);
    const boost::regex split_after_letter = MakeRegex("(.*?[[:alpha:]])" + point + "(.*)", false);
    const boost::regex split_after_other = MakeRegex("(.*?[^[:alpha:]])" + point + "(.*)", false);

    Program body;
    if (negative_section) {
        body.PushBack(object.MakeStep(&AbsN));
    }
    boost::smatch match;
    if (SearchText(code, scientific, match)) {
        Append(body, CompileScientific(object, match));
    } else {
        if (SearchText(code, kPercent)) {
            FuncVariables record;
            record.m_double = 1.0 / 100.0;
            AppendStep(object, body, record, &DivideNByFactor);
        }
        if (SearchText(code, kFraction, match)) {
            Append(body, CompileFraction(object, match));
        } else if (SearchText(code, split_any, match) && !SearchText(code, split_after_letter)) {
            Append(body, CompileDecimal(object, match));
        } else if (SearchText(code, split_after_other, match)) {
            Append(body, CompileDecimal(object, match));
        } else {
            Append(body, CompileInteger(object, code));
        }
    }
    FuncVariables record;
    record.m_codes = body;
    Program program;
    program.PushBack(object.MakeStep(&CheckNumberValue));
    AppendStep(object, program, record, &FinalNumberCode);
    return program;
}

Program CompileScientific(DataFormatter& object, const boost::smatch& match) {
    FuncVariables record;
    record.m_str1 = match[1].length() != 0 ? match[1].str() : std::string("#");
    record.m_str2 = match[2].matched ? match[2].str() : std::string();
    record.m_str3 = match[3].str();
    record.m_int1 = CountPlaceholders(*record.m_str1);
    record.m_int2 = CountPlaceholders(*record.m_str2);
    Program program;
    AppendStep(object, program, record, &FormatAsNumberExponential);
    program.PushBack(object.MakeStep(&AssignResultValue));
    return program;
}

Program CompileFraction(DataFormatter& object, const boost::smatch& match) {
    const std::string numerator_side = match[1].str();
    const std::size_t space = numerator_side.find(' ');
    FuncVariables record;
    if (space == std::string::npos) {
        record.m_str1 = std::string();
        record.m_str2 = numerator_side;
    } else {
        record.m_str1 = numerator_side.substr(0, space);
        record.m_str2 = numerator_side.substr(space);
    }
    record.m_str3 = match[2].str();
    Program program;
    AppendStep(object, program, record, &FormatAsNumberFractial);
    program.PushBack(object.MakeStep(&AssignResultValue));
    return program;
}

Program CompileDecimal(DataFormatter& object, const boost::smatch& match) {
    double divisor = 1;
    const std::string integer_pattern =
        RemoveScalingCommas(match[1].length() != 0 ? match[1].str() : std::string("0"), divisor);
    const std::string fraction_pattern = match[2].str();
    Program program;
    if (divisor != 1) {
        FuncVariables scale;
        scale.m_double = divisor;
        AppendStep(object, program, scale, &DivideNByFactor);
    }
    FuncVariables record;
    record.m_str1 = integer_pattern;
    record.m_str2 = fraction_pattern;
    record.m_int1 = CountPlaceholders(fraction_pattern);
    AppendStep(object, program, record, &FormatAsNumberDecimal);
    program.PushBack(object.MakeStep(&AssignResultValue));
    return program;
}

Program CompileInteger(DataFormatter& object, const std::string& code) {
    Program program;
    AppendStep(object, program, WithStr1(code), &RoundNAndAssignResultValue);
    return program;
}

std::uint64_t CountPlaceholders(const std::string& text) {
    std::uint64_t count = 0;
    for (const char c : text) {
        if (c == '0' || c == '?' || c == '#') {
            ++count;
        }
    }
    return count;
}

std::string RemoveScalingCommas(const std::string& pattern, double& divisor) {
    static const boost::regex kScaling = MakeRegex("(0|#|\\?)(,+)([^0?#]*)$", false);
    boost::smatch match;
    if (!SearchText(pattern, kScaling, match)) {
        return pattern;
    }
    divisor *= std::pow(1000.0, static_cast<double>(match[2].length()));
    return match.prefix().str() + match[1].str() + match[3].str();
}

}  // namespace Common
}  // namespace qel
