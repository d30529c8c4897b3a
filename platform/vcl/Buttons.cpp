/*
 * Puts a speed button on top of a QToolButton that refuses focus. A click from Qt first settles
 * the group state and then runs Click, while SetDown releases the other buttons of the group found
 * on the same parent. Changes to the glyph arrive through its OnChange callback, which rebuilds
 * the icon.
 */
#include "vcl/Buttons.h"

#include "vcl/QtText.h"

#include <QPixmap>
#include <QSignalBlocker>
#include <QToolButton>

namespace vcl {

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), FButton(new QToolButton(this)) {
    FButton->setFocusPolicy(Qt::NoFocus);
    FButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    AttachInner(FButton);
    FGlyph.OnChange = [this] { GlyphChanged(); };
    QObject::connect(FButton, &QToolButton::clicked, this, [this] {
        if (Destroying()) return;
        if (FGroupIndex != 0) {
            // Qt has already toggled a checkable button when clicked arrives, so pressing the one
            // that is down finds it unchecked; unless all may be up, it is put back.
            if (!FButton->isChecked() && !FAllowAllUp) {
                QSignalBlocker block(FButton);
                FButton->setChecked(true);
            }
            if (FButton->isChecked()) SetDown(true);
        }
        Click();
    });
    SetBounds(0, 0, 23, 22);
}

TSpeedButton::~TSpeedButton() {
    // The callback captures this, so it is removed before the members are destroyed.
    FGlyph.OnChange = nullptr;
}

UnicodeString TSpeedButton::RealGetText() const {
    return FromQString(FButton->text());
}
void TSpeedButton::RealSetText(const UnicodeString& value) {
    FButton->setText(ToQString(value));
}
void TSpeedButton::Resized() {
    FButton->setGeometry(0, 0, FWidth, FHeight);
}

void TSpeedButton::GlyphChanged() {
    if (FGlyph.Empty()) {
        FButton->setIcon(QIcon());
        return;
    }
    // The bottom-left pixel's colour is transparent in a glyph, as on the platform.
    QImage img = FGlyph.Image().convertToFormat(QImage::Format_ARGB32);
    // The mask drops alpha, so pixels are matched by colour alone.
    QRgb key = img.pixel(0, img.height() - 1) & 0xFFFFFF;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == key) img.setPixel(x, y, 0);
    FButton->setIcon(QIcon(QPixmap::fromImage(img)));
    FButton->setIconSize(img.size());
}

void TSpeedButton::SetFlat(bool value) {
    FFlat = value;
    FButton->setAutoRaise(value);
}

void TSpeedButton::SetGroupIndex(int32_t value) {
    FGroupIndex = value;
    FButton->setCheckable(value != 0);
}

bool TSpeedButton::Down() const {
    return FButton->isChecked();
}

void TSpeedButton::SetDown(bool value) {
    if (FGroupIndex == 0) return;
    QSignalBlocker block(FButton);
    FButton->setChecked(value);
    // Releasing a button leaves the rest of its group alone; only pressing one releases the
    // others.
    if (!value || !FParent) return;
    for (int32_t i = 0; i < FParent->ControlCount(); ++i)
        if (auto* b = dynamic_cast<TSpeedButton*>(FParent->Controls(i));
            b && b != this && b->FGroupIndex == FGroupIndex) {
            QSignalBlocker other(b->FButton);
            b->FButton->setChecked(false);
        }
}

} // namespace vcl
