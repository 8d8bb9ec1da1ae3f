// Input entries of the command line: names, passwords after "|", page lists after ",".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Apps/Quillkit/InputEntries.h"
#include "QuillkitTestSupport.h"

namespace qel {
namespace {
using testing_support::MessageRecorder;
using testing_support::ScratchFolder;

// Expands lists of command-line entries against files made in a scratch folder, then compares the
// resulting jobs in order. An entry passes through two cuts, the page list at a comma and the
// password at a bar, and both depend on which names exist on disk, so the tests create their files
// before they expand. Password and options are state that runs from one entry to the next. The
// return value, the recorded console text and the flag for a missing page list are checked beside
// the jobs.
class InputEntriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_options.m_output_path = m_folder.Path();
        m_options.m_verbosity = 0;
        m_recorder.Attach(m_options);
    }

    // Returns 0 when every entry was expanded and 4 when one names no file. With merge set, an
    // entry without a page list gets "-" in place of "1x".
    std::int32_t Expand(const std::vector<std::string>& entries, bool merge = false) {
        return ExpandInputEntries(entries, merge, m_options, m_state, m_jobs,
                                  m_entry_without_page_list);
    }
    // (file name, password, page list) of every job, in order.
    std::vector<std::vector<std::string>> Jobs() const {
        std::vector<std::vector<std::string>> jobs;
        for (const InputJob& job : m_jobs) {
            // The extra 1 skips the slash after the folder's path, so this holds only for inputs
            // inside the scratch folder.
            jobs.push_back({job.m_input_path.substr(m_folder.Path().size() + 1), job.m_password,
                            job.m_page_list});
        }
        return jobs;
    }
    using JobList = std::vector<std::vector<std::string>>;

    ScratchFolder m_folder;
    CommandOptions m_options;
    RunState m_state;
    MessageRecorder m_recorder;
    InputJobList m_jobs;
    bool m_entry_without_page_list = false;
};

TEST_F(InputEntriesTest, PasswordCarriesOverToLaterEntries) {
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf", "d.pdf"}) {
        m_folder.Touch(name);
    }
    // "b.pdf,3" has no bar and inherits "pw" from the entry before it; "d" gets both its extension
    // and the password "other" that way of the third entry.
    ASSERT_EQ(0, Expand({"a.pdf|pw", "b.pdf,3", "c.pdf|other,w,1-3", "d"}));
    // The first "," ends the name and password; the page list is everything after it.
    EXPECT_EQ((JobList{{"a.pdf", "pw", "1x"},
                       {"b.pdf", "pw", "3"},
                       {"c.pdf", "other", "w,1-3"},
                       {"d.pdf", "other", "1x"}}),
              Jobs());
    // One entry without a list is enough to set the flag: "b.pdf,3" and the third entry have
    // lists, the other two do not.
    EXPECT_TRUE(m_entry_without_page_list);
}

TEST_F(InputEntriesTest, ExistingNameWithBarKeepsIt) {
    m_folder.Touch("a|b.pdf");
    m_folder.Touch("x|y.pdf");
    // "x|y" exists only with ".pdf" added, so the look at the disk must try the extension too;
    // otherwise the entry would be read as name "x" with password "y".
    ASSERT_EQ(0, Expand({"a|b.pdf,1", "x|y,2"}));
    EXPECT_EQ((JobList{{"a|b.pdf", "", "1"}, {"x|y.pdf", "", "2"}}), Jobs());
    EXPECT_FALSE(m_entry_without_page_list);
}

TEST_F(InputEntriesTest, NameWithCommasIsCutWhereTheLongestNameExists) {
    for (const char* name : {"report.pdf", "report.pdf,2.pdf", "my,file.pdf", "a.pdf"}) {
        m_folder.Touch(name);
    }
    // The second entry is the delicate one: "report.pdf,2" plus ".pdf" would also name an existing
    // file, yet it must mean page 2 of report.pdf. The last entry is an exact file name, so no
    // part of it is a page list.
    ASSERT_EQ(0, Expand({"report.pdf,2.pdf,1", "report.pdf,2", "my,file|pw,1-2,4", "my,file,3",
                         "a.pdf|x,y,5", "report.pdf,2.pdf"}));
    EXPECT_EQ((JobList{{"report.pdf,2.pdf", "", "1"},
                       {"report.pdf", "", "2"},
                       {"my,file.pdf", "pw", "1-2,4"},
                       {"my,file.pdf", "pw", "3"},
                       // A password ends at the first ",".
                       {"a.pdf", "x", "y,5"},
                       {"report.pdf,2.pdf", "x", "1x"}}),
              Jobs());
    EXPECT_TRUE(m_entry_without_page_list);
}

TEST_F(InputEntriesTest, EntryWhoseNamesAllMissAreCutAtTheFirstComma) {
    m_options.m_verbosity = 1;
    EXPECT_EQ(std::string::npos, NamePartEnd("plain.pdf", m_options));
    // No candidate exists, so the cut falls at index 4, right after "none"; npos above means that
    // the whole entry is the name.
    EXPECT_EQ(4u, NamePartEnd("none,2.pdf,1", m_options));
    EXPECT_EQ(4, Expand({"none,2.pdf,1"}));
    EXPECT_EQ("Error: Bad input filename: none.pdf\n\n", m_recorder.ConsoleText());
}

// An entry longer than the longest path is cut as a short one would be, without a look at the
// disk per "," (a page list of many thousand numbers took minutes).
TEST_F(InputEntriesTest, LongEntriesAreCutLikeShortOnes) {
    m_folder.Touch("a.pdf");
    m_folder.Touch("my,file.pdf");
    std::string list;
    // Adds 40000 characters with a comma at every second one, each a possible end of the name.
    for (int i = 0; i < 20000; ++i) {
        list += ",1";
    }
    const std::string long_password(5000, 'x');
    // The cut is the index of the comma that starts the page list. In "my,file|pw" it is 10, not
    // 2, because my,file.pdf exists; in "none,2" nothing exists and it is 4.
    const struct {
        std::string entry;
        std::size_t cut;
    } cases[] = {
        {"a.pdf" + list, 5},       {"a.pdf|pw" + list, 8},
        {"my,file|pw" + list, 10}, {"a.pdf|" + long_password + list, 6 + long_password.size()},
        {"none,2" + list, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.cut, NamePartEnd(c.entry, m_options)) << c.entry.substr(0, 20);
    }
}

TEST_F(InputEntriesTest, MergeDefaultsAndFolders) {
    m_options.m_subfolders = true;
    m_folder.Touch("in/sub/y.pdf");
    m_folder.Touch("a.pdf");
    // The output folder is moved away from the inputs, so that the output base checked at the end
    // can be told from an input path.
    m_options.m_output_path = m_folder.At("out");
    ASSERT_EQ(0, Expand({"a.pdf", "in|pw"}, true));
    EXPECT_EQ((JobList{{"a.pdf", "", "-"}, {"in/sub/y.pdf", "pw", "-"}}), Jobs());
    // The base is out/y and not out/sub/y: a merge does not repeat the input's sub-folders.
    EXPECT_EQ(m_folder.At("out/y"), m_jobs.back().m_output_base);
}

TEST_F(InputEntriesTest, EntryNamingNothingStopsTheExpansion) {
    m_folder.Touch("a.pdf");
    m_options.m_verbosity = 1;
    // The bad entry comes first, so the empty job list shows that the valid a.pdf after it was not
    // added.
    EXPECT_EQ(4, Expand({"missing|pw", "a.pdf"}));
    EXPECT_TRUE(m_jobs.empty());
    EXPECT_EQ("Error: Bad input filename: missing.pdf\n\n", m_recorder.ConsoleText());
}

TEST_F(InputEntriesTest, SplitNameAndPassword) {
    m_folder.Touch("keep|me");
    // The password is both input and output: it keeps its value unless the entry really brings a
    // new one.
    std::string password = "earlier";
    EXPECT_EQ("plain.pdf", SplitNameAndPassword("plain.pdf", m_options, password));
    EXPECT_EQ("earlier", password);
    EXPECT_EQ("keep|me", SplitNameAndPassword("keep|me", m_options, password));
    EXPECT_EQ("earlier", password);
    // Only the first bar separates; the second belongs to the password, and the non-ASCII bytes
    // pass unchanged.
    EXPECT_EQ("x.pdf", SplitNameAndPassword("x.pdf|p\xC3\xA4ss|2", m_options, password));
    EXPECT_EQ("p\xC3\xA4ss|2", password);
}

}  // namespace
}  // namespace qel
