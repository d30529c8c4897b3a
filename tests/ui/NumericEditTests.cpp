// The numeric edit control: typing, ranges, replaced texts, the key filter, focus loss, and the
// crash log.
#include "UiTestSupport.h"

#include "ui/KespNumericEdit.h"

#include <QLineEdit>
#include <QtTest/QTest>

#include "common/TestRoot.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <filesystem>

using namespace vcl;
using uitest::TTestFm;

namespace {

class NumericEditTest : public uitest::UiTest {
protected:
    TTestFm* Form = nullptr;
    TKespNumericEdit* Edit = nullptr;
    TEdit* Other = nullptr;
    void SetUp() override {
        UiTest::SetUp();
        Form = new TTestFm(nullptr);
        Edit = new TKespNumericEdit(Form);
        Edit->SetParent(Form);
        Other = new TEdit(Form);
        Other->SetParent(Form);
        Other->SetTop(40);
    }
    void TearDown() override {
        delete Form;
        UiTest::TearDown();
    }
    void Float(double min, double max) {
        Edit->SetValueType(vtFloat);
        Edit->SetMinValue(min);
        Edit->SetMaxValue(max);
    }
    // Replaces the text by typing it, key by key, through the application's key path.
    void Type(const std::string& keys, bool clear = true) {
        if (clear) Edit->QtEdit()->clear();
        for (char c : keys) QTest::keyClick(Edit->QtEdit(), c);
    }
    void ShowFocused() {
        Form->Show();
        uitest::Settle();
        Edit->SetFocus();
        uitest::Settle();
    }
};

} // namespace

TEST_F(NumericEditTest, CreateGivesTheDefaults) {
    EXPECT_EQ(Edit->Text(), u"0");
    EXPECT_EQ(Edit->Width(), 120);
    EXPECT_EQ(Edit->Height(), 20);
    EXPECT_EQ(Edit->Decimal(), 2);
    EXPECT_EQ(Edit->Koef(), 1.0);
    EXPECT_EQ(Edit->ValueType(), vtInteger);
    EXPECT_FALSE(Edit->EnableConvert());
    EXPECT_EQ(Edit->ClassParentName(), u"TEdit");
}

TEST_F(NumericEditTest, SetValueShowsTheLocalesDecimalSeparator) {
    Float(0, 0);
    Edit->SetValue(2);
    EXPECT_EQ(Edit->Text(), u"2.00");
    uitest::SetDecimalSeparator(u',');
    Edit->SetValue(2);
    EXPECT_EQ(Edit->Text(), u"2,00");
    // The comma is now the separator the keys and the parser take.
    Type("3,5");
    EXPECT_DOUBLE_EQ(Edit->Value(), 3.5);
}

TEST_F(NumericEditTest, InchFactorShowsAndReadsInInches) {
    Float(0, 0);
    Edit->SetKoef(1 / 25.4);
    Edit->SetValue(25.4);
    EXPECT_EQ(Edit->Text(), u"1.00");
    Type("2");
    EXPECT_NEAR(Edit->Value(), 50.8, 1e-9);
}

TEST_F(NumericEditTest, TypingAgainstARange) {
    struct Case {
        double Min, Max;
        TKespValueType Type;
        const char* Keys;
        double Value;
        const char16_t* Text;
    } cases[] = {
        {5, 100, vtFloat, "1", 5, u"1"}, // too small in size: stays for more digits
        {5, 100, vtFloat, "12", 12, u"12"},
        {5, 100, vtFloat, "150", 100, u"100.00"}, // past the range: replaced at once
        {0, 1000, vtFloat, "-3", 0, u"-3"},
        {1, 100, vtInteger, "-", 1, u"-"},         // not a number: Value keeps its last value
        {1, 100, vtInteger, "-3", 1, u"1"},        // the sign the range excludes
        {0, 0, vtFloat, "-7.25", -7.25, u"-7.25"}, // no range
    };
    for (const Case& c : cases) {
        Edit->SetValueType(c.Type);
        Edit->SetMinValue(c.Min);
        Edit->SetMaxValue(c.Max);
        Edit->SetValue(c.Min);
        Type(c.Keys);
        EXPECT_DOUBLE_EQ(Edit->Value(), c.Value) << c.Keys;
        EXPECT_EQ(Edit->Text(), c.Text) << c.Keys;
    }
}

TEST_F(NumericEditTest, KeyFilterDropsWhatCannotFormANumber) {
    Float(0, 0);
    Type("1a+e");
    QTest::keyClick(Edit->QtEdit(), Qt::Key_Return);
    EXPECT_EQ(Edit->Text(), u"1");
    Type("-1.5");
    QTest::keyClick(Edit->QtEdit(), '-');
    QTest::keyClick(Edit->QtEdit(), '.');
    EXPECT_EQ(Edit->Text(), u"-1.5");
    // With the whole text selected the separator replaces it.
    Edit->SelectAll();
    QTest::keyClick(Edit->QtEdit(), '.');
    EXPECT_EQ(Edit->Text(), u".");
    // A form's handlers see the dropped key as the null character.
    std::u16string seen;
    Edit->OnKeyPress = [&](TObject*, char16_t& k) { seen += k; };
    QTest::keyClick(Edit->QtEdit(), 'x');
    EXPECT_EQ(seen, std::u16string(1, u'\0'));
}

TEST_F(NumericEditTest, ReadOnlyTakesOnlyControlCharactersButBackspace) {
    Edit->SetReadOnly(true);
    EXPECT_FALSE(Edit->IsValidChar(u'5'));
    EXPECT_FALSE(Edit->IsValidChar(8));
    EXPECT_TRUE(Edit->IsValidChar(3));
}

TEST_F(NumericEditTest, FocusLossSnapsToTheShownPrecisionAndRunsOnChange) {
    Float(0, 1000);
    ShowFocused();
    Type("2.345");
    int changes = 0;
    Edit->OnChange = [&](TObject*) { ++changes; };
    Other->SetFocus();
    uitest::Settle();
    EXPECT_EQ(Edit->Text(), u"2.35");
    EXPECT_DOUBLE_EQ(Edit->Value(), 2.35);
    EXPECT_EQ(changes, 2) << "the rewrite and the snap";

    // Already at the shown precision: the rewrite alone.
    Edit->SetFocus();
    Type("-3");
    changes = 0;
    Other->SetFocus();
    uitest::Settle();
    EXPECT_EQ(Edit->Text(), u"0.00");
    EXPECT_DOUBLE_EQ(Edit->Value(), 0);
    EXPECT_EQ(changes, 1);
}

// Numbers are read with the locale's separator. A number written with the other one, a fraction in
// a whole-number field or an emptied field is no number: the text stays as typed (never another
// number, as "6,5" read as 65), and leaving the field brings back the value it had.
TEST_F(NumericEditTest, TextThatIsNoNumberIsRefusedAndTheFieldKeepsItsValue) {
    struct Case {
        char16_t Separator;
        TKespValueType Type;
        const char* Keys;
        const char16_t* Typed; // the text while typing
        double Value;          // after leaving the field
        const char16_t* Shown;
    } cases[] = {
        {u'.', vtFloat, "6,5", u"6,5", 2, u"2.00"},   {u',', vtFloat, "6.5", u"6.5", 2, u"2,00"},
        {u'.', vtFloat, "6.5", u"6.5", 6.5, u"6.50"}, {u',', vtFloat, "6,5", u"6,5", 6.5, u"6,50"},
        {u'.', vtInteger, "1.5", u"1.5", 2, u"2"},    {u',', vtInteger, "1,5", u"1,5", 2, u"2"},
        {u'.', vtInteger, "15", u"15", 15, u"15"},    {u'.', vtFloat, "", u"", 2, u"2.00"},
        {u'.', vtFloat, ".", u".", 2, u"2.00"},       {u'.', vtFloat, "-", u"-", 2, u"2.00"},
    };
    ShowFocused();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Keys);
        uitest::SetDecimalSeparator(c.Separator);
        Edit->SetValueType(c.Type);
        Edit->SetDecmail(c.Type == vtFloat ? 2 : 0);
        Edit->SetMinValue(0);
        Edit->SetMaxValue(1000);
        Edit->SetValue(2);
        Edit->SetFocus();
        uitest::Settle();
        Type(c.Keys);
        EXPECT_EQ(Edit->Text(), c.Typed);
        Other->SetFocus();
        uitest::Settle();
        EXPECT_DOUBLE_EQ(Edit->Value(), c.Value);
        EXPECT_EQ(Edit->Text(), c.Shown);
    }
    // The second separator of the locale is still dropped, and a fraction typed after a refused
    // text is taken once the text is a number again.
    uitest::SetDecimalSeparator(u'.');
    Edit->SetValueType(vtFloat);
    Edit->SetDecmail(2);
    Edit->SetFocus();
    uitest::Settle();
    Type("1.5.");
    EXPECT_EQ(Edit->Text(), u"1.5");
    EXPECT_DOUBLE_EQ(Edit->Value(), 1.5);
}

TEST_F(NumericEditTest, DecimalSetAtRunTimeShowsAtTheNextRewrite) {
    Float(0, 0);
    Edit->SetValue(1.5);
    Edit->SetDecmail(3);
    EXPECT_EQ(Edit->Text(), u"1.50");
    Edit->SetKoef(1);
    EXPECT_EQ(Edit->Text(), u"1.500");
}

TEST_F(NumericEditTest, ALoneSeparatorLogsOneChangeCrashLine) {
    Float(0, 0);
    Edit->SetValue(4);
    Type(".");
    EXPECT_DOUBLE_EQ(Edit->Value(), 4);
    std::string log = uitest::ReadKespFile("log.txt");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
    // Date, three blanks, time, two blanks, the message naming the method and the class.
    std::string date = rtl::ToUtf8(rtl::DateToStr(rtl::Now()));
    EXPECT_EQ(log.rfind(date + "   ", 0), 0u) << log;
    EXPECT_NE(log.find("  Crash TKespNumericEdit.Change  in  TKespNumericEdit\r\n"), std::string::npos)
        << log;
}

TEST_F(NumericEditTest, ACrashLogThatCannotBeWrittenLeavesTheControlWorking) {
    Float(0, 0);
    Edit->SetValue(4);
    Edit->QtEdit()->clear();
    int changes = 0, escaped = 0;
    Edit->OnChange = [&](TObject*) { ++changes; };
    Application->OnException = [&](TObject*, const std::exception&) { ++escaped; };
    // No kesp root folder at all: the crash of the change cannot be logged.
    std::filesystem::remove_all(kesptest::CaseRoot());
    Type(".", false);
    Application->OnException = nullptr;
    EXPECT_EQ(escaped, 0) << "nothing leaves the control";
    EXPECT_EQ(changes, 1) << "the change is still passed on";
    EXPECT_EQ(Edit->Text(), u".");
    EXPECT_DOUBLE_EQ(Edit->Value(), 4);
    EXPECT_FALSE(uitest::KespFileExists("log.txt"));
}
