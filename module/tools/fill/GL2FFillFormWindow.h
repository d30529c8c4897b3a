// The fill tool's modal progress window: shown by FillShapes, it runs the chosen method once and
// closes itself (bridge/ProgressWindow.h).
#pragma once

#include "bridge/ProgressWindow.h"
#include "tools/fill/GL2FFillForm.h"

class TGL2FFillFm : public vcl::TForm {
    Q_OBJECT
public:
    explicit TGL2FFillFm(vcl::TComponent* AOwner);
    ~TGL2FFillFm() override;

    vcl::TProgressBar* ProgressBar1;
    vcl::TTimer* Timer1;
    bool CanClose = false;
    TProgressJob ProgressJob;

    void FormCreate(vcl::TObject* Sender);
    void FormActivate(vcl::TObject* Sender);
    void Timer1Timer(vcl::TObject* Sender);
};

// The window while FillShapes shows it, else nullptr.
extern TGL2FFillFm* GL2FFillFm;
