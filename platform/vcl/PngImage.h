// PNG pictures, decoded with libpng (which inflates with zlib) into image data when loaded.
#pragma once

#include "vcl/Graphics.h"

namespace vcl {

class TPngImage : public TGraphic {
public:
    TPngImage();
    ~TPngImage() override;

    int32_t Width() const override { return FImage.width(); }
    int32_t Height() const override { return FImage.height(); }
    // Straight (not premultiplied) alpha is kept.
    QImage ToImage() const override { return FImage; }
    void LoadFromStream(rtl::TStream& stream) override;
    void SaveToStream(rtl::TStream& stream) const override;
    void Assign(const TGraphic& source) override;
    std::unique_ptr<TGraphic> Clone() const override;
    void LoadFromBytes(const uint8_t* data, std::size_t size);

private:
    QImage FImage;
};

} // namespace vcl
