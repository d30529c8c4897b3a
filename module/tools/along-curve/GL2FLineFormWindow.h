// The along-curve tool's modal progress window: shown by AlongCurve, it lays the rows once and
// closes itself (bridge/ProgressWindow.h).
#pragma once

#include "bridge/ProgressWindow.h"
#include "tools/along-curve/GL2FLineForm.h"

class TGL2FLineFm : public vcl::TForm {
    Q_OBJECT
public:
    explicit TGL2FLineFm(vcl::TComponent* AOwner);
    ~TGL2FLineFm() override;

    vcl::TProgressBar* ProgressBar1;
    vcl::TTimer* Timer1;
    bool CanClose = false;
    TProgressJob ProgressJob;

    void FormCreate(vcl::TObject* Sender);
    void FormActivate(vcl::TObject* Sender);
    void Timer1Timer(vcl::TObject* Sender);
};

// The window while AlongCurve shows it, else nullptr.
extern TGL2FLineFm* GL2FLineFm;
