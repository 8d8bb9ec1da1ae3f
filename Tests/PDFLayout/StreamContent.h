// The decoded content of written streams with one blank between tokens, and counts of its
// operators, for the flow output's tests.
#pragma once

#include <cctype>
#include <memory>
#include <string>

#include "Filters/FilterReader.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

inline std::string Decoded(const SDF::Obj* stream) {
    std::unique_ptr<Filters::Filter> filter = stream->GetDecodedStream();
    Filters::FilterReader reader(filter.get());
    std::string bytes;
    char buffer[1024];
    for (std::uint32_t n = reader.Read(buffer, sizeof buffer); n > 0;
         n = reader.Read(buffer, sizeof buffer)) {
        bytes.append(buffer, n);
    }
    // One space between tokens, whatever the writer puts there.
    std::string spaced;
    for (const char byte : bytes) {
        const bool blank = std::isspace(static_cast<unsigned char>(byte)) != 0;
        if (!blank) {
            spaced += byte;
        } else if (!spaced.empty() && spaced.back() != ' ') {
            spaced += ' ';
        }
    }
    return spaced;
}

// Counts the operator `op` as a whole word of the content.
inline std::size_t CountOp(const std::string& content, const std::string& op) {
    std::size_t count = 0;
    for (std::size_t at = content.find(op); at != std::string::npos;
         at = content.find(op, at + 1)) {
        const bool before = at == 0 || std::isspace(static_cast<unsigned char>(content[at - 1]));
        const std::size_t end = at + op.size();
        const bool after =
            end == content.size() || std::isspace(static_cast<unsigned char>(content[end]));
        count += before && after ? 1 : 0;
    }
    return count;
}

}  // namespace PDF
}  // namespace qel
