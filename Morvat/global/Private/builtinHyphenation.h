// The text of the built-in UK English hyphenation dictionary (hyph-en-gb.tex), NUL-terminated.
#pragma once

namespace qel {

extern const char kBuiltinHyphenationText[];

}  // namespace qel
