// JPEG pictures, decoded with libjpeg into image data when loaded (no window needed).
#pragma once

#include "vcl/Graphics.h"

namespace vcl {

class TJPEGImage : public TGraphic {
public:
    TJPEGImage();
    ~TJPEGImage() override;

    int32_t Width() const override { return FImage.width(); }
    int32_t Height() const override { return FImage.height(); }
    QImage ToImage() const override { return FImage; }
    // Decodes; data that is not a JPEG picture raises EInvalidGraphic and leaves the picture empty.
    void LoadFromStream(rtl::TStream& stream) override;
    // Encodes with CompressionQuality (1 to 100).
    void SaveToStream(rtl::TStream& stream) const override;
    // Takes the pixels of any graphic (a bitmap, another picture).
    void Assign(const TGraphic& source) override;
    std::unique_ptr<TGraphic> Clone() const override;

    int32_t CompressionQuality() const { return FQuality; }
    void SetCompressionQuality(int32_t value) { FQuality = value < 1 ? 1 : (value > 100 ? 100 : value); }
    bool Grayscale() const { return FGrayscale; }
    // The picture as a bitmap (the platform's DIB of the decoded picture).
    void AssignTo(TBitmap& target) const;
    void LoadFromBytes(const uint8_t* data, std::size_t size);

private:
    QImage FImage;
    int32_t FQuality = 90;
    bool FGrayscale = false;
};

} // namespace vcl
