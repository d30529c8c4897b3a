// The common controls: page controls and their pages, progress bars, tree views, list views
// (report and icon views over one item model, with virtual rows), tool bars and the extended
// combo box.
#pragma once

#include "vcl/ImgList.h"
#include "vcl/StdCtrls.h"

// Pointers to these Qt classes are all the declarations below use, so the names are enough and the
// Qt widget headers need not be included here.
class QTabWidget;
class QProgressBar;
class QTreeWidget;
class QTreeWidgetItem;
class QTreeView;
class QListView;
class QStackedWidget;
class QToolButton;
class QMenu;
class QSlider;

namespace vcl {

// TPageControl and TTabSheet name each other, so the sheet has to be announced first. The two menu
// classes are used further down, by pointer, in TToolButton.
class TPopupMenu;
class TMenuItem;
class TTabSheet;

enum TTabStyle { tsTabs, tsButtons, tsFlatButtons };

// Shows its child sheets as the pages of a QTabWidget. There is no public call to add a page: a
// sheet joins or leaves by changing its parent, which is all TTabSheet::SetPageControl does.
class TPageControl : public TWinControl {
    Q_OBJECT
public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;

    int32_t PageCount() const { return static_cast<int32_t>(FPages.size()); }
    TTabSheet* Pages(int32_t index) const;
    TTabSheet* ActivePage() const;
    // Setting the page fires no OnChange, as the platform's.
    void SetActivePage(TTabSheet* page);
    int32_t ActivePageIndex() const;
    void SetActivePageIndex(int32_t value);
    TTabStyle Style() const { return FStyle; }
    void SetStyle(TTabStyle value) { FStyle = value; }
    bool MultiLine() const { return FMultiLine; }
    void SetMultiLine(bool value) { FMultiLine = value; }
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* value);
    QTabWidget* QtTabs() const { return FTabs; }

    // QTabWidget emits currentChanged for a page set in code and for the first tab inserted, as
    // well as for a user's click. That signal therefore can't be passed on as OnChange unfiltered.
    TNotifyEvent OnChange;

protected:
    // Lets a sheet reach UpdateTab and FPages, which are closed to other callers.
    friend class TTabSheet;
    void InsertControl(TControl* control) override;
    void RemoveControl(TControl* control) override;
    void Resized() override;
    bool WantsFocus() const override { return true; }
    void UpdateTab(TTabSheet* page);

private:
    QTabWidget* FTabs;
    // PageCount is the size of this vector. It holds plain pointers, so a sheet must be out of it
    // before the sheet is destroyed.
    std::vector<TTabSheet*> FPages;
    TTabStyle FStyle = tsTabs;
    bool FMultiLine = false;
    // Stays nullptr until a list is set, so code that wants a tab picture has to test it even when
    // a sheet has an image index.
    TImageList* FImages = nullptr;
    bool FSwitching = false;
};

class TTabSheet : public TWinControl {
    Q_OBJECT
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;
    // Derived from the parent on each call, so it can't go stale. The cast gives nullptr both for
    // a sheet without a parent and for one whose parent is some other kind of control.
    TPageControl* PageControl() const { return dynamic_cast<TPageControl*>(FParent); }
    void SetPageControl(TPageControl* value) { SetParent(value); }
    int32_t PageIndex() const;
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool value);
    int32_t ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int32_t value);

protected:
    void RealSetText(const UnicodeString& value) override;
    // Answers from the sheet's own copy, so the caption can be read while the sheet has no tab or
    // no page control.
    UnicodeString RealGetText() const override { return FCaption; }
    // Deliberately empty: QTabWidget sizes its pages to its own content area, and geometry applied
    // by the sheet would work against that.
    void ApplyGeometry() override {}
    // Empty for a similar reason: the tab widget decides which page is visible, and a sheet that
    // showed itself could appear over the current page.
    void ShowInParent() override {}

private:
    UnicodeString FCaption;
    bool FTabVisible = true;
    int32_t FImageIndex = -1;
};

class TProgressBar : public TWinControl {
    Q_OBJECT
public:
    explicit TProgressBar(TComponent* AOwner);
    ~TProgressBar() override;
    int32_t Min() const { return FMin; }
    void SetMin(int32_t value);
    int32_t Max() const { return FMax; }
    void SetMax(int32_t value);
    int32_t Position() const { return FPosition; }
    // Held within Min .. Max.
    void SetPosition(int32_t value);
    int32_t Step() const { return FStep; }
    void SetStep(int32_t value) { FStep = value; }
    // Going through SetPosition keeps the result in range: with Max 100 and Step 10, a position of
    // 95 gives 105, which is held at 100 and does not wrap to Min. A negative step moves back. The
    // sum is formed in int32_t before it is held, so it must fit that type.
    void StepIt() { SetPosition(FPosition + FStep); }

protected:
    void Resized() override;

private:
    QProgressBar* FBar;
    // With these values ten calls of StepIt take the bar from 0 to 100, and an eleventh leaves it
    // there.
    int32_t FMin = 0, FMax = 100, FPosition = 0, FStep = 10;
};

// --- tree view -------------------------------------------------------------------------------------

class TTreeView;
class TTreeNodes;

// One node of the tree, paired with a QTreeWidgetItem. The node keeps the structure, the image
// indexes and the caller's Data; it has no field for its caption or expanded state.
class TTreeNode {
public:
    UnicodeString Text() const;
    void SetText(const UnicodeString& value);
    int32_t ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int32_t value);
    int32_t SelectedIndex() const { return FSelectedIndex; }
    void SetSelectedIndex(int32_t value);
    // Whether the node shows the expand button, children or not.
    bool HasChildren() const;
    void SetHasChildren(bool value);
    bool Expanded() const;
    void Expand(bool recurse);
    void Collapse(bool recurse);
    bool Selected() const;
    void SetSelected(bool value);
    TTreeNode* Parent() const { return FParent; }
    int32_t Count() const { return static_cast<int32_t>(FChildren.size()); }
    TTreeNode* Item(int32_t index) const;
    int32_t Index() const;
    // Position in the tree's flat order (a node, then its descendants, depth first).
    int32_t AbsoluteIndex() const;
    TTreeNode* GetFirstChild() const { return FChildren.empty() ? nullptr : FChildren.front(); }
    // The next node in flat order.
    TTreeNode* GetNext() const;
    int32_t Level() const;
    void DeleteChildren();
    void Delete();
    TTreeNodes* Owner() const { return FOwner; }
    // Untyped, so the node can't destroy what it points to. Whoever sets it must free the object,
    // at the latest when the node goes away.
    void* Data = nullptr;

private:
    friend class TTreeNodes;
    friend class TTreeView;
    TTreeNode(TTreeNodes* owner, TTreeNode* parent, QTreeWidgetItem* item);
    // Private, as is the constructor, so outside code can neither create nor delete a node
    // directly and has to use the Add and Delete calls, which can keep the node lists and the Qt
    // items in step.
    ~TTreeNode();
    void UpdateIcon();
    // Unlinks the node and its descendants from their Qt items, so that the signals Qt sends while
    // the items go away find no node.
    void Detach();
    TTreeNodes* FOwner;
    // nullptr for a root. The siblings of such a node are in TTreeNodes::FRoots, those of any
    // other node in its parent's FChildren, so code that looks for siblings must handle both
    // cases.
    TTreeNode* FParent;
    QTreeWidgetItem* FItem;
    std::vector<TTreeNode*> FChildren;
    int32_t FImageIndex = -1;
    int32_t FSelectedIndex = -1;
};

// Holds the roots and, through their FChildren, the whole tree. No flat list is stored, so Count
// and Item have to work the flat order out from the tree. For a full pass, GetFirstNode followed
// by GetNext avoids a lookup by number at each step.
class TTreeNodes {
public:
    explicit TTreeNodes(TTreeView* owner);
    ~TTreeNodes();
    // All nodes, in flat order.
    int32_t Count() const;
    TTreeNode* Item(int32_t index) const;
    // nullptr for an empty tree, which also ends a GetNext loop before it starts.
    TTreeNode* GetFirstNode() const { return FRoots.empty() ? nullptr : FRoots.front(); }
    // A node after the last sibling of `sibling` (a root when sibling is nullptr).
    TTreeNode* Add(TTreeNode* sibling, const UnicodeString& text);
    TTreeNode* AddChild(TTreeNode* parent, const UnicodeString& text);
    TTreeNode* AddChildFirst(TTreeNode* parent, const UnicodeString& text);
    void Delete(TTreeNode* node);
    void Clear();
    void BeginUpdate();
    void EndUpdate();
    TTreeView* Owner() const { return FOwner; }
    // Leads from the item in a Qt signal back to its node. Items whose nodes were detached have
    // none, so signal handlers must be ready for nullptr.
    TTreeNode* NodeOf(QTreeWidgetItem* item) const;

private:
    friend class TTreeNode;
    // A parent and a position are enough to describe each way of adding: the end of the sibling's
    // list for Add, the end of the parent's children for AddChild, and 0 for AddChildFirst.
    TTreeNode* Insert(TTreeNode* parent, int32_t index, const UnicodeString& text);
    // For roots A and B, where A has children A1 and A2, the order is A, A1, A2, B. B is thus at 3
    // in flat order although it is at 1 in FRoots.
    void Flatten(std::vector<TTreeNode*>& out) const;
    TTreeView* FOwner;
    std::vector<TTreeNode*> FRoots;
    // A count and not a flag, so that BeginUpdate and EndUpdate pairs can nest: after two begins
    // and one end it is still 1. Each begin needs its own end.
    int32_t FUpdate = 0;
};

using TTVChangedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
using TTVExpandingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;

class TTreeView : public TWinControl {
    Q_OBJECT
public:
    explicit TTreeView(TComponent* AOwner);
    ~TTreeView() override;
    TTreeNodes* Items() { return FItems.get(); }
    TTreeNode* Selected() const;
    void SetSelected(TTreeNode* node);
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    QTreeWidget* QtTree() const { return FTree; }

    // These events are std::function objects and start empty. Calling an empty one throws
    // std::bad_function_call, so test before the call.
    TTVChangedEvent OnChange;
    TTVExpandingEvent OnExpanding;
    // Shares the type of OnExpanding, so the handler's AllowExpansion argument here says whether
    // the node may collapse. It is passed by reference, which is how a handler's refusal gets back
    // to the tree.
    TTVExpandingEvent OnCollapsing;

protected:
    friend class TTreeNode;
    friend class TTreeNodes;
    void Resized() override;
    bool WantsFocus() const override { return true; }

private:
    QTreeWidget* FTree;
    // The view owns the collection, and Items lends it out. Callers must not delete it or keep it
    // longer than the view.
    std::unique_ptr<TTreeNodes> FItems;
    TImageList* FImages = nullptr;
    bool FReadOnly = false;
    bool FExpanding = false;
};

// --- list view -------------------------------------------------------------------------------------

class TListView;
class ListViewModel;

class TListColumn {
public:
    const UnicodeString& Caption() const { return FCaption; }
    void SetCaption(const UnicodeString& value);
    int32_t Width() const { return FWidth; }
    void SetWidth(int32_t value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    int32_t Index() const { return FIndex; }

private:
    friend class TListColumns;
    explicit TListColumn(TListView* owner) : FOwner(owner) {}
    TListView* FOwner;
    UnicodeString FCaption;
    int32_t FWidth = 50;
    TAlignment FAlignment = taLeftJustify;
    // Decides which text of a row the column shows: column 0 takes Caption and column n takes
    // SubItems[n - 1], so column 2 shows SubItems[1].
    int32_t FIndex = 0;
};

class TListColumns {
public:
    explicit TListColumns(TListView* owner) : FOwner(owner) {}
    ~TListColumns();
    TListColumn* Add();
    int32_t Count() const { return static_cast<int32_t>(FColumns.size()); }
    TListColumn* Items(int32_t index) const;
    void Clear();

private:
    TListView* FOwner;
    std::vector<TListColumn*> FColumns;
};

// One row: Caption in the first column, SubItems in the next ones (sub-items beyond the columns
// are kept and not shown).
class TListItem {
public:
    // A plain field, like the three after it: assigning to it tells the view nothing, so call
    // Update once the changes are made.
    UnicodeString Caption;
    TStringsList SubItems;
    int32_t ImageIndex = -1;
    void* Data = nullptr;

    int32_t Index() const { return FIndex; }
    // The item has no field for this, unlike FChecked for the check mark. Selection is kept by the
    // view per row, and FIndex is what ties the item to its row.
    bool Selected() const;
    void SetSelected(bool value);
    bool Checked() const;
    void SetChecked(bool value);
    // Shows changes of Caption, SubItems and ImageIndex.
    void Update();
    TListView* ListView() const { return FOwner; }

private:
    friend class TListItems;
    friend class TListView;
    friend class ListViewModel;
    TListItem(TListView* owner, int32_t index) : FOwner(owner), FIndex(index) {}
    TListView* FOwner;
    // Has to match the item's place in the list, since selection goes by row number. Once row 2 is
    // deleted, for example, the item that was row 3 must carry 2, or it would answer for its
    // neighbour.
    int32_t FIndex;
    bool FChecked = false;
};

// Serves two kinds of list. An ordinary one keeps its rows in FItems; a virtual one has a row
// count in FVirtualCount, and its items are made on request and held in FVirtualCache. Code that
// touches rows must first know which kind it has.
class TListItems {
public:
    explicit TListItems(TListView* owner) : FOwner(owner) {}
    ~TListItems();
    TListItem* Add();
    // For a virtual list (OwnerData) the row count; rows are asked for through OnData.
    int32_t Count() const;
    void SetCount(int32_t value);
    TListItem* Item(int32_t index) const;
    void Delete(int32_t index);
    void Clear();
    void BeginUpdate();
    void EndUpdate();

private:
    friend class TListView;
    friend class ListViewModel;
    // Const because reading a row is what brings it into being; this is why the cache is mutable.
    // The returned item belongs to the cache, so don't keep the pointer or treat the item as the
    // place where the row's data lives.
    TListItem* Virtual(int32_t index) const;
    TListView* FOwner;
    std::vector<TListItem*> FItems;
    int32_t FVirtualCount = 0;
    mutable std::vector<std::unique_ptr<TListItem>> FVirtualCache;
};

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
enum TItemChange { ctText, ctImage, ctState };
using TLVChangeEvent = std::function<void(TObject* Sender, TListItem* Item, TItemChange Change)>;
using TLVSelectItemEvent = std::function<void(TObject* Sender, TListItem* Item, bool Selected)>;
using TLVOwnerDataEvent = std::function<void(TObject* Sender, TListItem* Item)>;

// Presents Items and Columns through one ListViewModel to two Qt views, a QTreeView for the report
// and a QListView for icons, stacked in FStack. The model is a friend so that it can read the
// private row storage. Changes to rows or columns must be announced through ModelReset, RowChanged
// or ColumnsChanged, because Qt views don't notice altered data by themselves.
class TListView : public TWinControl {
    Q_OBJECT
public:
    explicit TListView(TComponent* AOwner);
    ~TListView() override;

    TListColumns* Columns() { return FColumns.get(); }
    TListItems* Items() { return FItems.get(); }
    TViewStyle ViewStyle() const { return FViewStyle; }
    void SetViewStyle(TViewStyle value);
    bool OwnerData() const { return FOwnerData; }
    void SetOwnerData(bool value);
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool value);
    bool RowSelect() const { return FRowSelect; }
    void SetRowSelect(bool value) { FRowSelect = value; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    // Lines between the cells of the report view.
    bool GridLines() const { return FGridLines; }
    void SetGridLines(bool value);
    // The row under the mouse is highlighted.
    bool HotTrack() const { return FHotTrack; }
    void SetHotTrack(bool value);
    bool Checkboxes() const { return FCheckboxes; }
    void SetCheckboxes(bool value);
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool value) { FHideSelection = value; }
    TImageList* SmallImages() const { return FSmallImages; }
    void SetSmallImages(TImageList* value);
    TImageList* LargeImages() const { return FLargeImages; }
    void SetLargeImages(TImageList* value);

    int32_t SelCount() const;
    // The first selected row, or nullptr.
    TListItem* Selected() const;
    int32_t ItemIndex() const;
    void SetItemIndex(int32_t value);
    void ClearSelection();
    void SelectAll();
    // Takes a row number and not an item, so the selection of a virtual list can be queried
    // without building a TListItem for the row.
    bool RowSelected(int32_t index) const;
    void SetRowSelected(int32_t index, bool value);
    // Asks for every shown row again (virtual lists) and repaints.
    void UpdateItems(int32_t first, int32_t last);

    TLVChangeEvent OnChange;
    TLVSelectItemEvent OnSelectItem;
    // The handler receives an item that already carries its Index and fills in Caption, SubItems
    // and ImageIndex for that row.
    TLVOwnerDataEvent OnData;

    QTreeView* QtReportView() const { return FReport; }
    QListView* QtIconView() const { return FIcons; }

protected:
    friend class TListItem;
    friend class TListItems;
    friend class TListColumn;
    friend class TListColumns;
    friend class ListViewModel;
    void Resized() override;
    bool WantsFocus() const override { return true; }
    // The views click once they have handled the release (see ComCtrls.cpp).
    bool ClicksByMouse() const override { return false; }
    // Two views share the stack, so the widget that should take the keyboard depends on the view
    // style and can't be a fixed one.
    QWidget* FocusWidget() override;
    void ModelReset();
    void RowChanged(int32_t row);
    void ColumnsChanged();

private:
    void SelectionChanged();
    // This and FItems are destroyed after the body of ~TListView and before the base class
    // destructor. A Qt view still alive at that point must not ask the model for rows.
    std::unique_ptr<TListColumns> FColumns;
    std::unique_ptr<TListItems> FItems;
    ListViewModel* FModel;
    QStackedWidget* FStack;
    QTreeView* FReport;
    QListView* FIcons;
    TViewStyle FViewStyle = vsIcon;
    bool FOwnerData = false;
    bool FMultiSelect = false;
    bool FRowSelect = false;
    bool FReadOnly = false;
    bool FGridLines = false;
    bool FHotTrack = false;
    bool FCheckboxes = false;
    bool FHideSelection = true;
    TImageList* FSmallImages = nullptr;
    TImageList* FLargeImages = nullptr;
    // Counts open updates, so nested BeginUpdate and EndUpdate pairs on the items can be told from
    // the outermost one.
    int32_t FUpdating = 0;
    bool FQuiet = false;
};

// --- tool bar --------------------------------------------------------------------------------------

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

class TToolButton;

// Lays its buttons out from the left in creation order.
class TToolBar : public TWinControl {
    Q_OBJECT
public:
    explicit TToolBar(TComponent* AOwner);
    ~TToolBar() override;
    int32_t ButtonCount() const { return static_cast<int32_t>(FButtons.size()); }
    TToolButton* Buttons(int32_t index) const;
    int32_t ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int32_t value);
    int32_t ButtonHeight() const { return FButtonHeight; }
    void SetButtonHeight(int32_t value);
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* value);
    bool ShowCaptions() const { return FShowCaptions; }
    void SetShowCaptions(bool value);
    void LayoutButtons();

protected:
    void InsertControl(TControl* control) override;
    void RemoveControl(TControl* control) override;

private:
    // Holds tool buttons alone. Other controls placed on the bar are not counted by ButtonCount or
    // reachable through Buttons.
    std::vector<TToolButton*> FButtons;
    int32_t FButtonWidth = 23;
    int32_t FButtonHeight = 22;
    TImageList* FImages = nullptr;
    bool FShowCaptions = false;
};

class TToolButton : public TGraphicControl {
    Q_OBJECT
public:
    explicit TToolButton(TComponent* AOwner);
    ~TToolButton() override;
    int32_t ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int32_t value);
    TToolButtonStyle Style() const { return FStyle; }
    void SetStyle(TToolButtonStyle value);
    TPopupMenu* DropdownMenu() const { return FDropdownMenu; }
    // A drop-down button shows an arrow beside it that opens the menu (OnPopup first); the
    // button itself still clicks.
    void SetDropdownMenu(TPopupMenu* value);
    bool Down() const;
    void SetDown(bool value);
    void UpdateLook();
    QToolButton* QtButton() const { return FButton; }

protected:
    UnicodeString RealGetText() const override { return FCaption; }
    void RealSetText(const UnicodeString& value) override;
    void Resized() override;
    // The QToolButton reports its own clicks, so a click derived from the mouse release as well
    // would run the handler twice.
    bool ClicksByMouse() const override { return false; }

private:
    QToolButton* FButton;
    UnicodeString FCaption;
    int32_t FImageIndex = -1;
    TToolButtonStyle FStyle = tbsButton;
    TPopupMenu* FDropdownMenu = nullptr;
    // A Qt menu for the arrow, separate from FDropdownMenu, which is the menu the caller assigned.
    QMenu* FArrowMenu = nullptr;
    TMenuItem* FChosen = nullptr;
    void UpdateDropDown();
};

// A combo box whose items may carry a picture of an image list.
class TComboBoxEx : public TCustomComboBox {
    Q_OBJECT
public:
    explicit TComboBoxEx(TComponent* AOwner);
    ~TComboBoxEx() override;
    TImageList* Images() const { return FImages; }
    // Stores the pointer and does not go over the existing items, so set the list before giving
    // items their pictures with SetItemImage.
    void SetImages(TImageList* value) { FImages = value; }
    void SetItemImage(int32_t index, int32_t imageIndex);

private:
    TImageList* FImages = nullptr;
};

// --- track bar -------------------------------------------------------------------------------------

enum TTrackBarOrientation { trHorizontal, trVertical };

// A slider over Min .. Max. OnChange runs whenever Position changes, moved by the user or set in
// code, as on the platform.
class TTrackBar : public TWinControl {
    Q_OBJECT
public:
    explicit TTrackBar(TComponent* AOwner);
    ~TTrackBar() override;
    int32_t Min() const { return FMin; }
    void SetMin(int32_t value);
    int32_t Max() const { return FMax; }
    void SetMax(int32_t value);
    int32_t Position() const { return FPosition; }
    // Held within Min .. Max.
    void SetPosition(int32_t value);
    TTrackBarOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TTrackBarOrientation value);
    QSlider* QtSlider() const { return FSlider; }

    TNotifyEvent OnChange;

protected:
    void Resized() override;
    bool WantsFocus() const override { return true; }

private:
    // QSlider emits valueChanged for values set in code as well as for drags, so code connected to
    // that signal can be entered while SetPosition is still running.
    void Changed(int32_t value);
    QSlider* FSlider;
    // The start values already satisfy Min <= Position <= Max. With them, SetPosition(12) ends at
    // 10 and SetPosition(-3) at 0.
    int32_t FMin = 0, FMax = 10, FPosition = 0;
    TTrackBarOrientation FOrientation = trHorizontal;
    bool FSetting = false;
};

} // namespace vcl
