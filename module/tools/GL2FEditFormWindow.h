// The edit tools window: the modal progress window in which the edit commands run (the mode table
// of GL2FEditForm.h).
#pragma once

#include "bridge/ProgressWindow.h"
#include "rtl/System.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"

class TGL2FEditFm : public vcl::TForm {
    Q_OBJECT
public:
    explicit TGL2FEditFm(vcl::TComponent* AOwner);

    vcl::TProgressBar* ProgressBar1 = nullptr;
    vcl::TTimer* Timer1 = nullptr;
    bool CanClose = false;
    TProgressJob ProgressJob;

    void FormCreate(vcl::TObject* Sender);
    void FormActivate(vcl::TObject* Sender);
    void Timer1Timer(vcl::TObject* Sender);
};

// The window while it is shown.
extern TGL2FEditFm* GL2FEditFm;
