// Keys in the platform's order: the form's preview first, then the control, then the character.
#include "VclTestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace vcl;
using vcltest::TTestFm;

namespace {

// An edit that turns every 'x' into 'y' in its own key handling, as a control may.
class TYEdit : public TEdit {
public:
    using TEdit::TEdit;
    // Characters are stored as they arrive, before the swap below, so a test can tell what the
    // form let through from what was finally inserted.
    std::u16string Seen;
    void KeyPress(char16_t& key) override {
        Seen += key;
        // The key is a reference, so the swap must come before the inherited call for the base
        // class to work with 'y'.
        if (key == u'x') key = u'y';
        TEdit::KeyPress(key);
    }
};

// A form that is already on screen with the focus in Edit1. Form is declared before the edits
// because their initialisers pass it as owner, and members are built in declaration order.
struct KeyForm {
    TTestFm Form{nullptr};
    TYEdit* Edit1 = new TYEdit(&Form);
    TEdit* Edit2 = new TEdit(&Form);
    KeyForm() {
        Form.SetClientWidth(200);
        Form.SetClientHeight(100);
        Edit1->SetParent(&Form);
        Edit2->SetParent(&Form);
        Edit2->SetTop(40);
        vcltest::ShowAndSettle(&Form);
        // The focus is set only once the form is active. The second Settle lets the focus events
        // arrive before a test sends its first key.
        Edit1->SetFocus();
        vcltest::Settle();
    }
};

} // namespace

TEST(KeyOrderTest, FormPreviewReplacesAndSwallowsBeforeTheControlSeesTheKey) {
    KeyForm k;
    std::u16string formSaw;
    k.Form.SetKeyPreview(true);
    k.Form.OnKeyPress = [&](TObject*, char16_t& key) {
        formSaw += key;
        if (key == u')') key = u'0'; // replaced
        if (key == u'q') key = 0;    // swallowed
    };
    // Each character is a separate key click: ')' reaches the edit as '0', 'q' gets no further
    // than the form, and 'x' is still 'x' when both of them look at it.
    for (char c : std::string("a)qx")) QTest::keyClick(k.Edit1->QtEdit(), c);
    EXPECT_EQ(formSaw, u"a)qx");
    // The control saw the replaced character and never the swallowed one.
    EXPECT_EQ(k.Edit1->Seen, u"a0x");
    // What was inserted is the character as it stood after both: 'x' became 'y' in the control.
    EXPECT_EQ(k.Edit1->Text(), u"a0y");
}

TEST(KeyOrderTest, WithoutKeyPreviewTheFormSeesNothing) {
    KeyForm k;
    int formCalls = 0;
    // SetKeyPreview is not called here, so the handler is installed but must stay unused. The text
    // check below shows that the key itself was still handled.
    k.Form.OnKeyPress = [&](TObject*, char16_t&) { ++formCalls; };
    QTest::keyClick(k.Edit1->QtEdit(), 'b');
    EXPECT_EQ(formCalls, 0);
    EXPECT_EQ(k.Edit1->Text(), u"b");
}

TEST(KeyOrderTest, KeyDownComesBeforeKeyPressAndZeroStopsTheControlsKeyDown) {
    KeyForm k;
    std::vector<std::string> order;
    k.Form.SetKeyPreview(true);
    // The Shift key itself comes down first, as on a real keyboard; it is left out here.
    k.Form.OnKeyDown = [&](TObject*, uint16_t& key, TShiftState shift) {
        // The shift state is compared for equality, so " shift" is added only when Shift is the
        // whole state, with no other modifier or button in it.
        if (key != VK_SHIFT)
            order.push_back("form down " + std::to_string(key) + (shift == ssShift ? " shift" : ""));
    };
    k.Edit1->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
        if (key != VK_SHIFT) order.push_back("edit down " + std::to_string(key));
    };
    k.Form.OnKeyPress = [&](TObject*, char16_t&) { order.push_back("form press"); };
    QTest::keyClick(k.Edit1->QtEdit(), Qt::Key_A, Qt::ShiftModifier);
    // 65 is the virtual key code of the A key, the same with or without Shift. Both key-down
    // handlers finish before the character is offered to the form.
    EXPECT_EQ(order, (std::vector<std::string>{"form down 65 shift", "edit down 65", "form press"}));

    order.clear();
    // Only the form's handler is replaced. The edit's handler from above is still installed and
    // would add "edit down 37" if the Left key got past the form.
    k.Form.OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
        order.push_back("form down");
        key = 0;
    };
    QTest::keyClick(k.Edit1->QtEdit(), Qt::Key_Left);
    EXPECT_EQ(order, (std::vector<std::string>{"form down"}));
}

TEST(KeyOrderTest, TabReachesTheFormAndMovesTheFocusUnlessSwallowed) {
    KeyForm k;
    ASSERT_TRUE(k.Edit1->Focused());
    std::u16string formSaw;
    // The handler captures this by reference, so one handler serves both halves: first it swallows
    // the Tab, then it lets it through.
    bool swallow = true;
    k.Form.SetKeyPreview(true);
    k.Form.OnKeyPress = [&](TObject*, char16_t& key) {
        formSaw += key;
        if (swallow) key = 0;
    };
    QTest::keyClick(k.Edit1->QtEdit(), Qt::Key_Tab);
    vcltest::Settle();
    // Tab arrives as character 9 by the same route as a letter. With the key set to zero the focus
    // stays where it was.
    EXPECT_EQ(formSaw, u"\t");
    EXPECT_TRUE(k.Edit1->Focused());

    swallow = false;
    QTest::keyClick(k.Edit1->QtEdit(), Qt::Key_Tab);
    vcltest::Settle();
    EXPECT_TRUE(k.Edit2->Focused());
    // The form's own record of the active control has to agree with the real focus.
    EXPECT_EQ(k.Form.ActiveControl(), k.Edit2);
}

TEST(KeyOrderTest, FormMovesTheFocusItselfWithSelectNext) {
    KeyForm k;
    k.Form.SetKeyPreview(true);
    k.Form.OnKeyPress = [&](TObject*, char16_t& key) {
        if (key == 9) {
            // Zeroing the key switches off the Tab's own focus move, so SelectNext alone brings
            // the focus to Edit2.
            key = 0;
            k.Form.SelectNext(k.Form.ActiveControl(), true, true);
        }
    };
    QTest::keyClick(k.Edit1->QtEdit(), Qt::Key_Tab);
    vcltest::Settle();
    EXPECT_TRUE(k.Edit2->Focused());
}

TEST(KeyOrderTest, EnterPressesTheFocusedButtonAfterTheFormSawIt) {
    TTestFm form(nullptr);
    auto* button = new TButton(&form);
    button->SetParent(&form);
    std::vector<std::string> order;
    form.SetKeyPreview(true);
    // to_string has no overload for char16_t, so the character is promoted to an integer and Enter
    // is written as "form 13".
    form.OnKeyPress = [&](TObject*, char16_t& key) { order.push_back("form " + std::to_string(key)); };
    button->OnClick = [&](TObject*) { order.push_back("click"); };
    vcltest::ShowAndSettle(&form);
    // The key goes straight to the button's Qt widget. The click must come second, since the form
    // could still have swallowed the Enter.
    QTest::keyClick(button->QtButton(), Qt::Key_Return);
    EXPECT_EQ(order, (std::vector<std::string>{"form 13", "click"}));
}

namespace {

// A form that closes on Esc in its key preview, as the module's tool windows do, with a combo box
// and a tool button whose arrow opens a menu.
struct DropDownForm {
    TTestFm Form{nullptr};
    TComboBox* Combo = new TComboBox(&Form);
    TToolBar* Bar = new TToolBar(&Form);
    TPopupMenu* Menu = new TPopupMenu(&Form);
    TToolButton* Button = new TToolButton(&Form);
    std::u16string FormSaw;
    DropDownForm() {
        Form.SetClientWidth(300);
        Form.SetClientHeight(120);
        Form.SetKeyPreview(true);
        Form.OnKeyPress = [this](TObject*, char16_t& key) {
            FormSaw += key;
            if (key == 27) Form.Close();
        };
        Bar->SetParent(&Form);
        auto* item = new TMenuItem(&Form);
        item->SetCaption(u"Export");
        Menu->Items()->Add(item);
        Button->SetStyle(tbsDropDown);
        Button->SetDropdownMenu(Menu);
        Button->SetParent(Bar);
        Combo->SetParent(&Form);
        Combo->SetTop(60);
        Combo->SetStyle(csDropDownList);
        for (const char16_t* text : {u"mm", u"M", u"inch"}) Combo->Items()->Add(text);
        Combo->SetItemIndex(0);
        vcltest::ShowAndSettle(&Form);
    }
};

} // namespace

// Esc on an open drop-down closes the drop-down only: the form's preview never sees it.
TEST(KeyOrderTest, EscOnAnOpenComboListClosesOnlyTheList) {
    DropDownForm d;
    d.Combo->SetFocus();
    vcltest::Settle();
    QComboBox* combo = d.Combo->QtComboBox();
    combo->showPopup();
    vcltest::Settle();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(combo->view()->isVisible());
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    vcltest::Settle();
    EXPECT_FALSE(combo->view()->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(d.FormSaw, u"");
    EXPECT_TRUE(d.Form.Visible());
    EXPECT_EQ(d.Combo->ItemIndex(), 0);
    // Once the list is closed, Esc takes the form's road again.
    QTest::keyClick(combo, Qt::Key_Escape);
    EXPECT_EQ(d.FormSaw, u"\x1b");
    EXPECT_FALSE(d.Form.Visible());
}

TEST(KeyOrderTest, EscOnAToolButtonsOpenMenuClosesOnlyTheMenu) {
    DropDownForm d;
    QToolButton* q = d.Button->QtButton();
    bool pressed = false;
    QTimer::singleShot(50, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            QTest::keyClick(menu, Qt::Key_Escape);
            pressed = true;
        }
    });
    // The arrow at the button's right edge opens the menu (its own loop, until the menu closes).
    QTest::mouseClick(q, Qt::LeftButton, Qt::NoModifier, QPoint(q->width() - 3, q->height() / 2));
    vcltest::Settle();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(d.FormSaw, u"");
    EXPECT_TRUE(d.Form.Visible());
}
