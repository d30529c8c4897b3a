/*
 * Stores pictures as ARGB images of one common size, in which a pixel made transparent has the
 * value 0, and gives them out as images, icons or drawings on a canvas. Both ways of adding first
 * bring the source to the list's size, then clear the transparent pixels and append. An index is
 * the position in the vector, so a deletion moves the later pictures down by one.
 */
#include "vcl/ImgList.h"

#include <QPainter>
#include <QPixmap>

namespace vcl {

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}
TImageList::~TImageList() = default;

void TImageList::Changed() {
    if (OnChange) OnChange();
}

void TImageList::SetWidth(int32_t value) {
    // Setting the present width again keeps the pictures; a new one drops them, because the stored
    // images have the old size.
    if (value == FWidth) return;
    FWidth = value;
    Clear();
}

void TImageList::SetHeight(int32_t value) {
    if (value == FHeight) return;
    FHeight = value;
    Clear();
}

// Nothing is scaled: with a 16 by 16 list, a 20 by 10 picture loses its 4 right columns and gets 6
// transparent rows below. A null or empty bitmap gives a fully transparent picture.
QImage TImageList::Fit(TBitmap* image) const {
    QImage out(FWidth, FHeight, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    if (image && !image->Empty()) {
        QPainter p(&out);
        p.drawImage(QPoint(0, 0), image->Image());
    }
    return out;
}

int32_t TImageList::Add(TBitmap* image, TBitmap* mask) {
    QImage img = Fit(image);
    if (mask && !mask->Empty()) {
        QImage m = mask->Image();
        // The loops stop at the smaller of the two sizes, so pixels beyond a small mask stay as
        // they are.
        for (int y = 0; y < img.height() && y < m.height(); ++y)
            for (int x = 0; x < img.width() && x < m.width(); ++x)
                if ((m.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) img.setPixel(x, y, 0);
    }
    FImages.push_back(img);
    Changed();
    return Count() - 1;
}

int32_t TImageList::AddMasked(TBitmap* image, TColor maskColor) {
    QImage img = Fit(image);
    QRgb key = ToQColor(maskColor).rgb() & 0xFFFFFF;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == key) img.setPixel(x, y, 0);
    FImages.push_back(img);
    Changed();
    return Count() - 1;
}

void TImageList::Replace(int32_t index, TBitmap* image, TBitmap* mask) {
    // Checked before adding, so a bad index leaves the list unchanged. With 3 pictures, replacing
    // 1 appends the new one at 3, copies it over 1 and drops the last, which brings the count back
    // to 3.
    if (index < 0 || index >= Count()) throw rtl::EListError(u"List index out of bounds");
    int32_t added = Add(image, mask);
    FImages[static_cast<std::size_t>(index)] = FImages[static_cast<std::size_t>(added)];
    FImages.pop_back();
    Changed();
}

void TImageList::Delete(int32_t index) {
    if (index < 0 || index >= Count()) throw rtl::EListError(u"List index out of bounds");
    FImages.erase(FImages.begin() + index);
    Changed();
}

void TImageList::Clear() {
    FImages.clear();
    Changed();
}

QImage TImageList::Image(int32_t index) const {
    // Reading a bad index gives a null image, while Replace and Delete raise EListError.
    if (index < 0 || index >= Count()) return QImage();
    return FImages[static_cast<std::size_t>(index)];
}

void TImageList::Draw(TCanvas* canvas, int32_t x, int32_t y, int32_t index, bool enabled) const {
    if (!canvas || index < 0 || index >= Count()) return;
    TBitmap b;
    QImage img = Image(index);
    if (!enabled) img = img.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_ARGB32);
    b.SetPixelFormat(pf32bit);
    b.SetImage(img);
    canvas->Draw(x, y, &b);
}

void TImageList::GetBitmap(int32_t index, TBitmap* target) const {
    if (!target || index < 0 || index >= Count()) return;
    target->SetSize(FWidth, FHeight);
    // SetSize keeps the target's former pixels, so the area is painted white before the picture
    // goes on it.
    target->Canvas()->Brush.Color = clWhite;
    target->Canvas()->FillRect(TRect{0, 0, FWidth, FHeight});
    TBitmap src;
    src.SetImage(Image(index));
    target->Canvas()->Draw(0, 0, &src);
}

QIcon TImageList::Icon(int32_t index) const {
    if (index < 0 || index >= Count()) return QIcon();
    return QIcon(QPixmap::fromImage(FImages[static_cast<std::size_t>(index)]));
}

} // namespace vcl
