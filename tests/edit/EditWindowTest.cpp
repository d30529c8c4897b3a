// The progress windows of the edit tools and the selection as they are built, and the preview
// replay of mode 11.
#include "EditTestSupport.h"

#include "tools/design-state/GL2Vars.h"
#include "tools/edit/GL2FEditForm.h"
#include "tools/edit/GL2FEditFormWindow.h"
#include "tools/select/GL2FSelFormWindow.h"
#include "vcl/WinApi.h"

namespace {

using namespace edittest;

// Builds the window without showing it and checks what its constructor leaves behind, so the same
// expectations can be held against each window class.
template <class TFm> void ExpectProgressWindow() {
    TFm form(nullptr);
    EXPECT_EQ(form.ClassParentName(), u"TForm");
    EXPECT_EQ(form.Caption(), u"Glintor");
    EXPECT_EQ(form.ClientWidth(), 300);
    EXPECT_EQ(form.ClientHeight(), 36) << "one pixel higher on creation";
    EXPECT_EQ(form.BorderStyle(), vcl::bsSingle);
    EXPECT_EQ(form.BorderIcons(), vcl::biSystemMenu);
    EXPECT_EQ(form.FormStyle(), vcl::fsStayOnTop);
    EXPECT_TRUE(form.KeyPreview());
    EXPECT_TRUE(vcl::GetWindowLongPtrW(form.Handle(), vcl::GWL_EXSTYLE) & vcl::WS_EX_TOOLWINDOW);
    EXPECT_EQ(form.ProgressBar1->Left(), 10);
    EXPECT_EQ(form.ProgressBar1->Top(), 10);
    // The bar leaves 10 pixels on each side: 10 + 280 + 10 is the client width of 300, and 10 + 16
    // + 10 the client height of 36.
    EXPECT_EQ(form.ProgressBar1->Width(), 280);
    EXPECT_EQ(form.ProgressBar1->Height(), 16);
    EXPECT_FALSE(form.Timer1->Enabled());
    EXPECT_EQ(form.Timer1->Interval(), 10);
}

TEST_F(EditTest, ProgressWindowsAreBuiltAlike) {
    ExpectProgressWindow<TGL2FEditFm>();
    ExpectProgressWindow<TGL2FSelFm>();
}

// A list of one stone is added under two names and the second entry is then disabled. The replay
// has to switch collecting off, keep both entries, the disabled one included, and leave the stone
// list empty.
TEST_F(EditTest, PreviewReplayStopsCollecting) {
    PreviewCollect = true;
    StonesList.count = 1;
    StonesList.StonesItem.resize(1);
    AddListToPreview(u"AlongCurve");
    AddListToPreview(u"Fill Grid");
    PreviewList.List[1].Enabled = false;
    RunEditWindow(EditPlacePreview);
    EXPECT_FALSE(PreviewCollect);
    EXPECT_EQ(PreviewList.Count, 2) << "entries handed over are not collected again";
    EXPECT_EQ(StonesList.count, 0);
}

TEST_F(EditTest, ModesWithoutAWorkerOnlyShowTheWindow) {
    Stone(10, 10, 2, u"GL-000103");
    RunEditWindow(7);
    // The mode is remembered, but the stone drawn above keeps its name and stays alone on the
    // layer, and the window's pointer is null again afterwards.
    EXPECT_EQ(EditMode, 7);
    EXPECT_EQ(Layer().Items().size(), 1u);
    EXPECT_EQ(Layer().Items()[0]->Name, u"GL-000103");
    EXPECT_EQ(GL2FEditFm, nullptr);
}

} // namespace
