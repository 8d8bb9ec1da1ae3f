// The section steps: the section wrapper and its conditions, the branch of "General" sections,
// the number check, colours, text sections and the assembly of the result.
#include <array>

#include "Common/Private/DataFormatterNumbers.h"
#include "Common/Private/DataFormatterRegex.h"
#include "Common/Private/DataFormatterSteps.h"

namespace qel {
namespace Common {

namespace {

using FuncVariables = DataFormatter::FuncVariables;
using ReturnValue = DataFormatter::ReturnValue;

constexpr char kConditionCheck[] = "object.m_variable_stack.size() >= 1";
constexpr char kStr1Check[] =
    "object.m_variable_stack.size() > 1 && object.m_variable_stack.back().m_str1";

// A colour word with its value: red in bits 16 to 23, green in bits 8 to 15, blue in the low byte,
// and 0xFF in the top byte.
struct ColorPattern {
    boost::regex m_pattern;
    std::uint32_t m_color;
};

// The colour names, tested in this order; a later name found overwrites an earlier one. Compiled
// at the first format with a colour, not at the start of every run.
const std::array<ColorPattern, 8>& Colors() {
    // Initialisation of a local static runs once even when several threads arrive together, and
    // later calls share the same compiled expressions.
    static const std::array<ColorPattern, 8> colors = {{
        {MakeRegex("red", true), 0xFFFF0000u},
        {MakeRegex("green", true), 0xFF00FF00u},
        {MakeRegex("white", true), 0xFFFFFFFFu},
        {MakeRegex("blue", true), 0xFF0000FFu},
        {MakeRegex("magenta", true), 0xFFFF00FFu},
        {MakeRegex("yellow", true), 0xFFFFFF00u},
        {MakeRegex("cyan", true), 0xFF00FFFFu},
        {MakeRegex("black", true), 0xFF000000u},
    }};
    return colors;
}

void PushBool(DataFormatter& object, bool value) {
    ReturnValue result;
    result.m_bool = value;
    object.m_return_stack.push(result);
}

// Whether the value is of type 1 and reads as a number that `test` accepts; a value that does
// not read gives false.
template <class tTest>
void PushSignCondition(DataFormatter& object, std::int32_t line, const char* function, tTest test) {
    // A finished result pushes no answer at all, so a caller must not expect a new entry on the
    // return stack in that case.
    if (IsResultDone(object)) {
        return;
    }
    CheckStep(object.m_variable_stack.size() >= 1, kConditionCheck, line, function);
    const FuncVariables& front = object.m_variable_stack.front();
    double value = 0;
    // The order of the tests matters: the text is read only for type 1, and the predicate sees the
    // value only after a successful read. Text such as "abc" therefore fails all the sign
    // conditions, including the one that accepts zero.
    PushBool(object,
             front.m_value_type == 1 && ReadFiniteDouble(front.m_value, value) && test(value));
}

void PushTypeCondition(DataFormatter& object, std::int32_t line, const char* function,
                       std::int32_t type) {
    if (IsResultDone(object)) {
        return;
    }
    CheckStep(object.m_variable_stack.size() >= 1, kConditionCheck, line, function);
    PushBool(object, object.m_variable_stack.front().m_value_type == type);
}

// The text with every literal placeholder "[$...]" replaced by its literal ("$" for a number
// beyond the table); other brackets stay.
std::string RestoreLiterals(const std::string& text, const DataFormatter::TextList& literals) {
    // The first group captures only dollar signs, and the second takes other bracket contents.
    // "[$$]" gives a first group of length 2, while "[Red]" leaves that group unmatched.
    static const boost::regex kPlaceholder = MakeRegex("\\[(?:(\\$*?)|(.*?))\\]", false);
    return ReplaceAll(text, kPlaceholder, [&literals](const boost::smatch& match) -> std::string {
        // The number of dollar signs is the one-based index of the literal, so "[$$]" picks
        // element 1. An empty pair of brackets counts as zero and is put back as it was.
        const std::size_t dollars = match[1].matched ? match[1].length() : 0;
        if (dollars == 0) {
            return match[0].str();
        }
        // This check comes before the subtraction and the narrowing cast, so the index below is
        // always inside the list.
        if (dollars > literals.GetCount()) {
            return "$";
        }
        return literals[static_cast<std::uint32_t>(dollars - 1)];
    });
}

}  // namespace

// Runs a section body if its condition holds, or unconditionally if it has none. The condition is
// a step that leaves its answer on the return stack, so it has to run before that stack is
// inspected.
void FinalSectionCode(DataFormatter& object) {
    if (IsResultDone(object)) {
        return;
    }
    CheckStep(object.m_variable_stack.size() > 1 && object.m_variable_stack.back().m_codes,
              "object.m_variable_stack.size() > 1 && object.m_variable_stack.back().m_codes", 1021,
              "FinalSectionCode");
    // Body and condition are copied because popping the back entry destroys the originals before
    // the body runs.
    const DataFormatter::Program body = *object.m_variable_stack.back().m_codes;
    const std::optional<DataFormatter::Step> condition = object.m_variable_stack.back().m_condition;
    if (!condition) {
        object.m_variable_stack.pop_back();
        DataFormatter::RunProgram(body);
        return;
    }
    (*condition)();
    CheckStep(!object.m_return_stack.empty() && object.m_return_stack.top().m_bool,
              "!object.m_return_stack.empty() && object.m_return_stack.top().m_bool", 1034,
              "FinalSectionCode");
    const bool holds = *object.m_return_stack.top().m_bool;
    // The entry is removed whether or not the condition holds, and before the body starts. A body
    // that contains MakeResult needs this, as that step demands exactly one entry on the stack.
    object.m_variable_stack.pop_back();
    if (holds) {
        DataFormatter::RunProgram(body);
    }
}

// Strictly positive numbers; zero gives false.
void Condition1(DataFormatter& object) {
    PushSignCondition(object, 1052, "Condition1", [](double v) { return v > 0; });
}

// Zero is accepted here, unlike in Condition1.
void Condition2(DataFormatter& object) {
    PushSignCondition(object, 1063, "Condition2", [](double v) { return v >= 0; });
}

void Condition3(DataFormatter& object) {
    PushSignCondition(object, 1074, "Condition3", [](double v) { return v < 0; });
}

// Looks at the type alone, so a value of type 1 passes even if its text does not read as a number.
void Condition4(DataFormatter& object) {
    PushTypeCondition(object, 1085, "Condition4", 1);
}

void Condition6(DataFormatter& object) {
    PushTypeCondition(object, 1107, "Condition6", 2);
}

// Records which program FinalGeneralCode is to run, so it must come before that step. A type other
// than 1 or 2 still pushes an entry, with neither selection set; FinalGeneralCode then runs
// nothing but still removes both entries.
void SelectGeneralBranch(DataFormatter& object) {
    if (IsResultDone(object) || object.m_variable_stack.empty()) {
        return;
    }
    ReturnValue branch;
    const std::int32_t type = object.m_variable_stack.front().m_value_type;
    if (type == 1) {
        branch.m_select1 = true;
    } else if (type == 2) {
        branch.m_select2 = true;
    }
    object.m_return_stack.push(branch);
}

void FinalGeneralCode(DataFormatter& object) {
    CheckStep(!object.m_variable_stack.empty() && object.m_variable_stack.back().m_switch1 &&
                  object.m_variable_stack.back().m_switch2,
              "object.m_variable_stack.back().m_switch1 && "
              "object.m_variable_stack.back().m_switch2",
              1131, "FinalGeneralCode");
    // No recorded branch means nothing to run, and the variable entry stays where it is.
    if (object.m_return_stack.empty()) {
        return;
    }
    if (object.m_return_stack.top().m_select1) {
        // The program is copied so that it stays valid even if its steps change the stack that
        // stores it. Its entry is still at the back while the program runs and is popped only at
        // the end.
        const DataFormatter::Program number = *object.m_variable_stack.back().m_switch1;
        DataFormatter::RunProgram(number);
    }
    if (object.m_return_stack.top().m_select2) {
        const DataFormatter::Program date = *object.m_variable_stack.back().m_switch2;
        DataFormatter::RunProgram(date);
    }
    object.m_return_stack.pop();
    object.m_variable_stack.pop_back();
}

void CheckNumberValue(DataFormatter& object) {
    if (IsResultDone(object)) {
        return;
    }
    CheckStep(!object.m_variable_stack.empty(), kConditionCheck, 1158, "CheckNumberValue");
    // The converted number is discarded, and the answer pushed afterwards is false whatever the
    // number is.
    StringToDouble(object.m_variable_stack.front().m_value);
    PushBool(object, false);
}

void AssignResultColor(DataFormatter& object) {
    if (IsResultDone(object)) {
        return;
    }
    CheckStep(object.m_variable_stack.size() > 1, "object.m_variable_stack.size() > 1", 1170,
              "AssignResultColor");
    // A missing name becomes an empty string, which none of the patterns match, so the colour of
    // the front entry stays as it was.
    const std::string name = object.m_variable_stack.back().m_str1.value_or(std::string());
    for (const ColorPattern& color : Colors()) {
        // The search finds the word anywhere and ignores case, so "[RED]" matches as well as
        // "red".
        if (SearchText(name, color.m_pattern)) {
            object.m_variable_stack.front().m_color = color.m_color;
        }
    }
    object.m_variable_stack.pop_back();
}

void AssignResultValueAndPattrern(DataFormatter& object) {
    if (IsResultDone(object)) {
        return;
    }
    CheckStep(object.m_variable_stack.size() > 1 && object.m_variable_stack.back().m_str1,
              kStr1Check, 1189, "AssignResultValueAndPattrern");
    FuncVariables& front = object.m_variable_stack.front();
    // Result and pattern both receive the section text, copied before the entry that owns it is
    // popped. Placeholders for literals are still in it; MakeResult resolves them in both strings.
    front.m_result = *object.m_variable_stack.back().m_str1;
    front.m_pattern = front.m_result;
    object.m_variable_stack.pop_back();
}

void ReplaceText(DataFormatter& object) {
    if (IsResultDone(object)) {
        return;
    }
    CheckStep(object.m_variable_stack.size() > 1 && object.m_variable_stack.back().m_str1,
              kStr1Check, 1203, "ReplaceText");
    const std::string& value = object.m_variable_stack.front().m_value;
    std::string text;
    // Each "@" stands for the whole value: "<@@>" with the value "ab" gives "<abab>". An "@"
    // inside the value is inserted as it is, since only the section text is scanned.
    for (const char c : *object.m_variable_stack.back().m_str1) {
        if (c == '@') {
            text += value;
        } else {
            text += c;
        }
    }
    PushResultText(object, std::move(text));
    object.m_variable_stack.pop_back();
}

void MakeResult(DataFormatter& object) {
    if (IsResultDone(object)) {
        return;
    }
    // A single remaining entry shows that the earlier steps have popped their arguments, leaving
    // only the one that carries the result.
    CheckStep(object.m_variable_stack.size() == 1, "object.m_variable_stack.size() == 1", 1224,
              "MakeResult");
    FuncVariables& front = object.m_variable_stack.front();
    // With "kg" as the first literal, "5 [$]" becomes "5 kg". The done mark is set last, when both
    // strings are final.
    front.m_result = RestoreLiterals(front.m_result, front.m_literals);
    front.m_pattern = RestoreLiterals(front.m_pattern, front.m_literals);
    front.m_done = true;
}

}  // namespace Common
}  // namespace qel
