/*
 * Declares the command line's options with boost::program_options and prints them as help. One
 * listed set goes into two tables: the visible one is printed, the full one also knows the hidden
 * option that collects the input entries. Some options are bound to fields of the caller's
 * CommandOptions, which boost fills when the parsed values are notified, so that object must still
 * exist then. The others leave their value or mere presence in the parsed result.
 */
#include "Apps/Quillkit/OptionTable.h"

#include <cstdint>
#include <sstream>
#include <vector>

namespace qel {
namespace po = boost::program_options;

namespace {

// The column at which boost wraps the help text.
constexpr unsigned kLineLength = 80;
// Leaves the option names at most 80 - 40 = 40 columns; a longer name gets its description on the
// next line. Boost needs this to stay below the line length by more than one.
constexpr unsigned kMinDescriptionLength = 40;

// Boost takes the tab out and indents a flag's wrapped lines to its place, column 4 for "  p \t-
// Printing."; it allows one tab per line of text and throws at a second when printing.
constexpr const char* kDisableHelp =
    "Permissions are applied to the output PDF if the output document is encrypted. This "
    "option accepts a string of permissions flags that should be disabled. The permission "
    "string may include the following flags:\n"
    "  a \t- All permissions.\n"
    "  p \t- Printing.\n"
    "  m \t- Changing the document.\n"
    "  c \t- Content copying or extraction.\n"
    "  o \t- Commenting.\n"
    "  f \t- Filling of form fields.\n"
    "  x \t- Content extraction for accessibility.\n"
    "  s \t- Document assembly.\n"
    "  h \t- High quality printing.\n";

// An entry without po::value is a switch and takes no argument, so in "-m a.pdf" the file stays an
// input entry. A bound field keeps its earlier value when its option is absent, except
// m_verbosity, whose default 1 is written. "before" and "after" fill the same m_page_number, so
// which one was given shows only in the parsed result. "extension" has a default and is therefore
// present there even when not typed. A description ending in "\n" leaves an empty line after its
// option. Help keeps this order, and the "see above" of "enable" relies on "disable" coming first.
po::options_description MakeListedOptions(CommandOptions& options) {
    // Boost wraps a nested group by the group's own line length but takes the name column from the
    // outer table, so both are made with the same two constants. Having no caption, this group
    // prints no heading under "OPTIONS".
    po::options_description table(kLineLength, kMinDescriptionLength);
    // clang-format off
    table.add_options()
        ("output,o", po::value<std::string>(),
         "The output folder used to store modified files. By default, the current working "
         "folder will be used to store converted files.\n")
        ("subfolders", "Process all subfolders.\n")
        ("digits", po::value<std::int32_t>(&options.m_digits),
         "The number of digits used in the page number portion of the output filename for "
         "split operations.")
        ("merge,m", "Merge documents, page ranges, or page sets.\n")
        ("splice",
         "This option is only relevant when merging pages. It can be used to assemble the new "
         "document sequence by interweaving pages from the given list of page sequences.\n")
        ("split,s", "Split a PDF document.\n")
        ("remove,r", "Remove the given pages of a PDF document.\n")
        ("insert,i", po::value<std::string>(), "Insert the specified document.\n")
        ("before", po::value<std::int32_t>(&options.m_page_number),
         "used to specify that the file should be inserted before the given page.\n")
        ("after", po::value<std::int32_t>(&options.m_page_number),
         "used to specify that the file should be inserted after the given page.\n")
        ("byfilesize", po::value<std::int32_t>(&options.m_size_limit_kb),
         "Split a PDF document into files of the given size in KB.\n")
        ("bybookmarks", po::value<std::string>(),
         "Split a PDF document into files based on bookmarks at the given depth or range of "
         "depths in the bookmark tree.\n")
        ("gettitle", "Gets the title of the document.")
        ("getauthor", "Gets the name of the person who created the document.")
        ("getsubject", "Gets the subject of the document.")
        ("getkeywords", "Gets keywords associated with the document.")
        ("getcreator", "Gets document's 'Creator' description.")
        ("getproducer", "Gets document's 'Producer' description.\n")
        ("getpagecount", "Gets the number of pages in the document.\n")
        ("settitle", po::value<std::string>(), "Sets document's 'Title' description.")
        ("setauthor", po::value<std::string>(), "Sets document's 'Author' description.")
        ("setsubject", po::value<std::string>(), "Sets document's 'Subject' description.")
        ("setkeywords", po::value<std::string>(), "Sets document's 'Keywords' description.")
        ("setcreator", po::value<std::string>(), "Sets document's 'Creator' description.")
        ("setproducer", po::value<std::string>(), "Sets document's 'Producer' description.\n")
        ("pass,p", po::value<std::string>(),
         "The password for secured PDF files. Not required if the input document is not "
         "secured using the 'open' password.\n")
        ("userpass,u", po::value<std::string>(),
         "The new user password. The password required to open resulting documents.")
        ("AES", "Use 128-bit AES (Advanced Encryption Standard) Encryption.")
        ("ownerpass,w", po::value<std::string>(),
         "The new owner/master password. This password is required to adjust permissions "
         "settings on resulting documents.")
        ("disable,d", po::value<std::string>(), kDisableHelp)
        ("enable,e", po::value<std::string>(),
         "A string of permissions flags (see above) that can be enabled. If there is a "
         "conflict with one of flags in 'disable' option the permission is not granted.")
        ("nobookmarks", "Do not keep bookmarks.")
        ("linearize,l", "Linearize output files.")
        ("reverse", "Reverse the page order of output file(s).")
        ("noprompt",
         "Disables any user input. By default, the application will ask for a valid password "
         "if the password is incorrect.\n")
        ("extension", po::value<std::string>()->default_value(".pdf"),
         "The default file extension used to process PDF documents. The default extension is "
         "\".pdf\".\n")
        ("verb", po::value<std::int32_t>(&options.m_verbosity)->default_value(1),
         "Set the verbosity level to 'arg' (0-10).\n")
        ("version,v", "Print the version information.\n")
        ("help,h", "Print a listing of available options.\n");
    // clang-format on
    return table;
}

}  // namespace

OptionTable::OptionTable(CommandOptions& options)
    : m_visible("OPTIONS", kLineLength, kMinDescriptionLength) {
    // May be local: the tables it is added to share ownership of its option entries.
    const po::options_description listed = MakeListedOptions(options);
    po::options_description hidden;
    // A vector lets the option occur many times, each occurrence adding one entry in command-line
    // order, duplicates included; a plain string would make boost refuse the second file.
    hidden.add_options()("input-file", po::value<std::vector<std::string>>(), "input file");

    m_visible.add(listed);
    // Parsing needs the hidden option too, since positional arguments are turned into it by name;
    // kept out of m_visible, it does not show in the help.
    m_all.add(listed).add(hidden);
    // -1 sets no limit on the number of entries, and the name must match the hidden option's. In
    // "-m a.pdf b.pdf -o out.pdf" the first two files become "input-file" values, while out.pdf
    // belongs to -o.
    m_positional.add("input-file", -1);
}

std::string OptionTable::HelpText() const {
    std::ostringstream text;
    // The examples have to follow the option names above and the entry syntax:
    // "pages.pdf,1,4,10-5" is one argument, cut into the name "pages.pdf" and the page list
    // "1,4,10-5" when no longer part of it names a file. The quotes keep a name with a space in
    // one argument.
    text << "Usage: sheafmill [<options>] file...\n"
         << m_visible << "Examples:\n"
         << "  sheafmill -m otherpage.pdf \"Reference Manual.pdf\" -o out.pdf\n"
         << "  sheafmill -m pages.pdf,1,4,10-5 first.pdf,10-5o -o out.pdf\n"
         << "  sheafmill -s second.pdf -p zobkin -o out-dir\n"
         << "  sheafmill -s test_out/ex3,1-5,10-6,3x secret.pdf\n"
         << "  sheafmill -s --bybookmarks 1 bookmarks.pdf -p zobkin secret.pdf\n"
         << "\n";
    return text.str();
}

}  // namespace qel
