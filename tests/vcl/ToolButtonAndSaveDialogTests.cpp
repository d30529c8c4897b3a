// Drop-down tool buttons and the file save dialog.
#include "common/ModalHelper.h"
#include "common/TestRoot.h"
#include "vcl/Vcl.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace vcl;

TEST(ToolButtonTest, DropDownArrowOpensTheMenuAndTheButtonStillClicks) {
    // The form owns the components created below, so the one smart pointer is enough to release
    // them all.
    auto form = std::make_unique<TForm>(nullptr);
    auto* bar = new TToolBar(form.get());
    bar->SetParent(form.get());
    auto* menu = new TPopupMenu(form.get());
    auto* shown = new TMenuItem(form.get());
    shown->SetCaption(u"Export");
    auto* hidden = new TMenuItem(form.get());
    hidden->SetCaption(u"Old");
    hidden->SetVisible(false);
    // The hidden item goes in first, so the visible one has index 1 here but index 0 in the Qt
    // menu. A mix-up of the two positions would show.
    menu->Items()->Add(hidden);
    menu->Items()->Add(shown);
    int popups = 0, chosen = 0, clicks = 0;
    menu->OnPopup = [&](TObject*) { ++popups; };
    shown->OnClick = [&](TObject*) { ++chosen; };
    auto* button = new TToolButton(form.get());
    button->SetStyle(tbsDropDown);
    button->SetDropdownMenu(menu);
    button->SetParent(bar);
    button->OnClick = [&](TObject*) { ++clicks; };

    QToolButton* q = button->QtButton();
    EXPECT_EQ(q->popupMode(), QToolButton::MenuButtonPopup);
    ASSERT_NE(q->menu(), nullptr);
    // Emitting the signal stands in for opening the menu on screen. It raises OnPopup, and the
    // actions are looked at only after it.
    emit q->menu()->aboutToShow();
    EXPECT_EQ(popups, 1);
    ASSERT_EQ(q->menu()->actions().size(), 1); // hidden items are left out
    EXPECT_EQ(q->menu()->actions()[0]->text(), "Export");
    emit q->menu()->aboutToHide();
    // The item is triggered after the menu announced that it is hiding. OnClick is put off to the
    // event loop, so the count is still zero until events are processed.
    q->menu()->actions()[0]->trigger();
    EXPECT_EQ(chosen, 0); // only once the menu has gone
    QApplication::processEvents();
    EXPECT_EQ(chosen, 1);
    // Clicking the button's main part raises its own OnClick and leaves the menu's count at 1.
    q->click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(chosen, 1);

    // A plain button has no arrow.
    button->SetStyle(tbsButton);
    // The same QToolButton stays in use after the style change, so the pointer taken earlier is
    // still good.
    EXPECT_EQ(q->menu(), nullptr);
}

TEST(SaveDialogTest, TakesANewNameAndCancels) {
    const std::string folder = kesptest::CaseRoot() + "/out";
    std::filesystem::create_directories(folder);
    TSaveDialog dialog(nullptr);
    dialog.SetFilter(u"Glintor catalog|*.glc");
    dialog.SetInitialDir(u"c:\\kesp\\out");
    bool saving = false;
    kesptest::ModalHelper modal;
    // Queued ahead of the first Execute, which blocks while its dialog is open; the cancelling
    // step belongs to the second Execute.
    modal.Then([&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        // The mode is noted while the dialog is open and checked once Execute has returned.
        saving = d->acceptMode() == QFileDialog::AcceptSave;
        auto* name = d->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText("new.glc");
        // Goes through QDialog because accept is protected in QFileDialog. The typed file need not
        // exist yet when saving.
        static_cast<QDialog*>(d)->accept();
    });
    modal.Then([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_TRUE(saving);
    // The bare name typed above comes back joined to the initial folder, as a drive path. The
    // cancelled Execute below brings no new choice.
    EXPECT_EQ(dialog.FileName(), u"c:\\kesp\\out\\new.glc");
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(modal.Finished());
}
