// Pictures for the fuzz targets of the picture formats.
#pragma once

#include "FuzzSupport.h"

#include "vcl/Graphics.h"

#include <cstddef>
#include <cstdint>

namespace kespfuzz {

// Decodes the bytes into the picture. A picture that fails leaves the image empty; one that
// decodes has pixels. False when it failed.
template <class TPicture> bool Decoded(TPicture& picture, const uint8_t* data, std::size_t size) {
    try {
        picture.LoadFromBytes(data, size);
    } catch (const vcl::EInvalidGraphic&) {
        KESP_FUZZ_CHECK(picture.Width() == 0 && picture.Height() == 0, "a picture that failed is empty");
        return false;
    }
    KESP_FUZZ_CHECK(picture.Width() > 0 && picture.Height() > 0, "a decoded picture has pixels");
    return true;
}

} // namespace kespfuzz
