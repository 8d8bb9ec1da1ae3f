// Black-box tests: the built program runs in a fresh folder holding small placeholder files;
// its standard output and exit status are checked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Apps/Quillkit/Version.h"
#include "QuillkitTestSupport.h"

namespace qel {
namespace {
using testing_support::ProgramResult;
using testing_support::RunProgram;
using testing_support::ScratchFolder;

// The usage line, the option listing and the examples that follow the version text.
constexpr const char* kHelpListing =
    "Usage: sheafmill [<options>] file...\n"
    "OPTIONS:\n"
    "\n"
    "  -o [ --output ] arg      The output folder used to store modified files. By \n"
    "                           default, the current working folder will be used to \n"
    "                           store converted files.\n"
    "                           \n"
    "  --subfolders             Process all subfolders.\n"
    "                           \n"
    "  --digits arg             The number of digits used in the page number portion\n"
    "                           of the output filename for split operations.\n"
    "  -m [ --merge ]           Merge documents, page ranges, or page sets.\n"
    "                           \n"
    "  --splice                 This option is only relevant when merging pages. It \n"
    "                           can be used to assemble the new document sequence by\n"
    "                           interweaving pages from the given list of page \n"
    "                           sequences.\n"
    "                           \n"
    "  -s [ --split ]           Split a PDF document.\n"
    "                           \n"
    "  -r [ --remove ]          Remove the given pages of a PDF document.\n"
    "                           \n"
    "  -i [ --insert ] arg      Insert the specified document.\n"
    "                           \n"
    "  --before arg             used to specify that the file should be inserted \n"
    "                           before the given page.\n"
    "                           \n"
    "  --after arg              used to specify that the file should be inserted \n"
    "                           after the given page.\n"
    "                           \n"
    "  --byfilesize arg         Split a PDF document into files of the given size in\n"
    "                           KB.\n"
    "                           \n"
    "  --bybookmarks arg        Split a PDF document into files based on bookmarks \n"
    "                           at the given depth or range of depths in the \n"
    "                           bookmark tree.\n"
    "                           \n"
    "  --gettitle               Gets the title of the document.\n"
    "  --getauthor              Gets the name of the person who created the \n"
    "                           document.\n"
    "  --getsubject             Gets the subject of the document.\n"
    "  --getkeywords            Gets keywords associated with the document.\n"
    "  --getcreator             Gets document's 'Creator' description.\n"
    "  --getproducer            Gets document's 'Producer' description.\n"
    "                           \n"
    "  --getpagecount           Gets the number of pages in the document.\n"
    "                           \n"
    "  --settitle arg           Sets document's 'Title' description.\n"
    "  --setauthor arg          Sets document's 'Author' description.\n"
    "  --setsubject arg         Sets document's 'Subject' description.\n"
    "  --setkeywords arg        Sets document's 'Keywords' description.\n"
    "  --setcreator arg         Sets document's 'Creator' description.\n"
    "  --setproducer arg        Sets document's 'Producer' description.\n"
    "                           \n"
    "  -p [ --pass ] arg        The password for secured PDF files. Not required if \n"
    "                           the input document is not secured using the 'open' \n"
    "                           password.\n"
    "                           \n"
    "  -u [ --userpass ] arg    The new user password. The password required to open\n"
    "                           resulting documents.\n"
    "  --AES                    Use 128-bit AES (Advanced Encryption Standard) \n"
    "                           Encryption.\n"
    "  -w [ --ownerpass ] arg   The new owner/master password. This password is \n"
    "                           required to adjust permissions settings on resulting\n"
    "                           documents.\n"
    "  -d [ --disable ] arg     Permissions are applied to the output PDF if the \n"
    "                           output document is encrypted. This option accepts a \n"
    "                           string of permissions flags that should be disabled.\n"
    "                           The permission string may include the following \n"
    "                           flags:\n"
    "                             a - All permissions.\n"
    "                             p - Printing.\n"
    "                             m - Changing the document.\n"
    "                             c - Content copying or extraction.\n"
    "                             o - Commenting.\n"
    "                             f - Filling of form fields.\n"
    "                             x - Content extraction for accessibility.\n"
    "                             s - Document assembly.\n"
    "                             h - High quality printing.\n"
    "                           \n"
    "  -e [ --enable ] arg      A string of permissions flags (see above) that can \n"
    "                           be enabled. If there is a conflict with one of flags\n"
    "                           in 'disable' option the permission is not granted.\n"
    "  --nobookmarks            Do not keep bookmarks.\n"
    "  -l [ --linearize ]       Linearize output files.\n"
    "  --reverse                Reverse the page order of output file(s).\n"
    "  --noprompt               Disables any user input. By default, the application\n"
    "                           will ask for a valid password if the password is \n"
    "                           incorrect.\n"
    "                           \n"
    "  --extension arg (=.pdf)  The default file extension used to process PDF \n"
    "                           documents. The default extension is \".pdf\".\n"
    "                           \n"
    "  --verb arg (=1)          Set the verbosity level to 'arg' (0-10).\n"
    "                           \n"
    "  -v [ --version ]         Print the version information.\n"
    "                           \n"
    "  -h [ --help ]            Print a listing of available options.\n"
    "                           \n"
    "Examples:\n"
    "  sheafmill -m otherpage.pdf \"Reference Manual.pdf\" -o out.pdf\n"
    "  sheafmill -m pages.pdf,1,4,10-5 first.pdf,10-5o -o out.pdf\n"
    "  sheafmill -s second.pdf -p zobkin -o out-dir\n"
    "  sheafmill -s test_out/ex3,1-5,10-6,3x secret.pdf\n"
    "  sheafmill -s --bybookmarks 1 bookmarks.pdf -p zobkin secret.pdf\n"
    "\n";

// Every "{dir}" in the text becomes the folder's path.
std::string WithFolder(std::string text, const std::string& folder) {
    // "{dir}" is five characters long, the count replaced below. With the folder /tmp/x,
    // "{dir}/a.pdf" becomes "/tmp/x/a.pdf". Each search starts again at the front, so the folder's
    // own path must not contain the marker.
    for (std::size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}")) {
        text.replace(at, 5, folder);
    }
    return text;
}

// Fixture for tests that look only at what the program prints and how it ends. The inputs need to
// exist but not to be real documents, because the cases end before any page work would begin.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each name serves a kind of case: a.pdf and b.pdf are ordinary inputs, a.txt has the
        // wrong extension, report.pdf is asked for as "report", and existing_file stands where a
        // folder is expected. "missing.pdf" must not be added here, since several cases rely on
        // its absence.
        for (const char* name : {"a.pdf", "b.pdf", "a.txt", "report.pdf", "existing_file"}) {
            m_folder.Touch(name);
        }
    }

    // Passes the arguments on as a list, so an entry may be empty or hold characters such as "*"
    // or "|", and the program is run with the scratch folder as its folder.
    ProgramResult Run(const std::vector<std::string>& arguments) {
        return RunProgram(m_folder.Path(), arguments);
    }

    ScratchFolder m_folder;
};

TEST_F(ProgramTest, HelpPrintsVersionAndListing) {
    // The version text comes first and the listing follows directly. The two are compared as one
    // exact string, so any change to an option's description, its wrapping or its trailing blanks
    // has to be made in the listing above as well.
    const std::string expected = std::string(kSheafmillVersionText) + kHelpListing;
    // No other option has any effect next to --help.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"--help"}, {"-h"}, {"--help", "-s", "missing.pdf"}}) {
        // The empty argument list is one of the runs: without arguments the program behaves as
        // with --help. The last run names a file that does not exist, which with -s alone ends
        // with status 4, and still has to give help and status 0.
        const ProgramResult result = Run(arguments);
        EXPECT_EQ(0, result.status) << ::testing::PrintToString(arguments);
        EXPECT_EQ(expected, result.output) << ::testing::PrintToString(arguments);
    }
}

TEST_F(ProgramTest, VersionFollowsTheOutputEcho) {
    // At the default verbosity nothing comes before the version text, not even the "Processing"
    // line.
    ProgramResult result = Run({"--version"});
    EXPECT_EQ(0, result.status);
    EXPECT_EQ(kSheafmillVersionText, result.output);

    // Verbosity 2 turns on the echo of the parameters, and the output folder is echoed before the
    // version is printed. The exact comparison also shows that a.pdf is not processed: neither its
    // path nor a missing command is reported.
    result = Run({"--verb", "2", "-o", "out", "--version", "a.pdf"});
    EXPECT_EQ(0, result.status);
    EXPECT_EQ(std::string("'output' parameter: out\n") + kSheafmillVersionText, result.output);
}

TEST_F(ProgramTest, MessagesAndExitStatuses) {
    // One run of the program: its arguments, the complete text it has to print and its exit
    // status.
    struct Case {
        std::vector<std::string> arguments;
        // Compared in full and not searched for, so an extra or missing line fails. "{dir}" stands
        // for the scratch folder, whose path is known only when the test runs.
        const char* output;
        int status;
    };
    // The statuses tell the kinds of failure apart: 1 for a bad option value or a missing page
    // list, 3 for an output path that is not a folder, 4 for a bad input name, 5 for a missing
    // output file and 9 for no usable input. A run without a command prints an error but ends with
    // 0. Verbosity 0 silences the message and leaves the status at 4. Where a case fails also
    // shows the order of the checks: a bad output path is reported before any input is listed, a
    // bad --bybookmarks value only after.
    const Case cases[] = {
        {{"--sub", "a.pdf"},
         "Processing... \n{dir}/a.pdf\n"
         "Error: No command (merge, split, remove or insert) specified.\n",
         0},
        {{"report"},
         "Processing... \n{dir}/report.pdf\n"
         "Error: No command (merge, split, remove or insert) specified.\n",
         0},
        {{"-s"}, "Processing... \nError: No input files specified.\n", 9},
        {{"-m", "a.pdf", "b.pdf"}, "Processing... \nError: Output file not specified.\n\n", 5},
        {{"-m", "-o", "", "a.pdf"}, "Processing... \nError: Output file not specified.\n\n", 5},
        {{"-s", "missing.pdf"}, "Processing... \nError: Bad input filename: missing.pdf\n\n", 4},
        {{"--verb", "0", "-s", "missing.pdf"}, "", 4},
        // The valid entry before the bad one runs no command either.
        {{"-s", "a.pdf", "missing"},
         "Processing... \n{dir}/a.pdf\nError: Bad input filename: missing.pdf\n\n",
         4},
        {{"-s", "*.pdf"},
         "Processing... \nError: wildcard path {dir}/*.pdf did not evaluate to any files\n",
         4},
        {{"-s", "a.txt"}, "Processing... \nError: No files with the extension .pdf found.\n", 9},
        {{"-s", "-o", "existing_file", "a.pdf"},
         "Processing... \nError: File: {dir}/existing_file is not a directory.\n",
         3},
        {{"-m", "-o", "existing_file/out.pdf", "a.pdf"},
         "Processing... \nError: File: {dir}/existing_file/out.pdf is not a directory.\n",
         3},
        {{"-s", "--bybookmarks", "0", "a.pdf"},
         "Processing... \n{dir}/a.pdf\n"
         "Error: 0 is not a valid value for --bybookmarks.  A positive number\n"
         "or two positive numbers separated by a comma is required\n",
         1},
        {{"-s", "--bybookmarks", "2,-1", "a.pdf"},
         "Processing... \n{dir}/a.pdf\n"
         "Error: 2,-1 is not a valid value for --bybookmarks.  A positive number\n"
         "or two positive numbers separated by a comma is required\n",
         1},
        {{"-r", "a.pdf,2", "b.pdf"},
         "Processing... \n{dir}/a.pdf\n{dir}/b.pdf\n"
         "Error: A pagelist must be specified for all input files when using remove.\n",
         1},
        // The three switches echoed at once come before the buffered echo.
        {{"--verb", "2", "-l", "--reverse", "-r", "a.pdf"},
         "'linearize' parameter: true\n'reverse' parameter: true\n"
         "'extension' parameter: .pdf\nProcessing... \n{dir}/a.pdf\n"
         "Error: A pagelist must be specified for all input files when using remove.\n",
         1},
    };
    for (const Case& c : cases) {
        // All cases share the fixture's folder. That works because each of them ends with a
        // message and none gets as far as writing an output.
        const ProgramResult result = Run(c.arguments);
        EXPECT_EQ(c.status, result.status) << ::testing::PrintToString(c.arguments);
        // The arguments are added to both messages because the cases share these two lines, and a
        // line number alone would not tell which one failed.
        EXPECT_EQ(WithFolder(c.output, m_folder.Path()), result.output)
            << ::testing::PrintToString(c.arguments);
    }
}

TEST_F(ProgramTest, ParseErrorsEndWithStatusOne) {
    // The first entry spells out its type so that the compiler can work out the type of the whole
    // list. The entries cover an ambiguous prefix, an unknown option, a value that is no number, a
    // value given to a switch that takes none, and an option without its argument.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--s", "a.pdf"},
                                                      {"--nosuchoption"},
                                                      {"--digits=x", "a.pdf"},
                                                      {"--subfolders=3", "a.pdf"},
                                                      {"a.pdf", "-o"}}) {
        const ProgramResult result = Run(arguments);
        EXPECT_EQ(1, result.status) << ::testing::PrintToString(arguments);
        // Position 0 means that the message stands at the very start. Parsing fails before the
        // "Processing" line, which the errors in the table above come after.
        EXPECT_EQ(0u, result.output.rfind("Error: ", 0)) << result.output;
    }
    // A shortened option is accepted only when it fits a single one. "--s" could be --split,
    // --splice or --subfolders among others, while "--sub" in the table above is accepted.
    EXPECT_NE(std::string::npos, Run({"--s", "a.pdf"}).output.find("ambiguous"));
}

TEST_F(ProgramTest, PasswordsAreNeverPrinted) {
    // All four ways to hand over a password are used at once: -p, -u, -w and the part of an input
    // entry after "|". The four values share their beginning, so one search covers them all.
    // Verbosity 5 is high enough for the parameters to be echoed, which is where a password could
    // show.
    const ProgramResult result = Run({"--verb", "5", "-p", "s3cr3t-pass", "-u", "s3cr3t-user", "-w",
                                      "s3cr3t-owner", "a.pdf|s3cr3t-entry,1", "b.pdf"});
    // No command is given, so the run ends with 0 after the echo and without opening the
    // placeholder files.
    EXPECT_EQ(0, result.status);
    EXPECT_EQ(std::string::npos, result.output.find("s3cr3t")) << result.output;
    // These lines show that the parameters really were echoed, with stars in place of the value.
    // Without them the search above would also pass on a run that printed nothing. The mask has a
    // fixed form, so it does not tell how long the password is: the three values differ in length,
    // but their masks do not.
    EXPECT_NE(std::string::npos, result.output.find("'pass' parameter: ********\n"));
    EXPECT_NE(std::string::npos, result.output.find("'userpass' parameter: ********\n"));
    EXPECT_NE(std::string::npos, result.output.find("'ownerpass' parameter: ********\n"));
}

}  // namespace
}  // namespace qel
