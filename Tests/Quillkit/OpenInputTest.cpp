// Black-box tests of opening inputs: passwords from the entry, from --pass and typed at the
// console (through a pipe), and inputs that cannot be used.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PdfCheckers.h"
#include "QuillkitTestSupport.h"
#include "SamplePdf.h"

namespace qel {
namespace {
using namespace testing_support;
namespace fs = std::filesystem;

// The search resumes one character past the start of the last match, so overlapping matches count
// too: "aa" is found twice in "aaa". Text without the part gives 0.
std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// GoogleTest builds a new fixture object for every test, so the inputs are written anew each time
// and no test sees another's out.pdf. Within one test the folder is shared by all runs, which is
// why the loops below delete old output themselves.
class OpenInputProgram : public ::testing::Test {
protected:
    void SetUp() override {
        WriteSamplePdf(m_folder.At("plain.pdf"), Pages("P", 2));
        // plain.pdf has to exist by now, since both encrypted files are made from it. "secret" is
        // the user password and "boss" the owner password, and either one must open the file.
        EncryptWithQpdf(m_folder.At("plain.pdf"), m_folder.At("aes.pdf"), "secret", "boss", "256");
        EncryptWithQpdf(m_folder.At("plain.pdf"), m_folder.At("rc4.pdf"), "secret", "boss", "40");
    }

    // The list is taken by value, so adding the command and the output leaves the caller's entries
    // as they were. `input` is what the program finds typed at its console; by default that is
    // nothing.
    ProgramResult Merge(std::vector<std::string> arguments, const std::string& input = "") {
        arguments.insert(arguments.begin(), "-m");
        arguments.insert(arguments.end(), {"-o", "out.pdf"});
        return RunProgram(m_folder.Path(), arguments, input);
    }

    ScratchFolder m_folder;
};

TEST_F(OpenInputProgram, PasswordsFromTheEntryOrThePassOption) {
    // In order: the user password in the entry, the owner password in the entry, a wrong entry
    // password made good by -p, and -p given ahead of the file it serves.
    const std::vector<std::vector<std::string>> ways = {{"aes.pdf|secret"},
                                                        {"rc4.pdf|boss"},
                                                        {"aes.pdf|wrong", "-p", "secret"},
                                                        {"-p", "boss", "rc4.pdf"}};
    for (const auto& way : ways) {
        // An out.pdf left by the previous way would show the same labels and hide a merge that
        // wrote nothing.
        fs::remove(m_folder.At("out.pdf"));
        const ProgramResult result = Merge(way);
        EXPECT_EQ(0, result.status) << result.output;
        EXPECT_EQ(0u, Occurrences(result.output, "Please enter the password")) << result.output;
        EXPECT_EQ("P1 P2", PageLabels(m_folder.At("out.pdf")));
    }
}

TEST_F(OpenInputProgram, NonAsciiPasswordsOpenEveryRevision) {
    // qpdf stores the typed text as the standard asks: PDFDocEncoding up to revision 4, UTF-8
    // for AES-256. "€" lies outside Latin-1, and its UTF-8 bytes are not PDFDocEncoding.
    const std::string user = "\u00fcber\u20ac";
    // This one lies within Latin-1, yet its bytes still differ by encoding: D6 6C in
    // PDFDocEncoding, C3 96 6C in UTF-8.
    const std::string owner = "\u00d6l";
    // The middle value carries a qpdf option along with the key length. The first two keys take
    // PDFDocEncoding passwords and the last takes UTF-8, so both conversions are exercised.
    for (const char* key : {"40", "128 --use-aes=y", "256"}) {
        SCOPED_TRACE(key);
        EncryptWithQpdf(m_folder.At("plain.pdf"), m_folder.At("u.pdf"), user, owner, key);
        for (const std::string& entry : {"u.pdf|" + user, "u.pdf|" + owner}) {
            fs::remove(m_folder.At("out.pdf"));
            const ProgramResult result = Merge({"--noprompt", entry});
            EXPECT_EQ(0, result.status) << entry << result.output;
            EXPECT_EQ("P1 P2", PageLabels(m_folder.At("out.pdf")));
        }
        // A wrong password of either kind is refused as wrong, not as an unreadable file.
        for (const std::string& entry :
             {std::string("u.pdf|\u00fcber"), std::string("u.pdf|\x82\xff")}) {
            // The loop above ends with a successful merge, whose out.pdf would make the last check
            // here fail. The first wrong password is the right one without its final "€"; the
            // second is not valid UTF-8 at all.
            fs::remove(m_folder.At("out.pdf"));
            const ProgramResult result = Merge({"--noprompt", entry});
            EXPECT_EQ(6, result.status);
            EXPECT_EQ(1u, Occurrences(result.output, "A valid password is required"))
                << result.output;
            EXPECT_EQ(0u, Occurrences(result.output, "An error occurred")) << result.output;
            EXPECT_FALSE(fs::exists(m_folder.At("out.pdf")));
        }
    }
}

// Three inputs share one command, two of them locked with different passwords and one with none,
// so a password kept from a neighbouring job would not do for the next.
TEST_F(OpenInputProgram, EverySplitOpensItsInputWithItsJobsPassword) {
    for (const char* way : {"--byfilesize", "--bybookmarks"}) {
        fs::remove_all(m_folder.At("out"));
        const ProgramResult result =
            RunProgram(m_folder.Path(), {"-s", way, "1", "--noprompt", "aes.pdf|secret",
                                         "rc4.pdf|boss", "plain.pdf", "-o", "out"});
        EXPECT_EQ(0, result.status) << way << "\n" << result.output;
        for (const char* name : {"aes", "rc4", "plain"}) {
            bool written = false;
            for (const auto& entry : fs::directory_iterator(m_folder.At("out"))) {
                // Searching backwards from position 0 can match at the start alone, so this is a
                // prefix test: "aes_1.pdf" counts for "aes". How the rest of the name is formed is
                // left open.
                written = written || entry.path().filename().string().rfind(name, 0) == 0;
            }
            EXPECT_TRUE(written) << way << " " << name;
        }
    }
}

TEST_F(OpenInputProgram, ThreeWrongTypedPasswordsGiveThreePrompts) {
    // The fourth line is the right password. The merge must still fail, which shows that the
    // program gives up after three attempts instead of reading on.
    const ProgramResult result = Merge({"aes.pdf"}, "one\ntwo\nthree\nsecret\n");
    EXPECT_EQ(6, result.status);
    const std::string path = m_folder.At("aes.pdf");
    // The prompts and errors run together on one line because the newlines typed are part of the
    // input and are not echoed into the output.
    EXPECT_NE(std::string::npos,
              result.output.find("No correct password available for File:\n" + path + "\n" +
                                 "Please enter the password: Error: Wrong password."
                                 "Please enter the password: Error: Wrong password."
                                 "Please enter the password: Error: Wrong password."
                                 "Error: Wrong password. Failed to open: " +
                                 path + "\n"))
        << result.output;
    EXPECT_FALSE(fs::exists(m_folder.At("out.pdf")));
}

TEST_F(OpenInputProgram, ATypedPasswordOpensTheFile) {
    const ProgramResult result = Merge({"rc4.pdf"}, "nope\nsecret\n");
    EXPECT_EQ(0, result.status) << result.output;
    // One prompt for "nope" and one for "secret": a refused password leads to another question,
    // and a correct one ends them.
    EXPECT_EQ(2u, Occurrences(result.output, "Please enter the password: "));
    EXPECT_EQ("P1 P2", PageLabels(m_folder.At("out.pdf")));
}

TEST_F(OpenInputProgram, NoPromptReadsNothing) {
    // The right password is waiting in the input, so a program that read it despite --noprompt
    // would succeed and fail this test.
    const ProgramResult result = Merge({"--noprompt", "aes.pdf"}, "secret\n");
    EXPECT_EQ(6, result.status);
    EXPECT_EQ(0u, Occurrences(result.output, "Please enter the password"));
    EXPECT_EQ(1u, Occurrences(result.output, "Error: "));
    EXPECT_FALSE(fs::exists(m_folder.At("out.pdf")));
}

TEST_F(OpenInputProgram, UnusableInputsAreRefused) {
    WriteSamplePdf(m_folder.At("empty.pdf"), Pages("E", 0));
    // A page tree whose counts promise pages that no walk reaches.
    SampleSpec unreachable = Pages("U", 2);
    unreachable.tree = SampleTree::e_unreachable;
    WriteSamplePdf(m_folder.At("unreachable.pdf"), unreachable);
    // The folder must exist before the loop, because fs::is_empty throws on a path that is
    // missing.
    m_folder.MakeFolder("out");
    for (const char* name : {"empty.pdf", "unreachable.pdf"}) {
        const std::string refused =
            "Error: Failed to open: " + m_folder.At(name) + ".  It contains no pages.\n";
        ProgramResult result = Merge({name});
        EXPECT_EQ(6, result.status) << name;
        EXPECT_NE(std::string::npos, result.output.find(refused)) << result.output;
        EXPECT_FALSE(fs::exists(m_folder.At("out.pdf"))) << name;

        result = RunProgram(m_folder.Path(), {"-s", name, "-o", "out"});
        EXPECT_EQ(6, result.status) << name;
        EXPECT_NE(std::string::npos, result.output.find(refused)) << result.output;
        EXPECT_TRUE(fs::is_empty(m_folder.At("out"))) << name;
    }

    m_folder.Touch("junk.pdf");
    // The file that failed is named under the message, also after other files' paths.
    ProgramResult result = Merge({"--verb", "2", "junk.pdf", "plain.pdf"});
    EXPECT_EQ(6, result.status);
    // junk.pdf comes first on the command line, yet plain.pdf's path is printed just before the
    // error. Without junk.pdf's own path below the message, the error would seem to belong to
    // plain.pdf. A second error follows, whose wording is not checked.
    EXPECT_NE(std::string::npos,
              result.output.find(m_folder.At("plain.pdf") +
                                 "\nError: An error occurred while reading the document.\n" +
                                 m_folder.At("junk.pdf") + "\nError: "))
        << result.output;
    EXPECT_FALSE(fs::exists(m_folder.At("out.pdf")));
}

}  // namespace
}  // namespace qel
