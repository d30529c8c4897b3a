// PNG pictures. A picture that fails to decode leaves the image empty; one that decodes is not
// empty and, encoded and decoded again, gives the same pixels (PNG loses nothing).
#include "vcl/PngImage.h"

#include "FuzzPicture.h"
#include "rtl/Classes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    vcl::TPngImage picture;
    if (!kespfuzz::Decoded(picture, data, size)) return 0;
    rtl::TMemoryStream encoded;
    picture.SaveToStream(encoded);
    vcl::TPngImage again;
    again.LoadFromBytes(encoded.Data().data(), encoded.Data().size());
    KESP_FUZZ_CHECK(again.ToImage() == picture.ToImage(), "the pixels encoded and decoded again");
    return 0;
}
