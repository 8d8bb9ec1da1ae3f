// The steps of plain number sections: scaling, absolute value, whole-number and decimal formats,
// the number body and the move of a formatted text into the result.
#include <cmath>

#include "Common/NumberText.h"
#include "Common/Private/DataFormatterNumbers.h"
#include "Common/Private/DataFormatterSteps.h"

namespace qel {
namespace Common {

// Takes the text on top of the return stack and stores it as the result in the bottom frame of the
// variable stack, the frame that also holds the value being formatted.
void AssignResultValue(DataFormatter& object) {
    // Once the result is done, a step returns before its check and leaves both stacks as they are,
    // so its parameter frame is not popped either. The other steps here begin the same way.
    if (IsResultDone(object)) {
        return;
    }
    CheckStep(!object.m_return_stack.empty() && object.m_return_stack.top().m_string &&
                  object.m_variable_stack.size() >= 1,
              "!object.m_return_stack.empty() && object.m_return_stack.top().m_string && "
              "object.m_variable_stack.size() >= 1",
              1318, "AssignResultValue");
    // The copy has to come before the pop, which destroys the entry the text is read from.
    object.m_variable_stack.front().m_result = *object.m_return_stack.top().m_string;
    object.m_return_stack.pop();
}

// Scales the value in place. The value is kept as text between steps, so it is read, divided and
// written back: "1500" with a factor of 1000 becomes "1.5".
void DivideNByFactor(DataFormatter& object) {
    if (IsResultDone(object)) {
        return;
    }
    // More than one frame is required because the factor is in the top frame and the value in the
    // bottom one. With a single frame the two would be the same, and the pop below would remove
    // the value.
    CheckStep(object.m_variable_stack.size() > 1 && object.m_variable_stack.back().m_double,
              "object.m_variable_stack.size() > 1 && object.m_variable_stack.back().m_double", 1331,
              "DivideNByFactor");
    std::string& value = object.m_variable_stack.front().m_value;
    value = FormatDouble(StringToDouble(value) / *object.m_variable_stack.back().m_double, -1);
    object.m_variable_stack.pop_back();
}

// Has no parameter frame, so one frame is enough and nothing is popped. "-2.5" becomes "2.5".
void AbsN(DataFormatter& object) {
    if (IsResultDone(object)) {
        return;
    }
    CheckStep(object.m_variable_stack.size() > 0, "object.m_variable_stack.size() > 0", 1343,
              "AbsN");
    std::string& value = object.m_variable_stack.front().m_value;
    value = FormatDouble(std::fabs(StringToDouble(value)), -1);
}

void RoundNAndAssignResultValue(DataFormatter& object) {
    if (IsResultDone(object)) {
        return;
    }
    CheckStep(object.m_variable_stack.size() > 1 && object.m_variable_stack.back().m_str1,
              "object.m_variable_stack.size() > 1 && object.m_variable_stack.back().m_str1", 1356,
              "RoundNAndAssignResultValue");
    // Rewrites the value in the bottom frame, so the text read on the next line is already whole:
    // "2.5" has become "3".
    RoundN(object);
    const double x = StringToDouble(object.m_variable_stack.front().m_value);
    PushResultText(object, FormatDigitsByPattern(object, x, *object.m_variable_stack.back().m_str1,
                                                 StringRef(), 0, -1));
    // Takes the text just pushed off the return stack again, so this step leaves no entry of its
    // own there.
    AssignResultValue(object);
    // Comes last because the pattern used above belongs to this frame.
    object.m_variable_stack.pop_back();
}

void FormatAsNumberDecimal(DataFormatter& object) {
    if (IsResultDone(object)) {
        return;
    }
    // The size is tested first and && stops at the first failure, so back() is not called on an
    // empty stack.
    const bool complete =
        object.m_variable_stack.size() > 1 && object.m_variable_stack.back().m_int1 &&
        object.m_variable_stack.back().m_str1 && object.m_variable_stack.back().m_str2;
    CheckStep(complete,
              "object.m_variable_stack.size() > 1 && object.m_variable_stack.back().m_int1 && "
              "object.m_variable_stack.back().m_str1 && object.m_variable_stack.back().m_str2",
              1377, "FormatAsNumberDecimal");
    // A reference into the top frame, not a copy, so the frame may be popped only after the text
    // has been built.
    const DataFormatter::FuncVariables& parameters = object.m_variable_stack.back();
    PushResultText(
        object, FormatAsDecimalParts(object, object.m_variable_stack.front().m_value,
                                     *parameters.m_int1, *parameters.m_str1, *parameters.m_str2));
    object.m_variable_stack.pop_back();
}

// Runs the program stored in the top frame. A bool has to lie on the return stack, but its value
// is not read: it is only removed.
void FinalNumberCode(DataFormatter& object) {
    if (IsResultDone(object)) {
        return;
    }
    const bool complete = !object.m_return_stack.empty() && object.m_return_stack.top().m_bool &&
                          object.m_variable_stack.size() > 1 &&
                          object.m_variable_stack.back().m_codes;
    CheckStep(complete,
              "!object.m_return_stack.empty() && object.m_return_stack.top().m_bool && "
              "object.m_variable_stack.size() > 1 && object.m_variable_stack.back().m_codes",
              1396, "FinalNumberCode");
    // Copied, because the pop on the next line destroys the frame that owns the program.
    const DataFormatter::Program body = *object.m_variable_stack.back().m_codes;
    // Both stacks are cleared of this step's entries before the body runs, so the body does not
    // find them on top of its own.
    object.m_variable_stack.pop_back();
    object.m_return_stack.pop();
    DataFormatter::RunProgram(body);
}

}  // namespace Common
}  // namespace qel
