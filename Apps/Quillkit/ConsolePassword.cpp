/*
 * Reads one line from standard input while a scope object keeps the terminal's echo off.
 */
#include "Apps/Quillkit/ConsolePassword.h"

#include <termios.h>
#include <unistd.h>

#include <iostream>

namespace qel {
namespace {

// Turns the terminal's echo off for its lifetime; does nothing when input is no terminal.
class EchoOff {
public:
    EchoOff() {
        // True only once the old settings are saved and, below, the quiet ones are set, so the
        // destructor restores only what was changed.
        m_active = isatty(STDIN_FILENO) == 1 && tcgetattr(STDIN_FILENO, &m_saved) == 0;
        if (m_active) {
            termios quiet = m_saved;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            m_active = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        }
    }
    ~EchoOff() {
        if (m_active) {
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
            std::cout << std::endl;
        }
    }
    // A copy would restore the terminal a second time.
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    termios m_saved{};
    bool m_active = false;
};

}  // namespace

std::string ReadConsolePassword() {
    // Shows a prompt that has no line end before the read waits.
    std::cout.flush();
    const EchoOff echo_off;
    std::string line;
    if (!std::getline(std::cin, line)) {
        line.clear();
    }
    return line;
}

}  // namespace qel
