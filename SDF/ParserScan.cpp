// The scans over damaged files: finding the header and the next object header.
#include "Common/AsciiDigits.h"
#include "Common/Exception.h"
#include "Filters/Filter.h"
#include "SDF/CharClass.h"
#include "SDF/Parser.h"
#include "SDF/Private/DocImpl.h"

namespace qel {
namespace SDF {

namespace {

// The rebuild looks for the header in this many bytes from where the input stands.
constexpr std::uint32_t kHeaderSearchBytes = 4096;
constexpr Parser::HeaderSearch kRebuildHeaderSearch{20, true};

// The letters of the C locale, whatever locale the process has set.
bool IsLetter(int byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

// Matches "%", letters, "-", digits, ".", digits and one byte more at `i` (the "%"). On a match
// gives true with `end` just behind the last digit; otherwise `end` is the byte where the
// candidate broke off.
bool MatchHeaderAt(const std::uint8_t* bytes, std::uint32_t length, std::uint32_t i,
                   std::uint32_t& end) {
    std::uint32_t j = i + 1;
    const auto run = [&](bool (*test)(int)) {
        const std::uint32_t begin = j;
        while (j < length && test(bytes[j])) {
            ++j;
        }
        return j > begin;
    };
    const auto take = [&](char byte) {
        if (j < length && bytes[j] == byte) {
            ++j;
            return true;
        }
        return false;
    };
    const bool matched =
        run(IsLetter) && take('-') && run(IsDigit) && take('.') && run(IsDigit) && j < length;
    end = j;
    return matched;
}

}  // namespace

bool Parser::FindHeader(const std::uint8_t* bytes, std::uint32_t length, const HeaderSearch& search,
                        std::uint32_t& begin, std::uint32_t& end) {
    std::uint32_t i = 0;
    while (i < length) {
        if (bytes[i] != '%') {
            ++i;
            continue;
        }
        std::uint32_t stop = 0;
        if (MatchHeaderAt(bytes, length, i, stop)) {
            if (stop - i > search.m_max_length) {
                return false;
            }
            begin = i;
            end = stop;
            return true;
        }
        // A candidate that broke off right after its "%" stopped at the byte behind it.
        const bool lone_percent = stop == i + 1;
        i = lone_percent && search.m_skips_byte_after_lone_percent ? stop + 1 : stop;
    }
    return false;
}

void Parser::SkipHeader() {
    std::uint8_t bytes[kHeaderSearchBytes];
    const std::uint32_t length = m_stream.Read(bytes, kHeaderSearchBytes);
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    if (!FindHeader(bytes, length, kRebuildHeaderSearch, begin, end)) {
        throw Common::FormatException(
            "false", 99, "SDF/Parser", "SkipHeader",
            "PDF header not found. The file is not a valid PDF document.");
    }
    if (mp_doc != nullptr) {
        mp_doc->SetHeaderText(StringRef(reinterpret_cast<const char*>(bytes + begin), end - begin));
    }
    // The bytes read were consumed from where reading began.
    m_stream.Flush();
    Filters::Filter* filter = m_stream.GetFilter();
    filter->Seek(filter->Tell() - length + end, Filters::Filter::e_begin);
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
