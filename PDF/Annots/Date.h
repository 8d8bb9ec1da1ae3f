// The date record of annotations and new documents: a calendar time with its relation to
// universal time, written into string objects as PDF date text.
#pragma once

#include <cstdint>
#include <string>

namespace qel {
namespace SDF {
class Obj;
}

namespace PDF {

class Date {
public:
    // The seconds since 1970-01-01 00:00:00 UTC that SetCurrentTime takes as now.
    using Clock = std::int64_t (*)();

    // Year 0, month 1, day 1, every other number 0, no relation to universal time.
    Date() = default;

    // Makes the clock (none: the system clock) the source of the current time and gives back
    // the one it replaces.
    static Clock SetClock(Clock clock);

    // Fills the record with the current time in universal time to the second ('Z'). Raises
    // "could not convert calendar time to UTC time" when the time cannot be converted.
    void SetCurrentTime();

    // "D:YYYYMMDDHHmmSS" followed by "Z", or for '+' and '-' by the offset as "+HH'mm'".
    std::string FormatPDFText() const;

    // Writes the text into the string object and remembers it; false for none.
    bool WriteToString(SDF::Obj* string_obj);

    std::uint16_t year = 0;
    std::uint8_t month = 1;
    std::uint8_t day = 1;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    // '+', '-' or 'Z'.
    char UT = 0;
    std::uint8_t UT_hour = 0;
    std::uint8_t UT_minutes = 0;
    // The string the date was last written to; not owned.
    SDF::Obj* mp_obj = nullptr;
};

}  // namespace PDF
}  // namespace qel
