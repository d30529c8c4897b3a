// PNG pictures. A picture that fails to decode leaves the image empty; one that decodes is not
// empty and, encoded and decoded again, gives the same pixels (PNG loses nothing).
#include "vcl/PngImage.h"

#include "FuzzSupport.h"
#include "rtl/Classes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    vcl::TPngImage picture;
    try {
        picture.LoadFromBytes(data, size);
    } catch (const vcl::EInvalidGraphic&) {
        KESP_FUZZ_CHECK(picture.Width() == 0 && picture.Height() == 0, "a picture that failed is empty");
        return 0;
    }
    KESP_FUZZ_CHECK(picture.Width() > 0 && picture.Height() > 0, "a decoded picture has pixels");
    rtl::TMemoryStream encoded;
    picture.SaveToStream(encoded);
    vcl::TPngImage again;
    again.LoadFromBytes(encoded.Data().data(), encoded.Data().size());
    KESP_FUZZ_CHECK(again.ToImage() == picture.ToImage(), "the pixels encoded and decoded again");
    return 0;
}
