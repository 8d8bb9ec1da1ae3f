// Stand-in for the annotation dates (PDF/Annots) until they exist: the current time written into
// a string object as a PDF date, as the document services give it to new documents.
#pragma once

#include <cstdint>

namespace qel {
namespace SDF {
class Obj;
}

namespace PDF {

class Date {
public:
    // The current local time.
    static Date Now();

    // Writes the date into the string object: "D:YYYYMMDDHHmmSS" and the offset from universal
    // time ("Z", or "+HH'mm'" and "-HH'mm'").
    void Attach(SDF::Obj& string_obj) const;

private:
    Date() = default;

    std::int32_t m_year = 0;
    std::int32_t m_month = 0;
    std::int32_t m_day = 0;
    std::int32_t m_hour = 0;
    std::int32_t m_minute = 0;
    std::int32_t m_second = 0;
    // Seconds east of universal time.
    std::int64_t m_utc_offset = 0;
};

}  // namespace PDF
}  // namespace qel
