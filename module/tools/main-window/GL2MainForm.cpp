// The main window: opening, layout, keys, closing, its settings in Conf.ini and the favourites file.
#include "tools/main-window/GL2MainForm.h"

#include "catalog/GL2LibClass.h"
#include "rtl/IniFiles.h"
#include "tools/design-state/GL2Vars.h"
#include "tools/main-window/GL2MainFormTools.h"
#include "ui/KespDialogs.h"
#include "ui/ParametersLoader.h"
#include "ui/TranslateForm.h"
#include "ui/UnitGlobal.h"
#include "vcl/WinApi.h"
#include "win/FileUtils.h"

#include <algorithm>
#include <exception>

using rtl::UnicodeString;
using namespace vcl;

// Constant-initialised, or made by GL2MainFormInitialization (ui/UnitGlobal.h): nothing here runs
// before the module's load calls it.
constinit TGL2MainFm* GL2MainFm = nullptr;
constinit bool GL2MainFormOpen = false;
constinit bool GL2MainFormExpanded = true;
constinit bool GLFormPortrait = true;
constinit bool GL2MainShiftDown = false;
constinit bool GL2MainFilling = false;
KESP_UNIT_GLOBAL(std::vector<TLI>, FListRows, GL2MainForm);
KESP_UNIT_GLOBAL(std::vector<TLI>, FavListRows, GL2MainForm);

namespace {

const char16_t* const IniFolder = u"c:\\kesp\\ini";
const char16_t* const TempFolder = u"c:\\kesp\\temp";
const char16_t* const KespFolder = u"c:\\kesp";

// The window of an earlier opening is hidden and never shown again.
void FreeWindow() {
    TGL2MainFm* old = GL2MainFm;
    GL2MainFm = nullptr;
    try {
        delete old;
    } catch (...) {
    }
}

// The seven groups of controls kept in Conf.ini, in the order they are restored and saved.
void LoadSaveGroups(TGL2MainFm* f, int32_t mode) {
    const std::pair<TControl*, const char16_t*> groups[] = {
        {f->TabStones, u"Filter"}, {f->ACF_Tab, u"Line"}, {f->FLF_Tab, u"Fill"},  {f->BMF_Tab, u"BMP"},
        {f->EDF_Tab, u"Edit"},     {f->SRF_Tab, u"Edit"}, {f->Panel3, u"Filter"},
    };
    for (const auto& [control, section] : groups)
        LoadSaveParameters(control, ConfFileName, section, true, mode);
}

} // namespace

void ShowMainWindow() {
    if (!win::DirectoryExists(IniFolder)) win::CreateDirectoryW(IniFolder);
    if (!win::DirectoryExists(TempFolder)) win::CreateDirectoryW(TempFolder);
    if (!win::FileExists(GL2FactoryLibraryFile)) {
        DialogMessage(u"Catalog Error!");
        return;
    }
    if (GL2MainFormOpen) {
        // The open window comes to the front where the user left it; moving it to the screen's
        // corner would put it over the host's menus.
        try {
            if (GL2MainFm) {
                GL2MainFm->Show();
                GL2MainFm->BringToFront();
                GL2MainFm->SetFocus();
            }
        } catch (...) {
        }
        return;
    }
    GL2MainFormExpanded = true;
    GL2MainFormOpen = true;
    FreeWindow();
    try {
        GL2MainFm = new TGL2MainFm(nullptr);
        TGL2MainFm* f = GL2MainFm;
        TranslateFormTexts(f);
        if (GLFormPortrait)
            f->ToggleHorizontalWindowClick(f);
        else
            f->ToggleVerticalWindowClick(f);
        f->FillFilterBoxes();
        f->BuildColorSwatches();
        LoadFavorites();
        f->FillFavoriteRows();
        f->FSeriesChange(f->FSeries);
        // The stored size and colour indices count in the stored series' lists: that series'
        // boxes are filled before they are restored.
        rtl::TIniFile conf(ConfFileName);
        const int32_t series = conf.ReadInteger(u"Filter", f->FSeries->Name(), 0);
        if (series > 0 && series < f->FSeries->Items()->Count()) {
            f->FSeries->SetItemIndex(series);
            f->FSeriesChange(f->FSeries);
        }
        LoadSaveGroups(f, ParamsLoad);
        f->FSeriesChange(f->FSeries);
        f->ACF_StoneOnLineClick(f->ACF_StoneOnLine);
        f->FL6F_MethodChange(f->FL6F_Method);
        // The restored unit is shown at once, so the fields and the unit box agree.
        f->erUnitsChange(f->erUnits);
        f->OpenDialog1->SetInitialDir(KespFolder);
        f->SaveDialog1->SetInitialDir(KespFolder);
        int32_t row = conf.ReadInteger(u"Filter", u"FList", 0);
        if (row >= 0 && row < f->FList->Items()->Count()) f->FList->SetItemIndex(row);
        f->Show();
        Application->ProcessMessages();
    } catch (...) {
        // A window that failed to open must not block every later opening.
        GL2MainFormOpen = false;
        FreeWindow();
        throw;
    }
}

void TGL2MainFm::FormCreate(TObject*) {
    rtl::TIniFile conf(ConfFileName);
    int32_t left = conf.ReadInteger(u"Form", u"Left", 0);
    int32_t top = conf.ReadInteger(u"Form", u"Top", 0);
    GLFormPortrait = conf.ReadBool(u"Form", u"GLFormPortrait", true);
    if (left != 0 || top != 0) {
        SetPosition(poDesigned);
        SetLeft(left);
        SetTop(top);
    }
    SetWindowLongPtrW(Handle(), GWL_EXSTYLE, GetWindowLongPtrW(Handle(), GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
    SetClientHeight(ClientHeight() + 1);
    SetKeyPreview(true);
    FLF_PageControl->SetActivePageIndex(0);
    PageControl2->SetActivePageIndex(0);
    PageControl3->SetActivePageIndex(0);
}

void TGL2MainFm::FormActivate(TObject*) {
    Image4->SetAlign(alClient);
}

void TGL2MainFm::ApplyView(bool horizontal) {
    if (!GL2MainFormExpanded) return;
    GLFormPortrait = horizontal;
    const int32_t top = ToolBar1->Height() + 2;
    Panel1->SetBounds(0, top, Panel1->Width(), Panel1->Height());
    if (horizontal) {
        Panel2->SetBounds(Panel1->Left() + Panel1->Width() + 2, top, Panel2->Width(), Panel2->Height());
        Panel3->SetBounds(0, top + Panel1->Height() + 2, Panel3->Width(), Panel3->Height());
    } else {
        Panel3->SetBounds(0, top + Panel1->Height() + 2, Panel3->Width(), Panel3->Height());
        Panel2->SetBounds(0, Panel3->Top() + Panel3->Height() + 2, Panel2->Width(), Panel2->Height());
    }
    int32_t right = 0, bottom = 0;
    for (TControl* p :
         {static_cast<TControl*>(Panel1), static_cast<TControl*>(Panel2), static_cast<TControl*>(Panel3)}) {
        right = std::max(right, p->Left() + p->Width());
        bottom = std::max(bottom, p->Top() + p->Height());
    }
    SetClientWidth(right);
    SetClientHeight(bottom);
}

void TGL2MainFm::ToggleHorizontalWindowClick(TObject*) {
    ApplyView(true);
}

void TGL2MainFm::ToggleVerticalWindowClick(TObject*) {
    ApplyView(false);
}

void TGL2MainFm::ToolButton_ToggleWindowClick(TObject*) {
    GL2MainFormExpanded = !GL2MainFormExpanded;
    if (GL2MainFormExpanded) {
        ToolButton_ToggleWindow->SetImageIndex(ToolButton_ToggleWindow->ImageIndex() + 1);
        ApplyView(GLFormPortrait);
    } else {
        ToolButton_ToggleWindow->SetImageIndex(ToolButton_ToggleWindow->ImageIndex() - 1);
        SetClientHeight(ToolBar1->Height() + 1);
    }
}

void TGL2MainFm::FormKeyDown(TObject*, uint16_t&, TShiftState Shift) {
    GL2MainShiftDown = Shift == ssShift;
}

void TGL2MainFm::FormKeyPress(TObject*, char16_t& Key) {
    if (Key == 27) Close();
    // What Shift gives on the digit keys of a US layout, for 0 to 9: the fields take digits
    // whatever the keyboard layout.
    static constexpr char16_t Shifted[10] = {41, 33, 64, 35, 36, 37, 94, 38, 42, 40};
    for (int32_t i = 0; i < 10; ++i)
        if (Key == Shifted[i]) {
            Key = static_cast<char16_t>(u'0' + i);
            break;
        }
    if (Key == 9) {
        Key = 0;
        SelectNext(ActiveControl(), !GL2MainShiftDown, true);
    }
}

void TGL2MainFm::FormClose(TObject*, TCloseAction&) {
    GL2MainFormOpen = false;
    // A failing settings write must not lose the favourites, nor the other way round: both are
    // written, and what failed is reported afterwards, both failures in one report.
    std::exception_ptr failure;
    UnicodeString failureText;
    try {
        LoadSaveGroups(this, ParamsSave);
        rtl::TIniFile conf(ConfFileName);
        conf.WriteInteger(u"Form", u"Left", Left());
        conf.WriteInteger(u"Form", u"Top", Top());
        conf.WriteBool(u"Form", u"GLFormPortrait", GLFormPortrait);
        if (FList->SelCount() > 0) conf.WriteInteger(u"Filter", u"FList", FList->ItemIndex());
    } catch (const rtl::Exception& e) {
        failure = std::current_exception();
        failureText = e.Message();
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        SaveFavorites();
    } catch (const rtl::Exception& e) {
        if (!failure || failureText.empty()) throw;
        throw rtl::EInOutError(failureText + u"\n" + e.Message());
    }
    if (failure) std::rethrow_exception(failure);
}

// --- favourites --------------------------------------------------------------------------------------

void SaveFavorites() {
    if (!StonesLib) return;
    rtl::TReplacingFileStream file(FavoriteFileName);
    for (int32_t i = 0; i < StonesLib->StonesCount(); ++i) {
        TOneStone stone = StonesLib->GetStone(i);
        if (stone.ShowInFavorite) file.WriteInt32(stone.ID);
    }
    file.Commit();
}

void LoadFavorites() {
    if (!StonesLib) return;
    try {
        rtl::TFileStream file(FavoriteFileName, rtl::fmOpenRead);
        while (file.Remaining() > 0) {
            int32_t id = file.ReadInt32();
            TOneStone stone = StonesLib->GetStonebyID(id);
            stone.ShowInFavorite = true;
            StonesLib->SetStonebyID(id, stone);
        }
    } catch (...) {
    }
}

// --- load and unload ---------------------------------------------------------------------------------

void GL2MainFormInitialization() {
    GL2MainFm = nullptr;
    GL2MainFormOpen = false;
    GL2MainFormExpanded = true;
    GLFormPortrait = true;
    GL2MainShiftDown = false;
    GL2MainFilling = false;
    UnitGlobalCreate(FListRowsSlot);
    UnitGlobalCreate(FavListRowsSlot);
    GL2MainTools = GL2MainToolsDefault;
}

void GL2MainFormFinalization() {
    FreeWindow();
    GL2MainFormOpen = false;
    UnitGlobalDestroy(FListRowsSlot);
    UnitGlobalDestroy(FavListRowsSlot);
}
