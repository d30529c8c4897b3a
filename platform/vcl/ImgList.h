// Image lists: pictures of one size, shown by lists, trees, tool bars and menus.
#pragma once

#include "vcl/Graphics.h"

#include <QIcon>

namespace vcl {

class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* AOwner);
    ~TImageList() override;
    std::function<void()> OnChange;

    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    // Changing the size empties the list, as on the platform.
    void SetWidth(int32_t value);
    void SetHeight(int32_t value);
    int32_t Count() const { return static_cast<int32_t>(FImages.size()); }
    // Adds a picture (drawn to the list's size from its top left); with a mask, its white pixels
    // are transparent. Returns the new index.
    int32_t Add(TBitmap* image, TBitmap* mask);
    // Pixels of `maskColor` become transparent.
    int32_t AddMasked(TBitmap* image, TColor maskColor);
    void Replace(int32_t index, TBitmap* image, TBitmap* mask);
    void Delete(int32_t index);
    void Clear();
    void Draw(TCanvas* canvas, int32_t x, int32_t y, int32_t index, bool enabled = true) const;
    void GetBitmap(int32_t index, TBitmap* target) const;
    QIcon Icon(int32_t index) const;
    QImage Image(int32_t index) const;

private:
    QImage Fit(TBitmap* image) const;
    void Changed();
    int32_t FWidth = 16;
    int32_t FHeight = 16;
    std::vector<QImage> FImages;
};

} // namespace vcl
