// Numbers to text and back under the decimal separator of the format settings; integers,
// hexadecimal, rounding and truncation.
#include "RtlTestSupport.h"

#include "common/TestRoot.h"

#include <clocale>
#include <cmath>
#include <limits>

using namespace rtl;
using rtltest::RtlTest;

namespace {

// Some tests switch the global FormatSettings to a comma while others rely on the full stop
// without setting it, so each test has to start from the full stop.
class NumberTest : public RtlTest {};

// Default settings with another separator. Passing them to a call leaves the global FormatSettings
// alone.
TFormatSettings WithSeparator(char16_t separator) {
    TFormatSettings settings;
    settings.DecimalSeparator = separator;
    return settings;
}

// Cases are written with a full stop; the comma runs replace it.
UnicodeString WithComma(std::u16string_view text) {
    // Works on a copy and replaces each full stop, which is enough because the valid case texts
    // use it for nothing but the decimal separator.
    UnicodeString out(text);
    for (char16_t& c : out)
        if (c == u'.') c = u',';
    return out;
}

struct FloatCase {
    double value;
    const char16_t* text;
};

// At most 15 significant digits with trailing zeros dropped: 0.1 + 0.2 is 0.30000000000000004 as a
// double and still gives 0.3. Plain notation runs from 0.0001 up to below 1e15; outside that the
// exponent form is used, without a plus sign or padding zeros. Negative zero loses its sign.
const FloatCase GeneralCases[] = {
    {0.0, u"0"},
    {-0.0, u"0"},
    {1.0, u"1"},
    {-1.5, u"-1.5"},
    {100.0, u"100"},
    {25.4, u"25.4"},
    {0.1 + 0.2, u"0.3"},
    {12345.678, u"12345.678"},
    {1.0 / 3.0, u"0.333333333333333"},
    {2.0 / 3.0, u"0.666666666666667"},
    {0.3527777777777778, u"0.352777777777778"},
    {0.0001, u"0.0001"},
    {-0.0001, u"-0.0001"},
    {0.00009999, u"9.999E-5"},
    {0.00001, u"1E-5"},
    {-2.5e-7, u"-2.5E-7"},
    {1.23456789e-300, u"1.23456789E-300"},
    {999999999999999.0, u"999999999999999"},
    {100000000000000.0, u"100000000000000"},
    {1e15, u"1E15"},
    {1.5e15, u"1.5E15"},
    {-1.5e15, u"-1.5E15"},
    {999999999999999.9, u"1E15"}, // 15 digits round it up to the bound
    {123456789012345678.0, u"1.23456789012346E17"},
    {1234567.8901234567, u"1234567.89012346"},
};

TEST_F(NumberTest, FloatToStrGeneralFormWithFullStop) {
    const TFormatSettings dot = WithSeparator(u'.');
    for (const FloatCase& c : GeneralCases) EXPECT_EQ(FloatToStr(c.value, dot), c.text) << c.value;
}

TEST_F(NumberTest, FloatToStrGeneralFormWithComma) {
    // Without a settings argument FloatToStr reads the global at the time of the call, so this
    // covers the default path while the test above covers the explicit one.
    FormatSettings.DecimalSeparator = u',';
    for (const FloatCase& c : GeneralCases) EXPECT_EQ(FloatToStr(c.value), WithComma(c.text)) << c.value;
}

// These texts contain no separator, and only negative infinity carries a sign.
TEST_F(NumberTest, FloatToStrOfValuesThatAreNotNumbers) {
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::quiet_NaN()), u"NAN");
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::infinity()), u"INF");
    EXPECT_EQ(FloatToStr(-std::numeric_limits<double>::infinity()), u"-INF");
}

// The digits are places after the separator. The cases also go below 0 and beyond the 15 digits a
// value is rounded to.
struct FixedCase {
    double value;
    int digits;
    const char16_t* text;
};

// A negative number of places acts like 0, so 1234.5678 with -1 gives 1235. A carry may lengthen
// the whole part, as 99.996 to 100.00, and a result that rounds to zero drops its minus sign. With
// 17 places a third shows fifteen threes and then two zeros.
const FixedCase FixedCases[] = {
    {2.0, 2, u"2.00"},
    {0.0254, 5, u"0.02540"},
    {0.0, 3, u"0.000"},
    {0.0, 0, u"0"},
    {-0.001, 2, u"0.00"},
    {-1.25, 1, u"-1.2"}, // exactly halfway: to the even digit
    {99.996, 2, u"100.00"},
    {25.4 / 25.4, 2, u"1.00"},
    {3.7, 0, u"4"},
    {1234.5678, -1, u"1235"},
    // 15 significant digits at most; places past them are zeros.
    {123456789012.345, 5, u"123456789012.34500"},
    {1.0 / 3.0, 17, u"0.33333333333333300"},
    {0.1, 20, u"0.10000000000000000000"},
    {1e20, 2, u"100000000000000000000.00"},
    {-2.0 / 3.0, 16, u"-0.6666666666666670"},
};

TEST_F(NumberTest, FloatToStrFixedWithFullStop) {
    for (const FixedCase& c : FixedCases)
        EXPECT_EQ(FloatToStrFixed(c.value, c.digits), c.text) << c.value << " " << c.digits;
}

TEST_F(NumberTest, FloatToStrFixedWithComma) {
    // The comma is passed in here and the full stop above comes from the global, the reverse of
    // the two general form tests, so both ways of supplying settings are covered for both
    // functions between them.
    const TFormatSettings comma = WithSeparator(u',');
    for (const FixedCase& c : FixedCases)
        EXPECT_EQ(FloatToStrFixed(c.value, c.digits, comma), WithComma(c.text)) << c.value;
}

// Qt sets the C library's process locale from the environment; a locale with a decimal comma must
// change nothing in the texts, which follow the settings alone.
TEST_F(NumberTest, TextsFollowTheSettingsWhateverTheProcessLocale) {
    // Holds the process in a comma locale for the length of the test.
    kesptest::ProcessLocale comma(kesptest::CommaLocale());
    ASSERT_TRUE(comma.Taken()) << "the tests' comma locale is missing";
    // Proves that the C library really uses the comma now. Without this the comparisons below
    // could pass without having tested anything.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    const TFormatSettings dot = WithSeparator(u'.'), commaSettings = WithSeparator(u',');
    for (const FloatCase& c : GeneralCases) {
        EXPECT_EQ(FloatToStr(c.value, dot), c.text) << c.value;
        EXPECT_EQ(FloatToStr(c.value, commaSettings), WithComma(c.text)) << c.value;
    }
    for (const FixedCase& c : FixedCases) {
        EXPECT_EQ(FloatToStrFixed(c.value, c.digits, dot), c.text) << c.value << " " << c.digits;
        EXPECT_EQ(FloatToStrFixed(c.value, c.digits, commaSettings), WithComma(c.text)) << c.value;
    }
    double v = 0;
    EXPECT_TRUE(TryStrToFloat(u"1.5", v, dot));
    EXPECT_EQ(v, 1.5);
    EXPECT_FALSE(TryStrToFloat(u"1,5", v, dot));
    EXPECT_TRUE(TryStrToFloat(u"1,5", v, commaSettings));
    EXPECT_EQ(v, 1.5);
}

struct ParseCase {
    const char16_t* text;
    double value;
};

// Blanks, tabs and line ends around the number are accepted, and the digits on one side of the
// separator may be missing. A value too small for a double, such as 1E-400, reads as 0, whereas
// 1e400 is among the refused texts.
const ParseCase ParseCases[] = {
    {u"1.5", 1.5},       {u" 2.5 ", 2.5},       {u"-3", -3.0},     {u"+4.25", 4.25}, {u"1E-5", 1e-5},
    {u"1.5e15", 1.5e15}, {u"-2.5E-7", -2.5e-7}, {u".5", 0.5},      {u"5.", 5.0},     {u"0", 0.0},
    {u"25.4", 25.4},     {u"1e+3", 1000.0},     {u"\t7\r\n", 7.0}, {u"1E-400", 0.0},
};

// Refused are group separators, blanks inside the number, hexadecimal, a missing exponent,
// trailing letters and the names of infinity and NaN, so the INF and NAN that FloatToStr writes do
// not read back.
const char16_t* const NotFloats[] = {
    u"",    u" ",    u"-",    u".",   u"1,000.5", u"1.000.000", u"abc",   u"1e", u"1e+",
    u"--1", u"0x10", u"1.5x", u"inf", u"nan",     u"1e400",     u"1 000", u"E5",
};

TEST_F(NumberTest, StrToFloatWithFullStop) {
    for (const ParseCase& c : ParseCases) EXPECT_EQ(StrToFloat(c.text), c.value) << ToUtf8(c.text);
    for (const char16_t* text : NotFloats) {
        // A start value that must survive: a failed TryStrToFloat leaves the caller's variable as
        // it was.
        double value = 42;
        EXPECT_FALSE(TryStrToFloat(text, value)) << ToUtf8(text);
        EXPECT_EQ(value, 42);
        EXPECT_THROW(StrToFloat(text), EConvertError) << ToUtf8(text);
    }
    // The other separator is not taken.
    EXPECT_THROW(StrToFloat(u"25,4"), EConvertError);
}

TEST_F(NumberTest, StrToFloatWithComma) {
    FormatSettings.DecimalSeparator = u',';
    for (const ParseCase& c : ParseCases)
        EXPECT_EQ(StrToFloat(WithComma(c.text)), c.value) << ToUtf8(WithComma(c.text));
    // Under the comma a full stop is refused outright, both as a decimal separator and, in the
    // next line, as a group separator.
    EXPECT_THROW(StrToFloat(u"25.4"), EConvertError);
    EXPECT_THROW(StrToFloat(u"1.000,5"), EConvertError);
}

TEST_F(NumberTest, StrToFloatNamesTheText) {
    try {
        StrToFloat(u"abc");
        // Reached only if nothing was thrown; without it a call that accepted the text would pass
        // unnoticed.
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), u"'abc' is not a valid floating point value");
    }
}

TEST_F(NumberTest, GeneralFormReadsBackToFifteenDigits) {
    const double values[] = {25.4, 1.0 / 3.0, -2.5e-7, 1.5e15, 0.0001, 6.02214076e23, 0.3527777777777778};
    for (char16_t separator : {u'.', u','}) {
        const TFormatSettings settings = WithSeparator(separator);
        for (double v : values) {
            const double back = StrToFloat(FloatToStr(v, settings), settings);
            // Fifteen digits do not pin down a double, so equality cannot be asked for. Rounding
            // to them costs at most 5e-15 of the value, which the 1e-14 allows for: a third comes
            // back as 0.333333333333333, about 1e-15 off in proportion.
            EXPECT_NEAR(back, v, std::fabs(v) * 1e-14) << v;
        }
    }
}

struct IntCase {
    const char16_t* text;
    int32_t value;
};

TEST_F(NumberTest, StrToIntDecimalAndHexadecimal) {
    // Decimal texts must fit the signed range, while hexadecimal ones may fill 32 bits and are
    // then taken as a bit pattern. A sign stands before the prefix, so -$10 is -16.
    const IntCase cases[] = {
        {u"0", 0},
        {u"42", 42},
        {u"-42", -42},
        {u"+7", 7},
        {u" 7", 7},
        {u"007", 7},
        {u"2147483647", 2147483647},
        {u"-2147483648", INT32_MIN},
        {u"$FF", 255},
        {u"$ff", 255},
        {u"0x1f", 31},
        {u"0X1F", 31},
        {u"0x3", 3},
        {u"-$10", -16},
        {u"$7FFFFFFF", 2147483647},
        {u"$FFFFFFFF", -1}, // the bits of 32 bits, as the platform reads them
        {u"0x80000000", INT32_MIN},
    };
    for (const IntCase& c : cases) {
        EXPECT_EQ(StrToInt(c.text), c.value) << ToUtf8(c.text);
        // 99 is not among the expected values, so falling back to the default by mistake would
        // show.
        EXPECT_EQ(StrToIntDef(c.text, 99), c.value) << ToUtf8(c.text);
    }
}

TEST_F(NumberTest, StrToIntRefusesWhatIsNoInt32) {
    // A blank is allowed in front but not behind, and a sign after the prefix is refused.
    // $100000000 needs 33 bits. The last text is a digit from another script: only ASCII digits
    // count.
    const char16_t* const texts[] = {
        u"",   u" ", u"-",  u"2147483648", u"-2147483649", u"99999999999", u"$100000000", u"1.5", u"12a",
        u"0x", u"$", u"x1", u"1 ",         u"0x-1",        u"1e3",         u"--1",        u"٣",
    };
    for (const char16_t* text : texts) {
        int32_t value = 5;
        EXPECT_FALSE(TryStrToInt(text, value)) << ToUtf8(text);
        EXPECT_EQ(value, 5);
        EXPECT_EQ(StrToIntDef(text, -9), -9);
        EXPECT_THROW(StrToInt(text), EConvertError) << ToUtf8(text);
    }
    try {
        StrToInt(u"12a");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), u"'12a' is not a valid integer value");
    }
}

// The same rules at twice the width. 0x100000000 is 2^32 and fits here although StrToInt refuses
// it; one past the largest decimal value, or a 65th bit, throws.
TEST_F(NumberTest, StrToInt64Range) {
    EXPECT_EQ(StrToInt64(u"9223372036854775807"), INT64_MAX);
    EXPECT_EQ(StrToInt64(u"-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(StrToInt64(u"$FFFFFFFFFFFFFFFF"), -1);
    EXPECT_EQ(StrToInt64(u"0x100000000"), 4294967296LL);
    EXPECT_THROW(StrToInt64(u"9223372036854775808"), EConvertError);
    EXPECT_THROW(StrToInt64(u"$10000000000000000"), EConvertError);
}

TEST_F(NumberTest, IntToStrAndIntToHex) {
    EXPECT_EQ(IntToStr(0), u"0");
    EXPECT_EQ(IntToStr(-123), u"-123");
    // The smallest value has no positive counterpart in 64 bits, so a conversion that first
    // negates its argument would go wrong on it.
    EXPECT_EQ(IntToStr(INT64_MIN), u"-9223372036854775808");
    // The second argument is a minimum width: shorter results are padded with zeros and longer
    // ones are kept whole, as ABCDEF with 2 shows.
    EXPECT_EQ(IntToHex(255, 4), u"00FF");
    EXPECT_EQ(IntToHex(0, 1), u"0");
    EXPECT_EQ(IntToHex(0, 0), u"0");
    EXPECT_EQ(IntToHex(0xABCDEF, 2), u"ABCDEF");
    EXPECT_EQ(IntToHex(0x2A, 2), u"2A");
    // The argument's type decides how many digits a negative number has: 8 for 32 bits here and 16
    // for the 64 bit -1 below. The casts select the type and must stay.
    EXPECT_EQ(IntToHex(int32_t(-1), 4), u"FFFFFFFF");
    EXPECT_EQ(IntToHex(uint32_t(0x80000000u), 2), u"80000000");
    EXPECT_EQ(IntToHex(int64_t(-1), 4), u"FFFFFFFFFFFFFFFF");
    EXPECT_EQ(IntToHex(uint64_t(0x1234), 8), u"00001234");
}

// A tie goes to the even neighbour, so 1.5 and 2.5 both give 2. Off the tie the nearer number
// wins, as 2.5001 giving 3.
TEST_F(NumberTest, RoundHalvesToEven) {
    const std::pair<double, int64_t> cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {2.4999, 2},
        {2.5001, 3},
        {-2.6, -3},
        {1e18, 1000000000000000000LL},
    };
    for (auto [value, expected] : cases) EXPECT_EQ(Round(value), expected) << value;
}

// Values that neither Trunc nor Round can return as 64 bits. The upper bound is 2^63, which is
// itself out of range, while -2^63 still fits.
const double OutOfInt64[] = {
    9223372036854775807.0, // is 2^63 as a double
    1e19,
    -1e19,
    1e300,
    -1e300,
    std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(),
    std::numeric_limits<double>::quiet_NaN(),
};

TEST_F(NumberTest, TruncTowardZeroAndOutOfRange) {
    EXPECT_EQ(Trunc(2.9), 2);
    EXPECT_EQ(Trunc(-2.9), -2);
    EXPECT_EQ(Trunc(9.2e18), 9200000000000000000LL);
    EXPECT_EQ(Trunc(-9223372036854775808.0), INT64_MIN);
    // 0.29 has no exact double, and the product comes out just under 29, so cutting it off gives
    // 28. Round would give 29.
    EXPECT_EQ(Trunc(0.29 * 100), 28); // a price of 0.29 in hundredths
    for (double v : OutOfInt64) {
        EXPECT_THROW(Trunc(v), ERangeError) << v;
        EXPECT_THROW(Round(v), ERangeError) << v;
    }
}

// The range applies to the truncated result: 2147483647.9 loses its fraction and fits, whereas
// 2147483648.0 is one too many.
TEST_F(NumberTest, Trunc32Range) {
    EXPECT_EQ(Trunc32(2147483647.9), 2147483647);
    EXPECT_EQ(Trunc32(-2147483648.9), INT32_MIN);
    EXPECT_EQ(Trunc32(-0.7), 0);
    const double outside[] = {2147483648.0, -2147483649.0, 1e10, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()};
    for (double v : outside) EXPECT_THROW(Trunc32(v), ERangeError) << v;
}

TEST_F(NumberTest, LocaleOfTheEnvironment) {
    const char* saved = std::getenv("LC_ALL");
    // The text is copied because the pointer from getenv may become invalid with the setenv calls
    // below.
    const std::string keep = saved ? saved : "";
    setenv("LC_ALL", "C", 1);
    // Set to the opposite of what is expected, so the full stop can come only from
    // GetLocaleFormatSettings having written it.
    FormatSettings.DecimalSeparator = u',';
    GetLocaleFormatSettings();
    EXPECT_EQ(FormatSettings.DecimalSeparator, u'.');
    EXPECT_EQ(FormatSettings.ShortDateFormat, u"MM/dd/yy");
    EXPECT_EQ(FormatSettings.LongTimeFormat, u"HH:mm:ss");
    // A locale with a decimal comma gives the comma.
    setenv("LC_ALL", kesptest::CommaLocale().c_str(), 1);
    GetLocaleFormatSettings();
    EXPECT_EQ(FormatSettings.DecimalSeparator, u',');
    // A locale that is not installed falls back to the C conventions.
    setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
    FormatSettings.DecimalSeparator = u',';
    GetLocaleFormatSettings();
    EXPECT_EQ(FormatSettings.DecimalSeparator, u'.');
    // A variable that was unset is removed again and not left empty, so later tests in this
    // process see the environment as it was.
    if (saved)
        setenv("LC_ALL", keep.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

// Case changes and comparisons touch ASCII letters alone, so an accented letter keeps its case and
// differs from its capital.
TEST_F(NumberTest, TextHelpers) {
    EXPECT_EQ(UpperCase(u"abc\u00e9Z"), u"ABC\u00e9Z");
    EXPECT_EQ(LowerCase(u"ABC\u00c9z"), u"abc\u00c9z");
    EXPECT_TRUE(SameText(u"ProgressCaptions32", u"progresscaptions32"));
    EXPECT_FALSE(SameText(u"\u00e9", u"\u00c9"));
    EXPECT_FALSE(SameText(u"ab", u"abc"));
    EXPECT_EQ(Trim(u"\t a b \r\n"), u"a b");
    EXPECT_EQ(Trim(u"  "), u"");
    EXPECT_EQ(StringReplaceAll(u"a.b.c", u".", u","), u"a,b,c");
    // Matches are taken from the left and do not overlap: the first two letters become b and the
    // third stays. An empty search text, in the next line, returns the input unchanged.
    EXPECT_EQ(StringReplaceAll(u"aaa", u"aa", u"b"), u"ba");
    EXPECT_EQ(StringReplaceAll(u"abc", u"", u"x"), u"abc");
}

} // namespace
