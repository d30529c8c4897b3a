// UTF-8 and ANSI conversions, short strings and exceptions.
#include "rtl/System.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {

// Every case leaves the default code page behind it.
class AnsiTest : public testing::Test {
protected:
    void TearDown() override { SetAnsiCodePage("CP1252"); }
};

// The last character takes two UTF-16 units but four UTF-8 bytes; encoding the two halves
// separately would give six.
TEST(Utf8, RoundTripOutsideTheBasicPlane) {
    const UnicodeString text = u"a\u00e9\u20ac\U0001F48E";
    const std::string utf8 = ToUtf8(text);
    EXPECT_EQ(utf8, "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x92\x8e");
    EXPECT_EQ(FromUtf8(utf8), text);
}

// The number of marks depends on the fault: the overlong pair gives two, the three bytes of a
// surrogate only one. Literals such as the first are split because a hexadecimal escape would
// otherwise take in the following b or a as a digit.
TEST(Utf8, MalformedInputBecomesReplacementCharacters) {
    struct Case {
        std::string bytes;
        UnicodeString expected;
    };
    const Case cases[] = {
        {"a\xff"
         "b",
         u"a\ufffd"
         "b"},
        {"\xc3", u"\ufffd"}, // cut short at the end
        {"\xc3"
         "a",
         u"\ufffd"
         "a"},                         // lead byte without continuation
        {"\xc0\xaf", u"\ufffd\ufffd"}, // overlong form
        {"\xed\xa0\x80", u"\ufffd"},   // encoded surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(FromUtf8(c.bytes), c.expected) << c.bytes;
}

TEST(Utf8, LoneSurrogateBecomesReplacementCharacter) {
    // Built from single units, since a literal may not name a surrogate by its code.
    const UnicodeString text{u'x', char16_t(0xD800), u'y'};
    EXPECT_EQ(ToUtf8(text), "x\xef\xbf\xbdy");
}

// The euro sign and the curly quotes lie in the range 80 to 9F, where CP1252 differs from ISO
// 8859-1, so these cases tell the two apart.
TEST_F(AnsiTest, DefaultCodePageIsWindowsLatin) {
    EXPECT_EQ(AnsiCodePage(), "CP1252");
    struct Case {
        UnicodeString text;
        std::string bytes;
    };
    const Case cases[] = {
        {u"\u00e9", "\xe9"},
        {u"\u20ac", "\x80"},
        {u"\u00fc", "\xfc"},
        {u"Stra\u00dfe", "Stra\xdf"
                         "e"},
        {u"\u201cq\u201d", "\x93q\x94"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UnicodeToAnsi(c.text), c.bytes);
        EXPECT_EQ(AnsiToUnicode(c.bytes), c.text);
    }
}

TEST_F(AnsiTest, UnmappableCharactersBecomeQuestionMarks) {
    EXPECT_EQ(UnicodeToAnsi(u"a\u4e2db"), "a?b");
    // A character outside the basic plane is one character, so one mark.
    EXPECT_EQ(UnicodeToAnsi(u"a\U0001F48Eb"), "a?b");
    // A byte the code page leaves undefined cannot be decoded.
    EXPECT_EQ(AnsiToUnicode("\x81"), u"\ufffd");
}

TEST_F(AnsiTest, OtherCodePage) {
    SetAnsiCodePage("CP1251");
    EXPECT_EQ(AnsiCodePage(), "CP1251");
    // The accented letter that CP1252 can hold has no byte in CP1251 and turns into a question
    // mark.
    EXPECT_EQ(UnicodeToAnsi(u"\u0416\u00e9"), "\xc6?");
    EXPECT_EQ(AnsiToUnicode("\xc6"), u"\u0416");
}

// A refused name must leave both the reported code page and the conversion itself unchanged, hence
// the check on the euro sign.
TEST_F(AnsiTest, UnknownCodePageIsRefusedAndTheOldOneKept) {
    EXPECT_THROW(SetAnsiCodePage("NO-SUCH-CODE-PAGE"), Exception);
    EXPECT_EQ(AnsiCodePage(), "CP1252");
    EXPECT_EQ(UnicodeToAnsi(u"\u20ac"), "\x80");
}

// The limit counts ANSI bytes, not UTF-8 bytes: 254 letters plus the accented one make exactly
// 255, and the euro sign, byte 256, is dropped.
TEST_F(AnsiTest, ShortStringCutsAt255) {
    const std::string bytes(300, 'x');
    EXPECT_EQ(ShortString(bytes).Length(), 255u);
    EXPECT_EQ(ShortString(std::string(255, 'y')).Bytes(), std::string(255, 'y'));
    const UnicodeString text(254, u'a');
    const ShortString s = ShortString::FromUnicode(text + u"\u00e9\u20ac");
    EXPECT_EQ(s.Length(), 255u);
    EXPECT_EQ(s.ToUnicode(), text + u"\u00e9");
}

TEST_F(AnsiTest, ShortStringKeepsAnsiCharacters) {
    const ShortString s = ShortString::FromUnicode(u"Kristall \u00e9\u20ac\u00fc");
    EXPECT_EQ(s.Bytes(), "Kristall \xe9\x80\xfc");
    EXPECT_EQ(s.ToUnicode(), u"Kristall \u00e9\u20ac\u00fc");
    EXPECT_TRUE(ShortString().IsEmpty());
    // Short strings are ordered by content, so they can be compared with less-than.
    EXPECT_LT(ShortString("a"), ShortString("b"));
}

// Message gives UTF-16 and what() UTF-8, whichever form the exception was built from; narrow text
// is taken as UTF-8, not ANSI. The cast shows that the derived type can be recovered from a base
// reference.
TEST(ExceptionText, MessageIsKeptInBothForms) {
    const Exception fromWide(u"Fehler \u00e9");
    EXPECT_EQ(fromWide.Message(), u"Fehler \u00e9");
    EXPECT_STREQ(fromWide.what(), "Fehler \xc3\xa9");
    const EInOutError fromUtf8("Datei \xc3\xa9");
    EXPECT_EQ(fromUtf8.Message(), u"Datei \u00e9");
    const Exception& base = fromUtf8;
    EXPECT_NE(dynamic_cast<const EInOutError*>(&base), nullptr);
}

} // namespace
