// The message, question and input dialogs and the about box, through their modal loops.
#include "UiTestSupport.h"

#include "common/ModalHelper.h"
#include "common/TestRoot.h"
#include "ui/KespConfig.h"
#include "ui/KespDialogs.h"
#include "vcl/WinApi.h"

#include <QLineEdit>

#include <filesystem>

using namespace vcl;
using kesptest::AsForm;
using kesptest::PressButton;
using kesptest::PressKey;

namespace {

// Gives the first control of the type in the form's own order, or null if there is none. The
// callers use the result unchecked, so they ask only for controls that the dialog under test has.
template <class T> T* Find(TForm* form) {
    for (int i = 0; i < form->ControlCount(); ++i)
        if (auto* c = dynamic_cast<T*>(form->Controls(i))) return c;
    return nullptr;
}

struct Layout {
    int32_t LabelLeft = 0, LabelWidth = 0, LabelHeight = 0, ButtonTop = 0, ClientHeight = 0, Lines = 0;
    bool ToolWindow = false, OnTop = false, KeyPreview = false;
    std::u16string Caption;
};

Layout Measure(QWidget* w) {
    Layout l;
    TForm* f = AsForm(w);
    TLabel* label = Find<TLabel>(f);
    TButton* button = Find<TButton>(f);
    l.LabelLeft = label->Left();
    l.LabelWidth = label->Width();
    l.LabelHeight = label->Height();
    l.Lines = static_cast<int32_t>(label->Lines().size());
    l.ButtonTop = button->Top();
    l.ClientHeight = f->ClientHeight();
    l.ToolWindow = GetWindowLongPtrW(f->Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW;
    l.OnTop = f->windowFlags() & Qt::WindowStaysOnTopHint;
    l.KeyPreview = f->KeyPreview();
    l.Caption = f->Caption();
    return l;
}

} // namespace

using DialogTest = uitest::UiTest;

TEST_F(DialogTest, MessageLayoutCentresAShortTextAndGrowsWithLines) {
    Layout shortText, twoLines, longText;
    kesptest::ModalHelper modal;
    auto measureAndOk = [](Layout& into) {
        return [&into](QWidget* w) {
            into = Measure(w);
            PressButton(w, "OK");
        };
    };
    modal.Then(measureAndOk(shortText)).Then(measureAndOk(twoLines)).Then(measureAndOk(longText));
    EXPECT_TRUE(DialogMessage(u"Select stone!"));
    DialogMessage(u"Select stone!\rSelect objects!");
    DialogMessage(
        u"Groups can not be processed! Ungroup shapes first (CTRL+U). Then choose a single curve or "
        u"bitmap.");
    ASSERT_TRUE(modal.Finished());
    EXPECT_LT(shortText.LabelWidth, 260);
    EXPECT_EQ(shortText.LabelLeft, 150 - shortText.LabelWidth / 2);
    EXPECT_EQ(shortText.ButtonTop, shortText.LabelHeight + 30);
    EXPECT_EQ(shortText.ClientHeight, shortText.ButtonTop + 31);
    EXPECT_EQ(shortText.Caption, u"Kesp");
    EXPECT_TRUE(shortText.ToolWindow);
    EXPECT_TRUE(shortText.OnTop);
    EXPECT_TRUE(shortText.KeyPreview);
    EXPECT_EQ(twoLines.LabelHeight, 2 * shortText.LabelHeight);
    EXPECT_EQ(twoLines.ButtonTop, shortText.ButtonTop + shortText.LabelHeight);
    // The long text wraps at 260 pixels into lines narrower than that, and is centred as a whole;
    // every extra line adds one line height to the label, the button's top and the dialog.
    const int32_t lineHeight = shortText.LabelHeight;
    EXPECT_EQ(shortText.Lines, 1);
    ASSERT_GE(longText.Lines, 3);
    EXPECT_LT(longText.LabelWidth, 260);
    EXPECT_GT(longText.LabelWidth, 130) << "wrapped lines fill more than half the width";
    EXPECT_EQ(longText.LabelLeft, 150 - longText.LabelWidth / 2);
    EXPECT_EQ(longText.LabelHeight, longText.Lines * lineHeight);
    EXPECT_EQ(longText.ButtonTop, shortText.ButtonTop + (longText.Lines - 1) * lineHeight);
    EXPECT_EQ(longText.ClientHeight, shortText.ClientHeight + (longText.Lines - 1) * lineHeight);
}

TEST_F(DialogTest, QuestionResults) {
    // Yes gives 6 and OK gives 1, while No, Esc and the close box all give 2. A caller can
    // therefore tell consent from refusal, but not one way of refusing from another.
    struct Case {
        int32_t Buttons;
        const char* Press; // a button caption, or "Esc" / "Close box"
        int32_t Result;
    } cases[] = {{2, "Yes", 6},       {2, "No", 2}, {2, "Esc", 2},
                 {2, "Close box", 2}, {1, "OK", 1}, {0, "Esc", 2}};
    for (const Case& c : cases) {
        kesptest::ModalHelper modal;
        std::u16string caption;
        int buttons = 0;
        // Caption and buttons are read before the dialog is dismissed. The cast test adds 1 for
        // each control that is a button and 0 for the rest.
        modal.Then([&](QWidget* w) {
            caption = AsForm(w)->Caption();
            for (int i = 0; i < AsForm(w)->ControlCount(); ++i)
                buttons += dynamic_cast<TButton*>(AsForm(w)->Controls(i)) != nullptr;
            std::string p = c.Press;
            if (p == "Esc")
                PressKey(w, Qt::Key_Escape);
            else if (p == "Close box")
                kesptest::PressCloseBox(w);
            else
                PressButton(w, QString::fromStdString(p));
        });
        EXPECT_EQ(DialogAsk(u"Remove folder?", u"Glintor", c.Buttons), c.Result) << c.Press;
        EXPECT_EQ(caption, u"Glintor");
        // A button count of 0 still shows one button, as 1 does.
        EXPECT_EQ(buttons, c.Buttons > 1 ? 2 : 1);
    }
}

TEST_F(DialogTest, QuestionButtonsSitWhereTheLayoutSays) {
    int32_t yesLeft = 0, noLeft = 0, okLeft = 0;
    kesptest::ModalHelper modal;
    // Any button not captioned Yes is taken for No, which holds as this dialog has just two.
    modal.Then([&](QWidget* w) {
        for (int i = 0; i < AsForm(w)->ControlCount(); ++i)
            if (auto* b = dynamic_cast<TButton*>(AsForm(w)->Controls(i)))
                (b->Caption() == u"Yes" ? yesLeft : noLeft) = b->Left();
        PressButton(w, "No");
    });
    modal.Then([&](QWidget* w) {
        okLeft = Find<TButton>(AsForm(w))->Left();
        PressButton(w, "OK");
    });
    DialogAsk(u"Import series:", u"Glintor", 2);
    DialogAsk(u"Import series:", u"Glintor", 1);
    EXPECT_EQ(yesLeft, 72);
    EXPECT_EQ(noLeft, 153);
    // The single button sits midway between the places of the pair: (72 + 153) / 2 is 112.5.
    EXPECT_EQ(okLeft, 113);
}

TEST_F(DialogTest, LanguageFileRenamesTheButtons) {
    // The file has to be in place before the table is loaded. The renamed button still returns 6,
    // so the result depends on the button and not on its caption.
    uitest::WriteKespFile("ini/LangAI.ini", "[ButtonCapAItions]\n000=Ja\n");
    LoadMessageTable();
    kesptest::ModalHelper modal;
    modal.Then([](QWidget* w) { PressButton(w, "Ja"); });
    EXPECT_EQ(DialogAsk(u"Remove folder?", u"Glintor", 2), 6);
}

TEST_F(DialogTest, InputReturnsTheEditedTextOnOkAndNothingOtherwise) {
    // An empty text confirmed with OK gives the same result as a cancelled input, so callers can't
    // tell these apart. The third case shows that typed text is dropped on Esc.
    struct Case {
        const char* Typed;
        bool Ok;
        const char16_t* Result;
    } cases[] = {{"red", true, u"red"}, {"", true, u""}, {"blue", false, u""}};
    for (const Case& c : cases) {
        kesptest::ModalHelper modal;
        int32_t buttonTop = 0, editTop = 0, editHeight = 0, client = 0;
        bool okFocused = false;
        modal.Then([&](QWidget* w) {
            TForm* f = AsForm(w);
            auto* edit = Find<TEdit>(f);
            auto* ok = Find<TButton>(f);
            // Focus arrives through events, so these are handled before it is read.
            uitest::Settle();
            okFocused = ok->Focused();
            buttonTop = ok->Top();
            editTop = edit->Top();
            editHeight = edit->Height();
            client = f->ClientHeight();
            EXPECT_EQ(edit->Text(), u"New Folder");
            edit->SetText(rtl::FromUtf8(c.Typed));
            if (c.Ok)
                PressButton(w, "OK");
            else
                PressKey(w, Qt::Key_Escape);
        });
        EXPECT_EQ(DialogInput(u"Glintor", u"Input folder name", u"New Folder"), c.Result) << c.Typed;
        EXPECT_TRUE(okFocused);
        EXPECT_EQ(editTop, 30);
        // Positions follow the height of the edit field: at 21 high, the button is at 61 and the
        // client area ends at 96.
        EXPECT_EQ(buttonTop, editTop + editHeight + 10);
        EXPECT_EQ(client, buttonTop + 35);
    }
}

namespace {

// The text is taken while the box is open, and Esc then lets ShowAbout return.
std::u16string AboutText() {
    std::u16string text;
    kesptest::ModalHelper modal;
    modal.Then([&](QWidget* w) {
        auto* f = dynamic_cast<TConfFm*>(AsForm(w));
        text = f->Label1->Caption();
        PressKey(w, Qt::Key_Escape);
    });
    ShowAbout();
    return text;
}

} // namespace

TEST_F(DialogTest, AboutBoxShowsTheLibrarysVersionWhenItIsInPlace) {
    std::filesystem::copy_file(kesptest::StageRoot() + "/KespAICS6_Glintor.dll",
                               kesptest::CaseRoot() + "/KespAICS6_Glintor.dll");
    std::u16string text = AboutText();
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the text.
    EXPECT_EQ(text.rfind(u"Kesp\u2122", 0), 0u);
    EXPECT_NE(text.find(u"\r\rversion: 1.0.0.0"), std::u16string::npos);
    EXPECT_TRUE(text.ends_with(u"version: 1.0.0.0"));
}

TEST_F(DialogTest, AboutBoxElsewhereShowsNoVersion) {
    // The same library under another name: the version is looked up by file name, and each of its
    // four numbers becomes -1 when that file is missing.
    std::filesystem::copy_file(kesptest::StageRoot() + "/KespAICS6_Glintor.dll",
                               kesptest::CaseRoot() + "/Other.dll");
    EXPECT_TRUE(AboutText().ends_with(u"version: -1.-1.-1.-1"));
}

TEST_F(DialogTest, AboutBoxLayoutTranslationAndHelp) {
    // Key -1 renames the window itself, while the help button is found through the key made from
    // its name. Both files must exist before the box opens.
    uitest::WriteKespFile("ini/LangAI.ini",
                          "[TConfFm]\n-1=Info\n" + rtl::ToUtf8(NameKey(u"HelpButton")) + "=Hilfe\n");
    uitest::WriteKespFile("ini/Glintor/Conf.ini", "[About]\nHelpAddress=https://help.example.org/kesp\n");
    std::u16string helpText;
    int32_t okTop = 0, client = 0, imageWidth = 0;
    std::u16string caption;
    kesptest::ModalHelper modal;
    // The three handlers follow the nesting of the windows. Pressing the help button opens a
    // message on top of the about box, the second handler closes that message, and the third
    // closes the about box, which is still open. Without the last one ShowAbout would not return.
    modal.Then([&](QWidget* w) {
        auto* f = dynamic_cast<TConfFm*>(AsForm(w));
        caption = f->Caption();
        okTop = f->Button1->Top();
        client = f->ClientHeight();
        imageWidth = f->Image5->Width();
        PressButton(w, "Hilfe");
    });
    modal.Then([&](QWidget* w) {
        helpText = Find<TLabel>(AsForm(w))->Caption();
        PressButton(w, "OK");
    });
    modal.Then([](QWidget* w) { PressButton(w, "OK"); });
    ShowAbout();
    EXPECT_EQ(caption, u"Info");
    EXPECT_EQ(client, 473);
    EXPECT_EQ(okTop, 442); // moved down with the grown client area
    EXPECT_EQ(imageWidth, 400);
    EXPECT_EQ(helpText, u"https://help.example.org/kesp");
}
