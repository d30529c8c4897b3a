/*
 * Runs the application object, the screen, forms and scroll boxes on top of Qt. One event filter
 * on the whole Qt application takes key, focus and mouse events first, runs the form's and the
 * control's handlers, and then resends the event to its widget or swallows it. TApplication keeps
 * two lists, the shown forms with the topmost last and the running modal forms with the innermost
 * last, and picks the next active form from them. TForm reports to it when it is shown, hidden,
 * made modal or destroyed, so each of those paths must end in its call. For a form, FWidth and
 * FHeight hold the client size, and the window frame is added only where Width, Height or the
 * screen position needs it.
 */
#include "vcl/Forms.h"

#include "vcl/Menus.h"
#include "vcl/QtText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QMoveEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace vcl {

namespace {

TApplication gApplication;
TScreen gScreen;

// The character a key gives, as the platform's character message would carry it; 0 for none.
char16_t CharOf(const QKeyEvent* e) {
    // The control keys get fixed codes whatever text Qt attaches to them, and Delete gives none
    // although Qt may attach one. For other keys only the first UTF-16 unit is offered to
    // handlers; when they leave it alone the original event is resent, so longer text still
    // reaches the widget whole.
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Delete:
        return 0;
    default:
        break;
    }
    QString t = e->text();
    if (t.isEmpty()) return 0;
    return static_cast<char16_t>(t.at(0).unicode());
}

// The reverse of CharOf, used when a handler replaced the character. Qt numbers printable ASCII
// keys by their upper-case character, so 'b' becomes Key_A + 1 = Key_B and ',' becomes 44.
// Anything else, a Cyrillic letter for instance, is Key_unknown, and the event's text alone
// carries it.
int QtKeyOfChar(char16_t c) {
    switch (c) {
    case 13:
        return Qt::Key_Return;
    case 27:
        return Qt::Key_Escape;
    case 9:
        return Qt::Key_Tab;
    case 8:
        return Qt::Key_Backspace;
    default:
        break;
    }
    if (c >= u'a' && c <= u'z') return Qt::Key_A + (c - u'a');
    if (c >= 32 && c < 127) return static_cast<int>(QChar(c).toUpper().unicode());
    return Qt::Key_unknown;
}

// Climbs to the nearest control that can take keys and focus, so a widget of a graphic control
// resolves to the windowed control that holds it. Returns nullptr when there is none.
TWinControl* WinControlOf(QWidget* w) {
    for (TControl* c = TControl::FromWidget(w); c; c = c->Parent()) {
        if (auto* wc = dynamic_cast<TWinControl*>(c)) return wc;
        if (!c->Parent()) break;
    }
    return nullptr;
}

// The filter on the whole Qt application: keys in the platform's order, focus tracking, and
// activation by mouse.
class VclFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // A resent event passes through this same filter again, also when Qt offers it to the
        // parents. Recognising it by its address lets it through; otherwise the handlers would run
        // again without end.
        if (e == FResending) return false;
        switch (e->type()) {
        case QEvent::KeyPress:
            return KeyPress(watched, static_cast<QKeyEvent*>(e));
        case QEvent::KeyRelease:
            return KeyRelease(watched, static_cast<QKeyEvent*>(e));
        case QEvent::FocusIn:
            FocusIn(watched, static_cast<QFocusEvent*>(e));
            return false;
        case QEvent::FocusOut:
            return FocusOut(watched, static_cast<QFocusEvent*>(e));
        case QEvent::MouseButtonPress:
            MousePress(watched);
            return false;
        default:
            return false;
        }
    }

private:
    // Hands an event on to its widget (and Qt's propagation to the parents) and marks it done.
    void Resend(QObject* target, QEvent* e) {
        // The outer event is kept because a widget may start a nested event loop while it handles
        // the key, and keys in that loop are resent too. Accepting the event at the end stops Qt
        // from offering the original to the parent widget, where the handlers would run a second
        // time.
        QEvent* outer = FResending;
        FResending = e;
        QCoreApplication::sendEvent(target, e);
        FResending = outer;
        e->accept();
    }

    // An open drop-down (a menu, the list of a combo box) has the keys to itself, as on the
    // platform: Esc closes only it, and neither the form under it nor its control sees them.
    static bool InDropDown(const QWidget* w) { return w->window()->windowType() == Qt::Popup; }

    // Order of a key press: the form's KeyDown when KeyPreview is set, the control's KeyDown, then
    // the same pair for KeyPress, and last the widget itself. A handler that sets the key or
    // character to 0 ends its own pair only: after a cleared KeyDown, KeyPress still runs with the
    // character.
    bool KeyPress(QObject* watched, QKeyEvent* e) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || InDropDown(w)) return false;
        TWinControl* control = WinControlOf(w);
        if (!control || control->Destroying()) return false;
        TForm* form = GetParentForm(control);
        if (form && form->Destroying()) return false;
        // Any of the handlers below may free the widget, the control or the form, so each is
        // tracked and tested again before use.
        QPointer<QWidget> target(w);
        QPointer<TWinControl> ctl(control);
        QPointer<TForm> frm(form);
        const TShiftState shift = ShiftOf(e->modifiers());
        const uint16_t originalKey = VirtualKeyOf(e->key());
        uint16_t key = originalKey;
        if (key != 0) {
            // When the form itself has the focus it is also the control, and the test against ctl
            // keeps it from getting the key twice.
            if (frm && frm->KeyPreview() && frm != ctl) frm->KeyDown(key, shift);
            if (key != 0 && ctl) ctl->KeyDown(key, shift);
        }
        const char16_t originalChar = CharOf(e);
        char16_t ch = originalChar;
        if (ch != 0) {
            if (frm && frm->KeyPreview() && frm != ctl) frm->KeyPress(ch);
            if (ch != 0 && ctl) ctl->KeyPress(ch);
        }
        bool keyGone = originalKey != 0 && key == 0;
        // Swallowed when the widget is gone, when a handler cleared the character (Enter: 13 to
        // 0), or when a key without a character was cleared (Left: 0x25 to 0).
        if (!target || (ch == 0 && (originalChar != 0 || keyGone))) {
            e->accept();
            return true;
        }
        // Only a cleared key or a changed character matters here. A handler that turns the key
        // into another non-zero code does not change what the widget receives.
        if (ch == originalChar && !keyGone) {
            Resend(target, e);
            return true;
        }
        // The character was replaced: the widget gets the new one.
        QKeyEvent replaced(QEvent::KeyPress, QtKeyOfChar(ch), e->modifiers(),
                           ch >= 32 ? QString(QChar(ch)) : QString(QChar(ch)), e->isAutoRepeat());
        // With '.' replaced by ',', the widget gets key 44 and the text ",". This path also serves
        // a key cleared in KeyDown whose character survived: the widget then gets a press made
        // from the character alone. Resend accepts only the replacement, so the original is
        // accepted separately.
        Resend(target, &replaced);
        e->accept();
        return true;
    }

    bool KeyRelease(QObject* watched, QKeyEvent* e) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || InDropDown(w)) return false;
        TWinControl* control = WinControlOf(w);
        if (!control || control->Destroying()) return false;
        TForm* form = GetParentForm(control);
        QPointer<QWidget> target(w);
        QPointer<TWinControl> ctl(control);
        QPointer<TForm> frm(form);
        uint16_t key = VirtualKeyOf(e->key());
        const TShiftState shift = ShiftOf(e->modifiers());
        if (key != 0) {
            if (frm && frm->KeyPreview() && frm != ctl) frm->KeyUp(key, shift);
            if (key != 0 && ctl) ctl->KeyUp(key, shift);
        }
        // A key without a virtual code starts at 0, met no handler and is left to Qt by returning
        // false. A key that a handler cleared is consumed by returning true.
        if (!target || key == 0) {
            e->accept();
            return VirtualKeyOf(e->key()) != 0;
        }
        Resend(target, e);
        return true;
    }

    void FocusIn(QObject* watched, QFocusEvent* e) {
        // Focus that returns because the window became active or a drop-down closed is no move
        // between controls, so OnExit and OnEnter stay silent.
        if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w) return;
        TWinControl* control = WinControlOf(w);
        if (!control || control->Destroying()) return;
        if (TForm* form = GetParentForm(control)) {
            if (!form->Destroying()) form->FocusMoved(control);
        }
    }

    bool FocusOut(QObject* watched, QFocusEvent* e) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || e->reason() == Qt::PopupFocusReason) return false;
        TWinControl* control = WinControlOf(w);
        // Only the widget that holds the focus for the control counts; focus leaving another
        // widget inside it is not reported.
        if (!control || control->Destroying() || control->FocusWidget() != w) return false;
        QPointer<TWinControl> ctl(control);
        // The widget's own focus-loss handling runs first.
        Resend(watched, e);
        if (ctl && !ctl->Destroying()) Guarded([&] { ctl->WMKillFocus(); });
        // The widget already had the event through Resend, so letting it pass would deliver it
        // twice.
        return true;
    }

    // Runs before the press reaches its widget, so the form is already the active one when the
    // click is handled. Widgets in another window than the form's are left out, and while a modal
    // window is up only that window can be activated this way.
    void MousePress(QObject* watched) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w) return;
        TForm* form = GetParentForm(TControl::FromWidget(w));
        if (!form || form->Destroying() || !form->Visible() || form == Application->ActiveForm()) return;
        if (form->window() != w->window()) return;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != form) return;
        Application->ActivateForm(form);
    }

    QEvent* FResending = nullptr;
};

} // namespace

TApplication* Application = &gApplication;
TScreen* Screen = &gScreen;

// --- TApplication ----------------------------------------------------------------------------------

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() {
    // The filter belongs to the Qt application, which may already be gone.
    if (FFilter) delete FFilter.data();
}

void TApplication::EnsureInstalled() {
    // Can be called any number of times, and does nothing until the Qt application exists. The
    // Application object is a global and may be built before Qt, so the filter cannot be installed
    // in its constructor.
    if (FFilter || !qApp) return;
    auto* f = new VclFilter;
    f->setParent(qApp);
    qApp->installEventFilter(f);
    FFilter = f;
}

// Event handlers run inside this call, so a caller must expect that forms were closed or
// components freed when it returns.
void TApplication::ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents();
}

// The error is rethrown to find its type, and OnException gets a reference that lasts only for the
// call. What the handler or the message box throws is dropped, since this is the last stop for
// errors coming from Qt's event loop. Anything not derived from std::exception is reported under a
// general text.
void TApplication::HandleException(std::exception_ptr error) {
    if (!error) return;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        try {
            if (OnException)
                OnException(this, e);
            else
                ShowException(e);
        } catch (...) {
        }
    } catch (...) {
        rtl::Exception unknown(u"Unknown exception");
        try {
            if (OnException)
                OnException(this, unknown);
            else
                ShowException(unknown);
        } catch (...) {
        }
    }
}

void TApplication::ShowException(const std::exception& E) {
    UnicodeString message;
    if (auto* re = dynamic_cast<const rtl::Exception*>(&E))
        message = re->Message();
    else
        message = FromQString(QString::fromUtf8(E.what()));
    // Compares character codes: letters and digits lie above '.', so "File not found" gains a full
    // stop, while a text ending in '.', '!' or ')' stays as it is.
    if (!message.empty() && message.back() > u'.') message += u".";
    MessageBox(message, Title, MB_OK | MB_ICONSTOP);
}

// The low four bits of flags choose the buttons and the next four the icon, so the two combine
// freely. An unknown button set falls back to a single OK, which keeps the button list from being
// empty for the front() calls below.
int32_t TApplication::MessageBox(const UnicodeString& text, const UnicodeString& caption, int32_t flags) {
    EnsureInstalled();
    QMessageBox box;
    box.setWindowTitle(ToQString(caption));
    box.setText(ToQString(text));
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    switch (flags & 0xF0) {
    case MB_ICONSTOP:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    struct B {
        QMessageBox::StandardButton Button;
        int32_t Id;
    };
    std::vector<B> buttons;
    switch (flags & 0x0F) {
    case MB_OKCANCEL:
        buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = {
            {QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
    case MB_RETRYCANCEL:
        buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    default:
        buttons = {{QMessageBox::Ok, IDOK}};
        break;
    }
    QMessageBox::StandardButtons set;
    for (const B& b : buttons) set |= b.Button;
    box.setStandardButtons(set);
    box.setDefaultButton(buttons.front().Button);
    // Esc answers Cancel where there is one, else the single OK.
    for (const B& b : buttons)
        if (b.Id == IDCANCEL || (buttons.size() == 1 && b.Id == IDOK)) box.setEscapeButton(b.Button);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const B& b : buttons)
        if (clicked && box.button(b.Button) == clicked) return b.Id;
    // Reached when no listed button was recorded as clicked. A single button counts as the answer;
    // with several the result is IDCANCEL, even for a set without a Cancel button, so callers must
    // be ready for it.
    return buttons.size() == 1 ? buttons.front().Id : IDCANCEL;
}

void TApplication::FormShown(TForm* form) {
    // Removing the form before adding it keeps each form in the list once, with the latest at the
    // end.
    FShown.erase(std::remove(FShown.begin(), FShown.end(), form), FShown.end());
    FShown.push_back(form);
    ActivateForm(form);
}

void TApplication::FormHidden(TForm* form) {
    FShown.erase(std::remove(FShown.begin(), FShown.end(), form), FShown.end());
    if (FActiveForm == form) {
        // Cleared before the event runs, so that ActivateForm later finds no old form and does not
        // raise OnDeactivate a second time.
        FActiveForm = nullptr;
        form->DoDeactivate();
        ActivateTop();
    }
}

// Called from the form's destructor, so it raises no event on the form. It leaves both lists
// before ActivateTop runs, which therefore cannot pick it again.
void TApplication::FormDestroyed(TForm* form) {
    FShown.erase(std::remove(FShown.begin(), FShown.end(), form), FShown.end());
    FModal.erase(std::remove(FModal.begin(), FModal.end(), form), FModal.end());
    if (FActiveForm == form) {
        FActiveForm = nullptr;
        ActivateTop();
    }
}

void TApplication::ModalStarted(TForm* form) {
    FModal.push_back(form);
}

void TApplication::ModalEnded(TForm* form) {
    FModal.erase(std::remove(FModal.begin(), FModal.end(), form), FModal.end());
}

// The Visible test matters because ShowModal hides its form before ModalEnded takes it off the
// list. Without it, the form just closed would be activated again instead of the one below it.
void TApplication::ActivateTop() {
    // The innermost running modal form when it shows, else the topmost shown form.
    for (auto it = FModal.rbegin(); it != FModal.rend(); ++it)
        if ((*it)->Visible()) {
            ActivateForm(*it);
            return;
        }
    if (!FShown.empty()) ActivateForm(FShown.back());
}

void TApplication::ActivateForm(TForm* form) {
    if (!form || form == FActiveForm || form->Destroying()) return;
    TForm* old = FActiveForm;
    // Set before any event, so a handler that asks for the active form sees the new one, and a
    // nested call for the same form returns at once.
    FActiveForm = form;
    FShown.erase(std::remove(FShown.begin(), FShown.end(), form), FShown.end());
    FShown.push_back(form);
    if (old) old->DoDeactivate();
    form->raise();
    form->activateWindow();
    // OnActivate comes from the event loop, as the platform's activation message does.
    QPointer<TForm> guard(form);
    // If A and then B are activated before the event loop runs, A's timer finds B active and does
    // nothing. A still gets its OnDeactivate at once, so a form can see OnDeactivate without an
    // OnActivate before it. Freeing the form cancels the timer.
    QTimer::singleShot(0, form, [this, guard] {
        if (guard && guard == FActiveForm && !guard->Destroying()) guard->DoActivate();
    });
}

// --- TScreen ---------------------------------------------------------------------------------------

int32_t TScreen::Width() const {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 0;
}
int32_t TScreen::Height() const {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}
// Qt keeps override cursors on a stack. Taking the old one off before putting the new one on keeps
// at most one entry of ours there, and crDefault leaves none. Any cursor other than the hourglass
// shows as an arrow.
void TScreen::SetCursor(TCursor value) {
    if (value == FCursor) return;
    if (FCursor != crDefault) QGuiApplication::restoreOverrideCursor();
    FCursor = value;
    if (value == crHourGlass)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else if (value != crDefault)
        QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
}

// --- TForm -----------------------------------------------------------------------------------------

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
    // Forms are top-level windows that start hidden, unlike other controls. Closing must not
    // delete them: their owner or Release does that. The size goes straight into the fields, so no
    // resize event handler runs during construction.
    setWindowFlags(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose, false);
    FVisible = false;
    FWidth = 320;
    FHeight = 240;
    QWidget::resize(FWidth, FHeight);
    setAutoFillBackground(true);
    SetColor(clBtnFace);
    // Forms carry the control-parent and window-edge bits, as the platform's.
    FExStyle = 0x00010100;
}

TForm::~TForm() {
    // Marking the form first makes the filter and the activation code ignore it from here on.
    // OnDestroy runs while the owned components still exist, and they are freed here, while the
    // TForm part of the object is still alive, not later in the base class.
    BeginDestroy();
    Fire(OnDestroy, this);
    DestroyComponents();
    Application->FormDestroyed(this);
}

// What the window frame adds to the client size: a 320 x 240 client in a 330 x 270 frame gives 10
// x 30. A hidden window has no known frame, so Width and Height then equal the client size and
// change once it shows.
QSize TForm::FrameExtra() const {
    if (!isVisible()) return QSize(0, 0);
    QRect frame = frameGeometry(), client = geometry();
    return QSize(frame.width() - client.width(), frame.height() - client.height());
}

int32_t TForm::Width() const {
    return FWidth + FrameExtra().width();
}
int32_t TForm::Height() const {
    return FHeight + FrameExtra().height();
}
void TForm::SetWidth(int32_t v) {
    SetClientWidth(v - FrameExtra().width());
}
void TForm::SetHeight(int32_t v) {
    SetClientHeight(v - FrameExtra().height());
}

// The field changes before the widget, so resizeEvent finds the size already known and does not
// align the children again. ApplyFixedSize must come before resize, because a fixed window would
// refuse the new size. Anchors need the old size and are applied before the aligned controls are
// placed. SetClientHeight follows the same order.
void TForm::SetClientWidth(int32_t v) {
    if (v == FWidth) return;
    int32_t ow = FWidth, oh = FHeight;
    FWidth = std::max(0, v);
    ApplyFixedSize();
    QWidget::resize(FWidth, FHeight);
    ApplyAnchors(ow, oh);
    AlignControls();
    Fire(OnResize, this);
    KeepOnScreen();
}

void TForm::SetClientHeight(int32_t v) {
    if (v == FHeight) return;
    int32_t ow = FWidth, oh = FHeight;
    FHeight = std::max(0, v);
    ApplyFixedSize();
    QWidget::resize(FWidth, FHeight);
    ApplyAnchors(ow, oh);
    AlignControls();
    Fire(OnResize, this);
    KeepOnScreen();
}

// A hidden form only stores the position; PlaceOnShow moves the window later. Width and height are
// set one after the other, so OnResize can run twice, the first time with the old height.
void TForm::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
    FLeft = ALeft;
    FTop = ATop;
    if (isVisible()) QWidget::move(FLeft, FTop);
    QSize extra = FrameExtra();
    SetClientWidth(AWidth - extra.width());
    SetClientHeight(AHeight - extra.height());
}

void TForm::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Handles sizes that come from outside, such as the user dragging the border. Sizes set by the
    // program are in the fields already and are skipped.
    if (e->size().width() != FWidth || e->size().height() != FHeight) {
        int32_t ow = FWidth, oh = FHeight;
        FWidth = e->size().width();
        FHeight = e->size().height();
        ApplyAnchors(ow, oh);
        AlignControls();
        Fire(OnResize, this);
    }
}

void TForm::ApplyFixedSize() {
    bool fixed = FBorderStyle != bsSizeable && FBorderStyle != bsSizeToolWin;
    if (fixed) {
        setFixedSize(FWidth, FHeight);
    } else {
        // Lifts the limits that an earlier setFixedSize left behind, so a form changed to a
        // sizeable style can be resized.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void TForm::SetBorderStyle(TBorderStyle value) {
    FBorderStyle = value;
    ApplyFixedSize();
    ApplyWindowFlags();
}

void TForm::SetBorderIcons(TBorderIcons value) {
    FBorderIcons = value;
    ApplyWindowFlags();
}

void TForm::SetFormStyle(TFormStyle value) {
    FFormStyle = value;
    ApplyWindowFlags();
}

void TForm::SetExStyle(intptr_t value) {
    FExStyle = value;
    ApplyWindowFlags();
}

// Rebuilds all window flags from the border style, the border icons, the form style and the
// extended style, so their setters may be called in any order.
void TForm::ApplyWindowFlags() {
    constexpr intptr_t WS_EX_TOPMOST = 0x8, WS_EX_TOOLWINDOW = 0x80;
    bool tool =
        (FExStyle & WS_EX_TOOLWINDOW) || FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin;
    Qt::WindowFlags flags = tool ? Qt::Tool : Qt::Window;
    if (FBorderStyle == bsNone) {
        flags |= Qt::FramelessWindowHint;
    } else {
        // CustomizeWindowHint turns off Qt's default buttons, and only those listed here appear.
        // Without the system menu icon there are none at all. With all icons set, bsSingle gets
        // close and minimize, bsSizeable also maximize, and bsDialog only close.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (FBorderIcons & biSystemMenu) {
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            bool sizeable = FBorderStyle == bsSizeable;
            if ((FBorderIcons & biMinimize) && FBorderStyle != bsDialog)
                flags |= Qt::WindowMinimizeButtonHint;
            if ((FBorderIcons & biMaximize) && sizeable) flags |= Qt::WindowMaximizeButtonHint;
        }
    }
    if (FFormStyle == fsStayOnTop || (FExStyle & WS_EX_TOPMOST)) flags |= Qt::WindowStaysOnTopHint;
    // setWindowFlags hides the window, so unchanged flags are left alone. A window that was
    // visible is shown again through QWidget, which avoids a second OnShow and leaves FVisible
    // untouched.
    if (flags == windowFlags()) return;
    bool wasVisible = isVisible();
    setWindowFlags(flags);
    if (wasVisible) QWidget::show();
}

// The four centring positions all use the primary screen's free area. With 1920 x 1040 free at 0,0
// and a 330 x 270 window including its frame, Left is 795 and Top 385. Other positions keep the
// stored Left and Top.
void TForm::PlaceOnShow() {
    QScreen* screen = QGuiApplication::primaryScreen();
    QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    if (FPosition == poScreenCenter || FPosition == poDesktopCenter || FPosition == poMainFormCenter ||
        FPosition == poOwnerFormCenter) {
        QSize extra = FrameExtra();
        FLeft = area.left() + (area.width() - (FWidth + extra.width())) / 2;
        FTop = area.top() + (area.height() - (FHeight + extra.height())) / 2;
    }
    QWidget::move(FLeft, FTop);
    KeepOnScreen();
}

// Shrinks first, then moves, which keeps the upper bound of each clamp from falling below the
// lower one. In an area of 1280 x 720, a 400 x 400 window at 1200,100 moves to 880,100. An empty
// area leaves the window as it is.
TRect FitIntoArea(const TRect& window, const TRect& area) {
    if (area.Width() <= 0 || area.Height() <= 0) return window;
    const int32_t w = std::min(window.Width(), area.Width());
    const int32_t h = std::min(window.Height(), area.Height());
    const int32_t left = std::clamp(window.Left, area.Left, area.Right - w);
    const int32_t top = std::clamp(window.Top, area.Top, area.Bottom - h);
    return TRect{left, top, left + w, top + h};
}

void TForm::KeepOnScreen() {
    // The size setters below call this method again, and FFitting stops that recursion. It also
    // keeps moveEvent from storing positions passed through on the way.
    if (FFitting || !isVisible()) return;
    // A saved position or a layout may have been made for a larger screen: the window must stay
    // within reach of the mouse, its caption and its buttons on the screen.
    const QSize extra = FrameExtra();
    const TRect frame{FLeft, FTop, FLeft + FWidth + extra.width(), FTop + FHeight + extra.height()};
    QScreen* screen =
        QGuiApplication::screenAt(QPoint((frame.Left + frame.Right) / 2, (frame.Top + frame.Bottom) / 2));
    // The screen is chosen by the window's centre; a window centred outside every screen is
    // brought back to the primary one.
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    // The edges are computed from left plus width because QRect's right() and bottom() lie one
    // pixel short of that.
    const TRect fitted =
        FitIntoArea(frame, TRect{available.left(), available.top(), available.left() + available.width(),
                                 available.top() + available.height()});
    if (fitted.Left == frame.Left && fitted.Top == frame.Top && fitted.Width() == frame.Width() &&
        fitted.Height() == frame.Height())
        return;
    FFitting = true;
    try {
        // The fitted size includes the frame while the setters take the client size, so the frame
        // is taken off. The position follows last, as it was computed for the new size.
        if (fitted.Width() != frame.Width()) SetClientWidth(fitted.Width() - extra.width());
        if (fitted.Height() != frame.Height()) SetClientHeight(fitted.Height() - extra.height());
    } catch (...) {
        FFitting = false;
        throw;
    }
    FFitting = false;
    FLeft = fitted.Left;
    FTop = fitted.Top;
    QWidget::move(FLeft, FTop);
}

void TForm::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    // Left and Top follow the window wherever it is put, by the program or by the user.
    if (isWindow() && isVisible() && !FFitting) {
        FLeft = x();
        FTop = y();
    }
}

void TForm::SetMenu(TMainMenu* menu) {
    FMenu = menu;
    if (menu) menu->AttachTo(this);
}

bool TForm::Active() const {
    return Application->ActiveForm() == this;
}

// Flags and size are settled before the window appears, so it need not be rebuilt while visible.
// OnShow runs before the focus is chosen, which lets its handler set ActiveControl, and FormShown
// comes last to activate the form. Hiding runs OnHide first and then lets the application activate
// the next form.
void TForm::SetVisible(bool value) {
    if (value) {
        if (FVisible && isVisible()) return;
        FVisible = true;
        FFormState |= fsVisible;
        ApplyWindowFlags();
        ApplyFixedSize();
        QWidget::resize(FWidth, FHeight);
        PlaceOnShow();
        UpdateTabChain();
        QWidget::show();
        // Placed a second time because the frame size is known only now, and KeepOnScreen does
        // nothing for a hidden window.
        PlaceOnShow();
        Fire(OnShow, this);
        if (!FActiveControl || !FActiveControl->CanFocus())
            SelectFirst();
        else
            FActiveControl->FocusWidget()->setFocus(Qt::OtherFocusReason);
        Application->FormShown(this);
    } else {
        if (!FVisible && !isVisible()) return;
        FVisible = false;
        FFormState &= static_cast<TFormState>(~fsVisible);
        QWidget::hide();
        Fire(OnHide, this);
        Application->FormHidden(this);
    }
}

void TForm::SelectFirst() {
    if (TWinControl* c = FindNextControl(nullptr, true, true, false)) {
        // Stored before the focus moves, so FocusMoved sees no change and the first control raises
        // no OnEnter when the form opens.
        FActiveControl = c;
        c->FocusWidget()->setFocus(Qt::OtherFocusReason);
    }
}

void TForm::SetActiveControl(TWinControl* control) {
    if (control == FActiveControl) return;
    // On a visible form FocusMoved is called directly as well, since Qt may hold back the focus
    // event while the window is inactive; if the event did come, the second call finds nothing
    // changed. On a hidden form the control is only remembered, and SetVisible gives it the focus.
    if (control && isVisible() && control->CanFocus()) {
        control->FocusWidget()->setFocus(Qt::OtherFocusReason);
        FocusMoved(control);
    } else {
        FActiveControl = control;
    }
}

void TForm::SetFocus() {
    if (!Visible()) throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
    Application->ActivateForm(this);
}

void TForm::FocusMoved(TWinControl* control) {
    if (control == this || control == FActiveControl) return;
    QPointer<TWinControl> old(FActiveControl);
    // Updated before the events, so an OnExit handler already sees the new active control. That
    // handler may also free either control, hence the guarded pointers. Focus on the form itself
    // leaves the active control as it was.
    FActiveControl = control;
    QPointer<TWinControl> now(control);
    if (old && !old->Destroying()) old->DoExit();
    if (now && !now->Destroying()) now->DoEnter();
}

void TForm::ControlGone(TControl* control) {
    if (FActiveControl == control) FActiveControl = nullptr;
}

// Links Qt's tab order in pairs: for A, B, C it sets A to B and then B to C. A control that takes
// no focus is skipped without breaking the chain.
void TForm::UpdateTabChain() {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    QWidget* prev = nullptr;
    for (TWinControl* c : list) {
        QWidget* w = c->FocusWidget();
        if (w->focusPolicy() == Qt::NoFocus) continue;
        if (prev) QWidget::setTabOrder(prev, w);
        prev = w;
    }
}

void TForm::DoCreate() {
    Fire(OnCreate, this);
}

void TForm::DoActivate() {
    FFormState |= fsActivated;
    Fire(OnActivate, this);
}

void TForm::DoDeactivate() {
    Fire(OnDeactivate, this);
}

// Closing is allowed when there is no handler. An exception in the handler is reported by Fire,
// and canClose keeps the value it had by then.
bool TForm::CloseQuery() {
    bool canClose = true;
    Fire(OnCloseQuery, this, canClose);
    return canClose;
}

// A modal form only records mrCancel here; the loop in ShowModal notices it and puts the questions
// through CloseModal. Otherwise OnCloseQuery can refuse, and OnClose can change the default action
// from hiding to minimizing, freeing or nothing.
void TForm::Close() {
    if (FFormState & fsModal) {
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    Fire(OnClose, this, action);
    switch (action) {
    case caHide:
        Hide();
        break;
    case caMinimize:
        showMinimized();
        break;
    case caFree:
        Release();
        break;
    default:
        break;
    }
}

// A refusal, by OnCloseQuery or by OnClose choosing caNone, resets the result to mrNone, and the
// loop in ShowModal goes on. Hiding is left to ShowModal.
void TForm::CloseModal() {
    TCloseAction action = caNone;
    if (CloseQuery()) {
        action = caHide;
        Fire(OnClose, this, action);
    }
    if (action == caNone)
        FModalResult = mrNone;
    else if (action == caFree)
        Release();
}

void TForm::Release() {
    // Deletion waits for the event loop, so a handler of this form that is still running can
    // finish.
    deleteLater();
}

TModalResult TForm::ShowModal() {
    if (FVisible || (FFormState & fsModal)) throw EInvalidOperation(u"Cannot make a visible window modal");
    QPointer<TForm> self(this);
    FFormState |= fsModal;
    FModalResult = mrNone;
    Application->ModalStarted(this);
    // Must come before Show, as Qt applies a change of modality only when the window is next
    // shown.
    setWindowModality(Qt::ApplicationModal);
    Show();
    TModalResult result = mrCancel;
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
        // Any event, or a handler called by CloseModal, may free the form. No member may be
        // touched after that, and the caller gets mrCancel.
        if (!self) return mrCancel;
        if (FModalResult != mrNone) {
            CloseModal();
            if (!self) return mrCancel;
            if (FModalResult != mrNone) break;
        }
    }
    // Copied before Hide, because an OnHide handler could change FModalResult.
    result = FModalResult;
    Hide();
    setWindowModality(Qt::NonModal);
    FFormState &= static_cast<TFormState>(~fsModal);
    Application->ModalEnded(this);
    return result;
}

void TForm::closeEvent(QCloseEvent* e) {
    // The close box asks the form to close, as the platform's close message does.
    e->ignore();
    if (!Destroying()) Guarded([&] { Close(); });
}

// Positions are in screen coordinates. A purely horizontal turn has a vertical delta of 0 and
// raises neither event.
void TForm::wheelEvent(QWheelEvent* e) {
    bool handled = false;
    QPoint p = e->globalPosition().toPoint();
    TShiftState shift = ShiftOf(e->modifiers(), e->buttons());
    if (e->angleDelta().y() > 0)
        Fire(OnMouseWheelUp, this, shift, TPoint{p.x(), p.y()}, handled);
    else if (e->angleDelta().y() < 0)
        Fire(OnMouseWheelDown, this, shift, TPoint{p.x(), p.y()}, handled);
    e->accept();
}

// --- TScrollBox ------------------------------------------------------------------------------------

TScrollBox::TScrollBox(TComponent* AOwner) : TWinControl(AOwner) {
    // The scroll area takes ownership of the content widget. It must not resize it, because
    // UpdateRange alone sets the content's size. The bounds are set last, since Resized and
    // UpdateRange need both widgets.
    FArea = new QScrollArea(this);
    FArea->setFrameShape(QFrame::StyledPanel);
    FContent = new QWidget;
    FArea->setWidget(FContent);
    FArea->setWidgetResizable(false);
    AttachInner(FArea->viewport());
    SetBounds(0, 0, 185, 41);
}

TScrollBox::~TScrollBox() = default;

// Children sit on the content, not on the box, so they move with it when it scrolls.
QWidget* TScrollBox::ClientWidget() {
    return FContent;
}

void TScrollBox::InsertControl(TControl* control) {
    TWinControl::InsertControl(control);
    UpdateRange();
}

void TScrollBox::Resized() {
    // The area is sized first, because UpdateRange reads the viewport that results from it.
    FArea->setGeometry(0, 0, FWidth, FHeight);
    UpdateRange();
}

void TScrollBox::AlignControls() {
    TWinControl::AlignControls();
    UpdateRange();
}

// The content is as large as the viewport or the farthest right and bottom edge of a child, hidden
// children included. With a viewport 180 wide and a child at 150 that is 100 wide, the content
// becomes 250 and can be scrolled sideways.
void TScrollBox::UpdateRange() {
    int w = FArea->viewport()->width(), h = FArea->viewport()->height();
    for (TControl* c : FControls) {
        w = std::max(w, c->Left() + c->Width());
        h = std::max(h, c->Top() + c->Height());
    }
    FContent->resize(w, h);
}

} // namespace vcl
