/*
 * Writes a picture to disk through one shared routine, WriteFile, which opens the file, runs a
 * JPEG or PNG encoder on it, closes it and turns any failure into a text. The encoders return
 * false on failure and leave the reason in WriteFile's message buffer. Library errors reach them
 * by longjmp out of the error callbacks, so each encoder frees its library structures at its
 * setjmp branch as well as at its normal end.
 */
#include "pictures/ImageFiles.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <jpeglib.h>
#include <png.h>

namespace factorypictures {

namespace {

// Both libraries report errors through a callback that must not return; it jumps back here.
struct JpegError {
    // Must stay the first member: the library only knows this part, and JpegErrorExit casts its
    // address back to the whole JpegError.
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, error->Message);
    std::longjmp(error->Jump, 1);
}

bool EncodeJpeg(std::FILE* file, const RgbImage& image, int quality, char* message) {
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.Manager);
    error.Manager.error_exit = JpegErrorExit;
    // Has to be set before the first library call that can fail, since JpegErrorExit jumps to it.
    if (setjmp(error.Jump)) {
        std::strcpy(message, error.Message);
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = image.Width;
    info.image_height = image.Height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.dct_method = JDCT_ISLOW; // exact integer transform: the same bytes on every machine
    info.optimize_coding = TRUE;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Rows are packed without padding, and the offset is widened to size_t before multiplying
        // so that large pictures do not overflow int. Each write advances next_scanline, which
        // ends the loop.
        JSAMPROW row = const_cast<JSAMPROW>(&image.Pixels[std::size_t(info.next_scanline) * image.Width * 3]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

void PngErrorExit(png_structp png, png_const_charp text) {
    std::snprintf(static_cast<char*>(png_get_error_ptr(png)), 200, "%s", text);
    png_longjmp(png, 1);
}

bool EncodePng(std::FILE* file, const RgbImage& image, char* message) {
    // The message buffer is handed over as the error pointer, so PngErrorExit fills it directly
    // and nothing is copied after the jump.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, message, PngErrorExit, nullptr);
    if (!png) return std::strcpy(message, "out of memory"), false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, image.Width, image.Height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.Height; ++y)
        png_write_row(png, const_cast<png_bytep>(&image.Pixels[std::size_t(y) * image.Width * 3]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

template <class Encode> std::string WriteFile(const std::string& path, Encode encode) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return "cannot create " + path + ": " + std::strerror(errno);
    char message[256] = "";
    bool ok = encode(file, message);
    // Closing flushes the last buffered bytes, so a full disk may show only here. The file is
    // closed even after a failed encode, but then the encoder's message is kept.
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        std::snprintf(message, sizeof message, "%s", std::strerror(errno));
    }
    if (ok) return {};
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return "cannot write " + path + ": " + message;
}

} // namespace

std::string WriteJpegFile(const std::string& path, const RgbImage& image, int quality) {
    return WriteFile(path,
                     [&](std::FILE* f, char* message) { return EncodeJpeg(f, image, quality, message); });
}

std::string WritePngFile(const std::string& path, const RgbImage& image) {
    return WriteFile(path, [&](std::FILE* f, char* message) { return EncodePng(f, image, message); });
}

} // namespace factorypictures
