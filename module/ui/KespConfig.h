// The about box: the product picture, the product line and the module library's version.
#pragma once

#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"

class TConfFm : public vcl::TForm {
    Q_OBJECT
public:
    explicit TConfFm(vcl::TComponent* AOwner);
    ~TConfFm() override;

    vcl::TImage* Image5;
    vcl::TLabel* Label1;
    vcl::TButton* Button1;
    vcl::TButton* HelpButton;
    vcl::TButton* UpdatesButton;

    void FormCreate(vcl::TObject* Sender);
    void FormKeyPress(vcl::TObject* Sender, char16_t& Key);
    void HelpButtonClick(vcl::TObject* Sender);
    void UpdatesButtonClick(vcl::TObject* Sender);
};

void ShowAbout();
// The module library's own file, as the system names it: "c:\kesp\KespAICS6_Glintor.dll".
rtl::UnicodeString ModuleFileName();
// The file version as "major.minor.release.build"; -1.-1.-1.-1 without version information.
rtl::UnicodeString FileVersionText(const rtl::UnicodeString& path, int32_t& major, int32_t& minor,
                                   int32_t& release, int32_t& build);
// The web address the Help button shows: key "HelpAddress" of section "About" in
// "c:\kesp\ini\Glintor\Conf.ini", else the built-in address.
rtl::UnicodeString HelpAddress();
