// Dates as days since 1899-12-30, their texts with the platform's patterns.
#include "RtlTestSupport.h"

#include <cmath>
#include <ctime>

using namespace rtl;
using rtltest::RtlTest;

namespace {

// The cases check date and time values against fixed numbers and texts. A moment is one number:
// the whole part counts days and the fraction is the time of day. At joins the two encoders'
// results, which are then decoded or formatted. Formatting also depends on the shared
// FormatSettings, and local Unix times on the process-wide TZ variable.
class DateTimeTest : public RtlTest {};

// The plain sum suits days from 1899-12-30 on. Before that the fraction still counts forward from
// midnight, so 06:00 on the 29th is -1.25, while this sum would give -0.75.
TDateTime At(int y, int mo, int d, int h, int mi, int s, int ms) {
    return EncodeDate(y, mo, d) + EncodeTime(h, mi, s, ms);
}

TEST_F(DateTimeTest, EncodeAndDecode) {
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(1970, 1, 1), 25569.0);
    EXPECT_EQ(EncodeDate(2000, 3, 1), 36586.0);
    EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_NO_THROW(EncodeDate(2024, 2, 29));
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDate(2024, 13, 1), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    int y, mo, d, h, mi, s, ms;
    // The last millisecond of a year: rounding while decoding must not carry it into the next day.
    const TDateTime t = At(2024, 12, 31, 23, 59, 59, 999);
    DecodeDate(t, y, mo, d);
    DecodeTime(t, h, mi, s, ms);
    EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s, ms}), (std::vector<int>{2024, 12, 31, 23, 59, 59, 999}));
}

TEST_F(DateTimeTest, FormatDateTimePatterns) {
    const TDateTime t = At(2024, 3, 5, 14, 7, 9, 45); // a Tuesday
    // mm means minutes after an hour and months elsewhere: 07 in hh:mm:ss but 03 in yyyy-mm-dd; nn
    // is minutes. An AM/PM mark anywhere in the pattern turns hour 14 into 2.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"dd.MM.yyyy", u"05.03.2024"},
        {u"d/M/yy", u"5/3/24"},
        {u"yyyy-mm-dd", u"2024-03-05"},
        {u"MM/dd/yy", u"03/05/24"},
        {u"HH:mm:ss", u"14:07:09"},
        {u"H:mm", u"14:07"},
        {u"hh:mm:ss", u"14:07:09"},
        {u"hh:mm:ss AM/PM", u"02:07:09 PM"},
        {u"h:mm am/pm", u"2:07 pm"},
        {u"h:mm a/p", u"2:07 p"},
        {u"h:nn AMPM", u"2:07 PM"},
        {u"hh:nn:ss.zzz", u"14:07:09.045"},
        {u"dddd, d mmmm yyyy", u"Tuesday, 5 March 2024"},
        {u"ddd d mmm", u"Tue 5 Mar"},
        {u"\"day\" d 'at' H", u"day 5 at 14"},
        {u"yyyy\"\u5e74\"", u"2024\u5e74"},
    };
    for (auto [pattern, text] : cases) EXPECT_EQ(FormatDateTime(pattern, t), text) << ToUtf8(pattern);
}

// Hours 0 and 12 both show as 12 on this clock; only the mark tells them apart.
TEST_F(DateTimeTest, TwelveHourClockAroundMidnightAndNoon) {
    EXPECT_EQ(FormatDateTime(u"h:mm AM/PM", At(2024, 1, 1, 0, 30, 0, 0)), u"12:30 AM");
    EXPECT_EQ(FormatDateTime(u"h:mm AM/PM", At(2024, 1, 1, 12, 0, 0, 0)), u"12:00 PM");
    EXPECT_EQ(FormatDateTime(u"HH:mm", At(2024, 1, 1, 0, 30, 0, 0)), u"00:30");
}

TEST_F(DateTimeTest, DateToStrAndTimeToStrUseTheSettings) {
    const TDateTime t = At(2009, 11, 2, 9, 5, 3, 0);
    EXPECT_EQ(DateToStr(t), u"02.11.2009");
    EXPECT_EQ(TimeToStr(t), u"09:05:03");
    FormatSettings.ShortDateFormat = u"M/d/yyyy";
    FormatSettings.LongTimeFormat = u"h:mm:ss AM/PM";
    EXPECT_EQ(DateToStr(t), u"11/2/2009");
    EXPECT_EQ(TimeToStr(t), u"9:05:03 AM");
    EXPECT_EQ(FormatDateTime(u"c", t), u"11/2/2009 9:05:03 AM");
    // At exactly midnight the pattern c leaves the time out.
    EXPECT_EQ(FormatDateTime(u"c", EncodeDate(2009, 11, 2)), u"11/2/2009");
}

TEST_F(DateTimeTest, DatesBeforeTheEpochKeepTheTimeAsFraction) {
    EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd hh:nn", -1.25), u"1899-12-29 06:00");
    EXPECT_THROW(FormatDateTime(u"yyyy", std::nan("")), EConvertError);
}

TEST_F(DateTimeTest, PatternsFromTheCLibrary) {
    // Literal letters must come out quoted, or the d in "de" would be read as a day. %Z has no
    // counterpart and is dropped, but the space before it stays.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"%d.%m.%Y", u"dd.MM.yyyy"},
        {u"%m/%d/%y", u"MM/dd/yy"},
        {u"%Y-%m-%d", u"yyyy-MM-dd"},
        {u"%e/%-m/%Y", u"d/M/yyyy"},
        {u"%H:%M:%S", u"HH:mm:ss"},
        {u"%I:%M:%S %p", u"hh:mm:ss AM/PM"},
        {u"%k:%M", u"H:mm"},
        {u"%T", u"HH:mm:ss"},
        {u"%H:%M:%S %Z", u"HH:mm:ss "},
        {u"%Y\u5e74%m\u6708%d\u65e5", u"yyyy\u5e74MM\u6708dd\u65e5"},
        {u"%d de %B de %Y", u"dd\" de \"MMMM\" de \"yyyy"},
    };
    for (auto [format, pattern] : cases) EXPECT_EQ(FormatFromStrftime(format), pattern) << ToUtf8(format);
    // The converted pattern gives the text the C library would.
    EXPECT_EQ(FormatDateTime(FormatFromStrftime(u"%d de %B de %Y"), EncodeDate(2024, 3, 5)),
              u"05 de March de 2024");
}

TEST_F(DateTimeTest, UnixTimes) {
    EXPECT_EQ(UnixToDateTime(0, false), 25569.0);
    // 86400 * 3 / 2 is 129600 seconds, one and a half days after 25569.
    EXPECT_EQ(UnixToDateTime(86400 * 3 / 2, false), 25570.5);
    const char* saved = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer getenv returned.
    const std::string keep = saved ? saved : "";
    setenv("TZ", "EST5", 1); // five hours behind, no daylight saving
    tzset();
    EXPECT_NEAR(UnixToDateTime(0, true), 25569.0 - 5.0 / 24.0, 1e-9);
    // The clock is read twice, so three seconds of difference are allowed.
    EXPECT_NEAR(Now(), UnixToDateTime(std::time(nullptr), true), 3.0 / 86400.0);
    if (saved)
        setenv("TZ", keep.c_str(), 1);
    else
        unsetenv("TZ");
    // The C library keeps the zone it last loaded until tzset runs again.
    tzset();
}

} // namespace
