// JPEG pictures. A picture that fails to decode leaves the image empty; one that decodes is not
// empty, encodes, and decodes again to the same size, also when taken over by a bitmap.
#include "vcl/Jpeg.h"

#include "FuzzPicture.h"
#include "rtl/Classes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    vcl::TJPEGImage picture;
    if (!kespfuzz::Decoded(picture, data, size)) return 0;
    rtl::TMemoryStream encoded;
    picture.SetCompressionQuality(100);
    picture.SaveToStream(encoded);
    vcl::TJPEGImage again;
    again.LoadFromBytes(encoded.Data().data(), encoded.Data().size());
    KESP_FUZZ_CHECK(again.Width() == picture.Width() && again.Height() == picture.Height(),
                    "the size encoded");
    vcl::TBitmap bitmap;
    picture.AssignTo(bitmap);
    KESP_FUZZ_CHECK(bitmap.Width() == picture.Width() && bitmap.Height() == picture.Height(),
                    "the bitmap's size");
    return 0;
}
