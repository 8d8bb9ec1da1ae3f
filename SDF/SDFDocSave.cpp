#include "SDF/SDFDocSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "Common/StringPrintf.h"
#include "Common/UString.h"
#include "Filters/FilterWriter.h"
#include "Filters/MappedFile.h"
#include "Filters/MemoryFilter.h"
#include "Filters/MultipleFilterAdaptor.h"
#include "Filters/StdFile.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Private/IncrementalSave.h"
#include "SDF/SDFDoc.h"
#include "SDF/SaveRollback.h"
#include "SDF/TempFile.h"

namespace qel {
namespace SDF {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFile = "SDF/SDFDocSave";
constexpr std::uint32_t kBufferSize = 65536;
constexpr const char* kFileErrorPrefix =
    "An error occurred while trying to save the file.\n\tThe file might be locked, corrupt, or "
    "unavailable.\nDetailed error:\n\t";
constexpr const char* kMemoryErrorPrefix =
    "An error occurred while trying to save to memory buffer.\nDetailed error:\n\t";

UString FromUtf8(const std::string& text) {
    return UString(text.c_str(), static_cast<std::int32_t>(text.size()), e_utf8_text);
}

// Whether the output holds exactly `size` bytes (its position kept).
bool OutputHoldsExactly(Filters::Filter& output, std::uint64_t size) {
    output.Flush();
    const std::int64_t position = output.Tell();
    output.Seek(0, Filters::Filter::e_end);
    const bool exact = static_cast<std::uint64_t>(output.Tell()) == size;
    output.Seek(position, Filters::Filter::e_begin);
    return exact;
}

// The file that `given` names once its symbolic links are followed, also a link to a file that
// does not exist yet (the save makes it, as `cp` does): the link stays, and what it points to is
// written. A chain of links longer than the system follows is refused as the system refuses it.
fs::path FollowLinks(const fs::path& given) {
    constexpr int kMaxLinks = 40;
    fs::path path = given;
    for (int hop = 0;; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error)) || error) {
            break;
        }
        if (hop == kMaxLinks) {
            throw Filters::FileException(
                "hop < kMaxLinks", 0, kFile, "SaveToPath",
                StringPrintf("%s: \"%s\"", std::strerror(ELOOP), given.string().c_str()).c_str());
        }
        const fs::path next = fs::read_symlink(path, error);
        if (error) {
            break;
        }
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    std::error_code error;
    const fs::path target = fs::weakly_canonical(path, error);
    return error ? path : target;
}

// The number of bytes the output holds after its position (its position kept).
std::uint64_t BytesAfterPosition(Filters::Filter& output) {
    output.Flush();
    const std::int64_t position = output.Tell();
    output.Seek(0, Filters::Filter::e_end);
    const std::int64_t end = output.Tell();
    output.Seek(position, Filters::Filter::e_begin);
    return end > position ? static_cast<std::uint64_t>(end - position) : 0;
}

// The output's file path, or else the kind of filter it is, for a message.
std::string OutputName(Filters::Filter& output) {
    const UString path = output.GetFilePath();
    return path.IsEmpty() ? std::string("the output filter ") + output.GetName()
                          : path.ConvertToUtf8();
}

// Raises, before a whole file is written onto a seekable output, when the output holds bytes
// after its position and cannot be cut: the new file could end before them, and the old bytes
// left behind it would make it a damaged file.
void RefuseUncuttableOutput(Filters::Filter& output) {
    if (!output.CanSeek() || BytesAfterPosition(output) == 0) {
        return;
    }
    const std::int64_t position = output.Tell();
    output.Seek(0, Filters::Filter::e_end);
    const std::int64_t end = output.Tell();
    try {
        // Cutting at its own end changes nothing: it only asks whether the output can be cut.
        output.Truncate(static_cast<std::uint64_t>(end));
        output.Seek(position, Filters::Filter::e_begin);
    } catch (const Common::Exception&) {
        throw Common::FormatException(
            "output.Truncate(size)", 0, kFile, "SaveToFilter",
            "%s holds bytes after the place the document is to be written and cannot be cut; "
            "the document is not written",
            OutputName(output).c_str());
    }
}

// Ends a seekable output where the whole file just written ends, so that no old bytes follow it.
void EndOutputHere(Filters::Filter& output) {
    if (!output.CanSeek()) {
        return;
    }
    output.Flush();
    if (BytesAfterPosition(output) != 0) {
        output.Truncate(static_cast<std::uint64_t>(output.Tell()));
    }
}

// A new reader over the output, which the document is to read from: one that cannot seek or is
// no input would leave the document without a parser, so that every later load raises.
std::unique_ptr<Filters::Filter> ReaderOver(Filters::Filter& output) {
    std::unique_ptr<Filters::Filter> reader = output.CreateInputIterator();
    if (reader == nullptr || !reader->CanSeek() || !reader->IsInputFilter()) {
        throw Common::FormatException(
            "(stream.get() == NULL || (stream->CanSeek() && stream->IsInputFilter()))", 0, kFile,
            "ReOpen", "The filter can't read or seek.");
    }
    return reader;
}

// The permission bits a file made by `open` with mode 0666 would get.
mode_t DefaultFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Gives the new file the owner and group of the file it replaces, as far as the user may: only
// root gives a file away, and a user gives it only a group they belong to. Whether both were
// kept; otherwise the file stays the user's, with what could be kept.
bool KeepOwnerAndGroup(int fd, const struct stat& target) {
    return fchown(fd, target.st_uid, target.st_gid) == 0 ||
           fchown(fd, static_cast<uid_t>(-1), target.st_gid) == 0;
}

// Raises, before anything is written, when the user may not write the file that `target` names:
// a rename replaces a file on the folder's permission alone, which must not let anybody replace a
// file they could not have written. The system's own answer for the process's effective user
// decides, as it would for opening the file to write: so root, whom the permission bits do not
// bind, may replace a read-only file, and a file on a read-only mount or marked immutable is
// refused to everyone. Nothing for a target that does not exist yet.
void RefuseUnwritableTarget(const fs::path& target) {
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0 || errno == ENOENT) {
        return;
    }
    const int error = errno;
    throw Filters::FileException(
        "success", 72, kFile, "SaveToPath",
        StringPrintf("%s: \"%s\"", std::strerror(error), target.string().c_str()).c_str());
}

// A new file in the folder of the file it is to replace, made exclusively (never through a
// symbolic link) and removed again unless it is kept.
class NewFileBeside {
public:
    explicit NewFileBeside(const fs::path& target) {
        const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
        m_path = (folder / ("." + target.filename().string() + ".Qel-XXXXXX")).string();
        const int fd = mkstemp(&m_path[0]);
        if (fd < 0) {
            const int error = errno;
            m_path.clear();
            throw Filters::FileException("fd >= 0", 61, kFile, "SaveToPath",
                                         StringPrintf("Cannot create a new file beside %s: %s",
                                                      target.string().c_str(), std::strerror(error))
                                             .c_str());
        }
        struct stat status;
        m_replacing = stat(target.c_str(), &status) == 0;
        const mode_t mode = m_replacing ? (status.st_mode & 07777) : DefaultFileMode();
        // The owner and group go first: giving a file away clears its set-ID bits.
        if (m_replacing) {
            KeepOwnerAndGroup(fd, status);
        }
        m_stream = fdopen(fd, "w+b");
        if (m_stream == nullptr || fchmod(fd, mode) != 0) {
            const int error = errno;
            // No destructor runs for an object whose construction fails: the file goes here.
            if (m_stream == nullptr) {
                close(fd);
            } else {
                std::fclose(m_stream);
            }
            std::remove(m_path.c_str());
            throw Common::FormatException("m_stream", 76, kFile, "SaveToPath", "Cannot open %s: %s",
                                          m_path.c_str(), std::strerror(error));
        }
    }
    NewFileBeside(const NewFileBeside&) = delete;
    NewFileBeside& operator=(const NewFileBeside&) = delete;
    ~NewFileBeside() {
        if (m_stream != nullptr) {
            std::fclose(m_stream);
        }
        if (!m_path.empty() && !m_keep) {
            std::remove(m_path.c_str());
        }
    }

    const std::string& Path() const { return m_path; }
    std::FILE* Stream() const { return m_stream; }
    // Whether a file stood at the target when this one was made.
    bool Replacing() const { return m_replacing; }

    // Closes the file after handing everything written to the system. When it is to replace a
    // file, it is first put on disk: a crash of the system after the rename must find the new
    // bytes under the name, never an empty file in place of the good one. A file that replaces
    // none waits for the system's own write-back, as every other new file does.
    void Finish() {
        std::FILE* const stream = m_stream;
        m_stream = nullptr;
        const bool written =
            std::fflush(stream) == 0 && (!m_replacing || fsync(fileno(stream)) == 0);
        const int error = errno;
        if (std::fclose(stream) != 0 || !written) {
            throw Filters::FileException("written", 101, kFile, "SaveToPath",
                                         StringPrintf("Cannot write %s: %s", m_path.c_str(),
                                                      std::strerror(written ? errno : error))
                                             .c_str());
        }
    }
    // The file stays on disk when the object goes.
    void Keep() { m_keep = true; }

private:
    std::string m_path;
    std::FILE* m_stream = nullptr;
    bool m_keep = false;
    bool m_replacing = false;
};

// Best effort: the rename that replaced a file reaches the disk with its folder.
void SyncFolder(const fs::path& file) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// Whether `target` (through its links) is an existing node that is neither a regular file nor a
// folder: a pipe, a terminal or other device, a socket.
bool IsSpecialFile(const fs::path& target) {
    struct stat status;
    return stat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode) &&
           !S_ISDIR(status.st_mode);
}

// An open descriptor, closed when the object goes unless Close took it first.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    int Get() const { return m_fd; }
    // Whether closing reported no error.
    bool Close() {
        const int fd = m_fd;
        m_fd = -1;
        return close(fd) == 0;
    }

private:
    int m_fd;
};

[[noreturn]] void RaiseWriteError(const fs::path& target, int error) {
    throw Filters::FileException(
        "written", 0, kFile, "SaveToPath",
        StringPrintf("Cannot write %s: %s", target.string().c_str(), std::strerror(error)).c_str());
}

// Every byte of the file behind `from`, from its first, written to `to`.
void CopyAllBytes(int from, int to, const fs::path& target) {
    std::vector<char> buffer(kBufferSize);
    for (off_t offset = 0;;) {
        const ssize_t got = pread(from, buffer.data(), buffer.size(), offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            RaiseWriteError(target, errno);
        }
        if (got == 0) {
            return;
        }
        offset += got;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put =
                write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR) {
                continue;
            }
            if (put < 0) {
                RaiseWriteError(target, errno);
            }
            done += put;
        }
    }
}

// The save onto a node that is not a regular file (a pipe, a terminal, a device). Such a node
// cannot be replaced by a file without cutting off whoever reads or uses it, so its bytes are
// written into it in place, as other tools do. The node is opened first (a pipe waits for its
// reader here); the whole document is then made in a temporary file, since the writer goes back
// to places it wrote and a failed save must send nothing, and copied into the node once it is
// complete. A node that cannot be opened for writing (a socket) is refused with the system's
// error and the path. Afterwards the document reads that complete copy, its temporary file from
// now on, and belongs to `upath`; the node cannot be read back.
void WriteIntoSpecialFile(DocImpl& doc, const UString& upath, const fs::path& target,
                          std::uint32_t flags, const DocumentWriter& write) {
    Descriptor node(open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (node.Get() < 0) {
        const int error = errno;
        throw Filters::FileException("fd >= 0", 0, kFile, "SaveToPath",
                                     StringPrintf("Cannot open %s for writing: %s",
                                                  target.string().c_str(), std::strerror(error))
                                         .c_str());
    }
    // Opened without truncation: a node that became a file or folder since it was looked at is
    // left as it is.
    struct stat status;
    if (fstat(node.Get(), &status) != 0 || S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) {
        throw Filters::FileException(
            "!S_ISREG(status.st_mode)", 0, kFile, "SaveToPath",
            StringPrintf("%s changed while it was opened", target.string().c_str()).c_str());
    }
    auto copy = std::make_shared<TempFile>();
    OpenTempFile(*copy);
    {
        Filters::StdFile output(copy->m_stream, copy->m_path, Filters::StdFile::e_write_mode,
                                kBufferSize);
        write(output);
        output.Flush();
    }
    CopyAllBytes(fileno(copy->m_stream), node.Get(), target);
    if (!node.Close()) {
        RaiseWriteError(target, errno);
    }
    doc.AttachInputFilter(DocImpl::OpenMappedFile(copy->m_path));
    const UString copy_path = copy->m_path;
    // The temporary file the document read before goes now that nothing reads it.
    doc.GetSaveState().m_temp_file = std::move(copy);
    doc.SetRepairedXRef(false);
    doc.GetSaveState().m_last_path_save_flags = flags;
    doc.SetFilePath(upath);
    doc.SetSourcePath(copy_path);
}

}  // namespace

void ReplaceFileWith(DocImpl& doc, const UString& upath, std::uint32_t flags,
                     const DocumentWriter& write) {
    const bool own_source =
        doc.GetInputFilter() != nullptr && IsSameFile(upath, doc.GetSourcePath());
    const fs::path given(upath.ConvertToUtf8());
    // Opened by the name given, since the system follows every link to the node (also the
    // links of /dev/stdout, which name no path).
    if (IsSpecialFile(given)) {
        // The document reads the node it would write: the save would overwrite what it reads.
        if (own_source) {
            throw Filters::FileException(
                "!own_source", 0, kFile, "SaveToPath",
                StringPrintf("Cannot save over %s: it is not a regular file",
                             given.string().c_str())
                    .c_str());
        }
        WriteIntoSpecialFile(doc, upath, given, flags, write);
        return;
    }
    // A symbolic link stays a link: the file it points to is the one replaced or made.
    const fs::path target = FollowLinks(given);
    RefuseUnwritableTarget(target);
    NewFileBeside file(target);
    {
        Filters::StdFile output(file.Stream(), FromUtf8(file.Path()),
                                Filters::StdFile::e_write_mode, kBufferSize);
        write(output);
        output.Flush();
    }
    file.Finish();

    if (std::rename(file.Path().c_str(), target.c_str()) != 0) {
        const int rename_error = errno;
        // The objects now lie at their offsets in the new file: the document reads on from that
        // complete copy while its file path keeps naming the target. The copy is the document's
        // own temporary file from now on, removed once nothing reads it (when the document goes
        // or a later save moves it elsewhere), so that the failed save leaves nothing behind.
        const UString copy = FromUtf8(file.Path());
        doc.AttachInputFilter(DocImpl::OpenMappedFile(copy));
        auto record = std::make_shared<TempFile>();
        record->m_path = copy;
        file.Keep();
        doc.GetSaveState().m_temp_file = std::move(record);
        doc.SetSourcePath(copy);
        doc.GetSaveState().m_last_path_save_flags = flags;
        throw Filters::FileException(
            "success", 166, kFile, "SaveToPath",
            StringPrintf("Cannot replace %s with %s: %s", target.string().c_str(),
                         file.Path().c_str(), std::strerror(rename_error))
                .c_str());
    }
    if (file.Replacing()) {
        SyncFolder(target);
    }
    file.Keep();

    // Re-attached to bytes just written, the document is no longer a repaired one, and a
    // temporary file it read before is removed.
    doc.AttachInputFilter(DocImpl::OpenMappedFile(FromUtf8(target.string())));
    doc.GetSaveState().m_temp_file.reset();
    doc.SetRepairedXRef(false);
    doc.GetSaveState().m_last_path_save_flags = 0;
    if (own_source && !doc.GetFilePath().IsEmpty()) {
        doc.SetSourcePath(doc.GetFilePath());
    } else {
        doc.SetFilePath(upath);
    }
}

namespace {

// The whole document on `output`, then a pending signature made over it; a failure leaves the
// document's entries as they were. With `reader`, the output is then flushed and `reader`
// receives a new reader over it, made while a failure still puts the entries back: an output
// that cannot be read again fails the save as one that cannot be written does.
void WriteWholeDocument(DocImpl& doc, Filters::Filter& output, std::uint32_t flags,
                        SaveProgressMonitor* progress, const char* header,
                        std::unique_ptr<Filters::Filter>* reader = nullptr) {
    DocSaveState& state = doc.GetSaveState();
    SaveRollback rollback(doc, state);
    try {
        SaveToStreamImpl(doc, state, output, flags, progress, header, nullptr);
        state.m_signatures.FinishPendingSignature(output);
        if (reader != nullptr) {
            EndOutputHere(output);
            *reader = ReaderOver(output);
        }
    } catch (...) {
        rollback.Restore();
        throw;
    }
}

// The update written onto `output`: with `whole_file` the document's bytes with the update
// behind them, after which the output ends, else the update alone appended to the document's
// bytes there; `reader` receives a new reader over the output, made while a failure still puts
// the document's entries back.
void WriteUpdate(DocImpl& doc, Filters::Filter& output, bool whole_file, std::uint32_t flags,
                 SaveProgressMonitor* progress, const char* header,
                 std::unique_ptr<Filters::Filter>& reader) {
    DocSaveState& state = doc.GetSaveState();
    SaveRollback rollback(doc, state);
    try {
        IncrementalSaveImpl(doc, output, flags, progress, header);
        if (whole_file) {
            EndOutputHere(output);
        } else {
            output.Flush();
        }
        reader = ReaderOver(output);
    } catch (...) {
        rollback.Restore();
        throw;
    }
}

// The update appended onto the document's own file, in place: only the new bytes are written.
void AppendToOwnFile(DocImpl& doc, const UString& path, std::uint32_t flags,
                     SaveProgressMonitor* progress, const char* header) {
    {
        Filters::StdFile output(path, Filters::StdFile::e_rw_mode, kBufferSize);
        IncrementalSaveImpl(doc, output, flags, progress, header);
        output.Flush();
    }
    // The file grew: the document reads it through a new mapping of its new length.
    doc.AttachInputFilter(DocImpl::OpenMappedFile(doc.GetSourcePath()));
    doc.SetRepairedXRef(false);
    doc.GetSaveState().m_last_path_save_flags = 0;
}

}  // namespace

void SDFDoc::Save(const UString& path, std::uint32_t flags, SaveProgressMonitor* progress,
                  const char* header) {
    SaveToPath(*this, path, flags, progress, header);
}

void SDFDoc::SaveToMemory(const std::uint8_t*& out_buf, std::size_t& out_size, std::uint32_t flags,
                          SaveProgressMonitor* progress, const char* header) {
    SaveToBuffer(*this, out_buf, out_size, flags, progress, header);
}

bool IsSameFile(const UString& target, const UString& source) {
    if (target.IsEmpty() || source.IsEmpty()) {
        return target.IsEmpty() && source.IsEmpty();
    }
    // By device and node, as the system follows the links: the standard library's own test
    // gives up on two nodes that are neither files nor folders (two names of one pipe).
    struct stat first;
    struct stat second;
    return stat(target.ConvertToUtf8().c_str(), &first) == 0 &&
           stat(source.ConvertToUtf8().c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

void SaveToPath(SDFDoc& doc, const UString& path, std::uint32_t flags,
                SaveProgressMonitor* progress, const char* header) {
    DocImpl& impl = *doc.GetImpl();
    impl.SetHexStrings((flags & SaveFlags::e_strings_as_hex) != 0);
    if (path.IsEmpty()) {
        throw Filters::FileException("!upath.Empty()", 214, kFile, "SaveToPath",
                                     "Cannot save to empty path");
    }
    ConfirmIncremental(impl, flags);
    HandOffUndoHistory(impl, flags);
    try {
        const bool own_source =
            impl.GetInputFilter() != nullptr && IsSameFile(path, impl.GetSourcePath());
        if ((flags & SaveFlags::e_incremental) != 0 && own_source) {
            AppendToOwnFile(impl, path, flags | SaveFlags::e_incremental_data_only, progress,
                            header);
        } else if ((flags & SaveFlags::e_incremental) != 0) {
            const std::uint32_t whole_file = flags & ~SaveFlags::e_incremental_data_only;
            ReplaceFileWith(impl, path, whole_file, [&](Filters::Filter& output) {
                IncrementalSaveImpl(impl, output, whole_file, progress, header);
            });
        } else {
            ReplaceFileWith(impl, path, flags, [&](Filters::Filter& output) {
                WriteWholeDocument(impl, output, flags, progress, header);
            });
        }
        ForgetRedaction(impl);
    } catch (const AuthorizationException&) {
        // A locked document stays a matter of its unlock, whatever the save was writing to.
        throw;
    } catch (const Filters::FileException& e) {
        // A file that could not be made, written or replaced stays of its kind, so that a
        // program can tell it from a document that could not be written.
        throw Filters::FileException(
            "false", 221, kFile, "SaveToPath",
            StringPrintf("%s%s", kFileErrorPrefix, e.GetMessage()).c_str());
    } catch (const Common::Exception& e) {
        throw Common::FormatException("false", 221, kFile, "SaveToPath", "%s%s", kFileErrorPrefix,
                                      e.GetMessage());
    } catch (const std::exception& e) {
        throw Common::FormatException("false", 224, kFile, "SaveToPath", "%s%s", kFileErrorPrefix,
                                      e.what());
    } catch (...) {
        throw Common::FormatException("false", 227, kFile, "SaveToPath",
                                      "An unknown exception encountered during the file save.");
    }
}

namespace {

// The memory save once its flags are confirmed and the undo history has been handed off.
void SaveConfirmedToBuffer(DocImpl& impl, const std::uint8_t*& out_buf, std::size_t& out_size,
                           std::uint32_t flags, SaveProgressMonitor* progress, const char* header) {
    try {
        const bool incremental = (flags & SaveFlags::e_incremental) != 0;
        const bool data_only = (flags & SaveFlags::e_incremental_data_only) != 0;
        const std::uint64_t estimate = GetSourceSize(impl);
        if (estimate > std::uint64_t(std::size_t(-1))) {
            throw Common::FormatException("buf_sz <= UInt64(size_t(-1))", 241, kFile,
                                          "SaveToBuffer",
                                          "File is too large to save to memory on a 32 bit system");
        }
        const std::uint64_t capacity =
            data_only ? kBufferSize
                      : std::min<std::uint64_t>(std::max<std::uint64_t>(estimate, kBufferSize),
                                                0xFFFFFFFFu);
        auto memory =
            std::make_unique<Filters::MemoryFilter>(static_cast<std::uint32_t>(capacity), false);
        std::unique_ptr<Filters::Filter> new_input;
        if (data_only) {
            // Put behind the document's bytes, the memory receives only the update, and the
            // document reads both.
            std::unique_ptr<Filters::MultipleFilterAdaptor> stitched = CreateSourceReader(impl);
            stitched->PushBackSinkFilter(std::move(memory));
            IncrementalSaveImpl(impl, *stitched, flags, progress, header);
            memory.reset(
                static_cast<Filters::MemoryFilter*>(stitched->ReleaseLastFilter().release()));
            memory->SetAsInputFilter();
            std::unique_ptr<Filters::MultipleFilterAdaptor> source = CreateSourceReader(impl);
            out_buf = memory->GetBuffer();
            out_size = static_cast<std::size_t>(memory->GetStreamSize());
            source->AddFilter(std::move(memory));
            new_input = std::move(source);
        } else {
            if (incremental) {
                IncrementalSaveImpl(impl, *memory, flags, progress, header);
            } else {
                WriteWholeDocument(impl, *memory, flags, progress, header);
            }
            memory->SetAsInputFilter();
            out_buf = memory->GetBuffer();
            out_size = static_cast<std::size_t>(memory->GetStreamSize());
            new_input = std::move(memory);
        }
        impl.AttachInputFilter(std::move(new_input));
        impl.SetRepairedXRef(false);
        impl.GetSaveState().m_last_path_save_flags = 0;
        ForgetRedaction(impl);
    } catch (const AuthorizationException&) {
        throw;
    } catch (const std::exception& e) {
        throw Common::FormatException("false", 259, kFile, "SaveToBuffer", "%s%s",
                                      kMemoryErrorPrefix, e.what());
    } catch (...) {
        throw Common::FormatException("false", 262, kFile, "SaveToBuffer",
                                      "An unknown exception was encountered during the file save.");
    }
}

}  // namespace

void SaveToBuffer(SDFDoc& doc, const std::uint8_t*& out_buf, std::size_t& out_size,
                  std::uint32_t flags, SaveProgressMonitor* progress, const char* header) {
    DocImpl& impl = *doc.GetImpl();
    impl.SetHexStrings((flags & SaveFlags::e_strings_as_hex) != 0);
    ConfirmIncremental(impl, flags);
    HandOffUndoHistory(impl, flags);
    SaveConfirmedToBuffer(impl, out_buf, out_size, flags, progress, header);
}

void SaveToFilter(SDFDoc& doc, Filters::Filter& output, std::uint32_t flags,
                  SaveProgressMonitor* progress, const char* header) {
    DocImpl& impl = *doc.GetImpl();
    try {
        const UString output_path = output.GetFilePath();
        const bool own_source = impl.GetInputFilter() != nullptr && !output_path.IsEmpty() &&
                                IsSameFile(impl.GetSourcePath(), output_path);
        ConfirmIncremental(impl, flags);
        HandOffUndoHistory(impl, flags);
        impl.SetHexStrings((flags & SaveFlags::e_strings_as_hex) != 0);
        if (own_source && (flags & SaveFlags::e_incremental) != 0) {
            flags |= SaveFlags::e_incremental_data_only;
        }
        const bool appending =
            output.CanSeek() && (own_source || OutputHoldsExactly(output, GetSourceSize(impl)));
        const bool full = (flags & SaveFlags::e_incremental) == 0;
        // A whole file (the document rewritten, or its bytes with an update behind them) goes
        // straight into an output it can go back in, unless that output is the file the
        // document reads: the save would overwrite what it still reads, so that one gets the
        // bytes from memory.
        const bool whole_file = (flags & SaveFlags::e_incremental_data_only) == 0;
        const bool into_output = whole_file && output.CanSeek() && !own_source;
        if (into_output || (!whole_file && appending)) {
            // The update goes straight onto the end of the document's bytes in the output, or
            // the whole file into it.
            std::unique_ptr<Filters::Filter> reader;
            if (full) {
                RefuseUncuttableOutput(output);
                WriteWholeDocument(impl, output, flags, progress, header, &reader);
            } else {
                if (whole_file) {
                    RefuseUncuttableOutput(output);
                }
                WriteUpdate(impl, output, whole_file, flags, progress, header, reader);
            }
            impl.AttachInputFilter(std::move(reader));
            impl.SetRepairedXRef(false);
            impl.GetSaveState().m_last_path_save_flags = 0;
            if (!output_path.IsEmpty()) {
                impl.SetFilePath(output_path);
            }
            ForgetRedaction(impl);
            return;
        }
        // The bytes are made in memory and copied onto the output; a whole file then ends it.
        if (whole_file) {
            RefuseUncuttableOutput(output);
        }
        const std::uint8_t* bytes = nullptr;
        std::size_t size = 0;
        // The flags are confirmed and the history handed off already, once for this save.
        SaveConfirmedToBuffer(impl, bytes, size, flags, progress, header);
        {
            Filters::FilterWriter writer(&output);
            writer.WriteBuffer(bytes, size);
            writer.Flush();
        }
        if (whole_file) {
            EndOutputHere(output);
        }
    } catch (const AuthorizationException&) {
        throw;
    } catch (const std::exception& e) {
        throw Common::FormatException("false", 277, kFile, "SaveToFilter", "%s%s", kFileErrorPrefix,
                                      e.what());
    } catch (...) {
        throw Common::FormatException("false", 280, kFile, "SaveToFilter",
                                      "An unknown exception encountered during the file save.");
    }
}

void SaveToTempFile(SDFDoc& doc, std::uint32_t flags, SaveProgressMonitor* progress,
                    const char* header) {
    DocImpl& impl = *doc.GetImpl();
    impl.SetHexStrings((flags & SaveFlags::e_strings_as_hex) != 0);
    ConfirmIncremental(impl, flags);
    HandOffUndoHistory(impl, flags);
    // A new file holds the whole document, never only an update.
    flags &= ~SaveFlags::e_incremental_data_only;
    try {
        // Always a new file: the document may be reading the one it was saved into before.
        auto file = std::make_shared<TempFile>();
        OpenTempFile(*file);
        {
            Filters::StdFile output(file->m_stream, file->m_path, Filters::StdFile::e_write_mode,
                                    kBufferSize);
            if ((flags & SaveFlags::e_incremental) != 0) {
                IncrementalSaveImpl(impl, output, flags, progress, header);
            } else {
                WriteWholeDocument(impl, output, flags, progress, header);
            }
            output.Flush();
        }
        impl.AttachInputFilter(DocImpl::OpenMappedFile(file->m_path));
        impl.SetRepairedXRef(false);
        impl.GetSaveState().m_last_path_save_flags = 0;
        impl.SetFilePath(file->m_path);
        // The file read before (if any) is removed now that nothing reads it.
        impl.GetSaveState().m_temp_file = std::move(file);
        ForgetRedaction(impl);
    } catch (const AuthorizationException&) {
        throw;
    } catch (const std::exception& e) {
        throw Common::FormatException("false", 0, kFile, "SaveToTempFile", "%s%s", kFileErrorPrefix,
                                      e.what());
    } catch (...) {
        throw Common::FormatException("false", 0, kFile, "SaveToTempFile",
                                      "An unknown exception encountered during the file save.");
    }
}

}  // namespace SDF
}  // namespace qel
