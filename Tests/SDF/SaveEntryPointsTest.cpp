// The save entry points: to a path (a new file or the document's own), into memory and into a
// filter; what a failed save leaves behind; the written files checked by qpdf.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "DocTestSupport.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "Filters/StdFile.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Private/SaveLock.h"
#include "SDF/SDFDocSave.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/FileBytes.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/PipeBytes.h"

namespace qel {
namespace SDF {
namespace {

using Testing::RunCommand;

namespace fs = std::filesystem;

using TestSupport::CaughtMessage;
using TestSupport::Drain;
using TestSupport::KindOf;
using TestSupport::OpenDoc;
using TestSupport::ReadFile;
using TestSupport::WriteFile;

UString U(const std::string& text) {
    return UString(text.c_str(), static_cast<std::int32_t>(text.size()), e_utf8_text);
}

std::vector<std::string> FolderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// A one-page document made in memory and a scratch folder to save it in.
class SaveEntryPointsTest : public ::testing::Test {
protected:
    SaveEntryPointsTest() {
        std::string pattern = (fs::temp_directory_path() / "saveentry-XXXXXX").string();
        if (mkdtemp(&pattern[0]) != nullptr) {
            m_folder = pattern;
        }
        DocImpl& doc = m_pdf.Impl();
        Indirect* catalog = doc.AddObj(new Dict());
        Indirect* pages = doc.AddObj(new Dict());
        m_page = doc.AddObj(new Dict());
        m_info = doc.AddObj(new Dict());
        catalog->PutName("Type", "Catalog");
        catalog->Put(Name("Pages"), pages);
        pages->PutName("Type", "Pages");
        pages->PutArray("Kids")->PushBack(m_page);
        pages->PutNumber("Count", 1);
        m_page->PutName("Type", "Page");
        m_page->Put(Name("Parent"), pages);
        m_page->PutRect("MediaBox", 0, 0, 612, 792);
        m_info->PutString("Title", "First");
        m_pdf.Trailer().Put(Name("Root"), catalog);
        m_pdf.Trailer().Put(Name("Info"), m_info);
    }
    ~SaveEntryPointsTest() override {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    void ExpectQpdfAccepts(const fs::path& path) {
        std::string check;
        EXPECT_EQ(0, RunCommand("qpdf --check " + path.string(), check)) << check;
    }
    // The document reads its objects where the written bytes hold them.
    void ExpectPageAtItsOffset(const std::string& bytes) {
        ASSERT_LT(m_page->GetOffset(), bytes.size());
        EXPECT_EQ(0u, bytes.compare(m_page->GetOffset(), 8, "3 0 obj\r"));
    }

    testing::TestPDF m_pdf;
    fs::path m_folder;
    Indirect* m_page;
    Indirect* m_info;
};

TEST_F(SaveEntryPointsTest, SaveToPathWritesFileAndBindsDocument) {
    const fs::path target = m_folder / "out.pdf";
    m_pdf.Impl().SetRepairedXRef(true);
    SaveToPath(m_pdf.Doc(), U(target.string()), 0, nullptr, "%PDF-1.7");
    const std::string bytes = ReadFile(target);
    EXPECT_EQ(0u, bytes.find("%PDF-1.7\r%\xE2\xE3\xCF\xD3\r\n"));
    ExpectQpdfAccepts(target);
    ExpectPageAtItsOffset(bytes);
    EXPECT_EQ(target.string(), m_pdf.Impl().GetFilePath().ConvertToUtf8());
    EXPECT_EQ(target.string(), m_pdf.Impl().GetSourcePath().ConvertToUtf8());
    EXPECT_EQ(std::string("MappedFile"), m_pdf.Impl().GetInputFilter()->GetName());
    EXPECT_FALSE(m_pdf.Impl().HasRepairedXRef());
    EXPECT_EQ(std::vector<std::string>{"out.pdf"}, FolderEntries(m_folder));
}

TEST_F(SaveEntryPointsTest, SaveOverOwnFileReplacesItSafely) {
    const fs::path target = m_folder / "own.pdf";
    SaveToPath(m_pdf.Doc(), U(target.string()), 0, nullptr, "%PDF-1.7");
    m_info->PutString("Title", "Second");
    // The same file under another text counts as the document's own.
    const fs::path link = m_folder / "link.pdf";
    fs::create_symlink(target, link);
    SaveToPath(m_pdf.Doc(), U(link.string()), 0, nullptr, "%PDF-1.7");
    EXPECT_TRUE(fs::is_symlink(link));
    const std::string bytes = ReadFile(target);
    EXPECT_NE(std::string::npos, bytes.find("(Second)"));
    ExpectQpdfAccepts(target);
    ExpectPageAtItsOffset(bytes);
    EXPECT_EQ(target.string(), m_pdf.Impl().GetFilePath().ConvertToUtf8());
    std::vector<std::string> entries = FolderEntries(m_folder);
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ((std::vector<std::string>{"link.pdf", "own.pdf"}), entries);
}

TEST_F(SaveEntryPointsTest, SaveToEmptyPathFails) {
    try {
        SaveToPath(m_pdf.Doc(), UString(), SaveFlags::e_strings_as_hex, nullptr, "%PDF-1.7");
        FAIL() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("Cannot save to empty path", e.GetMessage());
    }
    EXPECT_TRUE(m_pdf.Impl().IsHexStringsOn());
    EXPECT_TRUE(m_pdf.Impl().GetFilePath().IsEmpty());
}

// A save that fails while it writes (the file-size limit stops it half-way) leaves the old file
// byte for byte and nothing beside it; the document keeps its path.
TEST_F(SaveEntryPointsTest, FailedWriteLeavesOldFileIntact) {
    const fs::path target = m_folder / "old.pdf";
    const std::string old_bytes = "old bytes that must survive";
    WriteFile(target, old_bytes);
    rlimit saved_limit;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved_limit));
    const auto saved_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved_limit;
    small.rlim_cur = 100;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    std::string message;
    try {
        SaveToPath(m_pdf.Doc(), U(target.string()), 0, nullptr, "%PDF-1.7");
    } catch (const Common::Exception& e) {
        message = e.GetMessage();
    }
    setrlimit(RLIMIT_FSIZE, &saved_limit);
    std::signal(SIGXFSZ, saved_handler);
    EXPECT_EQ(0u, message.find("An error occurred while trying to save the file.\n")) << message;
    EXPECT_EQ(old_bytes, ReadFile(target));
    EXPECT_EQ(std::vector<std::string>{"old.pdf"}, FolderEntries(m_folder));
    EXPECT_TRUE(m_pdf.Impl().GetFilePath().IsEmpty());
}

TEST_F(SaveEntryPointsTest, UnwritableTargetFolderFails) {
    const fs::path target = m_folder / "missing" / "out.pdf";
    try {
        SaveToPath(m_pdf.Doc(), U(target.string()), 0, nullptr, "%PDF-1.7");
        FAIL() << "no exception";
    } catch (const Common::Exception& e) {
        const std::string message = e.GetMessage();
        EXPECT_EQ(0u, message.find("An error occurred while trying to save the file.\n"));
        EXPECT_NE(std::string::npos, message.find("Cannot create a new file beside"));
    }
    EXPECT_FALSE(fs::exists(target.parent_path()));
}

// When the complete new file cannot replace the target (here a folder), the document goes on
// reading that complete copy; its file path still names the target. The copy is the document's
// temporary file: the next save that puts the document elsewhere removes it (and so does the
// end of the document), so that nothing of the failed save stays beside the target.
TEST_F(SaveEntryPointsTest, FailedReplacementLeavesNothingBehind) {
    const fs::path target = m_folder / "folder.pdf";
    fs::create_directories(target / "inside");
    EXPECT_THROW(SaveToPath(m_pdf.Doc(), U(target.string()), 0, nullptr, "%PDF-1.7"),
                 Common::Exception);
    EXPECT_TRUE(fs::is_directory(target));
    const std::string copy = m_pdf.Impl().GetSourcePath().ConvertToUtf8();
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(m_folder, fs::path(copy).parent_path());
    ExpectQpdfAccepts(copy);
    ExpectPageAtItsOffset(ReadFile(copy));
    EXPECT_EQ(0u, m_pdf.Impl().GetSaveState().m_last_path_save_flags);

    const fs::path good = m_folder / "good.pdf";
    SaveToPath(m_pdf.Doc(), U(good.string()), 0, nullptr, "%PDF-1.7");
    ExpectQpdfAccepts(good);
    std::vector<std::string> entries = FolderEntries(m_folder);
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ((std::vector<std::string>{"folder.pdf", "good.pdf"}), entries);
}

TEST_F(SaveEntryPointsTest, SaveToBufferKeepsBytesAsInput) {
    const std::uint8_t* buffer = nullptr;
    std::size_t size = 0;
    SaveToBuffer(m_pdf.Doc(), buffer, size, SaveFlags::e_pdf14_syntax, nullptr, "%PDF-1.4");
    ASSERT_NE(nullptr, buffer);
    const std::string bytes(reinterpret_cast<const char*>(buffer), size);
    EXPECT_EQ(0u, bytes.find("%PDF-1.4\r"));
    EXPECT_EQ(bytes.size() - 6, bytes.rfind("%%EOF\n"));
    EXPECT_TRUE(m_pdf.Impl().IsInputFilter(m_pdf.Impl().GetInputFilter()));
    EXPECT_EQ(std::string("MemoryFilter"), m_pdf.Impl().GetInputFilter()->GetName());
    ExpectPageAtItsOffset(bytes);
    const fs::path file = m_folder / "memory.pdf";
    WriteFile(file, bytes);
    ExpectQpdfAccepts(file);
    EXPECT_TRUE(m_pdf.Impl().GetFilePath().IsEmpty());

    // A second save gives new bytes that the document reads from now.
    m_info->PutString("Title", "Second");
    SaveToBuffer(m_pdf.Doc(), buffer, size, 0, nullptr, "%PDF-1.7");
    const std::string second(reinterpret_cast<const char*>(buffer), size);
    EXPECT_NE(std::string::npos, second.find("(Second)"));
    ExpectPageAtItsOffset(second);
}

TEST_F(SaveEntryPointsTest, SaveToFilterCopiesTheWholeFile) {
    Filters::MemoryFilter output(64, false);
    SaveToFilter(m_pdf.Doc(), output, 0, nullptr, "%PDF-1.7");
    const std::string bytes(reinterpret_cast<const char*>(output.GetBuffer()), output.Count());
    EXPECT_EQ(0u, bytes.find("%PDF-1.7\r"));
    const fs::path file = m_folder / "filter.pdf";
    WriteFile(file, bytes);
    ExpectQpdfAccepts(file);
}

// A full save onto a file goes straight into it: the document reads that file from then on and
// belongs to its path. Onto the document's own file, opened to be read and written, the bytes
// come from memory, since the save must not overwrite what it reads.
TEST_F(SaveEntryPointsTest, SaveToFilterOntoAFileReadsThatFile) {
    const fs::path target = m_folder / "filter.pdf";
    {
        Filters::StdFile output(U(target.string()), Filters::StdFile::e_write_mode, 4096);
        m_pdf.Impl().SetRepairedXRef(true);
        SaveToFilter(m_pdf.Doc(), output, 0, nullptr, "%PDF-1.7");
        EXPECT_EQ(target.string(), m_pdf.Impl().GetFilePath().ConvertToUtf8());
        EXPECT_EQ(target.string(), m_pdf.Impl().GetInputFilter()->GetFilePath().ConvertToUtf8());
        EXPECT_FALSE(m_pdf.Impl().HasRepairedXRef());
    }
    ExpectQpdfAccepts(target);
    ExpectPageAtItsOffset(ReadFile(target));

    m_info->PutString("Title", "Second");
    {
        Filters::StdFile output(U(target.string()), Filters::StdFile::e_rw_mode, 4096);
        SaveToFilter(m_pdf.Doc(), output, 0, nullptr, "%PDF-1.7");
    }
    const std::string bytes = ReadFile(target);
    EXPECT_NE(std::string::npos, bytes.find("(Second)"));
    EXPECT_EQ(std::string("MemoryFilter"), m_pdf.Impl().GetInputFilter()->GetName());
    ExpectPageAtItsOffset(bytes);
    ExpectQpdfAccepts(target);
}

// An update saved onto another file that can seek goes straight into it, the document's bytes
// with the update behind them: the document then reads that file and belongs to its path.
TEST_F(SaveEntryPointsTest, AnUpdateOntoAnotherFileReadsThatFile) {
    const fs::path own = m_folder / "own.pdf";
    const fs::path other = m_folder / "other.pdf";
    SaveToPath(m_pdf.Doc(), U(own.string()), 0, nullptr, "%PDF-1.7");
    const std::string original = ReadFile(own);
    WriteFile(other, std::string(2 * original.size(), '%'));
    m_info->PutString("Title", "Second");
    {
        Filters::StdFile output(U(other.string()), Filters::StdFile::e_rw_mode, 4096);
        SaveToFilter(m_pdf.Doc(), output, SaveFlags::e_incremental, nullptr, "%PDF-1.7");
        EXPECT_EQ(other.string(), m_pdf.Impl().GetFilePath().ConvertToUtf8());
        EXPECT_EQ(other.string(), m_pdf.Impl().GetInputFilter()->GetFilePath().ConvertToUtf8());
    }
    const std::string bytes = ReadFile(other);
    EXPECT_EQ(0u, bytes.compare(0, original.size(), original));
    EXPECT_NE(std::string::npos, bytes.find("(Second)", original.size()));
    EXPECT_EQ(bytes.size(), bytes.rfind("%%EOF\n") + 6);
    ExpectQpdfAccepts(other);
    ExpectPageAtItsOffset(bytes);
}

// Each save into a temporary file writes a new one that the document then reads and belongs to;
// the one it read before goes once the new one is complete.
TEST_F(SaveEntryPointsTest, SaveToTempFileMovesDocumentToNewFile) {
    SaveToTempFile(m_pdf.Doc(), 0, nullptr, "%PDF-1.7");
    const std::string first = m_pdf.Impl().GetFilePath().ConvertToUtf8();
    ASSERT_TRUE(fs::exists(first));
    EXPECT_EQ(0u, fs::path(first).filename().string().find("Qel-"));
    EXPECT_EQ(first, m_pdf.Impl().GetSourcePath().ConvertToUtf8());
    EXPECT_EQ(std::string("MappedFile"), m_pdf.Impl().GetInputFilter()->GetName());
    ExpectPageAtItsOffset(ReadFile(first));

    m_info->PutString("Title", "Second");
    SaveToTempFile(m_pdf.Doc(), 0, nullptr, "%PDF-1.7");
    const std::string second = m_pdf.Impl().GetFilePath().ConvertToUtf8();
    EXPECT_NE(first, second);
    EXPECT_FALSE(fs::exists(first));
    const std::string bytes = ReadFile(second);
    EXPECT_NE(std::string::npos, bytes.find("(Second)"));
    ExpectPageAtItsOffset(bytes);
    ExpectQpdfAccepts(second);
}

// A save over an existing file gives the new file the old one's permission bits (set-ID bits
// included), and its owner and group where the user may: root gives it back to its owner.
TEST_F(SaveEntryPointsTest, SaveOverAFileKeepsItsPermissionsAndOwner) {
    const bool root = geteuid() == 0;
    std::vector<mode_t> modes = {0600, 0640, 0604, 0664, 02640};
    if (root) {
        // Root may write a file whose bits let nobody write it.
        modes.push_back(0444);
    }
    for (const mode_t mode : modes) {
        SCOPED_TRACE(mode);
        // A file of its own each time: the document reads the one it was saved into last.
        const fs::path target = m_folder / ("kept" + std::to_string(mode) + ".pdf");
        WriteFile(target, "old bytes");
        const uid_t owner = root ? 65534 : geteuid();
        const gid_t group = root ? 65534 : getegid();
        ASSERT_EQ(0, chown(target.c_str(), owner, group));
        ASSERT_EQ(0, chmod(target.c_str(), mode));
        SaveToPath(m_pdf.Doc(), U(target.string()), 0, nullptr, "%PDF-1.7");
        struct stat status;
        ASSERT_EQ(0, stat(target.c_str(), &status));
        EXPECT_EQ(mode, status.st_mode & 07777);
        EXPECT_EQ(owner, status.st_uid);
        EXPECT_EQ(group, status.st_gid);
        EXPECT_EQ(0u, ReadFile(target).find("%PDF-1.7"));
    }
    EXPECT_EQ(modes.size(), FolderEntries(m_folder).size());
}

// A file the user may not write is refused, though its folder would let a new file replace it:
// the save raises before it writes anything, and the file stays as it was. Root may write any
// file, so as root the save runs in a child process as the unprivileged user 65534, in a folder
// everybody may write, over a file that only root may write.
TEST_F(SaveEntryPointsTest, SaveOverAFileTheUserCannotWriteIsRefused) {
    const fs::path target = m_folder / "theirs.pdf";
    const std::string old_bytes = "bytes that must survive";
    WriteFile(target, old_bytes);
    const bool root = geteuid() == 0;
    ASSERT_EQ(0, chmod(target.c_str(), root ? 0644 : 0444));
    ASSERT_EQ(0, chmod(m_folder.c_str(), 0777));
    // The message of the failure, or "no exception".
    auto attempt = [&]() -> std::string {
        try {
            SaveToPath(m_pdf.Doc(), U(target.string()), 0, nullptr, "%PDF-1.7");
        } catch (const Common::Exception& e) {
            return e.GetMessage();
        }
        return "no exception";
    };
    const std::string expected =
        "An error occurred while trying to save the file.\n\tThe file might be locked, corrupt, "
        "or unavailable.\nDetailed error:\n\tPermission denied: \"" +
        target.string() + "\"";
    if (root) {
        const pid_t child = fork();
        ASSERT_LE(0, child);
        if (child == 0) {
            const bool dropped =
                setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
            _exit(!dropped ? 2 : attempt() == expected ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(0, WEXITSTATUS(status)) << "1: not refused as expected, 2: no user switch";
    } else {
        EXPECT_EQ(expected, attempt());
    }
    EXPECT_EQ(old_bytes, ReadFile(target));
    EXPECT_EQ(std::vector<std::string>{"theirs.pdf"}, FolderEntries(m_folder));
}

// The lock opens an existing target without cutting it, leaves a missing one to the save, and
// fails for a target that cannot be opened for writing.
TEST_F(SaveEntryPointsTest, SaveLockNeverTruncatesTarget) {
    const fs::path existing = m_folder / "kept.pdf";
    WriteFile(existing, "kept bytes");
    {
        const SaveLock lock(U(existing.string()), true);
        EXPECT_TRUE(lock.IsOwnSource());
        EXPECT_EQ(existing.string(), lock.GetPath().ConvertToUtf8());
    }
    EXPECT_EQ("kept bytes", ReadFile(existing));
    const fs::path missing = m_folder / "missing.pdf";
    { const SaveLock lock(U(missing.string()), false); }
    EXPECT_FALSE(fs::exists(missing));
    const fs::path folder = m_folder / "folder.pdf";
    fs::create_directories(folder);
    EXPECT_THROW(SaveLock(U(folder.string()), false), Common::Exception);
}

// What a save does with each kind of target. A regular file or a missing one gets a complete
// new file (which parts a hard link: the other name keeps the old bytes); a symbolic link to a
// missing file stays a link, and the file it names is made. A pipe, also one
// reached through a symbolic link, is written in place and stays a pipe: its reader gets the
// whole document, which the document then reads from a copy while it belongs to the pipe's
// path. A socket cannot be opened and is refused, naming it, and stays. The reading end is
// opened without waiting before the save, so that the save finds a reader; the pipe's buffer
// holds the small document, and a save that sends nothing leaves the test an empty pipe, never
// a wait.
TEST_F(SaveEntryPointsTest, EachKindOfTargetKeepsItsKind) {
    struct Case {
        const char* kind;
        mode_t node;   // the kind of the target node afterwards
        bool written;  // whether the save succeeds
    };
    const Case cases[] = {
        {"file", S_IFREG, true},
        {"missing", S_IFREG, true},
        {"hard link", S_IFREG, true},
        {"pipe", S_IFIFO, true},
        {"link to pipe", S_IFLNK, true},
        {"socket", S_IFSOCK, false},
        {"link to missing", S_IFLNK, true},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string kind = c.kind;
        const fs::path target = m_folder / ("target" + std::to_string(++k) + ".pdf");
        const fs::path other = m_folder / ("other" + std::to_string(k));
        int reader = -1;
        int socket_fd = -1;
        if (kind == "file") {
            WriteFile(target, "old bytes");
        } else if (kind == "hard link") {
            WriteFile(other, "old bytes");
            fs::create_hard_link(other, target);
        } else if (kind == "pipe" || kind == "link to pipe") {
            const fs::path pipe = kind == "pipe" ? target : other;
            ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
            if (kind == "link to pipe") {
                fs::create_symlink(pipe, target);
            }
            reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
            ASSERT_LE(0, reader);
        } else if (kind == "link to missing") {
            fs::create_symlink(other.filename(), target);
        } else if (kind == "socket") {
            socket_fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            ASSERT_LT(target.string().size(), sizeof address.sun_path);
            std::strcpy(address.sun_path, target.c_str());
            ASSERT_EQ(0, bind(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address));
        }
        std::string message;
        try {
            SaveToPath(m_pdf.Doc(), U(target.string()), 0, nullptr, "%PDF-1.7");
        } catch (const Common::Exception& e) {
            message = e.GetMessage();
        }
        EXPECT_EQ(c.node, KindOf(target));
        if (socket_fd >= 0) {
            close(socket_fd);
        }
        if (!c.written) {
            EXPECT_NE(std::string::npos, message.find("Cannot open " + target.string() +
                                                      " for writing: No such device or address"))
                << message;
            continue;
        }
        EXPECT_EQ("", message);
        const std::string bytes = reader >= 0 ? Drain(reader) : ReadFile(target);
        if (reader >= 0) {
            close(reader);
            EXPECT_EQ(S_IFIFO, KindOf(kind == "pipe" ? target : other));
            // The document reads a copy of what the pipe got, and belongs to the pipe.
            EXPECT_EQ(bytes, ReadFile(m_pdf.Impl().GetSourcePath().ConvertToUtf8()));
        } else {
            EXPECT_EQ(target.string(), m_pdf.Impl().GetSourcePath().ConvertToUtf8());
        }
        if (kind == "link to missing") {
            // The file the link names is made and holds the document.
            EXPECT_EQ(S_IFREG, KindOf(other));
        }
        EXPECT_EQ(target.string(), m_pdf.Impl().GetFilePath().ConvertToUtf8());
        EXPECT_EQ(0u, bytes.find("%PDF-1.7")) << bytes;
        ExpectPageAtItsOffset(bytes);
        const fs::path received = m_folder / ("received" + std::to_string(k) + ".pdf");
        WriteFile(received, bytes);
        ExpectQpdfAccepts(received);
        if (kind == "hard link") {
            EXPECT_EQ("old bytes", ReadFile(other));
            EXPECT_EQ(1u, fs::hard_link_count(target));
        }
    }
}

// A document that reads a node which is not a regular file is never saved over it: the save
// would overwrite the bytes it reads. The node gets nothing.
TEST_F(SaveEntryPointsTest, SaveOverItsOwnPipeIsRefused) {
    SaveToPath(m_pdf.Doc(), U((m_folder / "first.pdf").string()), 0, nullptr, "%PDF-1.7");
    const fs::path pipe = m_folder / "pipe.pdf";
    ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_LE(0, reader);
    m_pdf.Impl().SetSourcePath(U(pipe.string()));
    std::string message;
    try {
        SaveToPath(m_pdf.Doc(), U(pipe.string()), 0, nullptr, "%PDF-1.7");
    } catch (const Common::Exception& e) {
        message = e.GetMessage();
    }
    EXPECT_NE(std::string::npos,
              message.find("Cannot save over " + pipe.string() + ": it is not a regular file"))
        << message;
    EXPECT_EQ("", Drain(reader));
    close(reader);
    EXPECT_EQ(S_IFIFO, KindOf(pipe));
}

// An output that can seek but not be cut.
class UncuttableMemory : public Filters::MemoryFilter {
public:
    UncuttableMemory() : Filters::MemoryFilter(64, false) {}
    std::uint64_t Truncate(std::uint64_t) override {
        throw Common::Exception("false", 0, "Tests/SDF", "Truncate", "cannot be cut");
    }
};

// A full save onto an output that holds a longer file ends the output where the new document
// ends: onto the document's own file opened to be read and written (the document, which read
// that file, reads the new bytes from memory) and onto another, longer file. Reopened, the file
// needs no repair and has the new page count. An output that cannot be cut is refused before
// anything is written.
TEST_F(SaveEntryPointsTest, AFullSaveOntoALongerOutputEndsWhereTheDocumentEnds) {
    const fs::path own = m_folder / "own.pdf";
    const fs::path other = m_folder / "other.pdf";
    // A second page with a long content stream, then the document saved to its own file.
    const std::string long_content(20000, ' ');
    Obj* contents = m_pdf.Doc().CreateIndirectStream(
        reinterpret_cast<const std::uint8_t*>(long_content.data()), long_content.size());
    Indirect* second = m_pdf.Impl().AddObj(new Dict());
    second->PutName("Type", "Page");
    second->Put(Name("Parent"), m_pdf.Trailer().FindObj(Name("Root"))->FindObj(Name("Pages")));
    second->PutRect("MediaBox", 0, 0, 612, 792);
    second->Put(Name("Contents"), contents);
    Obj* pages = m_pdf.Trailer().FindObj(Name("Root"))->FindObj(Name("Pages"));
    pages->FindObj(Name("Kids"))->PushBack(second);
    pages->PutNumber("Count", 2);
    SaveToPath(m_pdf.Doc(), U(own.string()), 0, nullptr, "%PDF-1.7");
    const std::string long_file = ReadFile(own);
    WriteFile(other, long_file + std::string(5000, '%'));

    pages->FindObj(Name("Kids"))->EraseAt(1);
    pages->PutNumber("Count", 1);
    for (const fs::path& target : {own, other}) {
        SCOPED_TRACE(target.filename().string());
        if (target == other) {
            // Changed again, so that the save writes the document anew.
            m_info->PutString("Title", "Other");
        }
        {
            Filters::StdFile output(U(target.string()), Filters::StdFile::e_rw_mode, 4096);
            SaveToFilter(m_pdf.Doc(), output, SaveFlags::e_prune_unused, nullptr, "%PDF-1.7");
        }
        const std::string bytes = ReadFile(target);
        ASSERT_LT(bytes.size(), long_file.size());
        EXPECT_EQ(bytes.size(), bytes.rfind("%%EOF\n") + 6);
        ExpectQpdfAccepts(target);
        std::string count;
        EXPECT_EQ(0, RunCommand("qpdf --show-npages " + target.string(), count));
        EXPECT_EQ("1\n", count);
        EXPECT_FALSE(OpenDoc(bytes)->GetImpl()->HasRepairedXRef());
        ExpectPageAtItsOffset(bytes);
    }

    UncuttableMemory uncuttable;
    {
        Filters::FilterWriter writer(&uncuttable);
        writer.WriteBuffer(long_file.data(), long_file.size());
        writer.Flush();
    }
    uncuttable.Seek(0, Filters::Filter::e_begin);
    m_info->PutString("Title", "Uncuttable");
    const std::string message =
        CaughtMessage([&] { SaveToFilter(m_pdf.Doc(), uncuttable, 0, nullptr, "%PDF-1.7"); });
    EXPECT_NE(std::string::npos,
              message.find("the output filter MemoryFilter holds bytes after the place the "
                           "document is to be written and cannot be cut"))
        << message;
    EXPECT_EQ(long_file, std::string(reinterpret_cast<const char*>(uncuttable.GetBuffer()),
                                     uncuttable.Count()));
}

// Bytes in memory that can be read but not sought.
class UnseekableMemory : public Filters::MemoryFilter {
public:
    UnseekableMemory() : Filters::MemoryFilter(64, false) {}
    bool CanSeek() const override { return false; }
};

// An output that can seek, whose readers cannot.
class OutputOfUnseekableReaders : public Filters::MemoryFilter {
public:
    OutputOfUnseekableReaders() : Filters::MemoryFilter(64, false) {}
    std::unique_ptr<Filters::Filter> CreateInputIterator() override {
        auto reader = std::make_unique<UnseekableMemory>();
        {
            Filters::FilterWriter writer(reader.get());
            writer.WriteBuffer(GetBuffer(), Count());
            writer.Flush();
        }
        reader->SetAsInputFilter();
        return reader;
    }
};

// A save straight into an output whose reader cannot seek fails, since the document could not
// read from it, and leaves the document reading what it read before: it saves again whole.
TEST_F(SaveEntryPointsTest, AnOutputWhoseReaderCannotSeekIsRefused) {
    const fs::path own = m_folder / "own.pdf";
    SaveToPath(m_pdf.Doc(), U(own.string()), 0, nullptr, "%PDF-1.7");
    for (const std::uint32_t flags : {0u, static_cast<std::uint32_t>(SaveFlags::e_incremental)}) {
        SCOPED_TRACE(flags);
        m_info->PutString("Title", "Refused");
        OutputOfUnseekableReaders output;
        if (flags != 0) {
            // Holding the document's bytes, the output takes the update appended.
            const std::string bytes = ReadFile(own);
            Filters::FilterWriter writer(&output);
            writer.WriteBuffer(bytes.data(), bytes.size());
            writer.Flush();
        }
        const std::string message =
            CaughtMessage([&] { SaveToFilter(m_pdf.Doc(), output, flags, nullptr, "%PDF-1.7"); });
        EXPECT_NE(std::string::npos, message.find("The filter can't read or seek.")) << message;
        EXPECT_EQ(own.string(), m_pdf.Impl().GetInputFilter()->GetFilePath().ConvertToUtf8());
        EXPECT_STREQ("Page", m_page->FindObj(Name("Type"))->GetName());
        const fs::path again = m_folder / "again.pdf";
        SaveToPath(m_pdf.Doc(), U(again.string()), 0, nullptr, "%PDF-1.7");
        ExpectQpdfAccepts(again);
        EXPECT_NE(std::string::npos, ReadFile(again).find("(Refused)"));
        SaveToPath(m_pdf.Doc(), U(own.string()), 0, nullptr, "%PDF-1.7");
    }
}

// The default font that nothing refers to is freed by a save that removes unused objects; the
// next request makes it again instead of handing out the freed entry.
TEST_F(SaveEntryPointsTest, TheDefaultFontOutlivesASaveThatFreedIt) {
    Obj* const font = m_pdf.Doc().GetReplacementFontDict();
    ASSERT_TRUE(font->IsDict());
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    SaveToBuffer(m_pdf.Doc(), bytes, size, SaveFlags::e_prune_unused, nullptr, "%PDF-1.7");
    ASSERT_TRUE(font->IsFree());
    Obj* const again = m_pdf.Doc().GetReplacementFontDict();
    ASSERT_TRUE(again->IsDict());
    EXPECT_STREQ("Helvetica", again->FindObj(Name("BaseFont"))->GetName());
    EXPECT_EQ(again, m_pdf.Doc().GetReplacementFontDict());
}

TEST(SaveEntryPointsSameFileTest, ComparesFileIdentity) {
    const fs::path folder = fs::temp_directory_path();
    const std::string existing = (folder / ".").string();
    EXPECT_TRUE(IsSameFile(UString(), UString()));
    EXPECT_FALSE(IsSameFile(U(existing), UString()));
    EXPECT_TRUE(IsSameFile(U(existing), U(folder.string())));
    EXPECT_FALSE(IsSameFile(U((folder / "no-such-file-here").string()), U(existing)));
}

}  // namespace
}  // namespace SDF
}  // namespace qel
