// Serial dates (days from 30 December 1899, the fraction the time of day) split into calendar
// date and clock time.
#pragma once

#include <cstdint>

namespace qel {
namespace Common {

// The calendar date (weekday 0 for Sunday) and the clock time of a tick count.
struct DateTimeParts {
    std::uint32_t m_year;
    std::uint32_t m_month;
    std::uint32_t m_day;
    std::uint32_t m_weekday;
    std::int64_t m_hour;
    std::int64_t m_minute;
    std::int64_t m_second;
};

// The date and time of `ticks` microseconds after the epoch, the clock rounded to the nearest
// second (a half second stays down); a time that rounds up to midnight is the next day's. Ticks
// below zero or past the last day of the year 10000 raise "Year is out of valid range:
// 1400..10000".
DateTimeParts SplitSerialDateTime(std::int64_t ticks);

}  // namespace Common
}  // namespace qel
