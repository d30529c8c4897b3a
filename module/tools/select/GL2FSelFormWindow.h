// The selection window: the modal progress window in which the selection by tag and the
// statistics count run.
#pragma once

#include "bridge/ProgressWindow.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"

class TGL2FSelFm : public vcl::TForm {
    Q_OBJECT
public:
    explicit TGL2FSelFm(vcl::TComponent* AOwner);

    vcl::TProgressBar* ProgressBar1 = nullptr;
    vcl::TTimer* Timer1 = nullptr;
    bool CanClose = false;
    TProgressJob ProgressJob;

    void FormCreate(vcl::TObject* Sender);
    void FormActivate(vcl::TObject* Sender);
    void Timer1Timer(vcl::TObject* Sender);
};

// The window while it is shown.
extern TGL2FSelFm* GL2FSelFm;
