// List boxes and the check list box.
#pragma once

#include "vcl/Controls.h"

class QListWidget;

namespace vcl {

class TCheckListBox : public TWinControl {
    Q_OBJECT
public:
    explicit TCheckListBox(TComponent* AOwner);
    ~TCheckListBox() override;
    // The control keeps ownership through FItems, so callers must not delete the returned pointer
    // or hold it longer than the control lives.
    TStrings* Items() { return FItems.get(); }
    bool Checked(int32_t index) const;
    // Fires nothing, as the platform's.
    void SetChecked(int32_t index, bool value);
    int32_t ItemIndex() const;
    void SetItemIndex(int32_t value);
    QListWidget* QtList() const { return FList; }
    TNotifyEvent OnClickCheck;

protected:
    void Resized() override;
    bool WantsFocus() const override { return true; }

private:
    class ListStrings;
    QListWidget* FList;
    // Held by its base type; the virtual destructor of TStrings lets the pointer free a derived
    // list.
    std::unique_ptr<TStrings> FItems;
    bool FQuiet = false;
};

} // namespace vcl
