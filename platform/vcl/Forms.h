// Forms, the application object, the screen and the scroll box.
//
// A form is a top-level Qt widget (not a dialog: Esc, Enter and hiding end nothing by themselves).
// ShowModal runs its own loop with the form application-modal and leaves it only when ModalResult
// is non-zero once control is back in the loop. OnActivate is raised by the library itself: after
// a form is shown, again when a form shown above it goes away, and when the user clicks into it.
//
// Keys take the platform's road, through one filter on the whole application ahead of Qt's own
// handling: the form's OnKeyDown and OnKeyPress first when KeyPreview is on (the character by
// reference: a handler may replace it or swallow it with 0), then the control's own KeyDown and
// KeyPress, then the character, as it then stands, reaches the Qt widget. Tab and Enter take the
// same road, so forms see them.
#pragma once

#include "vcl/Controls.h"

#include <QPointer>

#include <exception>
#include <vector>

class QScrollArea;

namespace vcl {

class TMainMenu;

using TModalResult = int32_t;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
using TBorderIcons = uint8_t;
enum : TBorderIcons { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TFormState = uint8_t;
enum : TFormState { fsCreating = 1, fsVisible = 2, fsShowing = 4, fsModal = 8, fsActivated = 16 };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TForm : public TWinControl {
    Q_OBJECT
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    // Width and Height include the window frame; the client area is the Qt widget.
    int32_t Width() const override;
    int32_t Height() const override;
    int32_t ClientWidth() const override { return FWidth; }
    int32_t ClientHeight() const override { return FHeight; }
    void SetWidth(int32_t v) override;
    void SetHeight(int32_t v) override;
    void SetClientWidth(int32_t v) override;
    void SetClientHeight(int32_t v) override;
    void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;

    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons value);
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle value);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition value) { FPosition = value; }
    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool value) { FKeyPreview = value; }
    TFormState FormState() const { return FFormState; }
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult value) { FModalResult = value; }
    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* control);
    TMainMenu* Menu() const { return FMenu; }
    void SetMenu(TMainMenu* menu);
    // Whether this is the form the library last activated.
    bool Active() const;

    void SetVisible(bool value) override;
    TModalResult ShowModal();
    void Close();
    bool CloseQuery();
    // Frees the form once the events now pending have been handled.
    void Release();
    void SetExStyle(intptr_t value) override;
    void SetFocus() override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TMouseWheelUpDownEvent OnMouseWheelUp;
    TMouseWheelUpDownEvent OnMouseWheelDown;

    // Rebuilds Qt's focus chain from the tab order of the form's controls.
    void UpdateTabChain();
    // Called by the library's focus tracking: the control that now holds the focus.
    void FocusMoved(TWinControl* control);
    void DoActivate();
    void DoDeactivate();
    void ControlGone(TControl* control);

protected:
    // Runs OnCreate, as the platform does once the form's controls exist: a form class calls it
    // at the end of its constructor.
    void DoCreate();
    void closeEvent(QCloseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    bool WantsFocus() const override { return false; }

private:
    void ApplyWindowFlags();
    void PlaceOnShow();
    // Moves a shown form that does not fit onto its screen's available area, and shrinks it where
    // it is larger.
    void KeepOnScreen();
    void ApplyFixedSize();
    void CloseModal();
    void SelectFirst();
    QSize FrameExtra() const;

    TBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize;
    TFormStyle FFormStyle = fsNormal;
    TPosition FPosition = poDesigned;
    bool FKeyPreview = false;
    TFormState FFormState = 0;
    TModalResult FModalResult = mrNone;
    TWinControl* FActiveControl = nullptr;
    TMainMenu* FMenu = nullptr;
    bool FFlagsApplied = false;
    bool FFitting = false;
};

// Where a window whose frame is `window` goes to lie inside the available `area` of its screen:
// moved no further than it must, and shrunk to the area where it is larger. An empty area leaves
// the window as it is.
TRect FitIntoArea(const TRect& window, const TRect& area);

// A container whose content scrolls; its children sit on the scrolled area.
class TScrollBox : public TWinControl {
    Q_OBJECT
public:
    explicit TScrollBox(TComponent* AOwner);
    ~TScrollBox() override;
    QWidget* ClientWidget() override;
    void InsertControl(TControl* control) override;

protected:
    void Resized() override;
    void AlignControls() override;
    void ChildBoundsChanged(TControl*) override { UpdateRange(); }

private:
    void UpdateRange();
    QScrollArea* FArea = nullptr;
    QWidget* FContent = nullptr;
};

using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;

// Message box flags and results, as the platform's.
enum : int32_t {
    MB_OK = 0x00,
    MB_OKCANCEL = 0x01,
    MB_ABORTRETRYIGNORE = 0x02,
    MB_YESNOCANCEL = 0x03,
    MB_YESNO = 0x04,
    MB_RETRYCANCEL = 0x05,
    MB_ICONSTOP = 0x10,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
};
enum : int32_t { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    UnicodeString Title = u"Kesp";
    // When set, handler exceptions come here instead of the message box.
    TExceptionEvent OnException;

    // Handles the events now pending.
    void ProcessMessages();
    // The default error report: OnException when assigned, else a message box with the message.
    void HandleException(std::exception_ptr error);
    void ShowException(const std::exception& E);
    // The platform's plain message box, modal and on top; returns IDOK, IDYES, ...
    int32_t MessageBox(const UnicodeString& text, const UnicodeString& caption, int32_t flags);

    // Installs the key filter and the focus tracking on the Qt application (once one exists).
    void EnsureInstalled();
    TForm* ActiveForm() const { return FActiveForm; }
    // Shown forms, bottom to top.
    const std::vector<TForm*>& ShownForms() const { return FShown; }
    // The modal forms now running, innermost last.
    const std::vector<TForm*>& ModalForms() const { return FModal; }

    // Bookkeeping of the forms, called by TForm.
    void FormShown(TForm* form);
    void FormHidden(TForm* form);
    void FormDestroyed(TForm* form);
    void ModalStarted(TForm* form);
    void ModalEnded(TForm* form);
    // Makes a form the active one; its OnActivate runs from the event loop.
    void ActivateForm(TForm* form);

private:
    void ActivateTop();
    TForm* FActiveForm = nullptr;
    std::vector<TForm*> FShown;
    std::vector<TForm*> FModal;
    QPointer<QObject> FFilter;
};

extern TApplication* Application;

class TScreen {
public:
    int32_t Width() const;
    int32_t Height() const;
    TForm* ActiveForm() const { return Application->ActiveForm(); }
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor value);

private:
    TCursor FCursor = crDefault;
};

extern TScreen* Screen;

} // namespace vcl
