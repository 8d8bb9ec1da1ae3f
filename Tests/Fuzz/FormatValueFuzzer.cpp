// Reads the input as a value type (one byte), a locale choice (one byte) and then pairs of a
// value text and a format code, each ended by a 0x01 byte. One formatter formats every pair twice,
// so that the second call runs the cached program of the code; both calls must give the same
// result, and a failure must be the library's exception. Value and code lengths and the number
// of pairs are bounded.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

#include "Common/DataFormatter.h"
#include "Common/Exception.h"

namespace {

constexpr std::size_t kMaxTextBytes = 512;
constexpr std::size_t kMaxPairs = 16;

const std::int32_t kValueTypes[] = {0, 1, 2, 3, 5};
const char* const kLocales[] = {"", "de", "de-CH", "zh-TW", "fr", "lt", "en-GB", "vi"};

// The next field of the input, up to a 0x01 byte or the end; false at the end of the input.
bool NextField(const std::uint8_t*& data, const std::uint8_t* end, std::string& field) {
    if (data == end) {
        return false;
    }
    const std::uint8_t* start = data;
    while (data != end && *data != 0x01) {
        ++data;
    }
    field.assign(reinterpret_cast<const char*>(start),
                 std::min<std::size_t>(static_cast<std::size_t>(data - start), kMaxTextBytes));
    if (data != end) {
        ++data;
    }
    return true;
}

// The result of one call, or the text of its failure.
std::string Format(qel::Common::DataFormatter& formatter, const std::string& value,
                   std::int32_t type, const std::string& code, const char* locale) {
    try {
        const qel::Common::DataFormatter::Result result =
            formatter.FormatValue(value, type, code, locale);
        return "text:" + result.m_text + "\npattern:" + result.m_pattern + "\ncolor:" +
               (result.m_color ? std::to_string(*result.m_color) : std::string("none"));
    } catch (const qel::Common::Exception& e) {
        return std::string("failure:") + e.GetMessage();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::int32_t type = kValueTypes[data[0] % std::size(kValueTypes)];
    const char* const locale = kLocales[data[1] % std::size(kLocales)];
    const std::uint8_t* cursor = data + 2;
    const std::uint8_t* const end = data + size;
    qel::Common::DataFormatter formatter;
    std::string value;
    std::string code;
    for (std::size_t pair = 0; pair < kMaxPairs && NextField(cursor, end, value); ++pair) {
        NextField(cursor, end, code);
        const std::string first = Format(formatter, value, type, code, locale);
        const std::string second = Format(formatter, value, type, code, locale);
        if (first != second) {
            std::abort();
        }
    }
    return 0;
}
