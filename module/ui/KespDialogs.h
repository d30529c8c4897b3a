// The module's message, question and input dialogs, built at run time on one form class.
#pragma once

#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

class TDialogFm : public vcl::TForm {
    Q_OBJECT
public:
    explicit TDialogFm(vcl::TComponent* AOwner);
    ~TDialogFm() override;

    void FormCreate(vcl::TObject* Sender);
    void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
    void FormKeyPress(vcl::TObject* Sender, char16_t& Key);
};

// A text and OK; true when closed with OK.
bool DialogMessage(const rtl::UnicodeString& text);
// Yes (6) and No (2) for buttons 2 or more, else OK (1); Esc and the close box give 2.
int32_t DialogAsk(const rtl::UnicodeString& text, const rtl::UnicodeString& caption, int32_t buttons);
// The edited text when closed with OK, else an empty text.
rtl::UnicodeString DialogInput(const rtl::UnicodeString& caption, const rtl::UnicodeString& prompt,
                               const rtl::UnicodeString& defaultText);
