/*
 * Keeps a tree of menu items and shows it as a Qt menu that is built afresh for each popup. An
 * item owns its children and knows its parent, and inserting, removing and destroying keep both
 * links in step. While the Qt menu is open it only records the choice; the item's click runs after
 * it has closed.
 */
#include "vcl/Menus.h"

#include "vcl/Controls.h"
#include "vcl/QtText.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <algorithm>

namespace vcl {

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

// Deleting a child runs this destructor for it, and its last line takes the child out of the
// parent's list. That is what ends the loop here and in Clear.
TMenuItem::~TMenuItem() {
    BeginDestroy();
    while (!FItems.empty()) delete FItems.back();
    if (FParentItem) FParentItem->Remove(this);
}

TMenuItem* TMenuItem::Items(int32_t index) const {
    if (index < 0 || index >= Count()) throw rtl::EListError(u"List index out of bounds");
    return FItems[static_cast<std::size_t>(index)];
}

int32_t TMenuItem::MenuIndex() const {
    if (!FParentItem) return -1;
    auto& list = FParentItem->FItems;
    return static_cast<int32_t>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TMenuItem::Add(TMenuItem* item) {
    Insert(Count(), item);
}

void TMenuItem::Insert(int32_t index, TMenuItem* item) {
    if (!item) return;
    // An item has one parent at most, so it leaves the old one before the index is clamped. Moving
    // the first of 3 items to index 3 of the same parent leaves 2, clamps to 2 and puts it last.
    if (item->FParentItem) item->FParentItem->Remove(item);
    index = std::clamp<int32_t>(index, 0, Count());
    FItems.insert(FItems.begin() + index, item);
    item->FParentItem = this;
}

void TMenuItem::Remove(TMenuItem* item) {
    auto it = std::find(FItems.begin(), FItems.end(), item);
    if (it == FItems.end()) return;
    FItems.erase(it);
    item->FParentItem = nullptr;
}

void TMenuItem::Clear() {
    while (!FItems.empty()) delete FItems.back();
}

void TMenuItem::Click() {
    if (FEnabled && !Destroying()) Fire(OnClick, this);
}

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(this)) {}
TMenu::~TMenu() = default;

void TMenu::FillQMenu(QMenu* menu, TMenuItem* parent, TMenuItem** chosen) const {
    for (TMenuItem* item : parent->FItems) {
        if (!item->Visible()) continue;
        if (item->IsLine()) {
            menu->addSeparator();
            continue;
        }
        QString text = ToQString(item->Caption());
        // An item with children becomes a submenu and cannot be chosen itself. The same result
        // pointer goes down the recursion, so a choice at any depth reaches the caller.
        if (item->Count() > 0) {
            QMenu* sub = menu->addMenu(text);
            sub->setEnabled(item->Enabled());
            FillQMenu(sub, item, chosen);
            continue;
        }
        QAction* a = menu->addAction(text);
        a->setEnabled(item->Enabled());
        if (item->Checked()) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        if (FImages && item->ImageIndex() >= 0) a->setIcon(FImages->Icon(item->ImageIndex()));
        QObject::connect(a, &QAction::triggered, [item, chosen] { *chosen = item; });
    }
}

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}
TMainMenu::~TMainMenu() = default;

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}
TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Popup(int32_t X, int32_t Y) {
    // Runs before the menu is built, so changes that the handler makes to the items are shown.
    Fire(OnPopup, this);
    QMenu menu;
    TMenuItem* chosen = nullptr;
    FillQMenu(&menu, Items(), &chosen);
    if (menu.isEmpty()) return;
    menu.exec(QPoint(X, Y));
    // Stays null when the menu is closed without a choice.
    if (chosen) chosen->Click();
}

} // namespace vcl
