// What tests of saves onto pipes and other nodes read back: the bytes a pipe's reader gets and
// the kind of node a path names.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace qel {
namespace TestSupport {

// The bytes a pipe holds now, read from its open reading end until its writers are gone.
inline std::string Drain(int reader) {
    std::string bytes;
    char buffer[4096];
    for (ssize_t got; (got = read(reader, buffer, sizeof buffer)) > 0;) {
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

// The kind of node at the path itself (a link is a link); 0 when there is none.
inline mode_t KindOf(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0 ? (status.st_mode & S_IFMT) : 0;
}

}  // namespace TestSupport
}  // namespace qel
