/*
 * Decodes and encodes JPEG data with libjpeg, holding the picture as a QImage in between. Loading
 * reads the rest of the stream into memory and decodes it row by row; saving compresses into a
 * memory block that is then written out. Fatal libjpeg errors reach a callback that jumps back
 * into Decode or Encode, which release the codec and return false with a message. The class
 * methods turn that into an EInvalidGraphic exception.
 */
#include "vcl/Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace vcl {

namespace {

struct ErrorManager {
    // Must stay the first member: libjpeg knows only the address of Base, and OnError casts it
    // back to the whole ErrorManager.
    jpeg_error_mgr Base;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

// libjpeg requires that this handler does not return. The text is formatted before the jump, while
// the codec still exists, and the function that called setjmp must still be running.
void OnError(j_common_ptr info) {
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, err->Message);
    std::longjmp(err->Jump, 1);
}

// Drops warnings and trace output, which libjpeg would by default send to stderr. Damage that
// libjpeg can work around therefore does not make decoding fail.
void OnMessage(j_common_ptr, int) {}

// Widens byte by byte, which suits plain ASCII messages only.
rtl::UnicodeString ErrorText(const char* what) {
    std::string s = std::string("JPEG error: ") + what;
    return rtl::UnicodeString(s.begin(), s.end());
}

// Decodes into `out`; false with the decoder's message in `message` on failure. Kept free of C++
// objects with destructors between setjmp and the last libjpeg call; the scan-line buffer lives
// in libjpeg's own pool, so jpeg_destroy_decompress frees it whichever way the decoding ends.
bool Decode(const uint8_t* data, std::size_t size, QImage& out, bool& grayscale, char* message) {
    jpeg_decompress_struct info;
    ErrorManager err;
    info.err = jpeg_std_error(&err.Base);
    err.Base.error_exit = OnError;
    err.Base.emit_message = OnMessage;
    err.Message[0] = 0;
    // The first pass yields 0 and goes on; after OnError execution resumes here with 1. This has
    // to stand before the first libjpeg call, as that one may already fail.
    if (setjmp(err.Jump)) {
        jpeg_destroy_decompress(&info);
        std::strncpy(message, err.Message, JMSG_LENGTH_MAX);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Checked once the header is known and before the image is allocated. 20000 x 5000 is exactly
    // the limit and passes; 20000 x 5001 is refused.
    if (static_cast<uint64_t>(info.image_width) * info.image_height > MaxPicturePixels) {
        std::snprintf(message, JMSG_LENGTH_MAX, "the picture is too large (%u x %u pixels)", info.image_width,
                      info.image_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    grayscale = info.jpeg_color_space == JCS_GRAYSCALE;
    // libjpeg turns YCCK into CMYK but does not convert CMYK to RGB, so those files come out with
    // four components and are converted in the loop. Grayscale is expanded to RGB by the library.
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    out = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                 QImage::Format_RGB32);
    if (out.isNull()) {
        std::snprintf(message, JMSG_LENGTH_MAX, "not enough memory for %u x %u pixels", info.output_width,
                      info.output_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    const int comps = info.output_components;
    JSAMPARRAY rows = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                info.output_width * static_cast<JDIMENSION>(comps), 1);
    while (info.output_scanline < info.output_height) {
        // Taken before the read, which advances output_scanline.
        int y = static_cast<int>(info.output_scanline);
        jpeg_read_scanlines(&info, rows, 1);
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (unsigned x = 0; x < info.output_width; ++x) {
            const unsigned char* p = rows[0] + x * static_cast<unsigned>(comps);
            if (cmyk) {
                // Adobe writes inverted CMYK; k scales the other three.
                int k = p[3];
                // Stored values are inverted, so 255 means no ink. With p = (200, 255, 100, 128)
                // the pixel becomes (100, 128, 50).
                dst[x] = qRgb(p[0] * k / 255, p[1] * k / 255, p[2] * k / 255);
            } else {
                dst[x] = qRgb(p[0], p[1], p[2]);
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Expects a non-empty image with 32-bit pixels, since rows are read as QRgb. With *buffer null and
// *size 0 on entry, libjpeg allocates the output with malloc, and the caller releases it with
// std::free.
bool Encode(const QImage& image, int quality, unsigned char** buffer, unsigned long* size, char* message) {
    jpeg_compress_struct info;
    ErrorManager err;
    info.err = jpeg_std_error(&err.Base);
    err.Base.error_exit = OnError;
    err.Base.emit_message = OnMessage;
    if (setjmp(err.Jump)) {
        jpeg_destroy_compress(&info);
        std::strncpy(message, err.Message, JMSG_LENGTH_MAX);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = static_cast<JDIMENSION>(image.width());
    info.image_height = static_cast<JDIMENSION>(image.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first. They also reset the
    // quantisation tables, so the quality has to follow.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // In libjpeg's pool, freed with the compressor also when it fails.
    unsigned char* row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                   static_cast<JDIMENSION>(image.width()) * 3, 1)[0];
    while (info.next_scanline < info.image_height) {
        auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(static_cast<int>(info.next_scanline)));
        for (int x = 0; x < image.width(); ++x) {
            // Packs four-byte pixels into three-byte ones: pixel 2 lands in bytes 6 to 8.
            row[x * 3] = static_cast<unsigned char>(qRed(src[x]));
            row[x * 3 + 1] = static_cast<unsigned char>(qGreen(src[x]));
            row[x * 3 + 2] = static_cast<unsigned char>(qBlue(src[x]));
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::LoadFromBytes(const uint8_t* data, std::size_t size) {
    QImage img;
    bool gray = false;
    char message[JMSG_LENGTH_MAX] = {0};
    // Empty data never reaches the decoder. Unlike a failed bitmap load, a failure here clears the
    // picture and fires OnChange before throwing.
    if (size == 0 || !Decode(data, size, img, gray, message)) {
        FImage = QImage();
        Changed();
        throw EInvalidGraphic(ErrorText(size == 0 ? "empty data" : message));
    }
    FImage = img;
    FGrayscale = gray;
    Changed();
}

void TJPEGImage::LoadFromStream(rtl::TStream& stream) {
    std::vector<uint8_t> bytes = ReadAll(stream);
    LoadFromBytes(bytes.data(), bytes.size());
}

void TJPEGImage::SaveToStream(rtl::TStream& stream) const {
    // There is no placeholder for an empty picture, as there is when a bitmap is saved.
    if (FImage.isNull()) throw EInvalidGraphic(u"JPEG error: the picture is empty");
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    char message[JMSG_LENGTH_MAX] = {0};
    QImage rgb = FImage.convertToFormat(QImage::Format_RGB32);
    bool ok = Encode(rgb, FQuality, &buffer, &size, message);
    if (!ok) {
        std::free(buffer);
        throw EInvalidGraphic(ErrorText(message));
    }
    // The block came from malloc and has no owner object, so it is freed here by hand before the
    // stream's exception goes on.
    try {
        stream.WriteBuffer(buffer, size);
    } catch (...) {
        std::free(buffer);
        throw;
    }
    std::free(buffer);
}

// Copies pixels, not compressed data, so a later save encodes them again. Only another JPEG passes
// on its quality; with other sources this picture keeps its own.
void TJPEGImage::Assign(const TGraphic& source) {
    if (&source == this) return;
    FImage = source.ToImage().convertToFormat(QImage::Format_RGB32);
    if (auto* j = dynamic_cast<const TJPEGImage*>(&source)) {
        FQuality = j->FQuality;
        FGrayscale = j->FGrayscale;
    }
    Changed();
}

std::unique_ptr<TGraphic> TJPEGImage::Clone() const {
    auto j = std::make_unique<TJPEGImage>();
    j->Assign(*this);
    return j;
}

// The target keeps its pixel format, because a bitmap takes that over only from another bitmap.
void TJPEGImage::AssignTo(TBitmap& target) const {
    target.Assign(*this);
}

} // namespace vcl
