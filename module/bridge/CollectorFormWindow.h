// The collector's modal progress window: shown by RunCollector for one run of the current mode's
// job, it closes itself once the job is done (see ProgressWindow.h).
#pragma once

#include "bridge/CollectorForm.h"
#include "bridge/ProgressWindow.h"

class TCollectorFm : public vcl::TForm {
    Q_OBJECT
public:
    explicit TCollectorFm(vcl::TComponent* AOwner);
    ~TCollectorFm() override;

    vcl::TProgressBar* ProgressBar1;
    vcl::TTimer* Timer1;
    bool CanClose = false;
    TProgressJob ProgressJob;

    void FormCreate(vcl::TObject* Sender);
    void FormActivate(vcl::TObject* Sender);
    void Timer1Timer(vcl::TObject* Sender);
};

// The window while RunCollector shows it, else nullptr.
extern TCollectorFm* CollectorFm;
