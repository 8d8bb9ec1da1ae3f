/*
 * Checks how serial day numbers become dates and times. The whole part counts days from 30
 * December 1899 and the fraction is the time of day, so 45000.75 is 15 March 2023, 18:00. Tables
 * go through ExpectTexts; SplitSerialDateTime is called directly where the rounding of the clock
 * matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "Common/DataFormatter.h"
#include "Common/Private/DataFormatterDates.h"
#include "Tests/Common/DataFormatterCases.h"
#include "Tests/Common/RaisedException.h"

namespace qel {
namespace {

using Testing::ExpectTexts;

TEST(DataFormatterDates, DateStampOfTheLayout) {
    Common::DataFormatter formatter;
    // MM after the year is the month and mm after the hours the minutes; the offset is copied as
    // it stands.
    const Common::DataFormatter::Result result =
        formatter.FormatValue("45000.75", 2, ":YYYYMMDDHHmmSS-07'00'", "");
    EXPECT_EQ(":20230315180000-07'00'", result.m_text);
    EXPECT_FALSE(result.m_color);
}

TEST(DataFormatterDates, DatesAndTimes) {
    // Letter runs without a code of their own are split: ddddd is dddd and then d, yyy is yy and a
    // plain y. Values that are not finite numbers come back unchanged.
    ExpectTexts({
        {"45000", 2, "dddd, mmmm dd, yyyy", "Wednesday, March 15, 2023"},
        {"45000", 2, "ddd mmm d", "Wed Mar 15"},
        {"45000", 2, "mmmmm", "M"},
        {"45000.75", 2, "h:mm AM/PM", "6:00 PM"},
        {"45000.75", 2, "hh:mm a/p", "06:00 PM"},
        {"45000.75", 2, "h:mm", "18:00"},
        {"45000.0", 2, "h:mm AM/PM", "12:00 AM"},
        {"45000.5", 2, "h AM/PM", "12 PM"},
        {"45000", 2, "mm/dd/yy", "03/15/23"},
        {"45000", 2, "m/d/yyyy", "3/15/2023"},
        {"45000.75", 2, "yyyy-mm-dd hh:mm", "2023-03-15 18:00"},
        {"0.50075231481481", 2, "h:m:s", "12:1:5"},
        {"45000", 2, "yyy", "23y"},
        {"45000", 2, "ddddd", "Wednesday15"},
        {"45000.75", 2, "[d]", "[15]"},
        {"45000", 2, "y", "y"},
        {"abc", 2, "dddd", "abc"},
        {"inf", 2, "dddd", "inf"},
        {"nan", 2, "yyyy", "nan"},
    });
}

TEST(DataFormatterDates, ElapsedTimes) {
    // Brackets give a total instead of the clock's part: 1.25 days are 30 hours. The total of
    // seconds keeps its fraction, 43205.25, while ss shows the whole second 5 with zeros as
    // decimals.
    ExpectTexts({
        {"1.25", 2, "[h]:mm:ss", "30:00:00"},
        {"0.0625", 2, "[mm]:ss", "90:00"},
        {"0.500060763888889", 2, "[ss].00", "43205.25"},
        {"0.500060763888889", 2, "ss.00", "05.00"},
        {"0.500060763888889", 2, "SS.00", "05.00"},
    });
}

TEST(DataFormatterDates, SerialDaysFromTheEpoch) {
    // For the year 10000 yy leaves 000, the year without its first two characters, just as 2023
    // gives 23.
    ExpectTexts({
        {"0", 2, "dddd d mmmm yyyy", "Saturday 30 December 1899"},
        {"1", 2, "d mmmm yyyy", "31 December 1899"},
        {"2", 2, "d mmmm yyyy", "1 January 1900"},
        {"60", 2, "d mmmm yyyy", "28 February 1900"},
        {"61", 2, "d mmmm yyyy", "1 March 1900"},
        {"2958831", 2, "yyyy", "10000"},
        {"2958831", 2, "yy", "000"},
    });
}

TEST(DataFormatterDates, RoundingOfTheClockCarriesIntoTheDate) {
    ExpectTexts({
        {"0.999999", 2, "hh:mm:ss", "00:00:00"},
        {"0.999999", 2, "h:mm:ss", "0:00:00"},
        {"0.999999", 2, "d", "31"},
        {"0.99999", 2, "h:mm:ss", "23:59:59"},
    });
    // The argument counts microseconds: one less than a full day rounds up to midnight of the
    // 31st.
    const Common::DateTimeParts parts = Common::SplitSerialDateTime(86400000000LL - 1);
    EXPECT_EQ(31u, parts.m_day);
    EXPECT_EQ(0, parts.m_hour);
    // Exactly half a second stays down.
    EXPECT_EQ(59, Common::SplitSerialDateTime(86399500000LL).m_second);
}

TEST(DataFormatterDates, ValuesOutsideTheCalendarRaise) {
    // 2958831 itself is accepted, but with .9999999 it lies under half a second before midnight,
    // so rounding carries it to 2958832, past the end.
    for (const char* value : {"2958832", "-1", "2958831.9999999", "1e300", "-1e300"}) {
        Common::DataFormatter formatter;
        const Common::Exception e =
            Testing::Raised([&] { formatter.FormatValue(value, 2, "yyyy", ""); });
        EXPECT_STREQ("Year is out of valid range: 1400..10000", e.GetMessage()) << value;
        // The parameter record of the step stays; the next call starts afresh.
        EXPECT_EQ("2023", formatter.FormatValue("45000", 2, "yyyy", "").m_text);
    }
}

TEST(DataFormatterDates, NamesOfTheLanguage) {
    ExpectTexts({{"45000", 2, "mmmm dddd ddd mmm mmmmm", "März Mittwoch Mi Mrz M"}}, "de");
    ExpectTexts({{"45000", 2, "mmm", "Mär"}}, "de-CH");
    ExpectTexts({{"45000", 2, "ddd", "週三"}}, "zh-TW");
    ExpectTexts({{"45000", 2, "mmmm", "March"}}, "xx");
    Common::DataFormatter formatter;
    EXPECT_THROW(formatter.FormatValue("45000", 2, "mmmm", "d\xC3"), Common::Exception);
    // The seconds with decimals need no names.
    EXPECT_EQ("00.0", formatter.FormatValue("45000", 2, "ss.0", "d\xC3").m_text);
}

}  // namespace
}  // namespace qel
