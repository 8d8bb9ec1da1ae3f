// Fraction codes: a whole part, a numerator and a fixed or limited denominator.
#include <algorithm>
#include <cmath>

#include "Common/Private/DataFormatterCompiler.h"
#include "Common/Private/DataFormatterNumbers.h"
#include "Common/Private/DataFormatterSteps.h"

namespace qel {
namespace Common {

namespace {

// Magnitudes from 2^63 on do not fit the whole part and numerator.
constexpr double kLargestMagnitude = 9223372036854775808.0;
// Denominators are limited to this many placeholders, so that every sum of the search fits 64
// bits.
constexpr std::uint64_t kMaxDenominatorPlaceholders = 18;

Fraction Plus(Fraction a, std::uint64_t times, Fraction b) {
    return {a.m_numerator + times * b.m_numerator, a.m_denominator + times * b.m_denominator};
}

double ValueOf(Fraction f) {
    return StoredDouble(static_cast<double>(f.m_numerator) / static_cast<double>(f.m_denominator));
}

// The last count in [1, most] for which `holds` is true of the count, given that it holds for 1
// and, along the counts, is true up to some count and false after it.
template <class tHolds>
std::uint64_t LastCountThatHolds(std::uint64_t most, tHolds holds) {
    std::uint64_t low = 1;
    std::uint64_t high = most + 1;
    while (high - low > 1) {
        const std::uint64_t middle = low + (high - low) / 2;
        if (holds(middle)) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return low;
}

}  // namespace

Fraction ApproximateFraction(double x, std::uint64_t limit) {
    Fraction lower{0, 1};
    Fraction upper{1, 1};
    bool upper_fits = upper.m_denominator <= limit;
    // Each pass makes, in one go, the run of mediant steps that move the same bound: the lower
    // bound while x lies above the mediants lower + j upper, the upper bound while x lies below
    // the mediants j lower + upper. Along a run the mediants move monotonically, so the last
    // step of the run is found by bisection.
    while (lower.m_denominator <= limit && upper_fits) {
        const Fraction mediant = Plus(lower, 1, upper);
        const double t = ValueOf(mediant);
        if (x == t) {
            if (mediant.m_denominator <= limit) {
                return mediant;
            }
            return upper.m_denominator > lower.m_denominator ? upper : lower;
        }
        if (x > t) {
            const std::uint64_t most = (limit - lower.m_denominator) / upper.m_denominator + 1;
            const std::uint64_t steps = LastCountThatHolds(
                most, [&](std::uint64_t j) { return x > ValueOf(Plus(lower, j, upper)); });
            lower = Plus(lower, steps, upper);
        } else {
            const std::uint64_t most = (limit - upper.m_denominator) / lower.m_denominator + 1;
            const std::uint64_t steps = LastCountThatHolds(
                most, [&](std::uint64_t j) { return x < ValueOf(Plus(upper, j, lower)); });
            upper = Plus(upper, steps, lower);
            upper_fits = upper.m_denominator <= limit;
        }
    }
    return lower.m_denominator <= limit ? lower : upper;
}

void FormatAsNumberFractial(DataFormatter& object) {
    if (IsResultDone(object)) {
        return;
    }
    const bool complete =
        object.m_variable_stack.size() > 1 && object.m_variable_stack.back().m_str1 &&
        object.m_variable_stack.back().m_str2 && object.m_variable_stack.back().m_str3;
    CheckStep(complete,
              "object.m_variable_stack.size() > 1 && object.m_variable_stack.back().m_str1 && "
              "object.m_variable_stack.back().m_str2 && object.m_variable_stack.back().m_str3",
              1472, "FormatAsNumberFractial");
    const DataFormatter::FuncVariables parameters = object.m_variable_stack.back();
    const std::string& whole_pattern = *parameters.m_str1;
    const std::string& numerator_pattern = *parameters.m_str2;

    const double x = StringToDouble(object.m_variable_stack.front().m_value);
    const double magnitude = std::fabs(x);
    if (magnitude >= kLargestMagnitude) {
        RaiseNotConvertible();
    }
    const double fraction = StoredDouble(magnitude - std::floor(magnitude));
    std::uint64_t numerator = 0;
    std::uint64_t denominator = 1;
    std::string denominator_pattern = *parameters.m_str3;
    if (!denominator_pattern.empty() && denominator_pattern[0] >= '1' &&
        denominator_pattern[0] <= '9') {
        // A fixed denominator: its digits, then "#" stands in for them.
        std::size_t run = 0;
        while (run < denominator_pattern.size() && denominator_pattern[run] >= '0' &&
               denominator_pattern[run] <= '9') {
            ++run;
        }
        std::uint32_t fixed = 0;
        if (StringRef(denominator_pattern.data(), static_cast<std::uint32_t>(run))
                .ParseUInt32(fixed)) {
            denominator = fixed;
        }
        denominator_pattern = "#" + denominator_pattern.substr(run);
        numerator = static_cast<std::uint64_t>(std::floor(
            StoredDouble(ProductOfDoubles(static_cast<double>(denominator), {fraction}) + 0.5)));
    } else {
        const std::uint64_t places =
            std::min(CountPlaceholders(denominator_pattern), kMaxDenominatorPlaceholders);
        const std::uint64_t limit =
            static_cast<std::uint64_t>(std::pow(10.0, static_cast<double>(places))) - 1;
        if (limit != 0 && fraction > (1.0 / static_cast<double>(limit)) * 0.5) {
            const Fraction found = ApproximateFraction(fraction, limit);
            numerator = found.m_numerator;
            denominator = found.m_denominator;
        }
    }

    const auto through = [&object](double value, const std::string& pattern) {
        return FormatDigitsByPattern(object, value, pattern, StringRef(), 0, -1);
    };
    std::string text;
    if (!whole_pattern.empty()) {
        std::int64_t whole = static_cast<std::int64_t>(std::trunc(x));
        if (numerator == denominator) {
            whole += x > 0 ? 1 : -1;
            numerator = 0;
        }
        if (numerator == 0) {
            text = through(static_cast<double>(whole), whole_pattern) +
                   through(0, denominator_pattern);
        } else {
            // Without a whole number to carry it, the sign goes with the numerator.
            const double signed_numerator = whole == 0 && x < 0 ? -static_cast<double>(numerator)
                                                                : static_cast<double>(numerator);
            text = through(static_cast<double>(whole), whole_pattern) +
                   through(signed_numerator, numerator_pattern) + "/" +
                   through(static_cast<double>(denominator), denominator_pattern);
        }
    } else {
        std::uint64_t total = 0;
        if (__builtin_mul_overflow(denominator, static_cast<std::uint64_t>(std::trunc(magnitude)),
                                   &total) ||
            __builtin_add_overflow(total, numerator, &total)) {
            RaiseNotConvertible();
        }
        if (total == 0) {
            text = "0/" + through(static_cast<double>(denominator), denominator_pattern);
        } else {
            const double sign = x > 0 ? 1 : -1;
            text = through(static_cast<double>(total) * sign, numerator_pattern) + "/" +
                   through(static_cast<double>(denominator), denominator_pattern);
        }
    }
    PushResultText(object, std::move(text));
    object.m_variable_stack.pop_back();
}

}  // namespace Common
}  // namespace qel
