// Scientific codes: a mantissa, "E", a sign and an exponent that steps by the number of mantissa
// integer placeholders.
#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <cmath>
#include <vector>

#include "Common/Private/DataFormatterNumbers.h"
#include "Common/Private/DataFormatterSteps.h"

namespace qel {
namespace Common {

// The front entry of the variable stack holds the value, and the back entry holds this step's
// patterns and counts. The value is scaled by powers of ten until its mantissa fits the integer
// placeholders, then mantissa and exponent are laid out separately. With one placeholder, 12345
// becomes 1.2345 with exponent -4, which is written as E and plus 4.
void FormatAsNumberExponential(DataFormatter& object) {
    if (IsResultDone(object)) {
        return;
    }
    CheckStep(object.m_variable_stack.size() > 1, "object.m_variable_stack.size() > 1", 1531,
              "FormatAsNumberExponential");
    const DataFormatter::FuncVariables variables = object.m_variable_stack.back();
    CheckStep(variables.m_str1 && variables.m_str2 && variables.m_str3,
              "variables.m_str1 && variables.m_str2 && variables.m_str3", 1535,
              "FormatAsNumberExponential");
    CheckStep(variables.m_int1 && variables.m_int2, "variables.m_int1 && variables.m_int2", 1537,
              "FormatAsNumberExponential");
    const std::uint64_t step_places = *variables.m_int1;
    const std::uint64_t decimals = *variables.m_int2;

    double x = StringToDouble(object.m_variable_stack.front().m_value);
    double sign = 1;
    if (x < 0) {
        sign = -1;
        x = -x;
    }
    // The negated decimal exponent.
    std::int64_t exponent = 0;
    const double step = std::pow(10.0, static_cast<double>(step_places));
    // A mantissa without placeholders has no step to normalise by (so does one whose step no
    // double holds); a product that overflows ends the normalisation and fails below.
    if (x != 0 && step_places > 0 && std::isfinite(step)) {
        const auto printed = [decimals](double v) { return FormatFixed(v, decimals).m_value; };
        const std::int64_t places = static_cast<std::int64_t>(step_places);
        // This loop can overshoot, and the next one corrects it: for step 10, 5 goes to 50 with
        // exponent 1, then back to 5 with exponent 0.
        while (std::isfinite(x) && (step > x || step > printed(x))) {
            x = StoredDouble(x * step);
            exponent += places;
        }
        // The printed form is tested too, because rounding can add a digit. If 9.996 prints as
        // 10.00 with step 10, it is divided once more to 0.9996, which prints as 1.00 with the
        // exponent one higher.
        while (std::isfinite(x) && (x >= step || printed(x) >= step)) {
            x = StoredDouble(x / step);
            exponent -= places;
        }
    }
    const std::string mantissa = FormatFixed(x * sign, decimals).m_text;
    std::vector<std::string> pieces;
    boost::split(pieces, mantissa, boost::is_any_of("."));
    const std::string fraction_digits = pieces.size() >= 2 ? pieces[1] : std::string();

    // The integer part is read back with its sign, so a negative mantissa carries its minus
    // through this call.
    std::string text = FormatDigitsByPattern(object, StringToDouble(pieces[0]), *variables.m_str1,
                                             StringRef(), 0, -1);
    if (!variables.m_str2->empty()) {
        text += ".";
        text +=
            FormatFractionDigitsByPattern(object, fraction_digits, *variables.m_str2, "right", 15);
    }
    text += "E";
    // The exponent is stored negated, so a positive count means a small number: 0.00123 ends with
    // 3 and gets a minus. Zero gets a plus.
    text += exponent > 0 ? "-" : "+";
    text += FormatDigitsByPattern(object, std::fabs(static_cast<double>(exponent)),
                                  *variables.m_str3, StringRef(), 0, -1);
    PushResultText(object, std::move(text));
    object.m_variable_stack.pop_back();
}

}  // namespace Common
}  // namespace qel
