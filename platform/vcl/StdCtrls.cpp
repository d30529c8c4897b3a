/*
 * Builds the standard controls on Qt widgets. TLabel measures, wraps and paints its own text; the
 * other controls hold an inner Qt widget that fills them, keeps the text and is resized in
 * Resized. User actions arrive as Qt signals and lead to Click or Change, unless the control is
 * being destroyed. Where code sets a state, Qt's signals are mostly blocked and the control itself
 * decides whether an event follows: check boxes and radio buttons call Click, combo boxes stay
 * silent, and edits let the signal through.
 */
#include "vcl/StdCtrls.h"

#include "vcl/Forms.h"
#include "vcl/ImgList.h"
#include "vcl/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>

namespace vcl {

// --- TLabel ----------------------------------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    // The size goes straight into the fields, so nothing is measured or laid out during
    // construction.
    FWidth = 65;
    FHeight = 13;
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

TLabel::~TLabel() = default;

// Splits the caption at CR, LF or CR LF, then, with word wrap on, fills lines greedily up to
// width. An empty caption gives one empty line, and "a\n" gives "a" and an empty line. Without
// word wrap the width is ignored.
std::vector<UnicodeString> TLabel::WrapLines(int32_t width) const {
    QFontMetrics fm(const_cast<TLabel*>(this)->Font()->ToQFont());
    UnicodeString text = Caption();
    std::vector<UnicodeString> paragraphs;
    UnicodeString cur;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            paragraphs.push_back(cur);
            cur.clear();
            // Skips the LF of a CR LF pair, which would otherwise count as a second break.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            cur += c;
        }
    }
    paragraphs.push_back(cur);
    if (!FWordWrap) return paragraphs;
    auto widthOf = [&](const UnicodeString& s) { return fm.horizontalAdvance(ToQString(s)); };
    std::vector<UnicodeString> lines;
    for (const UnicodeString& para : paragraphs) {
        // Words break at blanks only; a word wider than the width keeps a line of its own.
        std::vector<UnicodeString> words;
        // Collecting words drops the blanks, so with word wrap on, runs of blanks shrink to one
        // and leading blanks vanish.
        UnicodeString word;
        for (char16_t c : para) {
            if (c == u' ') {
                if (!word.empty()) words.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        }
        if (!word.empty()) words.push_back(word);
        // A paragraph that is empty or all blanks still takes up a line.
        if (words.empty()) {
            lines.push_back(UnicodeString());
            continue;
        }
        UnicodeString line;
        for (const UnicodeString& w : words) {
            UnicodeString candidate = line.empty() ? w : line + u" " + w;
            // A line exactly as wide as the limit still fits. With a width of 50, two words of 30
            // and a blank of 4 measure 64, so the first word is closed off as a line and the
            // second starts the next.
            if (!line.empty() && widthOf(candidate) > width) {
                lines.push_back(line);
                line = w;
            } else {
                line = candidate;
            }
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<UnicodeString> TLabel::Lines() const {
    return WrapLines(FWidth);
}

// Measures with the same WrapLines that Paint uses through Lines, so the size matches the lines
// drawn. The widest line becomes the new FWidth, and the next wrap starts from that width.
// FAdjusting turns away a call that comes back here while SetBounds runs.
void TLabel::AdjustBounds() {
    if (!FAutoSize || FAdjusting) return;
    FAdjusting = true;
    QFontMetrics fm(Font()->ToQFont());
    std::vector<UnicodeString> lines = WrapLines(FWidth);
    int32_t w = 0;
    for (const auto& l : lines) w = std::max<int32_t>(w, fm.horizontalAdvance(ToQString(l)));
    // An empty caption measures as one blank, as the platform's text measuring does.
    if (Caption().empty()) w = fm.horizontalAdvance(QChar(' '));
    int32_t h = static_cast<int32_t>(lines.size()) * fm.height();
    int32_t left = FLeft;
    // Keeps the right edge in place: at left 10 and width 65, a text 40 wide moves left to 35, and
    // the edge stays at 75. Other alignments keep the left edge.
    if (FAlignment == taRightJustify) left += FWidth - w;
    SetBounds(left, FTop, w, h);
    FAdjusting = false;
}

// Switching it off leaves the present size, since AdjustBounds then returns at once.
void TLabel::SetAutoSize(bool value) {
    FAutoSize = value;
    AdjustBounds();
}
void TLabel::SetWordWrap(bool value) {
    FWordWrap = value;
    AdjustBounds();
    update();
}
void TLabel::SetAlignment(TAlignment value) {
    FAlignment = value;
    update();
}
void TLabel::SetLayout(TTextLayout value) {
    FLayout = value;
    update();
}
void TLabel::SetTransparent(bool value) {
    FTransparent = value;
    update();
}

void TLabel::TextChanged() {
    AdjustBounds();
    update();
}

// Wrapping is worked out again at each paint, so a new width needs only a repaint.
void TLabel::Resized() {
    update();
}

void TLabel::Paint() {
    TCanvas* c = Canvas();
    if (!FTransparent) {
        c->Brush.Color = Color();
        c->Brush.Style = bsSolid;
        c->FillRect(ClientRect());
    }
    c->Brush.Style = bsClear;
    c->Font.Assign(*Font());
    if (!Enabled()) c->Font.SetColor(clGray);
    std::vector<UnicodeString> lines = Lines();
    // One sample with a tall letter and a descender gives the height for each line, empty ones
    // included.
    int32_t lh = c->TextHeight(u"Wg");
    int32_t total = lh * static_cast<int32_t>(lines.size());
    // With a height of 50 and 26 of text, the first line starts at 0, 12 or 24 for top, centre and
    // bottom. Text taller than the label gives a negative start for centre and bottom.
    int32_t y = FLayout == tlTop ? 0 : (FLayout == tlCenter ? (FHeight - total) / 2 : FHeight - total);
    for (const auto& line : lines) {
        int32_t tw = c->TextWidth(line);
        int32_t x =
            FAlignment == taLeftJustify ? 0 : (FAlignment == taCenter ? (FWidth - tw) / 2 : FWidth - tw);
        c->TextOut(x, y, line);
        y += lh;
    }
}

// --- TButton ---------------------------------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner), FButton(new QPushButton(this)) {
    // Qt would otherwise let a button in a dialog become the default one just by taking the focus;
    // here only SetDefault decides.
    FButton->setAutoDefault(false);
    setFocusProxy(FButton);
    AttachInner(FButton);
    QObject::connect(FButton, &QPushButton::clicked, this, [this] {
        if (!Destroying()) Click();
    });
    SetTabStop(true);
    SetBounds(0, 0, 75, 25);
}

TButton::~TButton() = default;

UnicodeString TButton::RealGetText() const {
    return FromQString(FButton->text());
}
void TButton::RealSetText(const UnicodeString& value) {
    FButton->setText(ToQString(value));
}
void TButton::Resized() {
    FButton->setGeometry(0, 0, FWidth, FHeight);
}

void TButton::SetDefault(bool value) {
    FDefault = value;
    FButton->setDefault(value);
}

// The form gets the result before the inherited Click, so a handler can still change it. A result
// of 0 is passed on as well; without a parent form this step is skipped.
void TButton::Click() {
    if (TForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
    TWinControl::Click();
}

void TButton::SetImages(TImageList* value) {
    FImages = value;
    UpdateImage();
}
void TButton::SetImageIndex(int32_t value) {
    FImageIndex = value;
    UpdateImage();
}
void TButton::UpdateImage() {
    // With three pictures the valid indexes are 0 to 2; anything else, or no list, removes the
    // icon.
    if (FImages && FImageIndex >= 0 && FImageIndex < FImages->Count()) {
        FButton->setIcon(FImages->Icon(FImageIndex));
        FButton->setIconSize(QSize(FImages->Width(), FImages->Height()));
    } else {
        FButton->setIcon(QIcon());
    }
}

void TButton::KeyPress(char16_t& key) {
    // The inherited method sees the key first and may change it through the reference; if it is no
    // longer 13, no click follows. Setting it to 0 marks Enter as used.
    TWinControl::KeyPress(key);
    // Enter presses the focused button.
    if (key == 13) {
        key = 0;
        Click();
    }
}

// --- TEdit -----------------------------------------------------------------------------------------

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner), FEdit(new QLineEdit(this)) {
    setFocusProxy(FEdit);
    AttachInner(FEdit);
    FEdit->setContextMenuPolicy(Qt::DefaultContextMenu);
    // Qt sends textChanged for typed and for set text alike, so both take the same path through
    // QtTextChanged.
    QObject::connect(FEdit, &QLineEdit::textChanged, this, [this] { QtTextChanged(); });
    SetTabStop(true);
    // SetColor also writes to the palette of FEdit, so the inner widget must exist by now.
    SetColor(clWindow);
    SetBounds(0, 0, 121, 21);
}

TEdit::~TEdit() = default;

UnicodeString TEdit::RealGetText() const {
    return FromQString(FEdit->text());
}

// Signals are deliberately left on here, unlike in the combo box: setting a different text leads
// to Change.
void TEdit::RealSetText(const UnicodeString& value) {
    FEdit->setText(ToQString(value));
}

void TEdit::QtTextChanged() {
    if (Destroying()) return;
    UnicodeString now = FromQString(FEdit->text());
    // Only a real change counts.
    if (now == FLastText) return;
    // Stored before Change runs, so a handler that sets the text again is compared with the newest
    // text, not the one before it.
    FLastText = now;
    Guarded([&] { Change(); });
}

void TEdit::Change() {
    Fire(OnChange, this);
}

void TEdit::Resized() {
    FEdit->setGeometry(0, 0, FWidth, FHeight);
}

void TEdit::SetColor(TColor value) {
    TWinControl::SetColor(value);
    QPalette pal = FEdit->palette();
    // Base is the palette role a line edit uses for the background of its field.
    pal.setColor(QPalette::Base, ToQColor(value));
    FEdit->setPalette(pal);
}

bool TEdit::ReadOnly() const {
    return FEdit->isReadOnly();
}
void TEdit::SetReadOnly(bool value) {
    FEdit->setReadOnly(value);
}
void TEdit::SetMaxLength(int32_t value) {
    FMaxLength = value;
    // Zero or less means no limit of the caller's own, and Qt's default of 32767 applies.
    // FMaxLength keeps the value as given.
    FEdit->setMaxLength(value > 0 ? value : 32767);
}
void TEdit::SetPasswordChar(char16_t value) {
    FPasswordChar = value;
    // Zero shows the text; any other value switches to Qt's password echo.
    FEdit->setEchoMode(value ? QLineEdit::Password : QLineEdit::Normal);
}

int32_t TEdit::SelStart() const {
    // Qt reports a selection start of -1 when nothing is selected, so the cursor position stands
    // in for it.
    return FEdit->hasSelectedText() ? FEdit->selectionStart() : FEdit->cursorPosition();
}
void TEdit::SetSelStart(int32_t value) {
    // Moving the cursor drops the selection, so callers set the start before the length.
    FEdit->setCursorPosition(value);
}
int32_t TEdit::SelLength() const {
    return FEdit->hasSelectedText() ? static_cast<int32_t>(FEdit->selectedText().size()) : 0;
}
void TEdit::SetSelLength(int32_t value) {
    // Counts from the present start: on "abcdef" with start 2, a length of 3 selects "cde".
    FEdit->setSelection(SelStart(), value);
}
UnicodeString TEdit::SelText() const {
    return FromQString(FEdit->selectedText());
}
void TEdit::SelectAll() {
    FEdit->selectAll();
}

// --- TCheckBox -------------------------------------------------------------------------------------

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner), FBox(new QCheckBox(this)) {
    setFocusProxy(FBox);
    AttachInner(FBox);
    // Qt sends clicked for a click but not for a state set by code, so SetState has to call Click
    // itself.
    QObject::connect(FBox, &QCheckBox::clicked, this, [this] {
        if (!Destroying()) Click();
    });
    SetTabStop(true);
    SetBounds(0, 0, 97, 17);
}

TCheckBox::~TCheckBox() = default;

UnicodeString TCheckBox::RealGetText() const {
    return FromQString(FBox->text());
}
void TCheckBox::RealSetText(const UnicodeString& value) {
    FBox->setText(ToQString(value));
}
void TCheckBox::Resized() {
    FBox->setGeometry(0, 0, FWidth, FHeight);
}

bool TCheckBox::Checked() const {
    // The grayed state counts as not checked.
    return FBox->checkState() == Qt::Checked;
}

void TCheckBox::SetChecked(bool value) {
    SetState(value ? cbChecked : cbUnchecked);
}

TCheckBoxState TCheckBox::State() const {
    switch (FBox->checkState()) {
    case Qt::Checked:
        return cbChecked;
    case Qt::PartiallyChecked:
        return cbGrayed;
    default:
        return cbUnchecked;
    }
}

void TCheckBox::SetState(TCheckBoxState value) {
    // Setting the present state again fires nothing.
    if (value == State()) return;
    {
        // The block ends before Click, so handlers run with Qt's signals back on and find the new
        // state in place.
        QSignalBlocker block(FBox);
        if (value == cbGrayed) FBox->setTristate(true);
        FBox->setCheckState(value == cbChecked  ? Qt::Checked
                            : value == cbGrayed ? Qt::PartiallyChecked
                                                : Qt::Unchecked);
    }
    Click();
}

void TCheckBox::SetAllowGrayed(bool value) {
    FAllowGrayed = value;
    FBox->setTristate(value);
}

// --- TRadioButton ----------------------------------------------------------------------------------

TRadioButton::TRadioButton(TComponent* AOwner) : TWinControl(AOwner), FButton(new QRadioButton(this)) {
    setFocusProxy(FButton);
    AttachInner(FButton);
    // Siblings are switched off by the library, not by Qt (each button sits in a widget of its own).
    FButton->setAutoExclusive(false);
    QObject::connect(FButton, &QRadioButton::clicked, this, [this] {
        if (Destroying()) return;
        // Without Qt's exclusive mode, clicking a checked button switches it off. It is switched
        // on again here, and no Click follows because nothing changed.
        if (!FButton->isChecked()) {
            QSignalBlocker block(FButton);
            FButton->setChecked(true);
            return;
        }
        // Only radio buttons with the same parent form a group. Each is unchecked with its signals
        // blocked, before Click, so the handler sees one checked button.
        if (FParent)
            for (int i = 0; i < FParent->ControlCount(); ++i)
                if (auto* r = dynamic_cast<TRadioButton*>(FParent->Controls(i)); r && r != this) {
                    QSignalBlocker block(r->FButton);
                    r->FButton->setChecked(false);
                }
        Click();
    });
    SetTabStop(true);
    SetBounds(0, 0, 113, 17);
}

TRadioButton::~TRadioButton() = default;

UnicodeString TRadioButton::RealGetText() const {
    return FromQString(FButton->text());
}
void TRadioButton::RealSetText(const UnicodeString& value) {
    FButton->setText(ToQString(value));
}
void TRadioButton::Resized() {
    FButton->setGeometry(0, 0, FWidth, FHeight);
}

bool TRadioButton::Checked() const {
    return FButton->isChecked();
}

void TRadioButton::SetChecked(bool value) {
    if (value == Checked()) return;
    {
        QSignalBlocker block(FButton);
        FButton->setChecked(value);
    }
    // Unchecking ends here without a Click. This also stops the recursion below: if A is on and B
    // gets checked, A is switched off silently and only B clicks.
    if (!value) return;
    if (FParent)
        for (int i = 0; i < FParent->ControlCount(); ++i)
            if (auto* r = dynamic_cast<TRadioButton*>(FParent->Controls(i)); r && r != this)
                r->SetChecked(false);
    Click();
}

// --- TGroupBox -------------------------------------------------------------------------------------

TGroupBox::TGroupBox(TComponent* AOwner) : TWinControl(AOwner), FBox(new QGroupBox(this)) {
    // Unlike the input controls, a group box gets no focus proxy and no tab stop here.
    AttachInner(FBox);
    SetBounds(0, 0, 185, 105);
}

TGroupBox::~TGroupBox() = default;

QWidget* TGroupBox::ClientWidget() {
    return FBox;
}
UnicodeString TGroupBox::RealGetText() const {
    return FromQString(FBox->title());
}
void TGroupBox::RealSetText(const UnicodeString& value) {
    FBox->setTitle(ToQString(value));
}
void TGroupBox::Resized() {
    FBox->setGeometry(0, 0, FWidth, FHeight);
}

// --- combo boxes -----------------------------------------------------------------------------------

// The items of a combo box live in the Qt combo box itself.
class TCustomComboBox::ComboStrings : public TStrings {
public:
    // The owner holds this list in FItems, so the plain pointer back to it stays valid for the
    // list's life.
    explicit ComboStrings(TCustomComboBox* owner) : FOwner(owner) {}
    int32_t Count() const override { return FOwner->FCombo->count(); }
    UnicodeString Strings(int32_t index) const override {
        Check(index);
        return FromQString(FOwner->FCombo->itemText(index));
    }
    void SetStrings(int32_t index, const UnicodeString& value) override {
        Check(index);
        QSignalBlocker block(FOwner->FCombo);
        FOwner->FCombo->setItemText(index, ToQString(value));
    }
    void Insert(int32_t index, const UnicodeString& value) override {
        // An index equal to Count is allowed and appends.
        if (index < 0 || index > Count()) throw rtl::EListError(u"List index out of bounds");
        QComboBox* c = FOwner->FCombo;
        QSignalBlocker block(c);
        int keep = c->currentIndex();
        // Qt's own selection would overwrite what was typed. With "ab" typed into an empty box,
        // inserting "x" makes Qt show "x"; the code below goes back to index -1 and "ab".
        QString text = c->isEditable() ? c->currentText() : QString();
        c->insertItem(index, ToQString(value));
        // Qt selects the first item put into an empty box; the platform selects nothing.
        if (keep < 0) {
            c->setCurrentIndex(-1);
            if (c->isEditable()) c->setEditText(text);
        }
    }
    void Delete(int32_t index) override {
        Check(index);
        QSignalBlocker block(FOwner->FCombo);
        FOwner->FCombo->removeItem(index);
    }
    void Clear() override {
        QComboBox* c = FOwner->FCombo;
        QSignalBlocker block(c);
        c->clear();
        if (c->isEditable()) c->setEditText(QString());
    }

private:
    void Check(int32_t index) const {
        // Valid indexes run from 0 to Count - 1, so an empty list refuses them all. The test comes
        // before Qt is touched.
        if (index < 0 || index >= Count()) throw rtl::EListError(u"List index out of bounds");
    }
    TCustomComboBox* FOwner;
};

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TWinControl(AOwner), FCombo(new QComboBox(this)), FItems(std::make_unique<ComboStrings>(this)) {
    // Matches the initial FStyle, csDropDown, and creates the line edit that is connected below.
    FCombo->setEditable(true);
    // Otherwise Qt would add typed text to the items when Enter is pressed.
    FCombo->setInsertPolicy(QComboBox::NoInsert);
    setFocusProxy(FCombo);
    AttachInner(FCombo);
    // Qt sends activated only when the user picks an item, even the one already current. Change
    // runs first, then OnSelect.
    QObject::connect(FCombo, &QComboBox::activated, this, [this] {
        if (Destroying()) return;
        Guarded([&] { Change(); });
        Fire(OnSelect, this);
    });
    if (FCombo->lineEdit())
        QObject::connect(FCombo->lineEdit(), &QLineEdit::textEdited, this, [this] {
            if (!Destroying()) Guarded([&] { Change(); });
        });
    SetTabStop(true);
    SetBounds(0, 0, 145, 21);
}

TCustomComboBox::~TCustomComboBox() = default;

int32_t TCustomComboBox::ItemIndex() const {
    return FCombo->currentIndex();
}

void TCustomComboBox::SetItemIndex(int32_t value) {
    // With three items, -1 to 2 are kept and 3 becomes -1, which clears the selection and, in an
    // editable box, the text.
    if (value < -1 || value >= FCombo->count()) value = -1;
    QSignalBlocker block(FCombo);
    FCombo->setCurrentIndex(value);
    if (value < 0 && FCombo->isEditable()) FCombo->setEditText(QString());
}

void TCustomComboBox::SetStyle(TComboBoxStyle value) {
    FStyle = value;
    QSignalBlocker block(FCombo);
    bool editable = value == csDropDown || value == csSimple;
    // Going from csDropDown to csSimple, say, changes only FStyle, since both are editable.
    if (editable == FCombo->isEditable()) return;
    int keep = FCombo->currentIndex();
    FCombo->setEditable(editable);
    if (editable) {
        FCombo->setInsertPolicy(QComboBox::NoInsert);
        // Qt creates a new line edit each time the box becomes editable, and the earlier
        // connection went with the old one, so typing must be connected again.
        QObject::connect(FCombo->lineEdit(), &QLineEdit::textEdited, this, [this] {
            if (!Destroying()) Guarded([&] { Change(); });
        });
    }
    FCombo->setCurrentIndex(keep);
}

void TCustomComboBox::SetDropDownCount(int32_t value) {
    FDropDownCount = value;
    // Qt gets at least 1, while DropDownCount still returns the value as set.
    FCombo->setMaxVisibleItems(std::max(1, value));
}

UnicodeString TCustomComboBox::RealGetText() const {
    return FromQString(FCombo->currentText());
}

// The search ignores case. In an editable box "red" selects the item "Red" but shows "red";
// without a match the index is -1 and the text stays as given. A box that is not editable keeps
// its selection when nothing matches. Change does not run.
void TCustomComboBox::RealSetText(const UnicodeString& value) {
    QSignalBlocker block(FCombo);
    int i = FCombo->findText(ToQString(value), Qt::MatchFixedString);
    if (FCombo->isEditable()) {
        // The index goes first, because selecting an item replaces the edit text with the item's.
        FCombo->setCurrentIndex(i);
        FCombo->setEditText(ToQString(value));
    } else if (i >= 0) {
        FCombo->setCurrentIndex(i);
    }
}

void TCustomComboBox::Resized() {
    FCombo->setGeometry(0, 0, FWidth, FHeight);
}

void TCustomComboBox::Change() {
    Fire(OnChange, this);
}

TComboBox::TComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {}
TComboBox::~TComboBox() = default;

} // namespace vcl
