// The main window's tool commands: the tools panel's buttons and menus, the stone lists' double
// click and context menu, and the toolbar.
#include "tools/GL2MainForm.h"

#include "tools/GL2FBMPForm.h"
#include "tools/GL2MainFormTools.h"
#include "tools/GL2PreviewForm.h"

using rtl::UnicodeString;
using namespace vcl;

// Connected as the tools come: an empty entry makes its command do nothing.
namespace {

constexpr TGL2MainToolEntries ConnectedTools() {
    TGL2MainToolEntries tools{};
    tools.ShowPreview = ShowPreview;
    tools.OpenImageFill = OpenImageFill;
    tools.PictureWindowOpen = [] { return PictureWindowOpen; };
    return tools;
}

} // namespace

// constinit makes the compiler reject this table unless it can be built at compile time, so it is
// complete before start-up code copies it. It is const and stays as the default, while the
// handlers read the changeable GL2MainTools.
constinit const TGL2MainToolEntries GL2MainToolsDefault = ConnectedTools();
// GL2MainFormInitialization copies the default entries in.
constinit TGL2MainToolEntries GL2MainTools = {};

void TGL2MainFm::ACF_StoneOnLineClick(TObject*) {
    // With stones on the line, the direction, corner, steps, order, path distance and row distance
    // are greyed out. Disabling only blocks editing: ACF_ApplyButtonClick still passes their
    // values on.
    const bool contours = !ACF_StoneOnLine->Checked();
    for (TControl* c :
         {static_cast<TControl*>(ACF_ContourDirection), static_cast<TControl*>(ACF_ContourCorner),
          static_cast<TControl*>(ACF_ContourSteps), static_cast<TControl*>(ACF_OrderInside),
          static_cast<TControl*>(ACF_gap), static_cast<TControl*>(ACF_dy)})
        c->SetEnabled(contours);
}

void TGL2MainFm::FL6F_MethodChange(TObject*) {
    // Ends in the same state whichever method is picked: of the four pictures only FL6F_i6 stays,
    // next to the master-shape button and the contour count.
    FL6F_i3->SetVisible(false);
    FL6F_i4->SetVisible(false);
    FL6F_i5->SetVisible(false);
    FL6F_i6->SetVisible(true);
    FL6F_SetMasterShape->SetVisible(true);
    FL6F_MethodParameter->SetVisible(true);
}
