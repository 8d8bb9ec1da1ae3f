// CommandOptions: everything the command line asked for, the settings that every command
// routine reads (by constant reference), and the message callback through which every message
// of the program goes. What a run learns as it goes is its RunState.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace qel {

// The kinds of message the callback receives.
enum MessageKind : std::int32_t {
    e_error_message = 1,  // a failure
    e_info_message = 2,   // help, parameter echo, progress, document information
    e_input_request = 3,  // the callback returns one line typed by the user
    e_file_written = 4,   // the text is the path of a written file
};

// Receives a message kind, its zero-terminated text and the record's callback data; returns
// the line read for e_input_request, else null.
using MessageCallbackFn = const char* (*)(std::int32_t kind, const char* text, void* data);

// One permission of the output's security settings as "enable" and "disable" named it.
struct PermissionChoice {
    bool m_named = false;    // the letter appeared in "enable" or "disable"
    bool m_granted = false;  // the permission is allowed
};

// The permission letters, in the order of CommandOptions::m_permissions: all permissions,
// printing, changing the document, content copying or extraction, commenting, filling of form
// fields, content extraction for accessibility, document assembly, high-quality printing.
constexpr char kPermissionLetters[] = "apmcofxsh";
constexpr std::size_t kPermissionCount = sizeof(kPermissionLetters) - 1;

// The defaults are those a run starts with; main installs the console callback. The command
// runner fills the record from the command line and the output location; nothing changes it
// once the commands run. Strings hold the command-line bytes unchanged (UTF-8); paths keep
// that form up to the calls of the library.
struct CommandOptions {
    bool m_get_title = false;
    bool m_set_title = false;
    std::string m_title;
    bool m_get_author = false;
    bool m_set_author = false;
    std::string m_author;
    bool m_get_subject = false;
    bool m_set_subject = false;
    std::string m_subject;
    bool m_get_keywords = false;
    bool m_set_keywords = false;
    std::string m_keywords;
    bool m_get_creator = false;
    bool m_set_creator = false;
    std::string m_creator;
    bool m_get_producer = false;
    bool m_set_producer = false;
    std::string m_producer;
    bool m_get_page_count = false;
    // No output given to a command that saves its inputs: outputs replace their inputs.
    bool m_in_place = false;
    // Null silences the program.
    MessageCallbackFn m_message_callback = nullptr;
    void* m_callback_data = nullptr;
    std::int32_t m_verbosity = 1;
    bool m_subfolders = false;
    // The output file (merge) or output folder (the other commands), absolute once the command
    // line is read.
    std::string m_output_path;
    std::int32_t m_digits = 1;
    std::int32_t m_size_limit_kb = -1;
    std::int32_t m_page_number = 0;
    bool m_reverse = false;
    bool m_linearize = false;
    bool m_no_prompt = false;
    bool m_splice = false;
    std::string m_extension = ".pdf";
    // Tried on encrypted inputs.
    std::string m_pass;
    std::string m_user_pass;
    bool m_user_pass_given = false;
    bool m_aes = false;
    std::string m_owner_pass;
    bool m_owner_pass_given = false;
    std::array<PermissionChoice, kPermissionCount> m_permissions;
    bool m_keep_bookmarks = true;
};

// Hands the text to the record's callback; nothing happens when the callback is null. Returns
// what the callback returned.
const char* SendMessage(const CommandOptions& options, MessageKind kind, const std::string& text);

// Text that reports a failure of one file: `text`, then the file's path on a line of its own.
std::string WithFilePath(const std::string& text, const std::string& path_utf8);

// Sends WithFilePath(text, path_utf8) as an error.
void SendFileError(const CommandOptions& options, const std::string& text,
                   const std::string& path_utf8);

}  // namespace qel
