// Menus: items with sub-items, the main menu of a form and pop-up menus.
#pragma once

#include "vcl/ImgList.h"

class QMenu;

namespace vcl {

class TForm;
class TMenu;

// An item; its sub-items are freed with it. A caption of "-" makes a separator.
class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    const UnicodeString& Caption() const { return FCaption; }
    void SetCaption(const UnicodeString& value) { FCaption = value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool value) { FVisible = value; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool value) { FChecked = value; }
    int32_t ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int32_t value) { FImageIndex = value; }
    bool IsLine() const { return FCaption == u"-"; }

    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    TMenuItem* Items(int32_t index) const;
    TMenuItem* Parent() const { return FParentItem; }
    int32_t MenuIndex() const;
    void Add(TMenuItem* item);
    void Insert(int32_t index, TMenuItem* item);
    void Remove(TMenuItem* item);
    void Clear();
    void Click();

    TNotifyEvent OnClick;

private:
    friend class TMenu;
    UnicodeString FCaption;
    bool FEnabled = true;
    bool FVisible = true;
    bool FChecked = false;
    int32_t FImageIndex = -1;
    TMenuItem* FParentItem = nullptr;
    std::vector<TMenuItem*> FItems;
};

class TMenu : public TComponent {
public:
    explicit TMenu(TComponent* AOwner);
    ~TMenu() override;
    // The top-level items.
    TMenuItem* Items() { return FItems; }
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* value) { FImages = value; }
    // A Qt menu showing the items (for pop-ups and menu bars); chosen items click after it closes.
    void FillQMenu(QMenu* menu, TMenuItem* parent, TMenuItem** chosen) const;

private:
    TMenuItem* FItems;
    TImageList* FImages = nullptr;
};

class TMainMenu : public TMenu {
public:
    explicit TMainMenu(TComponent* AOwner);
    ~TMainMenu() override;
    void AttachTo(TForm* form) { FForm = form; }

private:
    TForm* FForm = nullptr;
};

class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;
    // Runs OnPopup, shows the menu at a screen position and waits; the chosen item clicks after
    // the menu has closed.
    void Popup(int32_t X, int32_t Y);
    TComponent* PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* value) { FPopupComponent = value; }
    bool AutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool value) { FAutoPopup = value; }
    TNotifyEvent OnPopup;

private:
    TComponent* FPopupComponent = nullptr;
    bool FAutoPopup = true;
};

} // namespace vcl
