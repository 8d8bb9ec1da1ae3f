/*
 * Turns the answers of qpdf, pdftotext and pdfinfo about a PDF into plain values that tests can
 * compare. Each checker builds a shell command, quotes the paths and passwords in it, runs it
 * through one helper and reads the printed text, the exit status or both. No state is kept between
 * calls, so they can be used in any order. A failed command shows up in the returned value; only
 * the encrypting helper throws, because tests need its file as input.
 */
#include "PdfCheckers.h"

#include <sstream>
#include <stdexcept>

#include "Tests/Common/RunCommand.h"

namespace qel {
namespace testing_support {
namespace {

// Nothing is special to a POSIX shell inside single quotes except the quote itself. That one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Brings its own leading blank, so callers append it directly. An empty password yields no option
// at all, and qpdf then tries the empty password by itself.
std::string PasswordOption(const std::string& password) {
    return password.empty() ? std::string() : " --password=" + Quoted(password);
}

// Callers that judge by the text alone leave the status out, and a failed command is then not
// noticed here.
std::string Output(const std::string& command, int* status = nullptr) {
    std::string output;
    const int code = Testing::RunCommand(command, output);
    if (status != nullptr) {
        *status = code;
    }
    return output;
}

}  // namespace

std::string PageLabels(const std::string& path, const std::string& password) {
    const std::string text =
        Output("pdftotext -q" + (password.empty() ? std::string() : " -upw " + Quoted(password)) +
               " " + Quoted(path) + " -");
    // Reading word by word drops line ends and the form feeds pdftotext puts between pages, so the
    // labels come out on one line with single blanks.
    std::istringstream words(text);
    std::string labels;
    for (std::string word; words >> word;) {
        labels += (labels.empty() ? "" : " ") + word;
    }
    return labels;
}

bool PassesQpdfCheck(const std::string& path, const std::string& password) {
    // Starts as a failure, so that only a status really delivered by the command can pass.
    int status = -1;
    Output("qpdf --check" + PasswordOption(password) + " " + Quoted(path), &status);
    // qpdf exits with 3 when it found warnings but no errors.
    return status == 0 || status == 3;
}

bool PassesQpdfCheckWithoutWarnings(const std::string& path) {
    int status = -1;
    Output("qpdf --check " + Quoted(path), &status);
    return status == 0;
}

std::string QpdfText(const std::string& path, const std::string& password) {
    const std::string decrypt = password.empty() ? "" : PasswordOption(password) + " --decrypt";
    return Output("qpdf --qdf --object-streams=disable" + decrypt + " " + Quoted(path) + " -");
}

bool PassesLinearizationCheck(const std::string& path) {
    int status = -1;
    const std::string text = Output("qpdf --check-linearization " + Quoted(path), &status);
    return status == 0 && text.find("no linearization errors") != std::string::npos;
}

int NumberOfPages(const std::string& path, const std::string& password) {
    int status = -1;
    const std::string text =
        Output("qpdf --show-npages" + PasswordOption(password) + " " + Quoted(path), &status);
    // The text is converted only after success, since std::stoi throws on text that does not start
    // with a number.
    return status == 0 ? std::stoi(text) : -1;
}

std::string ShowEncryption(const std::string& path, const std::string& password) {
    return Output("qpdf --show-encryption" + PasswordOption(password) + " " + Quoted(path));
}

bool RequiresPassword(const std::string& path) {
    int status = -1;
    Output("qpdf --requires-password " + Quoted(path), &status);
    // With this option qpdf answers through its exit status: 0 means that a password is needed,
    // while other values stand for files that are not encrypted or open without one.
    return status == 0;
}

std::string PdfInfoField(const std::string& path, const std::string& field,
                         const std::string& password) {
    const std::string user = password.empty() ? std::string() : "-upw " + Quoted(password) + " ";
    std::istringstream lines(Output("pdfinfo " + user + Quoted(path)));
    for (std::string line; std::getline(lines, line);) {
        // The field name has to start the line and be followed by its colon, so the same word
        // inside another value does not match.
        if (line.rfind(field + ":", 0) == 0) {
            const std::size_t value = line.find_first_not_of(' ', field.size() + 1);
            return value == std::string::npos ? std::string() : line.substr(value);
        }
    }
    return "<none>";
}

std::string OutlineTitles(const std::string& path, const std::string& password) {
    const std::string json =
        Output("qpdf --json=2 --json-key=outlines" + PasswordOption(password) + " " + Quoted(path));
    std::string titles;
    const std::string key = "\"title\": \"";
    for (std::size_t at = json.find(key); at != std::string::npos; at = json.find(key, at)) {
        // Moves past the key just found. Otherwise the next search would start at the same place
        // and never end.
        at += key.size();
        titles += (titles.empty() ? "" : " ") + json.substr(at, json.find('"', at) - at);
    }
    return titles;
}

void EncryptWithQpdf(const std::string& in, const std::string& out, const std::string& user,
                     const std::string& owner, const std::string& key_options) {
    int status = -1;
    const std::string text =
        Output("qpdf --allow-weak-crypto --encrypt " + Quoted(user) + " " + Quoted(owner) + " " +
                   key_options + " -- " + Quoted(in) + " " + Quoted(out),
               &status);
    // Warnings are accepted. Anything worse throws, so that a test stops at its missing input and
    // does not blame the program for it later.
    if (status != 0 && status != 3) {
        throw std::runtime_error("qpdf --encrypt failed: " + text);
    }
}

}  // namespace testing_support
}  // namespace qel
