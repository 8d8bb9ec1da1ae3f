/*
 * Turns the process arguments into one command run and its exit status. RunCommandLine holds the
 * run state and catches what RunSteps throws. RunSteps parses the arguments, starts the library,
 * answers help and version, applies the options, prepares the output location, expands the entries
 * into jobs and hands these to DispatchCommand. Several steps can end the run early with a status
 * of their own, and the order matters because later steps read the options that earlier ones
 * filled.
 */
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
#include "Apps/Quillkit/RunState.h"
#include "Apps/Quillkit/Version.h"
#include "Common/UString.h"
#include "Setup/Start.h"

namespace qel {
namespace po = boost::program_options;

namespace {

// Turns a failed start into a message and false, which RunSteps maps to status 2; without these
// catches the exception would reach RunCommandLine as a general failure.
bool StartLibrary(const CommandOptions& options) {
    try {
        // Most runs never need a font (merge, split, remove, encrypt, linearize, the document
        // information): the fontconfig set-up waits for a first use, so that such a run starts no
        // second thread and its objects take no locks.
        Setup::StartLibrary(PDF::FontConfigStart::kOnFirstUse);
        return true;
    } catch (const std::exception& error) {
        SendMessage(options, e_error_message,
                    std::string("The PDF library could not be initialized: ") + error.what());
    } catch (...) {
        SendMessage(options, e_error_message, "The PDF library could not be initialized.");
    }
    return false;
}

std::int32_t RunSteps(int argc, const char* const* argv, CommandOptions& options, RunState& state) {
    options.m_output_path = std::filesystem::current_path().string();

    const OptionTable table(options);
    std::vector<std::string> arguments;
    // With argc 0, argv + 1 would lie past argv + argc, so the range is taken only when something
    // follows the program name.
    if (argc > 1) {
        arguments.assign(argv + 1, argv + argc);
    }
    po::variables_map values;
    // A command line that cannot be parsed throws here, before the library is started;
    // RunCommandLine reports it.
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

    // Parameter lines gather here: version sends them ahead of its text, other runs pass them to
    // ApplyParsedOptions.
    std::string echo;
    std::string output;
    if (values.count("output") != 0) {
        // The path goes on as given; only its echo is converted.
        output = values["output"].as<std::string>();
        if (options.m_verbosity > 1) {
            echo +=
                "'output' parameter: " + UString(output, e_utf8_text).ConvertToAscii(false) + "\n";
        }
    }
    if (values.count("version") != 0) {
        echo += kSheafmillVersionText;
        SendMessage(options, e_info_message, echo);
        return 0;
    }
    ApplyParsedOptions(values, options, std::move(echo));

    // Chosen this early because both the output location and the expansion of the entries depend
    // on it; e_none goes through them too and is reported by DispatchCommand.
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
            options, state, jobs, entry_without_page_list)) {
        return status;
    }
    if (jobs.empty()) {
        // Files skipped for their output sub-folder were found, and reported.
        if (state.m_input_failed) {
            return kSomeInputFailed;
        }
        SendMessage(options, e_error_message,
                    "No files with the extension " + options.m_extension + " found.");
        return 9;
    }
    const std::int32_t status =
        DispatchCommand(command, values, jobs, entry_without_page_list, options, state);
    // A run cannot end as if every input was done when one failed or was skipped.
    return status == 0 && state.m_input_failed ? kSomeInputFailed : status;
}

}  // namespace

std::int32_t RunCommandLine(int argc, const char* const* argv, CommandOptions& options) {
    // Declared outside the try so that an exit code recorded before an exception still decides the
    // status; a recorded 0 becomes 1, so a thrown error never ends as success.
    RunState state;
    try {
        return RunSteps(argc, argv, options, state);
    } catch (const std::exception& error) {
        SendMessage(options, e_error_message, error.what());
    } catch (...) {
        SendMessage(options, e_error_message, "An unknown error encountered.");
    }
    return state.m_exit_code != 0 ? state.m_exit_code : 1;
}

}  // namespace qel
