// Controls: the visual components. Every control is a Qt widget (the VCL class is the QWidget, a
// native Qt control it hosts fills it) and a component. Ownership (Owner, Components) and
// parenthood (Parent, Controls) are separate trees: the owner frees what it owns, the parent only
// shows its children. Geometry, visibility and texts are kept on the VCL side and pushed to Qt.
#pragma once

#include "vcl/Classes.h"
#include "vcl/Graphics.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace vcl {

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
using TAnchors = uint8_t;
enum : TAnchors { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

using TCursor = int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeAll = -22;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crHandPoint = -21;

// Virtual key codes, as the platform numbers them.
enum : uint16_t {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_F1 = 0x70,
};

KESP_RTL_EXCEPTION(EInvalidOperation, rtl::Exception);

class TWinControl;
class TForm;
class TPopupMenu;

using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char16_t& Key)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y)>;
using TMouseWheelUpDownEvent =
    std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;

// Runs an event handler; whatever it throws goes to the application's error report, so no
// exception unwinds through Qt.
void ReportException(std::exception_ptr error);
template <class F, class... Args> void Fire(const F& handler, Args&&... args) {
    if (!handler) return;
    try {
        handler(std::forward<Args>(args)...);
    } catch (...) {
        ReportException(std::current_exception());
    }
}
template <class F> void Guarded(F&& body) {
    try {
        body();
    } catch (...) {
        ReportException(std::current_exception());
    }
}

class TControl : public QWidget, public TComponent {
    Q_OBJECT
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);

    int32_t Left() const { return FLeft; }
    int32_t Top() const { return FTop; }
    virtual int32_t Width() const { return FWidth; }
    virtual int32_t Height() const { return FHeight; }
    // The size as Width and Height give it (a form's with its frame), so that moving keeps it.
    void SetLeft(int32_t v) { SetBounds(v, FTop, Width(), Height()); }
    void SetTop(int32_t v) { SetBounds(FLeft, v, Width(), Height()); }
    virtual void SetWidth(int32_t v) { SetBounds(FLeft, FTop, v, FHeight); }
    virtual void SetHeight(int32_t v) { SetBounds(FLeft, FTop, FWidth, v); }
    virtual void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
    TRect BoundsRect() const { return TRect{FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
    virtual int32_t ClientWidth() const { return FWidth; }
    virtual int32_t ClientHeight() const { return FHeight; }
    virtual void SetClientWidth(int32_t v) { SetWidth(v); }
    virtual void SetClientHeight(int32_t v) { SetHeight(v); }
    TRect ClientRect() const { return TRect{0, 0, ClientWidth(), ClientHeight()}; }
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign value);
    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors value) { FAnchors = value; }

    // The control's own visibility flag; it shows when it and all its parents are visible.
    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool value);

    // Caption and Text are the same window text, as on the platform.
    UnicodeString Caption() const { return RealGetText(); }
    void SetCaption(const UnicodeString& value) { SetText(value); }
    UnicodeString Text() const { return RealGetText(); }
    void SetText(const UnicodeString& value);

    const UnicodeString& Hint() const { return FHint; }
    void SetHint(const UnicodeString& value);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool value);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool value);

    TFont* Font() { return &FFont; }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool value);
    TColor Color() const { return FColor; }
    virtual void SetColor(TColor value);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor value);
    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* value) { FPopupMenu = value; }

    void Repaint();
    void Refresh() { Repaint(); }
    void Invalidate();
    void BringToFront();
    void SendToBack();

    // Clicks as the platform raises them (buttons also when pressed by key).
    virtual void Click();
    virtual void DblClick();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnResize;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TContextPopupEvent OnContextPopup;

    // The Qt side: which widget shows the control's content and takes its input.
    QWidget* Widget() { return this; }
    // Finds the control a Qt widget belongs to (the widget itself or an ancestor).
    static TControl* FromWidget(QWidget* widget);

protected:
    virtual UnicodeString RealGetText() const { return FText; }
    virtual void RealSetText(const UnicodeString& value) { FText = value; }
    // After the window text changed (labels resize themselves, for instance).
    virtual void TextChanged() {}
    virtual void FontChanged();
    virtual void Resized() {}
    // Whether mouse presses and releases on the control raise OnClick (buttons click by themselves).
    virtual bool ClicksByMouse() const { return true; }
    // The Qt widgets inside the control that receive its mouse input.
    void AttachInner(QWidget* inner);
    virtual void ApplyGeometry();
    // Shows the widget as the control's Visible says, once it has a parent.
    virtual void ShowInParent();
    void UpdateToolTip();
    void UpdateParentFont();
    bool EffectiveShowHint() const;

    // Mouse events of the control and of its inner widgets, in the control's coordinates.
    void DoMouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    void DoMouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    void DoMouseMove(TShiftState shift, int32_t x, int32_t y);
    void DoDblClick();
    bool DoContextPopup(TPoint clientPos, TPoint screenPos);

    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

    TWinControl* FParent = nullptr;
    int32_t FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    bool FVisible = true;
    bool FEnabled = true;

private:
    friend class TWinControl;
    bool HandleMouse(QObject* target, QEvent* e);
    TAlign FAlign = alNone;
    TAnchors FAnchors = akLeft | akTop;
    UnicodeString FText;
    UnicodeString FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TFont FFont;
    bool FParentFont = true;
    bool FApplyingFont = false;
    TColor FColor = clBtnFace;
    TCursor FCursor = crDefault;
    TPopupMenu* FPopupMenu = nullptr;
    bool FClickPending = false;
};

using HWND = void*;

// A control that can hold other controls and take the focus.
class TWinControl : public TControl {
    Q_OBJECT
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    int32_t ControlCount() const { return static_cast<int32_t>(FControls.size()); }
    TControl* Controls(int32_t index) const;
    bool ContainsControl(const TControl* control) const;
    // The Qt widget that child controls are placed on (a scroll box's content, for instance).
    virtual QWidget* ClientWidget() { return this; }
    // Children in tab order; TabOrder is the position among the parent's children.
    int32_t TabOrder() const;
    void SetTabOrder(int32_t value);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool value);
    void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
    void SetParent(TWinControl* AParent) override;

    virtual bool CanFocus() const;
    bool Focused() const;
    virtual void SetFocus();
    // The next (or previous) control in tab order after `current` within this control's children.
    TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop, bool checkParent);
    void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);
    void GetTabOrderList(std::vector<TWinControl*>& list);
    // The Qt widget that holds the keyboard focus for this control.
    virtual QWidget* FocusWidget() { return focusProxy() ? focusProxy() : this; }

    HWND Handle() const;
    static TWinControl* FromHandle(HWND handle);
    // The window style words that GetWindowLongPtrW and SetWindowLongPtrW read and write.
    intptr_t ExStyle() const { return FExStyle; }
    virtual void SetExStyle(intptr_t value) { FExStyle = value; }
    void RealignControls();

    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    // The key path, in the platform's order (the application's key filter drives it).
    virtual void KeyDown(uint16_t& key, TShiftState shift);
    virtual void KeyUp(uint16_t& key, TShiftState shift);
    virtual void KeyPress(char16_t& key);
    // Focus loss of the control's window, whatever took the focus.
    virtual void WMKillFocus() {}
    virtual void DoEnter();
    virtual void DoExit();

protected:
    friend class TControl;
    // Places a new child on this control (page controls make it a page, tool bars a button).
    virtual void InsertControl(TControl* control);
    virtual void RemoveControl(TControl* control);
    // Whether the control's Qt widget takes the focus by itself (labels and panels do not).
    virtual bool WantsFocus() const { return false; }
    void ApplyFocusPolicy();
    void TabOrderChanged();
    virtual void AlignControls();
    // A child without alignment was moved or resized (scroll boxes follow it with their range).
    virtual void ChildBoundsChanged(TControl*) {}
    // The area aligned children fill (panels leave their border free).
    virtual TRect AlignRect() { return ClientRect(); }
    void ApplyAnchors(int32_t oldWidth, int32_t oldHeight);

    std::vector<TControl*> FControls;
    std::vector<TWinControl*> FTabList;
    intptr_t FExStyle = 0;

private:
    bool FTabStop = false;
    bool FAligning = false;
};

// A control without a window of its own on the platform: it paints on its parent. Here it is a
// widget all the same; Paint draws through Canvas.
class TGraphicControl : public TControl {
    Q_OBJECT
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;
    TCanvas* Canvas() { return &FCanvas; }

protected:
    virtual void Paint() {}
    void paintEvent(QPaintEvent* e) override;

private:
    TCanvas FCanvas;
};

// A windowed control that paints itself (panels, lists drawn by the library).
class TCustomControl : public TWinControl {
    Q_OBJECT
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;
    TCanvas* Canvas() { return &FCanvas; }

protected:
    virtual void Paint() {}
    void paintEvent(QPaintEvent* e) override;

private:
    TCanvas FCanvas;
};

// The form a control sits on (the control itself when it is a form), or nullptr.
TForm* GetParentForm(const TControl* control);

// The key code and character of a Qt key event, as the platform would give them.
uint16_t VirtualKeyOf(int qtKey);
TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);

} // namespace vcl
