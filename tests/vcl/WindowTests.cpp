// Window style, cursor and screen pixel stand-ins, geometry rules and the list controls.
#include "VclTestSupport.h"

#include <QApplication>
#include <QCursor>
#include <QTabWidget>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace vcl;
using vcltest::TTestFm;

TEST(WindowTest, ToolWindowBitMakesAQtToolWindow) {
    TTestFm form(nullptr);
    LONG_PTR style = GetWindowLongPtrW(form.Handle(), GWL_EXSTYLE);
    EXPECT_FALSE(style & WS_EX_TOOLWINDOW);
    // The call returns the style from before the change, as on the platform, so the result is
    // compared with the old value. The new one is read back on the next line.
    EXPECT_EQ(SetWindowLongPtrW(form.Handle(), GWL_EXSTYLE, style | WS_EX_TOOLWINDOW), style);
    EXPECT_EQ(GetWindowLongPtrW(form.Handle(), GWL_EXSTYLE), style | WS_EX_TOOLWINDOW);
    // The style bit is not just stored: it also changes the kind of Qt window.
    EXPECT_EQ(form.windowType(), Qt::Tool);
    form.SetFormStyle(fsStayOnTop);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    // A null handle is answered with 0.
    EXPECT_EQ(GetWindowLongPtrW(nullptr, GWL_EXSTYLE), 0);
}

TEST(WindowTest, ScreenCentredFormAndThePixelUnderTheCursor) {
    TTestFm form(nullptr);
    form.SetBorderStyle(bsSingle);
    form.SetPosition(poScreenCenter);
    form.SetClientWidth(100);
    form.SetClientHeight(60);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    // Without a bevel the whole panel is one flat colour, so the pixel read below does not depend
    // on a drawn edge.
    panel->SetBevelOuter(bvNone);
    panel->SetBounds(0, 0, 100, 60);
    panel->SetColor(RGBColor(0, 128, 255));
    vcltest::ShowAndSettle(&form);
    // Both halves are integer divisions, so the form's middle and the screen's middle are compared
    // in whole pixels.
    EXPECT_EQ(form.Left() + form.Width() / 2, Screen->Width() / 2);

    // (50, 30) is the middle of the 100 by 60 panel, turned into screen coordinates because the
    // cursor functions work with those.
    TPoint centre = panel->ClientToScreen(TPoint{50, 30});
    SetCursorPos(centre.X, centre.Y);
    TPoint p;
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.X, centre.X);
    // A null window gives the device context of the whole screen, so GetPixel takes the cursor
    // position as it is. The context has to be released afterwards.
    HDC dc = GetDC(nullptr);
    EXPECT_EQ(GetPixel(dc, p.X, p.Y), static_cast<COLORREF>(RGBColor(0, 128, 255)));
    ReleaseDC(nullptr, dc);
}

TEST(WindowTest, AnchoredControlsFollowAClientSizeChange) {
    TTestFm form(nullptr);
    form.SetClientWidth(411);
    form.SetClientHeight(472);
    auto* right = new TButton(&form);
    right->SetParent(&form);
    // At a client size of 411 by 472 this leaves 6 pixels to the right (330 + 75 = 405) and 6
    // below (441 + 25 = 466). The anchors keep those gaps when the form grows.
    right->SetBounds(330, 441, 75, 25);
    right->SetAnchors(akRight | akBottom);
    auto* stretch = new TLabel(&form);
    stretch->SetParent(&form);
    stretch->SetAutoSize(false);
    stretch->SetBounds(6, 161, 399, 73);
    stretch->SetAnchors(akLeft | akTop | akRight);
    // The height grows by 1 and then the width by 10. The button moves by both amounts, to 340 and
    // 442. The label is held on both sides, so it widens from 399 to 409 and keeps its top.
    form.SetClientHeight(form.ClientHeight() + 1);
    form.SetClientWidth(421);
    EXPECT_EQ(right->Top(), 442);
    EXPECT_EQ(right->Left(), 340);
    EXPECT_EQ(stretch->Width(), 409);
    EXPECT_EQ(stretch->Top(), 161);
}

TEST(WindowTest, AlignedControlsFillTheirParent) {
    TTestFm form(nullptr);
    form.SetClientWidth(300);
    form.SetClientHeight(200);
    auto* top = new TPanel(&form);
    top->SetParent(&form);
    top->SetHeight(30);
    top->SetAlign(alTop);
    auto* client = new TPanel(&form);
    client->SetParent(&form);
    // The client panel takes what the top panel leaves: it starts at 30 and is 200 - 30 = 170
    // high. This happens without showing the form.
    client->SetAlign(alClient);
    EXPECT_EQ(top->Width(), 300);
    EXPECT_EQ(client->Top(), 30);
    EXPECT_EQ(client->Height(), 170);
}

TEST(WindowTest, AutoSizedLabelWrapsAtItsWidthAndShrinksToTheWidestLine) {
    TTestFm form(nullptr);
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    // Automatic sizing stays off while the bounds, wrapping and caption are set, so that 260 still
    // stands as the wrap width when it is switched on.
    label->SetAutoSize(false);
    label->SetBounds(20, 10, 260, 13);
    label->SetWordWrap(true);
    label->SetCaption(u"Select stone!");
    label->SetAutoSize(true);
    // The height of a single line serves as the unit for the checks below, which keeps them
    // independent of the font.
    const int32_t line = label->Height();
    EXPECT_LT(label->Width(), 260);
    EXPECT_EQ(label->Lines().size(), 1u);

    label->SetAutoSize(false);
    // The first caption shrank the label, so the wrap width has to be restored before the longer
    // text is measured.
    label->SetWidth(260);
    label->SetCaption(
        u"Groups can not be processed! Ungroup shapes first (CTRL+U). Then choose a single curve or bitmap.");
    label->SetAutoSize(true);
    EXPECT_LE(label->Width(), 260);
    EXPECT_GE(label->Lines().size(), 2u);
    // The height must grow by whole lines: a text wrapped into three lines is three times as high
    // as the first caption.
    EXPECT_EQ(label->Height(), line * static_cast<int32_t>(label->Lines().size()));

    label->SetAutoSize(false);
    // A lone carriage return breaks the line too, without a line feed.
    label->SetCaption(u"one\rtwo");
    label->SetAutoSize(true);
    EXPECT_EQ(label->Height(), 2 * line);
}

TEST(WindowTest, PagesOfAPageControlAreItsChildren) {
    TTestFm form(nullptr);
    auto* pc = new TPageControl(&form);
    pc->SetParent(&form);
    pc->SetBounds(6, 6, 394, 166);
    int changes = 0;
    pc->OnChange = [&](TObject*) { ++changes; };
    auto* a = new TTabSheet(&form);
    // The form owns the page, but SetPageControl is what makes it a page and a child of the
    // control.
    a->SetPageControl(pc);
    a->SetCaption(u"Main");
    auto* b = new TTabSheet(&form);
    b->SetPageControl(pc);
    b->SetCaption(u"Options");
    EXPECT_EQ(pc->ControlCount(), 2);
    EXPECT_EQ(pc->Pages(1), b);
    EXPECT_EQ(pc->QtTabs()->tabText(1), "Options");
    pc->SetActivePageIndex(1);
    EXPECT_EQ(pc->ActivePage(), b);
    // Neither adding pages nor choosing one from code raises OnChange.
    EXPECT_EQ(changes, 0);
    // The page stays in the control with its tab hidden, so index 1 is still valid for the query
    // below.
    b->SetTabVisible(false);
    EXPECT_FALSE(pc->QtTabs()->isTabVisible(1));
}

TEST(WindowTest, VirtualListViewAsksForRowsAndKeepsHiddenCells) {
    TTestFm form(nullptr);
    auto* list = new TListView(&form);
    list->SetParent(&form);
    list->SetViewStyle(vsReport);
    // Rows are not stored by the caller in this mode. The list is told only how many there are and
    // asks OnData for the content of each row.
    list->SetOwnerData(true);
    list->SetMultiSelect(true);
    list->Columns()->Add()->SetCaption(u"Name");
    int asked = 0;
    list->OnData = [&](TObject*, TListItem* item) {
        ++asked;
        // The text is made from the index, so row 2 gives 'A' + 2, "Stone C", and a digit cell of
        // "2".
        item->Caption = u"Stone " + std::u16string(1, static_cast<char16_t>(u'A' + item->Index()));
        // The empty cell keeps the first place, so that the digit lands at SubItems[1].
        item->SubItems.Add(u"");
        item->SubItems.Add(rtl::UnicodeString(1, static_cast<char16_t>(u'0' + item->Index())));
    };
    int changes = 0;
    list->OnChange = [&](TObject*, TListItem*, TItemChange) { ++changes; };
    list->Items()->SetCount(3);
    EXPECT_EQ(list->Items()->Item(2)->Caption, u"Stone C");
    EXPECT_EQ(list->Items()->Item(2)->SubItems[1], u"2");
    // The list has one column, so the two extra cells can be read through the item but are not
    // shown.
    EXPECT_EQ(list->QtReportView()->model()->columnCount(), 1);
    list->Items()->Item(1)->SetSelected(true);
    list->Items()->Item(2)->SetSelected(true);
    EXPECT_EQ(list->SelCount(), 2);
    // With rows 1 and 2 selected, the index is that of the first one.
    EXPECT_EQ(list->ItemIndex(), 1);
    // Lower bounds are used because the number of change reports and row requests is not fixed.
    EXPECT_GE(changes, 2);
    EXPECT_GT(asked, 0);
}

TEST(WindowTest, TreeNodesInFlatOrder) {
    TTestFm form(nullptr);
    auto* tree = new TTreeView(&form);
    tree->SetParent(&form);
    TTreeNode* root = tree->Items()->Add(nullptr, u"USER");
    TTreeNode* red = tree->Items()->AddChild(root, u"red");
    tree->Items()->AddChild(red, u"dark");
    tree->Items()->AddChild(root, u"blue");
    ASSERT_EQ(tree->Items()->Count(), 4);
    // The flat order goes down into each branch before moving on: USER 0, red 1, dark 2, blue 3.
    EXPECT_EQ(tree->Items()->Item(2)->Text(), u"dark");
    EXPECT_EQ(tree->Items()->Item(3)->AbsoluteIndex(), 3);
    EXPECT_EQ(tree->Items()->Item(3)->Parent(), root);
    // Only dark goes; red itself stays, so the count drops from 4 to 3.
    red->DeleteChildren();
    EXPECT_EQ(tree->Items()->Count(), 3);
    bool asked = false;
    tree->OnExpanding = [&](TObject*, TTreeNode* node, bool&) { asked = node == root; };
    // The root still has children and has not been expanded yet, so the handler is asked first.
    // False limits the expansion to this one node.
    root->Expand(false);
    EXPECT_TRUE(asked);
}

TEST(ScrollBoxTest, TheScrolledAreaFollowsAChildThatGrows) {
    TTestFm form(nullptr);
    auto* box = new TScrollBox(&form);
    box->SetParent(&form);
    box->SetBounds(0, 0, 120, 80);
    auto* image = new TImage(&form);
    image->SetParent(box);
    image->SetBounds(0, 0, 50, 50);
    vcltest::ShowAndSettle(&form);
    // While the image fits, the inner area stays about as wide as the 120 pixel box.
    EXPECT_LT(box->ClientWidget()->width(), 130);
    image->SetBounds(0, 0, 300, 200);
    // The inner area takes the image's full 300 by 200, more than the box can show, which leaves
    // something to scroll.
    EXPECT_EQ(box->ClientWidget()->width(), 300);
    EXPECT_EQ(box->ClientWidget()->height(), 200);
    // The image keeps its own width and is not squeezed into the box.
    EXPECT_EQ(image->width(), 300);
}
