// The steps of compiled format codes and the checks they share. Every operation step takes the
// formatter alone; it returns at once when a section has already produced the result (unless
// noted), checks the stacks and parameters it needs (a miss raises Common::Exception whose
// condition and message are the same text and whose function is the step's name), reads its
// parameters from the back record, works on the front record and the return stack, and pops
// what it used.
#pragma once

#include <cstdint>
#include <string>

#include "Common/DataFormatter.h"

namespace qel {
namespace Common {

// The source file named by every exception of the formatter.
constexpr char kDataFormatterFile[] = "Common/DataFormatter";

// Raises the failed check of a step: `condition` as condition and message.
[[noreturn]] void RaiseStepCheck(const char* condition, std::int32_t line, const char* function);
inline void CheckStep(bool holds, const char* condition, std::int32_t line, const char* function) {
    if (!holds) {
        RaiseStepCheck(condition, line, function);
    }
}

// Whether the front record says that a section has produced the result.
bool IsResultDone(const DataFormatter& object);

// Pushes a return value that holds only the text.
void PushResultText(DataFormatter& object, std::string text);

// The machine.
// Appends the record to the variable stack (the one step with a record; no done test).
void PushVariables(DataFormatter& object, DataFormatter::FuncVariables record);

// Sections, conditions, colours and result assembly.
// Runs the section body of the back record when its condition (if any) holds.
void FinalSectionCode(DataFormatter& object);
// Conditions (no parameters; push a test result): a number above 0, of 0 or more, below 0 (each
// for value type 1 only), value type 1, value type 2.
void Condition1(DataFormatter& object);
void Condition2(DataFormatter& object);
void Condition3(DataFormatter& object);
void Condition4(DataFormatter& object);
void Condition6(DataFormatter& object);
// Pushes the branch of a "General" section: number (type 1), date (type 2) or neither.
void SelectGeneralBranch(DataFormatter& object);
// Runs the number or date branch that the return stack's top selects (no done test).
void FinalGeneralCode(DataFormatter& object);
// Raises "Cannot convert from string to double" unless the value is a number; pushes false.
void CheckNumberValue(DataFormatter& object);
void AssignResultColor(DataFormatter& object);
void AssignResultValueAndPattrern(DataFormatter& object);
// Pushes the section text with every "@" replaced by the value.
void ReplaceText(DataFormatter& object);
// Puts the literals back into the result and its pattern and marks the result done.
void MakeResult(DataFormatter& object);

// Numbers.
void AssignResultValue(DataFormatter& object);
void DivideNByFactor(DataFormatter& object);
void AbsN(DataFormatter& object);
void RoundNAndAssignResultValue(DataFormatter& object);
void FormatAsNumberDecimal(DataFormatter& object);
void FinalNumberCode(DataFormatter& object);
void FormatAsNumberFractial(DataFormatter& object);
void FormatAsNumberExponential(DataFormatter& object);

// Dates and times (no done test).
void FormatAsDateTimeNormal(DataFormatter& object);

}  // namespace Common
}  // namespace qel
