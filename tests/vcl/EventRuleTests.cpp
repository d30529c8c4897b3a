// Events fire when the platform fires them, and what a handler throws is reported.
#include "VclTestSupport.h"

#include "common/ModalHelper.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace vcl;
using vcltest::TTestFm;

TEST(EventRuleTest, TextChangeFiresOnlyOnARealChange) {
    TTestFm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    std::vector<std::u16string> seen;
    edit->OnChange = [&](TObject*) { seen.push_back(edit->Text()); };
    // Four steps give three events: the second 12 equals the text already there and fires nothing,
    // while clearing and typing both do. The handler records Text(), so the new text must be in
    // place before OnChange runs.
    edit->SetText(u"12");
    edit->SetText(u"12");
    edit->SetText(u"");
    QTest::keyClick(edit->QtEdit(), '7');
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"12", u"", u"7"}));
}

TEST(EventRuleTest, ComboItemIndexFiresNothingAndTheUsersPickDoes) {
    TTestFm form(nullptr);
    auto* combo = new TComboBox(&form);
    combo->SetParent(&form);
    int changes = 0;
    combo->OnChange = [&](TObject*) { ++changes; };
    combo->Items()->Add(u"Inside");
    combo->Items()->Add(u"Outside");
    // Filling a box selects nothing, as on the platform.
    EXPECT_EQ(combo->ItemIndex(), -1);
    combo->SetItemIndex(1);
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->Text(), u"Outside");
    // Replacing the text of the selected entry must neither move the selection nor fire OnChange.
    combo->Items()->SetStrings(1, u"Dehors");
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(changes, 0);
    // Qt sends activated only for a choice made by the user, so emitting it stands in for a pick
    // with the mouse.
    emit combo->QtComboBox()->activated(0);
    EXPECT_EQ(changes, 1);
}

TEST(EventRuleTest, CheckedFiresOnClickOnlyWhenTheStateChanges) {
    TTestFm form(nullptr);
    auto* box = new TCheckBox(&form);
    box->SetParent(&form);
    std::vector<bool> clicks;
    // The box starts unchecked, so setting true, true, false changes the state twice. Recording
    // Checked() inside the handler shows that the new state is set before OnClick runs.
    box->OnClick = [&](TObject*) { clicks.push_back(box->Checked()); };
    box->SetChecked(true);
    box->SetChecked(true);
    box->SetChecked(false);
    EXPECT_EQ(clicks, (std::vector<bool>{true, false}));
}

TEST(EventRuleTest, CheckingARadioButtonUnchecksItsSiblingsAndClicks) {
    TTestFm form(nullptr);
    auto* a = new TRadioButton(&form);
    auto* b = new TRadioButton(&form);
    // The shared parent is what makes the two buttons a group.
    a->SetParent(&form);
    b->SetParent(&form);
    int clicksB = 0;
    b->OnClick = [&](TObject*) { ++clicksB; };
    a->SetChecked(true);
    b->SetChecked(true);
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(b->Checked());
    EXPECT_EQ(clicksB, 1);
}

TEST(EventRuleTest, ButtonSetsTheFormsModalResultBeforeItsOnClick) {
    TTestFm form(nullptr);
    auto* button = new TButton(&form);
    button->SetParent(&form);
    button->SetModalResult(mrOk);
    // The start value differs from mrOk, so the check fails if the handler does not run or runs
    // before the result is set.
    TModalResult seen = -1;
    button->OnClick = [&](TObject*) { seen = form.ModalResult(); };
    button->QtButton()->click();
    EXPECT_EQ(seen, mrOk);
}

TEST(EventRuleTest, AnExceptionInAHandlerIsReportedInAMessageBox) {
    TTestFm form(nullptr);
    auto* button = new TButton(&form);
    button->SetParent(&form);
    button->OnClick = [](TObject*) { throw rtl::Exception(u"Unable to write to c:\\kesp\\x.cat"); };
    QString shown;
    kesptest::ModalHelper modal;
    // The step has to be queued before the click, because the message box is modal and click()
    // does not return until the box is closed. The text is read first, while the box is still
    // open.
    modal.Then([&](QWidget* w) {
        shown = kesptest::DialogText(w);
        kesptest::PressButton(w, "OK");
    });
    button->QtButton()->click();
    EXPECT_TRUE(modal.Finished());
    EXPECT_TRUE(shown.contains("Unable to write to c:\\kesp\\x.cat")) << shown.toStdString();
}

TEST(EventRuleTest, ApplicationOnExceptionTakesTheReportInstead) {
    TTestFm form(nullptr);
    auto* box = new TCheckBox(&form);
    box->SetParent(&form);
    // A standard exception that is not an rtl::Exception takes the same route to the report.
    box->OnClick = [](TObject*) { throw std::runtime_error("broken"); };
    std::string reported;
    Application->OnException = [&](TObject*, const std::exception& e) { reported = e.what(); };
    box->SetChecked(true);
    // Application outlives the test, while the handler refers to a local string, so it must be
    // removed before the test returns.
    Application->OnException = nullptr;
    EXPECT_EQ(reported, "broken");
    // The handler's failure does not undo the change of state that triggered it.
    EXPECT_TRUE(box->Checked());
}
