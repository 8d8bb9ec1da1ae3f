#include "Apps/Quillkit/ParameterEcho.h"

#include <cctype>

#include "Common/UString.h"

namespace qel {

namespace {

constexpr const char* kHiddenPassword = "********";

// A document information entry set from the command line.
struct InfoSetting {
    const char* option;
    const char* echo_name;
    std::string CommandOptions::*value;
    bool CommandOptions::*given;
};

constexpr InfoSetting kInfoSettings[] = {
    {"settitle", "title", &CommandOptions::m_title, &CommandOptions::m_set_title},
    {"setauthor", "author", &CommandOptions::m_author, &CommandOptions::m_set_author},
    {"setsubject", "subject", &CommandOptions::m_subject, &CommandOptions::m_set_subject},
    {"setkeywords", "keywords", &CommandOptions::m_keywords, &CommandOptions::m_set_keywords},
    {"setcreator", "creator", &CommandOptions::m_creator, &CommandOptions::m_set_creator},
    {"setproducer", "producer", &CommandOptions::m_producer, &CommandOptions::m_set_producer},
};

// A document information entry to print.
struct InfoQuery {
    const char* option;
    bool CommandOptions::*flag;
};

constexpr InfoQuery kInfoQueries[] = {
    {"gettitle", &CommandOptions::m_get_title},
    {"getauthor", &CommandOptions::m_get_author},
    {"getsubject", &CommandOptions::m_get_subject},
    {"getkeywords", &CommandOptions::m_get_keywords},
    {"getcreator", &CommandOptions::m_get_creator},
    {"getproducer", &CommandOptions::m_get_producer},
    {"getpagecount", &CommandOptions::m_get_page_count},
};

// Every permission whose letter occurs in `letters`, in either case, is named and granted or
// refused.
void ApplyPermissionLetters(const std::string& letters, bool grant, CommandOptions& options) {
    for (std::size_t i = 0; i < kPermissionCount; ++i) {
        const char lower = kPermissionLetters[i];
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(lower)));
        if (letters.find(lower) != std::string::npos || letters.find(upper) != std::string::npos) {
            options.m_permissions[i].m_named = true;
            options.m_permissions[i].m_granted = grant;
        }
    }
}

}  // namespace

void ApplyParsedOptions(const boost::program_options::variables_map& values,
                        CommandOptions& options, std::string echo) {
    const bool echoing = options.m_verbosity > 1;
    const auto given = [&values](const char* name) { return values.count(name) != 0; };
    const auto text = [&values](const char* name) { return values[name].as<std::string>(); };
    const auto add_echo = [&](const std::string& line) {
        if (echoing) {
            echo += line + "\n";
        }
    };
    const auto send_echo_now = [&](const char* line) {
        if (echoing) {
            SendMessage(options, e_info_message, line);
        }
    };

    if (given("subfolders")) {
        options.m_subfolders = true;
        add_echo("'subfolders' parameter: true");
    }
    if (given("linearize")) {
        options.m_linearize = true;
        send_echo_now("'linearize' parameter: true\n");
    }
    if (given("digits")) {
        add_echo("'digits' parameter: " + std::to_string(options.m_digits));
    }
    if (given("nobookmarks")) {
        options.m_keep_bookmarks = false;
        send_echo_now("'nobookmarks' parameter: true\n");
    }
    if (given("reverse")) {
        options.m_reverse = true;
        send_echo_now("'reverse' parameter: true\n");
    }
    options.m_no_prompt = given("noprompt");
    if (options.m_no_prompt) {
        add_echo("'noprompt' parameter: true");
    }
    if (given("pass")) {
        options.m_pass = text("pass");
        add_echo(std::string("'pass' parameter: ") + kHiddenPassword);
    }
    if (given("userpass")) {
        options.m_user_pass = text("userpass");
        options.m_user_pass_given = true;
        add_echo(std::string("'userpass' parameter: ") + kHiddenPassword);
    }
    if (given("AES")) {
        options.m_aes = true;
        add_echo("'AES' parameter: true");
    }
    if (given("ownerpass")) {
        options.m_owner_pass = text("ownerpass");
        options.m_owner_pass_given = true;
        add_echo(std::string("'ownerpass' parameter: ") + kHiddenPassword);
    }
    // Always present: the option has a default value.
    if (given("extension")) {
        options.m_extension = text("extension");
        add_echo("'extension' parameter: " +
                 UString(options.m_extension, e_utf8_text).ConvertToAscii(false));
    }
    if (given("splice")) {
        options.m_splice = true;
        add_echo("'splice' parameter: 1");
    }
    for (const InfoSetting& setting : kInfoSettings) {
        if (given(setting.option)) {
            options.*setting.value = text(setting.option);
            options.*setting.given = true;
            add_echo(std::string("'") + setting.echo_name + "' parameter: " + text(setting.option));
        }
    }
    for (const InfoQuery& query : kInfoQueries) {
        if (given(query.option)) {
            options.*query.flag = true;
            add_echo(std::string("'") + query.option + "' parameter: true");
        }
    }
    if (given("enable")) {
        ApplyPermissionLetters(text("enable"), true, options);
        add_echo("'enable' parameter: " + text("enable"));
    }
    if (given("disable")) {
        ApplyPermissionLetters(text("disable"), false, options);
        add_echo("'disable' parameter: " + text("disable"));
    }

    if (options.m_verbosity > 0) {
        echo += "Processing... \n";
    }
    SendMessage(options, e_info_message, echo);
}

}  // namespace qel
