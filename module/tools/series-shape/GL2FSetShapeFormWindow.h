// The series shape capture command and its window: the one selected path is read and normalised,
// the user picks the series in the window, and its Set button writes the series' shape file.
#pragma once

#include "tools/series-shape/GL2FSetShapeForm.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

class TGL2FSetShapeFm : public vcl::TForm {
    Q_OBJECT
public:
    explicit TGL2FSetShapeFm(vcl::TComponent* AOwner);
    ~TGL2FSetShapeFm() override;

    // Stage shown when the selection is not one path: the explanation and an illustration.
    vcl::TGroupBox* GroupBox1;
    vcl::TLabel* Label1;
    vcl::TImage* Image1;
    // Stage shown when it is: the series list (name, type, hidden ID cell).
    vcl::TGroupBox* GroupBox2;
    vcl::TLabel* Label2;
    vcl::TListView* FSeries;
    vcl::TButton* Button1; // Close
    vcl::TButton* Button2; // Set

    void FormCreate(vcl::TObject* Sender);
    void FormActivate(vcl::TObject* Sender);
    void FormKeyPress(vcl::TObject* Sender, char16_t& Key);
    void Button2Click(vcl::TObject* Sender);
};

// The window while SetSeriesShape shows it, else nullptr.
extern TGL2FSetShapeFm* GL2FSetShapeFm;
// Whether the Set button of the current showing wrote a shape file.
extern bool SeriesShapeDone;

// The catalog menu's "Set shape to series".
void SetSeriesShape();

void GL2FSetShapeFormInitialization();
void GL2FSetShapeFormFinalization();
