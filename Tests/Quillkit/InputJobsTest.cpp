// Input jobs from single files and from folder walks: extension filter, output bases, output
// sub-folders and the walk's handling of links and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Apps/Quillkit/InputJobs.h"
#include "QuillkitTestSupport.h"

namespace qel {
namespace {
namespace fs = std::filesystem;
using testing_support::MessageRecorder;
using testing_support::ScratchFolder;

// Builds jobs from single files and from folder walks, with "out" as the output folder, and
// compares input paths with output bases. Both routes append to the same job list, so a test that
// looks at a second batch clears the list first. Failures show up in the run state and in the
// recorded messages, not as return values. Options are read at each call, which lets a test change
// them between calls.
class InputJobsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder.MakeFolder("out");
        m_options.m_output_path = m_folder.At("out");
        m_options.m_verbosity = 0;
        m_recorder.Attach(m_options);
    }

    void Add(const std::string& path, const std::string& sub_path = std::string()) {
        // The fixed page list and password let a test see that they arrive in the job unchanged.
        AddInputFile(m_jobs, path, sub_path, "1-2", "pw", m_options, m_state);
    }
    // With keep_structure false, files from sub-folders get their output base directly in the
    // output folder.
    void Walk(const std::string& folder, bool keep_structure = true) {
        const std::string root = m_folder.At(folder);
        ProcessFolderTree(m_jobs, root, std::string(), root, "-", "pw", m_options, m_state,
                          keep_structure);
    }
    // (input path, output base) of every job, relative to the scratch folder, sorted.
    std::vector<std::pair<std::string, std::string>> Jobs() const {
        std::vector<std::pair<std::string, std::string>> jobs;
        const std::size_t prefix = m_folder.Path().size() + 1;
        for (const InputJob& job : m_jobs) {
            // One prefix length serves both paths, so input and output base must both lie in the
            // scratch folder.
            jobs.emplace_back(job.m_input_path.substr(prefix), job.m_output_base.substr(prefix));
        }
        // A directory is listed in no guaranteed order, so the jobs are sorted before they are
        // compared.
        std::sort(jobs.begin(), jobs.end());
        return jobs;
    }

    using JobList = std::vector<std::pair<std::string, std::string>>;

    ScratchFolder m_folder;
    CommandOptions m_options;
    RunState m_state;
    MessageRecorder m_recorder;
    InputJobList m_jobs;
};

TEST_F(InputJobsTest, ToLowerInPlaceChangesOnlyAsciiLetters) {
    // "@" and "[" are the neighbours of "A" and "Z" in ASCII and catch a range that is one too
    // wide. The escaped bytes are two UTF-8 capitals, which must stay as they are.
    std::string text = "Report.PDF \xC3\x84\xC4\xB0Z@[";
    ToLowerInPlace(text);
    EXPECT_EQ("report.pdf \xC3\x84\xC4\xB0z@[", text);
}

TEST_F(InputJobsTest, ExtensionFilter) {
    // The file's extension is compared without regard to case, so Report.PDF passes. "pdf" fails
    // because it is a bare name without a dot.
    for (const char* name : {"Report.PDF", "plain.pdf", "README", "notes.txt", "pdf"}) {
        m_folder.Touch(name);
        Add(m_folder.At(name));
    }
    EXPECT_EQ((JobList{{"Report.PDF", "out/Report"}, {"plain.pdf", "out/plain"}}), Jobs());

    // The option itself is not lower-cased: in capitals it matches no file.
    m_jobs.clear();
    m_options.m_extension = ".PDF";
    Add(m_folder.At("Report.PDF"));
    EXPECT_TRUE(m_jobs.empty());
    EXPECT_TRUE(m_recorder.Messages().empty());
}

TEST_F(InputJobsTest, JobCarriesPasswordAndPageList) {
    m_folder.Touch("in/report.pdf");
    Add(m_folder.At("in/report.pdf"));
    ASSERT_EQ(1u, m_jobs.size());
    EXPECT_EQ(m_folder.At("in/report.pdf"), m_jobs.front().m_input_path);
    // Without a sub-path the input's own folder "in" does not appear in the output base.
    EXPECT_EQ(m_folder.At("out/report"), m_jobs.front().m_output_base);
    EXPECT_EQ("pw", m_jobs.front().m_password);
    EXPECT_EQ("1-2", m_jobs.front().m_page_list);
}

TEST_F(InputJobsTest, InPlaceBaseIsTheInputWithoutExtension) {
    // In place, the output folder set in SetUp is ignored and the base stays beside the input.
    m_options.m_in_place = true;
    m_folder.Touch("in/Report.PDF");
    Add(m_folder.At("in/Report.PDF"));
    EXPECT_EQ((JobList{{"in/Report.PDF", "in/Report"}}), Jobs());
}

TEST_F(InputJobsTest, MessagesByVerbosity) {
    m_folder.Touch("a.pdf");
    const std::string path = m_folder.At("a.pdf");
    Add(path);
    EXPECT_EQ("", m_recorder.ConsoleText());

    m_options.m_verbosity = 1;
    Add(path);
    EXPECT_EQ(path + "\n", m_recorder.ConsoleText());

    // A fresh recorder drops the text gathered so far, so the last comparison sees the output of
    // one call only; it has to be attached again before that call.
    m_recorder = MessageRecorder();
    m_recorder.Attach(m_options);
    m_options.m_verbosity = 5;
    Add(path);
    // Higher levels add to the lower ones: the bare path of level 1 still comes first.
    EXPECT_EQ(path + "\nFILE: " + path + "\nPAGES: 1-2\n", m_recorder.ConsoleText());
}

TEST_F(InputJobsTest, SubPathMakesTheOutputSubFolder) {
    m_folder.Touch("in/a/b/y.pdf");
    // The sub-path begins with a slash and is appended to the output folder; both missing levels,
    // a and then b, are created.
    Add(m_folder.At("in/a/b/y.pdf"), "/a/b");
    EXPECT_TRUE(fs::is_directory(m_folder.At("out/a/b")));
    EXPECT_EQ((JobList{{"in/a/b/y.pdf", "out/a/b/y"}}), Jobs());

    // Something that is no folder at that path is used unchanged.
    m_jobs.clear();
    m_folder.Touch("out/file");
    m_folder.Touch("z.pdf");
    Add(m_folder.At("z.pdf"), "/file");
    EXPECT_EQ((JobList{{"z.pdf", "out/file/z"}}), Jobs());
    // A plain file in the place of the sub-folder is not reported at this stage: the job is added
    // and the state stays clear.
    EXPECT_EQ(0, m_state.m_exit_code);
    EXPECT_FALSE(m_state.m_input_failed);
}

TEST_F(InputJobsTest, FailedSubFolderSetsExitCodeAndAddsNoJob) {
    m_folder.Touch("y.pdf");
    // The link dangles, and even the parent of its target is missing, so out/a is not a folder and
    // none can be created there.
    fs::create_symlink(m_folder.At("nowhere/a"), m_folder.At("out/a"));
    Add(m_folder.At("y.pdf"), "/a");
    EXPECT_TRUE(m_jobs.empty());
    // The failure is kept in the run state, since the call itself hands nothing back; the message
    // appears even at verbosity 0.
    EXPECT_EQ(8, m_state.m_exit_code);
    EXPECT_TRUE(m_state.m_input_failed);
    EXPECT_EQ("Error: Failed to create the output sub-directory: " + m_folder.At("out/a") + "\n",
              m_recorder.ConsoleText());
}

TEST_F(InputJobsTest, WalkMirrorsTheTreeWithSubfolders) {
    m_options.m_subfolders = true;
    m_options.m_verbosity = 2;
    // The set covers a file at the root, one two levels down, one with the wrong extension and a
    // hidden one, which is taken like the others.
    for (const char* name : {"in/x.pdf", "in/a/b/y.pdf", "in/a/z.txt", "in/.hidden.pdf"}) {
        m_folder.Touch(name);
    }
    Walk("in");
    EXPECT_EQ((JobList{{"in/.hidden.pdf", "out/.hidden"},
                       {"in/a/b/y.pdf", "out/a/b/y"},
                       {"in/x.pdf", "out/x"}}),
              Jobs());
    EXPECT_TRUE(fs::is_directory(m_folder.At("out/a/b")));
    for (const InputJob& job : m_jobs) {
        EXPECT_EQ("-", job.m_page_list);
        EXPECT_EQ("pw", job.m_password);
    }
    const std::string text = m_recorder.ConsoleText();
    // The root and the folder "a", which holds no matching file itself, are announced too. Each
    // line is searched for on its own, as their order is not fixed.
    for (const char* folder : {"in", "in/a", "in/a/b"}) {
        EXPECT_NE(std::string::npos,
                  text.find("Processing directory: " + m_folder.At(folder) + "...\n"))
            << folder;
    }
}

TEST_F(InputJobsTest, WalkForMergeMakesNoSubFolders) {
    m_options.m_subfolders = true;
    m_folder.Touch("in/a/b/y.pdf");
    Walk("in", false);
    // The file is still found two levels down; only its place in the output is flattened.
    EXPECT_EQ((JobList{{"in/a/b/y.pdf", "out/y"}}), Jobs());
    EXPECT_FALSE(fs::exists(m_folder.At("out/a")));
}

TEST_F(InputJobsTest, WalkWithoutSubfoldersIgnoresFolders) {
    m_folder.Touch("in/x.pdf");
    m_folder.Touch("in/a/y.pdf");
    Walk("in");
    EXPECT_EQ((JobList{{"in/x.pdf", "out/x"}}), Jobs());
    EXPECT_TRUE(m_recorder.Messages().empty());
}

TEST_F(InputJobsTest, WalkFollowsLinksButEntersNoFolderTwice) {
    m_options.m_subfolders = true;
    m_folder.Touch("in/a/y.pdf");
    m_folder.Touch("elsewhere/w.pdf");
    fs::create_symlink(m_folder.At("in"), m_folder.At("in/a/up"));        // a loop to the root
    fs::create_symlink(m_folder.At("in/a"), m_folder.At("in/again"));     // a second way to a
    fs::create_symlink(m_folder.At("elsewhere"), m_folder.At("in/ext"));  // outside the root
    Walk("in");
    // Each folder is walked once, whichever of its paths came first.
    std::vector<std::string> names;
    for (const InputJob& job : m_jobs) {
        // Only file names are compared, because y.pdf may be reached through in/a or in/again
        // depending on the listing order. A second visit to a folder would show as a repeated
        // name.
        names.push_back(fs::path(job.m_input_path).filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"w.pdf", "y.pdf"}), names);
}

TEST_F(InputJobsTest, WalkReportsAFailedEntryAndGoesOn) {
    m_folder.Touch("in/x.pdf");
    // A link to itself cannot be resolved, so asking the system what the entry is fails.
    fs::create_symlink("self", m_folder.At("in/self"));
    Walk("in");
    EXPECT_EQ((JobList{{"in/x.pdf", "out/x"}}), Jobs());
    ASSERT_EQ(1u, m_recorder.Messages().size());
    EXPECT_EQ(e_error_message, m_recorder.Messages()[0].first);
    // A result of 0 from rfind with start 0 means "begins with". The entry's name "self" stands
    // directly before the error text, whose remainder is left open.
    EXPECT_EQ(0u, m_recorder.Messages()[0].second.rfind("selffilesystem error", 0))
        << m_recorder.Messages()[0].second;
}

}  // namespace
}  // namespace qel
