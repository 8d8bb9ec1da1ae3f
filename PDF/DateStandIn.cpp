/*
 * Takes the local wall-clock time together with its offset from universal time, and formats both
 * as PDF date text in a string object.
 */
#include "PDF/DateStandIn.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "SDF/Obj.h"

namespace qel {
namespace PDF {

Date Date::Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    Date date;
    // The C library counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2.
    date.m_year = local.tm_year + 1900;
    date.m_month = local.tm_mon + 1;
    date.m_day = local.tm_mday;
    date.m_hour = local.tm_hour;
    date.m_minute = local.tm_min;
    date.m_second = local.tm_sec;
    date.m_utc_offset = local.tm_gmtoff;
    return date;
}

void Date::Attach(SDF::Obj& string_obj) const {
    char text[32];
    int length = std::snprintf(text, sizeof(text), "D:%04d%02d%02d%02d%02d%02d", m_year, m_month,
                               m_day, m_hour, m_minute, m_second);
    if (m_utc_offset == 0) {
        length += std::snprintf(text + length, sizeof(text) - length, "Z");
    } else {
        // The sign is written separately, so only the magnitude is split: -12600 seconds gives 210
        // minutes, written as -03'30'.
        const long minutes = static_cast<long>(std::llabs(m_utc_offset) / 60);
        length += std::snprintf(text + length, sizeof(text) - length, "%c%02ld'%02ld'",
                                m_utc_offset > 0 ? '+' : '-', minutes / 60, minutes % 60);
    }
    string_obj.SetString(reinterpret_cast<const std::uint8_t*>(text),
                         static_cast<std::uint32_t>(length));
}

}  // namespace PDF
}  // namespace qel
