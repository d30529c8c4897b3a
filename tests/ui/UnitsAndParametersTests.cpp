// The display unit switch and control values in INI files share one walk over a window.
#include "UiTestSupport.h"

#include "common/TestRoot.h"
#include "ui/ConvertUnits.h"
#include "ui/ParametersLoader.h"
#include "win/FileUtils.h"
#include "win/Windows.h"

using namespace vcl;
using uitest::TTestFm;

namespace {

// Owner and parent are passed separately: the owner frees the field, while the parent decides
// whether a walk over the window reaches it. The convert flag decides whether a unit switch
// changes the field.
TKespNumericEdit* Field(TComponent* owner, TWinControl* parent, const char16_t* name, bool convert) {
    auto* e = new TKespNumericEdit(owner);
    e->SetName(name);
    e->SetParent(parent);
    e->SetValueType(vtFloat);
    e->SetEnableConvert(convert);
    return e;
}

// The members are initialised in the order of their declaration, so Form has to stay first: it is
// the owner passed to the others. Deleting it in the destructor frees them all.
struct Window {
    TTestFm* Form = new TTestFm(nullptr);
    TPageControl* Pages = new TPageControl(Form);
    TTabSheet* Sheet = new TTabSheet(Form);
    TGroupBox* Group = new TGroupBox(Form);
    TScrollBox* Scroll = new TScrollBox(Form);
    TKespNumericEdit* Nested;
    TKespNumericEdit* InScroll;
    TKespNumericEdit* Count;
    Window() {
        Pages->SetParent(Form);
        Sheet->SetPageControl(Pages);
        // This puts Nested below a page control, a sheet and a group box, so a walk has to descend
        // through three containers to find it.
        Group->SetParent(Sheet);
        Scroll->SetParent(Form);
        Nested = Field(Form, Group, u"Nested", true);
        InScroll = Field(Form, Scroll, u"InScroll", true);
        Count = Field(Form, Form, u"Count", false);
        for (auto* e : {Nested, InScroll, Count}) e->SetValue(25.4);
    }
    ~Window() { delete Form; }
};

} // namespace

using UnitSwitchTest = uitest::UiTest;

TEST_F(UnitSwitchTest, SwitchReachesNestedContainersButNotAScrollBox) {
    Window w;
    // 25.4 mm is 1 inch, shown with four decimals although 2 is passed: the inch adds two places
    // and the metre three, giving 0.02540. Count lies directly on the form but has conversion off,
    // so its text and decimals stay.
    SetFormUnits(w.Form, ctInch, 2);
    EXPECT_EQ(w.Nested->Text(), u"1.0000");
    EXPECT_EQ(w.InScroll->Text(), u"25.40");
    EXPECT_EQ(w.Count->Text(), u"25.40");
    EXPECT_EQ(w.Count->Decimal(), 2);
    SetFormUnits(w.Form, ctM, 2);
    EXPECT_EQ(w.Nested->Text(), u"0.02540");
    SetFormUnits(w.Form, ctMM, 2);
    EXPECT_EQ(w.Nested->Text(), u"25.40");
    // The switches alter only how the value is shown; the stored millimetres come through
    // unchanged.
    EXPECT_DOUBLE_EQ(w.Nested->Value(), 25.4);
    SetFormUnits(w.Form, ctYard, 2);
    EXPECT_EQ(w.Nested->Decimal(), 4);
    EXPECT_EQ(w.Nested->Koef(), 1.0);
}

TEST_F(UnitSwitchTest, AFormOfASubclassOfItsOwnIsNotWalked) {
    // The parent class of this form is TTestFm, not TForm, so the walk does not start and the
    // field keeps its millimetre text even though conversion is on.
    struct TDerivedFm : TTestFm {
        using TTestFm::TTestFm;
    } form(nullptr);
    TKespNumericEdit* e = Field(&form, &form, u"E", true);
    e->SetValue(25.4);
    SetFormUnits(&form, ctInch, 2);
    EXPECT_EQ(e->Text(), u"25.40");
}

using ParametersTest = uitest::UiTest;

TEST_F(ParametersTest, SavesMillimetresAndRestoresIntoTheCurrentUnit) {
    Window w;
    SetFormUnits(w.Form, ctInch, 2);
    // The field shows 1.0000 at this moment, yet 25.4 is written, so a file does not depend on the
    // unit in use when it was saved. The scroll box is not entered here either, which keeps
    // InScroll out of the file.
    LoadSaveParameters(w.Form, u"c:\\kesp\\ini\\Glintor\\Conf.ini", u"Line", true, ParamsSave);
    std::string ini = uitest::ReadKespFile("ini/Glintor/Conf.ini");
    EXPECT_NE(ini.find("Nested=25.4"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("InScroll"), std::string::npos) << ini;
    // A different value is set first, so that the 25.4 found afterwards can only come from the
    // file.
    w.Nested->SetValue(1);
    LoadSaveParameters(w.Form, u"c:\\kesp\\ini\\Glintor\\Conf.ini", u"Line", true, ParamsLoad);
    EXPECT_DOUBLE_EQ(w.Nested->Value(), 25.4);
    EXPECT_EQ(w.Nested->Text(), u"1.0000");
}

TEST_F(ParametersTest, ValuesReadPerControlClass) {
    // The values cover the ways a text can be read: 2 counts as checked and 0 as unchecked, 0x3 is
    // taken as hexadecimal 3, and 9 lies past the four entries of its combo box, which then falls
    // back to index 0.
    uitest::WriteKespFile("ini/Conf.ini", "[S]\nComma=25,4\nPoint=7.5\nC2=2\nC0=0\nCyes=yes\nBox=0x3\nBig=9\n"
                                          "Skipped=1\nHandled=1\nText=hello\n");
    TTestFm form(nullptr);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    TKespNumericEdit* comma = Field(&form, panel, u"Comma", false);
    TKespNumericEdit* point = Field(&form, panel, u"Point", false);
    // A start value of 3 shows that an unreadable number leaves the field alone instead of setting
    // it to 0.
    comma->SetValue(3);
    auto check = [&](const char16_t* name, bool initial) {
        auto* c = new TCheckBox(&form);
        c->SetName(name);
        c->SetParent(panel);
        c->SetChecked(initial);
        return c;
    };
    // C2 and C0 start in the state opposite to the one in the file, so the load has to change
    // both.
    TCheckBox* c2 = check(u"C2", false);
    TCheckBox* c0 = check(u"C0", true);
    TCheckBox* cyes = check(u"Cyes", true);
    auto combo = [&](const char16_t* name, NativeInt tag) {
        auto* c = new TComboBox(&form);
        c->SetName(name);
        c->SetParent(panel);
        c->SetTag(tag);
        for (auto* s : {u"a", u"b", u"c", u"d"}) c->Items()->Add(s);
        c->SetItemIndex(1);
        return c;
    };
    TComboBox* box = combo(u"Box", 0);
    TComboBox* big = combo(u"Big", 0);
    TComboBox* skipped = combo(u"Skipped", -2147483647);
    TComboBox* handled = combo(u"Handled", -2147483646);
    auto* text = new TEdit(&form);
    text->SetName(u"Text");
    text->SetParent(panel);

    // The walk can start at a panel as well as at a form.
    LoadSaveParameters(panel, u"c:\\kesp\\ini\\Conf.ini", u"S", true, ParamsLoad);
    EXPECT_DOUBLE_EQ(comma->Value(), 3); // a comma under a full-stop locale is not a number
    EXPECT_DOUBLE_EQ(point->Value(), 7.5);
    EXPECT_TRUE(c2->Checked());
    EXPECT_FALSE(c0->Checked());
    EXPECT_TRUE(cyes->Checked());
    EXPECT_EQ(box->ItemIndex(), 3);
    EXPECT_EQ(big->ItemIndex(), 0);
    EXPECT_EQ(skipped->ItemIndex(), 1);
    EXPECT_EQ(handled->ItemIndex(), 1);
    EXPECT_EQ(text->Text(), u"hello");

    // The index now differs from the file's 0x3. With the combo argument false, the save must
    // leave that line as it is.
    box->SetItemIndex(2);
    LoadSaveParameters(panel, u"c:\\kesp\\ini\\Conf.ini", u"S", false, ParamsSave);
    std::string ini = uitest::ReadKespFile("ini/Conf.ini");
    EXPECT_NE(ini.find("Box=0x3"), std::string::npos) << "without combos nothing is written for them";
    EXPECT_NE(ini.find("C0=0"), std::string::npos);
}

TEST_F(ParametersTest, RestoringIntoAMissingFolderCreatesTheChainAndChangesNothing) {
    Window w;
    EXPECT_FALSE(win::DirectoryExists(u"c:\\kesp\\ini\\Glintor"));
    LoadSaveParameters(w.Form, u"c:\\kesp\\ini\\Glintor\\Conf.ini", u"Line", true, ParamsLoad);
    EXPECT_TRUE(win::DirectoryExists(u"c:\\kesp\\ini\\Glintor"));
    EXPECT_DOUBLE_EQ(w.Nested->Value(), 25.4);
    // Loading creates the folders but not the INI file itself, and fields without a stored value
    // keep what they had.
    EXPECT_FALSE(uitest::KespFileExists("ini/Glintor/Conf.ini"));
}

TEST_F(ParametersTest, ForceDirectoryChainCreatesEveryLevelAndEndsThere) {
    // The path may end in a backslash or not. The current directory ends up at the deepest level,
    // reported without the trailing backslash.
    ForceDirectoryChain(u"c:\\kesp\\ini\\Glintor\\img\\x\\y\\");
    EXPECT_TRUE(win::DirectoryExists(u"c:\\kesp\\ini\\Glintor\\img\\x\\y"));
    EXPECT_TRUE(rtl::SameText(win::GetCurrentDirectoryW(), u"c:\\kesp\\ini\\Glintor\\img\\x\\y"));
    ForceDirectoryChain(u"c:\\kesp\\temp");
    EXPECT_TRUE(win::DirectoryExists(u"c:\\kesp\\temp"));
}
