// List views under the mouse and while rows come and go, tree nodes going away, the file open dialog.
#include "VclTestSupport.h"

#include "common/ModalHelper.h"
#include "common/TestRoot.h"
#include "rtl/SysUtils.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTreeView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>

using namespace vcl;
using vcltest::TTestFm;

namespace {

// The form is both owner and parent of the list. Captions carry the row's starting index, so "row
// 2" still identifies that row after others have been deleted.
TListView* ReportList(TForm* form, int rows, bool multi) {
    auto* list = new TListView(form);
    list->SetParent(form);
    list->SetBounds(0, 0, 200, 150);
    list->SetViewStyle(vsReport);
    list->SetMultiSelect(multi);
    list->Columns()->Add()->SetCaption(u"Name");
    for (int i = 0; i < rows; ++i) list->Items()->Add()->Caption = u"row " + rtl::IntToStr(i);
    return list;
}

// Clicks the middle of the row's first cell. visualRect answers in viewport coordinates, so the
// click must go to the viewport and not to the view itself. The row has to be laid out and in
// sight, which is why the form is shown first.
void ClickRow(TListView* list, int row) {
    QTreeView* view = list->QtReportView();
    const QRect r = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

} // namespace

TEST(ListViewTest, ClickSeesTheSelectionTheReleaseMade) {
    TTestFm form(nullptr);
    form.SetClientWidth(200);
    form.SetClientHeight(150);
    TListView* list = ReportList(&form, 3, true);
    vcltest::ShowAndSettle(&form);
    // With all three rows selected the click has something to undo: a plain click on row 1 leaves
    // that row alone, and the handler must see 1, not 3.
    list->SelectAll();
    ASSERT_EQ(list->SelCount(), 3);
    // The handler copies the values because what matters is the selection at that moment, not
    // afterwards. -1 would show that it did not run.
    int clicks = 0, selectedAtClick = -1, indexAtClick = -1;
    list->OnClick = [&](TObject*) {
        ++clicks;
        selectedAtClick = list->SelCount();
        indexAtClick = list->ItemIndex();
    };
    ClickRow(list, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(selectedAtClick, 1);
    EXPECT_EQ(indexAtClick, 1);
}

TEST(ListViewTest, AddingAndDeletingRowsKeepsTheOtherRowsSelected) {
    TTestFm form(nullptr);
    TListView* list = ReportList(&form, 3, true);
    list->SetRowSelected(0, true);
    list->SetRowSelected(2, true);
    int changes = 0;
    // Installed after the two selections, so they are not counted. From here on rows only come and
    // go, and that must not be reported as a change.
    list->OnChange = [&](TObject*, TListItem*, TItemChange) { ++changes; };
    list->Items()->Add()->Caption = u"row 3";
    EXPECT_TRUE(list->RowSelected(0));
    EXPECT_TRUE(list->RowSelected(2));
    EXPECT_FALSE(list->RowSelected(3));
    // Removing row 1 moves the last two rows up, so the selection goes from rows 0 and 2 to rows 0
    // and 1 and still counts two.
    list->Items()->Delete(1);
    ASSERT_EQ(list->Items()->Count(), 3);
    EXPECT_EQ(list->SelCount(), 2);
    EXPECT_TRUE(list->RowSelected(0));
    EXPECT_TRUE(list->RowSelected(1)); // the former row 2
    EXPECT_EQ(list->Items()->Item(1)->Caption, u"row 2");
    EXPECT_EQ(changes, 0);
}

TEST(TreeViewTest, NodesGoingAwayAreNotHandedToEvents) {
    TTestFm form(nullptr);
    auto* tree = new TTreeView(&form);
    tree->SetParent(&form);
    TTreeNode* root = tree->Items()->Add(nullptr, u"USER");
    TTreeNode* red = tree->Items()->AddChild(root, u"red");
    tree->Items()->AddChild(red, u"dark");
    root->Expand(true);
    // The selected node is the one about to be deleted, which forces the tree to deal with its
    // selection during the removal.
    tree->SetSelected(red->GetFirstChild());
    std::vector<TTreeNode*> seen;
    int expanding = 0;
    tree->OnChange = [&](TObject*, TTreeNode* node) { seen.push_back(node); };
    // Installed after the root was expanded, so the count stays at zero unless removing nodes asks
    // to expand one.
    tree->OnExpanding = [&](TObject*, TTreeNode*, bool&) { ++expanding; };
    red->DeleteChildren();
    // Which node follows as the selection is left open. The pointers are only compared, not
    // followed, so the check holds even if one belonged to the deleted node.
    for (TTreeNode* n : seen) EXPECT_TRUE(n == nullptr || n == red || n == root);
    seen.clear();
    tree->SetSelected(red);
    // Cleared again because selecting red may itself be reported, and red would fail the null
    // check after Clear.
    seen.clear();
    tree->Items()->Clear();
    for (TTreeNode* n : seen) EXPECT_EQ(n, nullptr);
    EXPECT_EQ(tree->Items()->Count(), 0);
    EXPECT_EQ(tree->Selected(), nullptr);
    EXPECT_EQ(expanding, 0);
}

TEST(OpenDialogTest, ChoosesAFileAndCancels) {
    const std::string folder = kesptest::CaseRoot() + "/ini/pictures";
    std::filesystem::create_directories(folder);
    kesptest::WriteNativeFile(folder + "/a.jpg", "x");
    TOpenDialog dialog(nullptr);
    dialog.SetFilter(u"JPG image|*.jpg|All|*.txt;*.jpg");
    // The dialog gets the folder as a drive path, while the file above was created under its
    // native path. The checks below need both to mean the same place.
    dialog.SetInitialDir(u"c:\\kesp\\ini\\pictures");
    QStringList filters;
    QString shownFolder;
    kesptest::ModalHelper modal;
    // The steps are queued first because Execute does not return until its dialog is closed. This
    // one answers the first Execute, the next one cancels the second.
    modal.Then([&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        filters = d->nameFilters();
        shownFolder = d->directory().absolutePath();
        // Typed as a user would: the folder's listing is read in the background.
        auto* name = d->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText("a.jpg");
        // accept is protected in QFileDialog but public in QDialog. It is virtual, so the call
        // through the base still runs the file dialog's own version.
        static_cast<QDialog*>(d)->accept(); // as the Open button does
    });
    modal.Then([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    ASSERT_TRUE(dialog.Execute());
    // The filter text is a list of description and mask pairs split by '|'. Qt wants the masks in
    // brackets and separated by spaces, so "*.txt;*.jpg" becomes "(*.txt *.jpg)".
    EXPECT_EQ(filters, QStringList({"JPG image (*.jpg)", "All (*.txt *.jpg)"}));
    EXPECT_EQ(shownFolder.toStdString(), std::filesystem::canonical(folder).string());
    EXPECT_EQ(dialog.FileName(), u"c:\\kesp\\ini\\pictures\\a.jpg");
    // Filters are counted from 1, so the first one gives 1.
    EXPECT_EQ(dialog.FilterIndex(), 1);
    EXPECT_FALSE(dialog.Execute());
    // Cancelling leaves the name from the earlier choice in place.
    EXPECT_EQ(dialog.FileName(), u"c:\\kesp\\ini\\pictures\\a.jpg");
    EXPECT_TRUE(modal.Finished());
}

TEST(MouseTest, MovesWithoutAButtonReachTheControl) {
    TTestFm form(nullptr);
    auto* image = new TImage(&form);
    image->SetParent(&form);
    image->SetBounds(0, 0, 50, 50);
    vcltest::ShowAndSettle(&form);
    int moves = 0;
    TPoint at{};
    image->OnMouseMove = [&](TObject*, TShiftState, int32_t x, int32_t y) {
        ++moves;
        at = TPoint{x, y};
    };
    QTest::mouseMove(image, QPoint(20, 30));
    vcltest::Settle();
    // The number of move events is not fixed, so one is enough; the position is that of the last
    // one.
    EXPECT_GE(moves, 1);
    EXPECT_EQ(at.X, 20);
    EXPECT_EQ(at.Y, 30);
}
