#include "Apps/Quillkit/CommandLine.h"

#include <exception>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <boost/program_options.hpp>

#include "Apps/Quillkit/CommandDispatch.h"
#include "Apps/Quillkit/InputEntries.h"
#include "Apps/Quillkit/InputJobs.h"
#include "Apps/Quillkit/OptionTable.h"
#include "Apps/Quillkit/OutputLocation.h"
#include "Apps/Quillkit/ParameterEcho.h"
#include "Apps/Quillkit/Version.h"
#include "Apps/Quillkit/WideText.h"
#include "Common/UString.h"
#include "PDF/Initialize.h"

namespace qel {
namespace po = boost::program_options;

namespace {

bool StartLibrary(const CommandOptions& options) {
    try {
        PDF::Initialize();
        return true;
    } catch (const std::exception& error) {
        SendMessage(options, e_error_message,
                    std::string("The PDF library could not be initialized: ") + error.what());
    } catch (...) {
        SendMessage(options, e_error_message, "The PDF library could not be initialized.");
    }
    return false;
}

std::int32_t RunSteps(int argc, const char* const* argv, CommandOptions& options) {
    options.m_output_path = std::filesystem::current_path().string();

    const OptionTable table(options);
    std::vector<std::string> arguments;
    if (argc > 1) {
        arguments.assign(argv + 1, argv + argc);
    }
    po::variables_map values;
    po::store(po::command_line_parser(arguments)
                  .options(table.All())
                  .positional(table.Positional())
                  .run(),
              values);
    po::notify(values);

    if (!StartLibrary(options)) {
        return 2;
    }

    if (argc <= 1 || values.count("help") != 0) {
        SendMessage(options, e_info_message, kSheafmillVersionText);
        SendMessage(options, e_info_message, table.HelpText());
        return 0;
    }

    std::string echo;
    std::string output;
    if (values.count("output") != 0) {
        const UString output_text(values["output"].as<std::string>(), e_utf8_text);
        output = output_text.ConvertToUtf8();
        if (options.m_verbosity > 1) {
            echo += "'output' parameter: " + output_text.ConvertToAscii(false) + "\n";
        }
    }
    if (values.count("version") != 0) {
        echo += kSheafmillVersionText;
        SendMessage(options, e_info_message, echo);
        return 0;
    }
    ApplyParsedOptions(values, options, std::move(echo));

    const Command command = ChooseCommand(values);
    if (values.count("input-file") == 0) {
        if (options.m_verbosity > 0) {
            SendMessage(options, e_error_message, "No input files specified.");
        }
        return 9;
    }
    if (const std::int32_t status = PrepareOutputLocation(output, command, options)) {
        return status;
    }

    InputJobList jobs;
    bool entry_without_page_list = false;
    if (const std::int32_t status = ExpandInputEntries(
            values["input-file"].as<std::vector<std::string>>(), command == Command::e_merge,
            options, jobs, entry_without_page_list)) {
        return status;
    }
    // A file skipped because its output sub-folder could not be made was reported; the run
    // cannot end as if every input was done.
    const bool input_skipped = options.m_exit_code != 0;
    if (jobs.empty()) {
        if (input_skipped) {
            return kSomeInputFailed;
        }
        SendMessage(options, e_error_message,
                    "No files with the extension " + WideToUtf8(options.m_extension) + " found.");
        return 9;
    }
    const std::int32_t status =
        DispatchCommand(command, values, jobs, entry_without_page_list, options);
    return status == 0 && input_skipped ? kSomeInputFailed : status;
}

}  // namespace

std::int32_t RunCommandLine(int argc, const char* const* argv, CommandOptions& options) {
    try {
        return RunSteps(argc, argv, options);
    } catch (const std::exception& error) {
        SendMessage(options, e_error_message, error.what());
    } catch (...) {
        SendMessage(options, e_error_message, "An unknown error encountered.");
    }
    return options.m_exit_code != 0 ? options.m_exit_code : 1;
}

}  // namespace qel
