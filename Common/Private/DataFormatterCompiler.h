// The compiler of format codes: the literal pass over a whole code, and the programs of its
// sections (condition, colour, kind, and the bodies of General, text, date and number sections).
#pragma once

#include <boost/regex.hpp>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Common/DataFormatter.h"

namespace qel {
namespace Common {

// The most literals a format code may hold. Spreadsheet codes are at most 255 characters
// long, and a literal takes at least two of them.
constexpr std::size_t kMaxLiterals = 255;

// The code with every quoted text, backslash escape and underscore token replaced by the
// placeholder "[" + n dollar signs + "]" of its literal (n counting from 1, appended to
// `literals`), and every asterisk token removed. Raises "The format code holds more than 255
// literals" beyond kMaxLiterals, whose placeholders alone would grow with the square of the
// count.
std::string ExtractLiterals(const std::string& code, DataFormatter::TextList& literals);

// The program of one section: a parameter step with its body (and its condition step, if any),
// then FinalSectionCode. The index counts from 0; `count` is the number of sections kept.
DataFormatter::Program CompileSection(DataFormatter& object, std::string section,
                                      std::uint64_t index, std::uint64_t count);

// The bodies of the section kinds.
DataFormatter::Program CompileGeneral(DataFormatter& object);
DataFormatter::Program CompileText(DataFormatter& object, const std::string& text);
DataFormatter::Program CompileDate(DataFormatter& object, const std::string& code);
// The number program: CheckNumberValue, then the number body run by FinalNumberCode. The
// negative-section flag puts AbsN first.
DataFormatter::Program CompileNumber(DataFormatter& object, const std::string& code,
                                     bool negative_section);

// The parts of a number body, from the match of their pattern (or the whole code).
DataFormatter::Program CompileScientific(DataFormatter& object, const boost::smatch& match);
DataFormatter::Program CompileFraction(DataFormatter& object, const boost::smatch& match);
DataFormatter::Program CompileDecimal(DataFormatter& object, const boost::smatch& match);
DataFormatter::Program CompileInteger(DataFormatter& object, const std::string& code);

// The number of digit placeholders ('0', '?', '#') in the text.
std::uint64_t CountPlaceholders(const std::string& text);
// The integer pattern without its run of scaling commas (after its last placeholder); the
// divisor is multiplied by 1000 for each of them.
std::string RemoveScalingCommas(const std::string& pattern, double& divisor);

}  // namespace Common
}  // namespace qel
