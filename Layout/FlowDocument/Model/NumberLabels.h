// The texts of list-item numbers and page numbers in the sixteen label forms.
#pragma once

#include <cstdint>
#include <string>

#include "Common/StringRef.h"

namespace qel {
namespace Layout {

// The label of `value` in the form `format` (1 decimal, 2 and 3 lower- and upper-case Roman, 4
// and 5 lower- and upper-case letters, 6 ordinal suffix, 7 ordinal words, 8 Chinese digits, 9
// Chinese counting, 10 cardinal words, 11 to 14 decimal zero-padded to 2 to 5 digits, 15 and 16
// Arabic letters in alphabetical and abjad order), as UTF-8. A negative value is "-" and the
// label of its absolute value; another code adds nothing. Only the language of `locale` (the
// text before its first "-") matters: "es", "fr" and "de" choose the words of forms 7 and 10,
// anything else English.
std::string FormatListNumber(std::int32_t value, std::uint8_t format, StringRef locale);

// A page number: in the record's own form `own_format` unless it is 0, else in `default_format`,
// with English words.
std::string FormatPageNumber(std::uint8_t own_format, std::int32_t value,
                             std::uint8_t default_format);

}  // namespace Layout
}  // namespace qel
