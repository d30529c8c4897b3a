/*
 * Builds the tabbed, tree, list, tool bar, progress, image combo and slider controls on top of Qt
 * widgets. Setters store a value in the control and pass it to the inner widget, while Qt signals
 * come back through lambdas that raise the control's events. Flags such as FSwitching, FExpanding
 * and FQuiet are raised around changes made by code, to hold back events those changes would
 * cause. Tree nodes and list items are objects beside Qt's own items or rows, so both sides must
 * be changed together and in a fixed order. Signal handlers test Destroying(), which is why
 * several destructors begin with BeginDestroy.
 */
#include "vcl/ComCtrls.h"

#include "vcl/Menus.h"
#include "vcl/QtText.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>

namespace vcl {

// --- TPageControl ----------------------------------------------------------------------------------

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner), FTabs(new QTabWidget(this)) {
    setFocusProxy(FTabs);
    AttachInner(FTabs->tabBar());
    // Qt signals currentChanged for changes made by code too. InsertControl, RemoveControl and
    // SetActivePage therefore raise FSwitching around their tab calls, and OnChange stays silent
    // for them.
    QObject::connect(FTabs, &QTabWidget::currentChanged, this, [this] {
        if (FSwitching || Destroying()) return;
        Fire(OnChange, this);
    });
    SetTabStop(true);
    SetBounds(0, 0, 289, 193);
}

// The owned pages are freed here, while FPages still exists and virtual calls still reach this
// class's RemoveControl. In the base destructor both would be gone.
TPageControl::~TPageControl() {
    BeginDestroy();
    DestroyComponents();
    FPages.clear();
}

TTabSheet* TPageControl::Pages(int32_t index) const {
    if (index < 0 || index >= PageCount()) throw rtl::EListError(u"List index out of bounds");
    return FPages[static_cast<std::size_t>(index)];
}

// Pages do not take the base path: addTab gives the page a new Qt parent inside the tab widget, so
// the control lists are filled here by hand. Other controls are inserted as in any window control.
void TPageControl::InsertControl(TControl* control) {
    auto* page = dynamic_cast<TTabSheet*>(control);
    if (!page) {
        TWinControl::InsertControl(control);
        return;
    }
    FControls.push_back(control);
    FTabList.push_back(page);
    FPages.push_back(page);
    // A page has the size of the page area at once, before Qt first lays the pages out.
    page->SetBounds(0, 0, std::max(0, FWidth - 8), std::max(0, FHeight - 28));
    // Adding the first tab makes it current, which would otherwise raise OnChange.
    FSwitching = true;
    FTabs->addTab(page, ToQString(page->Caption()));
    FSwitching = false;
    UpdateTab(page);
    TabOrderChanged();
}

void TPageControl::RemoveControl(TControl* control) {
    if (auto* page = dynamic_cast<TTabSheet*>(control)) {
        auto it = std::find(FPages.begin(), FPages.end(), page);
        if (it != FPages.end()) {
            // Removing the current tab makes Qt select another one and signal it.
            FSwitching = true;
            int i = FTabs->indexOf(page);
            if (i >= 0) FTabs->removeTab(i);
            FSwitching = false;
            FPages.erase(it);
        }
    }
    TWinControl::RemoveControl(control);
}

// The tab is found by its widget, so the Qt index need not be stored. A page that has no tab yet
// is left alone, and InsertControl calls this again once the tab exists. Without an image list the
// icon is cleared.
void TPageControl::UpdateTab(TTabSheet* page) {
    int i = FTabs->indexOf(page);
    if (i < 0) return;
    FTabs->setTabText(i, ToQString(page->Caption()));
    FTabs->setTabVisible(i, page->TabVisible());
    FTabs->setTabIcon(i, FImages ? FImages->Icon(page->ImageIndex()) : QIcon());
}

void TPageControl::SetImages(TImageList* value) {
    FImages = value;
    for (TTabSheet* p : FPages) UpdateTab(p);
}

// Null when there are no tabs, as the cast passes a null widget through.
TTabSheet* TPageControl::ActivePage() const {
    return dynamic_cast<TTabSheet*>(FTabs->currentWidget());
}

// Null, or a page that is not in this control, leaves the current page as it is. OnChange is not
// raised for a switch made here.
void TPageControl::SetActivePage(TTabSheet* page) {
    int i = page ? FTabs->indexOf(page) : -1;
    FSwitching = true;
    if (i >= 0) FTabs->setCurrentIndex(i);
    FSwitching = false;
}

// Counts in FPages, the order in which pages were inserted, and gives -1 when no page is active.
int32_t TPageControl::ActivePageIndex() const {
    TTabSheet* p = ActivePage();
    auto it = std::find(FPages.begin(), FPages.end(), p);
    return it == FPages.end() ? -1 : static_cast<int32_t>(it - FPages.begin());
}

// An index out of range is ignored here, whereas Pages() throws for it.
void TPageControl::SetActivePageIndex(int32_t value) {
    if (value >= 0 && value < PageCount()) SetActivePage(FPages[static_cast<std::size_t>(value)]);
}

void TPageControl::Resized() {
    FTabs->setGeometry(0, 0, FWidth, FHeight);
}

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {}
TTabSheet::~TTabSheet() = default;

int32_t TTabSheet::PageIndex() const {
    TPageControl* pc = PageControl();
    if (!pc) return -1;
    for (int32_t i = 0; i < pc->PageCount(); ++i)
        if (pc->Pages(i) == this) return i;
    return -1;
}

// The field must be set before the call, because UpdateTab reads the caption, visibility and image
// back from the page.
void TTabSheet::RealSetText(const UnicodeString& value) {
    FCaption = value;
    if (TPageControl* pc = PageControl()) pc->UpdateTab(this);
}

void TTabSheet::SetTabVisible(bool value) {
    FTabVisible = value;
    if (TPageControl* pc = PageControl()) pc->UpdateTab(this);
}

void TTabSheet::SetImageIndex(int32_t value) {
    FImageIndex = value;
    if (TPageControl* pc = PageControl()) pc->UpdateTab(this);
}

// --- TProgressBar ----------------------------------------------------------------------------------

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner), FBar(new QProgressBar(this)) {
    FBar->setRange(0, 100);
    FBar->setValue(0);
    FBar->setTextVisible(false);
    AttachInner(FBar);
    SetBounds(0, 0, 150, 16);
}

TProgressBar::~TProgressBar() = default;

void TProgressBar::SetMin(int32_t value) {
    FMin = value;
    FBar->setMinimum(value);
    SetPosition(FPosition);
}
// Setting the position again pulls it into the new range: with 0 to 100 and position 80, a maximum
// of 50 moves it to 50. Raising the maximum later does not bring 80 back.
void TProgressBar::SetMax(int32_t value) {
    FMax = value;
    FBar->setMaximum(value);
    SetPosition(FPosition);
}
void TProgressBar::SetPosition(int32_t value) {
    // std::clamp needs its upper bound to be no less than its lower one. If the minimum is set to
    // 200 while the maximum is still 100, both bounds become 200 until SetMax follows.
    FPosition = std::clamp(value, FMin, std::max(FMin, FMax));
    FBar->setValue(FPosition);
}
void TProgressBar::Resized() {
    FBar->setGeometry(0, 0, FWidth, FHeight);
}

// --- tree view -------------------------------------------------------------------------------------

namespace {
// Item data slot that holds the address of the TTreeNode belonging to a Qt item.
constexpr int NodeRole = Qt::UserRole + 1;
}

// Stores the node's address in the item, which is how NodeOf gets from a Qt signal back to the
// node. The item must exist already.
TTreeNode::TTreeNode(TTreeNodes* owner, TTreeNode* parent, QTreeWidgetItem* item)
    : FOwner(owner), FParent(parent), FItem(item) {
    item->setData(0, NodeRole, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(this)));
}

// Frees the nodes below but not the Qt items, which belong to the tree widget or are deleted by
// TTreeNodes::Delete.
TTreeNode::~TTreeNode() {
    for (TTreeNode* c : FChildren) delete c;
}

// Zeroes the stored address in this item and in those below it. Qt may signal while items are
// being deleted, and NodeOf then gives null instead of a node about to be freed. It works through
// FItem, so it must run before the items go.
void TTreeNode::Detach() {
    FItem->setData(0, NodeRole, QVariant::fromValue<quintptr>(0));
    for (TTreeNode* c : FChildren) c->Detach();
}

UnicodeString TTreeNode::Text() const {
    return FromQString(FItem->text(0));
}
void TTreeNode::SetText(const UnicodeString& value) {
    FItem->setText(0, ToQString(value));
}

void TTreeNode::UpdateIcon() {
    TImageList* images = FOwner->Owner()->Images();
    // With image 2 and selected image 5, the node shows 5 while selected and 2 otherwise. A
    // negative selected index means image 2 is shown in both states.
    int32_t i = Selected() && FSelectedIndex >= 0 ? FSelectedIndex : FImageIndex;
    FItem->setIcon(0, images ? images->Icon(i) : QIcon());
}

void TTreeNode::SetImageIndex(int32_t value) {
    FImageIndex = value;
    UpdateIcon();
}
void TTreeNode::SetSelectedIndex(int32_t value) {
    FSelectedIndex = value;
    UpdateIcon();
}

// Also true for a childless node that was told to show its indicator, so that children can be
// filled in when it is expanded.
bool TTreeNode::HasChildren() const {
    return !FChildren.empty() || FItem->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

// False does not hide the indicator of a node that has children; it goes back to following the
// real children.
void TTreeNode::SetHasChildren(bool value) {
    FItem->setChildIndicatorPolicy(value ? QTreeWidgetItem::ShowIndicator
                                         : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

bool TTreeNode::Expanded() const {
    return FItem->isExpanded();
}

void TTreeNode::Expand(bool recurse) {
    if (FItem->isExpanded()) {
        // The platform asks again on every expansion; Qt does not signal an expanded item.
        FItem->setExpanded(false);
    }
    // This raises OnExpanding through the itemExpanded signal, and a handler may add children to
    // the node at this point. The recursion below therefore reads the child list after it.
    FItem->setExpanded(true);
    // Walks a copy, because OnExpanding handlers of the children may add nodes to FChildren, which
    // would invalidate the iterators of a loop over the list itself.
    if (recurse)
        for (TTreeNode* c : std::vector<TTreeNode*>(FChildren)) c->Expand(true);
}

void TTreeNode::Collapse(bool recurse) {
    FItem->setExpanded(false);
    if (recurse)
        for (TTreeNode* c : FChildren) c->Collapse(true);
}

bool TTreeNode::Selected() const {
    return FItem->isSelected();
}

// Selecting goes through the tree view, which also makes the node current; deselecting touches the
// item's selection alone.
void TTreeNode::SetSelected(bool value) {
    if (value)
        FOwner->Owner()->SetSelected(this);
    else
        FItem->setSelected(false);
}

TTreeNode* TTreeNode::Item(int32_t index) const {
    if (index < 0 || index >= Count()) throw rtl::EListError(u"List index out of bounds");
    return FChildren[static_cast<std::size_t>(index)];
}

// Roots have no parent node, so their siblings are in the FRoots list of the collection.
int32_t TTreeNode::Index() const {
    const auto& list = FParent ? FParent->FChildren : FOwner->FRoots;
    return static_cast<int32_t>(std::find(list.begin(), list.end(), this) - list.begin());
}

// Position in the order Flatten gives, parents before their children. The whole tree is listed for
// each call.
int32_t TTreeNode::AbsoluteIndex() const {
    std::vector<TTreeNode*> all;
    FOwner->Flatten(all);
    return static_cast<int32_t>(std::find(all.begin(), all.end(), this) - all.begin());
}

// Next node in the same order as Flatten: the first child, else the next sibling of this node or
// of the nearest ancestor that has one. With roots A and D, and B and C under A, B gives C, C
// climbs to A and gives D, and D gives null.
TTreeNode* TTreeNode::GetNext() const {
    if (!FChildren.empty()) return FChildren.front();
    for (const TTreeNode* n = this; n; n = n->FParent) {
        const auto& list = n->FParent ? n->FParent->FChildren : n->FOwner->FRoots;
        auto it = std::find(list.begin(), list.end(), n);
        if (it != list.end() && it + 1 != list.end()) return *(it + 1);
    }
    return nullptr;
}

// Roots are at level 0, their children at level 1.
int32_t TTreeNode::Level() const {
    int32_t l = 0;
    for (TTreeNode* p = FParent; p; p = p->FParent) ++l;
    return l;
}

// TTreeNodes::Delete takes the node out of FChildren, which is what ends this loop.
void TTreeNode::DeleteChildren() {
    while (!FChildren.empty()) FOwner->Delete(FChildren.back());
}

void TTreeNode::Delete() {
    FOwner->Delete(this);
}

TTreeNodes::TTreeNodes(TTreeView* owner) : FOwner(owner) {}

// The Qt items still hold the addresses of the freed nodes after this, so handlers must not look
// nodes up any more; TTreeView's destructor marks itself as destroying beforehand.
TTreeNodes::~TTreeNodes() {
    for (TTreeNode* n : FRoots) delete n;
}

// Appends the nodes depth first, each parent ahead of its children. Count, Item and AbsoluteIndex
// share this order, so their indexes agree.
void TTreeNodes::Flatten(std::vector<TTreeNode*>& out) const {
    std::function<void(TTreeNode*)> walk = [&](TTreeNode* n) {
        out.push_back(n);
        for (TTreeNode* c : n->FChildren) walk(c);
    };
    for (TTreeNode* n : FRoots) walk(n);
}

int32_t TTreeNodes::Count() const {
    std::vector<TTreeNode*> all;
    Flatten(all);
    return static_cast<int32_t>(all.size());
}

// Lists the whole tree for one lookup, so a loop over every index grows with the square of the
// node count; GetNext avoids that.
TTreeNode* TTreeNodes::Item(int32_t index) const {
    std::vector<TTreeNode*> all;
    Flatten(all);
    if (index < 0 || index >= static_cast<int32_t>(all.size()))
        throw rtl::EListError(u"List index out of bounds");
    return all[static_cast<std::size_t>(index)];
}

// An index out of range is clamped: -1 inserts first, and one past the end appends. The Qt item
// and the node go to the same position in their lists, which must stay parallel. Until the node's
// constructor has stored its address, NodeOf gives null for the new item.
TTreeNode* TTreeNodes::Insert(TTreeNode* parent, int32_t index, const UnicodeString& text) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, ToQString(text));
    auto& list = parent ? parent->FChildren : FRoots;
    index = std::clamp<int32_t>(index, 0, static_cast<int32_t>(list.size()));
    if (parent)
        parent->FItem->insertChild(index, item);
    else
        FOwner->FTree->insertTopLevelItem(index, item);
    auto* node = new TTreeNode(this, parent, item);
    list.insert(list.begin() + index, node);
    return node;
}

// Appends at the end of the sibling's level, not next to the sibling. Without a sibling, the node
// becomes the last root.
TTreeNode* TTreeNodes::Add(TTreeNode* sibling, const UnicodeString& text) {
    TTreeNode* parent = sibling ? sibling->FParent : nullptr;
    return Insert(parent, parent ? parent->Count() : static_cast<int32_t>(FRoots.size()), text);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const UnicodeString& text) {
    return Insert(parent, parent ? parent->Count() : static_cast<int32_t>(FRoots.size()), text);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* parent, const UnicodeString& text) {
    return Insert(parent, 0, text);
}

// The order matters. The node leaves its list first, and Detach then clears the stored addresses,
// because deleting the item can change the current item and so raise OnChange. The item's
// destructor also deletes the Qt items below it, and deleting the node frees the matching child
// nodes.
void TTreeNodes::Delete(TTreeNode* node) {
    if (!node) return;
    auto& list = node->FParent ? node->FParent->FChildren : FRoots;
    list.erase(std::remove(list.begin(), list.end(), node), list.end());
    node->Detach();
    delete node->FItem;
    delete node;
}

void TTreeNodes::Clear() {
    std::vector<TTreeNode*> roots;
    // Swapping empties FRoots at once, so a handler that runs during the clear finds no nodes
    // instead of nodes about to be freed.
    roots.swap(FRoots);
    for (TTreeNode* n : roots) n->Detach();
    FOwner->FTree->clear();
    for (TTreeNode* n : roots) delete n;
}

// Calls may be nested: painting stops with the first BeginUpdate and resumes with the matching
// last EndUpdate. An EndUpdate too many does nothing.
void TTreeNodes::BeginUpdate() {
    if (FUpdate++ == 0) FOwner->FTree->setUpdatesEnabled(false);
}

void TTreeNodes::EndUpdate() {
    if (FUpdate > 0 && --FUpdate == 0) FOwner->FTree->setUpdatesEnabled(true);
}

// Gives null for a null item, for an item with no address stored yet and for a detached one, so
// callers must expect null.
TTreeNode* TTreeNodes::NodeOf(QTreeWidgetItem* item) const {
    if (!item) return nullptr;
    return reinterpret_cast<TTreeNode*>(item->data(0, NodeRole).value<quintptr>());
}

TTreeView::TTreeView(TComponent* AOwner)
    : TWinControl(AOwner), FTree(new QTreeWidget(this)), FItems(std::make_unique<TTreeNodes>(this)) {
    FTree->setHeaderHidden(true);
    FTree->setColumnCount(1);
    setFocusProxy(FTree);
    AttachInner(FTree->viewport());
    // Qt reports the expansion after it has happened, so a refusal by OnExpanding is carried out
    // by collapsing the item again. FExpanding keeps that collapse from raising OnCollapsing.
    QObject::connect(FTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (FExpanding || Destroying()) return;
        TTreeNode* node = FItems->NodeOf(item);
        if (!node) return;
        bool allow = true;
        Fire(OnExpanding, this, node, allow);
        if (!allow) {
            FExpanding = true;
            item->setExpanded(false);
            FExpanding = false;
        }
    });
    QObject::connect(FTree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (FExpanding || Destroying()) return;
        bool allow = true;
        Fire(OnCollapsing, this, FItems->NodeOf(item), allow);
    });
    QObject::connect(FTree, &QTreeWidget::currentItemChanged, this,
                     [this](QTreeWidgetItem* now, QTreeWidgetItem* old) {
                         if (Destroying()) return;
                         // The icon depends on the selection, so the node left and the node
                         // entered both choose theirs again. Either may be null, for example the
                         // old one at the first selection.
                         if (TTreeNode* o = FItems->NodeOf(old)) o->UpdateIcon();
                         if (TTreeNode* n = FItems->NodeOf(now)) n->UpdateIcon();
                         Fire(OnChange, this, FItems->NodeOf(now));
                     });
    SetTabStop(true);
    SetBounds(0, 0, 121, 97);
}

// The order is needed: freeing the nodes leaves their addresses in the Qt items, and the signal
// handlers stay away from them because Destroying() is already true.
TTreeView::~TTreeView() {
    BeginDestroy();
    FItems.reset();
}

// The current item need not be selected, since clearing the selection leaves it current. In that
// case the first selected item is used, or null if there is none.
TTreeNode* TTreeView::Selected() const {
    QTreeWidgetItem* item = FTree->currentItem();
    if (!item || !item->isSelected()) {
        auto sel = FTree->selectedItems();
        item = sel.isEmpty() ? nullptr : sel.front();
    }
    return FItems->NodeOf(item);
}

// Making the node current is what raises OnChange, through currentItemChanged; choosing the node
// that is already current does not raise it. Null clears the selection but keeps the current item.
void TTreeView::SetSelected(TTreeNode* node) {
    if (!node) {
        FTree->clearSelection();
        return;
    }
    FTree->setCurrentItem(node->FItem);
    node->FItem->setSelected(true);
}

// Existing nodes take their picture from the new list the next time UpdateIcon runs, so set the
// list before giving nodes their image indexes.
void TTreeView::SetImages(TImageList* value) {
    FImages = value;
}

void TTreeView::Resized() {
    FTree->setGeometry(0, 0, FWidth, FHeight);
}

// --- list view -------------------------------------------------------------------------------------

// The one item model under both views of a list view.
class ListViewModel : public QAbstractTableModel {
public:
    explicit ListViewModel(TListView* owner) : FOwner(owner) {}

    // The model is a flat table. A valid parent means a question about the children of a row, and
    // the answer 0 keeps the tree view from nesting rows.
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : FOwner->Items()->Count();
    }
    int columnCount(const QModelIndex& parent) const override {
        // At least one column is reported, so captions show even in a list without columns.
        return parent.isValid() ? 0 : std::max(1, FOwner->Columns()->Count());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= FOwner->Items()->Count()) return {};
        // In owner-data mode this may create the item and raise OnData, so painting can run the
        // program's own code.
        TListItem* item = FOwner->Items()->Item(index.row());
        if (!item) return {};
        int col = index.column();
        switch (role) {
        case Qt::DisplayRole:
            // Column 0 is the caption and column n is sub-item n - 1, so column 2 shows SubItems
            // 1. Sub-items that are not there show as empty text.
            if (col == 0) return ToQString(item->Caption);
            if (col - 1 < item->SubItems.Count()) return ToQString(item->SubItems.Strings(col - 1));
            return QString();
        case Qt::DecorationRole: {
            if (col != 0) return {};
            TImageList* images =
                FOwner->ViewStyle() == vsIcon ? FOwner->LargeImages() : FOwner->SmallImages();
            if (!images || item->ImageIndex < 0) return {};
            return images->Icon(item->ImageIndex);
        }
        case Qt::CheckStateRole:
            if (col != 0 || !FOwner->Checkboxes()) return {};
            return item->FChecked ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole:
            if (col < FOwner->Columns()->Count()) {
                TAlignment a = FOwner->Columns()->Items(col)->Alignment();
                Qt::Alignment h = a == taCenter         ? Qt::AlignHCenter
                                  : a == taRightJustify ? Qt::AlignRight
                                                        : Qt::AlignLeft;
                return QVariant::fromValue(static_cast<int>(h | Qt::AlignVCenter));
            }
            return {};
        default:
            return {};
        }
    }

    // Called by the views when the user ticks a box. It writes FChecked directly and raises
    // OnChange, which TListItem::SetChecked does not do.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::CheckStateRole || index.column() != 0) return false;
        TListItem* item = FOwner->Items()->Item(index.row());
        if (!item) return false;
        item->FChecked = value.toInt() == Qt::Checked;
        emit dataChanged(index, index, {Qt::CheckStateRole});
        Fire(FOwner->OnChange, FOwner, item, ctState);
        return true;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        if (section < FOwner->Columns()->Count())
            return ToQString(FOwner->Columns()->Items(section)->Caption());
        return QString();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.column() == 0 && FOwner->Checkboxes()) f |= Qt::ItemIsUserCheckable;
        return f;
    }

    // Nothing happens between the two calls because the items have already changed; the views then
    // read everything again. A reset loses the selection.
    void Reset() {
        beginResetModel();
        endResetModel();
    }
    // Rows added or removed one at a time keep the selection of the others, as the platform's.
    void BeginInsert(int row) { beginInsertRows(QModelIndex(), row, row); }
    void EndInsert() { endInsertRows(); }
    void BeginRemove(int row) { beginRemoveRows(QModelIndex(), row, row); }
    void EndRemove() { endRemoveRows(); }
    void Row(int row) { emit dataChanged(index(row, 0), index(row, columnCount(QModelIndex()) - 1)); }
    void Header() { emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount(QModelIndex()) - 1)); }

private:
    TListView* FOwner;
};

namespace {

// A view of a list view that raises the list's OnClick once it has handled the release itself:
// the click then sees the selection it made (pressing one of several selected rows selects it
// alone only on release), as the platform's click notification does.
template <class View> class ClickingView : public View {
public:
    explicit ClickingView(TListView* owner) : FOwner(owner) {}

protected:
    void mousePressEvent(QMouseEvent* e) override {
        // Remembers that the left button went down in this view, so a release that began elsewhere
        // is no click.
        FDown = e->button() == Qt::LeftButton;
        View::mousePressEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        // The second release of a double click then finds FDown false and does not raise Click
        // again.
        FDown = false;
        View::mouseDoubleClickEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Decided before the base class handles the release: the button must have gone down here
        // and come up inside the viewport.
        const bool click = FDown && e->button() == Qt::LeftButton &&
                           this->viewport()->rect().contains(e->position().toPoint());
        if (e->button() == Qt::LeftButton) FDown = false;
        // Handlers run by the base class may delete the list and this view with it. From there on
        // only the locals click and owner are used, and owner turns null if the list is gone.
        QPointer<TListView> owner(FOwner);
        View::mouseReleaseEvent(e);
        if (click && owner && !owner->Destroying()) owner->Click();
    }

private:
    TListView* FOwner;
    bool FDown = false;
};

// Draws the cells of the report view, with grid lines when the list asks for them.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(TListView* owner, QObject* parent) : QStyledItemDelegate(parent), FOwner(owner) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The cell is painted first so that the lines stay on top of its background.
        QStyledItemDelegate::paint(painter, option, index);
        if (!FOwner->GridLines()) return;
        painter->save();
        painter->setPen(QColor(0xD0, 0xD0, 0xD0));
        const QRect r = option.rect;
        // Right and bottom edges are enough, as the neighbours above and to the left draw the
        // other two.
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->restore();
    }

private:
    TListView* FOwner;
};

} // namespace

// The column setters refresh the header and the widths without a model reset, so the selection
// stays.
void TListColumn::SetCaption(const UnicodeString& value) {
    FCaption = value;
    FOwner->ColumnsChanged();
}
void TListColumn::SetWidth(int32_t value) {
    FWidth = value;
    FOwner->ColumnsChanged();
}
void TListColumn::SetAlignment(TAlignment value) {
    FAlignment = value;
    FOwner->ColumnsChanged();
}

TListColumns::~TListColumns() {
    Clear();
}

TListColumn* TListColumns::Add() {
    auto* c = new TListColumn(FOwner);
    // The index is taken before the column is appended, so the first column gets 0. The append
    // must precede ModelReset, which reads the column count.
    c->FIndex = Count();
    FColumns.push_back(c);
    FOwner->ModelReset();
    return c;
}

TListColumn* TListColumns::Items(int32_t index) const {
    if (index < 0 || index >= Count()) throw rtl::EListError(u"List index out of bounds");
    return FColumns[static_cast<std::size_t>(index)];
}

void TListColumns::Clear() {
    for (TListColumn* c : FColumns) delete c;
    FColumns.clear();
}

// The selection lives in Qt's selection model by row number, so FIndex must always match the
// item's row; TListItems::Delete renumbers for this reason.
bool TListItem::Selected() const {
    return FOwner->RowSelected(FIndex);
}
void TListItem::SetSelected(bool value) {
    FOwner->SetRowSelected(FIndex, value);
}
bool TListItem::Checked() const {
    return FChecked;
}
// Repaints the row without raising OnChange, and does nothing for an unchanged value.
void TListItem::SetChecked(bool value) {
    if (value == FChecked) return;
    FChecked = value;
    FOwner->RowChanged(FIndex);
}
void TListItem::Update() {
    FOwner->RowChanged(FIndex);
}

TListItems::~TListItems() {
    Clear();
}

TListItem* TListItems::Add() {
    const int32_t row = static_cast<int32_t>(FItems.size());
    auto* item = new TListItem(FOwner, row);
    // The row is read from the item when the change happens, so it is still right after other rows
    // were deleted.
    item->SubItems.OnChange = [owner = FOwner, item] { owner->RowChanged(item->FIndex); };
    // During an update the reset does nothing yet and EndUpdate makes up for it. In owner-data
    // mode the rows shown come from the virtual count, so announcing a new row to Qt would be
    // wrong.
    if (FOwner->FUpdating > 0 || FOwner->OwnerData()) {
        FItems.push_back(item);
        FOwner->ModelReset();
        return item;
    }
    // Qt wants the announcement while the model still has its old row count, so the item is
    // appended between the two calls.
    FOwner->FModel->BeginInsert(row);
    FItems.push_back(item);
    FOwner->FModel->EndInsert();
    return item;
}

// In owner-data mode this is the number set by SetCount, whatever FItems holds.
int32_t TListItems::Count() const {
    return FOwner->OwnerData() ? FVirtualCount : static_cast<int32_t>(FItems.size());
}

// Setting the count also empties the cache, so OnData is asked again for every row shown.
// SetCount(1000) makes 1000 empty slots but no items yet; a negative count becomes 0.
void TListItems::SetCount(int32_t value) {
    FVirtualCount = std::max(0, value);
    FVirtualCache.clear();
    FVirtualCache.resize(static_cast<std::size_t>(FVirtualCount));
    FOwner->ModelReset();
}

// Creates the item at its first use and lets OnData fill it. The slot is set before the event, so
// a handler that asks for the same row gets this item instead of starting over. The handler must
// not change the count, as slot refers into the cache.
TListItem* TListItems::Virtual(int32_t index) const {
    auto& slot = FVirtualCache[static_cast<std::size_t>(index)];
    if (!slot) {
        slot.reset(new TListItem(FOwner, index));
        Fire(FOwner->OnData, FOwner, slot.get());
    }
    return slot.get();
}

TListItem* TListItems::Item(int32_t index) const {
    if (index < 0 || index >= Count()) throw rtl::EListError(u"List index out of bounds");
    if (FOwner->OwnerData()) return Virtual(index);
    return FItems[static_cast<std::size_t>(index)];
}

void TListItems::Delete(int32_t index) {
    // Checked against the stored items and not Count(), which may be the virtual number.
    if (index < 0 || index >= static_cast<int32_t>(FItems.size()))
        throw rtl::EListError(u"List index out of bounds");
    const bool signal = FOwner->FUpdating == 0 && !FOwner->OwnerData();
    if (signal) {
        // Qt drops the row from the selection while removing it and signals that; FQuiet keeps
        // SelectionChanged from raising events in the middle of the removal.
        FOwner->FQuiet = true;
        FOwner->FModel->BeginRemove(index);
    }
    delete FItems[static_cast<std::size_t>(index)];
    FItems.erase(FItems.begin() + index);
    // Deleting row 1 of four moves the old rows 2 and 3 to 1 and 2, and their stored indexes must
    // follow.
    for (std::size_t i = 0; i < FItems.size(); ++i) FItems[i]->FIndex = static_cast<int32_t>(i);
    if (signal) {
        FOwner->FModel->EndRemove();
        FOwner->FQuiet = false;
    } else {
        FOwner->ModelReset();
    }
}

void TListItems::Clear() {
    for (TListItem* i : FItems) delete i;
    FItems.clear();
    FVirtualCount = 0;
    FVirtualCache.clear();
    FOwner->ModelReset();
}

// The counter sits in the list view, where Add, Delete and ModelReset look at it. Adding 500 rows
// between the two calls costs one model reset at the end, which also loses the selection.
void TListItems::BeginUpdate() {
    ++FOwner->FUpdating;
}
void TListItems::EndUpdate() {
    if (FOwner->FUpdating > 0 && --FOwner->FUpdating == 0) FOwner->ModelReset();
}

TListView::TListView(TComponent* AOwner)
    : TWinControl(AOwner), FColumns(std::make_unique<TListColumns>(this)),
      FItems(std::make_unique<TListItems>(this)) {
    FModel = new ListViewModel(this);
    FModel->setParent(this);
    FStack = new QStackedWidget(this);
    FReport = new ClickingView<QTreeView>(this);
    FReport->setItemDelegate(new GridDelegate(this, FReport));
    FReport->setRootIsDecorated(false);
    FReport->setUniformRowHeights(true);
    FReport->setItemsExpandable(false);
    FReport->setSelectionBehavior(QAbstractItemView::SelectRows);
    FReport->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FReport->header()->setStretchLastSection(false);
    FReport->setModel(FModel);
    FIcons = new ClickingView<QListView>(this);
    FIcons->setViewMode(QListView::IconMode);
    FIcons->setResizeMode(QListView::Adjust);
    FIcons->setMovement(QListView::Static);
    FIcons->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FIcons->setModel(FModel);
    // Both views share one selection, so the selection methods can use the report view's model
    // whichever view is shown. This must follow both setModel calls, because setModel gives a view
    // a new selection model.
    FIcons->setSelectionModel(FReport->selectionModel());
    FStack->addWidget(FIcons);
    FStack->addWidget(FReport);
    AttachInner(FReport->viewport());
    AttachInner(FIcons->viewport());
    SetMultiSelect(false);
    QObject::connect(FReport->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                     [this] { SelectionChanged(); });
    SetTabStop(true);
    // Needs the model, the stack and both views, so it comes after they are created.
    SetViewStyle(vsIcon);
    SetBounds(0, 0, 250, 150);
}

// Both views let go of the model before the members are freed. TListItems still calls ModelReset
// when it is destroyed, and attached views could then ask for items that are gone.
TListView::~TListView() {
    BeginDestroy();
    FReport->setModel(nullptr);
    FIcons->setModel(nullptr);
}

QWidget* TListView::FocusWidget() {
    return FViewStyle == vsReport ? static_cast<QWidget*>(FReport) : FIcons;
}

// One widget serves the report style and the other serves the remaining styles, switching between
// icon and list mode. The model is reset because the choice between large and small images depends
// on the style.
void TListView::SetViewStyle(TViewStyle value) {
    FViewStyle = value;
    bool report = value == vsReport;
    FStack->setCurrentWidget(report ? static_cast<QWidget*>(FReport) : FIcons);
    if (!report) FIcons->setViewMode(value == vsIcon ? QListView::IconMode : QListView::ListMode);
    setFocusProxy(FocusWidget());
    ApplyFocusPolicy();
    FModel->Reset();
}

void TListView::SetOwnerData(bool value) {
    FOwnerData = value;
    FItems->FVirtualCache.clear();
    // The cache must have one slot per virtual row, since Virtual() indexes it without a check of
    // its own.
    FItems->FVirtualCache.resize(static_cast<std::size_t>(FItems->FVirtualCount));
    ModelReset();
}

void TListView::SetMultiSelect(bool value) {
    FMultiSelect = value;
    auto mode = value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    FReport->setSelectionMode(mode);
    FIcons->setSelectionMode(mode);
}

void TListView::SetGridLines(bool value) {
    FGridLines = value;
    FReport->viewport()->update();
}

void TListView::SetHotTrack(bool value) {
    FHotTrack = value;
    if (!value) return;
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(FReport), static_cast<QAbstractItemView*>(FIcons)}) {
        view->setMouseTracking(true);
        view->viewport()->setAttribute(Qt::WA_Hover, true);
    }
}

void TListView::SetCheckboxes(bool value) {
    FCheckboxes = value;
    ModelReset();
}

void TListView::SetSmallImages(TImageList* value) {
    FSmallImages = value;
    if (value) FReport->setIconSize(QSize(value->Width(), value->Height()));
    ModelReset();
}

void TListView::SetLargeImages(TImageList* value) {
    FLargeImages = value;
    if (value) FIcons->setIconSize(QSize(value->Width(), value->Height()));
    ModelReset();
}

// Does nothing during an update, as EndUpdate comes back here once the counter is 0. FQuiet holds
// back selection events during the reset. The widths are applied afterwards, because a newly added
// column has a header section only after the reset.
void TListView::ModelReset() {
    if (FUpdating > 0) return;
    FQuiet = true;
    FModel->Reset();
    FQuiet = false;
    ColumnsChanged();
}

// Rows out of range are skipped, and so are changes during an update, which ends with a full reset
// anyway.
void TListView::RowChanged(int32_t row) {
    if (FUpdating > 0 || row < 0 || row >= FItems->Count()) return;
    FModel->Row(row);
}

void TListView::ColumnsChanged() {
    FModel->Header();
    for (int32_t i = 0; i < FColumns->Count(); ++i)
        FReport->header()->resizeSection(i, FColumns->Items(i)->Width());
}

// In owner-data mode the cached items are dropped first, so that repainting asks OnData again. The
// range is cut to the rows that exist: -5 to 2 in a list of ten covers rows 0 to 2.
void TListView::UpdateItems(int32_t first, int32_t last) {
    if (FOwnerData)
        for (int32_t i = std::max(0, first); i <= last && i < FItems->Count(); ++i)
            FItems->FVirtualCache[static_cast<std::size_t>(i)].reset();
    for (int32_t i = std::max(0, first); i <= last && i < FItems->Count(); ++i) FModel->Row(i);
}

int32_t TListView::SelCount() const {
    // Counts rows, not cells: a selected row with three columns counts once.
    return static_cast<int32_t>(FReport->selectionModel()->selectedRows().size());
}

bool TListView::RowSelected(int32_t index) const {
    return FReport->selectionModel()->isRowSelected(index, QModelIndex());
}

void TListView::SetRowSelected(int32_t index, bool value) {
    if (index < 0 || index >= FItems->Count()) return;
    auto flags =
        (value ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows;
    // Without multiple selection the old selection is cleared in the same step, as the view's
    // selection mode does not restrict changes made through the selection model.
    if (value && !FMultiSelect) flags |= QItemSelectionModel::Clear;
    FReport->selectionModel()->select(FModel->index(index, 0), flags);
    // Moves the keyboard position to the row; NoUpdate leaves the selection just made untouched.
    if (value)
        FReport->selectionModel()->setCurrentIndex(FModel->index(index, 0), QItemSelectionModel::NoUpdate);
}

TListItem* TListView::Selected() const {
    int32_t i = ItemIndex();
    return i < 0 ? nullptr : FItems->Item(i);
}

// Qt does not promise an order for the selected rows, so the lowest one is searched for: with 7
// and 3 selected the result is 3, with none -1.
int32_t TListView::ItemIndex() const {
    auto rows = FReport->selectionModel()->selectedRows();
    int32_t best = -1;
    for (const auto& r : rows)
        if (best < 0 || r.row() < best) best = r.row();
    return best;
}

// Clearing and selecting are two changes, so OnChange may be raised for each. A negative value
// just clears.
void TListView::SetItemIndex(int32_t value) {
    FReport->selectionModel()->clearSelection();
    if (value >= 0) SetRowSelected(value, true);
}

void TListView::ClearSelection() {
    FReport->selectionModel()->clearSelection();
}

void TListView::SelectAll() {
    if (!FMultiSelect || FItems->Count() == 0) return;
    // The range covers column 0 alone; the Rows flag below extends it to whole rows.
    QItemSelection all(FModel->index(0, 0), FModel->index(FItems->Count() - 1, 0));
    FReport->selectionModel()->select(all, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Raised for selections made by code as well as by the user, unless FQuiet is set. The item passed
// is the lowest selected row, or null when nothing is selected, and OnSelectItem then reports
// false.
void TListView::SelectionChanged() {
    if (FQuiet || Destroying()) return;
    TListItem* item = Selected();
    Fire(OnChange, this, item, ctState);
    Fire(OnSelectItem, this, item, item != nullptr);
}

void TListView::Resized() {
    FStack->setGeometry(0, 0, FWidth, FHeight);
}

// --- tool bar --------------------------------------------------------------------------------------

TToolBar::TToolBar(TComponent* AOwner) : TWinControl(AOwner) {
    SetAlign(alTop);
    SetBounds(0, 0, 150, 29);
}

// The buttons are freed while FButtons and this class's RemoveControl still exist, as in
// TPageControl; with Destroying() set, RemoveControl no longer lays them out.
TToolBar::~TToolBar() {
    BeginDestroy();
    DestroyComponents();
    FButtons.clear();
}

TToolButton* TToolBar::Buttons(int32_t index) const {
    if (index < 0 || index >= ButtonCount()) throw rtl::EListError(u"List index out of bounds");
    return FButtons[static_cast<std::size_t>(index)];
}

void TToolBar::InsertControl(TControl* control) {
    TWinControl::InsertControl(control);
    if (auto* b = dynamic_cast<TToolButton*>(control)) {
        // The button must be in FButtons before LayoutButtons runs, because that walks the list.
        FButtons.push_back(b);
        b->UpdateLook();
        LayoutButtons();
    }
}

void TToolBar::RemoveControl(TControl* control) {
    // Compares addresses instead of casting, so it also works for a button whose own part has
    // already been destroyed.
    FButtons.erase(std::remove(FButtons.begin(), FButtons.end(), control), FButtons.end());
    TWinControl::RemoveControl(control);
    if (!Destroying()) LayoutButtons();
}

void TToolBar::SetButtonWidth(int32_t value) {
    FButtonWidth = value;
    LayoutButtons();
}
void TToolBar::SetButtonHeight(int32_t value) {
    FButtonHeight = value;
    LayoutButtons();
}
void TToolBar::SetImages(TImageList* value) {
    FImages = value;
    for (TToolButton* b : FButtons) b->UpdateLook();
}
void TToolBar::SetShowCaptions(bool value) {
    FShowCaptions = value;
    for (TToolButton* b : FButtons) b->UpdateLook();
}

// Places the visible buttons side by side from the left; hidden ones leave no gap. With a button
// width of 23 and a separator 8 wide between two buttons, the positions are 0, 23 and 31.
// Separators keep their own width, or get 8 if they have none.
void TToolBar::LayoutButtons() {
    int32_t x = 0;
    for (TToolButton* b : FButtons) {
        if (!b->Visible()) continue;
        bool sep = b->Style() == tbsSeparator || b->Style() == tbsDivider;
        int32_t w = sep ? (b->Width() > 0 ? b->Width() : 8) : FButtonWidth;
        b->SetBounds(x, 0, w, FButtonHeight);
        x += w;
    }
}

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner), FButton(new QToolButton(this)) {
    FButton->setAutoRaise(true);
    // A click thus leaves the keyboard focus in the control that had it.
    FButton->setFocusPolicy(Qt::NoFocus);
    AttachInner(FButton);
    QObject::connect(FButton, &QToolButton::clicked, this, [this] {
        if (!Destroying()) Click();
    });
    FWidth = 23;
    FHeight = 22;
}

TToolButton::~TToolButton() = default;

void TToolButton::RealSetText(const UnicodeString& value) {
    FCaption = value;
    UpdateLook();
}

void TToolButton::SetImageIndex(int32_t value) {
    FImageIndex = value;
    UpdateLook();
}

void TToolButton::SetDropdownMenu(TPopupMenu* value) {
    FDropdownMenu = value;
    UpdateDropDown();
}

void TToolButton::UpdateDropDown() {
    // The arrow needs both the style and a menu. SetStyle and SetDropdownMenu each call this, so
    // they may come in either order.
    const bool arrow = FStyle == tbsDropDown && FDropdownMenu;
    if (!arrow) {
        FButton->setMenu(nullptr);
        FButton->setPopupMode(QToolButton::DelayedPopup);
        return;
    }
    // The Qt menu is created once and refilled each time it opens. OnPopup runs before the refill,
    // so items the handler changes there are shown at once.
    if (!FArrowMenu) {
        FArrowMenu = new QMenu(FButton);
        QObject::connect(FArrowMenu, &QMenu::aboutToShow, this, [this] {
            FArrowMenu->clear();
            FChosen = nullptr;
            if (!FDropdownMenu) return;
            Fire(FDropdownMenu->OnPopup, FDropdownMenu);
            FDropdownMenu->FillQMenu(FArrowMenu, FDropdownMenu->Items(), &FChosen);
        });
        // The chosen item clicks once the menu has gone, as a pop-up menu's does.
        QObject::connect(FArrowMenu, &QMenu::aboutToHide, this, [this] {
            // FChosen is read in the queued call and not here, since Qt may hide the menu before
            // it triggers the chosen action. With this as context, the call is dropped if the
            // button is deleted meanwhile.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    TMenuItem* chosen = FChosen;
                    // Cleared before the click, so the same choice cannot be clicked twice.
                    FChosen = nullptr;
                    if (chosen && !Destroying()) chosen->Click();
                },
                Qt::QueuedConnection);
        });
    }
    FButton->setMenu(FArrowMenu);
    FButton->setPopupMode(QToolButton::MenuButtonPopup);
}

void TToolButton::SetStyle(TToolButtonStyle value) {
    FStyle = value;
    UpdateDropDown();
    FButton->setCheckable(value == tbsCheck);
    // Separators hide the Qt button but stay in the bar's layout as a gap. The bar is laid out
    // again because their width follows another rule.
    FButton->setVisible(value != tbsSeparator && value != tbsDivider);
    if (auto* bar = dynamic_cast<TToolBar*>(FParent)) bar->LayoutButtons();
}

// A check button stays down as checked, others as pressed; SetDown chooses between the same two
// states.
bool TToolButton::Down() const {
    return FButton->isChecked() || FButton->isDown();
}
void TToolButton::SetDown(bool value) {
    if (FButton->isCheckable())
        FButton->setChecked(value);
    else
        FButton->setDown(value);
}

// Works without a tool bar too: there are then no images and the caption is shown. With captions
// and images the text goes under the icon, with captions alone there is just text, and without
// captions just the icon.
void TToolButton::UpdateLook() {
    auto* bar = dynamic_cast<TToolBar*>(FParent);
    TImageList* images = bar ? bar->Images() : nullptr;
    FButton->setIcon(images ? images->Icon(FImageIndex) : QIcon());
    if (images) FButton->setIconSize(QSize(images->Width(), images->Height()));
    bool captions = bar ? bar->ShowCaptions() : true;
    FButton->setText(captions ? ToQString(FCaption) : QString());
    FButton->setToolButtonStyle(captions && images
                                    ? Qt::ToolButtonTextUnderIcon
                                    : (captions ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly));
}

void TToolButton::Resized() {
    FButton->setGeometry(0, 0, FWidth, FHeight);
}

// --- TComboBoxEx -----------------------------------------------------------------------------------

TComboBoxEx::TComboBoxEx(TComponent* AOwner) : TCustomComboBox(AOwner) {
    SetStyle(csDropDownList);
}
TComboBoxEx::~TComboBoxEx() = default;

// The row must already exist in the combo box. Without an image list the row's icon is cleared.
void TComboBoxEx::SetItemImage(int32_t index, int32_t imageIndex) {
    if (index < 0 || index >= FCombo->count()) throw rtl::EListError(u"List index out of bounds");
    FCombo->setItemIcon(index, FImages ? FImages->Icon(imageIndex) : QIcon());
}

// --- TTrackBar ------------------------------------------------------------------------------------

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner), FSlider(new QSlider(Qt::Horizontal, this)) {
    FSlider->setRange(FMin, FMax);
    FSlider->setTickPosition(QSlider::TicksBelow);
    setFocusProxy(FSlider);
    AttachInner(FSlider);
    // Moves by the user arrive here. Moves by code are muted through FSetting, and SetPosition
    // calls Changed itself, so OnChange is raised once per change.
    QObject::connect(FSlider, &QSlider::valueChanged, this, [this](int value) {
        if (!FSetting && !Destroying()) Changed(value);
    });
    SetTabStop(true);
    SetBounds(0, 0, 150, 45);
}

TTrackBar::~TTrackBar() = default;

// Qt moves the slider's value itself when the new minimum passes it, and FSetting hides that.
// SetPosition then does the same for FPosition: with position 5 and a new minimum of 10, it
// becomes 10 and OnChange is raised once.
void TTrackBar::SetMin(int32_t value) {
    FMin = value;
    FSetting = true;
    FSlider->setMinimum(value);
    FSetting = false;
    SetPosition(FPosition);
}

void TTrackBar::SetMax(int32_t value) {
    FMax = value;
    FSetting = true;
    FSlider->setMaximum(value);
    FSetting = false;
    SetPosition(FPosition);
}

void TTrackBar::SetPosition(int32_t value) {
    // The inner maximum keeps the bounds in order while the minimum is above the maximum, as in
    // TProgressBar.
    value = std::clamp(value, FMin, std::max(FMin, FMax));
    FSetting = true;
    FSlider->setValue(value);
    FSetting = false;
    Changed(value);
}

// The position is stored before the event, so a handler reads the new value, and setting that same
// value again from the handler ends at the first line.
void TTrackBar::Changed(int32_t value) {
    if (value == FPosition) return;
    FPosition = value;
    Fire(OnChange, this);
}

void TTrackBar::SetOrientation(TTrackBarOrientation value) {
    FOrientation = value;
    FSlider->setOrientation(value == trVertical ? Qt::Vertical : Qt::Horizontal);
}

void TTrackBar::Resized() {
    FSlider->setGeometry(0, 0, FWidth, FHeight);
}

} // namespace vcl
