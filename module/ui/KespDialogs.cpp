/*
 * Shows three small modal dialogs, a message, a question and a one-line input, built in code on
 * one shared form class. Each function gets a 300-wide form from NewDialog, adds a label, then
 * places its buttons below the label or edit and sets the form height from them, so what stands
 * above must be sized first. The modal result decides what the caller gets back.
 */
#include "ui/KespDialogs.h"

#include "ui/TranslateForm.h"
#include "vcl/WinApi.h"

#include <memory>

using rtl::UnicodeString;
using namespace vcl;

TDialogFm::TDialogFm(TComponent* AOwner) : TForm(AOwner) {
    SetBorderStyle(bsSingle);
    SetBorderIcons(biSystemMenu);
    SetCaption(u"Kesp");
    Font()->SetName(u"Tahoma");
    Font()->SetHeight(-11);
    SetFormStyle(fsStayOnTop);
    SetPosition(poScreenCenter);
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    OnKeyPress = [this](TObject* s, char16_t& k) { FormKeyPress(s, k); };
    DoCreate();
}

TDialogFm::~TDialogFm() = default;

void TDialogFm::FormCreate(TObject*) {
    SetWindowLongPtrW(Handle(), GWL_EXSTYLE, GetWindowLongPtrW(Handle(), GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
    SetKeyPreview(true);
}

void TDialogFm::FormClose(TObject*, TCloseAction&) {}

void TDialogFm::FormKeyPress(TObject*, char16_t& Key) {
    if (Key == 27) Close();
}

namespace {

std::unique_ptr<TDialogFm> NewDialog(const UnicodeString* caption) {
    auto form = std::make_unique<TDialogFm>(nullptr);
    if (caption) form->SetCaption(*caption);
    form->SetClientWidth(300);
    return form;
}

// The label at (20, 10), 260 wide, sized to its text; wrapped and centred for messages.
TLabel* AddLabel(TDialogFm* form, const UnicodeString& text, bool wrapped) {
    auto* label = new TLabel(form);
    label->SetParent(form);
    label->SetAutoSize(false);
    label->SetBounds(20, 10, 260, label->Height());
    label->SetCaption(text);
    label->SetWordWrap(wrapped);
    label->SetAlignment(wrapped ? taCenter : taLeftJustify);
    // Autosize goes on last: the width of 260 must stand while text and wrapping are set, so that
    // a long message wraps within it and grows in height.
    label->SetAutoSize(true);
    // The label may have shrunk to its text, so it is centred again on the 300-wide form: a width
    // of 200 gives left 50.
    if (wrapped) label->SetLeft(150 - label->Width() / 2);
    return label;
}

TButton* AddButton(TDialogFm* form, const UnicodeString& caption, int32_t left, int32_t top, int32_t result) {
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetCaption(caption);
    button->SetBounds(left, top, 75, 25);
    button->SetModalResult(result);
    button->SetTabStop(true);
    return button;
}

UnicodeString Caption(int index) {
    // Callers pass 0 for yes, 1 for cancel and 2 for OK; an index past the end of the list gives
    // an empty caption.
    return index < static_cast<int>(ButtonCaptions.size()) ? ButtonCaptions[static_cast<std::size_t>(index)]
                                                           : UnicodeString();
}

} // namespace

bool DialogMessage(const UnicodeString& text) {
    auto form = NewDialog(nullptr);
    TLabel* label = AddLabel(form.get(), text, true);
    TButton* ok = AddButton(form.get(), Caption(2), 113, label->Height() + 30, mrOk);
    ok->SetTabOrder(0);
    form->SetClientHeight(ok->Top() + 25 + 6);
    return form->ShowModal() == mrOk;
}

int32_t DialogAsk(const UnicodeString& text, const UnicodeString& caption, int32_t buttons) {
    auto form = NewDialog(&caption);
    TLabel* label = AddLabel(form.get(), text, true);
    const int32_t top = label->Height() + 30;
    // Two buttons span 72 to 228 with a gap of 6, centred on 150; any count above 1 gives the same
    // pair.
    TButton* first = buttons > 1 ? AddButton(form.get(), Caption(0), 72, top, mrYes)
                                 : AddButton(form.get(), Caption(2), 113, top, mrOk);
    first->SetTabOrder(0);
    if (buttons > 1) AddButton(form.get(), Caption(1), 153, top, mrCancel)->SetTabOrder(1);
    form->SetClientHeight(top + 25 + 6);
    // Closing by Escape or the title bar gives mrCancel, even when only the OK button is shown.
    return form->ShowModal();
}

UnicodeString DialogInput(const UnicodeString& caption, const UnicodeString& prompt,
                          const UnicodeString& defaultText) {
    auto form = NewDialog(&caption);
    AddLabel(form.get(), prompt, false);
    auto* edit = new TEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(20, 30, 260, edit->Height());
    edit->SetText(defaultText);
    TButton* ok = AddButton(form.get(), Caption(2), 113, edit->Top() + edit->Height() + 10, mrOk);
    ok->SetTabOrder(0);
    form->SetClientHeight(ok->Top() + 25 + 10);
    // Cancelling and confirming an empty field both return an empty string, so the caller can't
    // tell them apart.
    if (form->ShowModal() != mrOk) return UnicodeString();
    return edit->Text();
}
