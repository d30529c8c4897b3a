// Pictures the application places and embeds: their kind and pixel size read from the file's
// header, and their bytes written into a drawing file as a data URI ("data:image/png;base64,...").
#pragma once

#include "illustrator/Document.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace illustrator {

// The media type of a BMP, PNG or JPEG picture ("image/bmp", "image/png", "image/jpeg"); empty for
// anything else.
std::string PictureMediaType(std::string_view bytes);
// The pixel size of a BMP, PNG or JPEG picture; false when the bytes are none of these.
bool PictureSize(std::string_view bytes, uint32_t& width, uint32_t& height);

// "data:<media type>;base64,<the bytes>".
std::string PictureDataUri(const TEmbeddedPicture& picture);
// Reads a data URI, base64 or percent-encoded; false (and the picture untouched) when the text is
// no data URI or its data is malformed.
bool ReadPictureDataUri(std::string_view uri, TEmbeddedPicture& picture);
// What a drawing file names as a picture item's source: a data URI becomes the item's embedded
// picture, anything else the file it links (UTF-8, or the ANSI code page).
void SetPictureSource(TPageItem& item, std::string_view source);

} // namespace illustrator
