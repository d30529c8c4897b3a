// The standard controls: labels, push buttons, edits, check boxes, radio buttons, group boxes and
// combo boxes, with the platform's rules for when their events fire.
#pragma once

#include "vcl/Controls.h"

class QLineEdit;
class QPushButton;
class QCheckBox;
class QRadioButton;
class QGroupBox;
class QComboBox;

namespace vcl {

class TImageList;

enum TTextLayout { tlTop, tlCenter, tlBottom };

class TLabel : public TGraphicControl {
    Q_OBJECT
public:
    explicit TLabel(TComponent* AOwner);
    ~TLabel() override;

    // With AutoSize the label takes the size of its text: with WordWrap the lines wrap at the
    // current width and the width shrinks to the widest line (a single word may be wider).
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    // The lines as shown.
    std::vector<UnicodeString> Lines() const;

protected:
    void TextChanged() override;
    void Paint() override;
    void Resized() override;

private:
    void AdjustBounds();
    std::vector<UnicodeString> WrapLines(int32_t width) const;
    bool FAutoSize = true;
    bool FWordWrap = false;
    TAlignment FAlignment = taLeftJustify;
    TTextLayout FLayout = tlTop;
    bool FTransparent = true;
    bool FAdjusting = false;
};

class TButton : public TWinControl {
    Q_OBJECT
public:
    explicit TButton(TComponent* AOwner);
    ~TButton() override;

    // Set on the form before OnClick runs.
    int32_t ModalResult() const { return FModalResult; }
    void SetModalResult(int32_t value) { FModalResult = value; }
    bool Default() const { return FDefault; }
    void SetDefault(bool value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool value) { FCancel = value; }
    void Click() override;
    QPushButton* QtButton() const { return FButton; }
    void KeyPress(char16_t& key) override;
    // A picture of the image list beside the caption (none for index -1); it is taken from the
    // list when either is set.
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* value);
    int32_t ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int32_t value);

protected:
    UnicodeString RealGetText() const override;
    void RealSetText(const UnicodeString& value) override;
    void Resized() override;
    bool WantsFocus() const override { return true; }
    bool ClicksByMouse() const override { return false; }

private:
    void UpdateImage();
    QPushButton* FButton;
    int32_t FModalResult = 0;
    bool FDefault = false;
    bool FCancel = false;
    TImageList* FImages = nullptr;
    int32_t FImageIndex = -1;
};

class TEdit : public TWinControl {
    Q_OBJECT
public:
    explicit TEdit(TComponent* AOwner);
    ~TEdit() override;

    bool ReadOnly() const;
    void SetReadOnly(bool value);
    int32_t MaxLength() const { return FMaxLength; }
    void SetMaxLength(int32_t value);
    char16_t PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(char16_t value);
    int32_t SelStart() const;
    void SetSelStart(int32_t value);
    int32_t SelLength() const;
    void SetSelLength(int32_t value);
    UnicodeString SelText() const;
    void SelectAll();
    QLineEdit* QtEdit() const { return FEdit; }

    // Runs on every real change of the text, typed or set; OnChange by default.
    virtual void Change();
    TNotifyEvent OnChange;

protected:
    UnicodeString RealGetText() const override;
    void RealSetText(const UnicodeString& value) override;
    void Resized() override;
    bool WantsFocus() const override { return true; }
    void SetColor(TColor value) override;

private:
    void QtTextChanged();
    QLineEdit* FEdit;
    UnicodeString FLastText;
    int32_t FMaxLength = 0;
    char16_t FPasswordChar = 0;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TWinControl {
    Q_OBJECT
public:
    explicit TCheckBox(TComponent* AOwner);
    ~TCheckBox() override;

    bool Checked() const;
    // Fires OnClick when the state changes, as the platform does.
    void SetChecked(bool value);
    TCheckBoxState State() const;
    void SetState(TCheckBoxState value);
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool value);
    QCheckBox* QtCheckBox() const { return FBox; }

protected:
    UnicodeString RealGetText() const override;
    void RealSetText(const UnicodeString& value) override;
    void Resized() override;
    bool WantsFocus() const override { return true; }
    bool ClicksByMouse() const override { return false; }

private:
    QCheckBox* FBox;
    bool FAllowGrayed = false;
};

class TRadioButton : public TWinControl {
    Q_OBJECT
public:
    explicit TRadioButton(TComponent* AOwner);
    ~TRadioButton() override;

    bool Checked() const;
    // Checking one unchecks its siblings and fires OnClick.
    void SetChecked(bool value);
    QRadioButton* QtRadioButton() const { return FButton; }

protected:
    UnicodeString RealGetText() const override;
    void RealSetText(const UnicodeString& value) override;
    void Resized() override;
    bool WantsFocus() const override { return true; }
    bool ClicksByMouse() const override { return false; }

private:
    QRadioButton* FButton;
};

class TGroupBox : public TWinControl {
    Q_OBJECT
public:
    explicit TGroupBox(TComponent* AOwner);
    ~TGroupBox() override;
    QWidget* ClientWidget() override;

protected:
    UnicodeString RealGetText() const override;
    void RealSetText(const UnicodeString& value) override;
    void Resized() override;

private:
    QGroupBox* FBox;
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TCustomComboBox : public TWinControl {
    Q_OBJECT
public:
    explicit TCustomComboBox(TComponent* AOwner);
    ~TCustomComboBox() override;

    TStrings* Items() { return FItems.get(); }
    int32_t ItemIndex() const;
    // Fires no OnChange, as the platform's.
    void SetItemIndex(int32_t value);
    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle value);
    int32_t DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int32_t value);
    QComboBox* QtComboBox() const { return FCombo; }

    // Runs when the user picks an item or types; OnChange by default.
    virtual void Change();
    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;

protected:
    UnicodeString RealGetText() const override;
    void RealSetText(const UnicodeString& value) override;
    void Resized() override;
    bool WantsFocus() const override { return true; }
    bool ClicksByMouse() const override { return false; }
    QComboBox* FCombo;

private:
    class ComboStrings;
    std::unique_ptr<TStrings> FItems;
    TComboBoxStyle FStyle = csDropDown;
    int32_t FDropDownCount = 8;
};

class TComboBox : public TCustomComboBox {
    Q_OBJECT
public:
    explicit TComboBox(TComponent* AOwner);
    ~TComboBox() override;
};

} // namespace vcl
