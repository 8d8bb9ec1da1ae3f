// The command runner called in the test's own process: the record it fills and the statuses it
// returns.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unicode/uvernum.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Apps/Quillkit/CommandLine.h"
#include "Apps/Quillkit/CommandOptions.h"
#include "Morvat/mvd/mvd.h"
#include "PDF/Layout/AnnotationTextLayout.h"
#include "PDF/Runtime/Initialize.h"
#include "PDF/Runtime/LibraryServices.h"
#include "QuillkitTestSupport.h"
#include "SamplePdf.h"

namespace qel {
namespace {
namespace fs = std::filesystem;
using testing_support::MessageRecorder;
using testing_support::ScratchFolder;

class CommandLineTest : public ::testing::Test {
protected:
    // Runs the command line with the arguments after the program name, as main would: on a
    // record of the defaults, with the library terminated afterwards.
    std::int32_t Run(const std::vector<std::string>& arguments) {
        std::vector<const char*> argv{"sheafmill"};
        for (const std::string& argument : arguments) {
            argv.push_back(argument.c_str());
        }
        m_options = CommandOptions();
        m_recorder = MessageRecorder();
        m_recorder.Attach(m_options);
        const std::int32_t status =
            RunCommandLine(static_cast<int>(argv.size()), argv.data(), m_options);
        PDF::Terminate(0);
        return status;
    }

    ScratchFolder m_folder;
    CommandOptions m_options;
    MessageRecorder m_recorder;
};

TEST_F(CommandLineTest, FillsTheRecordFromTheOptions) {
    m_folder.Touch("a.pdf");
    ASSERT_EQ(0, Run({"--subfolders",
                      "--digits",
                      "3",
                      "--byfilesize",
                      "500",
                      "--noprompt",
                      "--splice",
                      "-l",
                      "--reverse",
                      "--nobookmarks",
                      "-p",
                      "pw",
                      "-u",
                      "user",
                      "-w",
                      "owner",
                      "--AES",
                      "--settitle",
                      "T\xC3\xBC",
                      "--setauthor",
                      "A",
                      "--setsubject",
                      "S",
                      "--setkeywords",
                      "K",
                      "--setcreator",
                      "C",
                      "--setproducer",
                      "P",
                      "--gettitle",
                      "--getauthor",
                      "--getsubject",
                      "--getkeywords",
                      "--getcreator",
                      "--getproducer",
                      "--getpagecount",
                      "--verb",
                      "3",
                      "--extension",
                      ".pdf",
                      "a.pdf"}));
    EXPECT_TRUE(m_options.m_subfolders);
    EXPECT_EQ(3, m_options.m_digits);
    EXPECT_EQ(500, m_options.m_size_limit_kb);
    EXPECT_TRUE(m_options.m_no_prompt);
    EXPECT_TRUE(m_options.m_splice);
    EXPECT_TRUE(m_options.m_linearize);
    EXPECT_TRUE(m_options.m_reverse);
    EXPECT_FALSE(m_options.m_keep_bookmarks);
    EXPECT_EQ("pw", m_options.m_pass);
    EXPECT_EQ("user", m_options.m_user_pass);
    EXPECT_TRUE(m_options.m_user_pass_given);
    EXPECT_EQ("owner", m_options.m_owner_pass);
    EXPECT_TRUE(m_options.m_owner_pass_given);
    EXPECT_TRUE(m_options.m_aes);
    EXPECT_EQ("T\xC3\xBC", m_options.m_title);
    EXPECT_EQ("A", m_options.m_author);
    EXPECT_EQ("S", m_options.m_subject);
    EXPECT_EQ("K", m_options.m_keywords);
    EXPECT_EQ("C", m_options.m_creator);
    EXPECT_EQ("P", m_options.m_producer);
    for (bool CommandOptions::*flag :
         {&CommandOptions::m_set_title, &CommandOptions::m_set_author,
          &CommandOptions::m_set_subject, &CommandOptions::m_set_keywords,
          &CommandOptions::m_set_creator, &CommandOptions::m_set_producer,
          &CommandOptions::m_get_title, &CommandOptions::m_get_author,
          &CommandOptions::m_get_subject, &CommandOptions::m_get_keywords,
          &CommandOptions::m_get_creator, &CommandOptions::m_get_producer,
          &CommandOptions::m_get_page_count}) {
        EXPECT_TRUE(m_options.*flag);
    }
    EXPECT_EQ(3, m_options.m_verbosity);
    // No command and no output: outputs would replace their inputs.
    EXPECT_TRUE(m_options.m_in_place);
    EXPECT_EQ(m_folder.Path(), m_options.m_output_path);
}

TEST_F(CommandLineTest, EchoesInTableOrder) {
    // a.pdf holds no PDF: the command runs and reports the input as failed.
    m_folder.Touch("a.pdf");
    ASSERT_EQ(6, Run({"--verb",
                      "2",
                      "-o",
                      "out\xC3\xBC",
                      "--getpagecount",
                      "-d",
                      "x",
                      "-e",
                      "p",
                      "--setproducer",
                      "P",
                      "--settitle",
                      "T",
                      "--splice",
                      "--extension",
                      ".pdf",
                      "-w",
                      "o",
                      "--AES",
                      "-u",
                      "u",
                      "-p",
                      "p",
                      "--noprompt",
                      "--digits",
                      "2",
                      "--subfolders",
                      "-s",
                      "a.pdf"}));
    ASSERT_LE(1u, m_recorder.Messages().size());
    EXPECT_EQ(e_info_message, m_recorder.Messages()[0].first);
    EXPECT_EQ(
        "'output' parameter: out\\U00FC\n"
        "'subfolders' parameter: true\n"
        "'digits' parameter: 2\n"
        "'noprompt' parameter: true\n"
        "'pass' parameter: ********\n"
        "'userpass' parameter: ********\n"
        "'AES' parameter: true\n"
        "'ownerpass' parameter: ********\n"
        "'extension' parameter: .pdf\n"
        "'splice' parameter: 1\n"
        "'title' parameter: T\n"
        "'producer' parameter: P\n"
        "'getpagecount' parameter: true\n"
        "'enable' parameter: p\n"
        "'disable' parameter: x\n"
        "Processing... \n",
        m_recorder.Messages()[0].second);
}

TEST_F(CommandLineTest, PermissionLettersEnableThenDisable) {
    m_folder.Touch("a.pdf");
    ASSERT_EQ(0, Run({"-e", "pC", "-d", "c", "a.pdf"}));
    for (std::size_t i = 0; i < kPermissionCount; ++i) {
        const PermissionChoice& choice = m_options.m_permissions[i];
        switch (kPermissionLetters[i]) {
            case 'p':
                EXPECT_TRUE(choice.m_named);
                EXPECT_TRUE(choice.m_granted);
                break;
            case 'c':
                EXPECT_TRUE(choice.m_named);
                EXPECT_FALSE(choice.m_granted);
                break;
            default:
                EXPECT_FALSE(choice.m_named) << kPermissionLetters[i];
                EXPECT_FALSE(choice.m_granted) << kPermissionLetters[i];
        }
    }
}

TEST_F(CommandLineTest, OutputLocationPerCommand) {
    // a.pdf holds no PDF: each command runs and reports the input as failed.
    m_folder.Touch("a.pdf");

    ASSERT_EQ(6, Run({"-s", "a.pdf"}));
    EXPECT_FALSE(m_options.m_in_place);
    EXPECT_EQ(m_folder.Path(), m_options.m_output_path);

    ASSERT_EQ(6, Run({"-r", "a.pdf,1"}));
    EXPECT_TRUE(m_options.m_in_place);

    ASSERT_EQ(6, Run({"-s", "-o", "new/folder", "a.pdf"}));
    EXPECT_FALSE(m_options.m_in_place);
    EXPECT_EQ(m_folder.At("new/folder"), m_options.m_output_path);
    EXPECT_TRUE(fs::is_directory(m_folder.At("new/folder")));

    // Merge: the output is the file; its folder is made.
    ASSERT_EQ(6, Run({"-m", "-o", "merged/out.pdf", "a.pdf"}));
    EXPECT_EQ(m_folder.At("merged/out.pdf"), m_options.m_output_path);
    EXPECT_TRUE(fs::is_directory(m_folder.At("merged")));
    EXPECT_FALSE(fs::exists(m_folder.At("merged/out.pdf")));
}

TEST_F(CommandLineTest, OutputFolderThatCannotBeMade) {
    m_folder.Touch("a.pdf");
    m_folder.Touch("file");
    EXPECT_EQ(3, Run({"-s", "-o", "file/sub", "a.pdf"}));
    EXPECT_EQ("Processing... \nError: Failed to create the output directory: " +
                  m_folder.At("file/sub") + "\n",
              m_recorder.ConsoleText());
}

TEST_F(CommandLineTest, NullCallbackSilencesWithoutChangingTheStatus) {
    m_folder.Touch("a.pdf");
    const std::vector<const char*> argv{"sheafmill", "-m", "a.pdf"};
    CommandOptions options;
    EXPECT_EQ(5, RunCommandLine(static_cast<int>(argv.size()), argv.data(), options));
    PDF::Terminate(0);
}

// The library the program starts through the set-up has every library service: its start-up starts
// the text-editing engine, whose state outlives the library's terminate and a second start, and
// annotation text is laid out by the layout library.
TEST_F(CommandLineTest, StartsTheLibraryThroughTheSetUp) {
    PDF::ClearLibraryServices();
    testing_support::WriteSamplePdf(m_folder.At("x.pdf"), testing_support::Pages("X", 1));
    EXPECT_EQ(0, Run({"--getpagecount", "x.pdf"}));
    EXPECT_EQ(&mvdInit, PDF::GetLibraryServices().m_start_text_editing);
    PDF::LibraryServices layout;
    PDF::InstallAnnotationTextLayout(layout);
    ASSERT_NE(nullptr, layout.m_layout_text_appearance);
    EXPECT_EQ(layout.m_layout_text_appearance, PDF::GetLibraryServices().m_layout_text_appearance);
    IPGlobal* engine = ipGlobal();
    ASSERT_NE(nullptr, engine);
    EXPECT_EQ(1, ipGlobalShowInvisibleText());
    EXPECT_EQ(0, Run({"--getpagecount", "x.pdf"}));
    EXPECT_EQ(engine, ipGlobal());
}

// The libraries of SVG drawings, of HTTP requests, of signatures, of JPEG, PNG, JPEG 2000, TIFF, HD
// Photo and GIF images, of JBIG2 streams, of fonts, of system-font searches, of shaping, of the
// XMP toolkit, of ICU, of colour management and of XML parsing, with what they stand on, are
// opened by the first drawing, request, digest or signature, image, stream, font, search, shaping,
// toolkit start, call of ICU, colour conversion or XML parser: a run that makes none, even one
// that encrypts its output, does not load them.
TEST_F(CommandLineTest, ARunWithoutDrawingsRequestsOrSignaturesLoadsNoneOfTheirLibraries) {
    testing_support::WriteSamplePdf(m_folder.At("x.pdf"), testing_support::Pages("X", 2));
    EXPECT_EQ(0, Run({"-m", "x.pdf", "x.pdf", "-u", "user", "-o", "out.pdf"}));
    EXPECT_TRUE(fs::exists(m_folder.At("out.pdf")));
    for (const char* library : {"librsvg-2.so.2",
                                "libcairo.so.2",
                                "libcurl.so.4",
                                "libcrypto.so.3",
                                "libtiff.so.6",
                                "libjxrglue.so.0",
                                "libjpegxr.so.0",
                                "libgif.so.7",
                                "libjbig2dec.so.0",
                                "libfreetype.so.6",
                                "libfontconfig.so.1",
                                "libharfbuzz.so.0",
                                "libexempi.so.8",
                                "libicuuc.so." U_ICU_VERSION_SHORT,
                                "libicudata.so." U_ICU_VERSION_SHORT,
                                "liblcms2.so.2",
                                "libexpat.so.1",
                                "libjpeg.so.62",
                                "libpng16.so.16",
                                "libopenjp2.so.7"}) {
        EXPECT_EQ(nullptr, dlopen(library, RTLD_NOW | RTLD_NOLOAD)) << library;
    }
}

TEST_F(CommandLineTest, AFileSkippedForItsSubFolderFailsTheRun) {
    m_folder.MakeFolder("out");
    m_folder.MakeFolder("in");
    testing_support::WriteSamplePdf(m_folder.At("in/x.pdf"), testing_support::Pages("X", 1));
    m_folder.Touch("in/a/y.pdf");
    // The walk's output sub-folder out/a cannot be made: a dangling link holds its name.
    fs::create_symlink(m_folder.At("nowhere/a"), m_folder.At("out/a"));
    const std::string failed =
        "Error: Failed to create the output sub-directory: " + m_folder.At("out/a") + "\n";

    EXPECT_EQ(6, Run({"-s", "--subfolders", "-o", "out", "in"}));
    EXPECT_NE(std::string::npos, m_recorder.ConsoleText().find(failed)) << m_recorder.ConsoleText();
    EXPECT_TRUE(fs::exists(m_folder.At("out/x_1.pdf")));

    // Every file skipped: the failure stands, not a claim that no file was found.
    fs::remove(m_folder.At("in/x.pdf"));
    EXPECT_EQ(6, Run({"-s", "--subfolders", "-o", "out", "in"}));
    EXPECT_NE(std::string::npos, m_recorder.ConsoleText().find(failed)) << m_recorder.ConsoleText();
    EXPECT_EQ(std::string::npos, m_recorder.ConsoleText().find("No files with the extension"))
        << m_recorder.ConsoleText();
}

TEST_F(CommandLineTest, FailureAfterFailedSubFolderReturnsItsExitCode) {
    m_folder.MakeFolder("out");
    m_folder.Touch("in/a/x.pdf");
    // The walk's output sub-folder out/a cannot be made: a dangling link holds its name.
    fs::create_symlink(m_folder.At("nowhere/a"), m_folder.At("out/a"));
    // Taking the status of the next entry fails.
    fs::create_symlink("loop", m_folder.At("loop"));
    EXPECT_EQ(8, Run({"-s", "--subfolders", "-o", "out", "in", "loop"}));
    const std::string text = m_recorder.ConsoleText();
    EXPECT_NE(std::string::npos, text.find("Error: Failed to create the output sub-directory: " +
                                           m_folder.At("out/a") + "\n"))
        << text;
}

}  // namespace
}  // namespace qel
