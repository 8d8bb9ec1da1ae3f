// Reading a password typed at the console.
#pragma once

#include <string>

namespace qel {

// One line of standard input without its line end; empty at the end of input. When standard
// input is a terminal, the typed characters are not shown and the line end is shown afterwards.
std::string ReadConsolePassword();

}  // namespace qel
