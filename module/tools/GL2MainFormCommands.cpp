// The main window's tool commands: the tools panel's buttons and menus, the stone lists' double
// click and context menu, and the toolbar.
#include "tools/GL2MainForm.h"

#include "tools/GL2FEditForm.h"
#include "tools/GL2FSelForm.h"
#include "tools/GL2FBMPForm.h"
#include "tools/GL2MainFormTools.h"
#include "tools/GL2PreviewForm.h"

using rtl::UnicodeString;
using namespace vcl;

// Connected as the tools come: an empty entry makes its command do nothing.
constinit const TGL2MainToolEntries GL2MainToolsDefault = [] {
    TGL2MainToolEntries e{};
    e.ConvertToStones = ConvertToStones;
    e.ConvertToPrimitives = ConvertToPrimitives;
    e.RemoveIntersections = RemoveIntersections;
    e.ConnectStones = ConnectStones;
    e.AlignStones = AlignStones;
    e.ReplaceStones = ReplaceStones;
    e.ReplaceStoneColor = ReplaceStoneColor;
    e.ReplaceStoneSize = ReplaceStoneSize;
    e.SelectStonesUnder = SelectStonesUnder;
    e.SearchStones = SearchStones;
    e.PlaceOneStone = PlaceOneStone;
    return e;
}();
constinit const TGL2MainToolEntries GL2MainToolsDefault = {
    .ShowPreview = ShowPreview,
    .OpenImageFill = OpenImageFill,
    .PictureWindowOpen = [] { return PictureWindowOpen; },
};
constinit TGL2MainToolEntries GL2MainTools = {};

void TGL2MainFm::ACF_StoneOnLineClick(TObject*) {
    const bool contours = !ACF_StoneOnLine->Checked();
    for (TControl* c :
         {static_cast<TControl*>(ACF_ContourDirection), static_cast<TControl*>(ACF_ContourCorner),
          static_cast<TControl*>(ACF_ContourSteps), static_cast<TControl*>(ACF_OrderInside),
          static_cast<TControl*>(ACF_gap), static_cast<TControl*>(ACF_dy)})
        c->SetEnabled(contours);
}

void TGL2MainFm::FL6F_MethodChange(TObject*) {
    FL6F_i3->SetVisible(false);
    FL6F_i4->SetVisible(false);
    FL6F_i5->SetVisible(false);
    FL6F_i6->SetVisible(true);
    FL6F_SetMasterShape->SetVisible(true);
    FL6F_MethodParameter->SetVisible(true);
}
