// The scans over damaged files: finding the header and the next object header.
#include <cctype>

#include "Common/Exception.h"
#include "Filters/Filter.h"
#include "SDF/CharClass.h"
#include "SDF/Parser.h"
#include "SDF/Private/DocImpl.h"

namespace qel {
namespace SDF {

namespace {

constexpr std::uint32_t kHeaderSearchBytes = 4096;
constexpr std::uint32_t kMaxHeaderLength = 20;

bool IsLetter(std::uint8_t byte) {
    return std::isalpha(byte) != 0;
}

bool IsDigit(std::uint8_t byte) {
    return byte >= '0' && byte <= '9';
}

// Steps over a run of bytes of the class from `i`; the index of the first other byte.
template <class tTest>
std::uint32_t SkipRun(const std::uint8_t* bytes, std::uint32_t length, std::uint32_t i,
                      tTest test) {
    while (i < length && test(bytes[i])) {
        ++i;
    }
    return i;
}

// Looks for "%", letters, "-", digits, ".", digits and a byte that is not a digit, from `i`.
// On a match gives true with `end` just behind the last digit; otherwise `end` is where the
// search goes on.
bool MatchHeaderAt(const std::uint8_t* bytes, std::uint32_t length, std::uint32_t i,
                   std::uint32_t& end) {
    std::uint32_t j = i + 1;
    if (j >= length || !IsLetter(bytes[j])) {
        end = j + 1;
        return false;
    }
    j = SkipRun(bytes, length, j, IsLetter);
    if (j >= length || bytes[j] != '-') {
        end = j;
        return false;
    }
    ++j;
    if (j >= length || !IsDigit(bytes[j])) {
        end = j;
        return false;
    }
    j = SkipRun(bytes, length, j, IsDigit);
    if (j >= length || bytes[j] != '.') {
        end = j;
        return false;
    }
    ++j;
    if (j >= length || !IsDigit(bytes[j])) {
        end = j;
        return false;
    }
    j = SkipRun(bytes, length, j, IsDigit);
    end = j;
    return j < length;
}

}  // namespace

void Parser::SkipHeader() {
    std::uint8_t bytes[kHeaderSearchBytes];
    const std::uint32_t length = m_stream.Read(bytes, kHeaderSearchBytes);
    std::uint32_t i = 0;
    while (i < length) {
        if (bytes[i] != '%') {
            ++i;
            continue;
        }
        std::uint32_t end = 0;
        if (!MatchHeaderAt(bytes, length, i, end)) {
            i = end;
            continue;
        }
        if (end - i > kMaxHeaderLength) {
            break;
        }
        if (mp_doc != nullptr) {
            mp_doc->SetHeaderText(StringRef(reinterpret_cast<const char*>(bytes + i), end - i));
        }
        // The bytes read were consumed from where reading began.
        m_stream.Flush();
        Filters::Filter* filter = m_stream.GetFilter();
        filter->Seek(filter->Tell() - length + end, Filters::Filter::e_begin);
        return;
    }
    throw Common::FormatException("false", 99, "SDF/Parser", "SkipHeader",
                                  "PDF header not found. The file is not a valid PDF document.");
}

const char* Parser::ScanToObjHeader(std::int64_t& older, std::int64_t& newer) {
    PopAll();
    older = -1;
    newer = -1;
    while (ScanObjHeaderStep(older, newer)) {
    }
    return GetToken();
}

bool Parser::ScanObjHeaderStep(std::int64_t& older, std::int64_t& newer) {
    m_stream.Flush();
    const std::int64_t position = m_stream.Tell();
    ReadToken();
    const std::uint8_t first = m_token[0];
    if (StartsNumberToken(first)) {
        LexNum();
        older = newer;
        newer = position;
        return true;
    }
    if (first == 0 || TokenIs("obj")) {
        return false;
    }
    if (TokenIs("startxref") || TokenIs("trailer") || TokenIs("xref")) {
        older = position;
        newer = position;
        return false;
    }
    if (first == '(') {
        LexLiteralString();
    } else if (first == '/') {
        while (m_stream.Peek() != -1 &&
               !HasCharClass(static_cast<std::uint8_t>(m_stream.Peek()), e_char_token_end)) {
            m_stream.Get();
        }
    } else if (first == '<') {
        if (m_stream.Peek() == '<') {
            m_stream.Get();
        } else {
            int byte;
            do {
                byte = m_stream.Get();
            } while (byte != -1 && byte != '>');
        }
    }
    older = -1;
    newer = -1;
    PopAll();
    return true;
}

}  // namespace SDF
}  // namespace qel
