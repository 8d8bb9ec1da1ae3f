// The date record: the current time and its PDF date text.
#include "PDF/Annots/Date.h"

#include <atomic>
#include <cstdio>
#include <ctime>

#include "Common/Exception.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

namespace {

// Atomic, so that the clock can be replaced while another thread reads the time; null stands for
// the system clock.
std::atomic<Date::Clock> g_clock{nullptr};

std::int64_t ReadNow() {
    const Date::Clock clock = g_clock.load();
    return clock != nullptr ? clock() : static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace

Date::Clock Date::SetClock(Clock clock) {
    return g_clock.exchange(clock);
}

void Date::SetCurrentTime() {
    const std::time_t now = static_cast<std::time_t>(ReadNow());
    std::tm utc = {};
    // Checked before any field is assigned, so a failure leaves the record unchanged. The year
    // limit keeps the date text at four year digits.
    if (gmtime_r(&now, &utc) == nullptr || utc.tm_year + 1900 < 0 || utc.tm_year + 1900 > 9999) {
        throw Common::FormatException("false", 0, "PDF/Annots/Date", "SetCurrentTime",
                                      "could not convert calendar time to UTC time");
    }
    // The tm structure counts years from 1900 and months from 0, so a clock value of 0 gives 1970,
    // 1, 1.
    year = static_cast<std::uint16_t>(utc.tm_year + 1900);
    month = static_cast<std::uint8_t>(utc.tm_mon + 1);
    day = static_cast<std::uint8_t>(utc.tm_mday);
    hour = static_cast<std::uint8_t>(utc.tm_hour);
    minute = static_cast<std::uint8_t>(utc.tm_min);
    second = static_cast<std::uint8_t>(utc.tm_sec);
    UT = 'Z';
    UT_hour = 0;
    UT_minutes = 0;
}

std::string Date::FormatPDFText() const {
    char text[256];
    // Any other mark is written as Z, including the 0 of a fresh record. With '+', 5 and 30 the
    // text ends in +05'30'.
    if (UT == '+' || UT == '-') {
        std::snprintf(text, sizeof(text), "D:%04d%02d%02d%02d%02d%02d%c%02d'%02d'", year, month,
                      day, hour, minute, second, UT, UT_hour, UT_minutes);
    } else {
        std::snprintf(text, sizeof(text), "D:%04d%02d%02d%02d%02d%02dZ", year, month, day, hour,
                      minute, second);
    }
    return text;
}

bool Date::WriteToString(SDF::Obj* string_obj) {
    if (string_obj == nullptr) {
        return false;
    }
    mp_obj = string_obj;
    const std::string text = FormatPDFText();
    // The length is passed without the terminating zero.
    string_obj->SetString(reinterpret_cast<const std::uint8_t*>(text.data()),
                          static_cast<std::uint32_t>(text.size()));
    return true;
}

}  // namespace PDF
}  // namespace qel
