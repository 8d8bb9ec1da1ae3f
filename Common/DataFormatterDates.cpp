// Date sections: serial dates written by date, time and elapsed-time codes.
#include <boost/date_time/gregorian_calendar.hpp>
#include <boost/date_time/year_month_day.hpp>
#include <cmath>

#include "Common/Exception.h"
#include "Common/NumberText.h"
#include "Common/Private/DataFormatterDates.h"
#include "Common/Private/DataFormatterLocales.h"
#include "Common/Private/DataFormatterNumbers.h"
#include "Common/Private/DataFormatterRegex.h"
#include "Common/Private/DataFormatterSteps.h"

namespace qel {
namespace Common {

namespace {

// The proleptic Gregorian calendar of Boost.Date_Time over plain numbers: its own date type
// stops at the year 9999, while serial dates run to the end of the year 10000.
using YearMonthDay =
    boost::date_time::year_month_day_base<std::uint32_t, std::uint32_t, std::uint32_t>;
using Calendar = boost::date_time::gregorian_calendar_base<YearMonthDay, std::uint32_t>;

constexpr std::uint64_t kMicrosecondsPerDay = 86400000000ull;
constexpr std::uint64_t kSecondsPerDay = 86400;
// Serial day of 31 December 10000, the last day of the calendar.
constexpr std::uint64_t kLastDay = 2958831;
// Tick counts are signed 64-bit values.
constexpr double kTickLimit = 9223372036854775808.0;

constexpr char kYearRange[] = "Year is out of valid range: 1400..10000";

[[noreturn]] void RaiseYearRange() {
    throw FormatException("year >= 1400 && year <= 10000", 1671, kDataFormatterFile,
                          "SplitSerialDateTime", "%s", kYearRange);
}

// The fixed English abbreviations of the one-letter month code.
const char* const kMonthInitials[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// What the tokens of one value are rendered from.
struct DateTokenValues {
    const DataFormatter& m_object;
    std::int64_t m_year;
    std::int64_t m_month;
    std::int64_t m_day;
    std::int64_t m_weekday;
    std::int64_t m_hours;
    std::int64_t m_minutes;
    double m_seconds;
    bool m_twelve_hour;
};

// The month and weekday names: the formatter's own, or those of the call's language, loaded at
// the first token that asks for them (which is also where a malformed locale name raises).
class NameSource {
public:
    explicit NameSource(const DataFormatter& object) : m_object(object) {}

    void Load() {
        if (!m_object.m_language.empty() && !m_loaded) {
            m_names.LoadLanguage(LanguageFromLocaleName(m_object.m_language));
            m_loaded = true;
        }
    }
    const DataFormatter::TextList& Days() const {
        return m_loaded ? m_names.m_days : m_object.m_days;
    }
    const DataFormatter::TextList& DaysShort() const {
        return m_loaded ? m_names.m_days_short : m_object.m_days_short;
    }
    const DataFormatter::TextList& Months() const {
        return m_loaded ? m_names.m_months : m_object.m_months;
    }
    const DataFormatter::TextList& MonthsShort() const {
        return m_loaded ? m_names.m_months_short : m_object.m_months_short;
    }

private:
    const DataFormatter& m_object;
    LocaleNames m_names;
    bool m_loaded = false;
};

std::string Padded(const DataFormatter& object, double value) {
    return FormatDigitsByPattern(object, value, "00", StringRef(), 0, -1);
}

std::string Shortest(double value) {
    return FormatDouble(value, -1);
}

// The text of one minute token: an "m" or "mm" next to an hour or a second code is replaced by
// the minutes (the hour and second letters stay for the token pass); an AM/PM mark becomes "[]"
// and asks for the twelve-hour clock.
std::string ResolveMinutes(const DataFormatter& object, double minutes, bool& twelve_hour,
                           const std::string& matched) {
    static const boost::regex kMark = MakeRegex("((?:am\\/pm)|(?:a\\/p))", true);
    static const boost::regex kHourMinutes = MakeRegex("(h[^ydsap]*?)mm", true);
    static const boost::regex kMinutesSecond = MakeRegex("mm([^ydh]*?s)", true);
    static const boost::regex kHourMinute = MakeRegex("(h[^ydsap]*?)m", true);
    static const boost::regex kMinuteSecond = MakeRegex("m([^ydh]*?s)", true);
    boost::smatch match;
    if (SearchText(matched, kMark)) {
        twelve_hour = true;
        return "[]";
    }
    if (SearchText(matched, kHourMinutes, match)) {
        return match[1].str() + Padded(object, minutes);
    }
    if (SearchText(matched, kMinutesSecond, match)) {
        return Padded(object, minutes) + match[1].str();
    }
    if (SearchText(matched, kHourMinute, match)) {
        return match[1].str() + Shortest(minutes);
    }
    if (SearchText(matched, kMinuteSecond, match)) {
        return Shortest(minutes) + match[1].str();
    }
    return matched;
}

// The groups of the token pattern.
enum Token {
    kSecondsWithDecimals = 1,
    kSecondsPadded,
    kSeconds,
    kHoursPadded,
    kHours,
    kWeekdayName,
    kWeekdayShortName,
    kDayPadded,
    kDay,
    kMonthInitial,
    kMonthName,
    kMonthShortName,
    kMonthPadded,
    kMonth,
    kYear,
    kYearShort,
    kMark,
    kTokenEnd
};

std::string RenderDateToken(const DateTokenValues& values, NameSource& names,
                            const boost::smatch& match) {
    static const boost::regex kFractionalSeconds = MakeRegex("(s+)\\.(0+)", true);
    const std::string token = match[0].str();
    boost::smatch seconds;
    if (SearchText(token, kFractionalSeconds, seconds)) {
        return FormatAsDecimalParts(values.m_object, Shortest(values.m_seconds),
                                    seconds[2].length(), std::string(seconds[1].length(), '0'),
                                    seconds[2].str());
    }
    names.Load();
    std::int64_t hours = values.m_hours;
    if (values.m_twelve_hour) {
        if (hours > 12) {
            hours -= 12;
        } else if (hours == 0) {
            hours = 12;
        }
    }
    const double whole_seconds = std::round(values.m_seconds);
    const std::size_t weekday = static_cast<std::size_t>(values.m_weekday);
    const std::size_t month = static_cast<std::size_t>(values.m_month - 1);
    int group = kSecondsPadded;
    while (group < kTokenEnd && !match[group].matched) {
        ++group;
    }
    switch (group) {
        case kSecondsPadded:
            return Padded(values.m_object, whole_seconds);
        case kSeconds:
            return Shortest(whole_seconds);
        case kHoursPadded:
            return Padded(values.m_object, static_cast<double>(hours));
        case kHours:
            return Shortest(static_cast<double>(hours));
        case kWeekdayName:
            return names.Days()[weekday];
        case kWeekdayShortName:
            return names.DaysShort()[weekday];
        case kDayPadded:
            return Padded(values.m_object, static_cast<double>(values.m_day));
        case kDay:
            return Shortest(static_cast<double>(values.m_day));
        case kMonthInitial:
            return std::string(1, kMonthInitials[month][0]);
        case kMonthName:
            return names.Months()[month];
        case kMonthShortName:
            return names.MonthsShort()[month];
        case kMonthPadded:
            return Padded(values.m_object, static_cast<double>(values.m_month));
        case kMonth:
            return Shortest(static_cast<double>(values.m_month));
        case kYear:
            return Shortest(static_cast<double>(values.m_year));
        case kYearShort: {
            const std::string year = Shortest(static_cast<double>(values.m_year));
            return year.size() > 2 ? year.substr(2) : std::string();
        }
        default:
            return values.m_hours <= 11 ? "AM" : "PM";
    }
}

}  // namespace

DateTimeParts SplitSerialDateTime(std::int64_t ticks) {
    const std::uint64_t unsigned_ticks = static_cast<std::uint64_t>(ticks);
    std::uint64_t days = unsigned_ticks / kMicrosecondsPerDay;
    const std::uint64_t rest = unsigned_ticks - days * kMicrosecondsPerDay;
    std::uint64_t seconds = rest / 1000000;
    if (rest % 1000000 > 500000) {
        ++seconds;
    }
    // The rounding carries into the date: there is no hour 24.
    if (seconds == kSecondsPerDay) {
        ++days;
        seconds = 0;
    }
    if (days > kLastDay) {
        RaiseYearRange();
    }
    const YearMonthDay date = Calendar::from_day_number(
        Calendar::day_number(YearMonthDay(1899, 12, 30)) + static_cast<std::uint32_t>(days));
    DateTimeParts parts;
    parts.m_year = date.year;
    parts.m_month = date.month;
    parts.m_day = date.day;
    parts.m_weekday = Calendar::day_of_week(date);
    parts.m_hour = static_cast<std::int64_t>(seconds / 3600);
    parts.m_minute = static_cast<std::int64_t>(seconds % 3600 / 60);
    parts.m_second = static_cast<std::int64_t>(seconds % 60);
    return parts;
}

void FormatAsDateTimeNormal(DataFormatter& object) {
    CheckStep(object.m_variable_stack.size() > 1 && object.m_variable_stack.back().m_str1,
              "object.m_variable_stack.size() > 1 && object.m_variable_stack.back().m_str1", 1702,
              "FormatAsDateTimeNormal");
    const std::string value_text = object.m_variable_stack.front().m_value;
    StringRef value_view(value_text);
    double value = 0;
    if (!TryStringToDouble(value_view, value)) {
        PushResultText(object, value_text);
        object.m_variable_stack.pop_back();
        return;
    }
    const double ticks =
        std::floor(StoredDouble(ProductOfDoubles(value, {86400.0, 1000000.0}) + 0.5));
    if (!(ticks >= -kTickLimit && ticks < kTickLimit)) {
        RaiseYearRange();
    }
    const DateTimeParts parts = SplitSerialDateTime(static_cast<std::int64_t>(ticks));

    static const boost::regex kElapsedHours = MakeRegex("\\[(h+)\\]", false);
    static const boost::regex kElapsedMinutes = MakeRegex("\\[m+\\]", false);
    static const boost::regex kElapsedSeconds = MakeRegex("\\[s+\\]", false);
    static const boost::regex kElapsed = MakeRegex("\\[(h+|m+|s+)\\]", false);
    static const boost::regex kMinutes = MakeRegex(
        "((?:am\\/pm)|(?:a\\/p))|(?:(h[^ydsap]*?)mm)|(?:mm([^ydh]*?s))|(?:(h[^ydsap]*?)m)|"
        "(?:m([^ydh]*?s))",
        true);
    static const boost::regex kTokens = MakeRegex(
        "(s+\\.0+)|(ss)|(s)|(hh)|(h)|(dddd)|(ddd)|(dd)|(d)|(mmmmm)|(mmmm)|(mmm)|(mm)|(m)|(yyyy)|"
        "(yy)|(\\[\\])",
        true);

    std::string code = *object.m_variable_stack.back().m_str1;
    std::int64_t hours = parts.m_hour;
    std::int64_t minutes = parts.m_minute;
    double seconds = static_cast<double>(parts.m_second);
    const bool elapsed_hours = SearchText(code, kElapsedHours);
    const bool elapsed_minutes = SearchText(code, kElapsedMinutes);
    const bool elapsed_seconds = SearchText(code, kElapsedSeconds);
    if (elapsed_hours || elapsed_minutes || elapsed_seconds) {
        code =
            ReplaceAll(code, kElapsed, [](const boost::smatch& match) { return match[1].str(); });
        const std::int64_t milliseconds = static_cast<std::int64_t>(
            std::floor(StoredDouble(ProductOfDoubles(24.0, {value, 60.0, 60.0, 1000.0}) + 0.5)));
        if (elapsed_hours) {
            hours = milliseconds / 3600000;
        }
        if (elapsed_minutes) {
            minutes = milliseconds / 60000;
        }
        if (elapsed_seconds) {
            seconds = static_cast<double>(milliseconds) / 1000.0;
        }
    }

    bool twelve_hour = false;
    code = ReplaceAll(code, kMinutes, [&](const boost::smatch& match) {
        return ResolveMinutes(object, static_cast<double>(minutes), twelve_hour, match[0].str());
    });
    const DateTokenValues values{object, parts.m_year, parts.m_month, parts.m_day, parts.m_weekday,
                                 hours,  minutes,      seconds,       twelve_hour};
    NameSource names(object);
    code = ReplaceAll(code, kTokens, [&values, &names](const boost::smatch& match) {
        return RenderDateToken(values, names, match);
    });
    PushResultText(object, std::move(code));
    object.m_variable_stack.pop_back();
}

}  // namespace Common
}  // namespace qel
