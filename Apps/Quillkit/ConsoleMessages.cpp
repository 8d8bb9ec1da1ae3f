/*
 * Writes messages to standard output by kind and answers input requests with a line from standard
 * input.
 */
#include "Apps/Quillkit/ConsoleMessages.h"

#include <iostream>
#include <string>

#include "Apps/Quillkit/CommandOptions.h"

namespace qel {

const char* MessageCallback(std::int32_t kind, const char* text, void* /*data*/) {
    switch (kind) {
        case e_error_message:
            std::cout << "Error: " << text << std::endl;
            return nullptr;
        case e_info_message:
            std::cout << text;
            return nullptr;
        case e_input_request: {
            // Static, so that the pointer returned from c_str() stays valid after the call.
            static std::string line;
            if (!std::getline(std::cin, line)) {
                line.clear();
            }
            return line.c_str();
        }
        default:
            return nullptr;
    }
}

}  // namespace qel
