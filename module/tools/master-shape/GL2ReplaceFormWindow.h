// The master-shape commands and the progress window that runs the replacement.
#pragma once

#include "bridge/ProgressWindow.h"
#include "tools/master-shape/GL2ReplaceForm.h"

class TGL2ReplaceFm : public vcl::TForm {
    Q_OBJECT
public:
    explicit TGL2ReplaceFm(vcl::TComponent* AOwner);
    ~TGL2ReplaceFm() override;

    vcl::TProgressBar* ProgressBar1;
    vcl::TTimer* Timer1;
    bool CanClose = false;
    TProgressJob ProgressJob;

    void FormCreate(vcl::TObject* Sender);
    void FormActivate(vcl::TObject* Sender);
    void Timer1Timer(vcl::TObject* Sender);
};

// The window while ReplaceWithMasterShape shows it, else nullptr.
extern TGL2ReplaceFm* GL2ReplaceFm;

// "Set Master-shape": the one selected object becomes the master ("Select ONE shape!" otherwise).
void SetMasterShape();
// "Replace with Master-shape": "Select objects!" without a selection, "Set master-shape!" without
// a reachable master; else the replacement runs in the progress window.
void ReplaceWithMasterShape();
// The job: collects the selection (every switch off) and replaces it by copies of the master.
void ReplaceSelectedByMaster();
