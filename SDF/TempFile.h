// Temporary files: the folder they live in (a sub-folder of the temporary folder, "vortiq" unless
// the start-up probe chose another), their unique names ("Qel-", the process tag, "-", a random
// UUID and an optional extension), opening the file behind a record, removing what processes
// that have ended left behind, and the start-up check that the folder can be written.
#pragma once

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "Common/UString.h"
#include "Filters/Filter.h"

namespace qel {

// The record behind one temporary file. One record is used by one thread at a time; its mutex
// guards only the cached reader.
struct TempFile {
    TempFile() = default;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    // With m_remove_on_destroy set, tries CloseAndRemove up to 3 times.
    ~TempFile();

    // Drops the cached reader and closes the stream; then removes the file when the record has
    // a name. False when the removal fails (a missing file is no failure).
    bool CloseAndRemove();

    std::mutex m_mutex;
    std::unique_ptr<Filters::Filter> m_cached_reader;
    std::FILE* m_stream = nullptr;
    UString m_path;        // empty until the record is named
    UString m_error_text;  // why the last copy of the file elsewhere failed
    bool m_remove_on_destroy = true;
};

// The name of the temporary-files folder (one path component, UTF-8); "vortiq" until the probe
// stores another.
std::string GetTempFilePrefixName();
void SetTempFilePrefixName(const UString& name);

// The platform's temporary folder: the folder named by "TMPDIR", else "/tmp/".
UString DefaultTempFolder();
// The temporary folder of the library's settings through the document services, or the
// platform's when they are not installed.
UString GetTempFolder();

// Names the record once (a later call keeps the first name, whatever extension it passes) and
// returns its path. `extension` may be null; one holding any of * / \ ? < > : " is ignored with
// a warning. Creates the temporary-files folder (mode 0700) when it is missing; when it is not
// a folder of the user's own, a new private folder (the folder name, "-" and six random
// characters, made with mkdtemp) becomes the temporary-files folder for the rest of the process;
// it is removed at exit when it is empty.
const UString& GetTempFilePath(TempFile& file, const char* extension);
// Names the record when needed and opens its file (created or emptied, mode 0600, for reading
// and writing) unless a stream is open. The file is opened once, only in a folder of the user's
// own and never through a symbolic link; the record keeps the stream. Raises Common::Exception
// when the file cannot be opened.
void OpenTempFile(TempFile& file);
// The same for data that must not outlive the process: the file is created and its name
// removed at once, so that it lives only as the record's open stream. Nobody can open it by
// name, and a crash leaves nothing on disk. The record keeps the name it was made under.
void OpenUnlinkedTempFile(TempFile& file);

// Removes, inside the temporary-files folder, the entries named prefix + "-" + process id + "-"
// + digits + "-" + anything whose process no longer runs. Symbolic links are never followed:
// a folder that is a link is left alone, and an entry that is a link is removed itself.
void RemoveAllWithPrefix(const std::string& prefix);
// RemoveAllWithPrefix("Vortiq"), then RemoveAllWithPrefix("Qel").
void RemoveStaleTempFiles();
// Chooses the folder name at start-up: the first of "vortiq", "vortiq2" .. "vortiq19" that is a
// real folder owned by the current user (made with mode 0700 when missing) and takes a file;
// when none is, a new private folder as GetTempFilePath makes one.
void ProbeTempFolder();

}  // namespace qel
