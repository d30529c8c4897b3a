/*
 * Shows a list of checkable rows in a QListWidget and offers those rows as a TStrings. The widget
 * is the only store of texts and check states, so the strings object and the index methods work on
 * the same rows. A change reported by Qt fires OnClickCheck unless FQuiet is set or the control is
 * being destroyed.
 */
#include "vcl/CheckLst.h"

#include "vcl/QtText.h"

#include <QListWidget>

namespace vcl {

// Holds only a pointer back to the control that owns it, and goes through the list widget on each
// call.
class TCheckListBox::ListStrings : public TStrings {
public:
    explicit ListStrings(TCheckListBox* owner) : FOwner(owner) {}
    int32_t Count() const override { return FOwner->FList->count(); }
    UnicodeString Strings(int32_t index) const override { return FromQString(Item(index)->text()); }
    void SetStrings(int32_t index, const UnicodeString& value) override {
        FOwner->FQuiet = true;
        Item(index)->setText(ToQString(value));
        FOwner->FQuiet = false;
    }
    void Insert(int32_t index, const UnicodeString& value) override {
        // An index equal to Count is accepted here and appends, whereas Item rejects it.
        if (index < 0 || index > Count()) throw rtl::EListError(u"List index out of bounds");
        FOwner->FQuiet = true;
        auto* item = new QListWidgetItem(ToQString(value));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Giving the item a check state is what makes Qt draw a box for the row.
        item->setCheckState(Qt::Unchecked);
        FOwner->FList->insertItem(index, item);
        FOwner->FQuiet = false;
    }
    // Deleting a QListWidgetItem also takes it out of its list, so the rows below move up.
    void Delete(int32_t index) override { delete Item(index); }
    void Clear() override {
        FOwner->FQuiet = true;
        FOwner->FList->clear();
        FOwner->FQuiet = false;
    }

private:
    QListWidgetItem* Item(int32_t index) const {
        if (index < 0 || index >= Count()) throw rtl::EListError(u"List index out of bounds");
        return FOwner->FList->item(index);
    }
    TCheckListBox* FOwner;
};

TCheckListBox::TCheckListBox(TComponent* AOwner)
    : TWinControl(AOwner), FList(new QListWidget(this)), FItems(std::make_unique<ListStrings>(this)) {
    setFocusProxy(FList);
    AttachInner(FList->viewport());
    // Qt sends itemChanged for text as well as check state, and for changes made by code too,
    // hence the test of FQuiet.
    QObject::connect(FList, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
        if (!FQuiet && !Destroying()) Fire(OnClickCheck, this);
    });
    SetTabStop(true);
    SetBounds(0, 0, 121, 97);
}

// Defined here because the unique_ptr needs the complete ListStrings to delete it.
TCheckListBox::~TCheckListBox() = default;

bool TCheckListBox::Checked(int32_t index) const {
    if (index < 0 || index >= FList->count()) throw rtl::EListError(u"List index out of bounds");
    return FList->item(index)->checkState() == Qt::Checked;
}

void TCheckListBox::SetChecked(int32_t index, bool value) {
    if (index < 0 || index >= FList->count()) throw rtl::EListError(u"List index out of bounds");
    FQuiet = true;
    FList->item(index)->setCheckState(value ? Qt::Checked : Qt::Unchecked);
    FQuiet = false;
}

int32_t TCheckListBox::ItemIndex() const {
    // Qt gives -1 when no row is current.
    return FList->currentRow();
}
void TCheckListBox::SetItemIndex(int32_t value) {
    FList->setCurrentRow(value);
}
void TCheckListBox::Resized() {
    FList->setGeometry(0, 0, FWidth, FHeight);
}

} // namespace vcl
