// The price list: its text, and the lines that set a price or are skipped.
#include "ExchangeFixtures.h"

#include "common/TestRoot.h"
#include "rtl/SysUtils.h"
#include "tools/design-state/GL2VarsExchange.h"

#include <gtest/gtest.h>

using namespace exchtest;

namespace {

// The tests use a catalog of their own and call PriceListText and ApplyPriceList directly, without
// the messages and the saving of the menu commands.
class PriceList : public testing::Test {
protected:
    void SetUp() override {
        rtl::FormatSettings.DecimalSeparator = u'.';
        WriteFactory();
        Lib.LoadFromFile();
        Lib.SortCatalog();
        AddUserSeries(Lib);
    }
    // The separator is global, so a comma left by one test would change how later ones write and
    // read prices.
    void TearDown() override { rtl::FormatSettings.DecimalSeparator = u'.'; }

    void SetPrice(int32_t id, double price) {
        TOneStone s = Lib.GetStonebyID(id);
        s.Price = price;
        Lib.SetStonebyID(id, s);
    }
    double Price(int32_t id) const { return Lib.GetStonebyID(id).Price; }

    // Hands the lines over directly; Lines is the helper that goes through a file.
    void Apply(const std::vector<rtl::UnicodeString>& lines) {
        rtl::TStringList list;
        list.Strings = lines;
        ApplyPriceList(list, Lib);
    }

    // The list as the import reads it back from the file's text.
    rtl::TStringList Lines(const std::string& text) {
        rtl::TStringList list;
        rtl::TMemoryStream(std::vector<uint8_t>(text.begin(), text.end()))
            .SaveToFile(u"c:\\kesp\\prices.csv");
        list.LoadFromFile(u"c:\\kesp\\prices.csv");
        return list;
    }

    TGlintorLib Lib;
};

} // namespace

TEST_F(PriceList, TextHoldsEveryStoneInListOrder) {
    SetPrice(1, 1.5);
    // As a double this sum is slightly above 0.3, but the list writes 0.3. The tiny price on the
    // next line comes out with an exponent, as 1E-5.
    SetPrice(2, 0.1 + 0.2);
    SetPrice(3, 0.00001);
    SetPrice(4, 1234567.25);
    const std::string main = ";;;;;\r\n"
                             "ID;Series;Color;Size;Price;\r\n"
                             "1;Main;Crystal;SS6;1.5;\r\n"
                             "2;Main;Crystal;SS10;0.3;\r\n"
                             "3;Main;Crystal;SS16;1E-5;\r\n"
                             "4;Main;Siam;SS6;1234567.25;\r\n"
                             "5;Main;Siam;SS10;0;\r\n"
                             "6;Main;Siam;SS16;0;\r\n";
    // Stone 10 stands between 7 and 8: the lines follow the list, not the IDs or the series.
    const std::string user = "7;Pearl;White;P3;0.5;\r\n"
                             "10;Other;Black;O1;9;\r\n"
                             "8;Pearl;White;P5;1.25;\r\n"
                             "9;Pearl;Cream;P3;2;\r\n";
    EXPECT_EQ(PriceListText(Lib), main + user);

    rtl::FormatSettings.DecimalSeparator = u',';
    TOneSeries pearl = Lib.GetSeries(1);
    pearl.Name = rtl::ShortString("Perle \xE9t\xE9");
    Lib.SetSeries(1, pearl);
    Lib.SortCatalog();
    const std::string text = PriceListText(Lib);
    EXPECT_NE(text.find("\r\n1;Main;Crystal;SS6;1,5;\r\n"), std::string::npos);
    // The accented letter stays the single byte E9, so the text is not UTF-8.
    EXPECT_NE(text.find("\r\n8;Perle \xE9t\xE9;White;P5;1,25;\r\n"), std::string::npos);
}

TEST_F(PriceList, LinesThatFitSetThePriceAndTheOthersAreSkipped) {
    // A price is set when the line starts with the ID of a stone and its fifth field reads as a
    // number of zero or more. The names are not compared, further fields are ignored, and 2E1
    // gives 20. A fifth field that is missing, empty, negative or written with the wrong separator
    // leaves the 1.
    const struct {
        rtl::UnicodeString line;
        double price; // of stone 7 afterwards; it starts at 1
    } cases[] = {
        {u";;;;;", 1},
        {u"ID;Series;Color;Size;Price;", 1},
        {u"7;Pearl;White;P3;3.5;", 3.5},
        {u"7;;;;3.5;", 3.5},
        {u"7;Pearl;White;P3;0;", 0},
        {u"7;Pearl;White;P3;", 1},
        {u"7;Pearl;White;P3;abc;", 1},
        {u"7;Pearl;White;P3;-0.5;", 1},
        {u"7;Pearl;White;P3;3,5;", 1},
        {u"7;Pearl;White;P3", 1},
        {u"7;Pearl;White;P3;4.25", 4.25},
        {u"7;Pearl;White;P3;5;more;fields", 5},
        {u"7;Pearl;White;P3;2E1;", 20},
        {u"7", 1},
        {u"x7;Pearl;White;P3;5;", 1},
        {u"0;Pearl;White;P3;5;", 1},
        {u"-7;Pearl;White;P3;5;", 1},
    };
    for (const auto& c : cases) {
        // Reset for each line, so a skipped one shows as 1 and not as the price of the line
        // before.
        SetPrice(7, 1);
        Apply({c.line});
        EXPECT_EQ(Price(7), c.price) << rtl::ToUtf8(c.line);
    }
    // Stones the catalog does not hold are passed over.
    const int32_t stones = Lib.StonesCount();
    // 11 is the first ID after the last stone, and 2147483647 is the largest an int32_t holds.
    Apply({u"99;a;b;c;5;", u"2147483647;a;b;c;5;", u"11;a;b;c;5;"});
    EXPECT_EQ(Lib.StonesCount(), stones);
}

TEST_F(PriceList, ACommaLocaleReadsCommaDecimals) {
    rtl::FormatSettings.DecimalSeparator = u',';
    Apply({u"7;a;b;c;3,5;", u"8;a;b;c;3.5;"});
    EXPECT_EQ(Price(7), 3.5);
    // The point is no separator now, so 3.5 is skipped and stone 8 keeps its first price.
    EXPECT_EQ(Price(8), 1.25);
}

TEST_F(PriceList, AnUnchangedListGivesEveryPriceBack) {
    // As the catalog files give them: whole hundredths.
    SetPrice(2, 29 / 100.0);
    SetPrice(9, 12345679 / 100.0);
    const std::string text = PriceListText(Lib);
    std::vector<double> prices;
    for (int32_t i = 0; i < Lib.StonesCount(); ++i) {
        prices.push_back(Lib.GetStone(i).Price);
        TOneStone s = Lib.GetStone(i);
        // Every price is overwritten, so only the list can bring the old ones back.
        s.Price = 42;
        Lib.SetStone(i, s);
    }
    ApplyPriceList(Lines(text), Lib);
    for (int32_t i = 0; i < Lib.StonesCount(); ++i) EXPECT_EQ(Lib.GetStone(i).Price, prices[i]) << i;
}

// Under a process locale with a decimal comma (Qt sets it from the environment), the list is
// written with the settings' separator and read back to the same prices.
TEST_F(PriceList, TheListGoesAndComesBackWhateverTheProcessLocale) {
    kesptest::ProcessLocale commaLocale(kesptest::CommaLocale());
    // Without the comma locale in force the test could pass and prove nothing.
    ASSERT_TRUE(commaLocale.Taken()) << "the tests' comma locale is missing";
    for (char16_t separator : {u'.', u','}) {
        rtl::FormatSettings.DecimalSeparator = separator;
        SetPrice(7, 1.5);
        SetPrice(8, 0.25);
        const std::string text = PriceListText(Lib);
        const std::string sep(1, static_cast<char>(separator));
        EXPECT_NE(text.find("\r\n7;Pearl;White;P3;1" + sep + "5;\r\n"), std::string::npos) << text;
        SetPrice(7, 9);
        SetPrice(8, 9);
        ApplyPriceList(Lines(text), Lib);
        EXPECT_EQ(Price(7), 1.5) << sep;
        EXPECT_EQ(Price(8), 0.25) << sep;
    }
}

TEST_F(PriceList, ASemicolonInANameShiftsTheFieldsOfItsLine) {
    // Names are written without quotes, so the semicolon adds a field and moves the price from
    // fifth to sixth place.
    TOneSeries pearl = Lib.GetSeries(1);
    pearl.Name = rtl::ShortString("Pe;arl");
    Lib.SetSeries(1, pearl);
    TOneSize p3 = Lib.GetSize(3);
    ASSERT_EQ(p3.ID, 4);
    // Named like a number, so that the field moved into fifth place reads as a price; the P5 in
    // stone 8's line does not.
    p3.Name = rtl::ShortString("5");
    Lib.SetSize(3, p3);
    Lib.SortCatalog();
    const std::string text = PriceListText(Lib);
    for (int32_t id : {7, 8, 10}) SetPrice(id, 0);

    ApplyPriceList(Lines(text), Lib);
    EXPECT_EQ(Price(7), 5);  // "7;Pe;arl;White;5;0.5;": the size name is read as the price
    EXPECT_EQ(Price(8), 0);  // "8;Pe;arl;White;P5;1.25;": skipped
    EXPECT_EQ(Price(10), 9); // another series' line is read as written
}
