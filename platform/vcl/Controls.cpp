/*
 * Implements the base layer of visual controls on Qt widgets: bounds, fonts, hints and parent
 * links live in the control's own fields and are pushed to Qt once there is a parent. Qt input
 * comes back through event overrides and an event filter, meets in HandleMouse and leaves as
 * handler calls wrapped by Fire. A size change runs from SetBounds or resizeEvent into the
 * anchoring and alignment of the children, whose own SetBounds calls may ask the parent to realign
 * again. Windowed controls also keep a tab list per parent, from which the focus order is built,
 * and a shared set of live instances that validates handles.
 */
#include "vcl/Controls.h"

#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/QtText.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <unordered_set>

namespace vcl {

namespace {

// The set is a function-local static, so it is built on first use, whatever order the program's
// other statics are initialized in.
std::unordered_set<const TWinControl*>& LiveHandles() {
    static std::unordered_set<const TWinControl*> handles;
    return handles;
}

// Buttons other than right and middle, extra side buttons included, are reported as mbLeft.
// HandleMouse tests Qt::LeftButton itself for clicks, so a side button never leads to OnClick.
TMouseButton ButtonOf(Qt::MouseButton b) {
    switch (b) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return mbLeft;
    }
}

// Values without a case, crArrow among them, give the arrow. SetCursor deals with crDefault before
// it gets here.
Qt::CursorShape ShapeOf(TCursor c) {
    switch (c) {
    case crCross:
        return Qt::CrossCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crHourGlass:
        return Qt::WaitCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crSizeAll:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

// Without an Application object the exception is dropped, since there is nobody to report it to.
void ReportException(std::exception_ptr error) {
    if (Application) Application->HandleException(error);
}

TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    TShiftState s = 0;
    if (modifiers & Qt::ShiftModifier) s |= ssShift;
    if (modifiers & Qt::AltModifier) s |= ssAlt;
    if (modifiers & Qt::ControlModifier) s |= ssCtrl;
    if (buttons & Qt::LeftButton) s |= ssLeft;
    if (buttons & Qt::RightButton) s |= ssRight;
    if (buttons & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

uint16_t VirtualKeyOf(int k) {
    // Qt numbers letters and digits by their ASCII codes, which are also their virtual key codes,
    // so the value passes unchanged.
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<uint16_t>(k);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<uint16_t>(k);
    // Both numberings run without gaps from F1, so the offset carries over: F5 is 0x70 + 4 = 0x74.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return static_cast<uint16_t>(VK_F1 + (k - Qt::Key_F1));
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own, Key_Backtab. Both become VK_TAB, and only the
    // shift state tells the direction.
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    // The shifted digits of a US layout are the digit keys.
    case Qt::Key_ParenRight:
        return '0';
    case Qt::Key_Exclam:
        return '1';
    case Qt::Key_At:
        return '2';
    case Qt::Key_NumberSign:
        return '3';
    case Qt::Key_Dollar:
        return '4';
    case Qt::Key_Percent:
        return '5';
    case Qt::Key_AsciiCircum:
        return '6';
    case Qt::Key_Ampersand:
        return '7';
    case Qt::Key_Asterisk:
        return '8';
    case Qt::Key_ParenLeft:
        return '9';
    case Qt::Key_Minus:
    // From here on the plain and the shifted character of one US key share a code, because a
    // virtual key names the key and not the character it types.
    case Qt::Key_Underscore:
        return 0xBD;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return 0xBB;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return 0xBC;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        return 0xBE;
    case Qt::Key_Slash:
    case Qt::Key_Question:
        return 0xBF;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
        return 0xBA;
    default:
        // Zero means the key has no counterpart in this table.
        return 0;
    }
}

// --- TControl --------------------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : QWidget(nullptr), TComponent(AOwner) {
    // Application is used without a null check, so it must exist before the first control is
    // constructed.
    Application->EnsureInstalled();
    // Later changes made through Font() reach Qt by this callback; the font as it stands now is
    // pushed by hand on the next line.
    FFont.OnChange = [this] { FontChanged(); };
    QWidget::setFont(FFont.ToQFont());
    // The platform reports pointer moves over a control whether or not a button is held.
    setMouseTracking(true);
    // Until it has a parent the control is no window of its own and stays hidden.
    setAttribute(Qt::WA_DontShowOnScreen, false);
    // The platform reports mouse moves over a control with no button held as well.
    setMouseTracking(true);
}

TControl::~TControl() {
    BeginDestroy();
    DestroyComponents();
    // GetParentForm climbs through FParent, so the form must be told before the link to the parent
    // is cut below.
    if (TForm* form = GetParentForm(this); form && form != static_cast<TControl*>(this))
        form->ControlGone(this);
    if (FParent) FParent->RemoveControl(this);
    FParent = nullptr;
}

// Climbs from an inner Qt widget to the nearest control around it. A null widget, or one outside
// any control, gives nullptr.
TControl* TControl::FromWidget(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* c = dynamic_cast<TControl*>(w)) return c;
    }
    return nullptr;
}

// Leaves the old parent first, then joins the new one. FParent is set before the later steps
// because UpdateParentFont and ApplyGeometry do nothing without it.
void TControl::SetParent(TWinControl* AParent) {
    if (AParent == FParent) return;
    if (AParent == this) throw rtl::Exception(u"A control cannot have itself as its parent");
    if (FParent) FParent->RemoveControl(this);
    FParent = nullptr;
    if (!AParent) {
        // A widget without a parent counts as a top-level window in Qt, so it is hidden rather
        // than left on the screen by itself.
        QWidget::hide();
        QWidget::setParent(nullptr);
        return;
    }
    FParent = AParent;
    AParent->InsertControl(this);
    UpdateParentFont();
    // Qt's setParent, called by InsertControl, moves the widget to the origin and hides it, so
    // position and visibility have to be pushed again afterwards.
    ApplyGeometry();
    UpdateToolTip();
    ShowInParent();
    if (FAlign != alNone) AParent->RealignControls();
}

void TControl::ShowInParent() {
    QWidget::setVisible(FVisible);
}

void TControl::ApplyGeometry() {
    // Bounds set before there is a parent only wait in the fields until SetParent applies them.
    // Negative sizes are clamped for Qt alone: with FWidth at -5 the widget is 0 wide while
    // Width() still returns -5.
    if (FParent) QWidget::setGeometry(FLeft, FTop, std::max(0, FWidth), std::max(0, FHeight));
}

void TControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
    bool sized = AWidth != FWidth || AHeight != FHeight;
    bool moved = ALeft != FLeft || ATop != FTop;
    if (!sized && !moved) return;
    // The fields are stored before Qt is told. The resizeEvent that setGeometry sets off then
    // finds a size of zero or more already equal and does not raise OnResize a second time.
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    ApplyGeometry();
    if (sized) {
        Resized();
        if (!Destroying()) Fire(OnResize, this);
    }
    // An aligned control does not choose its own place, so the parent lays its children out again.
    // While the parent is itself aligning, its FAligning flag turns this call into a no-op.
    if (FParent && FAlign != alNone)
        FParent->RealignControls();
    else if (FParent)
        FParent->ChildBoundsChanged(this);
}

TPoint TControl::ClientToScreen(TPoint p) const {
    QPoint q = mapToGlobal(QPoint(p.X, p.Y));
    return TPoint{q.x(), q.y()};
}

TPoint TControl::ScreenToClient(TPoint p) const {
    QPoint q = mapFromGlobal(QPoint(p.X, p.Y));
    return TPoint{q.x(), q.y()};
}

void TControl::SetAlign(TAlign value) {
    if (value == FAlign) return;
    FAlign = value;
    if (FParent) FParent->RealignControls();
}

void TControl::SetVisible(bool value) {
    FVisible = value;
    if (FParent) ShowInParent();
    // AlignControls leaves hidden children out, so hiding or showing an aligned control frees or
    // claims space for its siblings.
    if (FParent && FAlign != alNone) FParent->RealignControls();
}

void TControl::SetEnabled(bool value) {
    FEnabled = value;
    QWidget::setEnabled(value);
}

void TControl::SetText(const UnicodeString& value) {
    // Assigning the same text again does nothing, so TextChanged runs only for a real change.
    if (value == RealGetText()) return;
    RealSetText(value);
    TextChanged();
}

void TControl::SetHint(const UnicodeString& value) {
    FHint = value;
    UpdateToolTip();
}

void TControl::SetShowHint(bool value) {
    FShowHint = value;
    // Setting the value directly ends inheritance from the parent, otherwise EffectiveShowHint
    // would go on ignoring it.
    FParentShowHint = false;
    UpdateToolTip();
    if (auto* w = dynamic_cast<TWinControl*>(this))
        for (TControl* c : w->FControls) c->UpdateToolTip();
}

void TControl::SetParentShowHint(bool value) {
    FParentShowHint = value;
    UpdateToolTip();
}

// Climbs while each control defers to its parent; the first that does not, or the topmost one,
// decides.
bool TControl::EffectiveShowHint() const {
    if (FParentShowHint && FParent) return FParent->EffectiveShowHint();
    return FShowHint;
}

void TControl::UpdateToolTip() {
    // The short hint is the part before "|"; a carriage return breaks the line.
    UnicodeString shortHint = FHint.substr(0, FHint.find(u'|'));
    QString tip = ToQString(shortHint);
    // The pair has to be folded first. Replacing single carriage returns straight away would turn
    // "a\r\nb" into two line breaks instead of one.
    tip.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    tip.replace(QChar('\r'), QChar('\n'));
    QWidget::setToolTip(EffectiveShowHint() ? tip : QString());
}

void TControl::SetParentFont(bool value) {
    FParentFont = value;
    UpdateParentFont();
}

void TControl::UpdateParentFont() {
    if (!FParentFont || !FParent) return;
    // The flag tells FontChanged that this change is inherited. Without it, taking over the
    // parent's font would clear FParentFont and end the inheritance at once.
    FApplyingFont = true;
    FFont.Assign(*FParent->Font());
    FApplyingFont = false;
}

// A change made directly on the font detaches the control from its parent's font. The change then
// goes to children that still inherit, whose own FontChanged carries it further down the tree.
void TControl::FontChanged() {
    if (!FApplyingFont) FParentFont = false;
    QWidget::setFont(FFont.ToQFont());
    QPalette pal = palette();
    // Qt widgets draw their text with different palette roles (labels, edit fields, buttons), so
    // the colour is set for all three.
    pal.setColor(QPalette::WindowText, ToQColor(FFont.Color()));
    pal.setColor(QPalette::Text, ToQColor(FFont.Color()));
    pal.setColor(QPalette::ButtonText, ToQColor(FFont.Color()));
    setPalette(pal);
    TextChanged();
    if (auto* w = dynamic_cast<TWinControl*>(this))
        for (TControl* c : w->FControls) c->UpdateParentFont();
}

void TControl::SetColor(TColor value) {
    FColor = value;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(value));
    setPalette(pal);
    update();
}

void TControl::SetCursor(TCursor value) {
    FCursor = value;
    if (value == crDefault)
        unsetCursor();
    else
        setCursor(QCursor(ShapeOf(value)));
}

// Paints before returning, whereas Invalidate only schedules a paint and lets Qt merge several
// requests into one.
void TControl::Repaint() {
    QWidget::repaint();
}
void TControl::Invalidate() {
    QWidget::update();
}
void TControl::BringToFront() {
    raise();
}
void TControl::SendToBack() {
    lower();
}

void TControl::Click() {
    Fire(OnClick, this);
}
void TControl::DblClick() {
    Fire(OnDblClick, this);
}

// Inner widgets receive their mouse events themselves, so the control watches them through
// eventFilter. Move events without a held button need tracking on the inner widget too.
void TControl::AttachInner(QWidget* inner) {
    inner->setMouseTracking(true);
    inner->installEventFilter(this);
    inner->setMouseTracking(true);
}

void TControl::DoMouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
    Fire(OnMouseDown, this, button, shift, x, y);
}
void TControl::DoMouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
    Fire(OnMouseUp, this, button, shift, x, y);
}
void TControl::DoMouseMove(TShiftState shift, int32_t x, int32_t y) {
    Fire(OnMouseMove, this, shift, x, y);
}
void TControl::DoDblClick() {
    DblClick();
}

// The handler goes first and may set handled, which suppresses the menu. The result says whether
// the request was consumed; true stops the event from going further.
bool TControl::DoContextPopup(TPoint clientPos, TPoint screenPos) {
    bool handled = false;
    Fire(OnContextPopup, this, clientPos, handled);
    if (handled) return true;
    if (FPopupMenu) {
        FPopupMenu->SetPopupComponent(this);
        FPopupMenu->Popup(screenPos.X, screenPos.Y);
        return true;
    }
    return false;
}

// Turns a Qt event of the control or of an inner widget into the control's own events. Mouse
// buttons and moves return false, so an inner widget still does its normal work with them; only a
// consumed context menu returns true.
bool TControl::HandleMouse(QObject* target, QEvent* e) {
    if (Destroying()) return false;
    auto* w = qobject_cast<QWidget*>(target);
    if (!w) return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        // Positions arrive relative to the receiving widget. A press at (3, 4) on an inner widget
        // placed at (10, 5) is reported as (13, 9).
        QPoint p = w == this ? me->position().toPoint() : w->mapTo(this, me->position().toPoint());
        // On a release Qt's buttons() no longer contains the button just let go, so OnMouseUp does
        // not see it in shift.
        TShiftState shift = ShiftOf(me->modifiers(), me->buttons());
        if (e->type() == QEvent::MouseButtonPress) {
            if (me->button() == Qt::LeftButton) FClickPending = true;
            DoMouseDown(ButtonOf(me->button()), shift, p.x(), p.y());
        } else if (e->type() == QEvent::MouseButtonDblClick) {
            // Qt sends the second press of a double click as this event instead of a press.
            // Clearing FClickPending keeps the second release from clicking again, so the order is
            // down, up, click, down with ssDouble, double click, up.
            DoMouseDown(ButtonOf(me->button()), static_cast<TShiftState>(shift | ssDouble), p.x(), p.y());
            if (me->button() == Qt::LeftButton) {
                FClickPending = false;
                DoDblClick();
            }
        } else if (e->type() == QEvent::MouseButtonRelease) {
            // A click needs a left press that is still pending and a release inside the control;
            // dragging out before letting go cancels it. This is settled before DoMouseUp runs the
            // user's handler.
            bool click = me->button() == Qt::LeftButton && FClickPending && rect().contains(p);
            if (me->button() == Qt::LeftButton) FClickPending = false;
            DoMouseUp(ButtonOf(me->button()), shift, p.x(), p.y());
            if (click && ClicksByMouse() && !Destroying()) Click();
        } else {
            DoMouseMove(shift, p.x(), p.y());
        }
        return false;
    }
    case QEvent::ContextMenu: {
        auto* ce = static_cast<QContextMenuEvent*>(e);
        QPoint p = w == this ? ce->pos() : w->mapTo(this, ce->pos());
        return DoContextPopup(TPoint{p.x(), p.y()}, TPoint{ce->globalPos().x(), ce->globalPos().y()});
    }
    case QEvent::Enter:
        // Crossings of inner widgets are ignored, so OnMouseEnter and OnMouseLeave speak of the
        // control as a whole.
        if (w == this) Fire(OnMouseEnter, this);
        return false;
    case QEvent::Leave:
        if (w == this) Fire(OnMouseLeave, this);
        return false;
    default:
        return false;
    }
}

// Buttons and moves are left out here because the mouse handlers below pass them to HandleMouse;
// handling them here too would raise each event twice.
bool TControl::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::ContextMenu:
        if (HandleMouse(this, e)) return true;
        break;
    case QEvent::Enter:
    case QEvent::Leave:
        HandleMouse(this, e);
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

bool TControl::eventFilter(QObject* watched, QEvent* e) {
    if (watched != this) {
        if (HandleMouse(watched, e)) return true;
    }
    return QWidget::eventFilter(watched, e);
}

// Presses on the control itself stop here: the platform does not hand them on to the parent.
void TControl::mousePressEvent(QMouseEvent* e) {
    HandleMouse(this, e);
    e->accept();
}
void TControl::mouseReleaseEvent(QMouseEvent* e) {
    HandleMouse(this, e);
    e->accept();
}
void TControl::mouseMoveEvent(QMouseEvent* e) {
    HandleMouse(this, e);
    e->accept();
}
void TControl::mouseDoubleClickEvent(QMouseEvent* e) {
    HandleMouse(this, e);
    e->accept();
}

void TControl::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // A size set by Qt (a tab page, a window resized by the user) becomes the control's size.
    if (FParent && (e->size().width() != FWidth || e->size().height() != FHeight) && !isWindow()) {
        // The old client size has to be read before the fields change, because ClientWidth and
        // ClientHeight return them by default. Growing from 200 to 260 gives ApplyAnchors a
        // difference of 60.
        int32_t ow = ClientWidth(), oh = ClientHeight();
        FWidth = e->size().width();
        FHeight = e->size().height();
        if (auto* w = dynamic_cast<TWinControl*>(this)) {
            w->ApplyAnchors(ow, oh);
            w->AlignControls();
        }
        Resized();
        if (!Destroying()) Fire(OnResize, this);
    }
}

// --- TWinControl -----------------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
    LiveHandles().insert(this);
}

TWinControl::~TWinControl() {
    // From here on FromHandle answers nullptr for this control, also to code that runs during the
    // rest of the destruction.
    LiveHandles().erase(this);
    BeginDestroy();
    // Owned components go first, while this control can still be told of their leaving; then the
    // children that others own are let go (Qt deletes their widgets with this one).
    DestroyComponents();
    // With FParent cleared, the children's destructors do not call RemoveControl on a parent that
    // is already being torn down.
    for (TControl* c : FControls) c->FParent = nullptr;
    FControls.clear();
    FTabList.clear();
}

TControl* TWinControl::Controls(int32_t index) const {
    if (index < 0 || index >= ControlCount()) throw rtl::EListError(u"List index out of bounds");
    return FControls[static_cast<std::size_t>(index)];
}

// A control counts as containing itself; a null control gives false.
bool TWinControl::ContainsControl(const TControl* control) const {
    for (const TControl* c = control; c; c = c->Parent())
        if (c == this) return true;
    return false;
}

// Each child enters FControls, but only windowed ones join the tab list, at its end.
void TWinControl::InsertControl(TControl* control) {
    FControls.push_back(control);
    static_cast<QWidget*>(control)->setParent(ClientWidget());
    if (auto* w = dynamic_cast<TWinControl*>(control)) {
        FTabList.push_back(w);
        TabOrderChanged();
    }
}

void TWinControl::RemoveControl(TControl* control) {
    FControls.erase(std::remove(FControls.begin(), FControls.end(), control), FControls.end());
    // Compares plain pointers instead of casting to TWinControl: ~TControl also calls this, when
    // the windowed part is gone and a dynamic_cast would fail.
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), control), FTabList.end());
}

int32_t TWinControl::TabOrder() const {
    if (!FParent) return -1;
    auto& list = FParent->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int32_t>(it - list.begin());
}

void TWinControl::SetTabOrder(int32_t value) {
    if (!FParent) return;
    auto& list = FParent->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // The limit is the list without this control. Among four siblings three remain, so a value of
    // 10 becomes 3, the last place.
    value = std::clamp<int32_t>(value, 0, static_cast<int32_t>(list.size()));
    list.insert(list.begin() + value, this);
    TabOrderChanged();
}

void TWinControl::SetTabStop(bool value) {
    FTabStop = value;
    ApplyFocusPolicy();
}

void TWinControl::ApplyFocusPolicy() {
    QWidget* f = FocusWidget();
    if (!WantsFocus()) {
        f->setFocusPolicy(Qt::NoFocus);
        return;
    }
    // StrongFocus accepts both Tab and clicks, ClickFocus only clicks, so a control without a tab
    // stop can still be focused by mouse.
    f->setFocusPolicy(FTabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TWinControl::TabOrderChanged() {
    if (TForm* f = GetParentForm(this)) f->UpdateTabChain();
}

void TWinControl::SetParent(TWinControl* AParent) {
    TControl::SetParent(AParent);
    ApplyFocusPolicy();
}

void TWinControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
    // Old size and the sized test are taken first, since the base call overwrites the fields both
    // depend on.
    int32_t ow = ClientWidth(), oh = ClientHeight();
    bool sized = AWidth != FWidth || AHeight != FHeight;
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (sized) {
        ApplyAnchors(ow, oh);
        AlignControls();
    }
}

void TWinControl::ApplyAnchors(int32_t oldWidth, int32_t oldHeight) {
    int32_t dx = ClientWidth() - oldWidth, dy = ClientHeight() - oldHeight;
    if (dx == 0 && dy == 0) return;
    // Works on a copy, because SetBounds runs resize handlers that may add or remove children.
    std::vector<TControl*> children = FControls;
    for (TControl* c : children) {
        if (c->Align() != alNone) continue;
        int32_t l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
        TAnchors a = c->Anchors();
        // Decides per axis. When the parent grows by 60, a child anchored left and right gets 60
        // wider, and one anchored only right moves 60 to the right.
        if (a & akRight) {
            if (a & akLeft)
                w += dx;
            else
                l += dx;
        } else if (!(a & akLeft)) {
            // Anchored to neither side, the child moves by half the change, rounded toward zero: 5
            // gives 2.
            l += dx / 2;
        }
        if (a & akBottom) {
            if (a & akTop)
                h += dy;
            else
                t += dy;
        } else if (!(a & akTop)) {
            t += dy / 2;
        }
        c->SetBounds(l, t, w, h);
    }
}

void TWinControl::RealignControls() {
    AlignControls();
}

// Hands out AlignRect from the outside in, each edge control shrinking what is left. In a 300 by
// 200 area, a top of 30, a bottom of 20 and a left of 50 leave the client control 250 by 150 at
// (50, 30). The FAligning flag stops the recursion that the children's SetBounds would start.
void TWinControl::AlignControls() {
    if (FAligning) return;
    FAligning = true;
    TRect r = AlignRect();
    auto place = [&](TAlign which) {
        std::vector<TControl*> list;
        for (TControl* c : FControls)
            if (c->Align() == which && c->Visible()) list.push_back(c);
        // Controls on the same edge stack by their present position, the one nearest the edge
        // first; equal positions keep insertion order.
        std::stable_sort(list.begin(), list.end(), [which](TControl* a, TControl* b) {
            switch (which) {
            case alTop:
                return a->Top() < b->Top();
            case alBottom:
                return a->Top() > b->Top();
            case alLeft:
                return a->Left() < b->Left();
            case alRight:
                return a->Left() > b->Left();
            default:
                return false;
            }
        });
        for (TControl* c : list) {
            switch (which) {
            case alTop:
                c->SetBounds(r.Left, r.Top, r.Width(), c->Height());
                // The height is read again after SetBounds, so a control that adjusts its own
                // height takes up what it really uses.
                r.Top += c->Height();
                break;
            case alBottom:
                c->SetBounds(r.Left, r.Bottom - c->Height(), r.Width(), c->Height());
                r.Bottom -= c->Height();
                break;
            case alLeft:
                c->SetBounds(r.Left, r.Top, c->Width(), r.Height());
                r.Left += c->Width();
                break;
            case alRight:
                c->SetBounds(r.Right - c->Width(), r.Top, c->Width(), r.Height());
                r.Right -= c->Width();
                break;
            case alClient:
                // The rectangle is not reduced, so several alClient children lie on top of each
                // other.
                c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
                break;
            default:
                break;
            }
        }
    };
    place(alTop);
    place(alBottom);
    place(alLeft);
    place(alRight);
    place(alClient);
    FAligning = false;
}

bool TWinControl::CanFocus() const {
    if (!WantsFocus()) return false;
    for (const TControl* c = this; c; c = c->Parent()) {
        if (!c->Visible() || !c->Enabled()) return false;
        // The chain must end in a form; a control in a detached tree cannot take the focus.
        if (!c->Parent() && !dynamic_cast<const TForm*>(c)) return false;
    }
    return true;
}

bool TWinControl::Focused() const {
    return const_cast<TWinControl*>(this)->FocusWidget()->hasFocus();
}

void TWinControl::SetFocus() {
    TForm* form = GetParentForm(this);
    if (!CanFocus() || (form && !form->Visible()))
        throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
    // The form learns of its active control before Qt moves the focus, so code reacting to the
    // move finds it already set.
    if (form) form->SetActiveControl(this);
    FocusWidget()->setFocus(Qt::OtherFocusReason);
}

// Appends depth first, each control before its own children: A holding A1 and A2, followed by B,
// gives A, A1, A2, B. The list is not cleared first.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) {
    for (TWinControl* c : FTabList) {
        list.push_back(c);
        c->GetTabOrderList(list);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return nullptr;
    int n = static_cast<int>(list.size());
    auto it = std::find(list.begin(), list.end(), current);
    // If current is not in the list, the start is chosen so that the first step lands on an end:
    // with three entries, forward goes from 2 to 0 and backward from 0 to 2.
    int start = it == list.end() ? (goForward ? n - 1 : 0) : static_cast<int>(it - list.begin());
    int i = start;
    for (int step = 0; step < n; ++step) {
        i = goForward ? (i + 1) % n : (i - 1 + n) % n;
        TWinControl* c = list[static_cast<std::size_t>(i)];
        // Back at the starting control, the circle is complete and nothing else qualified, so
        // current itself is never returned.
        if (c == current) break;
        if (c->CanFocus() && (!checkTabStop || c->TabStop()) && (!checkParent || c->Parent() == this))
            return c;
    }
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
    if (TWinControl* c = FindNextControl(current, goForward, checkTabStop, false)) c->SetFocus();
}

HWND TWinControl::Handle() const {
    // The pointer must become void* as a TWinControl*, the type FromHandle casts back to; with
    // several base classes another pointer type may hold a different address.
    return const_cast<TWinControl*>(this);
}

TWinControl* TWinControl::FromHandle(HWND handle) {
    auto* c = static_cast<const TWinControl*>(handle);
    // The value is only looked up, not dereferenced, so a handle of a destroyed control can be
    // passed in.
    return LiveHandles().count(c) ? const_cast<TWinControl*>(c) : nullptr;
}

// The key travels by reference through Fire, so a change made by the handler is seen by the
// caller.
void TWinControl::KeyDown(uint16_t& key, TShiftState shift) {
    Fire(OnKeyDown, this, key, shift);
}
void TWinControl::KeyUp(uint16_t& key, TShiftState shift) {
    Fire(OnKeyUp, this, key, shift);
}
void TWinControl::KeyPress(char16_t& key) {
    Fire(OnKeyPress, this, key);
}
void TWinControl::DoEnter() {
    Fire(OnEnter, this);
}
void TWinControl::DoExit() {
    Fire(OnExit, this);
}

// --- painted controls ------------------------------------------------------------------------------

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}
TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    FCanvas.Font.Assign(*Font());
    FCanvas.BeginPaint(&p, width(), height());
    // Guarded catches what Paint throws, so EndPaint still runs while the local painter lent to
    // the canvas exists.
    Guarded([&] { Paint(); });
    FCanvas.EndPaint();
}

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}
TCustomControl::~TCustomControl() = default;

void TCustomControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    FCanvas.Font.Assign(*Font());
    // As in TGraphicControl, the canvas may use the painter only between BeginPaint and EndPaint.
    FCanvas.BeginPaint(&p, width(), height());
    Guarded([&] { Paint(); });
    FCanvas.EndPaint();
}

// Only the topmost ancestor is tested, so a form placed inside another control is passed over. A
// null control, or a tree without a form at its top, gives nullptr.
TForm* GetParentForm(const TControl* control) {
    const TControl* top = control;
    while (top && top->Parent()) top = top->Parent();
    return const_cast<TForm*>(dynamic_cast<const TForm*>(top));
}

} // namespace vcl
