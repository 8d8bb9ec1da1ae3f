// The options of sheafmill as Boost.Program_options declares them, and the help text that lists
// them.
#pragma once

#include <string>

#include <boost/program_options.hpp>

#include "Apps/Quillkit/CommandOptions.h"

namespace qel {

class OptionTable {
public:
    // The integer options "digits", "before", "after", "byfilesize" and "verb" write their
    // fields of `options` when the parsed values are notified; `options` must outlive the table.
    explicit OptionTable(CommandOptions& options);

    // Every option, the hidden "input-file" included: what the parser knows.
    const boost::program_options::options_description& All() const { return m_all; }
    // Every positional argument is an "input-file" value.
    const boost::program_options::positional_options_description& Positional() const {
        return m_positional;
    }
    // The usage line, the option listing under "OPTIONS" and the examples.
    std::string HelpText() const;

private:
    boost::program_options::options_description m_visible;
    boost::program_options::options_description m_all;
    boost::program_options::positional_options_description m_positional;
};

}  // namespace qel
