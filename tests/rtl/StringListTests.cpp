// Lines of text files.
#include "RtlTestSupport.h"

using namespace rtl;
using rtltest::RtlTest;

namespace {

class StringListTest : public RtlTest {};

// A break ends a line and does not open another, so a final one adds no empty line: a lone CR LF
// is one empty line and an empty file has none. Bytes without a mark are read in the ANSI code
// page, where 80 is the euro sign.
TEST_F(StringListTest, LoadSplitsEveryKindOfLineBreakAndHonoursByteOrderMarks) {
    struct Case {
        std::string bytes;
        std::vector<UnicodeString> lines;
    };
    const Case cases[] = {
        {"a\r\nb\nc\rd", {u"a", u"b", u"c", u"d"}},
        {"a\r\n\r\nb\r\n", {u"a", u"", u"b"}},
        {"", {}},
        {"\r\n", {u""}},
        {"caf\xe9 \x80", {u"caf\u00e9 \u20ac"}},
        {"\xEF\xBB\xBF"
         "caf\xC3\xA9\n",
         {u"caf\u00e9"}},
        {EncodeText(u"\u4e2d\r\nx", TTextEncoding::Utf16LE, true), {u"\u4e2d", u"x"}},
        {EncodeText(u"\u4e2d\nx", TTextEncoding::Utf16BE, true), {u"\u4e2d", u"x"}},
    };
    for (const Case& c : cases) {
        kesptest::WriteNativeFile(Native(u"lines.txt"), c.bytes);
        TStringList list;
        // This line must be gone afterwards, since loading replaces the content.
        list.Add(u"old");
        list.LoadFromFile(Path(u"lines.txt"));
        EXPECT_EQ(list.Strings, c.lines) << c.bytes;
        EXPECT_EQ(list.Count(), static_cast<int32_t>(c.lines.size()));
    }
}

// Text keeps the full Unicode, while the file is ANSI, so the character CP1252 lacks is saved as a
// question mark. The empty third line survives the round trip.
TEST_F(StringListTest, SaveEndsEveryLineInAnsi) {
    TStringList list;
    list.Add(u"Stone;Price");
    list.Add(u"Kristall \u00e9;1,5 \u20ac");
    list.Add(u"");
    list.Add(u"\u4e2d");
    EXPECT_EQ(list.Text(), u"Stone;Price\r\nKristall \u00e9;1,5 \u20ac\r\n\r\n\u4e2d\r\n");
    list.SaveToFile(Path(u"out.csv"));
    EXPECT_EQ(kesptest::ReadNativeFile(Native(u"out.csv")),
              "Stone;Price\r\nKristall \xe9;1,5 \x80\r\n\r\n?\r\n");
    TStringList back;
    back.LoadFromFile(Path(u"out.csv"));
    EXPECT_EQ(back.Count(), 4);
    EXPECT_EQ(back.Strings[2], u"");
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(StringListTest, MissingFileRaisesWithItsName) {
    TStringList list;
    try {
        list.LoadFromFile(Path(u"none.txt"));
        FAIL();
    } catch (const EInOutError& e) {
        EXPECT_NE(e.Message().find(u"c:\\kesp\\none.txt"), UnicodeString::npos);
    }
    // Saving does not create a missing folder.
    EXPECT_THROW(list.SaveToFile(Path(u"no folder\\x.txt")), EInOutError);
}

} // namespace
