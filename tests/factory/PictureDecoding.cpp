/*
 * Turns JPEG and PNG bytes held in memory into tightly packed RGB rows, using libjpeg and libpng's
 * simplified interface. Both decoders size the pixel buffer from the picture's header before
 * reading rows into it. libjpeg reports fatal errors through a callback, which jumps back into the
 * decoding function; the public function then turns the failure into an exception, as the PNG path
 * does directly.
 */
#include "factory/PictureDecoding.h"

#include <csetjmp>
#include <cstdio>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>

namespace factorytest {

namespace {

// Manager must stay the first member, because the error callback casts libjpeg's pointer to it
// back to the whole struct.
struct JpegError {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
};

// libjpeg requires that this callback does not return, so it jumps to the setjmp point in
// DecodeJpegInto.
void JpegErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->Jump, 1);
}

bool DecodeJpegInto(const std::vector<uint8_t>& bytes, Picture& picture) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.Manager);
    error.Manager.error_exit = JpegErrorExit;
    if (setjmp(error.Jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), bytes.size());
    jpeg_read_header(&info, TRUE);
    // Set after the header is read, which chooses defaults, and before decompression starts.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    picture.Width = info.output_width;
    picture.Height = info.output_height;
    picture.Pixels.resize(std::size_t(picture.Width) * picture.Height * 3);
    while (info.output_scanline < info.output_height) {
        // Rows are Width * 3 bytes apart: in a picture 64 wide, row 2 starts at byte 384.
        JSAMPROW row = &picture.Pixels[std::size_t(info.output_scanline) * picture.Width * 3];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

Picture DecodeJpeg(const std::vector<uint8_t>& bytes) {
    Picture picture;
    if (!DecodeJpegInto(bytes, picture)) throw std::runtime_error("not a JPEG picture");
    return picture;
}

Picture DecodePng(const std::vector<uint8_t>& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        throw std::runtime_error("not a PNG picture");
    // The format must be set before PNG_IMAGE_SIZE, which derives the bytes per pixel from it.
    image.format = PNG_FORMAT_RGB;
    Picture picture;
    picture.Width = image.width;
    picture.Height = image.height;
    picture.Pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.Pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        throw std::runtime_error("not a PNG picture");
    }
    return picture;
}

} // namespace factorytest
